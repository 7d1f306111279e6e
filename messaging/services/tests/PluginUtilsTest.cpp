/*
 * Tests plug-ins, their notices and their conversations, first on the local store alone and then
 * against a sandbox server. The first fixture logs in and builds the plug-in helper on the
 * environment's object context, which the tests also inspect directly to see whether a call has
 * saved. The second fixture extends it: it starts a server, points the hosts at it and logs in
 * again, and its tests compare the calls the server logged with what was stored. Requests run
 * asynchronously, so those tests must wait for the queue to drain before they look at the store.
 */
#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/PluginUtils.h"
#include "messaging/services/WebApiRequests.h"
#include "messaging/services/tests/WebTestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "sandbox/MessagingWebEndpoint.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zm::msg {
namespace {

class PluginUtilsTest : public testing::WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        login();
        plugins = std::make_shared<PluginUtils>(*environment);
    }
    // A plug-in with one notice per (item id, receive time).
    rt::Ref<db::ManagedObject> pluginWithNotices(std::uint64_t pid, const std::vector<std::pair<std::string, double>>& notices) {
        // This helper makes no save of its own, so a test that needs a clean context has to save
        // afterwards.
        auto plugin = plugins->insertPluginInfo(pid);
        plugin->setValue("name", "Plug-in " + std::to_string(pid));
        for (const auto& [item, time] : notices) {
            auto notice = plugins->insertPluginMessage(item);
            notice->setValue("recvTime", fnd::Value::date(time));
            // The item id does not tell plug-ins apart; this link does, so two plug-ins can each
            // have a notice for item "a".
            notice->setObject("plugin_id", plugin);
        }
        return plugin;
    }
    db::Context& context() { return *environment->managedObjectContext(); }

    rt::Ref<PluginUtils> plugins;
};

TEST_F(PluginUtilsTest, PluginSessionIdsAndTheirConversation) {
    // The prefix is matched with its case. With the prefix but no readable number the id is 0,
    // while a text without the prefix gives no id at all. The long number is the largest 64-bit
    // unsigned value.
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> ids = {
        {"PluginId2", 2}, {"PluginId18446744073709551615", 18446744073709551615ULL}, {"PluginId", 0},
        {"PluginIdx", 0}, {"2", std::nullopt}, {"pluginid2", std::nullopt}, {"", std::nullopt}};
    for (const auto& [sessionId, pid] : ids) {
        SCOPED_TRACE(sessionId);
        EXPECT_EQ(PluginUtils::getPluginIdFromSessionId(sessionId), pid);
    }
    EXPECT_EQ(PluginUtils::pluginSessionId(77), "PluginId77");

    EXPECT_FALSE(plugins->getPluginSessionById(77)) << "no conversation for a plug-in that is not stored";
    pluginWithNotices(77, {});
    // With false the call only looks up. By default it creates the missing conversation, provided
    // that the plug-in is stored.
    EXPECT_FALSE(plugins->getPluginSessionById(77, false));
    auto session = plugins->getPluginSessionById(77);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->value("sessionId").stringValue(), "PluginId77");
    EXPECT_EQ(session->value("type").intValue(), kSessionTypePlugin);
    EXPECT_EQ(session->value("sessionName").stringValue(), "Plug-in 77");
    EXPECT_FALSE(context().hasChanges()) << "a new conversation is saved at once";
    // A second call finds the stored conversation instead of making another.
    EXPECT_EQ(plugins->getPluginSessionById(77), session);

    plugins->removePluginSession(77, true);
    EXPECT_FALSE(plugins->getPluginSessionById(77, false));
    // Removing a conversation that is already gone must do nothing, and above all must not create
    // one through the look-up.
    plugins->removePluginSession(77, true);
    EXPECT_FALSE(plugins->getPluginSessionById(77, false)) << "removing never makes a conversation";
}

TEST_F(PluginUtilsTest, NoticesByPluginAndItemNewestFirst) {
    EXPECT_FALSE(plugins->insertPluginMessage("")) << "a notice needs an item id";
    // Item "a" appears twice for this plug-in and both notices are kept, hence the count of 2
    // below.
    auto first = pluginWithNotices(1, {{"a", 100}, {"b", 300}, {"a", 200}});
    pluginWithNotices(2, {{"a", 400}});
    EXPECT_EQ(plugins->getMessageByPlugin(1, "a").size(), 2u);
    EXPECT_EQ(plugins->getMessageByPlugin(2, "a").size(), 1u);
    EXPECT_TRUE(plugins->getMessageByPlugin(1, "c").empty());
    // The receive time decides, not the order of insertion: 300 was inserted between 100 and 200.
    EXPECT_EQ(plugins->getLastPluginMessage(first)->value("recvTime").dateValue(), 300);
    EXPECT_FALSE(plugins->getLastPluginMessage(nullptr));

    std::vector<std::pair<std::string, double>> many;
    // The times run from 1000 to 1024, later than the four notices above, whose highest is 400.
    // The newest 20 are therefore 1024 down to 1005.
    for (int i = 0; i < 25; ++i) many.emplace_back("n" + std::to_string(i), 1000 + i);
    pluginWithNotices(3, many);
    const ManagedObjects newest = plugins->getLastPluginMessages();
    ASSERT_EQ(newest.size(), 20u);
    EXPECT_EQ(newest.front()->value("recvTime").dateValue(), 1024);
    EXPECT_EQ(newest.back()->value("recvTime").dateValue(), 1005);
    // Starts from a clean context, so that the pending change seen below is the one made on the
    // next line.
    ASSERT_TRUE(environment->saveCoreData() == std::nullopt);

    // This change shows whether a save took place: it stays pending when nothing matches, and is
    // written along with the removal of item "a".
    first->setValue("desc", "changed, not saved");
    plugins->removePluginMessage(1, "missing", true);
    EXPECT_TRUE(context().hasChanges()) << "nothing to remove: not even the save happens";
    plugins->removePluginMessage(1, "a", true);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(plugins->getMessageByPlugin(1, "a").empty());
    EXPECT_EQ(plugins->getMessageByPlugin(1, "b").size(), 1u);

    // Only the notice for "b" is left, and the plug-in now points to it. Removing all notices has
    // to clear this link as well as the list.
    first->setObject("latestMessage", plugins->getLastPluginMessage(first));
    plugins->removeAllPluginMessage(1, true);
    EXPECT_FALSE(first->object("latestMessage"));
    EXPECT_TRUE(first->objects("msgs").empty());
    EXPECT_EQ(plugins->getMessageByPlugin(2, "a").size(), 1u) << "other plug-ins keep their notices";
    // No plug-in 99 is stored, and the call has to cope with that.
    plugins->removeAllPluginMessage(99, true);

    plugins->removePluginInfoById(2, true);
    EXPECT_FALSE(plugins->getPluginInfo(2));
    EXPECT_TRUE(plugins->getMessageByPlugin(2, "a").empty()) << "a plug-in's notices go with it";
}

TEST_F(PluginUtilsTest, NewPluginsAndListAge) {
    EXPECT_FALSE(plugins->existAnyNewPlugin());
    EXPECT_FALSE(plugins->hasNewPlugin());
    pluginWithNotices(5, {})->setValue("is_new", false);
    EXPECT_FALSE(plugins->existAnyNewPlugin());
    // The flag is found although this test never saves it.
    plugins->insertPluginInfo(6)->setValue("is_new", true);
    EXPECT_TRUE(plugins->existAnyNewPlugin());
    EXPECT_TRUE(plugins->hasNewPlugin());

    EXPECT_FALSE(PluginUtils::getLastGetPluginListTime());
    EXPECT_TRUE(PluginUtils::isPluginListOutOfDate()) << "a list never fetched is out of date";
    // The limit itself still counts as fresh: a list exactly kPluginListMaxAge old is in date, and
    // one step more makes it out of date.
    PluginUtils::setLastGetPluginListTime(fnd::now() - kPluginListMaxAge);
    EXPECT_FALSE(PluginUtils::isPluginListOutOfDate());
    advance(1);
    EXPECT_TRUE(PluginUtils::isPluginListOutOfDate());
}

// Against the sandbox's plug-in service.
class PluginRequestsTest : public PluginUtilsTest {
protected:
    void SetUp() override {
        PluginUtilsTest::SetUp();
        auto config = sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        // Port 0 lets the system pick a free port, so the hosts can be set only after the start,
        // when the base URL is known.
        config->port = 0;
        auto started = sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        server = std::move(*started);
        useHosts(server->baseUrl());
        login("cnzumarosandbox_buyer", "buyer-token-1");
        // The call log is not tied to this server object, so the tests count from here and ignore
        // earlier entries.
        calls = sandbox::messagingWebCalls().size();
    }
    void TearDown() override {
        // The server goes last, so that it is still up while the base fixture winds down.
        PluginUtilsTest::TearDown();
        server.reset();
    }
    // The plug-in calls made since SetUp, once `count` have been answered.
    std::vector<sandbox::MessagingWebCall> pluginCalls(std::size_t count) {
        // The call reaches the log before its answer has been handled here. The steps below
        // therefore wait for the request queue to empty and then for the remaining work to run.
        // All new calls are returned, even beyond count, so a caller that checks the size also
        // notices unwanted ones.
        EXPECT_TRUE(runUntil([&] { return sandbox::messagingWebCalls().size() >= calls + count; }));
        auto queue = net::HttpQueue::named(kWebRequestQueueName);
        runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; });
        runUntilIdle();
        const auto all = sandbox::messagingWebCalls();
        return {all.begin() + static_cast<std::ptrdiff_t>(calls), all.end()};
    }

    std::unique_ptr<sandbox::SandboxServer> server;
    std::size_t calls = 0;
};

TEST_F(PluginRequestsTest, ListAnswerRecordsItsTimeAndAsksForChangedDetails) {
    // One call leads to two requests: the list first, then, once its answer is in, the details of
    // plug-ins that changed.
    plugins->updatePluginsInfo();
    const auto made = pluginCalls(2);
    ASSERT_EQ(made.size(), 2u);
    const auto names = [](const sandbox::MessagingWebCall& call, const char* name) {
        return std::count(call.parameterNames.begin(), call.parameterNames.end(), name);
    };
    EXPECT_EQ(names(made[0], "pluginids"), 0);
    EXPECT_EQ(names(made[1], "pluginids"), 1) << "the details of 102 were asked for";
    EXPECT_EQ(PluginUtils::getLastGetPluginListTime(), fnd::now());
    EXPECT_FALSE(PluginUtils::isPluginListOutOfDate());
    ASSERT_TRUE(plugins->getPluginInfo(101));
    EXPECT_EQ(plugins->getPluginInfo(101)->value("name").stringValue(), "Logistics") << "details were applied";

    // Without a token no details are asked for.
    environment->manualLogout();
    // A new starting point, since the calls above are already in the log.
    const std::size_t before = sandbox::messagingWebCalls().size();
    plugins->updatePluginsInfo();
    EXPECT_TRUE(runUntil([&] { return sandbox::messagingWebCalls().size() == before + 1; }));
    // Asking for 0 calls is met at once and just drains the queue, which gives an unwanted details
    // request the time to show up before the count is checked.
    pluginCalls(0);
    EXPECT_EQ(sandbox::messagingWebCalls().size(), before + 1);
}

TEST_F(PluginRequestsTest, PendingInstallStatesAreReportedAndCleared) {
    // Plug-ins 101 and 102 wait to report an install and an uninstall. 103 has nothing waiting and
    // must cause no request, so two calls are expected.
    plugins->insertPluginInfo(101)->setValue("uninstall_pending", kPluginInstallPending);
    plugins->insertPluginInfo(102)->setValue("uninstall_pending", kPluginUninstallPending);
    plugins->insertPluginInfo(103)->setValue("uninstall_pending", 0);
    ASSERT_TRUE(environment->saveCoreData() == std::nullopt);

    plugins->uploadPendingInstallState();
    const auto made = pluginCalls(2);
    ASSERT_EQ(made.size(), 2u) << "one report per waiting plug-in";
    for (const std::uint64_t pid : {101, 102, 103})
        EXPECT_EQ(plugins->getPluginInfo(pid)->value("uninstall_pending").intValue(), 0) << pid;
    // Once reported, the waiting state becomes the installed flag, true for 101 and false for 102,
    // and the result is already saved.
    EXPECT_TRUE(plugins->getPluginInfo(101)->value("installed").boolValue());
    EXPECT_FALSE(plugins->getPluginInfo(102)->value("installed").boolValue());
    EXPECT_FALSE(context().hasChanges());
}

}  // namespace
}  // namespace zm::msg
