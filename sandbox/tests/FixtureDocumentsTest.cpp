#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include <filesystem>
#include <thread>

namespace {

using fnd::Value;

// gtest cannot print a document: failures show it readably.
std::string shown(const std::optional<Value>& document) { return document ? document->debugDescription() : "none"; }

class FixtureDocumentsTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        zmtest::AppTest::SetUp();
        config.fixturesFolder = temporaryFolder();
        std::filesystem::create_directories(fnd::Paths::join(temporaryFolder(), "router"));
        write("router/sandbox.plan.json", R"({"plan": {"share": 10, "names": ["a", "b"]}})");
    }
    void write(const std::string& relativePath, const std::string& text) {
        ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(temporaryFolder(), relativePath), text));
    }
    std::optional<Value> plan(const zm::sandbox::ServiceConfig& from) const { return from.fixture("router", "sandbox.plan"); }

    static inline const Value kPlan = fnd::Json::read(R"({"plan": {"share": 10, "names": ["a", "b"]}})");
    zm::sandbox::ServiceConfig config;
};

// Answers change what they read (shares sold, live dates): that must never reach the next request's document.
TEST_F(FixtureDocumentsTest, ACallersChangesStayInItsCopy) {
    auto first = plan(config);
    ASSERT_TRUE(first);
    ASSERT_EQ(*first, kPlan) << shown(first);
    Value inner = (*first)["plan"];
    inner.set("share", 3);
    inner.mutableDictionary().set("names", Value::array({"c"}));
    first->set("plan", inner);
    first->set("added", true);

    EXPECT_EQ(plan(config), kPlan) << shown(plan(config));
    EXPECT_EQ(inner["share"].intValue(), 3);
}

// The several threads of the server read the same documents at once, each changing its own copy.
TEST_F(FixtureDocumentsTest, ThreadsReadTheSameDocumentAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> sawThePlan(8, 0);  // not vector<bool>: each thread writes its own element
    for (std::size_t i = 0; i < sawThePlan.size(); ++i) {
        threads.emplace_back([&, i] {
            bool same = true;
            for (int round = 0; round < 50; ++round) {
                auto read = plan(config);
                same = same && read && *read == kPlan;
                if (read)
                    read->set("round", round);
            }
            sawThePlan[i] = same;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(sawThePlan, std::vector<int>(8, 1));
}

// A server reads a file once, whichever copy of its configuration (one per caller's address) asks; a missing
// file is looked for again, so one written later is found.
TEST_F(FixtureDocumentsTest, AFileIsReadOnceAndAMissingOneAgain) {
    ASSERT_EQ(plan(config), kPlan) << shown(plan(config));
    write("router/sandbox.plan.json", R"({"plan": "rewritten"})");
    EXPECT_EQ(plan(config.reachedAt("127.0.0.1:9")), kPlan) << shown(plan(config.reachedAt("127.0.0.1:9")));

    EXPECT_EQ(config.fixture("router", "sandbox.later"), std::nullopt) << shown(config.fixture("router", "sandbox.later"));
    write("router/sandbox.later.json", R"({"later": 1})");
    EXPECT_EQ(config.fixture("router", "sandbox.later"), fnd::Json::read(R"({"later": 1})"))
        << shown(config.fixture("router", "sandbox.later"));

    // A new configuration is a new server's: it reads the files as they are now.
    zm::sandbox::ServiceConfig next;
    next.fixturesFolder = temporaryFolder();
    EXPECT_EQ(plan(next), fnd::Json::read(R"({"plan": "rewritten"})")) << shown(plan(next));
}

// What each reader gives for files that are not what it wants.
TEST_F(FixtureDocumentsTest, FilesThatAreNotDocuments) {
    write("router/sandbox.list.json", R"([1, 2])");
    write("router/sandbox.broken.json", R"({"plan": )");
    write("router/sandbox.big.json", R"({"text": ")" + std::string(1024 * 1024, 'x') + R"("})");
    struct Case {
        const char* name;
        std::optional<Value> fixture;   // what ServiceConfig::fixture answers
        std::optional<Value> document;  // what ServiceConfig::document answers
    };
    const Case cases[] = {
        {"sandbox.list", std::nullopt, fnd::Json::read("[1, 2]")},
        {"sandbox.broken", std::nullopt, Value()},
        {"sandbox.big", std::nullopt, std::nullopt},
        {"sandbox.none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto fixture = config.fixture("router", c.name);
        const auto document = config.document(std::string("router/") + c.name + ".json", 1024 * 1024);
        EXPECT_EQ(fixture, c.fixture) << c.name << ": " << shown(fixture);
        EXPECT_EQ(document, c.document) << c.name << ": " << shown(document);
    }
    EXPECT_EQ(config.fixture("router", "../router/sandbox.plan"), std::nullopt) << "names never leave the folder";
}

}  // namespace
