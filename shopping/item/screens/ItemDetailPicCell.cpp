/*
 * Shows an item's pictures as a horizontal strip in a table cell and opens the full-size browser
 * on a tap. setAuction turns the pictures into the strip's photos and picks the cell's height from
 * their number, and layoutSubviews then stretches the strip over the content view. A tap comes
 * back through the strip's delegate call with the index of the picture. The navigation controller
 * is held weakly and has to be set for the tap to present anything.
 */
#include "shopping/item/screens/ItemDetailPicCell.h"

#include "shopping/search/screens/SimplePhotoBrowserController.h"

#include "core/ZMModel.h"
#include "core/ZMUserTrack.h"
#include "models/ZMItem.h"
#include "models/ZMItemImg.h"
#include "shell/common/SmallLabelsAndButtons.h"

namespace zm {

ui::Ref<ItemDetailPicCell> ItemDetailPicCell::init() {
    auto cell = ui::makeRef<ItemDetailPicCell>();
    cell->setUp();
    cell->build();
    return cell;
}

void ItemDetailPicCell::build() {
    m_photoBrowser = FlatPhotoBrowseView::create({0, 0, 320, kStripHeight});
    m_photoBrowser->setKeyPath("url");
    m_photoBrowser->setUrlSuffix(AppExecEnvHelper::picUrlSuffixForSize(160, 310));
    m_photoBrowser->setPhotoSize({160, 160});
    m_photoBrowser->setBackgroundColor(gfx::Color::clear());
    m_photoBrowser->setUseRoundCorner(true);
    m_photoBrowser->setShowShadow(true);
    m_photoBrowser->setDelegate(std::static_pointer_cast<ItemDetailPicCell>(shared_from_this()));
    m_photoBrowser->setAutoresizingMask(ui::AutoresizingFlexibleBottomMargin);
    contentView()->addSubview(m_photoBrowser);
}

void ItemDetailPicCell::setAuction(rt::Ref<ZMItem> auction) {
    m_auction = std::move(auction);
    std::vector<fnd::Value> photos;
    if (m_auction)
        for (const auto& picture : m_auction->item_imgs())
            photos.emplace_back(picture);
    // A null item and an item without pictures both end up with one placeholder photo, so they
    // take the single-photo height and hide the page control.
    if (photos.empty())
        photos.emplace_back(ZMModel::modelWithJSON<ZMItemImg>(fnd::Value::dictionary({{"url", ""}})));
    m_photoBrowser->setPhotos(photos);
    const bool single = photos.size() == 1;
    // The item page reads its row height from these bounds: one photo gives 170, three give 190.
    setBounds({0, 0, 320, single ? kSinglePhotoHeight : kStripHeight});
    m_photoBrowser->setShowPageControl(!single);
    setNeedsLayout();
}

void ItemDetailPicCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    m_photoBrowser->setFrame(contentView()->bounds());
}

void ItemDetailPicCell::showBigImagesView(int index) {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kTrackPage), kTrackBigPicture);
    auto navigation = navController();
    // The tap has been tracked by now, even if there is no navigation controller or item and
    // nothing opens.
    if (!navigation || !m_auction)
        return;
    auto browser = SimplePhotoBrowserController::create();
    std::vector<std::string> urls;
    // The addresses keep the order used for the strip, so the tapped index points at the same
    // picture in the browser.
    for (const auto& picture : m_auction->item_imgs())
        urls.push_back(picture->url());
    browser->setPhotos(std::move(urls));
    browser->setSelectedIndex(index);
    browser->setHidesBottomBarWhenPushed(true);
    navigation->presentModalViewController(browser, true);
}

}  // namespace zm
