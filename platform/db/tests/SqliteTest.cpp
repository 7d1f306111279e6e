/*
 * Exercises a Connection and its prepared statements directly on a three-row table, without a
 * model or a store. The middle tests depend on how statements are kept by their text: one handed
 * back must return as new, one still in use must not be shared, and running through many texts
 * must not mix up answers. The last test covers errors, the query plan and read-only opening.
 */
#include "platform/db/Sqlite.h"

#include "platform/db/Model.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace db::testing {
namespace {

class SqliteTest : public zmtest::AppTest {
protected:
    // Gives a table with keys 1 to 3 for a, b and c; SQLite numbers them because the inserts leave
    // k out.
    std::unique_ptr<Connection> openFilled() {
        auto connection = Connection::open(temporaryFolder() + "/plain.db", 1000);
        EXPECT_TRUE(connection.ok());
        EXPECT_TRUE((*connection)->exec("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT);"
                                        "INSERT INTO t (v) VALUES ('a'), ('b'), ('c')")
                        .ok());
        return std::move(*connection);
    }

    static std::vector<std::string> rows(Statement& statement) {
        std::vector<std::string> values;
        // An error from step() ends the loop like the end of the rows does, so it shows up as
        // missing values in the caller's comparison.
        while (statement.step().toOptional().value_or(false))
            values.push_back(statement.columnValue(0, AttributeType::String).stringValue());
        return values;
    }
};

TEST_F(SqliteTest, AStatementComesBackResetWithoutItsBindings) {
    auto connection = openFilled();
    // ?1 appears twice but is bound once. Bound to 2 it selects only b; unbound it is NULL, so the
    // first condition holds for every row. A binding left over from the first use would therefore
    // give one row instead of three.
    const char* text = "SELECT v FROM t WHERE ?1 IS NULL OR k = ?1 ORDER BY k";
    {
        auto one = connection->prepare(text);
        ASSERT_TRUE(one.ok());
        ASSERT_TRUE(one->bind(1, fnd::Value(2)).ok());
        ASSERT_TRUE(one->step().toOptional().value_or(false));  // left in the middle of its rows
    }
    auto again = connection->prepare(text);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(rows(*again), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SqliteTest, TheSameTextInUseTwiceGivesTwoStatements) {
    auto connection = openFilled();
    const char* text = "SELECT v FROM t ORDER BY k";
    auto outer = connection->prepare(text);
    ASSERT_TRUE(outer.ok());
    std::vector<std::string> pairs;
    while (outer->step().toOptional().value_or(false)) {
        auto inner = connection->prepare(text);
        ASSERT_TRUE(inner.ok());
        // The inner statement runs to its end each time, so its last value is c. If both shared
        // one statement, the inner run would use up the outer one's rows after the first pair.
        pairs.push_back(outer->columnValue(0, AttributeType::String).stringValue() + rows(*inner).back());
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"ac", "bc", "cc"}));
}

TEST_F(SqliteTest, ManyDifferentTextsStayCorrect) {
    // More texts than the connection keeps: it starts over and every answer stays right.
    auto connection = openFilled();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 200; ++i) {
            // The second round asks for the same 200 texts again, including ones the connection
            // may have dropped meanwhile.
            auto statement = connection->prepare("SELECT " + std::to_string(i) + " + COUNT(*) FROM t");
            ASSERT_TRUE(statement.ok());
            ASSERT_TRUE(statement->step().toOptional().value_or(false));
            // The table has three rows, so text number 5 must answer 8; a statement handed out for
            // the wrong text would give another sum.
            EXPECT_EQ(statement->columnInt64(0), i + 3);
        }
}

TEST_F(SqliteTest, AFailedPrepareIsAnErrorAndReadOnlyRefusesWrites) {
    auto connection = openFilled();
    auto bad = connection->prepare("SELECT nothing FROM nowhere");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().domain, "db.sqlite");
    auto plan = connection->queryPlan("SELECT v FROM t WHERE k = ?", {fnd::Value(1)});
    ASSERT_TRUE(plan.ok());
    // k is an INTEGER PRIMARY KEY and so an alias of SQLite's rowid, which is why the plan names
    // rowid and no index.
    EXPECT_EQ(plan->front(), "SEARCH t USING INTEGER PRIMARY KEY (rowid=?)");

    auto reader = Connection::openReadOnly(temporaryFolder() + "/plain.db");
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ((*reader)->queryInt("SELECT COUNT(*) FROM t").toOptional().value_or(-1), 3);
    EXPECT_FALSE((*reader)->exec("INSERT INTO t (v) VALUES ('d')").ok());
    // Opening read-only must not create the file it fails to find.
    EXPECT_FALSE(Connection::openReadOnly(temporaryFolder() + "/missing.db").ok());
}

}  // namespace
}  // namespace db::testing
