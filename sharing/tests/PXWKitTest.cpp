/*
 * Drives the sharing kit through a scripted service and checks what comes out: sends,
 * notifications, alerts, stored lists and request bytes. The fixture writes a small registry and
 * resets the scripted service's static state; a test then picks an outcome, shares an item through
 * an entry point or a sharer it fills itself, and reads the results back. A share needs a stored
 * token to go out at once; without one it waits for the sign-in, and a queued replay is dropped.
 * Screens and queue flushes take time, so those tests advance the clock or settle the loop before
 * they look. The later tests follow one share through the offline queue: written, replayed,
 * retried, kept or discarded.
 */
#include "SharingTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "sharing/OAuth.h"
#include "sharing/PXWLocalSharers.h"

#include <sys/mount.h>

#include <filesystem>
#include <random>

namespace sharingtest {
namespace {

// A service whose send the test scripts: it reports what the test asks for, on the spot.
class PXWScriptedSharer : public PXWSharer {
  public:
    // The constructor is protected, so instances come from makeRef; this friendship is what lets
    // ui::Access reach it.
    friend struct ui::Access;
    static rt::Ref<PXWScriptedSharer> create() { return ui::makeRef<PXWScriptedSharer>(); }
    std::string sharerTitle() const override { return "脚本"; }
    bool canShareText() const override { return true; }
    bool canShareURL() const override { return true; }
    bool canShareImage() const override { return true; }
    // Looks the token up on every call and caches nothing, so a test can bind the service after
    // the sharer exists and tryPendingAction then finds it authorised.
    bool isAuthorized() override { return getAuthValueForKey("accessKey").has_value(); }
    // Counts the request and opens no screen. A waiting share therefore stays waiting until the
    // test stores a token and calls tryPendingAction itself.
    void promptAuthorization() override { ++prompts; }

    // Selects which callback ends a send: a finish, an error with details, or a refused token. The
    // kit treats the last two differently: a failed replay is counted against its entry, a refused
    // token is not.
    enum class Outcome { Finish, Fail, TokenRefused };
    // These are static because the kit creates sharers from their class name, so a test has no
    // instance to configure before shareItem sends. They outlive a test, which is why SetUp resets
    // them.
    static inline Outcome outcome = Outcome::Finish;
    static inline std::vector<std::string> sent;
    static inline int prompts = 0;

    // Records the item first, so a failed attempt counts as well. The text wins over the URL: an
    // item with only a URL logs the URL, a picture with a caption logs the caption, and one with
    // neither logs an empty string. An item must be set beforehand, as it is dereferenced
    // unchecked. The outcome is reported before the method returns, so a test can check the
    // results right after a direct share.
    bool send() override {
        sent.push_back(item()->text.value_or(item()->url.value_or("")));
        sendDidStart();
        if (outcome == Outcome::Finish) {
            sendDidFinish();
        } else if (outcome == Outcome::TokenRefused) {
            sendDidFailShouldRelogin();
        } else {
            PXWError error = PXW::error("坏了");
            // This detail and the description above differ on purpose of the check: the alert
            // shows "service says no", while lastError keeps the description.
            error.userInfo = fnd::Value::dictionary({{"error", "service says no"}});
            sendDidFailWithError(error);
        }
        // True for failures too; the result travels through the sendDid calls, not through this
        // value.
        return true;
    }

  protected:
    PXWScriptedSharer() = default;
};

class PXWKitTest : public SharingTest {
  protected:
    void SetUp() override {
        SharingTest::SetUp();
        // The registry holds plain strings, so the class must be known to the runtime under this
        // name before a lookup can create it.
        rt::registerClass<PXWScriptedSharer, PXWSharer>("PXWScriptedSharer");
        PXWScriptedSharer::outcome = PXWScriptedSharer::Outcome::Finish;
        PXWScriptedSharer::sent.clear();
        PXWScriptedSharer::prompts = 0;
        // Three different cases: a service that needs a token, a name with no class behind it, and
        // a local service that needs no token. Tests that need other services call useRegistry
        // again.
        useRegistry({"PXWScriptedSharer", "PXWNoSuchSharer", "PXWCopy"});
    }

    // Builds an RGBA picture of random bytes. The fixed seed gives the same pixels for the same
    // size on each call, so compressed sizes can be compared between runs. The width is cast to
    // size_t first, so the whole product is computed in that type; 900 by 900 gives 3,240,000
    // bytes.
    static gfx::ImageRef noisePicture(int width, int height) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        std::mt19937 random(7);
        for (auto& byte : rgba)
            byte = static_cast<std::uint8_t>(random());
        return gfx::Image::create(width, height, std::move(rgba));
    }
};

TEST_F(PXWKitTest, RegistryKeepsKnownClassesAndBoundServices) {
    bindStored("PXWScriptedSharer");
    // The name without a class is dropped and the others keep their registry order.
    EXPECT_EQ(PXW::sharedService(), (std::vector<std::string>{"PXWScriptedSharer", "PXWCopy"}));
    ASSERT_TRUE(PXW::authorizedService());
    // Bound: the stored token, and the copy service that needs no sign-in.
    EXPECT_EQ(PXW::authorizedService()->size(), 2u);
    EXPECT_TRUE(PXW::authorizedService()->count("PXWScriptedSharer"));
    EXPECT_TRUE(PXW::authorizedService()->count("PXWCopy"));
    EXPECT_EQ(PXW::sharerNamed("PXWSina"), nullptr);  // a class, but no registered service
    EXPECT_EQ(PXW::sharerNamed("PXWNoSuchSharer"), nullptr);
    EXPECT_EQ(PXW::barStyle(), 0);
    EXPECT_EQ(PXW::modalPresentationStyle(), 2);
    EXPECT_EQ(PXW::modalTransitionStyle(), 0);

    // Two services were bound; taking the copy service out leaves the scripted one.
    PXW::removeAuthorizedService("PXWCopy");
    EXPECT_EQ(PXW::authorizedService()->size(), 1u);

    // The caller gives just the message; the domain and code come from the kit.
    const PXWError error = PXW::error("无法连接");
    EXPECT_EQ(error.domain, "plexwave");
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.localizedDescription, "无法连接");
}

TEST_F(PXWKitTest, AMissingRegistryOffersNothing) {
    // With the list gone the two lookups answer differently: sharedService gives an empty list,
    // authorizedService gives no value at all. Callers must test the second before dereferencing
    // it.
    ASSERT_TRUE(fnd::removeItem(fnd::Paths::join(bundleFolder(), "PXWSharers.plist")).ok());
    EXPECT_TRUE(PXW::sharedService().empty());
    EXPECT_FALSE(PXW::authorizedService());
}

TEST_F(PXWKitTest, FavouritesKeepTheThreeNewestWithoutExclusions) {
    // Flattens the stored list to strings, so that order and length are compared together.
    auto names = [](const fnd::Value& list) {
        std::vector<std::string> out;
        for (const auto& v : list.arrayValue())
            out.push_back(v.stringValue());
        return out;
    };
    EXPECT_EQ(names(PXW::favoriteSharersForType(PXWShareImage)), (std::vector<std::string>{"PXWSina", "PXWTencent"}));
    // A kind without favourites gives null, not an empty list.
    EXPECT_TRUE(PXW::favoriteSharersForType(0).isNull());
    // The excluded service is the dictionary's key. With it set, PXWSina is left out and the text
    // list still fills its three places.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value::dictionary({{"PXWSina", "1"}}), "PXWExcluded");
    EXPECT_EQ(names(PXW::favoriteSharersForType(PXWShareText)),
              (std::vector<std::string>{"PXWDouban", "PXWRenRen", "PXWTencent"}));
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value(), "PXWExcluded");
    // A new name goes to the front and the list stays at three, so PXWTencent falls off the end.
    PXW::pushOnFavoritesForType("PXWCopy", PXWShareText);
    EXPECT_EQ(names(PXW::favoriteSharersForType(PXWShareText)),
              (std::vector<std::string>{"PXWCopy", "PXWDouban", "PXWRenRen"}));
    // This name is already third in the list. Pushing it moves it to the front instead of adding
    // it twice, and the other two slide back in their old order.
    PXW::pushOnFavoritesForType("PXWRenRen", PXWShareText);
    EXPECT_EQ(names(PXW::favoriteSharersForType(PXWShareText)),
              (std::vector<std::string>{"PXWRenRen", "PXWCopy", "PXWDouban"}));
}

TEST_F(PXWKitTest, PresenterShowsAPendingScreenAfterTheDismissal) {
    auto& presenter = PXW::currentHelper();
    auto first = ui::ViewController::create();
    auto second = ui::ViewController::create();
    presenter.showViewController(first);
    ASSERT_TRUE(presenter.currentView());
    EXPECT_EQ(root->presentedViewController(), presenter.currentView());
    // Lets the first presentation finish, so that the next request meets a screen that is fully
    // up.
    advance(1);
    // A second screen cannot be presented over the first here, so it is held as pending while the
    // first is dismissed.
    presenter.showViewController(second);
    EXPECT_EQ(presenter.pendingView(), second);
    advance(0.4);  // the dismissal's animation
    EXPECT_FALSE(presenter.currentView());
    EXPECT_FALSE(root->presentedViewController());
    // Brackets the short pause between the dismissal and the next presentation. At 0.4 + 0.019 =
    // 0.419 seconds nothing is up yet; 0.002 later, at 0.421, the pending screen is. Changing the
    // pause or the animation length in the presenter breaks one of these two checks.
    advance(0.019);
    EXPECT_FALSE(root->presentedViewController());
    advance(0.002);
    ASSERT_TRUE(root->presentedViewController());
    // The presenter puts a bare controller inside a navigation controller, so the presented object
    // is the wrapper and the screen asked for is its top.
    auto wrapper = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->topViewController(), second);
    EXPECT_EQ(wrapper->modalPresentationStyle(), ui::ModalPresentationStyle::FormSheet);
    presenter.hideCurrentViewController();
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PXWKitTest, SharedNotificationOncePerBinding) {
    NotificationLog log;
    bindStored("PXWScriptedSharer");
    PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithText("one"));
    // No account name stored: finished, but nothing to announce.
    EXPECT_EQ(log.count(kPXWSendDidFinish), 1);
    EXPECT_EQ(log.count(kSharedNotification), 0);
    // With an account stored, "two" is announced and "three" is not. That "two" is announced at
    // all also shows that the earlier share without an account did not use up the announcement.
    PXW::setAuthValueForKeyForSharer("沙盒用户", "account", "PXWScriptedSharer");
    PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithText("two"));
    PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithText("three"));
    ASSERT_EQ(log.count(kSharedNotification), 1);
    EXPECT_EQ(log.shared[0], fnd::Value::dictionary({{"share_Type", "PXWScriptedSharer"}, {"share_Account", "沙盒用户"}}));
    EXPECT_EQ(panel->events.back(), "completed:已保存!");

    // Logout and a new binding announce again.
    fnd::UserDefaults::standardUserDefaults().setBoolForKey(false, "PXWScriptedSharer_isShared");
    PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithText("four"));
    EXPECT_EQ(log.count(kSharedNotification), 2);
    // Start notifications are not limited this way: four shares, four starts, but two
    // announcements.
    EXPECT_EQ(log.count(kPXWSendDidStartNotification), 4);
}

TEST_F(PXWKitTest, UnauthorisedShareWaitsForTheSignIn) {
    auto sharer = PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithText("later"));
    ASSERT_TRUE(sharer);
    // The sharer remembers what it was about to do, so the returned object must be kept for the
    // share to be resumed.
    EXPECT_EQ(sharer->pendingAction(), PXWPendingShare);
    EXPECT_EQ(PXWScriptedSharer::prompts, 1);
    // shareItem puts the service first among the kind's favourites; the direct entries do not.
    EXPECT_EQ(PXW::favoriteSharersForType(PXWShareText).arrayValue().front(), fnd::Value("PXWScriptedSharer"));
    PXWSharer::shareURL("PXWScriptedSharer", "http://item.test/u");
    EXPECT_EQ(PXW::favoriteSharersForType(PXWShareURL).arrayValue().front(), fnd::Value("PXWSina"));
    EXPECT_TRUE(PXWScriptedSharer::sent.empty());
    // The token has to be stored before the retry, since the retry asks isAuthorized again.
    bindStored("PXWScriptedSharer");
    sharer->tryPendingAction();
    // The URL share made above is absent: the pending action belongs to one sharer, and that
    // second sharer was never asked to retry.
    EXPECT_EQ(PXWScriptedSharer::sent, std::vector<std::string>{"later"});
}

TEST_F(PXWKitTest, FailuresAlertUnlessQuiet) {
    NotificationLog log;
    bindStored("PXWScriptedSharer");
    PXWScriptedSharer::outcome = PXWScriptedSharer::Outcome::Fail;
    PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithText("loud"));
    EXPECT_EQ(alertText(), "错误/分享到脚本发生错误:service says no");
    EXPECT_EQ(log.count(kPXWSendDidFailed), 1);
    EXPECT_EQ(log.count(kPXWSendDidFailWithError), 1);
    // Clears the loud alert; otherwise the check for no alert below would find this one.
    ui::AlertView::resetForTesting();

    auto quiet = PXW::sharerNamed("PXWScriptedSharer");
    // Must be set before share(), because the scripted send fails while share() is still running.
    quiet->setQuiet(true);
    quiet->setItem(PXWItem::itemWithText("quiet"));
    quiet->share();
    EXPECT_FALSE(ui::testing::currentAlert());
    // Quiet holds back the alert and kPXWSendDidFailed, which stays at 1, but not
    // kPXWSendDidFailWithError, which rises to 2. Code that waits on a quiet share can rely on the
    // latter and on lastError.
    EXPECT_EQ(log.count(kPXWSendDidFailed), 1);
    EXPECT_EQ(log.count(kPXWSendDidFailWithError), 2);
    ASSERT_TRUE(quiet->lastError());
    EXPECT_EQ(quiet->lastError()->localizedDescription, "坏了");
}

TEST_F(PXWKitTest, UrlItemsGoThroughTheShareForm) {
    auto screens = std::make_shared<RecordingFormScreens>();
    // Installing form screens is what makes a URL share stop at the form; the test after this one
    // installs none and its item goes straight out.
    PXW::setFormScreens(screens);
    bindStored("PXWScriptedSharer");
    auto sharer = PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithURL("http://item.test/1", "旧标题"));
    ASSERT_EQ(screens->forms.size(), 1u);
    auto form = screens->forms[0];
    EXPECT_EQ(form->rightButtonTitle(), "发送到");
    ASSERT_EQ(form->sections().size(), 2u);
    EXPECT_EQ(form->sections()[0].footer, "http://item.test/1");
    EXPECT_EQ(form->sections()[0].rows[0].start, "旧标题");
    EXPECT_EQ(form->sections()[1].rows[0].label, "自动分享");
    EXPECT_EQ(form->sections()[1].rows[0].start, "0");
    // The sharer itself is the presented controller while the form waits, and nothing has been
    // sent yet.
    EXPECT_EQ(root->presentedViewController(), sharer);
    EXPECT_TRUE(PXWScriptedSharer::sent.empty());

    form->setValueForKey("新标题", "title");
    form->setValueForKey("1", "autoShare");
    // Submitting copies the form's values into the item and the auto-share setting, then sends.
    // The log shows the URL, not the new title, because the item has no text.
    form->validateForm();
    EXPECT_EQ(sharer->item()->title, "新标题");
    EXPECT_TRUE(sharer->shouldAutoShare());
    EXPECT_EQ(PXWScriptedSharer::sent, std::vector<std::string>{"http://item.test/1"});
    // Gives the form's dismissal time to finish; the send itself was already complete.
    advance(1);
    EXPECT_FALSE(root->presentedViewController());

    // With auto-share on, the next URL share skips the form.
    PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithURL("http://item.test/2"));
    EXPECT_EQ(screens->forms.size(), 1u);
    EXPECT_EQ(PXWScriptedSharer::sent.size(), 2u);
}

TEST_F(PXWKitTest, WithoutFormScreensAUrlGoesAsFilled) {
    bindStored("PXWScriptedSharer");
    auto sharer = PXWSharer::shareItem("PXWScriptedSharer", PXWItem::itemWithURL("http://item.test/3", "标题"));
    EXPECT_EQ(PXWScriptedSharer::sent, std::vector<std::string>{"http://item.test/3"});
    EXPECT_EQ(sharer->item()->title, "标题");
    // Skipping the form for lack of screens must not turn auto-share on, or forms installed later
    // would be skipped too.
    EXPECT_FALSE(sharer->shouldAutoShare());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PXWKitTest, DescribesWhatAServiceCanShare) {
    auto copy = PXW::sharerNamed("PXWCopy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->sharerId(), "PXWCopy");
    EXPECT_EQ(copy->sharerIcon(), "PXWCopy");
    // The kind is streamed into the message because a failure inside the loop would not otherwise
    // show which one it was.
    for (int kind : {0, 2, 4, 5})
        EXPECT_FALSE(copy->canShareType(kind)) << kind;
    EXPECT_TRUE(copy->canShareType(PXWShareURL));
    EXPECT_TRUE(copy->canShareType(PXWShareImage));
    EXPECT_EQ(copy->authorizationFormFields().size(), 2u);
}

TEST_F(PXWKitTest, MultipartBodyBytes) {
    auto sharer = PXW::sharerNamed("PXWScriptedSharer");
    sharer->setItem(PXWItem::itemWithText("状态 text"));
    OAMutableURLRequest request("http://api.test/upload", OAConsumer{"k", "s"});
    request.setMethod("POST");
    // The picture bytes include a zero and values above 0x7F, so treating them as a C string or as
    // text would change the body and fail the comparison.
    sharer->prepareRequestWithMultipartFormDataAndContentKey(request, {0xFF, 0xD8, 0x00, 0xD9}, "status");
    // The explicit length of 4 keeps the zero byte; built from the pointer alone, the string would
    // end after two bytes. The picture part precedes the text part, each delimiter starts with two
    // extra dashes, and the closing one also ends with two. The boundary in the header carries
    // none of these extra dashes.
    const std::string expected = std::string("--0xKhTmLbOuNdArY\r\n") +
                                 "Content-Disposition: form-data; name=\"pic\"; filename=\"pic\"\r\n" +
                                 "Content-Type: image/jpg\r\n\r\n" + std::string("\xFF\xD8\x00\xD9", 4) + "\r\n" +
                                 "--0xKhTmLbOuNdArY\r\n" +
                                 "Content-Disposition: form-data; name=\"status\"\r\n\r\n" + "状态 text" + "\r\n" +
                                 "--0xKhTmLbOuNdArY--\r\n";
    EXPECT_EQ(request.HTTPBody(), expected);
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"),
              "multipart/form-data;  charset=utf-8; boundary=0xKhTmLbOuNdArY");
}

TEST_F(PXWKitTest, JpegQualityStepsDownWhileTooLarge) {
    auto sharer = PXW::sharerNamed("PXWScriptedSharer");
    // Noise hardly compresses: at 0.9 it is far above the limit, and fits only a few steps lower.
    sharer->setItem(PXWItem::itemWithImage(noisePicture(900, 900)));
    const auto chosen = sharer->compressJPEGImageWithCompression(0.9);
    ASSERT_TRUE(chosen);
    EXPECT_LE(chosen->size(), kPXWMaxUploadBytes);
    // Repeats the search independently: start at 0.9 and go down by 0.1 while the result is over
    // the limit, but not below 0.1. Counting in whole tenths avoids the rounding drift of repeated
    // subtraction.
    int tenths = 9;
    while (tenths > 1 && sharer->item()->image->jpegRepresentation(tenths / 10.0)->size() > kPXWMaxUploadBytes)
        --tenths;
    EXPECT_LT(tenths, 9);
    EXPECT_EQ(*chosen, *sharer->item()->image->jpegRepresentation(tenths / 10.0));
    // One step higher is still too large, so the chosen quality is the best one that fits, not
    // merely one that fits.
    EXPECT_GT(sharer->item()->image->jpegRepresentation((tenths + 1) / 10.0)->size(), kPXWMaxUploadBytes);

    // 64 by 64 is 16,384 raw bytes, small enough that the first quality is kept unchanged.
    sharer->setItem(PXWItem::itemWithImage(noisePicture(64, 64)));
    const auto small = sharer->compressJPEGImageWithCompression(0.9);
    ASSERT_TRUE(small);
    EXPECT_EQ(*small, *sharer->item()->image->jpegRepresentation(0.9));
    // Without a picture there is no result, so callers must check before using the bytes.
    sharer->setItem(PXWItem::itemWithText("no picture"));
    EXPECT_FALSE(sharer->compressJPEGImageWithCompression(0.9));
}

TEST_F(PXWKitTest, ItemDictionaryForm) {
    auto item = PXWItem::itemWithURL("http://item.test/%E5%AE%9D?id=1", "标题");
    item->tags = "a b";
    // Custom values are stored as strings; "1" reads as true through the switch accessor, and
    // still does after the round trip below.
    item->setCustomValueForKey("1", "autoShare");
    EXPECT_TRUE(item->customBoolForSwitchKey("autoShare"));
    item->setCustomValueForKey("x", "gone");
    // Storing a null value removes the entry, so the key is missing from the dictionary rather
    // than present and null.
    item->setCustomValueForKey(fnd::Value(), "gone");
    const fnd::Value dictionary = item->dictionaryRepresentation();
    // The dictionary holds the URL with its escapes decoded: %E5%AE%9D becomes the single
    // character it encodes in UTF-8, and the query is kept.
    EXPECT_EQ(dictionary["URL"], fnd::Value("http://item.test/宝?id=1"));
    EXPECT_FALSE(dictionary["custom"].contains("gone"));
    auto back = PXWItem::itemFromDictionary(dictionary);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shareType, PXWShareURL);
    EXPECT_EQ(back->title, "标题");
    EXPECT_EQ(back->tags, "a b");
    EXPECT_TRUE(back->customBoolForSwitchKey("autoShare"));
    EXPECT_FALSE(PXWItem::itemFromDictionary(fnd::Value("not a dictionary")));
}

TEST_F(PXWKitTest, LocalSharers) {
    // Replaces the fixture's registry, which does not list the browser or the album.
    useRegistry({"PXWCopy", "PXWSafari", "PXWPhotoAlbum"});
    NotificationLog log;
    // Set before the shares to show that these services work without a network and do not fall
    // into the offline queue; the last check confirms that no queue list was written.
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);

    PXWSharer::shareItem("PXWCopy", PXWItem::itemWithURL("http://item.test/9", "标题"));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().url(), "http://item.test/9");
    EXPECT_EQ(log.count(kPXWSendDidFinish), 1);
    EXPECT_EQ(panel->events, std::vector<std::string>{"completed:已拷贝!"});

    // Offline, the browser still opens.
    PXWSharer::shareItem("PXWSafari", PXWItem::itemWithURL("http://item.test/10"));
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), "http://item.test/10");
    EXPECT_EQ(log.count(kPXWSendDidFinish), 2);

    PXWSharer::shareItem("PXWPhotoAlbum", PXWItem::itemWithImage(noisePicture(8, 8)));
    ASSERT_EQ(ui::PhotoAlbum::savedPictures().size(), 1u);
    EXPECT_TRUE(fnd::fileExists(ui::PhotoAlbum::savedPictures()[0]));
    EXPECT_EQ(panel->events.back(), "completed:Saved!");
    EXPECT_EQ(log.count(kPXWSendDidFinish), 2);  // the album reports no finish
    EXPECT_FALSE(fnd::fileExists(PXW::offlineQueueListPath()));
}

TEST_F(PXWKitTest, OfflineSharesAreQueuedWithTheirPictures) {
    NotificationLog log;
    bindStored("PXWScriptedSharer");
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    // Lets whatever the status change set in motion run before anything is shared.
    runUntilIdle();
    auto text = PXW::sharerNamed("PXWScriptedSharer");
    text->setItem(PXWItem::itemWithText("离线文字"));
    // True although nothing was sent: being accepted into the queue counts as handled.
    EXPECT_TRUE(text->tryToSend());
    auto image = PXW::sharerNamed("PXWScriptedSharer");
    image->setItem(PXWItem::itemWithImage(noisePicture(16, 16), "Share Image"));
    // The caption gives the picture something to log, as the scripted send records text and not
    // image data.
    image->item()->text = "离线图片";
    EXPECT_TRUE(image->tryToSend());
    EXPECT_TRUE(PXWScriptedSharer::sent.empty());
    // Each queued share tells the user so and ends for whoever waits on it; nothing reports it sent.
    EXPECT_EQ(log.count(kPXWSendDidQueue), 2);
    // One name in the whole log: no start, finish or failure was posted beside the two queue
    // notifications.
    EXPECT_EQ(log.counts.size(), 1u);
    EXPECT_EQ(panel->events, (std::vector<std::string>{"completed:已存入离线队列", "completed:已存入离线队列"}));

    const auto list = PXW::getOfflineQueueList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    const std::string textUid = (*list)[0]["uid"].stringValue();
    const std::string imageUid = (*list)[1]["uid"].stringValue();
    // Searching from position 0 makes this a prefix check; the rest of the id is left open.
    EXPECT_EQ(textUid.rfind("PXWScriptedSharer-2-1339372800-", 0), 0u);
    EXPECT_EQ((*list)[0]["sharer"], fnd::Value("PXWScriptedSharer"));
    EXPECT_EQ((*list)[0]["item"]["text"], fnd::Value("离线文字"));
    // A text entry lives entirely in the list. The picture is kept beside the list, in a file
    // named after its entry's uid, and holds JPEG data, as its first two bytes show.
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(PXW::offlineQueuePath(), textUid)));
    const auto side = fnd::readFile(fnd::Paths::join(PXW::offlineQueuePath(), imageUid));
    ASSERT_TRUE(side.ok());
    EXPECT_EQ(side->substr(0, 2), "\xFF\xD8");

    // Still offline: a flush leaves the queue alone.
    PXW::flushOfflineQueue();
    runUntilIdle();
    EXPECT_EQ(PXW::getOfflineQueueList()->size(), 2u);

    // Back online: the queue is replayed quietly, one entry after another, and emptied.
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(settle([] { return !PXW::isFlushingOfflineQueue(); }));
    EXPECT_EQ(PXWScriptedSharer::sent, (std::vector<std::string>{"离线文字", "离线图片"}));
    EXPECT_TRUE(PXW::getOfflineQueueList()->empty());
    // The picture's file must go along with its entry, or the folder would fill up with files that
    // nothing refers to.
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(PXW::offlineQueuePath(), imageUid)));
    EXPECT_EQ(log.count(kPXWSendDidFinish), 0);  // quiet replays: no finish of their own
    EXPECT_EQ(log.count(kPXWSendDidStartNotification), 2);
    EXPECT_FALSE(ui::testing::currentAlert());
}

TEST_F(PXWKitTest, FailedReplaysStayUntilTheirThirdFailure) {
    bindStored("PXWScriptedSharer");
    PXWScriptedSharer::outcome = PXWScriptedSharer::Outcome::Fail;
    PXW::addToOfflineQueueForSharer(*PXWItem::itemWithText("一再失败"), "PXWScriptedSharer");
    // Works on a copy, so the two entries added below reach the queue only when the list is saved.
    fnd::Array list = *PXW::getOfflineQueueList();
    // Entries that can never replay: an unregistered service, an id that is no plain file name.
    list.push_back(fnd::Value::dictionary(
        {{"item", PXWItem::itemWithText("x")->dictionaryRepresentation()}, {"sharer", "PXWSina"}, {"uid", "a"}}));
    list.push_back(fnd::Value::dictionary({{"item", PXWItem::itemWithText("y")->dictionaryRepresentation()},
                                           {"sharer", "PXWScriptedSharer"},
                                           {"uid", "../../escape"}}));
    ASSERT_TRUE(PXW::saveOfflineQueueList(list).ok());

    // The first flush takes the list from three entries to one: the two that cannot replay are
    // dropped at once, and the real one stays with a failure count of 1. The second raises it to
    // 2, and the third removes the entry.
    for (int flush = 1; flush <= 3; ++flush) {
        PXW::flushOfflineQueue();
        // A flush may still be running after the call returns, so the list is read once it has
        // ended.
        ASSERT_TRUE(settle([] { return !PXW::isFlushingOfflineQueue(); }));
        const auto left = PXW::getOfflineQueueList();
        ASSERT_TRUE(left);
        if (flush < 3) {
            ASSERT_EQ(left->size(), 1u) << flush;
            EXPECT_EQ((*left)[0]["failures"], fnd::Value(std::int64_t{flush}));
        } else {
            EXPECT_TRUE(left->empty());
        }
    }
    // One send per flush for the real entry; the two bad ones never reached send.
    EXPECT_EQ(PXWScriptedSharer::sent.size(), 3u);
    EXPECT_FALSE(ui::testing::currentAlert());
}

TEST_F(PXWKitTest, AReplayWhoseTokenIsRefusedAsksToBindAgainOnceAndKeepsTheEntries) {
    bindStored("PXWScriptedSharer");
    PXWScriptedSharer::outcome = PXWScriptedSharer::Outcome::TokenRefused;
    ASSERT_TRUE(PXW::addToOfflineQueueForSharer(*PXWItem::itemWithText("第一条"), "PXWScriptedSharer"));
    ASSERT_TRUE(PXW::addToOfflineQueueForSharer(*PXWItem::itemWithText("第二条"), "PXWScriptedSharer"));
    // The refusal stops the flush after the first entry. Trying the second would be refused in the
    // same way and ask for the sign-in again.
    PXW::flushOfflineQueue();
    ASSERT_TRUE(settle([] { return !PXW::isFlushingOfflineQueue(); }));
    EXPECT_EQ(PXWScriptedSharer::prompts, 1) << "the bind screen, once";
    EXPECT_EQ(PXWScriptedSharer::sent, (std::vector<std::string>{"第一条"})) << "the second waits for the binding";
    const auto left = PXW::getOfflineQueueList();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 2u);
    EXPECT_TRUE((*left)[0]["failures"].isNull()) << "a refused token is no failure of the share";

    // Bound again, the next flush sends both.
    PXWScriptedSharer::outcome = PXWScriptedSharer::Outcome::Finish;
    PXW::flushOfflineQueue();
    ASSERT_TRUE(settle([] { return !PXW::isFlushingOfflineQueue(); }));
    // The first text appears twice: once for the refused attempt, once for the successful replay.
    // The queue order is kept.
    EXPECT_EQ(PXWScriptedSharer::sent, (std::vector<std::string>{"第一条", "第一条", "第二条"}));
    EXPECT_TRUE(PXW::getOfflineQueueList()->empty());
}

TEST_F(PXWKitTest, AShareThatCannotBeWrittenIsNotQueuedAndSaysSo) {
    bindStored("PXWScriptedSharer");
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    runUntilIdle();
    // The list cannot be written: a folder stands where its file goes.
    ASSERT_TRUE(fnd::createDirectory(PXW::offlineQueueListPath()).ok());
    auto sharer = PXW::sharerNamed("PXWScriptedSharer");
    sharer->setItem(PXWItem::itemWithImage(noisePicture(16, 16), "Share Image"));
    // False here means neither sent nor queued, unlike the true returned for a queued share, and
    // the user is told through an alert.
    EXPECT_FALSE(sharer->tryToSend());
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "离线");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "存储空间不足，分享到脚本未能存入离线队列");
    // Nothing is left behind: the picture written first went again.
    std::size_t files = 0;
    // Counts regular files alone, so the folder created above in place of the list cannot be
    // mistaken for a leftover picture.
    for (const auto& entry : std::filesystem::directory_iterator(PXW::offlineQueuePath()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 0u);
}

// On a full disk (a small file system of its own, where the machine lets the test mount one).
TEST_F(PXWKitTest, OnAFullDiskAShareIsNotQueued) {
    const std::string folder = PXW::offlineQueuePath();
    // Mounting usually needs privileges, so a refusal skips the test instead of failing it. The
    // 16k limit gives 16,384 bytes in all.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs mount here: the write failure above stands for it";
    // Unmounts in its destructor because a failed ASSERT returns early; the mount must not outlast
    // the test and cover the queue folder for later ones.
    struct Unmount {
        std::string folder;
        ~Unmount() { (void)::umount(folder.c_str()); }
    } unmount{folder};
    // A short text fits and gives the list an entry that the failed write after it could damage.
    ASSERT_TRUE(PXW::addToOfflineQueueForSharer(*PXWItem::itemWithText("还放得下"), "PXWScriptedSharer"));
    // 128 by 128 noise is 65,536 raw bytes and stays too large for the space left even when
    // compressed.
    EXPECT_FALSE(PXW::addToOfflineQueueForSharer(*PXWItem::itemWithImage(noisePicture(128, 128), "Share Image"),
                                                 "PXWScriptedSharer"));
    const auto list = PXW::getOfflineQueueList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u) << "the list as it was";
    EXPECT_EQ((*list)[0]["item"]["text"], fnd::Value("还放得下"));
}

TEST_F(PXWKitTest, ReplaysOfAnUnboundServiceAreDropped) {
    // No token is stored in this test. A direct share would prompt for the sign-in and wait; the
    // queued entry is discarded at the first flush, without the three attempts that a failing send
    // gets.
    PXW::addToOfflineQueueForSharer(*PXWItem::itemWithText("无人接收"), "PXWScriptedSharer");
    PXW::flushOfflineQueue();
    ASSERT_TRUE(settle([] { return !PXW::isFlushingOfflineQueue(); }));
    EXPECT_TRUE(PXW::getOfflineQueueList()->empty());
    EXPECT_TRUE(PXWScriptedSharer::sent.empty());
    EXPECT_EQ(PXWScriptedSharer::prompts, 0);  // a replay never opens the sign-in
}

}  // namespace
}  // namespace sharingtest
