// The camera entry: the overlay on the camera, its buttons and rotation, pictures from the camera and
// the album handed to the upload screen, the crop-and-scale and the bar's background picture.

#include "scanner/picture/tests/PictureSearchFixture.h"

#include "scanner/picture/CameraSearchCategories.h"
#include "scanner/picture/ZMCameraSeachImagePickerController.h"
#include "scanner/picture/ZMCameraSearchUtility.h"

#include "core/DateFormatting.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/media/SyntheticFrameSource.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/PhotoAlbum.h"

#include <numbers>

namespace picturetest {
namespace {

using zm::ZMCameraSearchUtility;
using Screen = zm::ZMCameraSearchShowPictureToSearchViewController;

// The smallest GIF: one transparent pixel.
const std::uint8_t kTinyGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, '!', 0xf9, 4, 1, 0,
                                 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};

class PictureSearchEntryTest : public PictureSearchFixture {
protected:
    // The camera is replaced before a test creates its utility, because create() already makes the
    // camera picker. The frame is opaque green in BGRA order, and it is static because the frame
    // view only points at its bytes.
    void SetUp() override {
        PictureSearchFixture::SetUp();
        static const std::vector<std::uint8_t> frame = [] {
            std::vector<std::uint8_t> px;
            for (int i = 0; i < 8 * 6; ++i)
                px.insert(px.end(), {0, 200, 0, 255});
            return px;
        }();
        ui::ImagePickerController::setCameraFactory([] {
            return std::make_unique<media::SyntheticFrameSource>(media::FrameSize{8, 6}, [](int64_t) {
                return std::optional<media::FrameView>(media::FrameView{frame.data(), 8, 6, 32, media::PixelFormat::BGRA32});
            });
        });
    }

    // A utility whose camera is shown over the home tab, its overlay laid on.
    std::shared_ptr<ZMCameraSearchUtility> shownCamera() {
        // The picker is shown without animation, but the clock still moves on half a second, after
        // which the tests find the overlay in place.
        auto utility = ZMCameraSearchUtility::create();
        utility->showCameraFromViewControllerAnimated(home(), false);
        advance(0.5);
        return utility;
    }
    // Null while something other than the upload screen is on top, which the tests use to show
    // that no picture was handed over.
    ui::Ref<Screen> pushedScreen() { return std::dynamic_pointer_cast<Screen>(home()->topViewController()); }
    void writeAlbumPicture(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(fnd::createDirectory(ui::PhotoAlbum::folder()).ok());
        ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(ui::PhotoAlbum::folder(), name),
                                             std::string(bytes.begin(), bytes.end())).ok());
    }
    // Counts the shutter buttons in the whole window, as a sign of how many overlays have been
    // laid on the camera.
    std::size_t shutters() { return ui::testing::findViews(*window, [](const ui::View& v) { return v.accessibilityLabel() == "拍照"; }).size(); }
};

TEST_F(PictureSearchEntryTest, ACameraPhotoIsNamedByTheTimeItWasTaken) {
    const auto taken = zm::dateFromStringWithFormat("2013-05-04 09:08:07", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(taken);
    // Moves the clock to the chosen moment before the camera is shown. Showing it takes another
    // 0.5 s, so the photo is taken at 09:08:07.5, and the name, which has whole seconds, still
    // ends in 07.
    advance(taken->timeIntervalSince1970() - fnd::Date::now().timeIntervalSince1970());
    auto utility = shownCamera();
    // The home controller was passed in, but it is the tab bar that ends up presenting the camera.
    ASSERT_EQ(tabBar->presentedViewController(), utility->cameraPickerController());
    EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
    EXPECT_TRUE(ui::testing::findViewByText(*window, ZMCameraSearchUtility::kTipText));
    EXPECT_FALSE(ui::testing::findViewByText(*window, "取消")) << "the camera's own controls are off";
    auto shutter = ui::testing::findViewByAccessibilityLabel(*window, "拍照");
    ASSERT_TRUE(shutter);
    ui::testing::tap(*shutter);
    auto screen = pushedScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->imageName(), "2013-05-04 09:08:07");
    EXPECT_EQ(screen->imageType(), "JPG");
    EXPECT_FALSE(screen->isFromHistory());
    // The width of the synthetic frame, so the picture did come from the camera.
    EXPECT_EQ(screen->originalImage()->pixelWidth(), 8);
    EXPECT_FALSE(tabBar->presentedViewController()) << "the camera is gone";
    EXPECT_FALSE(utility->historyButton()->isEnabled()) << "history and album close with the shutter";
    EXPECT_FALSE(utility->pictureLabButton()->isEnabled());
    // Taking the photo also brings the status bar back, which was hidden while the camera was up.
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);
    EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(PictureSearchEntryTest, AlbumPicturesAreNamedByTheirReferenceAndOnlyJpegAndPngAreTaken) {
    ui::PhotoAlbum::resetForTesting();
    writeAlbumPicture("42.png", *picture(30, 20)->pngRepresentation());
    writeAlbumPicture("7.gif", std::vector<std::uint8_t>(std::begin(kTinyGif), std::end(kTinyGif)));
    auto utility = shownCamera();
    ui::testing::tap(*ui::testing::findViewByAccessibilityLabel(*window, "相册"));
    advance(0.5);
    auto album = utility->albumPicker();
    ASSERT_TRUE(album);
    ASSERT_EQ(utility->cameraPickerController()->presentedViewController(), album);
    // The album shows the status bar that the camera beneath it hides.
    EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
    // The album is read, and a chosen picture too, off the main thread.
    const auto settleAlbum = [&] {
        // Waits until no background work is left, then lets the main thread deal with what that
        // work handed back. It is needed after opening the album and again after each choice. A
        // failed assertion in here leaves only the lambda, not the test.
        ASSERT_TRUE(runUntil([] { return fnd::backgroundWorkUnderWay() == 0; }));
        runUntilIdle();
    };
    settleAlbum();
    ASSERT_TRUE(album->choosePictureAtIndex(1)) << "7.gif";
    settleAlbum();
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), ZMCameraSearchUtility::kUnsupportedFormatMessage);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    // A refused picture closes nothing, so the user can pick another from the same album, as the
    // next step does.
    EXPECT_EQ(utility->cameraPickerController()->presentedViewController(), album) << "the album stays open";
    EXPECT_FALSE(pushedScreen());
    ASSERT_TRUE(album->choosePictureAtIndex(0)) << "42.png";
    settleAlbum();
    auto screen = pushedScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->imageName(), "42");
    EXPECT_EQ(screen->imageType(), "PNG");
    // An accepted picture closes the album and the camera beneath it together.
    EXPECT_FALSE(tabBar->presentedViewController());
}

TEST_F(PictureSearchEntryTest, AlbumReferenceNames) {
    using Name = std::optional<std::pair<std::string, std::string>>;
    // The name is what stands between "id=" and "&ext=", and the type is what follows, with its
    // case kept: "jpg" stays "jpg". The order matters, so an address with ext before id gives
    // nothing, although both are present.
    const std::pair<const char*, Name> cases[] = {
        {"assets-library://asset/asset.PNG?id=42&ext=PNG", std::pair{"42", "PNG"}},
        {"assets-library://asset/asset.JPG?id=A-1&ext=jpg", std::pair{"A-1", "jpg"}},
        {"assets-library://asset/asset.GIF?id=7&ext=GIF", std::nullopt},
        {"assets-library://asset/asset.PNG", std::nullopt},
        {"assets-library://asset/asset.PNG?ext=PNG&id=4", std::nullopt},
        {"assets-library://asset/asset.PNG?id=4", std::nullopt},
    };
    for (const auto& [url, expected] : cases) {
        const auto named = ZMCameraSearchUtility::albumPictureName(url);
        // AlbumPictureName has no comparison of its own, so it is turned into a pair to be
        // compared with the expected one.
        EXPECT_EQ(named ? Name(std::pair{named->name, named->type}) : Name(), expected) << url;
    }
    // The opposite direction: the album builds such an address from a file name, with the
    // extension in capitals.
    EXPECT_EQ(ui::albumReferenceURL("42.png"), "assets-library://asset/asset.PNG?id=42&ext=PNG");
}

TEST_F(PictureSearchEntryTest, TheOverlayIsBuiltOnceAndItsTipGoesAfterFiveSeconds) {
    auto utility = shownCamera();
    EXPECT_EQ(shutters(), 1u);
    EXPECT_FALSE(utility->isFirstShowCameraView());
    // The tip starts to fade after five seconds and leaves its superview 0.3 s later, so both
    // spans have to pass.
    advance(ZMCameraSearchUtility::kTipSeconds + 0.3);
    EXPECT_FALSE(ui::testing::findViewByText(*window, ZMCameraSearchUtility::kTipText, true)) << "the tip left its overlay";
    utility->cameraBack();
    advance(1);
    EXPECT_FALSE(tabBar->presentedViewController());
    // The same utility shows the same picker again. Its overlay is still there, and since
    // isFirstShowCameraView() is now false, no second one is laid over it.
    utility->showCameraFromViewControllerAnimated(home(), false);
    advance(0.5);
    EXPECT_EQ(tabBar->presentedViewController(), utility->cameraPickerController());
    EXPECT_EQ(shutters(), 1u) << "one overlay for two showings";
    // Ends the showing, and with it the utility's hold on itself, which would otherwise outlast
    // the test.
    utility->dismissSelf(false);
}

TEST_F(PictureSearchEntryTest, IconsTurnWithTheDevice) {
    auto utility = shownCamera();
    auto& application = ui::Application::sharedApplication();
    // True only if all four icons exist and carry exactly this rotation. The comparison has no
    // tolerance, so the angle goes through the same rotation function instead of being compared as
    // numbers.
    const auto iconsTurnedBy = [&](double angle) {
        const auto turn = gfx::AffineTransform::rotation(angle);
        for (const auto& icon : {utility->photoLabBtnImageView(), utility->historyBtnImageView(),
                                 utility->cameraBackBtnImageView(), utility->cameraCenterImageView()})
            if (!icon || icon->transform() != turn)
                return false;
        return true;
    };
    struct Case {
        ui::DeviceOrientation orientation;
        gfx::Rect back;
        double angle;
    };
    // The order of the cases matters. FaceUp and Unknown must change nothing, so each expects what
    // the case before it left. The back button turns about its centre: {10, 25, 69, 32} and {28.5,
    // 6.5, 32, 69} are both centred on (44.5, 41), with width and height swapped.
    const Case cases[] = {
        {ui::DeviceOrientation::LandscapeLeft, {28.5, 6.5, 32, 69}, std::numbers::pi / 2},
        {ui::DeviceOrientation::FaceUp, {28.5, 6.5, 32, 69}, std::numbers::pi / 2},  // unchanged
        {ui::DeviceOrientation::PortraitUpsideDown, {10, 25, 69, 32}, std::numbers::pi},
        {ui::DeviceOrientation::LandscapeRight, {28.5, 6.5, 32, 69}, -std::numbers::pi / 2},
        {ui::DeviceOrientation::Unknown, {28.5, 6.5, 32, 69}, -std::numbers::pi / 2},
        {ui::DeviceOrientation::Portrait, {10, 25, 69, 32}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        // Forgets earlier animations, so the count below belongs to this orientation alone: one
        // for a real turn, none for a position that is ignored.
        ui::Animation::clearRecorded();
        application.setDeviceOrientation(c.orientation);
        EXPECT_EQ(utility->cameraBackButton()->frame(), c.back);
        EXPECT_TRUE(iconsTurnedBy(c.angle));
        const bool turns = c.orientation != ui::DeviceOrientation::FaceUp && c.orientation != ui::DeviceOrientation::Unknown;
        ASSERT_EQ(ui::Animation::recorded().size(), turns ? 1u : 0u);
        if (turns) {
            EXPECT_EQ(ui::Animation::recorded().back().duration, ZMCameraSearchUtility::kRotationSeconds);
            EXPECT_EQ(ui::Animation::recorded().back().curve, ui::AnimationCurve::EaseOut);
        }
    }
    utility->dismissSelf(false);
    // Dismissing the camera also ends the orientation notifications that the utility had asked
    // for.
    EXPECT_FALSE(application.isGeneratingDeviceOrientationNotifications());
}

TEST_F(PictureSearchEntryTest, WithoutACameraNothingShowsAndNothingIsKept) {
    // An empty factory stands for a device without a camera.
    ui::ImagePickerController::setCameraFactory({});
    std::weak_ptr<ZMCameraSearchUtility> weak;
    {
        auto utility = ZMCameraSearchUtility::create();
        weak = utility;
        utility->showCameraFromViewControllerAnimated(home(), false);
        EXPECT_FALSE(tabBar->presentedViewController());
    }
    // With the only outside reference gone, the utility must be destroyed. This would fail if it
    // took hold of itself before checking for a camera, or if its orientation observer kept it
    // alive.
    EXPECT_TRUE(weak.expired()) << "a utility without a camera does not keep itself";
}

TEST_F(PictureSearchEntryTest, FindingViewsByClassName) {
    auto root = ui::View::create({0, 0, 10, 10});
    auto inner = ui::View::create({});
    auto label = ui::Label::create({});
    inner->addSubview(label);
    root->addSubview(ui::View::create({}));
    root->addSubview(inner);
    EXPECT_EQ(ZMCameraSearchUtility::findViewWithName(root, "Label"), label);
    // A view is compared before its subviews, so the root itself is found here, although both of
    // its children have the same class name.
    EXPECT_EQ(ZMCameraSearchUtility::findViewWithName(root, "View"), root);
    EXPECT_FALSE(ZMCameraSearchUtility::findViewWithName(root, "PLCropOverlay"));
    ZMCameraSearchUtility::hideTabBarTip(inner);
    // The view turns transparent at once as far as alpha() tells, but it stays in its superview
    // until the 0.3 s are over.
    EXPECT_EQ(inner->alpha(), 0);
    EXPECT_EQ(inner->superview(), root);
    advance(0.3);
    EXPECT_FALSE(inner->superview());
}

TEST_F(PictureSearchEntryTest, CropAndScale) {
    // The larger of the two ratios is used, so the target is covered completely: 600 / 800 = 0.75
    // beats 600 / 1200 = 0.5. The picture becomes 900 by 600, and half of the surplus 300 is cut
    // off on each side, hence x = -150. The upright picture does the same along y.
    EXPECT_EQ(zm::aspectFillDrawingRect({1200, 800}, {600, 600}), (gfx::Rect{-150, 0, 900, 600}));
    EXPECT_EQ(zm::aspectFillDrawingRect({800, 1200}, {600, 600}), (gfx::Rect{0, -150, 600, 900}));
    EXPECT_EQ(zm::aspectFillDrawingRect({1200, 800}, {1200, 800}), (gfx::Rect{0, 0, 1200, 800}));
    EXPECT_EQ(zm::aspectFillDrawingRect({300, 300}, {600, 600}), (gfx::Rect{0, 0, 600, 600}));
    // The band on the picture's left eighth falls outside the centred square.
    auto scaled = zm::imageByScalingAndCroppingForSize(picture(1200, 800), {600, 600});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 600);
    // The band is 1200 / 8 = 150 pixels wide, or 112.5 after scaling, and the crop removes 150 on
    // the left. Column 2 therefore shows the picture beyond the band.
    EXPECT_EQ(scaled->pixelAt(2, 300) >> 24, 40u) << "no red band left";
    auto doubled = zm::imageByScalingAndCroppingForSize(picture(1200, 800), {100, 75}, 2);
    ASSERT_TRUE(doubled);
    // The size is given in points, so a width of 100 at scale 2 makes 200 pixels.
    EXPECT_EQ(doubled->pixelWidth(), 200);
    EXPECT_EQ(doubled->scale(), 2);
}

TEST_F(PictureSearchEntryTest, TheBarKeepsItsBackgroundPictureBehindEverythingAdded) {
    auto bar = ui::NavigationBar::create();
    bar->addSubview(ui::View::create({}));
    zm::setBackgroundImage(*bar);
    // Setting the picture a second time must not add another view, which the count by tag below
    // checks.
    zm::setBackgroundImage(*bar);
    auto background = bar->viewWithTag(ui::NavigationBar::kBackgroundImageTag);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->frame(), (gfx::Rect{0, 0, 320, 44}));
    EXPECT_EQ(std::count_if(bar->subviews().begin(), bar->subviews().end(),
                            [](const auto& v) { return v->tag() == ui::NavigationBar::kBackgroundImageTag; }), 1);
    bar->addSubview(ui::View::create({}));
    // Even a view inserted at index 0 ends up in front of the background, which stays the first
    // subview. Otherwise the picture would cover what the bar shows.
    bar->insertSubviewAtIndex(ui::View::create({}), 0);
    EXPECT_EQ(bar->subviews().front(), background);
    bar->pushNavigationItem(ui::NavigationItem::create("图书信息"));
    EXPECT_EQ(bar->subviews().front(), background);
    zm::removeBarBackgroundImage(*bar);
    EXPECT_FALSE(bar->viewWithTag(ui::NavigationBar::kBackgroundImageTag));
}

}  // namespace
}  // namespace picturetest
