#pragma once
// A row of three item pictures, each with its title, price and mall icon: the row of a picture-mode result
// list. Slots beyond the row's items hide; a tap on a picture tells the delegate and opens the item page on
// the navigation controller the row was given.

#include "shopping/search/screens/SimplePhotoView.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <vector>

namespace zm {

class AuctionPicTableViewCell;
class DroppableNetworkQueue;
class ZMItem;

class AuctionPicTableViewCellDelegate {
public:
    virtual ~AuctionPicTableViewCellDelegate() = default;
    virtual void auctionPicTableViewCellClickedItem(AuctionPicTableViewCell& cell, const rt::Ref<ZMItem>& item) = 0;
};

class AuctionPicTableViewCell : public ui::TableViewCell, public SimplePhotoViewTouchDelegate {
public:
    friend struct ui::Access;
    static constexpr int kSlotCount = 3;
    static ui::Ref<AuctionPicTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "AuctionPicTableViewCell"; }

    const std::vector<rt::Ref<ZMItem>>& auctions() const { return m_auctions; }
    void setAuctions(std::vector<rt::Ref<ZMItem>> auctions);
    void touchOnPhotoView(SimplePhotoView& view) override;
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue);
    bool showPrice() const { return m_showPrice; }
    // Takes effect at the next setAuctions.
    void setShowPrice(bool show) { m_showPrice = show; }
    void setNavController(const ui::Ref<ui::NavigationController>& controller) { m_navController = controller; }
    void setDelegate(std::weak_ptr<AuctionPicTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::vector<ui::Ref<SimplePhotoView>>& auctionViews() const { return m_auctionViews; }
    const std::vector<ui::Ref<ui::Label>>& auctionLabels() const { return m_auctionLabels; }
    const std::vector<ui::Ref<ui::Label>>& priceLabels() const { return m_priceLabels; }
    const std::vector<ui::Ref<ui::ImageView>>& mallIcons() const { return m_mallIcons; }

protected:
    AuctionPicTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    void setupAuctionPicViews(int count);
    void addPhotoViewAtFrame(gfx::Rect frame);
    void addTitleLabelAtFrame(gfx::Rect frame);
    void addMallIconAtFrame(gfx::Rect frame);
    void addPriceLabelAtFrame(gfx::Rect frame);

    std::vector<rt::Ref<ZMItem>> m_auctions;
    std::vector<ui::Ref<SimplePhotoView>> m_auctionViews;
    std::vector<ui::Ref<ui::Label>> m_auctionLabels;
    std::vector<ui::Ref<ui::Label>> m_priceLabels;
    std::vector<ui::Ref<ui::ImageView>> m_mallIcons;
    ui::Weak<ui::NavigationController> m_navController;
    bool m_showPrice = true;
    std::weak_ptr<AuctionPicTableViewCellDelegate> m_delegate;
};

}  // namespace zm
