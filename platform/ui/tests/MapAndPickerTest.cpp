/*
 * Puts the map view, the image picker and the people picker in a window, works them by taps and
 * direct calls, and checks both what is shown and what their delegates record. The map tests
 * compare regions, points and pixels with numbers worked out from the coordinates. The picker
 * tests present a picker, let time pass or background work finish, and only then look for views.
 * The photo album, the camera factory and the address book are shared by the whole process, so
 * tests set them up before use, and the fixtures undo the last two afterwards.
 */
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/PeoplePickerController.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/media/SyntheticFrameSource.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using ui::Ref;

// Appends one opaque RGBA pixel at a time. Read back through pixelAt, red sits in the highest byte
// and alpha in the lowest, so pure red is 0xFF0000FF.
gfx::ImageRef solidPicture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {r, g, b, 255});
    return gfx::Image::create(w, h, std::move(px));
}

// Does nothing unless the environment variable names a folder that is not empty, so an ordinary
// run writes no files and cannot fail here.
void keepPicture(ui::View& view, const std::string& name) {
    if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
        EXPECT_TRUE(ui::writeSnapshotPng(view, std::string(folder) + "/" + name + ".png"));
    }
}

// Keeps the titles in the order of selection and counts region changes, so a test can tell one
// change from several.
class MapSelections : public ui::MapViewDelegate {
public:
    std::vector<std::string> selected;
    int regionChanges = 0;
    void mapViewRegionDidChange(ui::MapView&) override { ++regionChanges; }
    void mapViewDidSelectAnnotation(ui::MapView&, const Ref<ui::MapAnnotation>& a) override { selected.push_back(a->title); }
};

class MapViewTest : public ui::testing::UiTest {};

TEST_F(MapViewTest, AnnotationsAreFittedAndPinsShowCalloutsOverCirclesAndTheUserLocation) {
    auto window = makeWindow();
    auto map = ui::MapView::create({0, 20, 320, 400});
    window->addSubview(map);
    auto watcher = std::make_shared<MapSelections>();
    map->setDelegate(watcher);
    // The two places lie 0.04 degrees apart in latitude and 0.06 in longitude, with their middle
    // at 39.93, 116.42. The expected region below comes from these numbers.
    auto shop = ui::MapAnnotation::create({39.91, 116.39}, "王府井店", "营业至22:00");
    auto depot = ui::MapAnnotation::create({39.95, 116.45}, "望京仓");
    map->addAnnotation(shop);
    map->addAnnotation(depot);
    map->setShowsUserLocation(true);
    map->setUserLocation({39.93, 116.40});
    map->addOverlay({{39.93, 116.40}, 1000});
    map->showAllAnnotations();
    // Exactly one change: the annotations, the user's location and the overlay added before must
    // not move the region by themselves.
    EXPECT_EQ(watcher->regionChanges, 1);
    const auto& region = map->region();
    EXPECT_NEAR(region.center.latitude, 39.93, 1e-9);
    EXPECT_NEAR(region.center.longitude, 116.42, 1e-9);
    // A fifth on each side makes 0.04 * 1.4 = 0.056 and 0.06 * 1.4 = 0.084. These are lower
    // bounds, since fitting the view's proportions may widen one of them.
    EXPECT_GE(region.span.latitudeDelta, 0.04 * 1.4 - 1e-9) << "a fifth of the span on each side";
    EXPECT_GE(region.span.longitudeDelta, 0.06 * 1.4 - 1e-9);
    // Divides each span by its padded minimum. The smaller quotient must be 1, which means at
    // least one axis was left at its minimum.
    EXPECT_NEAR(std::min(region.span.latitudeDelta / 0.056, region.span.longitudeDelta / 0.084), 1, 1e-9)
        << "only one axis widens";
    // A circle stays round: as many points across as down.
    const gfx::Point centre = map->convertCoordinateToPoint({39.93, 116.40});
    // Half of a 2000-metre span is 1000 metres, the overlay's radius, so the two points below lie
    // on the circle's edge to the north and to the east.
    const auto north = ui::regionMakeWithDistance({39.93, 116.40}, 2000, 2000);
    const gfx::Point up = map->convertCoordinateToPoint({39.93 + north.span.latitudeDelta / 2, 116.40});
    const gfx::Point right = map->convertCoordinateToPoint({39.93, 116.40 + north.span.longitudeDelta / 2});
    // y grows downwards, so the northern point has the smaller y and both differences come out
    // positive.
    EXPECT_NEAR(centre.y - up.y, right.x - centre.x, 1e-6);
    // Runs the pending view updates before the pins' frames are read.
    ui::View::flushPendingUpdates();
    for (const auto& annotation : {shop, depot}) {
        const gfx::Point at = map->convertCoordinateToPoint(annotation->coordinate);
        // Each place must keep at least 20 points from every edge of the map.
        EXPECT_TRUE(map->bounds().inset(20, 20).contains(at)) << annotation->title;
        const auto pin = map->viewForAnnotation(annotation);
        // The pin hangs on the middle of its bottom edge, not on its centre, so a change to the
        // pin's size must keep that point in place.
        EXPECT_EQ((gfx::Point{pin->frame().midX(), pin->frame().maxY()}), at)
            << "the pin's point on the place";
        const auto back = map->convertPointToCoordinate(at);
        EXPECT_NEAR(back.latitude, annotation->coordinate.latitude, 1e-9);
    }

    ui::testing::tap(*map->viewForAnnotation(shop));
    EXPECT_EQ(watcher->selected, std::vector<std::string>{"王府井店"});
    ASSERT_TRUE(map->calloutView());
    EXPECT_TRUE(ui::testing::findViewByText(*map, "营业至22:00"));
    // The callout sits above the pin and may reach less than one point into it.
    EXPECT_LT(map->calloutView()->frame().maxY(), map->viewForAnnotation(shop)->frame().minY() + 1);

    const Ref<ui::View> mapRef = map;
    // Scale 1 makes one pixel of one point, so map points can be used directly as pixel positions.
    auto image = ui::snapshotImage(*mapRef, 1);
    ASSERT_TRUE(image);
    const gfx::Point user = map->convertCoordinateToPoint({39.93, 116.40});
    const std::uint32_t dot = (*image)->pixelAt(int(user.x), int(user.y));
    // Shifting by 8 leaves blue in the low byte; the red check below shifts by 24.
    EXPECT_GT(dot >> 8 & 0xFF, 200u) << "the blue user dot";
    const gfx::Point pinHead = map->viewForAnnotation(depot)->frame().origin;
    EXPECT_GT((*image)->pixelAt(int(pinHead.x + 8), int(pinHead.y + 9)) >> 24, 200u) << "a red pin";
    keepPicture(*map, "map");

    // The shop is still selected with its callout open, so removing it has to clear the callout as
    // well as the pin.
    map->removeAnnotation(shop);
    EXPECT_FALSE(map->calloutView()) << "its callout goes with it";
    EXPECT_EQ(map->annotations().size(), 1u);
}

// A region asked for in other proportions than the view's is shown whole, one span widened, so that a
// circle stays round: squeezed north-south, squeezed east-west, and already fitting.
TEST_F(MapViewTest, ASetRegionKeepsTheViewsProportions) {
    // The flags say which span has to grow to match the view. False is checked too: that span must
    // stay as it was asked for.
    struct Case {
        double latitudeSpan, longitudeSpan;
        bool latitudeWidens, longitudeWidens;
    };
    const geo::Coordinate centre{30.25, 120.15};
    // Degrees of longitude per degree of latitude for the same distance. It is above 1 here
    // because meridians draw together away from the equator.
    const double across = ui::regionMakeWithDistance(centre, 1000, 1000).span.longitudeDelta /
                          ui::regionMakeWithDistance(centre, 1000, 1000).span.latitudeDelta;
    // The view is 320 by 400, so the fitting longitude span is latitude * across * 0.8. For 0.02
    // that is less than the 0.04 asked, so latitude widens; for 0.05 it is more than 0.01, so
    // longitude widens; the third case is built to fit exactly.
    for (const Case& c : {Case{0.02, 0.04, true, false}, Case{0.05, 0.01, false, true},
                          Case{0.04, 0.04 * across * 320 / 400, false, false}}) {
        // The map is in no window: the region and the conversions must be right without one.
        auto map = ui::MapView::create({0, 0, 320, 400});
        map->setRegion({centre, {c.latitudeSpan, c.longitudeSpan}});
        const auto& shown = map->region().span;
        const std::string name = std::to_string(c.latitudeSpan) + " by " + std::to_string(c.longitudeSpan);
        EXPECT_EQ(shown.latitudeDelta > c.latitudeSpan + 1e-9, c.latitudeWidens) << name;
        EXPECT_EQ(shown.longitudeDelta > c.longitudeSpan + 1e-9, c.longitudeWidens) << name;
        EXPECT_GE(shown.latitudeDelta, c.latitudeSpan - 1e-9) << name;
        EXPECT_GE(shown.longitudeDelta, c.longitudeSpan - 1e-9) << name;
        const auto kilometre = ui::regionMakeWithDistance(centre, 1000, 1000).span;
        const gfx::Point middle = map->convertCoordinateToPoint(centre);
        const gfx::Point north = map->convertCoordinateToPoint({centre.latitude + kilometre.latitudeDelta, centre.longitude});
        const gfx::Point east = map->convertCoordinateToPoint({centre.latitude, centre.longitude + kilometre.longitudeDelta});
        // A kilometre north and a kilometre east must cover the same number of points, whichever
        // span was widened.
        EXPECT_NEAR(middle.y - north.y, east.x - middle.x, 1e-6) << name;
    }
}

// --- the image picker ---

class PickerRecorder : public ui::ImagePickerControllerDelegate {
public:
    // One entry for each finished pick, so the size shows whether a pick came through once, twice
    // or not at all.
    std::vector<ui::PickedMedia> picked;
    int cancels = 0;
    void imagePickerDidFinishPickingMedia(ui::ImagePickerController&, const ui::PickedMedia& m) override {
        picked.push_back(m);
    }
    void imagePickerDidCancel(ui::ImagePickerController&) override { ++cancels; }
};

class ImagePickerTest : public ui::testing::ScreenTest {
protected:
    // The factory is static and would outlive the test. The camera test begins by expecting no
    // camera, which holds only if an earlier test's factory is gone.
    void TearDown() override {
        ui::ImagePickerController::setCameraFactory({});
        ScreenTest::TearDown();
    }
    // The album's reads and thumbnails are made off the main thread: until they are done and shown.
    void settleAlbum() {
        // A count of zero means the workers have finished, but their results may still be waiting
        // on the main loop, so the loop is then run until idle.
        ASSERT_TRUE(runUntil([] { return fnd::backgroundWorkUnderWay() == 0; }));
        runUntilIdle();
    }
};

TEST_F(ImagePickerTest, AnEmptyAlbumSaysSoAndAFullOneDoesNot) {
    // The album outlives a single test, so it is emptied first; otherwise pictures saved elsewhere
    // would hide the message.
    ui::PhotoAlbum::resetForTesting();
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    screen->presentViewController(ui::ImagePickerController::create(), false);
    settleAlbum();
    EXPECT_TRUE(ui::testing::findViewByText(*window, "没有照片"));
    screen->dismissViewControllerAnimated(false);
    ASSERT_TRUE(ui::PhotoAlbum::saveImage(*solidPicture(4, 4, 255, 0, 0)));
    // A new picker is presented after the save, so the picture is found by its own reading of the
    // album.
    screen->presentViewController(ui::ImagePickerController::create(), false);
    settleAlbum();
    EXPECT_FALSE(ui::testing::findViewByText(*window, "没有照片"));
}

TEST_F(ImagePickerTest, ChoosingAnAlbumPictureWithEditingAndCancelling) {
    ui::PhotoAlbum::resetForTesting();
    ASSERT_TRUE(ui::PhotoAlbum::saveImage(*solidPicture(40, 20, 255, 0, 0)));
    ASSERT_TRUE(ui::PhotoAlbum::saveImage(*solidPicture(30, 30, 0, 0, 255)));
    // After a reset the names count from 1 in the order of saving, which the later lookups by name
    // and index depend on.
    EXPECT_EQ(ui::PhotoAlbum::pictureNames(), (std::vector<std::string>{"IMG_1.png", "IMG_2.png"}));
    // A name that leads out of the album by a path yields no picture.
    EXPECT_FALSE(ui::PhotoAlbum::pictureNamed("../secret.png"));

    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    auto recorder = std::make_shared<PickerRecorder>();
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    picker->setPickerDelegate(recorder);
    screen->presentViewController(picker, false);
    settleAlbum();
    // Thumbnails show no text; they are found by the picture's file name as their accessibility
    // label.
    auto thumb = ui::testing::findViewByAccessibilityLabel(*window, "IMG_1.png");
    ASSERT_TRUE(thumb);
    ui::testing::tap(*thumb);
    // The tap starts reading the full picture in the background. The read has to finish, and the
    // editing screen then gets a second to arrive.
    settleAlbum();
    advance(1);
    ASSERT_TRUE(picker->pictureBeingEdited()) << "the editing screen first";
    EXPECT_TRUE(recorder->picked.empty());
    ASSERT_TRUE(ui::testing::findViewByText(*window, "选取"));
    ui::testing::tap(*ui::testing::findViewByText(*window, "选取"));
    ASSERT_EQ(recorder->picked.size(), 1u);
    // A reference into the recorder's vector. The second pick below appends to that vector and may
    // move its elements, so this must not be used after it.
    const auto& media = recorder->picked[0];
    EXPECT_EQ(media.albumName, "IMG_1.png");
    EXPECT_EQ(media.originalImage->pixelWidth(), 40);
    // The square's side is the shorter edge, 20, and it starts at x (40 - 20) / 2 = 10.
    EXPECT_EQ(media.cropRect, gfx::Rect(10, 0, 20, 20)) << "the middle square";
    EXPECT_EQ(media.editedImage->pixelWidth(), 20);
    EXPECT_EQ(media.editedImage->pixelAt(0, 0), 0xFF0000FFu);

    screen->dismissViewControllerAnimated(false);
    advance(1);
    auto plain = ui::ImagePickerController::create();
    plain->setPickerDelegate(recorder);
    screen->presentViewController(plain, false);
    settleAlbum();
    // The same recorder serves both pickers, so the second one is measured by growth.
    const std::size_t before = recorder->picked.size();
    // True means only that the choice was accepted; the delegate hears of it once the read is
    // done. Index 1 is IMG_2.png.
    EXPECT_TRUE(plain->choosePictureAtIndex(1));
    EXPECT_FALSE(plain->choosePictureAtIndex(0)) << "a second tap while the first picture is read";
    settleAlbum();
    ASSERT_EQ(recorder->picked.size(), before + 1);
    EXPECT_EQ(recorder->picked.back().albumName, "IMG_2.png");
    EXPECT_FALSE(recorder->picked.back().editedImage) << "no editing asked";
    // The album holds two pictures, so index 5 is refused.
    EXPECT_FALSE(plain->choosePictureAtIndex(5));
    plain->cancel();
    EXPECT_EQ(recorder->cancels, 1);
}

// Thirty pictures, one of them far larger than the screen: each thumbnail shows its own picture fitted to its
// 75 points, and the grid scrolls to the last one, which a tap chooses.
TEST_F(ImagePickerTest, AGridOfThirtyThumbnailsScrollsToTheLast) {
    ui::PhotoAlbum::resetForTesting();
    for (int i = 0; i < 30; ++i) {
        // The second picture saved, IMG_2.png, is the huge one. It alone has any green, which is
        // what the pixel checks below look for.
        const bool huge = i == 1;
        // Widths run from 60 up by one so that a picture can be told by its width. The largest i *
        // 8 is 29 * 8 = 232, which still fits a byte.
        const auto picture = solidPicture(huge ? 1500 : 60 + i, huge ? 2000 : 40, static_cast<std::uint8_t>(i * 8),
                                          huge ? 255 : 0, static_cast<std::uint8_t>(255 - i * 8));
        ASSERT_TRUE(ui::PhotoAlbum::saveImage(*picture));
    }
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    auto recorder = std::make_shared<PickerRecorder>();
    auto picker = ui::ImagePickerController::create();
    picker->setPickerDelegate(recorder);
    screen->presentViewController(picker, false);
    settleAlbum();

    const auto names = ui::PhotoAlbum::pictureNames();
    ASSERT_EQ(names.size(), 30u);
    // The cast to Button is needed to read the image the thumbnail holds for its normal state.
    auto hugeThumb = std::dynamic_pointer_cast<ui::Button>(ui::testing::findViewByAccessibilityLabel(*window, "IMG_2.png"));
    ASSERT_TRUE(hugeThumb);
    const auto image = hugeThumb->imageForState(ui::ControlStateNormal);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{75, 75})) << "drawn at the thumbnail's size";
    // The image held must have only the pixels that 75 points need at the screen's scale, not the
    // 1500 of the original.
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(75 * ui::Screen::scale()));
    // The neighbours of the huge picture (the grid is in name order) show their own colours.
    const auto hugeAt = static_cast<std::size_t>(std::find(names.begin(), names.end(), "IMG_2.png") - names.begin());
    // Names sort as text: IMG_1, IMG_10 to IMG_19, then IMG_2 at index 11. The loop reads four
    // places to each side, so this guards those indexes.
    ASSERT_TRUE(hugeAt >= 4 && hugeAt + 4 < names.size());
    ui::View::flushPendingUpdates();
    window->layoutIfNeeded();
    auto shot = ui::snapshotImage(*window, 1);
    ASSERT_TRUE(shot.ok());
    keepPicture(*window, "album-grid");
    for (const std::size_t at : {hugeAt - 4, hugeAt - 1, hugeAt + 1, hugeAt + 4}) {
        const std::string& name = names[at];
        auto thumb = ui::testing::findViewByAccessibilityLabel(*window, name);
        ASSERT_TRUE(thumb);
        // A null target view gives window coordinates, which match the window's snapshot at scale
        // 1.
        const gfx::Rect frame = thumb->convertRectToView(thumb->bounds(), nullptr);
        const std::uint32_t rgba = (*shot)->pixelAt(static_cast<int>(frame.midX()), static_cast<int>(frame.midY()));
        // The neighbours were made with green 0, so green at the middle of one means the huge
        // picture spilled over or was shown in the wrong place.
        EXPECT_EQ(rgba >> 16 & 0xFF, 0u) << name << ": no green of the huge picture";
    }

    // In text order the last name is IMG_9.png, not IMG_30.png. It was saved at i = 8, so it is 60
    // + 8 = 68 pixels wide, the same as 59 + 9.
    auto last = ui::testing::findViewByAccessibilityLabel(*window, names.back());
    ASSERT_TRUE(last);
    // The thumbnails must be direct children of the scroll view, or the cast gives null. The raw
    // pointer stays good while the window keeps the grid.
    auto* grid = dynamic_cast<ui::ScrollView*>(last->superview().get());
    ASSERT_TRUE(grid);
    EXPECT_GT(last->frame().maxY(), grid->bounds().height()) << "the last row starts below the screen";
    // Content height less visible height is the furthest offset down. It is set without animation,
    // so the tap that follows meets the row in its final place.
    grid->setContentOffset({0, grid->contentSize().height - grid->bounds().height()}, false);
    ui::testing::tap(*last);
    settleAlbum();
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0].albumName, names.back());
    // IMG_<n> is the n-th picture saved, 59 + n pixels wide.
    EXPECT_EQ(recorder->picked[0].originalImage->pixelWidth(), 59 + std::stoi(names.back().substr(4)));
}

TEST_F(ImagePickerTest, TakingACameraFrame) {
    // Has to come before the factory is set, since the factory is what makes the camera available.
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    // Static because the frame view carries a bare pointer to these bytes, and because lambdas
    // without captures can still reach it.
    static const std::vector<std::uint8_t> greenFrame = [] {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < 8 * 6; ++i)
            px.insert(px.end(), {0, 200, 0, 255});  // B, G, R, A
        return px;
    }();
    // The source gives the same frame at any time it is asked for. The 32 is the row length in
    // bytes, 8 pixels of 4.
    ui::ImagePickerController::setCameraFactory([] {
        return std::make_unique<media::SyntheticFrameSource>(media::FrameSize{8, 6}, [](int64_t) {
            return std::optional<media::FrameView>(media::FrameView{greenFrame.data(), 8, 6, 32, media::PixelFormat::BGRA32});
        });
    });
    ASSERT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    auto recorder = std::make_shared<PickerRecorder>();
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    picker->setPickerDelegate(recorder);
    // The picker is not on screen yet, so no frame has arrived and a picture is refused.
    EXPECT_FALSE(picker->takePicture()) << "no frame yet";
    screen->presentViewController(picker, false);
    // Gives the source time to deliver a frame before the preview is checked.
    advance(0.5);
    ASSERT_TRUE(picker->previewPicture());
    auto shutter = ui::testing::findViewByText(*window, "拍照");
    ASSERT_TRUE(shutter);
    ui::testing::tap(*shutter);
    ASSERT_EQ(recorder->picked.size(), 1u);
    // The frame's B, G, R, A bytes 0, 200, 0, 255 come out in RGBA order; 200 is 0xC8.
    EXPECT_EQ(recorder->picked[0].originalImage->pixelAt(3, 3), 0x00C800FFu);
    // A camera picture does not come from the album, so it has no album name.
    EXPECT_TRUE(recorder->picked[0].albumName.empty());
}

TEST_F(ImagePickerTest, CameraOverlayAndItsOwnControlsSwitchedOff) {
    // One value in every byte: this test looks at the layout around the preview and never at its
    // pixels.
    static const std::vector<std::uint8_t> frame(8 * 6 * 4, 90);
    ui::ImagePickerController::setCameraFactory([] {
        return std::make_unique<media::SyntheticFrameSource>(media::FrameSize{8, 6}, [](int64_t) {
            return std::optional<media::FrameView>(media::FrameView{frame.data(), 8, 6, 32, media::PixelFormat::BGRA32});
        });
    });
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    EXPECT_TRUE(picker->showsCameraControls()) << "shown unless switched off";
    // Set before presenting, so the screen must come up without the controls; further down they
    // are switched on while it shows.
    picker->setShowsCameraControls(false);
    // Each overlay carries a text of its own, so a test can tell which one is in the window.
    const auto overlay = [](const char* text) {
        auto view = ui::View::create({0, 0, 320, 100});
        auto label = ui::Label::create({0, 0, 320, 20});
        label->setText(text);
        view->addSubview(label);
        return view;
    };
    auto first = overlay("第一层");
    picker->setCameraOverlayView(first);
    screen->presentViewController(picker, false);
    advance(0.5);
    EXPECT_FALSE(ui::testing::findViewByText(*window, "拍照")) << "the shutter is switched off";
    EXPECT_FALSE(ui::testing::findViewByText(*window, "取消"));
    auto preview = ui::testing::findViewOfType<ui::ImageView>(*picker->topViewController()->view());
    ASSERT_TRUE(preview);
    // With the controls off the preview has the full height. Once they are on, it must be lower
    // than the screen to leave them room.
    EXPECT_EQ(preview->frame().height(), picker->topViewController()->view()->bounds().height()) << "the preview fills the screen";
    ASSERT_TRUE(ui::testing::findViewByText(*window, "第一层"));
    // Later subviews are drawn over earlier ones, so the last in the list is the topmost.
    EXPECT_EQ(picker->topViewController()->view()->subviews().back(), first) << "the overlay lies on top";

    // Another overlay takes the first one's place; the controls come back when switched on.
    auto second = overlay("第二层");
    // Replaced while the camera is on screen: the old overlay must leave its superview, or both
    // would lie over the preview.
    picker->setCameraOverlayView(second);
    EXPECT_FALSE(first->superview());
    EXPECT_TRUE(ui::testing::findViewByText(*window, "第二层"));
    picker->setShowsCameraControls(true);
    EXPECT_TRUE(ui::testing::findViewByText(*window, "拍照"));
    EXPECT_LT(preview->frame().height(), picker->topViewController()->view()->bounds().height());
    // Null takes the overlay away and puts nothing in its place.
    picker->setCameraOverlayView(nullptr);
    EXPECT_FALSE(second->superview());
}

// --- the people picker ---

class PeopleRecorder : public ui::PeoplePickerDelegate {
public:
    std::vector<std::string> chosen;  // "name phone"
    int cancels = 0;
    // The answer given when a person is selected. A test sets it to false to keep that person's
    // phone list from opening.
    bool openPeople = true;
    std::optional<bool> peoplePickerShouldContinueAfterSelectingPerson(ui::PeoplePickerController&,
                                                                     const contacts::Person&) override {
        return openPeople;
    }
    std::optional<bool> peoplePickerShouldContinueAfterSelectingPhone(ui::PeoplePickerController&,
                                                                    const contacts::Person& person,
                                                                    std::size_t index) override {
        // at() throws on an index outside the person's phones, so a wrong index from the picker
        // fails the test loudly.
        chosen.push_back(person.compositeName() + " " + person.phones.at(index).value);
        return false;
    }
    void peoplePickerDidCancel(ui::PeoplePickerController&) override { ++cancels; }
};

// Gives every phone the mobile label. An empty list is allowed and makes a person without numbers.
contacts::Person personNamed(contacts::RecordId id, std::string last, std::string first,
                             std::vector<std::string> phones) {
    contacts::Person person;
    person.recordId = id;
    person.lastName = std::move(last);
    person.firstName = std::move(first);
    for (auto& phone : phones)
        person.phones.push_back({contacts::kLabelMobile, std::move(phone)});
    return person;
}

// Fills the shared address book with three people who have two, one and no phones.
class PeoplePickerTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& book = contacts::AddressBook::shared();
        book.replacePeople({personNamed(1, "王", "小明", {"138 0013 8000", "010-6552 9988"}),
                            personNamed(2, "李", "雷", {"139 1111 2222"}), personNamed(3, "张", "三", {})});
        // With the status undecided the picker has to ask for access, and the answer set on the
        // next line is what it gets.
        book.setAuthorizationStatus(contacts::AuthorizationStatus::NotDetermined);
        book.setAccessAnswer(true);
    }
    // Empties the book and takes back the status the picker's request may have changed, so the
    // next test starts undecided again.
    void TearDown() override {
        contacts::AddressBook::shared().replacePeople({});
        contacts::AddressBook::shared().setAuthorizationStatus(contacts::AuthorizationStatus::NotDetermined);
        UiTest::TearDown();
    }
};

TEST_F(PeoplePickerTest, APersonsPhoneIsChosenFromTheListAndTheSearch) {
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    auto recorder = std::make_shared<PeopleRecorder>();
    auto picker = ui::PeoplePickerController::create();
    picker->setPickerDelegate(recorder);
    screen->presentViewController(picker, false);
    // Leaves time for the request for access to be answered and the list to fill.
    advance(1);
    ASSERT_EQ(picker->shownPeople().size(), 3u) << "access asked for and granted";

    // These digits occur in 138 0013 8000 and in no other number of the three people.
    picker->search("0013");
    ASSERT_EQ(picker->shownPeople().size(), 1u) << "numbers match on their digits";
    EXPECT_EQ(picker->shownPeople()[0].compositeName(), "王小明");
    // An empty search brings all three back, so typing in the field starts from the whole list.
    picker->search("");
    auto field = ui::testing::findViewOfType<ui::TextField>(*window);
    ASSERT_TRUE(field);
    ui::testing::typeText(*field, "李");
    ASSERT_EQ(picker->shownPeople().size(), 1u) << "typing in the search field searches";
    EXPECT_EQ(picker->searchText(), "李");
    // Deletes the one character typed, which ends the search; without this the row tapped next
    // would still be filtered out.
    field->deleteBackward();
    field->resignFirstResponder();
    ui::View::flushPendingUpdates();

    auto row = ui::testing::findViewByText(*window, "王小明");
    ASSERT_TRUE(row) << ui::testing::dumpViewTree(*window);
    ui::testing::tap(*row);
    advance(1);
    ASSERT_TRUE(picker->chosenPerson());
    ui::View::flushPendingUpdates();
    // The person's second number, so the index passed to the delegate has to be 1; a picker
    // passing 0 would record the other one.
    auto phone = ui::testing::findViewByText(*window, "010-6552 9988");
    ASSERT_TRUE(phone);
    ui::testing::tap(*phone);
    EXPECT_EQ(recorder->chosen, std::vector<std::string>{"王小明 010-6552 9988"});

    // Selecting still returns true, because the row exists, but no further screen may be pushed,
    // which the unchanged count shows.
    recorder->openPeople = false;
    const std::size_t screens = picker->viewControllers().size();
    EXPECT_TRUE(picker->selectPersonAtIndex(0));
    EXPECT_EQ(picker->viewControllers().size(), screens) << "the delegate kept the person's phones closed";
    // The person has two phones, so index 9 is refused and nothing is recorded.
    EXPECT_FALSE(picker->selectPhoneAtIndex(9));
    picker->cancel();
    EXPECT_EQ(recorder->cancels, 1);
}

TEST_F(PeoplePickerTest, WithoutAccessTheListStaysEmpty) {
    // Replaces the answer SetUp gave. It must come before the picker is presented, as that is when
    // access is asked for.
    contacts::AddressBook::shared().setAccessAnswer(false);
    auto window = makeWindow();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    auto picker = ui::PeoplePickerController::create();
    screen->presentViewController(picker, false);
    advance(1);
    EXPECT_TRUE(picker->shownPeople().empty());
    // The people are in the book all the same; with none of them shown, even index 0 is out of
    // range.
    EXPECT_FALSE(picker->selectPersonAtIndex(0));
}

}  // namespace
