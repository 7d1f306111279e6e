/*
 * Shows the stored search pictures as a grid of tiles and starts a new search from the one tapped.
 * viewDidLoad fetches the picture cache and the thumbnail cache, and showGrid lays out a tile for
 * each thumbnail key and decodes the thumbnails in the background. A tile carries the index of its
 * key, which selectImage looks up in the picture cache, so both caches have to list their keys in
 * the same order. Clearing goes through an action sheet whose answer comes back to
 * actionSheetClickedButtonAtIndex.
 */
#include "scanner/picture/ZMCameraSearchHistoryViewController.h"

#include "scanner/picture/CameraSearchCategories.h"
#include "scanner/picture/ZMCameraSearchShowPictureToSearchViewController.h"
#include "scanner/picture/ZMCameraSearchUtility.h"

#include "core/ZMMemoryCache.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace zm {

void ZMCameraSearchHistoryViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(gfx::Color::rgb255(33, 33, 33));
    m_memoryCache = pictureSearchImageCache();
    m_smallMemoryCache = pictureSearchThumbnailCache();
    // The button actions hold the controller weakly: its own navigation item owns the buttons, and
    // a strong capture would keep the controller alive through itself.
    const ui::Weak<ZMCameraSearchHistoryViewController> weak =
        std::static_pointer_cast<ZMCameraSearchHistoryViewController>(self());
    auto clear = pictureSearchTitledItem("清空", [weak] {
        if (auto history = weak.lock())
            history->clearHistory();
    });
    // The bar item wraps a real button; it is kept so that it can be disabled while the history is
    // empty. It must be set before showGrid, which uses it at once, and so must the caches.
    m_clearBtn = std::dynamic_pointer_cast<ui::Button>(clear->customView());
    navigationItem()->setRightBarButtonItem(clear);
    navigationItem()->setLeftBarButtonItem(pictureSearchBackItem([weak] {
        if (auto history = weak.lock())
            history->back();
    }));
    showGrid();
}

void ZMCameraSearchHistoryViewController::showGrid() {
    const auto keys = m_smallMemoryCache->allKeys();
    const std::size_t count = keys.size();
    m_clearBtn->setEnabled(count != 0);
    // With no pictures no scroll view is made, so m_showHistoryScrollView may be null and the
    // clearing code tests it.
    if (count == 0)
        return;
    m_showHistoryScrollView = ui::ScrollView::create({0, 0, 320, 416});
    m_showHistoryScrollView->setBackgroundColor(gfx::Color::black());
    // Rows are rounded up: 7 pictures need 3 rows, giving 3 * 130 + 20 = 410. The last tile then
    // starts at 31 + 2 * 130 = 291 and ends at 401, inside the content.
    m_showHistoryScrollView->setContentSize({320, std::ceil(static_cast<double>(count) / 3.0) * kRowHeight + 20});
    const ui::Weak<ZMCameraSearchHistoryViewController> weak =
        std::static_pointer_cast<ZMCameraSearchHistoryViewController>(self());
    std::vector<fnd::Bytes> thumbnails;
    std::vector<ui::Weak<ui::ImageView>> pictures;
    for (std::size_t q = 0; q < count; ++q) {
        // Walks the keys from the last to the first, so the end of the list comes first in the
        // grid: of 5 keys, tile 0 takes key 4 and tile 4 takes key 0.
        const std::size_t keyIndex = count - 1 - q;
        // Columns start at x 20, 117 and 214, which leaves 12 points between tiles 85 wide. The
        // row is the whole part of q / 3, so tile 4 stands in the second column of the second row.
        auto tile = ui::View::create({20 + 97.0 * static_cast<double>(q % 3), 31 + kRowHeight * static_cast<double>(q / 3), 85, 110});
        tile->setBackgroundColor(gfx::Color::whiteColor());
        auto picture = ui::ImageView::create({5, 5, 75, 100});
        tile->addSubview(picture);
        pictures.push_back(picture);
        thumbnails.push_back(m_smallMemoryCache->objectForKey(keys[keyIndex]).bytes());
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({5, 5, 75, 100});
        button->setTag(static_cast<int>(keyIndex));
        button->setAccessibilityLabel(keys[keyIndex]);
        button->addAction([weak, keyIndex](ui::Control&) {
            if (auto history = weak.lock())
                history->selectImage(keyIndex);
        }, ui::ControlEventTouchUpInside);
        tile->addSubview(button);
        m_showHistoryScrollView->addSubview(tile);
    }
    view()->addSubview(m_showHistoryScrollView);
    // Decoding is done off the main thread so that a full history does not hold up the screen. The
    // image views are captured weakly, because the grid may be cleared or closed before the
    // pictures are ready.
    fnd::runInBackground(
        [thumbnails = std::move(thumbnails)] {
            std::vector<gfx::ImageRef> decoded;
            for (const auto& bytes : thumbnails) {
                auto image = gfx::Image::decode(bytes);
                // A thumbnail that cannot be decoded still takes a place as null; skipping it
                // would shift the later pictures onto the wrong tiles.
                decoded.push_back(image ? *image : nullptr);
            }
            return decoded;
        },
        [pictures = std::move(pictures)](std::vector<gfx::ImageRef> decoded) {
            for (std::size_t i = 0; i < pictures.size() && i < decoded.size(); ++i) {
                auto picture = pictures[i].lock();
                if (!picture || !decoded[i])
                    continue;
                picture->setImage(decoded[i]);
                // A landscape thumbnail stands upright in its portrait tile.
                if (decoded[i]->size().width > decoded[i]->size().height) {
                    picture->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
                    // A quarter turn swaps the sides, so bounds of 100 by 75 cover 75 by 100 on
                    // screen. With the centre at (42.5, 55) that is the same area as the upright
                    // frame {5, 5, 75, 100}.
                    picture->setBounds({0, 0, 100, 75});
                    picture->setCenter({5 + 75 / 2.0, 5 + 100 / 2.0});
                }
            }
        });
}

void ZMCameraSearchHistoryViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) {
        // Remembered so that viewDidDisappear can restore the bar without asking for the
        // navigation controller again.
        m_navigationBar = navigation->navigationBar();
        showPictureSearchBarLook(*navigation->navigationBar());
    }
}

void ZMCameraSearchHistoryViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (auto bar = m_navigationBar.lock())
        restoreShoppingBarLook(*bar);
}

void ZMCameraSearchHistoryViewController::viewDidUnload() {
    ViewController::viewDidUnload();
    m_memoryCache = nullptr;
    m_smallMemoryCache = nullptr;
    m_clearBtn = nullptr;
    m_showHistoryScrollView = nullptr;
}

void ZMCameraSearchHistoryViewController::back() { dismissViewControllerAnimated(true); }

void ZMCameraSearchHistoryViewController::clearHistory() {
    auto sheet = ui::ActionSheet::create("确认清空?", selfAs<ui::ActionSheetDelegate>(this), std::string("取消"),
                                         std::string("确定"));
    // Shown in the key window when there is one, otherwise in this screen's own view.
    auto window = ui::Application::sharedApplication().keyWindow();
    sheet->showInView(window ? ui::Ref<ui::View>(window) : view());
}

void ZMCameraSearchHistoryViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index == sheet.cancelButtonIndex())
        return;
    // Both caches are emptied together, since the grid's indices count on their key lists
    // matching, and saved at once so that the stored copies are emptied too.
    for (const auto& cache : {m_memoryCache, m_smallMemoryCache}) {
        cache->removeAllObjects();
        (void)cache->save();
    }
    if (m_showHistoryScrollView) {
        m_showHistoryScrollView->removeFromSuperview();
        m_showHistoryScrollView = nullptr;
    }
    m_clearBtn->setEnabled(false);
}

void ZMCameraSearchHistoryViewController::selectImage(std::size_t keyIndex) {
    const auto keys = m_memoryCache->allKeys();
    // The cache may hold fewer keys than when the grid was built; an index past the end is
    // ignored.
    if (keyIndex >= keys.size())
        return;
    const std::string name = keys[keyIndex];
    const ui::Weak<ZMCameraSearchHistoryViewController> weak =
        std::static_pointer_cast<ZMCameraSearchHistoryViewController>(self());
    // The name is captured instead of the index, so the new screen gets the right key even if the
    // list changes during decoding. Until the picture is ready the history stays open, and a
    // picture that fails to decode leaves it open.
    fnd::runInBackground(
        [bytes = m_memoryCache->objectForKey(name).bytes()] {
            auto image = gfx::Image::decode(bytes);
            return image ? *image : gfx::ImageRef();
        },
        [weak, name](gfx::ImageRef picture) {
            auto history = weak.lock();
            if (!history || !picture)
                return;
            auto screen = ZMCameraSearchShowPictureToSearchViewController::create();
            screen->setOriginalImage(std::move(picture));
            // Tells the new screen to take the stored bytes under this name and not to add the
            // picture to the history a second time.
            screen->setIsFromHistory(true);
            screen->setImageName(name);
            // Closes from the top down, first this screen and then the camera beneath it, both
            // without animation, before the new screen is pushed on the home tab.
            history->dismissViewControllerAnimated(false);
            if (auto utility = history->m_parentUtility.lock())
                utility->dismissSelf(false);
            pushOnHomeTab(screen);
        });
}

}  // namespace zm
