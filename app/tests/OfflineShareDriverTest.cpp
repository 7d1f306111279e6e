// Sharing an item while the network is down, in the running program against the sandbox: the buyer binds
// Sina by sharing once online, then shares offline. Once back online the queued share goes out; when Sina
// refuses the account's token by then, the program asks to bind the account again (Sina's sign-in page). On
// a full disk the offline share is refused with its message instead of being lost silently.

#include "DriverTestSupport.h"

#include "sandbox/SharingServices.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>

namespace {

using zmtest::StepScript;

// The item page's share button: the first of the navigation bar's picture buttons.
constexpr const char* kShareButton = "tap 170 42";

class OfflineShareDriverTest : public zmtest::DriverTest {
protected:
    void TearDown() override {
        if (!m_mounted.empty())
            (void)::umount(m_mounted.c_str());
        DriverTest::TearDown();
    }
    // The program's offline share queue (its caches in the test's data folder).
    std::string queueFolder() { return temporaryFolder() + "/data/Library/Caches/PXW"; }
    // Logged in, item 2001 shared to Sina once online (signing in on its page); the composer opened again
    // with the item's picture loaded, then the network cut and the share sent to Sina.
    void sharedOffline(StepScript& steps, const std::string& name) {
        steps.then("tap 我的\nwait 1\n" + std::string(zmtest::kBuyerLogIn) + "\nwait 3\nidle");
        steps.then("open itemDetail://XXX?itemId=2001\nwait 2\nidle");
        steps.step(std::string(kShareButton) + "\nwait 2\nidle\ntap 发布\nwait 1\ntap 新浪微博\nwait 3\nidle", "sign-in");
        steps.step("tap 授权\nwait 3\nidle", "shared");
        steps.step(std::string(kShareButton) + "\nwait 2\nidle", "composer");
        steps.step("network off\nwait 1\ntap 发布\nwait 1\ntap 新浪微博\nwait 2\nidle", name);
    }

    std::string m_mounted;
};

TEST_F(OfflineShareDriverTest, AQueuedShareWhoseTokenIsRefusedAsksToBindAgain) {
    const std::string folder = screenshotFolder() + "/share-refused";
    std::filesystem::create_directories(folder);
    StepScript steps(folder);
    sharedOffline(steps, "queued");
    // While offline Sina withdraws the token (when the step above is on disk); back online the queue goes out.
    steps.step(awaitRelease() + "\nnetwork on\nwait 3\nidle", "bind-again");
    steps.then("quit");
    const HeldAnswers revoke{"queued", [] { zm::sandbox::revokeSharingAccess("sina"); }};
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output, &revoke)) << output << readFile(temporaryFolder() + "/err.txt");

    expectShows(steps, "sign-in", {"\"新浪微博\"", "WebView"});
    EXPECT_GT(picturePixels(readScreenshot(steps.shot("composer")), {10, 209, 50, 50}), 500u) << "the item's picture";
    ASSERT_EQ(zm::sandbox::sharingPosts().size(), 1u) << "the share made online; the queued one was refused";
    EXPECT_FALSE(StepScript::shows(steps.dump("queued"), "AlertView")) << "queued without a word";
    // The refused replay opens Sina's sign-in page again.
    expectShows(steps, "bind-again", {"\"新浪微博\"", "WebView", "授权"});
}

TEST_F(OfflineShareDriverTest, OnAFullDiskAnOfflineShareIsRefusedWithItsMessage) {
    // A file system of its own, too small for the item's picture, where the machine lets the test mount one.
    std::filesystem::create_directories(queueFolder());
    if (::mount("tmpfs", queueFolder().c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "no tmpfs mount here: the sharing kit's tests simulate the failed write";
    m_mounted = queueFolder();
    const std::string folder = screenshotFolder() + "/share-full";
    std::filesystem::create_directories(folder);
    StepScript steps(folder);
    sharedOffline(steps, "refused");
    steps.step("tap 关闭\nwait 1", "dismissed");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output)) << output << readFile(temporaryFolder() + "/err.txt");

    expectShows(steps, "refused", {"\"离线\"", "\"存储空间不足，分享到新浪微博未能存入离线队列\""});
    EXPECT_FALSE(StepScript::shows(steps.dump("dismissed"), "存储空间不足")) << steps.dump("dismissed");
    // Nothing half-written stays in the queue: neither the picture nor a list naming it.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(queueFolder()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 0u);
}

}  // namespace
