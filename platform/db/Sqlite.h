#pragma once
// A thin owner of one SQLite connection and its statements, for the store's own code. Values go in and out
// as fnd::Value; every failure is an error value of domain "db.sqlite" carrying SQLite's result code.
// A connection keeps the statements it prepared and hands them out again for the same text, so a query the
// store runs often is compiled once per connection.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

enum class AttributeType : std::uint8_t;
class Connection;

// The domain of SQLite's errors.
inline constexpr const char* kSqliteErrorDomain = "db.sqlite";
// SQLite's primary result codes that callers tell apart.
inline constexpr int kSqliteError = 1;
inline constexpr int kSqliteBusy = 5;
inline constexpr int kSqliteIoError = 10;
inline constexpr int kSqliteCorrupt = 11;
inline constexpr int kSqliteFull = 13;
inline constexpr int kSqliteConstraint = 19;
inline constexpr int kSqliteMismatch = 20;
inline constexpr int kSqliteNotADatabase = 26;

class Statement {
public:
    Statement() = default;
    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;

    // Binds parameters 1..n; a boolean as 0 or 1, a date as seconds since 1970, an object as null.
    fnd::Status bind(int index, const fnd::Value& value);
    // True when a row is ready, false when the statement is done.
    fnd::Result<bool> step();
    fnd::Status run();  // steps to the end
    void reset();

    std::int64_t columnInt64(int column) const;
    bool columnIsNull(int column) const;
    // The column read as the attribute type keeps it.
    fnd::Value columnValue(int column, AttributeType type) const;

private:
    friend class Connection;
    // Hands the statement back to the connection that keeps it (reset), or finalizes it.
    struct Finalize {
        Connection* keeper;  // value-initialised (null) by unique_ptr
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalize> m_statement;
    sqlite3* m_db = nullptr;
};

class Connection {
public:
    // Opens (creating when missing) the file, with extended result codes, a busy time-out and the text
    // matching function that predicates use.
    static fnd::Result<std::unique_ptr<Connection>> open(const std::string& path, int busyTimeoutMs);
    // Opens an existing file for reading only.
    static fnd::Result<std::unique_ptr<Connection>> openReadOnly(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    fnd::Status exec(std::string_view sql);
    // A statement of the text: one kept from before when there is one not in use, else a new one. Bound
    // values are cleared when it comes back, and statements must be let go before their connection.
    fnd::Result<Statement> prepare(std::string_view sql);
    std::int64_t lastInsertRowId() const;
    // Rows the last statement inserted, changed or deleted.
    std::int64_t changes() const;
    // The first column of the first row as an integer (PRAGMA user_version, COUNT(*)), the values bound to the
    // text's parameters 1..n; an error without a row.
    fnd::Result<std::int64_t> queryInt(std::string_view sql, const std::vector<fnd::Value>& parameters = {});

    // The plan SQLite chooses for a statement with its parameters bound: the detail text of each step of
    // EXPLAIN QUERY PLAN, in order.
    fnd::Result<std::vector<std::string>> queryPlan(std::string_view sql, const std::vector<fnd::Value>& parameters);

private:
    friend struct Statement::Finalize;
    Connection() = default;
    static fnd::Result<std::unique_ptr<Connection>> open(const std::string& path, int flags, int busyTimeoutMs);
    void keep(sqlite3_stmt* statement);

    sqlite3* m_db = nullptr;
    // Hashes texts and views alike, so a lookup copies no text.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // By text; null while the statement is in use.
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> m_kept;
};

// "db.sqlite" errors carry the primary result code.
fnd::Error sqliteError(sqlite3* db, int code, std::string_view what);

// The name of the SQL function predicates compare text with: (text, pattern, operator, options).
inline constexpr const char* kTextMatchFunction = "zm_text_match";
enum class TextOperator : int { Contains = 1, BeginsWith = 2 };
// Bits of the options argument.
inline constexpr int kTextCaseInsensitive = 1;
inline constexpr int kTextDiacriticInsensitive = 2;

}  // namespace db
