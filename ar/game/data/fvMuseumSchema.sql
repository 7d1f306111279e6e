-- The empty museum: the bundle's template "fvSqliteTemplate.sqlite" is made from this text at build time.
-- Whole rows are read by position, so the columns keep this order.
CREATE TABLE butterfly (
    id INTEGER PRIMARY KEY,
    name TEXT,
    small_url TEXT,
    medium_url TEXT,
    large_url TEXT,
    type INTEGER,
    start_date TEXT,
    expired_date TEXT,
    coupon_id TEXT,
    seller_id TEXT,
    luckydraw_id TEXT,
    bonus_amount REAL,
    item_id TEXT,
    encrypto_token TEXT,
    coupon_name TEXT,
    banner_imgurl TEXT,
    activity_id INTEGER,
    offset INTEGER,
    date TEXT,
    count INTEGER,
    banner_weburl TEXT,
    offline_state INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX butterfly_activity ON butterfly (activity_id);
CREATE TABLE activity (
    id INTEGER PRIMARY KEY,
    name TEXT,
    detail_url TEXT,
    loc_constraint INTEGER,
    count INTEGER
);
CREATE TABLE metadata (
    key TEXT PRIMARY KEY,
    int_value INTEGER,
    str_value TEXT
);
INSERT INTO metadata (key, int_value, str_value) VALUES ('tutorial_has_been_read', 0, NULL);
INSERT INTO metadata (key, int_value, str_value) VALUES ('media_md5', 0, NULL);
