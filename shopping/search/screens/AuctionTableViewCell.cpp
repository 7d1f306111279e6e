/*
 * Each row's subviews are built once, at fixed offsets, and then refilled for every item the row
 * shows. AuctionTableViewCell::create makes the cell and gives it one AuctionCellView, whose
 * loadView creates the picture, labels and badge strip. The cell's setters pass the item down to
 * AuctionCellView::setAuction, which writes texts, hidden states and the frames that depend on
 * them. Because a row is refilled, whatever one item hides or moves has to be set again for the
 * next. The sold-count flag lives in the inner view and has to be set before the item, since
 * setAuction reads it.
 */
#include "shopping/search/screens/AuctionTableViewCell.h"

#include "shopping/search/screens/ItemLook.h"
#include "shopping/search/screens/ZMServiceIconView.h"

#include "models/ZMWapItem.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include "platform/foundation/StringFormat.h"
#include "platform/ui/ImageView.h"

namespace zm {
namespace {

// The clear, non-opaque background lets the row picture behind the cell show through the text. The
// highlighted colour is a separate state, so the colour passed in comes back once the highlight
// ends.
ui::Ref<ui::Label> auctionRowLabel(gfx::Rect frame, const gfx::Font& font, const gfx::Color& color) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    label->setOpaque(false);
    label->setHighlightedTextColor(gfx::Color::whiteColor());
    return label;
}

// Measures against a width of 1e6, so the text is never limited by the label's present width. Only
// the width changes; origin and height stay.
void auctionRowFitWidth(ui::Label& label) {
    const gfx::Rect f = label.frame();
    label.setFrame({f.x(), f.y(), label.sizeThatFits({1e6, f.height()}).width, f.height()});
}

}  // namespace

ui::Ref<ui::ImageView> rowBackground(const std::string& picture) {
    auto background = ui::ImageView::createWithImage(imageWithName(picture));
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    return background;
}

// --- AuctionCellView ---

AuctionCellView::AuctionCellView(gfx::Rect frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

ui::Ref<AuctionCellView> AuctionCellView::create(gfx::Rect frame) {
    auto view = ui::makeRef<AuctionCellView>(frame);
    view->loadView();
    return view;
}

// Positions come from the width at creation: in a view 320 wide the title gets 320 - 104 = 216
// points, from x 96 to 312, which leaves a margin of 8. Later width changes reach the title and
// shipping label through their autoresizing masks.
void AuctionCellView::loadView() {
    const double w = bounds().size.width;
    m_imageView = HTTPImageView::create({8, 6, 80, 80});
    m_imageView->layer().cornerRadius = 8;
    // A corner radius alone does not cut the picture; clipping is what rounds its corners.
    m_imageView->setClipsToBounds(true);
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);

    m_titleLabel = auctionRowLabel({96, 6, w - 104, 40}, gfx::Font::systemFont(14), gfx::Color::black());
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(m_titleLabel);

    m_priceLabel = auctionRowLabel({96, 45, 80, 20}, gfx::Font::systemFont(16), itemPriceColor());
    m_priceLabel->setAdjustsFontSizeToFitWidth(false);
    addSubview(m_priceLabel);

    // Starts at the same place as the price label; setAuction moves it to the right of the price
    // once that text has been measured.
    m_originalPriceLabel = UIDeleteLineLabel::create({96, 45, 80, 20});
    m_originalPriceLabel->setFont(gfx::Font::systemFont(13));
    m_originalPriceLabel->setBackgroundColor(gfx::Color::clear());
    m_originalPriceLabel->setOpaque(false);
    addSubview(m_originalPriceLabel);

    m_shippingLabel = auctionRowLabel({w - 78, 45, 70, 20}, gfx::Font::systemFont(12), gfx::Color::gray());
    // The flexible left margin keeps the label at its distance from the right edge when the view
    // grows wider.
    m_shippingLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    addSubview(m_shippingLabel);

    m_soldLabel = auctionRowLabel({96, 68, 200, 16}, gfx::Font::systemFont(12), gfx::Color::gray());
    m_soldLabel->setHidden(true);
    addSubview(m_soldLabel);

    m_serviceIconView = ZMServiceIconView::create({98, 68, 100, 16});
    m_serviceIconView->setBackgroundColor(gfx::Color::clear());
    m_serviceIconView->setOpaque(false);
    addSubview(m_serviceIconView);
}

// The strip shares its line with the sold count. Without the count it starts at 98, under the
// price; with it, the strip moves to 78 points from the right edge, x 242 in a view 320 wide. The
// strip's current width is kept, so it has to be sized before this call.
void AuctionCellView::placeServiceIcons() {
    const double stripWidth = m_serviceIconView->bounds().size.width;
    m_serviceIconView->setFrame(
        {m_showsSoldCountLabel ? bounds().size.width - 78 : 98, 68, stripWidth, 16});
}

void AuctionCellView::setShowsSoldCountLabel(bool shows) {
    if (shows == m_showsSoldCountLabel)
        return;
    m_showsSoldCountLabel = shows;
    placeServiceIcons();
}

void AuctionCellView::setActualPrice(const std::string& price) { m_priceLabel->setText(price); }

// Changes the text only. Showing the label, fitting its width and placing it after the price are
// done in setAuction.
void AuctionCellView::setActualOriginPrice(const std::string& price) {
    m_originalPriceLabel->setText(price);
    m_originalPriceLabel->setNeedsDisplay();
}

// Overrides the text and hidden state that setAuction chose, until the next setAuction; the frame
// stays as that call left it.
void AuctionCellView::setActualPostage(const std::string& postage) {
    m_shippingLabel->setText(postage);
    m_shippingLabel->setHidden(postage.empty());
}

void AuctionCellView::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    m_imageView->setRequestSender(droppingSender(queue));
}

// A null item is stored, but the views keep what they showed before.
void AuctionCellView::setAuction(const rt::Ref<ZMWapItem>& auction) {
    m_auction = auction;
    if (!auction)
        return;
    const double w = bounds().size.width;
    m_imageView->setUrl(itemPictureAddress(*auction, 100, 170));
    m_titleLabel->setText(auction->title());

    const ItemPrices prices = itemPrices(*auction);
    setActualPrice(prices.price);
    m_originalPriceLabel->setHidden(!prices.originalPrice);
    if (prices.originalPrice) {
        // The price is fitted first because the struck price is placed from its width. The price
        // starts at 96 and the struck one at 100 plus that width, a gap of 4: a price 50 wide ends
        // at 146 and the other begins at 150.
        auctionRowFitWidth(*m_priceLabel);
        setActualOriginPrice(*prices.originalPrice);
        auctionRowFitWidth(*m_originalPriceLabel);
        const gfx::Size size = m_originalPriceLabel->frame().size;
        m_originalPriceLabel->setFrame({100 + m_priceLabel->frame().width(), 48, size.width, size.height});
    }

    // Undoes the hiding an earlier item without shipping text may have left. A seller who pays
    // wins over any fee in the item. Both frames end 8 points from the right edge; the seller text
    // just gets 82 points instead of 70.
    m_shippingLabel->setHidden(false);
    if (auction->freight_payer() == "seller") {
        m_shippingLabel->setText("卖家承担运费");
        m_shippingLabel->setFrame({w - 90, 45, 82, 20});
    } else if (!auction->post_fee().empty()) {
        m_shippingLabel->setText(fnd::stringWithFormat("运费: %@", auction->post_fee()));
        m_shippingLabel->setFrame({w - 78, 45, 70, 20});
    } else {
        m_shippingLabel->setText("");
        m_shippingLabel->setHidden(true);
    }

    m_soldLabel->setHidden(!m_showsSoldCountLabel);
    m_soldLabel->setText(fnd::stringWithFormat("最近售出: %d件", fnd::Value(auction->sold()).intValue()));

    m_serviceIconView->setFromItem(*auction);
    m_serviceIconView->setPromotedService(0);
    // Sizing comes after the icons are set and before placeServiceIcons, which keeps the width
    // found here but puts back the position and the height of 16.
    m_serviceIconView->sizeToFit();
    placeServiceIcons();
}

// --- AuctionTableViewCell ---

ui::Ref<AuctionTableViewCell> AuctionTableViewCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    // The other methods use m_auctionView without a check, and it is set only here, so cells have
    // to be made through create.
    auto cell = ui::makeRef<AuctionTableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->m_auctionView = AuctionCellView::create(cell->contentView()->bounds());
    cell->contentView()->addSubview(cell->m_auctionView);
    cell->setBackgroundView(rowBackground("auction_cell_bg"));
    cell->setSelectedBackgroundView(rowBackground("auction_cell_selected_bg"));
    return cell;
}

// Leaves the sold-count flag as the last setAuctionShowsSoldCount set it, also when the cell is
// reused.
void AuctionTableViewCell::setAuction(const rt::Ref<ZMWapItem>& auction) {
    m_auctionView->setAuction(auction);
    redisplay();
}

void AuctionTableViewCell::setAuctionShowsSoldCount(const rt::Ref<ZMWapItem>& auction, bool showsSoldCount) {
    // The flag goes first: setAuction reads it to show or hide the sold line and to place the
    // strip.
    m_auctionView->setShowsSoldCountLabel(showsSoldCount);
    m_auctionView->setAuction(auction);
    redisplay();
}

void AuctionTableViewCell::redisplay() { m_auctionView->setNeedsDisplay(); }

void AuctionTableViewCell::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    m_auctionView->setNetworkQueue(queue);
}

}  // namespace zm
