// The zoomable picture view and the photo browser.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shopping/search/screens/SimplePhotoBrowserController.h"
#include "shopping/search/screens/SimplePhotoView.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/PhotoAlbum.h"

#include <chrono>
#include <thread>

namespace {

using zm::SimplePhotoBrowserController;
using zm::SimplePhotoView;

// Runs the photo view and the photo browser against pictures served by the loopback server, and
// reads the results back through their accessors. A test routes its addresses first, then shows a
// view or browser in the shared window, then waits on the main loop until the picture or overlay
// it expects is there. Pictures are told apart by pixel size alone, so tests that swap pictures
// use different dimensions. The device's screen is shared state that one test changes, and
// teardown puts it back.
class PhotoViewsTest : public listtest::ListScreenTest {
protected:
    void TearDown() override {
        // The scale decides which address the browser asks for, so a test that leaves scale 1
        // behind would change what later tests load. It is restored here even when the test
        // stopped early on a failed assertion.
        fnd::Device::current().setScreen({320, 480}, 2);
        ListScreenTest::TearDown();
    }

    // A photo view in a window, the size of the screen below the status bar.
    ui::Ref<SimplePhotoView> shownPhotoView() {
        // The window goes into the fixture's member, so it outlives this helper; the zoom test
        // sends its taps through it.
        window = makeWindow();
        auto view = SimplePhotoView::create({0, 20, 320, 460});
        window->addSubview(view);
        return view;
    }
    // Waits for the picture to arrive and answers false when the wait ends without one of that
    // size. The null check comes first because the view has no picture until the load ends.
    bool showsPicture(const SimplePhotoView& view, gfx::Size size) {
        return runUntil([&] { return view.image() && view.image()->size() == size; });
    }

    // A browser over five served pictures, opened at `selected`.
    ui::Ref<SimplePhotoBrowserController> openBrowser(int selected) {
        std::vector<std::string> photos;
        for (int i = 0; i < 5; ++i)
            photos.push_back(servePicture("/photo/" + std::to_string(i) + ".png", 80, 60));
        // The same pictures again under the suffixed addresses that a screen of scale 1 asks for;
        // the plain ones above answer a screen of scale 2. With both routed, a browser can be
        // opened at either scale without running into a missing picture.
        for (int i = 0; i < 5; ++i)
            servePicture("/photo/" + std::to_string(i) + ".png_670x670.jpg", 80, 60);
        auto browser = SimplePhotoBrowserController::create();
        browser->setPhotos(photos);
        // The index counts from zero, while the title counts from one: 2 gives "3 of 5".
        browser->setSelectedIndex(selected);
        window = makeWindow();
        window->setRootViewController(browser);
        runUntilIdle();
        return browser;
    }

    ui::Ref<ui::Window> window;
};

TEST_F(PhotoViewsTest, AFailingPictureIsAskedThreeTimesThenShowsNoPicture) {
    zmtest::ScriptedAnswer missing;
    missing.status = 404;
    server().route("/missing.png", missing);
    auto view = shownPhotoView();
    // The spaces around the address check the trimming; the getter must answer the address without
    // them.
    view->setImageURL(" " + server().url("/missing.png") + " ");
    EXPECT_EQ(view->imageURL(), server().url("/missing.png")) << "trimmed";
    // The placeholder is made for the view's own bounds, 320 x 460 here, so its size is computed
    // the same way instead of being written out.
    const gfx::Size noPicture = zm::emptyImageForSize(view->bounds().size)->size();
    ASSERT_TRUE(runUntil([&] { return view->imageView()->image() && view->imageView()->image()->size() == noPicture; }));
    EXPECT_EQ(server().requestCount("/missing.png"), 3u);
    EXPECT_EQ(view->reTryTimes(), 0);
    // Setting the same address again does not restore the loads: the count of remaining tries is 0
    // and the server still sees three requests.
    view->setImageURL(server().url("/missing.png"));
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/missing.png"), 3u) << "no loads left for the same address";
}

TEST_F(PhotoViewsTest, AnAnswerForAnAddressNoLongerShownIsDropped) {
    zmtest::ScriptedAnswer slow;
    slow.body = pngOf(40, 40);
    slow.contentType = "image/png";
    // The server keeps this answer back until release() is called, which makes the old address
    // answer after the new one.
    slow.hold = true;
    server().route("/old.png", slow);
    const std::string current = servePicture("/new.png", 60, 30);
    auto view = shownPhotoView();
    view->setImageURL(server().url("/old.png"));
    // The old request must have reached the server before the address changes; otherwise there
    // might be no late answer to ignore.
    ASSERT_TRUE(server().waitForRequests(1));
    view->setImageURL(current);
    ASSERT_TRUE(showsPicture(*view, {60, 30}));
    server().release("/old.png");
    // The condition is never true, so this just runs the loop for half a second to let the
    // released answer arrive. Its result is false by design and is not checked.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(view->image()->size(), (gfx::Size{60, 30})) << "the late answer of the old address is ignored";
}

// The smallest scale is the one that fits the whole picture into the 320 x 460 view, but not above
// 1. For 40 x 40 it stays 1; for 1280 x 920 the width gives 320 / 1280 = 0.25 and the height 460 /
// 920 = 0.5, and the smaller one wins.
TEST_F(PhotoViewsTest, PicturesFitTheViewAndADoubleTapTogglesTheZoom) {
    auto view = shownPhotoView();
    view->setImageURL(servePicture("/small.png", 40, 40));
    ASSERT_TRUE(showsPicture(*view, {40, 40}));
    EXPECT_EQ(view->minScale(), 1) << "a small picture is not zoomed";
    EXPECT_EQ(view->photoView()->zoomScale(), 1);
    EXPECT_EQ(view->imageView()->contentMode(), ui::ContentMode::ScaleAspectFit) << "it grows to fill the view, whole";
    EXPECT_EQ(view->photoView()->contentSize(), (gfx::Size{320, 460}));

    const std::string big = pngOf(1280, 920);
    view->setImage(*gfx::Image::decode(std::vector<std::uint8_t>(big.begin(), big.end())));
    EXPECT_EQ(view->minScale(), 0.25) << "the whole picture shows at first";
    EXPECT_EQ(view->photoView()->zoomScale(), 0.25);
    // The last argument is the number of taps. The first double tap goes from the smallest scale
    // to 2, the second returns to 0.25.
    ui::testing::tapAtPoint(*window, {160, 200}, 2);
    EXPECT_EQ(view->photoView()->zoomScale(), 2);
    ui::testing::tapAtPoint(*window, {160, 200}, 2);
    EXPECT_EQ(view->photoView()->zoomScale(), 0.25);
}

TEST_F(PhotoViewsTest, ACopyInTheDownloadCacheShowsAtOnce) {
    const std::string address = server().url("/cached.png");
    net::HttpResponse stored;
    stored.statusCode = 200;
    const std::string png = pngOf(30, 20);
    stored.body.assign(png.begin(), png.end());
    // The cache is filled under the exact address the view will ask for, and no route is set on
    // the server, so the picture can come from the cache alone.
    ASSERT_TRUE(net::DownloadCache::shared()->storeResponse(address, stored).ok());
    auto view = shownPhotoView();
    view->setImageURL(address);
    // There is no run of the loop between the setter and this check: the picture has to be set
    // synchronously.
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (gfx::Size{30, 20})) << "before the setter returned";
    EXPECT_EQ(server().requestCount("/cached.png"), 0u);
}

TEST_F(PhotoViewsTest, BrowserTitlesArrowsAndScreenSizedAddresses) {
    // Set before the browser opens, because the address of a page is chosen when that page loads.
    fnd::Device::current().setScreen({320, 480}, 1);
    auto browser = openBrowser(2);
    EXPECT_EQ(browser->title(), "3 of 5");
    EXPECT_EQ(browser->navBar()->topItem()->title(), "3 of 5");
    EXPECT_TRUE(browser->leftArrowBtn()->isEnabled());
    EXPECT_TRUE(browser->rightArrowBtn()->isEnabled());
    EXPECT_EQ(browser->imageViews()[2]->imageURL(), browser->photos()[2] + "_670x670.jpg") << "a screen of scale 1";
    EXPECT_EQ(browser->imageViews()[0]->imageURL(), "") << "pages load as they become current";

    // Changing the scale with the browser open affects pages loaded from now on. Two steps from
    // index 2 lead to index 4, which then takes the plain address.
    fnd::Device::current().setScreen({320, 480}, 2);
    browser->gotoNextPage();
    browser->gotoNextPage();
    EXPECT_EQ(browser->currentPage(), 4u);
    EXPECT_EQ(browser->title(), "5 of 5");
    EXPECT_FALSE(browser->rightArrowBtn()->isEnabled()) << "the last picture";
    EXPECT_EQ(browser->imageViews()[4]->imageURL(), browser->photos()[4]) << "a retina screen asks for the address as it is";
    browser->gotoPage(0);
    EXPECT_FALSE(browser->leftArrowBtn()->isEnabled());
    // Valid pages are 0 to 4; an index beyond them leaves the current page as it was.
    browser->gotoPage(7);
    EXPECT_EQ(browser->currentPage(), 0u) << "no such page";
}

TEST_F(PhotoViewsTest, BarsHideAfterSixSecondsAndComeBackOnATap) {
    auto browser = openBrowser(0);
    // 5.9 and then 0.2 seconds put the two checks on either side of the six-second limit.
    advance(5.9);
    EXPECT_EQ(browser->navBar()->alpha(), 1);
    advance(0.2);
    EXPECT_EQ(browser->navBar()->alpha(), 0);
    EXPECT_EQ(browser->toolbar()->alpha(), 0);

    browser->touchOnPhotoView(*browser->imageViews()[0]);
    EXPECT_EQ(browser->navBar()->alpha(), 1) << "a tap brings them back";
    // This timer is never meant to fire; it serves as a second identity, to show that hideBars()
    // compares the timer it is given with its own.
    auto stale = fnd::MainLoop::main().scheduleTimer(100, false, [](fnd::Timer&) {});
    browser->hideBars(stale.get());
    EXPECT_EQ(browser->navBar()->alpha(), 1) << "a timer that is not the pending one does nothing";
    stale->invalidate();
    // Three seconds are less than the six of the hiding timer, so the bars are still up and the
    // tap is what hides them.
    advance(3);
    browser->touchOnPhotoView(*browser->imageViews()[0]);
    EXPECT_EQ(browser->navBar()->alpha(), 0) << "a tap on shown bars hides them";
}

TEST_F(PhotoViewsTest, SavingWritesTheAlbumOrSaysItFailed) {
    auto browser = openBrowser(1);
    // The picture has to be loaded before it can be saved, so the test waits for the page's
    // loading indicator to go.
    ASSERT_TRUE(runUntil([&] { return !browser->imageViews()[1]->showLoadingIndicator(); }));
    ui::PhotoAlbum::resetForTesting();
    browser->showPhotoActions();
    ASSERT_TRUE(ui::testing::tapActionSheetButton("保存图片到相册"));
    ASSERT_TRUE(browser->savePhotoLoadingView());
    EXPECT_EQ(browser->savePhotoLoadingView()->textLabel()->text(), "正在保存");
    ASSERT_TRUE(runUntil([] { return ui::PhotoAlbum::savedPictures().size() == 1; }));
    // The file is there before the saver's answer reaches the main loop; the overlay goes once that answer is in.
    bool gone = false;
    // At most 300 turns: 15 seconds passed to advance() and about 3 seconds of real sleep, which
    // gives the saver time to finish outside the loop.
    for (int turn = 0; turn < 300 && !gone; ++turn) {
        advance(0.05);
        gone = !browser->savePhotoLoadingView()->superview();
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the overlay went";
    EXPECT_FALSE(ui::testing::currentAlert());

    // An album that cannot be written: a file stands where its folder goes.
    ASSERT_TRUE(fnd::removeItem(ui::PhotoAlbum::folder()).ok());
    ASSERT_TRUE(fnd::writeFileAtomically(ui::PhotoAlbum::folder(), "not a folder").ok());
    // Called directly, past the action sheet, since the sheet was covered above.
    browser->saveToAlbum();
    ASSERT_TRUE(runUntil([] { return static_cast<bool>(ui::testing::currentAlert()); }));
    EXPECT_EQ(ui::testing::currentAlert()->title(), "保存失败");
    // The count is still 1 although the folder was deleted: the failed save added nothing, and the
    // first one stays recorded.
    EXPECT_EQ(ui::PhotoAlbum::savedPictures().size(), 1u);
}

}  // namespace
