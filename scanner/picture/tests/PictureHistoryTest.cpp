// The picture history: the grid newest first, searching a picture again over the camera, and clearing
// after a confirmation (on disk too) or not.

#include "scanner/picture/tests/PictureSearchFixture.h"

#include "scanner/picture/ZMCameraSeachImagePickerController.h"
#include "scanner/picture/ZMCameraSearchHistoryViewController.h"
#include "scanner/picture/ZMCameraSearchUtility.h"

#include "platform/media/SyntheticFrameSource.h"

namespace picturetest {
namespace {

using History = zm::ZMCameraSearchHistoryViewController;

class PictureHistoryTest : public PictureSearchFixture {
protected:
    // Stores pictures under the names, oldest first, as the upload screen does.
    void store(const std::vector<std::string>& names) {
        // The two pictures differ in size so that a test can tell which cache an image came from:
        // 800 pixels wide means the full picture, 100 the thumbnail.
        const auto landscape = picture(100, 75)->jpegRepresentation(0.8);
        const auto full = picture(800, 600)->jpegRepresentation(0.8);
        for (const auto& name : names) {
            // Both caches use the picture's name as the key, which is how a thumbnail in the grid
            // leads to its full picture. The order of storing is the order of allKeys(), oldest
            // first.
            zm::pictureSearchImageCache()->cacheObjectForKey(fnd::Value::data(*full), name);
            zm::pictureSearchThumbnailCache()->cacheObjectForKey(fnd::Value::data(*landscape), name);
        }
    }
    // Shows the history straight over the tab bar, without a camera beneath it, for tests that
    // search nothing.
    ui::Ref<History> shownHistory() {
        auto history = History::create();
        auto stack = ui::NavigationController::createWithRootViewController(history);
        tabBar->presentViewController(stack, false);
        runUntilIdle();
        return history;
    }
    // The grid's buttons by position: the picture names they search.
    std::vector<std::string> gridNames(History& history) {
        std::vector<std::string> names;
        // An empty history has no scroll view at all, so this gives an empty list instead of
        // failing.
        if (!history.showHistoryScrollView())
            return names;
        // The last subview of a tile is its button, labelled with the picture's name, and the
        // first is the thumbnail.
        for (const auto& tile : history.showHistoryScrollView()->subviews())
            names.push_back(tile->subviews().back()->accessibilityLabel());
        return names;
    }
};

TEST_F(PictureHistoryTest, NewestFirstThreeToARowAndTappedPicturesAreSearchedAgain) {
    // Eight by six pixels of four bytes, so a row takes the 32 bytes given below. The frame view
    // only points at these bytes, and static storage keeps them valid for as long as the factory
    // may be used.
    static const std::vector<std::uint8_t> frame(8 * 6 * 4, 128);
    ui::ImagePickerController::setCameraFactory([] {
        return std::make_unique<media::SyntheticFrameSource>(media::FrameSize{8, 6}, [](int64_t) {
            return std::optional<media::FrameView>(media::FrameView{frame.data(), 8, 6, 32, media::PixelFormat::BGRA32});
        });
    });
    store({"P1", "P2", "P3", "P4"});
    auto utility = zm::ZMCameraSearchUtility::create();
    utility->showCameraFromViewControllerAnimated(home(), false);
    advance(0.5);
    ui::testing::tap(*ui::testing::findViewByAccessibilityLabel(*window, "历史"));
    advance(1);
    // The history is presented by the camera picker and not by the tab bar, so both have to close
    // when a picture is chosen.
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(utility->cameraPickerController()->presentedViewController());
    ASSERT_TRUE(stack);
    auto history = std::dynamic_pointer_cast<History>(stack->topViewController());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->title(), "搜索历史");
    EXPECT_EQ(gridNames(*history), (std::vector<std::string>{"P4", "P3", "P2", "P1"}));
    const auto& tiles = history->showHistoryScrollView()->subviews();
    // Columns are 85 + 12 = 97 apart, which puts the third at 20 + 2 * 97 = 214. Rows are 110 + 20
    // = 130 apart, so the fourth tile starts the second row at 31 + 130 = 161.
    EXPECT_EQ(tiles[0]->frame(), (gfx::Rect{20, 31, 85, 110}));
    EXPECT_EQ(tiles[2]->frame(), (gfx::Rect{214, 31, 85, 110}));
    EXPECT_EQ(tiles[3]->frame(), (gfx::Rect{20, 161, 85, 110}));
    // The grid runs against the order of the keys. The fourth tile shows the oldest of four
    // pictures, whose index is 0.
    EXPECT_EQ(tiles[3]->subviews().back()->tag(), 0) << "the key's index";
    EXPECT_EQ(history->showHistoryScrollView()->contentSize().height, 2 * 130 + 20);
    runUntilIdle();
    auto thumbnail = std::dynamic_pointer_cast<ui::ImageView>(tiles[0]->subviews().front());
    ASSERT_TRUE(thumbnail);
    ASSERT_TRUE(runUntil([&] { return thumbnail->image() != nullptr; }));
    EXPECT_NE(thumbnail->transform(), gfx::AffineTransform::identity()) << "a landscape thumbnail stands upright";
    // Turned upright, the 100 by 75 thumbnail covers 75 by 100, which leaves a margin of 5 on each
    // side of the 85 by 110 tile.
    EXPECT_EQ(thumbnail->frame(), (gfx::Rect{5, 5, 75, 100}));

    ui::testing::tap(*tiles[3]->subviews().back());
    ASSERT_TRUE(runUntil([&] { return home()->viewControllers().size() == 2; }));
    auto screen = std::dynamic_pointer_cast<zm::ZMCameraSearchShowPictureToSearchViewController>(home()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->imageName(), "P1");
    EXPECT_TRUE(screen->isFromHistory());
    EXPECT_EQ(screen->originalImage()->pixelWidth(), 800);
    EXPECT_FALSE(tabBar->presentedViewController()) << "history and camera closed";
    ASSERT_TRUE(runUntil([&] { return screen->isSearchSuccess() || screen->isSearchFailed(); }, 30));
    // Checked only after the search has ended, so that a late store would show. Searching a
    // picture again neither adds an entry nor moves P1 to the newest place.
    EXPECT_EQ(zm::pictureSearchImageCache()->allKeys(), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
}

TEST_F(PictureHistoryTest, NineteenPicturesMakeSevenRows) {
    std::vector<std::string> names;
    for (int i = 0; i < 19; ++i)
        names.push_back("N" + std::to_string(i));
    store(names);
    auto history = shownHistory();
    EXPECT_EQ(gridNames(*history).size(), 19u);
    // Nineteen pictures fill six rows of three and start a seventh: 7 * 130 + 20 = 930. The last
    // tile stands alone in row index 6, at 31 + 780 = 811.
    EXPECT_EQ(history->showHistoryScrollView()->contentSize().height, 930);
    EXPECT_EQ(history->showHistoryScrollView()->subviews().back()->frame().y(), 31 + 6 * 130);
    EXPECT_TRUE(history->clearBtn()->isEnabled());
}

TEST_F(PictureHistoryTest, ClearingAsksFirstAndEmptiesBothCachesOnDisk) {
    store({"A", "B"});
    auto history = shownHistory();
    ui::testing::tap(*history->clearBtn());
    ASSERT_TRUE(ui::testing::currentActionSheet());
    EXPECT_EQ(ui::testing::currentActionSheet()->title(), "确认清空?");
    ASSERT_TRUE(ui::testing::tapActionSheetButton("取消"));
    EXPECT_EQ(gridNames(*history).size(), 2u) << "cancel changes nothing";
    EXPECT_EQ(zm::pictureSearchImageCache()->allKeys().size(), 2u);

    ui::testing::tap(*history->clearBtn());
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    EXPECT_FALSE(history->showHistoryScrollView());
    EXPECT_FALSE(history->clearBtn()->isEnabled());
    for (const char* name : {"CameraSearchImageCache", "CameraSearchImageCacheSmall"}) {
        // Reads the archives afresh, since an empty cache in memory would not prove that the files
        // were written. The archive must exist and hold no keys.
        auto onDisk = zm::ZMMemoryCache::memoryCacheFromArchivedFile(zm::ZMMemoryCache::cacheFilePathForName(name));
        ASSERT_TRUE(onDisk) << name;
        EXPECT_TRUE(onDisk->allKeys().empty()) << name;
    }
    // The first history has to go before the tab bar can present another. The new one is built
    // from the emptied caches.
    tabBar->dismissViewControllerAnimated(false);
    auto again = shownHistory();
    EXPECT_FALSE(again->showHistoryScrollView());
    EXPECT_FALSE(again->clearBtn()->isEnabled());
}

}  // namespace
}  // namespace picturetest
