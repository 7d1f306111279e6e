#include "platform/db/Store.h"

#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/foundation/Files.h"

#include <atomic>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

constexpr const char* kStoreDomain = "db.store";
constexpr int kSqliteLocked = 6;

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

void removeStoreFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        (void)fnd::removeItem(path + suffix);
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
    if (changed && *version != model.version())
        changed = connection.exec("PRAGMA user_version = " + std::to_string(model.version()));
    if (changed)
        changed = connection.exec("COMMIT");
    if (!changed)
        (void)connection.exec("ROLLBACK");
    return changed;
}

// Busy and locked files are in use by someone else; they are never replaced.
bool isInUse(const fnd::Error& error) {
    return error.domain == "db.sqlite" && (error.code == kSqliteBusy || error.code == kSqliteLocked);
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
    if (isInUse(first.error()) ||
        (first.error().domain == kStoreDomain && first.error().code == kStoreFileFailed))
        return first.error();
    store->m_replacedBecause = first.error();
    removeStoreFiles(path);
    if (fnd::Status second = attempt(); !second)
        return second.error();
    return store;
}

fnd::Result<std::unique_ptr<Connection>> Store::openConnection() const {
    return Connection::open(m_path, m_options.busyTimeoutMs);
}

}  // namespace db
