/*
 * Drives the share composer from opening to closing, with pictures from a test HTTP server and a
 * sandbox that stands for the services. A test opens the composer, waits until its thumbnails have
 * settled, publishes through the action sheet, and then reads the sandbox's posts, the kit's event
 * counts and the root's presented controller. The wait matters, because the publish button stays
 * off until the first thumbnail has come or failed. Signing a service in posts a text of its own,
 * so the posts of a signed-in service are counted from one and not from zero.
 */
#include "SharingScreensTestSupport.h"

#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "sharing/screens/PXWShareItemController.h"
#include "shell/tabs/NamedScreens.h"

namespace sharingtest {
namespace {

// The count is of copies and not of characters or bytes: 70 copies of an emoji outside the basic
// plane make 140 UTF-16 units. Zero copies give an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Gives each test a running sandbox, seven pictures that load and one that fails. The helpers go
// through the bar buttons and the sheet, so the tests follow the user's path wherever they use
// them.
class ShareComposerTest : public SharingScreensTest {
  protected:
    void SetUp() override {
        SharingScreensTest::SetUp();
        startSandbox();
        // Four bytes for each pixel, 6400 in all; the loop below steps by four to fill one pixel
        // at a time with the same opaque colour.
        std::vector<std::uint8_t> rgba(40 * 40 * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 0xE0;
            rgba[i + 1] = 0x60;
            rgba[i + 2] = 0x20;
            rgba[i + 3] = 0xFF;
        }
        const auto png = gfx::codecs::encodePng(40, 40, rgba).value();
        m_png.assign(png.begin(), png.end());
        // Seven pictures are served although the composer takes five, so a request for a sixth
        // would succeed and show up in the request count.
        for (int i = 0; i < 7; ++i)
            server().route("/p/" + std::to_string(i) + ".png", answer(200, m_png));
        // The failing picture: an error status with no image data.
        server().route("/p/missing.png", answer(404, ""));
    }

    // The content type is image/png for every answer, the 404 included, so a failure comes from
    // the status or the body and not from the type.
    static zmtest::ScriptedAnswer answer(int status, std::string body) {
        zmtest::ScriptedAnswer scripted;
        scripted.status = status;
        scripted.body = std::move(body);
        scripted.contentType = "image/png";
        return scripted;
    }

    // The name must match a route, either one from SetUp or one that the test adds itself.
    std::string picture(const std::string& name) { return server().url("/p/" + name + ".png"); }
    std::string m_png;

    // The composer made by name and presented in its navigation controller, as the callers do.
    rt::Ref<PXWShareItemController> openComposer(const std::vector<std::string>& pictures, const std::string& text) {
        // A controller made by name takes its arguments as values, so the addresses are packed
        // into one array value, which is the single argument of the selector.
        fnd::Value list = fnd::Value::array();
        for (const auto& url : pictures)
            list.append(url);
        // The cast gives null when the name yields no controller or one of another class; the
        // caller then gets null and nothing is presented.
        auto composer = std::dynamic_pointer_cast<PXWShareItemController>(
            zm::makeNamedController("PXWShareItemController", "initWithImageList:", {list}));
        if (!composer)
            return nullptr;
        // The text is handed over before the composer is presented, and an empty text is passed on
        // in the same way.
        composer->performSelector("setSharedContext:", fnd::Value(text));
        root->presentViewController(ui::NavigationController::createWithRootViewController(composer), false);
        advance(1);
        return composer;
    }

    // The publish button is the right bar button; the left one cancels.
    static bool publishEnabled(PXWShareItemController& composer) {
        return composer.navigationItem()->rightBarButtonItem()->isEnabled();
    }

    // Loaded here means that every thumbnail button is enabled, which also happens when its
    // picture fails. A test that needs the image must check the background image too. With no
    // thumbnails the answer is true at once.
    bool thumbnailsLoaded(PXWShareItemController& composer) {
        return settle([&] {
            for (const auto& button : composer.thumbnails()) {
                if (!button->isEnabled())
                    return false;
            }
            return true;
        });
    }

    // Publishes the text and chooses a sheet button.
    void publish(PXWShareItemController& composer, const std::string& text, const std::string& choice) {
        composer.textView()->setText(text);
        composer.navigationItem()->rightBarButtonItem()->sendAction();
        // The alert text explains a missing sheet, since a message that is empty or too long
        // brings an alert instead. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(ui::testing::currentActionSheet()) << alertText();
        ASSERT_TRUE(ui::testing::tapActionSheetButton(choice));
    }

    // A page presented over the composer does not count as closed, since the root still presents
    // the composer beneath it.
    bool composerClosed() { return root->presentedViewController() == nullptr; }
};

TEST_F(ShareComposerTest, SevenPicturesGiveFiveThumbnailsAndTheFirstIsChosen) {
    // The first picture waits until the composer has been seen without it.
    zmtest::ScriptedAnswer first = answer(200, m_png);
    first.hold = true;
    // Replaces the route from SetUp, and must do so before the composer opens, because the
    // pictures are requested from then on.
    server().route("/p/0.png", first);
    std::vector<std::string> pictures;
    for (int i = 0; i < 7; ++i)
        pictures.push_back(picture(std::to_string(i)));
    auto composer = openComposer(pictures, "好东西");
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->title(), "宝贝分享");
    EXPECT_EQ(composer->textView()->text(), "好东西");
    EXPECT_TRUE(composer->textView()->isFirstResponder());
    ASSERT_EQ(composer->thumbnails().size(), 5u);
    EXPECT_FALSE(publishEnabled(*composer)) << "until the first thumbnail has come";
    // Waits until the request has reached the server, so that there is a held answer to release.
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/p/0.png") == 1; }));
    server().release("/p/0.png");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    // One request for each thumbnail: the sixth and seventh pictures are dropped before loading,
    // not just hidden.
    EXPECT_EQ(server().requestCount(), 5u);
    const double bottom = composer->container()->bounds().height();
    for (std::size_t i = 0; i < 5; ++i) {
        const gfx::Rect frame = composer->thumbnails()[i]->frame();
        // The left edges are 10, 72.5, 135, 197.5 and 260, and the thumbnails all stand on the
        // container's lower edge.
        EXPECT_DOUBLE_EQ(frame.x(), 10 + static_cast<double>(i) * 62.5) << i;
        EXPECT_DOUBLE_EQ(frame.maxY(), bottom) << i;
        EXPECT_TRUE(composer->thumbnails()[i]->currentBackgroundImage()) << i;
    }
    EXPECT_TRUE(publishEnabled(*composer));
    // The mark of the choice is a subview of the chosen thumbnail. A new choice moves it to
    // another parent, so its frame is in the thumbnail's coordinates.
    EXPECT_EQ(composer->selectedView()->superview(), composer->thumbnails()[0]);
    EXPECT_EQ(composer->selectedView()->frame(), gfx::Rect(32, 32, 18, 18));
    // The first picture is the choice before anything has been tapped.
    EXPECT_EQ(composer->sharedImgURL(), pictures[0]);

    ui::testing::tap(*composer->thumbnails()[3]);
    EXPECT_EQ(composer->selectedView()->superview(), composer->thumbnails()[3]);
    EXPECT_EQ(composer->sharedImgURL(), pictures[3]);
    // The image to share is the one that the thumbnail already shows, so choosing needs no second
    // download.
    EXPECT_EQ(composer->sharedImage(), composer->thumbnails()[3]->currentBackgroundImage());
    saveSnapshot("PXWShareItemController.png");
    composer->shareAction();
    ASSERT_TRUE(ui::testing::currentActionSheet());
    saveSnapshot("PXWShareItemControllerSheet.png");
}

TEST_F(ShareComposerTest, TheMessageLengthDecidesBetweenTheSheetAndTheAlert) {
    auto composer = openComposer({picture("0")}, "");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    // Each smile is a surrogate pair of two UTF-16 units, so 70 of them make exactly 140, the
    // longest message accepted. Counting code points would wrongly let 71 through.
    const std::string smiles = repeated("🙂", 70);
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {repeated("字", 140), true},
        {repeated("字", 141), false},
        {smiles, true},             // 140 UTF-16 units
        {smiles + "🙂", false},     // 142
    };
    // One composer serves all the cases, so each must dismiss its sheet or alert before the next
    // begins.
    for (const auto& [text, sheet] : cases) {
        SCOPED_TRACE(fnd::utf16Length(text));
        composer->textView()->setText(text);
        composer->shareAction();
        if (sheet) {
            ASSERT_TRUE(ui::testing::currentActionSheet());
            EXPECT_EQ(ui::testing::currentActionSheet()->title(), "分享到");
            EXPECT_EQ(ui::testing::currentActionSheet()->buttonTitles(),
                      (std::vector<std::string>{"全部", "新浪微博", "豆瓣说", "取消"}));
            ASSERT_TRUE(ui::testing::tapActionSheetButton("取消"));
        } else {
            EXPECT_EQ(alertText(), "提示/分享内容为空或过长");
            ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
        }
        advance(1);
    }
    EXPECT_FALSE(composerClosed()) << "cancelling the sheet keeps the composer";
    // Neither the sheet nor the alert changes what was typed: the text of the last case is still
    // there.
    EXPECT_EQ(composer->textView()->text(), smiles + "🙂");
    EXPECT_TRUE(zm::sandbox::sharingPosts().empty());
}

TEST_F(ShareComposerTest, AFailedFirstThumbnailStillEnablesPublishingAsText) {
    // The first picture fails and the second loads, so the two kinds of share can be compared in
    // one composer.
    auto composer = openComposer({picture("missing"), picture("1")}, "只有文字");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    EXPECT_TRUE(publishEnabled(*composer));
    EXPECT_FALSE(composer->thumbnails()[0]->currentBackgroundImage());
    composer->shareAction();
    ASSERT_TRUE(composer->sharedItem());
    // The chosen thumbnail has no image, so the item becomes a text share and the message is its
    // text.
    EXPECT_EQ(composer->sharedItem()->shareType, PXWShareText);
    EXPECT_EQ(composer->sharedItem()->text, "只有文字");

    // The sheet from the first attempt has to go before the second attempt can show its own.
    ui::testing::tapActionSheetButton("取消");
    ui::testing::tap(*composer->thumbnails()[1]);
    composer->shareAction();
    // With a loaded picture chosen, the same message goes out as an image share, still carried in
    // the item's text.
    EXPECT_EQ(composer->sharedItem()->shareType, PXWShareImage);
    EXPECT_EQ(composer->sharedItem()->title, "Share Image");
    EXPECT_EQ(composer->sharedItem()->text, "只有文字");
}

TEST_F(ShareComposerTest, WithoutPicturesPublishingStaysOffAndOnlyCancelCloses) {
    auto composer = openComposer({}, "没有图片");
    runUntilIdle();
    EXPECT_TRUE(composer->thumbnails().empty());
    // It is the first thumbnail that turns publishing on, and with an empty list none ever comes.
    EXPECT_FALSE(publishEnabled(*composer));
    composer->navigationItem()->leftBarButtonItem()->sendAction();
    advance(1);
    EXPECT_TRUE(composerClosed());
}

TEST_F(ShareComposerTest, DoubanSaysSendsTheTextOnly) {
    signIn("PXWDouban");
    auto composer = openComposer({picture("0")}, "");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    publish(*composer, "豆瓣只收文字", "豆瓣说");
    // Two posts: the one that signIn makes and the one published here.
    ASSERT_TRUE(settle([] { return postsTo("douban").size() == 2; }));
    EXPECT_EQ(postsTo("douban").back().text, "豆瓣只收文字");
    // The composer holds a loaded picture, so zero bytes shows that it was left out for this
    // service and was not simply absent.
    EXPECT_EQ(postsTo("douban").back().pictureBytes, 0u);
    ASSERT_TRUE(settle([&] { return composerClosed(); }));
}

TEST_F(ShareComposerTest, AllSendsThePictureToSinaThenTheTextToDoubanThenCloses) {
    signIn("PXWSina");
    signIn("PXWDouban");
    auto composer = openComposer({picture("0"), picture("1")}, "");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    publish(*composer, "大家都看看", "全部");
    // The list holds the services still to come. Sina was taken off as its share began, which
    // leaves Douban alone.
    EXPECT_EQ(composer->sharerList(), std::vector<std::string>{"PXWDouban"}) << "Sina first, in the registry's order";
    // Douban comes last, so once its second post is there Sina's is too, and both can be read
    // without another wait.
    ASSERT_TRUE(settle([] { return postsTo("douban").size() == 2; }));
    const auto sina = postsTo("sina");
    ASSERT_EQ(sina.size(), 2u);
    // The upload path together with the picture bytes shows that Sina got the image and not a
    // plain text status.
    EXPECT_EQ(sina.back().path, "/sina/statuses/upload.json");
    EXPECT_EQ(sina.back().text, "大家都看看");
    EXPECT_GT(sina.back().pictureBytes, 0u);
    EXPECT_EQ(postsTo("douban").back().text, "大家都看看");
    // The sandbox lists posts in order of arrival across the services, so its last entry proves
    // the sequence.
    EXPECT_EQ(zm::sandbox::sharingPosts().back().service, "douban");
    ASSERT_TRUE(settle([&] { return composerClosed(); }));
}

TEST_F(ShareComposerTest, AFailureStopsTheSequenceAndKeepsTheComposer) {
    signIn("PXWSina");
    signIn("PXWDouban");
    // With its only picture missing the share is plain text, the same kind of post that signIn
    // made.
    auto composer = openComposer({picture("missing")}, "");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    // Sina refuses a text it already has.
    publish(*composer, "第一条", "全部");
    ASSERT_TRUE(settle([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(events.count(kPXWSendDidFailed), 1);
    // The failure empties the list of waiting services, so Douban is not tried after the alert is
    // dismissed.
    EXPECT_TRUE(composer->sharerList().empty());
    ui::testing::tapAlertButton("确定");
    // Lets enough time pass for a delayed close to show itself before the composer is checked.
    advance(2);
    EXPECT_FALSE(composerClosed());
    // The one post is from signing in.
    EXPECT_EQ(postsTo("douban").size(), 1u) << "the rest of the sequence is not shared to";
}

TEST_F(ShareComposerTest, OfflineEveryServiceIsQueuedAndTheComposerCloses) {
    signIn("PXWSina");
    signIn("PXWDouban");
    auto composer = openComposer({picture("0")}, "");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    // The network goes only now, because the sign-ins and the thumbnail need it.
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    runUntilIdle();
    // The sign-ins have already posted and finished, so both counts are compared with their values
    // from before publishing.
    const std::size_t posted = zm::sandbox::sharingPosts().size();
    const int finished = events.count(kPXWSendDidFinish);
    publish(*composer, "没网也分享", "全部");
    ASSERT_TRUE(settle([&] { return composerClosed(); }));
    // A queued share counts as done for the sequence: Douban follows Sina, and the composer closes
    // without an alert.
    EXPECT_EQ(events.count(kPXWSendDidQueue), 2) << "Sina, then Douban";
    EXPECT_EQ(events.count(kPXWSendDidFinish), finished) << "nothing was sent";
    EXPECT_FALSE(ui::testing::currentAlert()) << alertText();
    EXPECT_EQ(zm::sandbox::sharingPosts().size(), posted);
    const auto queued = PXW::getOfflineQueueList();
    ASSERT_TRUE(queued);
    ASSERT_EQ(queued->size(), 2u);
    EXPECT_EQ((*queued)[0]["item"]["text"], fnd::Value("没网也分享"));
}

TEST_F(ShareComposerTest, ASignInOverTheComposerDelaysTheCloseToTheNextTick) {
    auto composer = openComposer({picture("0")}, "");
    ASSERT_TRUE(thumbnailsLoaded(*composer));
    // No service is signed in here, so choosing Sina brings its sign-in page up over the composer.
    publish(*composer, "先登录再分享", "新浪微博");
    ASSERT_TRUE(approveSignIn());
    ASSERT_TRUE(settle([] { return !postsTo("sina").empty(); }));
    ASSERT_TRUE(settle([&] { return events.count(kPXWSendDidFinish) == 1; }));
    EXPECT_FALSE(composerClosed()) << "the sign-in page is still going";
    // A little over one second is enough for the delayed close to happen.
    advance(1.1);
    EXPECT_TRUE(composerClosed());
    EXPECT_EQ(postsTo("sina").back().text, "先登录再分享");
}

TEST_F(ShareComposerTest, AGoneComposerGetsNoThumbnails) {
    auto held = answer(200, "x");
    held.hold = true;
    server().route("/p/slow.png", held);
    int posted = 0;
    // The observer's owner is kept for the whole test, past the end of the first composer.
    auto owner = std::make_shared<int>(0);
    fnd::NotificationCenter::defaultCenter().addObserver(owner, kLoadImageFinishedNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++posted; });
    {
        // The inner block drops the test's own reference, so nothing here keeps the composer alive
        // after it is cancelled.
        auto composer = openComposer({picture("slow")}, "");
        // The request must be under way before the cancel, or the test would only cover a load
        // that never began.
        ASSERT_TRUE(server().waitForRequests(1));
        composer->cancelAction();
        advance(1);
    }
    runUntilIdle();
    // The late answer is let go only after the composer has been dismissed.
    server().releaseAll();
    // A later composer's thumbnail arrives; the gone one's never reports.
    auto later = openComposer({picture("0")}, "");
    ASSERT_TRUE(thumbnailsLoaded(*later));
    // The one notification belongs to the later composer. Waiting for its thumbnail also gives a
    // stray one from the first time to appear.
    EXPECT_EQ(posted, 1);
}

TEST_F(ShareComposerTest, AutoSharedServicesAreTheBoundOnesWithTheFlag) {
    // Sina is bound but has no flag, so being bound is not enough to be listed.
    bindStored("PXWSina", "微博甲");
    bindStored("PXWDouban");
    fnd::UserDefaults::standardUserDefaults().setBoolForKey(true, "PXWDouban_shouldAutoShare");
    auto composer = PXWShareItemController::create();
    EXPECT_EQ(composer->autoSharedService(), std::vector<std::string>{"PXWDouban"});
    EXPECT_TRUE(composer->hasServiceAutoShared());
    // The setting is read on each call: the same composer gives a new answer as soon as the flag
    // changes.
    fnd::UserDefaults::standardUserDefaults().setBoolForKey(false, "PXWDouban_shouldAutoShare");
    EXPECT_FALSE(composer->hasServiceAutoShared());
}

}  // namespace
}  // namespace sharingtest
