#pragma once
// The row of the item list from a data address: picture, title, price with the struck original price,
// shipping text, an optional sold count and the badge strip (AuctionCellView), in a cell with the row
// pictures behind it. Texts carry no currency sign.

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace zm {

class DroppableNetworkQueue;
class HTTPImageView;
class UIDeleteLineLabel;
class ZMServiceIconView;
class ZMWapItem;

class AuctionCellView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<AuctionCellView> create(gfx::Rect frame);
    std::string className() const override { return "AuctionCellView"; }

    const rt::Ref<ZMWapItem>& auction() const { return m_auction; }
    void setAuction(const rt::Ref<ZMWapItem>& auction);
    bool showsSoldCountLabel() const { return m_showsSoldCountLabel; }
    // A change moves the badge strip (the sold line follows at the next setAuction).
    void setShowsSoldCountLabel(bool shows);
    void setActualPrice(const std::string& price);
    void setActualOriginPrice(const std::string& price);
    // Shows the shipping label with the text; an empty text hides it.
    void setActualPostage(const std::string& postage);
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue);

    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<ui::Label>& shippingLabel() const { return m_shippingLabel; }
    const ui::Ref<ui::Label>& soldLabel() const { return m_soldLabel; }
    const ui::Ref<UIDeleteLineLabel>& originalPriceLabel() const { return m_originalPriceLabel; }
    const ui::Ref<ZMServiceIconView>& serviceIconView() const { return m_serviceIconView; }

protected:
    explicit AuctionCellView(gfx::Rect frame);

private:
    void loadView();
    void placeServiceIcons();

    rt::Ref<ZMWapItem> m_auction;
    ui::Ref<HTTPImageView> m_imageView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<ui::Label> m_shippingLabel;
    ui::Ref<ui::Label> m_soldLabel;
    ui::Ref<UIDeleteLineLabel> m_originalPriceLabel;
    ui::Ref<ZMServiceIconView> m_serviceIconView;
    bool m_showsSoldCountLabel = false;
};

// A row's background picture, stretched over the row as it is sized.
ui::Ref<ui::ImageView> rowBackground(const std::string& picture);

class AuctionTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<AuctionTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "AuctionTableViewCell"; }

    const ui::Ref<AuctionCellView>& auctionView() const { return m_auctionView; }
    void setAuction(const rt::Ref<ZMWapItem>& auction);
    void setAuctionShowsSoldCount(const rt::Ref<ZMWapItem>& auction, bool showsSoldCount);
    void redisplay();
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue);

protected:
    AuctionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    ui::Ref<AuctionCellView> m_auctionView;
};

}  // namespace zm
