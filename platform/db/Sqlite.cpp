/*
 * Runs SQL through SQLite functions loaded on first use, turning results into fnd::Value and
 * failures into fnd::Error. A Connection opens the database and compiles texts into Statements;
 * the caller binds parameters from 1, steps until false and reads columns from 0 between steps.
 * When a Statement is dropped, its deleter passes the raw handle back to the connection, whose map
 * serves the next prepare of the same text. That map and the database handle are shared by all of
 * a connection's statements without locking, so they belong to one thread at a time.
 */
#include "platform/db/Sqlite.h"

#include "platform/db/Model.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/StringUtils.h"

#include <sqlite3.h>

#include <climits>
#include <utility>

namespace db {

namespace {

// Counts the texts in the map, including those whose statement is in use and whose slot is null.
constexpr std::size_t kKeptStatements = 64;

// SQLite is loaded with the first connection: a start that opens no store maps none of it.
#define ZM_SQLITE_FUNCTIONS(X)                                                                             \
    X(sqlite3_bind_blob64) X(sqlite3_bind_double) X(sqlite3_bind_int) X(sqlite3_bind_int64)                 \
    X(sqlite3_bind_null) X(sqlite3_bind_text64) X(sqlite3_busy_timeout) X(sqlite3_changes64) X(sqlite3_clear_bindings)           \
    X(sqlite3_close_v2) X(sqlite3_column_blob) X(sqlite3_column_bytes) X(sqlite3_column_double)             \
    X(sqlite3_column_int64) X(sqlite3_column_text) X(sqlite3_column_type) X(sqlite3_create_function_v2)     \
    X(sqlite3_errmsg) X(sqlite3_errstr) X(sqlite3_exec) X(sqlite3_extended_result_codes)                    \
    X(sqlite3_finalize) X(sqlite3_free) X(sqlite3_last_insert_rowid) X(sqlite3_open_v2)                     \
    X(sqlite3_prepare_v3) X(sqlite3_reset) X(sqlite3_result_int) X(sqlite3_result_null) X(sqlite3_sql)      \
    X(sqlite3_step) X(sqlite3_value_bytes) X(sqlite3_value_int) X(sqlite3_value_text) X(sqlite3_value_type)

ZM_LAZY_LIBRARY(Sqlite, "libsqlite3.so.0", ZM_SQLITE_FUNCTIONS)

// The loaded functions: only called once a connection is open, which loading made possible. The table
// outlives the static objects (a store closed at exit); the load's result may not.
const Sqlite& api() { return *findSqlite(); }

// zm_text_match(text, pattern, operator, options): 1 when the text contains (or begins with) the pattern
// under the options, 0 otherwise, null when either text is null.
void textMatch(sqlite3_context* context, int, sqlite3_value** args) {
    // A null result is neither true nor false in SQL, so a row with a null text passes neither a
    // condition on this function nor its NOT.
    if (api().sqlite3_value_type(args[0]) == SQLITE_NULL ||
        api().sqlite3_value_type(args[1]) == SQLITE_NULL) {
        api().sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its length: sqlite3_value_text may convert the value to UTF-8,
    // and sqlite3_value_bytes then gives the size of that form. Using the size keeps zero bytes
    // inside a text.
    auto text = [](sqlite3_value* v) {
        const auto* bytes = reinterpret_cast<const char*>(api().sqlite3_value_text(v));
        return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(api().sqlite3_value_bytes(v)));
    };
    const std::string_view haystack = text(args[0]);
    const std::string_view needle = text(args[1]);
    const int op = api().sqlite3_value_int(args[2]);
    // Only the two known bits get through, so 6 becomes 2. The cast keeps the number, so the kText
    // constants must have the same bit values as fnd::CompareOptions.
    const auto options = static_cast<fnd::CompareOptions>(api().sqlite3_value_int(args[3]) &
                                                          (kTextCaseInsensitive | kTextDiacriticInsensitive));
    bool matches = false;
    if (op == static_cast<int>(TextOperator::Contains)) {
        matches = fnd::containsString(haystack, needle, options);
    } else if (op == static_cast<int>(TextOperator::BeginsWith)) {
        // The pattern counts only when found at the very start: "na" in "banana" is found at 2,
        // which gives 0. An operator that is neither of the two also gives 0.
        const auto range = fnd::rangeOfString(haystack, needle, options);
        matches = range && range->location == 0;
    }
    api().sqlite3_result_int(context, matches ? 1 : 0);
}

}  // namespace

// With a connection the message is that of its latest failure, so this must run before another
// SQLite call on it; without one, it is the general text for the code. The mask reduces an
// extended code to its primary one: a unique violation, 2067, becomes 19, which callers can
// compare with kSqliteConstraint.
fnd::Error sqliteError(sqlite3* db, int code, std::string_view what) {
    std::string message(what);
    message += ": ";
    message += db ? api().sqlite3_errmsg(db) : api().sqlite3_errstr(code);
    return fnd::makeError(kSqliteErrorDomain, code & 0xff, std::move(message));
}

// Called by unique_ptr for a non-null handle only. The keeper moves along with the handle, so a
// moved Statement still returns to the connection that prepared it.
void Statement::Finalize::operator()(sqlite3_stmt* statement) const {
    if (keeper)
        keeper->keep(statement);
    else
        api().sqlite3_finalize(statement);
}

// A statement that has been stepped must be reset before it is bound again, or SQLite refuses with
// a misuse error.
fnd::Status Statement::bind(int index, const fnd::Value& value) {
    sqlite3_stmt* s = m_statement.get();
    int rc = SQLITE_OK;
    switch (value.type()) {
        case fnd::Value::Type::Bool: rc = api().sqlite3_bind_int(s, index, value.boolValue() ? 1 : 0); break;
        case fnd::Value::Type::Integer: rc = api().sqlite3_bind_int64(s, index, value.intValue()); break;
        case fnd::Value::Type::Real: rc = api().sqlite3_bind_double(s, index, value.realValue()); break;
        case fnd::Value::Type::Date: rc = api().sqlite3_bind_double(s, index, value.dateValue()); break;
        case fnd::Value::Type::String:
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the value may be
            // gone by the time the statement is stepped.
            rc = api().sqlite3_bind_text64(s, index, value.string().data(), value.string().size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        case fnd::Value::Type::Data:
            rc = api().sqlite3_bind_blob64(s, index, value.bytes().data(), value.bytes().size(),
                                           SQLITE_TRANSIENT);
            break;
        default: rc = api().sqlite3_bind_null(s, index); break;
    }
    if (rc != SQLITE_OK)
        return sqliteError(m_db, rc, "bind");
    return fnd::Status::success();
}

// The result has two layers: callers test it for an error first and only then read the bool. They
// must stop at false, because another step would run the statement again from the start.
fnd::Result<bool> Statement::step() {
    const int rc = api().sqlite3_step(m_statement.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return sqliteError(m_db, rc, "step");
}

fnd::Status Statement::run() {
    for (;;) {
        auto row = step();
        if (!row)
            return row.error();
        if (!*row)
            return fnd::Status::success();
    }
}

// The result of sqlite3_reset is ignored because it repeats a failure step already reported.
// Resetting alone keeps the bound values; clearing them makes a parameter that is not bound again
// null instead of its old value.
void Statement::reset() {
    api().sqlite3_reset(m_statement.get());
    api().sqlite3_clear_bindings(m_statement.get());
}

// A null column reads as 0 here; columnIsNull tells the two apart.
std::int64_t Statement::columnInt64(int column) const {
    return api().sqlite3_column_int64(m_statement.get(), column);
}

bool Statement::columnIsNull(int column) const {
    return api().sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
}

fnd::Value Statement::columnValue(int column, AttributeType type) const {
    sqlite3_stmt* s = m_statement.get();
    // Tested before any read, since the typed readers would turn null into 0 or an empty text, and
    // a read that converts can change what the type call reports.
    if (api().sqlite3_column_type(s, column) == SQLITE_NULL)
        return {};
    switch (type) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
            return static_cast<std::int64_t>(api().sqlite3_column_int64(s, column));
        case AttributeType::Boolean: return api().sqlite3_column_int64(s, column) != 0;
        case AttributeType::Double: return api().sqlite3_column_double(s, column);
        case AttributeType::Date: return fnd::Value::date(api().sqlite3_column_double(s, column));
        case AttributeType::String: {
            const auto* text = reinterpret_cast<const char*>(api().sqlite3_column_text(s, column));
            return std::string(text ? text : "",
                               static_cast<std::size_t>(api().sqlite3_column_bytes(s, column)));
        }
        case AttributeType::Binary: {
            // SQLite returns a null pointer for a blob of no bytes; the empty literal stands in,
            // so the result is empty data and not a null value.
            const auto* blob = static_cast<const char*>(api().sqlite3_column_blob(s, column));
            return fnd::Value::data(std::string_view(
                blob ? blob : "", static_cast<std::size_t>(api().sqlite3_column_bytes(s, column))));
        }
    }
    return {};
}

fnd::Result<std::unique_ptr<Connection>> Connection::open(const std::string& path, int busyTimeoutMs) {
    return open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeoutMs);
}

// Without the create flag a missing file is an error. A time-out of 0 means a locked database is
// reported as busy at once.
fnd::Result<std::unique_ptr<Connection>> Connection::openReadOnly(const std::string& path) {
    return open(path, SQLITE_OPEN_READONLY, 0);
}

fnd::Result<std::unique_ptr<Connection>> Connection::open(const std::string& path, int flags, int busyTimeoutMs) {
    // Loading comes first because api() dereferences the loaded table without a check.
    if (const auto library = loadSqlite(); !library)
        return library.error();
    std::unique_ptr<Connection> connection(new Connection);
    // SQLite usually sets the handle even when opening fails. Since it is already owned by the
    // connection, the error below can take its message from it, and the destructor then closes it.
    const int rc =
        api().sqlite3_open_v2(path.c_str(), &connection->m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return sqliteError(connection->m_db, rc, "open");
    api().sqlite3_extended_result_codes(connection->m_db, 1);
    api().sqlite3_busy_timeout(connection->m_db, busyTimeoutMs);
    // Functions belong to a connection, not to the file, so each one opened registers its own. The
    // flag for deterministic functions lets SQLite reuse a result for equal arguments.
    const int frc = api().sqlite3_create_function_v2(connection->m_db, kTextMatchFunction, 4,
                                                     SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, textMatch,
                                                     nullptr, nullptr, nullptr);
    if (frc != SQLITE_OK)
        return sqliteError(connection->m_db, frc, "register text matching");
    return connection;
}

// Statements go before the handle they belong to. Slots of statements in use are null, and
// finalizing null does nothing, as does closing the null handle of a failed open.
Connection::~Connection() {
    for (auto& [text, statement] : m_kept)
        api().sqlite3_finalize(statement);
    api().sqlite3_close_v2(m_db);
}

void Connection::keep(sqlite3_stmt* statement) {
    // Resetting on return ends a query that was left half read, so an idle statement holds no read
    // lock.
    api().sqlite3_reset(statement);
    api().sqlite3_clear_bindings(statement);
    const char* text = api().sqlite3_sql(statement);
    if (!text) {
        api().sqlite3_finalize(statement);
        return;
    }
    // Two statements of one text can be out at once, as prepare compiles a second while the slot
    // is null. The first to come back fills the slot, the other is finalized.
    if (auto slot = m_kept.find(std::string_view(text)); slot != m_kept.end()) {
        if (slot->second)
            api().sqlite3_finalize(statement);  // another of the same text came back first
        else
            slot->second = statement;
        return;
    }
    // Texts built from varying parts (lists of keys) could grow the set without bound: past the limit it
    // starts over, and the statements in use come back into it.
    if (m_kept.size() >= kKeptStatements) {
        // With 64 texts held, a 65th empties the map and becomes its only entry. The statement
        // being kept is not among those finalized, so its text stays valid for the insertion
        // below.
        for (auto& [kept, old] : m_kept)
            api().sqlite3_finalize(old);
        m_kept.clear();
    }
    m_kept.emplace(text, statement);
}

// Copies the text because sqlite3_exec needs a terminating zero. It may hold several statements;
// they run in order up to the first failure, and those already run are not undone unless a
// transaction is rolled back.
fnd::Status Connection::exec(std::string_view sql) {
    char* message = nullptr;
    const std::string text(sql);
    const int rc = api().sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message);
    api().sqlite3_free(message);
    if (rc != SQLITE_OK)
        return sqliteError(m_db, rc, "exec");
    return fnd::Status::success();
}

fnd::Result<Statement> Connection::prepare(std::string_view sql) {
    // The length is passed to SQLite as an int, so a longer text must be refused before the cast.
    if (sql.size() > INT_MAX)
        return fnd::makeError(kSqliteErrorDomain, SQLITE_TOOBIG, "statement too long");
    Statement statement;
    statement.m_db = m_db;
    // The deleter is set before any handle goes in; the later reset calls change the handle and
    // leave the keeper in place.
    statement.m_statement = std::unique_ptr<sqlite3_stmt, Statement::Finalize>(nullptr, Statement::Finalize{this});
    if (auto kept = m_kept.find(sql); kept != m_kept.end() && kept->second) {
        // Leaves null in the slot, which marks the text as in use and keeps a second caller from
        // getting the same handle.
        statement.m_statement.reset(std::exchange(kept->second, nullptr));
        return statement;
    }
    sqlite3_stmt* raw = nullptr;
    // The persistent flag tells SQLite the statement will be held for long. No tail is asked for,
    // so only the first statement of the text is compiled.
    const int rc = api().sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()),
                                            SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK) {
        api().sqlite3_finalize(raw);
        return sqliteError(m_db, rc, "prepare");
    }
    statement.m_statement.reset(raw);
    return statement;
}

fnd::Result<std::vector<std::string>> Connection::queryPlan(std::string_view sql,
                                                           const std::vector<fnd::Value>& parameters) {
    // The prefix makes this a different text, so the plan and the query itself are kept in
    // separate slots.
    auto statement = prepare("EXPLAIN QUERY PLAN " + std::string(sql));
    if (!statement)
        return statement.error();
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (auto bound = statement->bind(static_cast<int>(i + 1), parameters[i]); !bound)
            return bound.error();
    std::vector<std::string> steps;
    for (;;) {
        auto row = statement->step();
        if (!row)
            return row.error();
        if (!*row)
            return steps;
        // EXPLAIN QUERY PLAN rows have four columns, the detail text being the last, number 3.
        steps.push_back(statement->columnValue(3, AttributeType::String).string());
    }
}

std::int64_t Connection::lastInsertRowId() const { return api().sqlite3_last_insert_rowid(m_db); }

// A statement that is not an INSERT, UPDATE or DELETE leaves this count as it was, so read it
// right after the change.
std::int64_t Connection::changes() const { return api().sqlite3_changes64(m_db); }

fnd::Result<std::int64_t> Connection::queryInt(std::string_view sql, const std::vector<fnd::Value>& parameters) {
    auto statement = prepare(sql);
    if (!statement)
        return statement.error();
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (auto bound = statement->bind(static_cast<int>(i + 1), parameters[i]); !bound)
            return bound.error();
    // Takes one step only; further rows are dropped when the statement goes back to the connection
    // on return. A first column that is null gives 0, while no row at all is an error.
    auto row = statement->step();
    if (!row)
        return row.error();
    if (!*row)
        return fnd::makeError(kSqliteErrorDomain, SQLITE_EMPTY, "no row");
    return statement->columnInt64(0);
}

}  // namespace db
