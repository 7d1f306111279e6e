// The message store as a user's messages grow: 10,000 and 100,000 messages in 50 conversations. Each
// operation runs through the store (contexts, fetch requests, objects) and, as the anchor, as plain sqlite3
// on the same file with one prepared statement, reading the same columns. The figures after the table are
// CPU microseconds per operation (per message for the bulk insert).

#include "bench/support/AnchorReport.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/MessengerStore.h"
#include "platform/db/Context.h"
#include "platform/db/Store.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Messages are dealt out evenly, so a conversation holds 200 of 10,000 messages or 2,000 of
// 100,000.
constexpr int kConversations = 50;
// Messages per transaction, shared by both insert benchmarks so that each spreads the cost of a
// commit over the same number of rows.
constexpr int kInsertBatch = 500;
// A prefix: the conversation's number is appended, so conversation 7 has the peer cnzumaropeer7.
constexpr const char* kPeer = "cnzumaropeer";
constexpr const char* kMe = "cnzumarotester";

// The columns the store reads for a QXMessage row.
constexpr const char* kMessageColumns =
    "\"_pk\", \"messageId\", \"index\", \"type\", \"status\", \"time\", \"audioPlayStatus\", \"fileSize\", "
    "\"duration\", \"senderId\", \"receiverId\", \"content\", \"sectionName\", \"imagePreviewURL\", \"mimeType\", "
    "\"unread\", \"isOutgoing\", \"session\"";

// Accepts the success codes of open, exec, prepare and step alike, so one helper serves them all.
// Anything else ends the process, since figures from a half-filled file would mean nothing.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A second, direct connection to the file the store has open, with its prepared statements cached
// by their SQL text. It owns both the connection and the statements.
struct Raw {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;

    explicit Raw(const std::string& path) {
        // Opened without the create flag, so the file must already exist; data() lets the store
        // make it first.
        check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    }
    // Statements are finalized before the close, because sqlite3_close refuses with SQLITE_BUSY
    // while any are left.
    ~Raw() {
        for (auto& [text, statement] : statements)
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // Returns the statement reset and ready to bind. A reset keeps the earlier bindings, so
    // callers bind every parameter again on each use.
    sqlite3_stmt* statement(const std::string& text) {
        // The lookup adds a null entry for new text, and prepare fills it through the reference.
        // Later calls with the same text skip the prepare, which keeps parsing out of nearly all
        // rounds.
        auto& s = statements[text];
        if (!s)
            check(sqlite3_prepare_v3(db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr), db, "prepare");
        sqlite3_reset(s);
        return s;
    }
    // Steps to the end reading every column as the store would; answers the rows read.
    static int readAll(sqlite3_stmt* s) {
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // Text is copied into a string, as an object holding it would need. Other columns
                // are read as integers, with NULL giving 0, and DoNotOptimize keeps the compiler
                // from dropping the reads.
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                         static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
                else
                    benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
            }
            ++rows;
        }
        return rows;
    }
    void bindText(sqlite3_stmt* s, int i, const std::string& text) {
        // SQLITE_TRANSIENT makes sqlite copy the text during the call. Callers pass temporaries
        // such as a joined peer name, which are gone before the statement is stepped.
        sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};

// One store file per size, written once per process: the store makes the tables and indexes, plain SQL
// fills them.
struct Data {
    std::string path;
    std::shared_ptr<db::Store> store;
    rt::Ref<db::Context> context;
    std::unique_ptr<Raw> raw;
    // The count written by data(). The insert benchmarks do not raise it, so lookups and list
    // offsets computed from it keep pointing at the original rows.
    std::int64_t messages = 0;
};

// Builds the file for a size on the first call and returns the same entry afterwards. The
// benchmark library may call a function several times to find its iteration count, and those calls
// must not fill the file again.
Data& data(std::int64_t messages) {
    static std::map<std::int64_t, std::unique_ptr<Data>> all;
    auto& slot = all[messages];
    if (slot)
        return *slot;
    slot = std::make_unique<Data>();
    // The process id keeps runs at the same time apart. main builds the same name to delete the
    // folder, so the two have to change together.
    const auto folder = std::filesystem::temp_directory_path() / ("zm-message-store-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    slot->path = (folder / ("message-" + std::to_string(messages) + ".db")).string();
    // Clears a file left by an earlier process that had the same id; the inserts below count on
    // empty tables.
    std::filesystem::remove(slot->path);
    // Comes before the direct connection, which needs the file and its tables to exist.
    auto store = db::Store::open(slot->path, zm::msg::makeMessengerModel());
    if (!store) {
        std::fprintf(stderr, "no store: %s\n", store.error().describe().c_str());
        std::exit(1);
    }
    slot->store = *store;
    slot->raw = std::make_unique<Raw>(slot->path);
    Raw& raw = *slot->raw;
    // One transaction covers the whole fill; without it every insert would be committed by itself,
    // which is far slower for 100,000 rows.
    check(sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr), raw.db, "begin");
    for (int c = 0; c < kConversations; ++c) {
        auto* s = raw.statement("INSERT INTO \"QXSession\" (\"sessionId\", \"unreadCount\", \"latestTime\") "
                                "VALUES (?, ?, ?)");
        raw.bindText(s, 1, kPeer + std::to_string(c));
        // Counts run 0, 1, 2 and repeat: 17 conversations have none, 17 have one and 16 have two,
        // so the badge query finds 33 conversations with a sum of 49.
        sqlite3_bind_int(s, 2, c % 3);
        sqlite3_bind_double(s, 3, 1.7e9 + c);
        check(sqlite3_step(s), raw.db, "session");
    }
    for (std::int64_t i = 0; i < messages; ++i) {
        auto* s = raw.statement("INSERT INTO \"QXMessage\" (\"messageId\", \"index\", \"type\", \"status\", \"time\", "
                                "\"senderId\", \"receiverId\", \"content\", \"unread\", \"isOutgoing\", \"session\") "
                                "VALUES (?, ?, 0, 2, ?, ?, ?, ?, ?, 0, ?)");
        // Neighbouring messages go to different conversations, so one conversation's rows lie
        // scattered through the table. Message 123 goes to conversation 23, whose row key is 24.
        const int conversation = static_cast<int>(i % kConversations);
        // Both id lookups rebuild this value from a message number, so the base must be the same
        // in all three places.
        sqlite3_bind_int64(s, 1, 13393728000000 + i);
        // The index runs through the whole table and not per conversation: conversation 0 holds 1,
        // 51, 101 and so on.
        sqlite3_bind_int64(s, 2, i + 1);
        sqlite3_bind_double(s, 3, 1.7e9 + static_cast<double>(i));
        raw.bindText(s, 4, kPeer + std::to_string(conversation));
        raw.bindText(s, 5, kMe);
        raw.bindText(s, 6, "message text number " + std::to_string(i));
        sqlite3_bind_int(s, 7, i % 4 == 0);
        // Relies on the conversations having been inserted in order into an empty table, which
        // gives them the keys 1 to 50.
        sqlite3_bind_int(s, 8, conversation + 1);
        check(sqlite3_step(s), raw.db, "message");
    }
    check(sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr), raw.db, "commit");
    // Created after the commit, so the context's first fetch already sees the filled tables.
    auto context = db::Context::create(slot->store);
    if (!context)
        std::exit(1);
    slot->context = *context;
    slot->messages = messages;
    return *slot;
}

// Takes a number from 0 to 49. Callers ask again after each context reset instead of keeping an
// object from before it.
rt::Ref<db::ManagedObject> conversation(Data& d, int c) {
    // Row keys of the 50 conversations are 1..50.
    return d.context->objectWithID(db::ObjectID{"QXSession", c + 1});
}

// --- the store ---

void fetchInStore(benchmark::State& state, Data& d, const std::function<db::FetchRequest(int)>& request) {
    // Counts the rounds and is handed to the request builder, which uses it to vary the
    // conversation or the id, so that successive rounds do not repeat one query.
    int i = 0;
    for (auto _ : state) {
        // Every round starts without registered objects, as a screen opening a conversation would.
        d.context->reset();
        // The request is built inside the timed part and after the reset, because building it may
        // look up a conversation in the context.
        auto objects = d.context->executeFetchRequest(request(i++));
        // An empty result counts as a failure too: every request here is meant to match rows, and
        // a miss would be timed as a fast fetch.
        if (!objects || objects->empty()) {
            state.SkipWithError("the fetch failed");
            return;
        }
        // Reading a value from each object keeps the cost of reaching its attributes in the
        // measurement, whether they are loaded by the fetch or on first access.
        for (const auto& o : *objects)
            benchmark::DoNotOptimize(o->value("index"));
    }
}

// A page of 20, newest first, at the given offset (0: the latest page; 100: five pages back).
void BM_StorePage(benchmark::State& state) {
    Data& d = data(state.range(0));
    const auto offset = static_cast<std::uint32_t>(state.range(1));
    fetchInStore(state, d, [&](int i) {
        return zm::msg::messagePageRequest("QXMessage", conversation(d, i % kConversations), offset, 20);
    });
}

// A chat screen's list: a conversation's messages oldest first from its offset on, `shown` of them (20 when it
// opens, 120 after five pages back).
void BM_StoreChatList(benchmark::State& state) {
    Data& d = data(state.range(0));
    // The offset skips all but the newest messages: with 10,000 messages and 20 shown it is 200 -
    // 20 = 180, and with 120 shown it is 80.
    const auto offset = static_cast<std::uint32_t>(d.messages / kConversations - state.range(1));
    fetchInStore(state, d, [&](int i) {
        return zm::msg::conversationRequest("QXMessage", conversation(d, i % kConversations), offset);
    });
}

void BM_StoreIdLookup(benchmark::State& state) {
    Data& d = data(state.range(0));
    fetchInStore(state, d, [&](int i) {
        // Steps through the table in large strides so that lookups do not hit neighbouring rows:
        // rounds 0, 1 and 2 at 10,000 messages give 0, 7919 and 5838. The peer follows from the
        // same number, 38 for 5838, and so matches the stored row.
        const std::int64_t n = (i * 7919) % d.messages;
        return zm::msg::messageByIdRequest("QXMessage", fnd::Value(13393728000000 + n), "senderId",
                                           kPeer + std::to_string(n % kConversations));
    });
}

void BM_StoreHighestIndex(benchmark::State& state) {
    Data& d = data(state.range(0));
    // Names no conversation, so the request is the same in each round and covers the whole table.
    fetchInStore(state, d, [](int) { return zm::msg::highestIndexRequest("QXMessage"); });
}

// The unread badge: the conversations with unread messages, newest first, their counts summed.
void BM_StoreUnreadCount(benchmark::State& state) {
    Data& d = data(state.range(0));
    for (auto _ : state) {
        d.context->reset();
        db::FetchRequest request;
        request.entityName = "QXSession";
        request.predicate = db::Predicate::withFormat("unreadCount > %d", {fnd::Value(0)});
        request.sortDescriptors = {{"latestTime", false}};
        auto sessions = d.context->executeFetchRequest(request);
        // The sum is formed from the objects, so the figure includes loading every matching
        // conversation and not just a count made by the database.
        std::int64_t count = 0;
        for (const auto& s : sessions.value())
            count += s->value("unreadCount").intValue();
        benchmark::DoNotOptimize(count);
    }
}

void BM_StoreInsert(benchmark::State& state) {
    Data& d = data(state.range(0));
    // Starts at 2^40, far above the filled indexes and below the filled ids. The plain insert
    // starts at 2^41, which keeps the two ranges apart.
    std::int64_t next = 1LL << 40;
    for (auto _ : state) {
        // Drops the previous batch's objects; otherwise the context would grow from round to round
        // and later saves would carry them along.
        d.context->reset();
        // Looked up after the reset, since the batch links its messages to this object. All of
        // them go into conversation 0.
        auto session = conversation(d, 0);
        for (int i = 0; i < kInsertBatch; ++i, ++next) {
            auto message = d.context->insertNewObject("QXMessage").value();
            message->setValue("messageId", next);
            message->setValue("index", next);
            message->setValue("type", 0);
            message->setValue("status", 0);
            message->setValue("time", fnd::Value::date(1.8e9));
            message->setValue("senderId", kMe);
            message->setValue("receiverId", kPeer + std::string("0"));
            message->setValue("content", "message text number " + std::to_string(next));
            message->setValue("unread", false);
            message->setValue("isOutgoing", true);
            message->setObject("session", session);
        }
        // One save for the 500 messages, the counterpart of the single transaction in the plain
        // insert.
        if (!d.context->save()) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    // Reports messages and not batches, so the insert figure can be given per message.
    state.SetItemsProcessed(state.iterations() * kInsertBatch);
}

// --- plain sqlite3 ---

// The statement as written by hand: ordered by the index alone, which holds one row per index value.
void BM_RawPage(benchmark::State& state) {
    Data& d = data(state.range(0));
    int i = 0;
    for (auto _ : state) {
        auto* s = d.raw->statement(std::string("SELECT ") + kMessageColumns +
                                   " FROM \"QXMessage\" WHERE \"session\" = ? ORDER BY \"index\" DESC LIMIT ? OFFSET ?");
        // The remainder is taken before 1 is added, giving the row keys 1 to 50 in turn: round 49
        // reads key 50 and round 50 starts again at key 1.
        sqlite3_bind_int(s, 1, i++ % kConversations + 1);
        sqlite3_bind_int(s, 2, 20);
        sqlite3_bind_int64(s, 3, state.range(1));
        benchmark::DoNotOptimize(Raw::readAll(s));
    }
}

void BM_RawChatList(benchmark::State& state) {
    Data& d = data(state.range(0));
    int i = 0;
    for (auto _ : state) {
        // SQLite accepts OFFSET only after a LIMIT, and a negative limit means no limit, so the
        // rest of the conversation is returned.
        auto* s = d.raw->statement(std::string("SELECT ") + kMessageColumns +
                                   " FROM \"QXMessage\" WHERE \"session\" = ? ORDER BY \"index\" LIMIT -1 OFFSET ?");
        sqlite3_bind_int(s, 1, i++ % kConversations + 1);
        // The same offset as in the store's list, so both sides read equally many rows.
        sqlite3_bind_int64(s, 2, d.messages / kConversations - state.range(1));
        benchmark::DoNotOptimize(Raw::readAll(s));
    }
}

void BM_RawIdLookup(benchmark::State& state) {
    Data& d = data(state.range(0));
    int i = 0;
    for (auto _ : state) {
        auto* s = d.raw->statement(std::string("SELECT ") + kMessageColumns +
                                   " FROM \"QXMessage\" WHERE \"messageId\" = ? AND \"senderId\" = ? ORDER BY \"_pk\"");
        // Follows the same sequence of message numbers as the store's lookup, so the pair searches
        // for the same ids.
        const std::int64_t n = (i++ * 7919) % d.messages;
        sqlite3_bind_int64(s, 1, 13393728000000 + n);
        d.raw->bindText(s, 2, kPeer + std::to_string(n % kConversations));
        benchmark::DoNotOptimize(Raw::readAll(s));
    }
}

void BM_RawHighestIndex(benchmark::State& state) {
    Data& d = data(state.range(0));
    for (auto _ : state) {
        auto* s = d.raw->statement(std::string("SELECT ") + kMessageColumns +
                                   " FROM \"QXMessage\" ORDER BY \"index\" DESC LIMIT 1");
        benchmark::DoNotOptimize(Raw::readAll(s));
    }
}

void BM_RawUnreadCount(benchmark::State& state) {
    Data& d = data(state.range(0));
    for (auto _ : state) {
        auto* s = d.raw->statement("SELECT \"_pk\", \"unreadCount\", \"createTime\", \"latestTime\", \"sessionId\", "
                                   "\"draft\", \"sectionName\", \"latestMessage\" FROM \"QXSession\" WHERE "
                                   "\"unreadCount\" > ? ORDER BY \"latestTime\" DESC, \"_pk\" ASC");
        // Parameters are numbered from 1 but result columns from 0, so column 1 in the loop below
        // is unreadCount, the second one selected.
        sqlite3_bind_int(s, 1, 0);
        std::int64_t count = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            count += sqlite3_column_int64(s, 1);
        benchmark::DoNotOptimize(count);
    }
}

void BM_RawInsert(benchmark::State& state) {
    Data& d = data(state.range(0));
    std::int64_t next = 1LL << 41;
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at once, so a lock held by the store's connection would
        // show up here and not at the first insert.
        check(sqlite3_exec(d.raw->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), d.raw->db, "begin");
        for (int i = 0; i < kInsertBatch; ++i, ++next) {
            // Columns without a value are listed as NULL, so the statement writes the full row and
            // not just the columns in use.
            auto* s = d.raw->statement(
                "INSERT INTO \"QXMessage\" (\"messageId\", \"index\", \"type\", \"status\", \"time\", "
                "\"audioPlayStatus\", \"fileSize\", \"duration\", \"senderId\", \"receiverId\", \"content\", "
                "\"sectionName\", \"imagePreviewURL\", \"mimeType\", \"unread\", \"isOutgoing\", \"session\") "
                "VALUES (?, ?, ?, ?, ?, NULL, NULL, NULL, ?, ?, ?, NULL, NULL, NULL, ?, ?, ?)");
            sqlite3_bind_int64(s, 1, next);
            sqlite3_bind_int64(s, 2, next);
            sqlite3_bind_int(s, 3, 0);
            sqlite3_bind_int(s, 4, 0);
            sqlite3_bind_double(s, 5, 1.8e9);
            d.raw->bindText(s, 6, kMe);
            d.raw->bindText(s, 7, kPeer + std::string("0"));
            d.raw->bindText(s, 8, "message text number " + std::to_string(next));
            sqlite3_bind_int(s, 9, 0);
            sqlite3_bind_int(s, 10, 1);
            // Row key 1 is conversation 0, the one the store's insert fills as well.
            sqlite3_bind_int(s, 11, 1);
            check(sqlite3_step(s), d.raw->db, "insert");
        }
        // The commit is part of the timed work, as the save is on the store's side.
        check(sqlite3_exec(d.raw->db, "COMMIT", nullptr, nullptr, nullptr), d.raw->db, "commit");
    }
    state.SetItemsProcessed(state.iterations() * kInsertBatch);
}

constexpr std::int64_t kSizes[] = {10000, 100000};

// The single argument arrives as range(0). Both sides of a pair are registered through the same
// macro, so they run with the same sizes.
#define ZM_SIZES(bench) BENCHMARK(bench)->Arg(kSizes[0])->Arg(kSizes[1])->Unit(benchmark::kMicrosecond)
// Every size is combined with both offsets, which makes four runs per benchmark: the size is
// range(0) and the offset range(1).
#define ZM_PAGES(bench) \
    BENCHMARK(bench)->ArgsProduct({{kSizes[0], kSizes[1]}, {0, 100}})->Unit(benchmark::kMicrosecond)
ZM_PAGES(BM_StorePage);
ZM_PAGES(BM_RawPage);
// Here the second argument is the number of messages shown, not an offset; the benchmarks turn it
// into one.
#define ZM_LISTS(bench) \
    BENCHMARK(bench)->ArgsProduct({{kSizes[0], kSizes[1]}, {20, 120}})->Unit(benchmark::kMicrosecond)
ZM_LISTS(BM_StoreChatList);
ZM_LISTS(BM_RawChatList);
ZM_SIZES(BM_StoreIdLookup);
ZM_SIZES(BM_RawIdLookup);
ZM_SIZES(BM_StoreHighestIndex);
ZM_SIZES(BM_RawHighestIndex);
ZM_SIZES(BM_StoreUnreadCount);
ZM_SIZES(BM_RawUnreadCount);
// Inserts last: they grow the files the reads above measured.
ZM_SIZES(BM_StoreInsert);
// Runs after the store's insert on the same files, so it starts with tables that have already
// grown.
ZM_SIZES(BM_RawInsert);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zmbench::AnchorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using zmbench::joined;
    // Figures are looked up by the name the library forms from function and arguments, such as
    // BM_StorePage/10000/100. The strings in these loops must therefore follow any change to the
    // registered arguments.
    for (std::int64_t size : kSizes) {
        for (const char* offset : {"0", "100"}) {
            const std::string n = std::to_string(size);
            reporter.printPair(joined({"Page at offset ", offset, ", ", n, " messages"}),
                               joined({"BM_StorePage/", n, "/", offset}), joined({"BM_RawPage/", n, "/", offset}));
        }
    }
    for (std::int64_t size : kSizes) {
        for (const char* shown : {"20", "120"}) {
            const std::string n = std::to_string(size);
            reporter.printPair(joined({"Chat list of ", shown, ", ", n, " messages"}),
                               joined({"BM_StoreChatList/", n, "/", shown}), joined({"BM_RawChatList/", n, "/", shown}));
        }
    }
    // Growth is compared at offset 100, where the query also has to pass over 100 newer messages
    // before it reaches its page.
    reporter.printGrowth("Page, 10k -> 100k", "BM_StorePage/10000/100", "BM_StorePage/100000/100");
    // Each word is joined to both prefixes, so Insert gives BM_StoreInsert and BM_RawInsert; a new
    // operation needs functions named by that pattern.
    for (const char* op : {"IdLookup", "HighestIndex", "UnreadCount", "Insert"}) {
        for (std::int64_t size : kSizes) {
            const std::string n = std::to_string(size);
            reporter.printPair(joined({op, " at ", n, " messages"}), joined({"BM_Store", op, "/", n}),
                               joined({"BM_Raw", op, "/", n}));
        }
        reporter.printGrowth(joined({op, ", 10k -> 100k"}), joined({"BM_Store", op, "/10000"}),
                             joined({"BM_Store", op, "/100000"}));
    }
    // The entries held by data() are static and still have their files open here. POSIX allows
    // open files to be unlinked, and their space is freed once the connections close at exit.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("zm-message-store-bench-" + std::to_string(getpid())),
                                ignored);
    benchmark::Shutdown();
    return 0;
}
