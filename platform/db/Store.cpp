#include "platform/db/Store.h"

#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/foundation/Files.h"

#include <atomic>
#include <cstdio>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

constexpr const char* kStoreDomain = "db.store";

std::atomic<std::uint64_t> g_nextIdentity{1};

const char* columnType(AttributeType type) {
    switch (type) {
        case AttributeType::Double:
        case AttributeType::Date: return "REAL";
        case AttributeType::String: return "TEXT";
        case AttributeType::Binary: return "BLOB";
        default: return "INTEGER";
    }
}

// Creates the file readable by its owner only, before SQLite creates it with wider rights; the -wal and
// -shm files take the rights of the database file.
fnd::Status prepareFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return fnd::makeError(kStoreDomain, kStoreFileFailed, "cannot create the store file");
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok)
        return fnd::makeError(kStoreDomain, kStoreFileFailed, "cannot protect the store file");
    return fnd::Status::success();
}

fnd::Result<std::set<std::string>> columnsOf(Connection& connection, const std::string& table) {
    auto statement = connection.prepare("SELECT name FROM pragma_table_info(?)");
    if (!statement)
        return statement.error();
    if (auto bound = statement->bind(1, table); !bound)
        return bound.error();
    std::set<std::string> columns;
    for (;;) {
        auto row = statement->step();
        if (!row)
            return row.error();
        if (!*row)
            return columns;
        columns.insert(statement->columnValue(0, AttributeType::String).string());
    }
}

// The indexes made by CREATE INDEX on a table that are not among `declared`.
fnd::Result<std::vector<std::string>> staleIndexes(Connection& connection, const std::string& table,
                                                   const std::set<std::string>& declared) {
    auto statement = connection.prepare("SELECT name FROM pragma_index_list(?) WHERE origin = 'c'");
    if (!statement)
        return statement.error();
    if (auto bound = statement->bind(1, table); !bound)
        return bound.error();
    std::vector<std::string> stale;
    for (;;) {
        auto row = statement->step();
        if (!row)
            return row.error();
        if (!*row)
            return stale;
        std::string name = statement->columnValue(0, AttributeType::String).string();
        if (!declared.count(name))
            stale.push_back(std::move(name));
    }
}

std::string uniqueIndexName(const EntityDescription& entity) {
    std::string name = entity.name();
    for (const auto& key : entity.uniqueKeys())
        name += "_" + key;
    return name + "_unique";
}

// Gives the entity its unique index. A file written before the entity had one may hold rows that share
// the keys: the first stored of each such group stays, what pointed at the others (to-one keys, link tables)
// points at it instead, and the others go, so that the index can be made and no reference is left dangling.
fnd::Status addUniqueIndex(Connection& connection, const Model& model, const EntityDescription& entity) {
    const std::string table = quoted(entity.name());
    const std::string index = quoted(uniqueIndexName(entity));
    auto made = connection.queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                                    {fnd::Value(uniqueIndexName(entity))});
    if (!made)
        return made.error();
    std::string keys, matched, present;
    for (const auto& key : entity.uniqueKeys()) {
        keys += (keys.empty() ? "" : ", ") + quoted(key);
        matched += std::string(matched.empty() ? "" : " AND ") + "t." + quoted(key) + " = g." + quoted(key);
        present += std::string(present.empty() ? "" : " AND ") + quoted(key) + " IS NOT NULL";
    }
    if (*made == 0) {
        const char* duplicates = "temp.\"zm_duplicates\"";
        if (auto s = connection.exec(std::string("CREATE TEMP TABLE ") + duplicates +
                                     " AS SELECT t.\"_pk\" AS gone, g.kept AS kept FROM " + table + " t JOIN (SELECT " +
                                     keys + ", MIN(\"_pk\") AS kept FROM " + table + " WHERE " + present +
                                     " GROUP BY " + keys + " HAVING COUNT(*) > 1) g ON " + matched +
                                     " WHERE t.\"_pk\" <> g.kept");
            !s)
            return s;
        const std::string gone = std::string("(SELECT gone FROM ") + duplicates + ")";
        std::vector<std::string> steps;
        auto repoint = [&](const std::string& link, const char* mine, const char* theirs) {
            steps.push_back("INSERT OR IGNORE INTO " + link + " (" + mine + ", " + theirs + ") SELECT d.kept, l." +
                            theirs + " FROM " + link + " l JOIN " + duplicates + " d ON l." + mine + " = d.gone");
            steps.push_back("DELETE FROM " + link + " WHERE " + mine + " IN " + gone);
        };
        for (const auto& other : model.entities()) {
            for (const auto& r : other->relationships()) {
                if (!r.toMany && r.destination == &entity) {
                    const std::string column = quoted(r.name);
                    steps.push_back("UPDATE " + quoted(other->name()) + " SET " + column + " = (SELECT kept FROM " +
                                    duplicates + " WHERE gone = " + column + ") WHERE " + column + " IN " + gone);
                } else if (r.storage() == RelationshipStorage::LinkTable && r.ownsLinkTable()) {
                    // A link table holds its owner's rows in column a and the other side's in column b.
                    if (r.source == &entity)
                        repoint(quoted(r.linkTableName()), "\"a\"", "\"b\"");
                    if (r.destination == &entity)
                        repoint(quoted(r.linkTableName()), "\"b\"", "\"a\"");
                }
            }
        }
        steps.push_back("DELETE FROM " + table + " WHERE \"_pk\" IN " + gone);
        steps.push_back(std::string("DROP TABLE ") + duplicates);
        for (const auto& step : steps)
            if (auto s = connection.exec(step); !s)
                return s;
    }
    return connection.exec("CREATE UNIQUE INDEX IF NOT EXISTS " + index + " ON " + table + " (" + keys + ")");
}

// Adds what the model has and the file lacks, declared indexes included, so that a file written before an
// index was declared gains it when next opened. Runs inside the caller's transaction.
fnd::Status addMissingSchema(Connection& connection, const Model& model) {
    for (const auto& entity : model.entities()) {
        auto existing = columnsOf(connection, entity->name());
        if (!existing)
            return existing.error();
        const std::string table = quoted(entity->name());
        std::vector<std::pair<std::string, const char*>> columns;
        for (const auto& a : entity->attributes())
            columns.emplace_back(a.name, columnType(a.type));
        for (const auto& r : entity->relationships())
            if (!r.toMany)
                columns.emplace_back(r.name, "INTEGER");
        if (existing->empty()) {
            std::string sql = "CREATE TABLE " + table + " (\"_pk\" INTEGER PRIMARY KEY AUTOINCREMENT";
            for (const auto& [name, type] : columns)
                sql += ", " + quoted(name) + " " + type;
            if (auto s = connection.exec(sql + ")"); !s)
                return s;
        } else {
            for (const auto& [name, type] : columns)
                if (!existing->count(name))
                    if (auto s = connection.exec("ALTER TABLE " + table + " ADD COLUMN " + quoted(name) + " " + type);
                        !s)
                        return s;
        }
        std::set<std::string> declared;  // the names of the indexes the model gives this table
        if (!entity->uniqueKeys().empty())
            declared.insert(uniqueIndexName(*entity));  // made below, once every table has its columns
        for (const auto& keys : entity->indexes()) {
            std::string name = entity->name(), columns;
            for (const auto& key : keys) {
                name += "_" + key.name + (key.descending ? "_desc" : "");
                columns += (columns.empty() ? "" : ", ") + quoted(key.name) + (key.descending ? " DESC" : "");
            }
            name += "_index";
            if (auto s = connection.exec("CREATE INDEX IF NOT EXISTS " + quoted(name) + " ON " + table + " (" +
                                         columns + ")");
                !s)
                return s;
            declared.insert(std::move(name));
        }
        for (const auto& r : entity->relationships()) {
            if (!r.toMany) {
                const std::string index = entity->name() + "_" + r.name + "_index";
                if (auto s = connection.exec("CREATE INDEX IF NOT EXISTS " + quoted(index) + " ON " + table + " (" +
                                             quoted(r.name) + ")");
                    !s)
                    return s;
                declared.insert(index);
            } else if (r.storage() == RelationshipStorage::LinkTable && r.ownsLinkTable()) {
                const std::string link = quoted(r.linkTableName());
                const std::string index = quoted(r.linkTableName() + "_b_index");
                if (auto s = connection.exec("CREATE TABLE IF NOT EXISTS " + link +
                                             " (\"a\" INTEGER NOT NULL, \"b\" INTEGER NOT NULL, PRIMARY KEY (\"a\", \"b\"))");
                    !s)
                    return s;
                if (auto s = connection.exec("CREATE INDEX IF NOT EXISTS " + index + " ON " + link + " (\"b\")"); !s)
                    return s;
            }
        }
        // An index the model no longer declares (one replaced by another order) would only slow every write.
        auto stale = staleIndexes(connection, entity->name(), declared);
        if (!stale)
            return stale.error();
        for (const auto& name : *stale)
            if (auto s = connection.exec("DROP INDEX " + quoted(name)); !s)
                return s;
    }
    for (const auto& entity : model.entities())
        if (!entity->uniqueKeys().empty())
            if (auto s = addUniqueIndex(connection, model, *entity); !s)
                return s;
    return fnd::Status::success();
}

fnd::Status bringUpToDate(Connection& connection, const Model& model) {
    if (auto s = connection.exec("PRAGMA journal_mode=WAL"); !s)
        return s;
    auto check = connection.prepare("PRAGMA quick_check");
    if (!check)
        return check.error();
    auto row = check->step();
    if (!row)
        return row.error();
    const bool sound = *row && check->columnValue(0, AttributeType::String).string() == "ok";
    check->reset();  // a statement left running would keep the upgrade below from dropping an index
    if (!sound)
        return fnd::makeError(kStoreDomain, kStoreIntegrityFailed, "the store file fails its integrity check");
    auto version = connection.queryInt("PRAGMA user_version");
    if (!version)
        return version.error();
    if (*version > model.version())
        return fnd::makeError(kStoreDomain, kStoreNewerVersion,
                              "the store file has version " + std::to_string(*version) + ", the model " +
                                  std::to_string(model.version()));
    if (auto s = connection.exec("BEGIN IMMEDIATE"); !s)
        return s;
    fnd::Status changed = addMissingSchema(connection, model);
    // SQL the file refuses (a table of the model's name that is something else) is a model it cannot take.
    if (!changed && changed.error().domain == kSqliteErrorDomain &&
        (changed.error().code == kSqliteError || changed.error().code == kSqliteConstraint ||
         changed.error().code == kSqliteMismatch))
        changed = fnd::makeError(kStoreDomain, kStoreCannotMigrate,
                                 "the store file cannot take the model: " + changed.error().message);
    if (changed && *version != model.version())
        changed = connection.exec("PRAGMA user_version = " + std::to_string(model.version()));
    if (changed)
        changed = connection.exec("COMMIT");
    if (!changed)
        (void)connection.exec("ROLLBACK");
    return changed;
}

// Only a file that is damaged, no database, or of a model this one cannot take is replaced. Everything
// else (a full disk, an I/O error, a file in use or without rights) leaves it as it is.
bool isUnusable(const fnd::Error& error) {
    if (error.domain == kStoreDomain)
        return error.code == kStoreIntegrityFailed || error.code == kStoreNewerVersion ||
               error.code == kStoreCannotMigrate;
    return error.domain == kSqliteErrorDomain && (error.code == kSqliteCorrupt || error.code == kSqliteNotADatabase);
}

// Moves the file and its -wal and -shm files to the first free "<path>.corrupt-<n>": a log left beside a
// new file would be replayed into it. All three move or none does.
fnd::Result<std::string> moveAside(const std::string& path) {
    std::string aside;
    for (int n = 1; aside.empty(); ++n) {
        if (n > 1000)
            return fnd::makeError(kStoreDomain, kStoreFileFailed, "no free name to move the store file aside");
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (!fnd::fileExists(candidate) && !fnd::fileExists(candidate + "-wal") && !fnd::fileExists(candidate + "-shm"))
            aside = candidate;
    }
    std::vector<const char*> moved;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!fnd::fileExists(from))
            continue;
        if (std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
            for (const char* back : moved)
                (void)std::rename((aside + back).c_str(), (path + back).c_str());
            return fnd::makeError(kStoreDomain, kStoreFileFailed, "cannot move the store file aside");
        }
        moved.push_back(suffix);
    }
    return aside;
}

}  // namespace

Store::~Store() = default;

fnd::Result<std::shared_ptr<Store>> Store::open(const std::string& path, std::shared_ptr<const Model> model,
                                                StoreOptions options) {
    if (!model || !model->isFinished())
        return fnd::makeError(kStoreDomain, kStoreModelNotFinished, "the model is not finished");
    std::shared_ptr<Store> store(new Store);
    store->m_path = path;
    store->m_model = std::move(model);
    store->m_options = options;
    store->m_identity = g_nextIdentity++;

    auto attempt = [&]() -> fnd::Status {
        if (auto s = prepareFile(path); !s)
            return s;
        auto connection = store->openConnection();
        if (!connection)
            return connection.error();
        return bringUpToDate(**connection, *store->m_model);
    };
    fnd::Status first = attempt();
    if (first)
        return store;
    if (!isUnusable(first.error()))
        return first.error();
    auto aside = moveAside(path);
    if (!aside)
        return first.error();
    store->m_replacedBecause = first.error();
    store->m_movedAsideTo = *aside;
    if (fnd::Status second = attempt(); !second)
        return second.error();
    return store;
}

bool Store::meansStorageFull(const fnd::Error& error) {
    if (error.domain == kStoreDomain)
        return error.code == kStoreFileFailed;
    return error.domain == kSqliteErrorDomain && (error.code == kSqliteFull || error.code == kSqliteIoError);
}

fnd::Result<std::unique_ptr<Connection>> Store::openConnection() const {
    return Connection::open(m_path, m_options.busyTimeoutMs);
}

}  // namespace db
