/*
 * Builds the home page's title view from a background picture and a search bar, and keeps both
 * fitted to its bounds. create constructs the view and runs setUp, after which layoutSubviews
 * places the two on each layout.
 */
#include "shopping/home/ZMHomeSearchBar.h"

#include "shopping/home/ZMPageUtil.h"

#include "platform/foundation/Device.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Control.h"

namespace zm {

// layoutSubviews uses both subviews without a check, and setUp is what makes them, so a bar has to
// come from here.
ui::Ref<ZMHomeSearchBar> ZMHomeSearchBar::create(gfx::Rect frame) {
    auto container = ui::makeRef<ZMHomeSearchBar>(frame);
    container->setUp();
    return container;
}

void ZMHomeSearchBar::describeClass(rt::ClassDescription<ZMHomeSearchBar>& d) {
    d.add("isActive", &ZMHomeSearchBar::isActive, &ZMHomeSearchBar::setIsActive);
}

void ZMHomeSearchBar::decodeBackgroundPicture() { (void)ZMPageUtil::bundlePicture(kBackgroundPictureURL); }

void ZMHomeSearchBar::setUp() {
    setBackgroundColor(gfx::Color::clear());
    m_backgroundImageView = ui::ImageView::create(bounds());
    m_backgroundImageView->setImage(ZMPageUtil::bundlePicture(kBackgroundPictureURL));
    m_backgroundImageView->setBackgroundColor(backgroundColor());
    addSubview(m_backgroundImageView);

    m_searchBar = ZMSearchBar::create({0, 0, bounds().size.width, kSearchBarHeight});
    m_searchBar->setBackgroundColor(backgroundColor());
    m_searchBar->setTintColor(gfx::Color::rgb255(245, 138, 0));
    m_searchBar->setPlaceholder(kPlaceholder);
    // Older systems keep the bar's own cancel button. The caps of 5 and 0 stretch the pictures in
    // width alone, and a picture that is missing skips just its state.
    if (fnd::Device::compareVersions(fnd::Device::current().systemVersion(), "5.0") >= 0) {
        const std::pair<const char*, unsigned> pictures[] = {
            {"bundle://bar_button_bg.png", ui::ControlStateNormal},
            {"bundle://bar_button_bg_highlighted.png", ui::ControlStateHighlighted},
            {"bundle://bar_button_bg_disabled.png", ui::ControlStateDisabled},
        };
        for (const auto& [url, state] : pictures)
            if (auto picture = ZMPageUtil::bundlePicture(url))
                m_searchBar->setCancelButtonBackgroundImageForState(picture->stretchableImage(5, 0), state);
    }
    addSubview(m_searchBar);
}

void ZMHomeSearchBar::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect box = bounds();
    m_backgroundImageView->setFrame(box);
    // The bar hangs from the bottom edge: a box 64 high puts it at y = 20, one 44 high at 0.
    m_searchBar->setFrame({0, box.size.height - kSearchBarHeight, box.size.width, kSearchBarHeight});
}

}  // namespace zm
