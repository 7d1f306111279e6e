#pragma once
// Row 0 of the item page: the strip of the item's pictures (160 points each), which presents the photo
// browser at the tapped picture. The row is 170 high for one picture (an item without pictures shows one
// placeholder) and 190 with the dot row for several.

#include "shopping/item/screens/FlatPhotoBrowseView.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace zm {

class ZMItem;

class ItemDetailPicCell : public ui::TableViewCell, public FlatPhotoBrowseViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kSinglePhotoHeight = 170;
    static constexpr double kStripHeight = 190;
    static constexpr const char* kTrackPage = "Page_Detail";
    static constexpr const char* kTrackBigPicture = "Page_Detail_Button-BigPic";
    static ui::Ref<ItemDetailPicCell> init();
    std::string className() const override { return "ItemDetailPicCell"; }

    const rt::Ref<ZMItem>& auction() const { return m_auction; }
    // Shows the item's pictures and sets the cell's bounds.
    void setAuction(rt::Ref<ZMItem> auction);
    ui::Ref<ui::NavigationController> navController() const { return m_navController.lock(); }
    void setNavController(ui::Weak<ui::NavigationController> controller) { m_navController = std::move(controller); }
    const ui::Ref<FlatPhotoBrowseView>& photoBrowser() const { return m_photoBrowser; }

    void flatPhotoBrowseViewTouchAtIndex(FlatPhotoBrowseView&, int index) override { showBigImagesView(index); }
    // Presents the photo browser over the navigation stack at the picture.
    void showBigImagesView(int index);
    void layoutSubviews() override;

protected:
    ItemDetailPicCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "") {}

private:
    void build();

    ui::Ref<FlatPhotoBrowseView> m_photoBrowser;
    rt::Ref<ZMItem> m_auction;
    ui::Weak<ui::NavigationController> m_navController;
};

}  // namespace zm
