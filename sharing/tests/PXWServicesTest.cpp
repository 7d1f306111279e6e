/*
 * Drives the sharing kit from a share request to the post that arrives at a local sandbox server,
 * for Sina and for Douban. A typical test hands an item to PXWSharer, works the authorisation page
 * through its web view, then compares the sandbox's posts, the stored credentials, the
 * notifications and the activity panel's record. The fixture starts the sandbox before the test
 * body, so requests go to that test's own port. Outcomes are awaited with settle(), while
 * advance() moves time past animations. Finished sends are counted from the fixture's
 * construction, so finished(n) takes a running total, not a number of new sends.
 */
#include "SharingTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/testing/WebViewDriver.h"
#include "sharing/PXWDouban.h"
#include "sharing/PXWOAuthView.h"
#include "sharing/PXWSina.h"

#include <cstdlib>

namespace sharingtest {
namespace {

class PXWServicesTest : public SharingTest {
  protected:
    // The base SetUp must run first: it resets the sandbox's services and the kit, and
    // startSandbox() then points the settings at the running server.
    void SetUp() override {
        SharingTest::SetUp();
        startSandbox();
    }

    // The authorisation page on screen, once it has loaded.
    rt::Ref<PXWOAuthView> authorisationPage() {
        rt::Ref<PXWOAuthView> page;
        // The predicate reassigns page on each poll, so after a timeout the caller gets whatever
        // was on top at the last check, or null. Callers that go on to use the page assert it
        // first.
        settle([&] {
            auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
            page = navigation ? std::dynamic_pointer_cast<PXWOAuthView>(navigation->topViewController()) : nullptr;
            return page && page->isViewLoaded() && !page->webView()->isLoading() &&
                   page->webView()->document() != nullptr;
        });
        advance(1);  // the presentation's animation
        return page;
    }

    // Whether the navigation bar over the authorisation page shows the title.
    bool barShows(const std::string& title) {
        auto navigation =
            std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        // With nothing presented, or something other than a navigation controller, the cast gives
        // null and the answer is false.
        return navigation && ui::testing::findViewByText(*navigation->navigationBar(), title);
    }

    static bool pageShows(const rt::Ref<PXWOAuthView>& page, const std::string& text) {
        return ui::testing::webPageText(*page->webView()).find(text) != std::string::npos;
    }

    bool waitForPage(const rt::Ref<PXWOAuthView>& page, const std::string& text) {
        // The loading check comes first so that text of the page being left cannot satisfy the
        // wait while the next one is still coming in.
        return settle([&] { return !page->webView()->isLoading() && pageShows(page, text); });
    }

    // Approves the pending sign-in on the service's page.
    void approve() {
        // The assertions here end approve() alone, not the calling test. After a failure
        // bindSina() still goes on to its own wait, which then fails too.
        auto page = authorisationPage();
        ASSERT_TRUE(page);
        ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "授权"));
    }

    // Takes the sandbox's service name, such as "sina", not the sharer id "PXWSina". The texts
    // keep the order in which the sandbox lists its posts.
    static std::vector<std::string> postedTexts(const std::string& service) {
        std::vector<std::string> texts;
        for (const auto& post : zm::sandbox::sharingPosts()) {
            if (post.service == service)
                texts.push_back(post.text);
        }
        return texts;
    }

    static bool isBound(const std::string& sharerId) {
        // The result may be empty when no service is bound, so it is tested before the lookup.
        const auto& bound = PXW::authorizedService();
        return bound && bound->count(sharerId) > 0;
    }

    // Waits until the sharers have reported that many finished sends in all.
    bool finished(int count) {
        // The count is a total over all sharers since the fixture was built, and the comparison is
        // "at least". A test that signs in and then shares once more waits for 1 and then for 2;
        // exact numbers are checked separately on a log.
        return settle([&] { return events.count(kPXWSendDidFinish) >= count; });
    }

    // Signs in through the page and shares a first text, which binds the account.
    void bindSina(const std::string& firstText = "第一条") {
        PXWSharer::shareItem("PXWSina", PXWItem::itemWithText(firstText));
        approve();
        // The target is the count at this moment plus one, so a fresh fixture waits for 1. It
        // relies on the send not having finished before approve() returns.
        ASSERT_TRUE(finished(events.count(kPXWSendDidFinish) + 1));
    }

    // Feeds finished(). It listens from before SetUp, whereas a log declared in a test body hears
    // only what comes after its declaration.
    NotificationLog events;

    // Gives the path of the written picture, or an empty string when the folder variable is unset
    // or empty or the screenshot fails. Tests can therefore call it unconditionally; without the
    // variable nothing is written.
    static std::string saveSnapshot(const std::string& name) {
        const char* folder = std::getenv("ZM_UI_SCREENSHOT_DIR");
        if (!folder || !*folder)
            return {};
        const std::string path = fnd::Paths::join(folder, name);
        return ui::testing::screenshot(path).ok() ? path : std::string();
    }
};

TEST_F(PXWServicesTest, SinaSignsInThroughTheWebViewAndShares) {
    NotificationLog log;
    auto sharer = PXWSharer::shareItem("PXWSina", PXWItem::itemWithText("你好，微博"));
    ASSERT_TRUE(sharer);
    // The item waits as a pending share while the user signs in. The same share is completed after
    // approval, with no second call to shareItem().
    EXPECT_EQ(sharer->pendingAction(), PXWPendingShare);
    EXPECT_EQ(panel->events.front(), "activity:正在连接...");

    auto page = authorisationPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(pageShows(page, "授权访问"));
    const std::string pageUrl = page->webView()->request()->url();
    EXPECT_NE(pageUrl.find("/sina/oauth/authorize?oauth_token=rt-sina-"), std::string::npos);
    // %3A and %2F are the encoded ":" and "/", so the whole callback travels as one query value.
    EXPECT_NE(pageUrl.find("&oauth_callback=sina%3A%2F%2Fsandbox.zumaro.test%2Foauth%2Fcallback"), std::string::npos);
    EXPECT_TRUE(barShows("新浪微博")) << "the page is titled after its service";
    saveSnapshot("PXWOAuthView.png");

    // A navigation that is not the callback loads as any page.
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "帮助"));
    ASSERT_TRUE(waitForPage(page, "授权后应用可以代你发布内容"));
    // The sign-in page must be back before the approval link is tapped, since the link is looked
    // up in the page then showing.
    page->webView()->goBack();
    ASSERT_TRUE(waitForPage(page, "授权访问"));

    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "授权"));
    ASSERT_TRUE(finished(1));
    // Comparing the whole list also proves that the interrupted share went out once and not twice.
    EXPECT_EQ(postedTexts("sina"), std::vector<std::string>{"你好，微博"});
    EXPECT_EQ(zm::sandbox::sharingPosts()[0].path, "/sina/statuses/update.json");

    EXPECT_TRUE(PXW::getAuthValueForKeyForSharer("accessKey", "PXWSina")->starts_with("at-sina-"));
    EXPECT_TRUE(PXW::getAuthValueForKeyForSharer("accessSecret", "PXWSina"));
    EXPECT_EQ(PXW::getAuthValueForKeyForSharer("account", "PXWSina"), "沙盒微博用户");
    EXPECT_TRUE(isBound("PXWSina"));
    EXPECT_EQ(log.count(kPXWSendDidFinish), 1);
    // A fatal check, because indexing an empty list on the next line would be undefined.
    ASSERT_EQ(log.shared.size(), 1u);
    EXPECT_EQ(log.shared[0]["share_Account"], fnd::Value("沙盒微博用户"));
    EXPECT_EQ(panel->events.back(), "completed:已保存!");
    EXPECT_FALSE(ui::testing::currentAlert());
    // Gives the dismissal its animation time before the root is checked for a presented screen.
    advance(1);
    EXPECT_FALSE(root->presentedViewController());

    // Bound: the next share goes straight out, and announces nothing more.
    PXWSharer::shareItem("PXWSina", PXWItem::itemWithText("第二条"));
    // Nobody approves anything here, so a share that asked for a sign-in again would leave this
    // wait to fail. The total is 2: the first send and this one.
    ASSERT_TRUE(finished(2));
    EXPECT_EQ(log.count(kSharedNotification), 1);
}

TEST_F(PXWServicesTest, ACallbackWithAnotherTokenIsRefused) {
    auto sharer = PXWSharer::shareItem("PXWSina", PXWItem::itemWithText("不该发出"));
    auto page = authorisationPage();
    ASSERT_TRUE(page);
    // Loads the configured callback address directly, with only the token differing from the one
    // issued. The address has to match, or the page would load it as ordinary content and never
    // compare tokens.
    page->webView()->loadRequest(
        net::HttpRequest(fnd::Settings::shared().stringValue("sharing.callbackUrl") + "?oauth_token=forged&oauth_verifier=123456"));
    ASSERT_TRUE(settle([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertText(), "授权错误/取消授权或授权时发生错误");
    EXPECT_FALSE(PXW::getAuthValueForKeyForSharer("accessKey", "PXWSina"));
    EXPECT_TRUE(zm::sandbox::sharingPosts().empty());
    // The refused sign-in leaves the share pending; neither a credential nor a post results from
    // it.
    EXPECT_EQ(sharer->pendingAction(), PXWPendingShare);
}

TEST_F(PXWServicesTest, CancellingTheSignInReportsNothing) {
    NotificationLog log;
    auto sharer = PXWSharer::shareItem("PXWSina", PXWItem::itemWithText("等待"));
    auto page = authorisationPage();
    ASSERT_TRUE(page);
    // The service's own cancel page loads like any other page.
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "取消"));
    ASSERT_TRUE(waitForPage(page, "你已取消授权"));
    // Only this call closes the page. The service's cancel page has merely loaded inside the web
    // view, so the screen is still up until here.
    page->cancel();
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(ui::testing::currentAlert());
    // The map gains an entry only when a notification arrives, so an empty map means that none of
    // the names the log listens for was posted, a start included.
    EXPECT_TRUE(log.counts.empty());
    EXPECT_EQ(sharer->pendingAction(), PXWPendingShare);
    EXPECT_TRUE(zm::sandbox::sharingPosts().empty());
}

TEST_F(PXWServicesTest, LogoutForgetsTheBinding) {
    bindSina();
    const std::string authorizeUrl = fnd::Settings::shared().stringValue("sharing.sina.apiBase") + "/oauth/authorize";
    net::Cookie cookie;
    cookie.name = "SUB";
    cookie.value = "session";
    cookie.domain = "127.0.0.1";
    cookie.path = "/";
    ASSERT_TRUE(net::CookieStore::shared()->setCookie(cookie));
    // Shows that the cookie applies to the authorisation address before the logout. Otherwise the
    // empty list afterwards would prove nothing.
    ASSERT_EQ(net::CookieStore::shared()->cookiesForUrl(authorizeUrl).size(), 1u);
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().boolForKey("PXWSina_isShared"));

    PXW::logoutOfService("PXWSina");
    for (const char* key : {"account", "accessKey", "accessSecret", "sessionHandle"})
        EXPECT_FALSE(PXW::getAuthValueForKeyForSharer(key, "PXWSina")) << key;
    EXPECT_TRUE(net::CookieStore::shared()->cookiesForUrl(authorizeUrl).empty());
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().boolForKey("PXWSina_isShared"));
    EXPECT_FALSE(isBound("PXWSina"));
    EXPECT_FALSE(PXWSharer::isServiceAuthorized("PXWSina"));

    PXWSharer::shareItem("PXWSina", PXWItem::itemWithText("重新登录"));
    // The next share has to present the sign-in page again instead of using the old token.
    EXPECT_TRUE(authorisationPage());
}

TEST_F(PXWServicesTest, SinaTextsAndPictures) {
    NotificationLog log;
    bindSina();
    // 140 characters is the longest text that goes out; the 141 below produce neither a post nor a
    // start notification.
    const std::string exact(140, 'x');
    PXWSharer::shareItem("PXWSina", PXWItem::itemWithText(exact));
    ASSERT_TRUE(finished(2));
    EXPECT_EQ(zm::sandbox::sharingPosts().back().text, exact);

    auto tooLong = PXWSharer::shareItem("PXWSina", PXWItem::itemWithText(std::string(141, 'y')));
    // There is no event to wait for when nothing is sent, so the loop is drained and the counts
    // are compared.
    runUntilIdle();
    EXPECT_EQ(log.count(kPXWSendDidStartNotification), 3);  // the lookup, and two sends: none for 141
    EXPECT_EQ(zm::sandbox::sharingPosts().size(), 2u);

    // Four bytes per pixel: 32 * 32 * 4 = 4096.
    std::vector<std::uint8_t> rgba(32 * 32 * 4, 0x80);
    auto image = PXWItem::itemWithImage(gfx::Image::create(32, 32, rgba), "Share Image");
    image->text = "带图的微博";
    PXWSharer::shareItem("PXWSina", image);
    ASSERT_TRUE(finished(3));
    const auto upload = zm::sandbox::sharingPosts().back();
    EXPECT_EQ(upload.path, "/sina/statuses/upload.json");
    EXPECT_EQ(upload.text, "带图的微博");
    EXPECT_EQ(upload.pictureContentType, "image/jpg");
    // Equal sizes tie the upload to the item's own image encoded at quality 0.9, without an
    // intermediate resize.
    EXPECT_EQ(upload.pictureBytes, image->image->jpegRepresentation(0.9)->size());
    EXPECT_EQ(log.count(kPXWSendDidFinish), 3);
}

TEST_F(PXWServicesTest, SinaServiceErrorsReachTheAlert) {
    NotificationLog log;
    // The sign-in itself posts this sentence, so sharing it again is the repeat that the service
    // refuses.
    bindSina("同一句话");
    auto again = PXWSharer::shareItem("PXWSina", PXWItem::itemWithText("同一句话"));
    ASSERT_TRUE(settle([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertText(), "错误/分享到新浪微博发生错误:repeated weibo text!");
    ASSERT_TRUE(again->lastError());
    EXPECT_EQ(again->lastError()->domain, "ZMPlexwave");
    EXPECT_EQ(again->lastError()->code, 20019);
    // Sina's refusal is announced as kPXWSendDidFailed, while Douban's in the test further down
    // comes as kPXWSendDidFailWithError.
    EXPECT_EQ(log.count(kPXWSendDidFailed), 1);
    EXPECT_EQ(panel->events.back(), "hide");
}

TEST_F(PXWServicesTest, RevokedAccessSignsInAgainAndShares) {
    bindSina();
    const auto firstKey = PXW::getAuthValueForKeyForSharer("accessKey", "PXWSina");
    // Only the service's side changes. The kit still holds its token and treats the account as
    // bound, so the next share is sent and fails first.
    zm::sandbox::revokeSharingAccess("sina");
    PXWSharer::shareItem("PXWSina", PXWItem::itemWithText("撤销之后"));
    // The failing share logs out and starts again, which asks for the sign-in.
    auto page = authorisationPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(ui::testing::currentAlert());
    // The account is already gone while the page is up, which shows that the logout came before
    // the new sign-in.
    EXPECT_FALSE(PXW::getAuthValueForKeyForSharer("account", "PXWSina"));
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "授权"));
    // The binding share and the retried one make 2; the failed attempt in between posts no finish.
    ASSERT_TRUE(finished(2));
    EXPECT_EQ(zm::sandbox::sharingPosts().back().text, "撤销之后");
    EXPECT_NE(PXW::getAuthValueForKeyForSharer("accessKey", "PXWSina"), firstKey);
}

TEST_F(PXWServicesTest, DoubanSignsInAndPostsSayings) {
    NotificationLog log;
    PXWSharer::shareItem("PXWDouban", PXWItem::itemWithText("A & B <豆瓣>"));
    auto page = authorisationPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->webView()->request()->url().ends_with("&p=1"));
    EXPECT_TRUE(barShows("豆瓣社区"));
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "授权"));
    ASSERT_TRUE(finished(1));
    EXPECT_EQ(postedTexts("douban"), std::vector<std::string>{"A & B <豆瓣>"});
    // The markup characters in the text and in the account name have to survive the trip through
    // XML unchanged.
    EXPECT_EQ(PXW::getAuthValueForKeyForSharer("account", "PXWDouban"), "沙盒豆友 & 朋友");
    EXPECT_EQ(log.count(kSharedNotification), 1);
    EXPECT_EQ(log.count(kPXWSendDidFinish), 1);

    // Douban takes no pictures: an image item sends nothing.
    auto image = PXWItem::itemWithImage(gfx::Image::create(2, 2, std::vector<std::uint8_t>(16, 0)), "Share Image");
    image->text = "图片";
    auto sharer = PXWSharer::shareItem("PXWDouban", image);
    runUntilIdle();
    EXPECT_EQ(zm::sandbox::sharingPosts().size(), 1u);
}

TEST_F(PXWServicesTest, DoubanFailuresGiveTheFixedAdvice) {
    NotificationLog log;
    // Planting credentials makes the sharer look authorised, so the share skips the page and is
    // refused by the service.
    PXW::setAuthValueForKeyForSharer("not-issued", "accessKey", "PXWDouban");
    PXW::setAuthValueForKeyForSharer("nope", "accessSecret", "PXWDouban");
    PXWSharer::shareItem("PXWDouban", PXWItem::itemWithText("会失败"));
    ASSERT_TRUE(settle([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertText(), "错误/分享到豆瓣社区发生错误，可能授权已经被取消，请删除帐号后重新授权");
    EXPECT_EQ(log.count(kPXWSendDidFailed), 0);
    EXPECT_EQ(log.count(kPXWSendDidFailWithError), 1);
    // The panel is still showing when the alert appears and hides within the following second,
    // unlike the Sina failure, where it is already hidden.
    EXPECT_NE(panel->events.back(), "hide");
    advance(1);
    EXPECT_EQ(panel->events.back(), "hide");
}

TEST_F(PXWServicesTest, DoubanEntriesAndTitles) {
    const std::string entry = PXWDouban::sayingEntry("1 < 2 & 3 > 0");
    // rfind() with position 0 can match only at the start, so this is a prefix test. It stops at
    // the opening quote of the second namespace.
    EXPECT_EQ(entry.rfind("<?xml version='1.0' encoding='UTF-8'?><entry xmlns:ns0=\"http://www.w3.org/2005/Atom\" "
                          "xmlns:db=\"",
                          0),
              0u);
    EXPECT_TRUE(entry.ends_with("\"><content>1 &lt; 2 &amp; 3 &gt; 0</content></entry>"));
    // The first title wins and its entities are decoded. A missing or unclosed title gives no
    // value, as the next two checks show.
    EXPECT_EQ(PXWDouban::titleOfEntry("<entry><title>阿 &amp; 乙</title><title>second</title></entry>"), "阿 & 乙");
    EXPECT_FALSE(PXWDouban::titleOfEntry("<entry><name>none</name></entry>"));
    EXPECT_FALSE(PXWDouban::titleOfEntry("<entry><title>open only"));
}

}  // namespace
}  // namespace sharingtest
