// Screens walked in the program while the sandbox fails the service they ask: every fault mode of the sandbox
// (500, a held request, a cut connection, a short page, an empty page, a slow answer) and the network cut off.
// Each screen must end in a clear state (never a spinner for good), ask no more than the person asks, keep what
// was typed, and come back on the next try once the service answers again.

#include "DriverTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/ImageCodecs.h"
#include "sandbox/FaultModes.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/SharingServices.h"
#include "scanner/screens/tests/CodePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zm::sandbox::Fault;
using zm::sandbox::FaultMode;
using zmtest::StepScript;

// What a person meets when the service fails in that way.
enum class FaultOutcome {
    Fails,  // the screen's failure state
    Empty,  // an answer without entries: the screen's empty state
    Late,   // the answer, late
};

struct ServiceFault {
    const char* name;
    FaultMode mode;  // None: the network is cut off instead
    double seconds;
    FaultOutcome outcome;
};

// Held and slow answers are kept short: a held request is let go (its connection closed) after 2 s, well
// before the client's own time limit, so that the walk sees the wait and then the failure.
constexpr ServiceFault kServiceFaults[] = {
    {"error", FaultMode::Error, 0, FaultOutcome::Fails},     {"held", FaultMode::Timeout, 2, FaultOutcome::Fails},
    {"cut", FaultMode::Close, 0, FaultOutcome::Fails},       {"short", FaultMode::ShortPage, 0, FaultOutcome::Empty},
    {"empty", FaultMode::EmptyPage, 0, FaultOutcome::Empty}, {"slow", FaultMode::Slow, 2, FaultOutcome::Late},
    {"offline", FaultMode::None, 0, FaultOutcome::Fails},
};

class FailingServicesDriverTest : public zmtest::DriverTest {
protected:
    // The fault for the case's next request to the endpoint only, so that the next try is answered.
    void failOnce(const std::string& endpoint, const ServiceFault& c) {
        m_sandbox->faults().clear();
        if (c.mode != FaultMode::None)
            m_sandbox->faults().set(endpoint, {c.mode, 1, c.seconds});
    }
    // Commands that cut the network for an offline case, and bring it back.
    static std::string cut(const ServiceFault& c) { return c.mode == FaultMode::None ? "network off\n" : ""; }
    static std::string mend(const ServiceFault& c) { return c.mode == FaultMode::None ? "network on\nwait 1\n" : ""; }
    // A folder of screenshots per case.
    std::string caseFolder(const std::string& group, const ServiceFault& c) {
        const std::string folder = screenshotFolder() + "/" + group + "-" + c.name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(fnd::writeFileAtomically(path, std::string(bytes.begin(), bytes.end())).ok());
    }
};

// --- picture search: the upload of a photographed cover and its results ---

// A photographed cover: a dark blue board with a light band.
std::vector<std::uint8_t> coverPicture(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool band = y > height / 4 && y < height * 2 / 5;
            p[0] = band ? 235 : 30;
            p[1] = band ? 225 : 50;
            p[2] = band ? 200 : 110;
            p[3] = 255;
        }
    return rgba;
}

TEST_F(FailingServicesDriverTest, PictureSearch) {
    constexpr const char* kUpload = "/picture";
    const std::string photo = temporaryFolder() + "/frames/cover.jpg";
    write(photo, *gfx::codecs::encodeJpeg(1600, 1200, coverPicture(1600, 1200), 90));
    for (const ServiceFault& c : kServiceFaults) {
        SCOPED_TRACE(c.name);
        failOnce(kUpload, c);
        StepScript steps(caseFolder("picture", c));
        steps.then("frames " + photo + "\nopen bookCoverScan://\nwait 2\n" + cut(c) + "camera\nwait 1");
        steps.step("idle 20\nwait 1", "answered");
        // The failure box's own way to try again; an empty answer's way is another photo.
        steps.step(mend(c) + (c.outcome == FaultOutcome::Fails ? "tap 重新上传\nwaitfor 沙盒里的图书馆 20\nwait 1" : ""),
                   "again");
        steps.then("quit");
        ASSERT_TRUE(runSteps(steps));

        const std::string& answered = steps.dump("answered");
        EXPECT_FALSE(StepScript::shows(answered, "\"正在搜索\"")) << answered;
        EXPECT_TRUE(StepScript::shows(answered, "controller ZMCameraSearchShowPictureToSearchViewController")) << answered;
        switch (c.outcome) {
        case FaultOutcome::Fails:
            expectShows(steps, "answered", {"\"加载失败，重新上传\"", "\"重拍\""});
            expectShows(steps, "again", {"\"沙盒里的图书馆\""});
            EXPECT_FALSE(StepScript::shows(steps.dump("again"), "加载失败")) << steps.dump("again");
            break;
        case FaultOutcome::Empty: expectShows(steps, "answered", {"\"抱歉，没有找到匹配的书籍。\"", "\"重拍\""}); break;
        case FaultOutcome::Late: expectShows(steps, "answered", {"\"沙盒里的图书馆\""}); break;
        }
        // One upload for the photo and one for the try again: nothing by itself.
        if (c.mode != FaultMode::None) {
            EXPECT_EQ(m_sandbox->faults().hits(kUpload), c.outcome == FaultOutcome::Fails ? 2u : 1u);
        }
        // The black box in the middle of the dark screen, with its white text.
        if (c.outcome != FaultOutcome::Late) {
            auto shot = readScreenshot(steps.shot("answered"));
            ASSERT_TRUE(shot);
            EXPECT_GT(pixelsNear(shot, {42, 222, 236, 66}, 0, 0, 0), 1000u) << "the black box";
            EXPECT_GT(pixelsNear(shot, {50, 235, 220, 40}, 255, 255, 255), 20u) << "its white text";
        }
    }
}

// --- the scanner: a scanned product's lookup and its card ---

class FailingScannerDriverTest : public FailingServicesDriverTest {
protected:
    // The message's picture is taken while the scan line and the camera's frames run on, as a person sees it.
    bool programOnRealClock() const override { return true; }
};

TEST_F(FailingScannerDriverTest, AScannedProductsLookup) {
    constexpr const char* kLookup = "kgw.velko.rilo.barcode4zm.search";
    const std::string frames = temporaryFolder() + "/frames-price";
    std::filesystem::create_directories(frames);
    const auto png = gfx::codecs::encodePng(zmtest::scan::kCodePictureWidth, zmtest::scan::kCodePictureHeight,
                                            zmtest::scan::eanPicture("6901234567892"));
    ASSERT_TRUE(png);
    std::ofstream(frames + "/frame.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    for (const ServiceFault& c : kServiceFaults) {
        SCOPED_TRACE(c.name);
        // The lookup's only data is the product: a page without entries is the product's whole answer.
        const bool fails = c.outcome == FaultOutcome::Fails;
        m_sandbox->faults().clear();
        if (c.mode != FaultMode::None)
            m_sandbox->faults().set(kLookup, {c.mode, 0, c.seconds});
        StepScript steps(caseFolder("scanner", c));
        steps.then(cut(c) + "frames " + frames + "\nopen fennix://scan");
        if (fails) {
            // The message shows for a second while the scan line runs on: its picture is taken as soon as it
            // has faded in.
            steps.then(std::string("waitstill ") + (c.mode == FaultMode::None ? "无网络链接" : "网络超时") +
                       " 20\nsnapshot " + steps.shot("message"));
            steps.step("", "failed");
            // The code stays in view while the service still fails; the program goes on once the test has
            // let the service answer again (before the scan resumes).
            steps.step("wait 1", "paused");
            steps.then(awaitRelease());
        }
        steps.step(mend(c) + "waitfor 超市价 20\nwait 1", "card");
        steps.then("quit");
        // The asks are counted as the message shows, seconds before the scan resumes however slow the machine.
        std::size_t askedWhileFailing = 0;
        const std::vector<HeldAnswers> holds{
            {"message", [&] { askedWhileFailing = m_sandbox->faults().hits(kLookup); }},
            {"paused", [&] { m_sandbox->faults().clear(); }}};
        ASSERT_TRUE(runSteps(steps, nullptr, fails ? holds : std::vector<HeldAnswers>{}));

        if (fails) {
            const std::string& failed = steps.dump("failed");
            EXPECT_TRUE(StepScript::shows(failed, "controller fennixViewController")) << failed;
            EXPECT_FALSE(StepScript::shows(failed, "QPPopupBackgroundView")) << "no card\n" << failed;
            EXPECT_FALSE(StepScript::shows(failed, "rlStateView (0,0 320x480)")) << "no waiting view\n" << failed;
            // Offline nothing is asked; a failing service once while the code stays in view.
            EXPECT_EQ(askedWhileFailing, c.mode == FaultMode::None ? 0u : 1u);
            // The message's dark box over the camera's grey picture, below the code.
            auto shot = readScreenshot(steps.shot("message"));
            ASSERT_TRUE(shot);
            // Its left end lies over the code: the white bars turn dark under it as the black ones. The scan
            // line runs on over the camera's picture and the message alike, wherever it is when the picture is
            // taken: its green rows count with the box's, a box faded in part shows grey under its rows.
            const auto darkOrScanLine = [](int r, int g, int b) { return std::max({r, g, b}) < 110 || g > r + 60; };
            // Between the box's left edge and its text, clear of its rounded corners, 4 x 28 points (the
            // offline message is a character longer).
            const double left = c.mode == FaultMode::None ? 112 : 120;
            EXPECT_GT(pixelsWhere(shot, {left, 236, 4, 28}, darkOrScanLine), 430u) << "the message's box";
        }
        expectShows(steps, "card", {"controller rlBarcodeViewController", "\"Teapot 玻璃 No.1\"", "\"超市价\""});
    }
}


// --- chat: the messaging login, and a message sent while the network is down ---

// The chatting account's login typed on the messaging tab.
constexpr const char* kChatterLogIn = "tap 消息\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录";

TEST_F(FailingServicesDriverTest, ChatLoginWhileItsServiceFails) {
    constexpr const char* kAllocation = "/imlogingw/tcp60login";
    // The login's limit, short here (30 s as shipped): it is waited out on the real clock, as the messaging
    // client's own threads wait between their tries. Long enough for a second try (3 s after the first).
    constexpr int kLoginLimit = 8;
    {
        const std::string path = temporaryFolder() + "/sandbox-settings.json";
        const std::string shipped = readFile(path);
        const std::string limited = fnd::stringByReplacingOccurrencesOfString(
            shipped, "\"loginTimeoutSeconds\": 30", "\"loginTimeoutSeconds\": " + std::to_string(kLoginLimit));
        ASSERT_NE(limited, shipped) << "the settings name the login's limit";
        std::ofstream(path) << limited;
    }
    for (const ServiceFault& c : kServiceFaults) {
        // The allocation's answer has no entries to drop and a slow one is in time; held and cut ones fail as
        // a refused one does, each waiting out the login's limit.
        if (c.mode != FaultMode::Error && c.mode != FaultMode::None)
            continue;
        SCOPED_TRACE(c.name);
        m_sandbox->faults().clear();
        if (c.mode != FaultMode::None)
            m_sandbox->faults().set(kAllocation, {c.mode, 0, c.seconds});
        // A first login each time.
        std::filesystem::remove_all(temporaryFolder() + "/data");
        StepScript steps(caseFolder("chat-login", c));
        // Offline the login fails at once; else the alert comes at the limit (a little later on a loaded
        // machine).
        const std::string givenUp = c.mode == FaultMode::None ? "登录失败" : "登录超时";
        steps.step(cut(c) + kChatterLogIn + "\nwaitfor " + givenUp + " " + std::to_string(kLoginLimit + 20), "given-up");
        steps.step("tap 确定\nwait 1", "dismissed");
        steps.then("quit");
        ASSERT_TRUE(runSteps(steps));

        if (c.mode == FaultMode::None) {
            // Offline the account's login fails at once; the typed name stays in the form.
            expectShows(steps, "given-up", {"controller LoginWindowController", "\"登录失败\"", "\"chatter@sandbox.test\""});
            expectShows(steps, "dismissed", {"controller LoginWindowController", "\"chatter@sandbox.test\""});
            continue;
        }
        // The messaging login gives up with its alert, and the tab says so.
        expectShows(steps, "given-up", {"controller MessagingTabRootController", "\"登录超时\"", "\"请检查网络后再试试!\""});
        expectShows(steps, "dismissed", {"\"登录失败!\""});
        EXPECT_FALSE(StepScript::shows(steps.dump("dismissed"), "登录超时")) << steps.dump("dismissed");
        // It tried again meanwhile, further apart each time: a few requests, not a loop.
        EXPECT_GE(m_sandbox->faults().hits(kAllocation), 2u);
        EXPECT_LE(m_sandbox->faults().hits(kAllocation), 16u);
        auto shot = readScreenshot(steps.shot("given-up"));
        ASSERT_TRUE(shot);
        EXPECT_GT(pixelsWhere(shot, {40, 200, 240, 60}, [](int r, int, int b) { return b > r + 40 && b > 60; }), 2000u)
            << "the alert's panel";
    }
}

class FailingChatSendDriverTest : public FailingServicesDriverTest {
protected:
    // The resend's timer and the messaging link's answers race on the test clock's jumps: the walk gives the
    // link real time to log in again and the message to be accepted.
    bool programOnRealClock() const override { return true; }
};

TEST_F(FailingChatSendDriverTest, AMessageTypedOfflineGoesOutOnceOnline) {
    StepScript steps(screenshotFolder());
    steps.then(std::string(kChatterLogIn) + "\nwait 3\nidle");
    steps.then("open talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26\nwait 1\ntap 160 458\nwait 1\ntype 断网时写的话\nnetwork off\nwait 1");
    steps.step("return\nwait 2", "chat-offline-sent");
    // The failed send is tried again on a timer that grows while the link is down, and the link logs in again
    // after its own pause: the program goes on once the server has the message, then leaves the resend timer
    // armed by the failed tries (5 s more each) the time to fire.
    steps.step("network on\n" + awaitRelease() + " 50\nwait 10", "chat-online-again");
    steps.then("quit");
    m_sandbox->messaging().clearReceived();
    const auto arrived = [&] {
        std::size_t count = 0;
        for (const auto& message : m_sandbox->messaging().received())
            count += message.body.find("断网时写的话") != std::string::npos ? 1 : 0;
        return count;
    };
    const HeldAnswers serverHasIt{"chat-offline-sent", [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (arrived() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }};
    ASSERT_TRUE(runSteps(steps, nullptr, &serverHasIt));

    // The message stays in the conversation, its bubble shown while the client logs in again.
    expectShows(steps, "chat-offline-sent", {"controller ZMChatViewController", "\"断网时写的话\"", "\"正在登录...\""});
    expectShows(steps, "chat-online-again", {"\"断网时写的话\""});
    EXPECT_FALSE(StepScript::shows(steps.dump("chat-online-again"), "正在登录...")) << steps.dump("chat-online-again");
    // Back online the server has it once: the replayed attempt and the resend timer do not both send it.
    EXPECT_EQ(arrived(), 1u) << steps.dump("chat-online-again");
    // Sent: its spinner gone.
    EXPECT_TRUE(StepScript::shows(steps.dump("chat-offline-sent"), "ActivityIndicatorView (131,62 20x20)"));
    EXPECT_FALSE(StepScript::shows(steps.dump("chat-online-again"), "ActivityIndicatorView (131,62 20x20)"))
        << steps.dump("chat-online-again");
    // The own green bubble.
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("chat-offline-sent")), {150, 100, 150, 300}, 186, 226, 150), 300u)
        << "the own green bubble";
}

// --- sharing: an item shared to a bound account from the composer ---

TEST_F(FailingServicesDriverTest, SharingAnItem) {
    constexpr const char* kUpload = "/sina/statuses/upload.json";
    // The item page's share button: the first of the navigation bar's picture buttons.
    constexpr const char* kShare = "open itemDetail://XXX?itemId=2001\nwait 2\nidle\ntap 170 42\nwait 2\nidle";
    zm::sandbox::resetSharingServices();
    {
        // Logged in, Sina bound by a first share.
        StepScript steps(screenshotFolder());
        steps.then("tap 我的\nwait 1\n" + std::string(zmtest::kBuyerLogIn) + "\nwait 3\nidle");
        steps.then(std::string(kShare) + "\ntap 发布\nwait 1\ntap 新浪微博\nwait 3\nidle\ntap 授权\nwait 3\nidle");
        steps.step("", "share-bound");
        steps.then("quit");
        ASSERT_TRUE(runSteps(steps));
        ASSERT_EQ(zm::sandbox::sharingPosts().size(), 1u) << steps.dump("share-bound");
    }
    for (const ServiceFault& c : kServiceFaults) {
        SCOPED_TRACE(c.name);
        failOnce(kUpload, c);
        const std::size_t posted = zm::sandbox::sharingPosts().size();
        // Words of the case's own after the composer's text (the service refuses a text it has had).
        const std::string words = std::string("好茶") + c.name;
        StepScript steps(caseFolder("share", c));
        steps.step(std::string(kShare) + "\ntap 160 150\ntype " + words + "\n" + cut(c) + "tap 发布\nwait 1\ntap 新浪微博\nwait 0.3",
                   "publishing");
        steps.step("idle 20\nwait 1", "answered");
        // A failed share is sent again (the service has seen its text: a word more); a queued one goes out
        // once the network is back.
        const bool refused = c.outcome == FaultOutcome::Fails && c.mode != FaultMode::None;
        if (refused)
            steps.step(mend(c) + "tap 关闭\nwait 1\ntap 160 150\ntype 再\ntap 发布\nwait 1\ntap 新浪微博\nidle 20\nwait 1",
                       "again");
        else
            steps.step(mend(c) + "idle 20\nwait 1", "again");
        steps.then("quit");
        ASSERT_TRUE(runSteps(steps));

        const std::string& answered = steps.dump("answered");
        const auto posts = zm::sandbox::sharingPosts();
        if (c.mode == FaultMode::None) {
            // Queued: said so, and the composer closed as after a sent share.
            expectShows(steps, "publishing", {"\"已存入离线队列\""});
            EXPECT_FALSE(StepScript::shows(steps.dump("publishing"), "AlertView")) << steps.dump("publishing");
            EXPECT_FALSE(StepScript::shows(answered, "controller PXWShareItemController")) << answered;
            ASSERT_EQ(posts.size(), posted + 1) << "the queued share went out once online";
            EXPECT_NE(posts.back().text.find(words), std::string::npos) << posts.back().text;
        } else if (refused) {
            // The alert in the program's words; the typed text still in the composer, sent on the next try.
            const char* why = c.mode == FaultMode::Error ? "服务暂时不可用，请稍后再试" : "网络连接失败，请稍后再试";
            EXPECT_TRUE(StepScript::shows(answered, std::string("\"分享到新浪微博发生错误:") + why + "\"")) << answered;
            EXPECT_TRUE(StepScript::shows(answered, words + "\"")) << answered;
            EXPECT_TRUE(StepScript::shows(answered, "controller PXWShareItemController")) << answered;
            EXPECT_FALSE(StepScript::shows(steps.dump("again"), "controller PXWShareItemController")) << steps.dump("again");
            ASSERT_FALSE(posts.empty());
            EXPECT_NE(posts.back().text.find(words + "再"), std::string::npos) << posts.back().text;
            // The alert's panel over the composer: its dark blue face in the middle of the screen.
            auto shot = readScreenshot(steps.shot("answered"));
            ASSERT_TRUE(shot);
            EXPECT_GT(pixelsWhere(shot, {40, 200, 240, 60}, [](int r, int, int b) { return b > r + 40 && b > 60; }), 2000u)
                << "the alert's panel";
        } else {
            // A page without entries is still the service's yes; a slow one comes late: shared, closed.
            EXPECT_FALSE(StepScript::shows(answered, "AlertView")) << answered;
            EXPECT_FALSE(StepScript::shows(answered, "controller PXWShareItemController")) << answered;
            ASSERT_EQ(posts.size(), posted + 1);
            EXPECT_NE(posts.back().text.find(words), std::string::npos) << posts.back().text;
        }
        // The held and slow shares: the activity panel while they wait.
        if (c.mode == FaultMode::Timeout || c.mode == FaultMode::Slow)
            expectShows(steps, "publishing", {"\"保存到新浪微博\""});
    }
}

// --- sharing: binding the account on the first share ---

TEST_F(FailingServicesDriverTest, BindingTheAccountOnTheFirstShare) {
    constexpr const char* kRequestToken = "/sina/oauth/request_token";
    for (const ServiceFault& c : kServiceFaults) {
        SCOPED_TRACE(c.name);
        failOnce(kRequestToken, c);
        zm::sandbox::resetSharingServices();
        std::filesystem::remove_all(temporaryFolder() + "/data");
        StepScript steps(caseFolder("bind", c));
        steps.then("tap 我的\nwait 1\n" + std::string(zmtest::kBuyerLogIn) + "\nwait 3\nidle");
        steps.then("open itemDetail://XXX?itemId=2001\nwait 2\nidle\ntap 170 42\nwait 2\nidle");
        steps.step(cut(c) + "tap 发布\nwait 1\ntap 新浪微博\nidle 20\nwait 1", "asked");
        const bool refused = c.outcome == FaultOutcome::Fails;
        if (refused)
            steps.step("tap 关闭\nwait 1\n" + mend(c) + "tap 发布\nwait 1\ntap 新浪微博\nidle 20\nwait 1", "again");
        steps.then("quit");
        ASSERT_TRUE(runSteps(steps));

        const std::string& asked = steps.dump("asked");
        if (!refused) {
            // A page without entries is still the token's answer; a slow one comes late: the sign-in page.
            expectShows(steps, "asked", {"WebView", "\"新浪微博\""});
            continue;
        }
        // Said in the program's words over the composer, which keeps its text; the next try opens the sign-in.
        // (Offline too the sign-in asks for its token, and fails as on a cut connection.)
        const char* why = c.mode == FaultMode::Error ? "\"在新浪微博请求授权发生错误\"" : "\"网络连接失败，请稍后再试\"";
        EXPECT_TRUE(StepScript::shows(asked, "\"请求错误\"")) << asked;
        EXPECT_TRUE(StepScript::shows(asked, why)) << asked;
        EXPECT_TRUE(StepScript::shows(asked, "controller PXWShareItemController")) << asked;
        EXPECT_TRUE(StepScript::shows(asked, "这个宝贝")) << asked;
        EXPECT_FALSE(StepScript::shows(asked, "WebView")) << asked;
        EXPECT_GT(pixelsWhere(readScreenshot(steps.shot("asked")), {40, 200, 240, 60},
                              [](int r, int, int b) { return b > r + 40 && b > 60; }),
                  2000u)
            << "the alert's panel";
        expectShows(steps, "again", {"WebView", "\"新浪微博\""});
    }
}

}  // namespace
