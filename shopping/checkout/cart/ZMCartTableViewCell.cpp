/*
 * Lays out and fills the display of one cart line. build creates the fixed views once, with
 * provisional frames for the price column; refreshDisplay then derives every text, visibility and
 * price position from the held item and the three flags. It can run repeatedly on a reused cell,
 * since each pass sets both the shown and the hidden case. The add-on box is the exception to
 * eager building: it is made when first needed and afterwards attached or detached.
 */
#include "shopping/checkout/cart/ZMCartTableViewCell.h"

#include "shopping/checkout/cart/CartLook.h"
#include "shopping/checkout/cart/ZMCartBagList.h"

#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/common/SmallViews.h"

#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"

#include <algorithm>

namespace zm {

namespace {

constexpr double kCartCellLineHeight = 14;
// Starts where a plain 70-point row ends and reaches down to 120, so a row that shows the box
// needs more height from the table.
const gfx::Rect kAfterSaleFrame{10, 70, 270, 50};

// "x" and a count side by side, sign first, in the quantity fonts.
ui::Ref<ZMSegmentLabelsLayout> countRow(ui::Ref<ui::Label>& count) {
    // The sign label keeps its text for good; the count label goes back through the reference so
    // that the caller can change the number later.
    auto times = cartlook::label({0, 0, 180, kCartCellLineHeight}, gfx::Font::boldSystemFont(9), cartlook::darkText(),
                                 ui::TextAlignment::Right);
    times->setText("x");
    count = cartlook::label({0, 0, 180, kCartCellLineHeight}, gfx::Font::boldSystemFont(12), cartlook::darkText(),
                            ui::TextAlignment::Right);
    return ZMSegmentLabelsLayout::create({times, count});
}

// Lays the row out again and puts its right edge and top there.
void placeRow(ZMSegmentLabelsLayout& row, double right, double top) {
    // Layout has to come first, because the row's width follows the texts and x is derived from
    // it: with right 310 and a width of 24 the row starts at 286.
    row.layoutSubviews();
    const gfx::Rect f = row.frame();
    row.setFrame({right - f.width(), top, f.width(), f.height()});
}

}  // namespace

ZMCartTableViewCell::ZMCartTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

ui::Ref<ZMCartTableViewCell> ZMCartTableViewCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMCartTableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

void ZMCartTableViewCell::build() {
    const auto& content = contentView();
    // A default for cells that fill the table's width; an owner that insets the cell replaces it
    // with setContentWidth before the item is set.
    m_contentWidth = content->frame().width();
    m_picture = HTTPImageView::create({10, 10, 50, 50});
    m_picture->setContentMode(ui::ContentMode::ScaleToFill);
    m_picture->layer().cornerRadius = 8;
    m_picture->setClipsToBounds(true);
    content->addSubview(m_picture);

    const unsigned flexibleWidth = ui::AutoresizingFlexibleWidth;
    m_title = cartlook::label({70, 10, 170, 27}, gfx::Font::systemFont(12), cartlook::darkText());
    m_title->setNumberOfLines(2);
    m_title->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    m_title->setAutoresizingMask(flexibleWidth);
    content->addSubview(m_title);
    // Seller and invalid reason share the place at y 50. They never collide, because
    // refreshDisplay shows the first only for a valid line and the second only for an invalid one.
    for (auto* slot : {&m_sku, &m_seller, &m_invalidReason}) {
        const double y = slot == &m_sku ? 39 : 50;
        *slot = cartlook::label({70, y, 170, 11}, gfx::Font::systemFont(10), cartlook::lightGreyText());
        (*slot)->setNumberOfLines(1);
        (*slot)->setAutoresizingMask(flexibleWidth);
        content->addSubview(*slot);
    }

    // Width 0 is provisional: refreshDisplay works out the column from the title's frame and the
    // content width.
    m_price = cartlook::label({0, 0, 0, kCartCellLineHeight}, gfx::Font::boldSystemFont(12), cartlook::darkText(),
                              ui::TextAlignment::Right);
    m_price->setAdjustsFontSizeToFitWidth(false);
    content->addSubview(m_price);
    m_originalPrice = UIDeleteLineLabel::create({0, 0, 0, kCartCellLineHeight});
    m_originalPrice->setBackgroundColor(std::nullopt);
    m_originalPrice->setFont(gfx::Font::systemFont(12));
    m_originalPrice->setTextColor(cartlook::lightGreyText());
    m_originalPrice->setTextAlignment(ui::TextAlignment::Right);
    m_originalPrice->setHidden(true);
    content->addSubview(m_originalPrice);

    m_quantityRow = countRow(m_quantity);
    placeRow(*m_quantityRow, bounds().width() - 20, 63 - m_quantityRow->frame().height());
    content->addSubview(m_quantityRow);
}

// Builds the box without attaching it; refreshDisplay decides whether it is in the content view.
// The add-on labels stay null until this has run, so fill them only after calling it.
const ui::Ref<ui::View>& ZMCartTableViewCell::afterSaleView() {
    if (m_afterSaleView)
        return m_afterSaleView;
    m_afterSaleView = ui::View::create(kAfterSaleFrame);
    m_afterSaleView->setBackgroundColor(cartlook::line238());
    m_afterSaleView->layer().borderWidth = 1;
    m_afterSaleView->layer().borderColor = gfx::Color::white(204 / 255.0);
    m_afterSaleView->layer().cornerRadius = 5;
    m_afterSaleView->setClipsToBounds(true);
    auto caption = cartlook::label({5, 5, 100, kCartCellLineHeight}, gfx::Font::boldSystemFont(12), cartlook::darkText());
    caption->setText("售后服务");
    m_afterSaleView->addSubview(caption);
    m_afterSaleNames = cartlook::label({5, 20, 190, 27}, gfx::Font::boldSystemFont(10), cartlook::greyText());
    m_afterSaleNames->setNumberOfLines(2);
    m_afterSaleView->addSubview(m_afterSaleNames);
    // 270 - 10 - 200 leaves 60 points, so the price ends 10 points before the box's right edge.
    m_afterSalePrice = cartlook::label({200, 5, kAfterSaleFrame.width() - 10 - 200, kCartCellLineHeight},
                                       gfx::Font::boldSystemFont(12), cartlook::darkText(), ui::TextAlignment::Right);
    m_afterSaleView->addSubview(m_afterSalePrice);
    m_afterSaleCountRow = countRow(m_afterSaleCount);
    m_afterSaleView->addSubview(m_afterSaleCountRow);
    return m_afterSaleView;
}

void ZMCartTableViewCell::setCartItem(rt::Ref<ZMCartBagListItem> item) {
    m_cartItem = std::move(item);
    refreshDisplay();
}

// A null item, or one without a display or additional part, is allowed: the texts fall back to
// empty and the prices to 0, which clears what a reused cell showed before.
void ZMCartTableViewCell::refreshDisplay() {
    const ZMCartBagListItem* line = m_cartItem.get();
    const auto* display = line ? line->itemDisplayPart().get() : nullptr;
    const auto* addition = line ? line->additionalDisplayPart().get() : nullptr;

    m_picture->setUrl(AppExecEnvHelper::fullPathForPicUrl(display ? std::optional(display->pic()) : std::nullopt, 80, 160)
                          .value_or(std::string()));
    m_title->setText(line ? line->titleString() : std::string());
    m_sku->setText(line ? line->skuString() : std::string());

    const std::string shopName = line && line->shop() ? line->shop()->shopName() : std::string();
    // Needs a shop name, a valid line and the owner's consent; if one is missing the text is
    // emptied as well as hidden.
    const bool showSeller = !shopName.empty() && m_isCartItemValid && m_showSellerLabel;
    m_seller->setText(showSeller ? fnd::stringWithFormat("卖家:%@", shopName) : std::string());
    m_seller->setHidden(!showSeller);
    const std::string reason = addition ? addition->invalidString().value_or(std::string()) : std::string();
    const bool showReason = !reason.empty() && !m_isCartItemValid;
    m_invalidReason->setText(showReason ? fnd::stringWithFormat("失效原因:%@", reason) : std::string());
    m_invalidReason->setHidden(!showReason);

    // The price column: from 10 points right of the title to 10 points before the content's width.
    const gfx::Rect title = m_title->frame();
    // With the title as built (70 to 240) and a content width of 320, the column runs from 250 to
    // 310 and is 60 wide.
    const double x0 = title.maxX() + 10;
    const double right = m_contentWidth - 10;
    const double promotion = line ? line->itemPromotionPrice() : 0;
    const double original = line ? line->itemOriginPrice() : 0;
    const bool showOriginal = promotion != original;
    if (showOriginal) {
        const std::string text = fnd::stringWithFormat("%@%.2f", "¥", original);
        // Fits the label to its text so that the strike line is no longer than the price, but caps
        // it at the column so that it cannot run into the title.
        const double width = std::min(gfx::widthOfText(text, m_originalPrice->font()), right - x0);
        m_originalPrice->setText(text);
        m_originalPrice->setFrame({right - width, title.y(), width, kCartCellLineHeight});
    }
    m_originalPrice->setHidden(!showOriginal);
    // The column closes up when there is no struck price. With the title at y 10, the price sits
    // at 24 and the quantity at 38 under an original price, or at 10 and 24 without one.
    const double priceTop = showOriginal ? title.y() + kCartCellLineHeight : title.y();
    m_price->setFrame({x0, priceTop, right - x0, kCartCellLineHeight});
    m_price->setText(m_isCartItemValid ? fnd::stringWithFormat("¥ %0.2f", promotion) : std::string());
    m_price->setHidden(!m_isCartItemValid);

    m_quantity->setText(display ? display->quantity() : std::string());
    placeRow(*m_quantityRow, right, priceTop + kCartCellLineHeight);

    const bool hasAfterSale = addition && addition->hasAfterSale();
    // The box needs add-ons, the flag and a valid line together. afterSaleView is called inside
    // this branch so that lines without add-ons never build it.
    if (hasAfterSale && m_showAfterSale && m_isCartItemValid) {
        const auto& box = afterSaleView();
        m_afterSaleNames->setText(addition->afterSaleString().value_or(std::string()));
        m_afterSalePrice->setText(fnd::stringWithFormat("¥ %0.2f", addition->afterSaleTotalPrice()));
        m_afterSaleCount->setText(display ? display->quantity() : std::string());
        // Right edge at 270 - 10 = 260, directly under the add-on price, which ends at 5 + 14 =
        // 19.
        placeRow(*m_afterSaleCountRow, box->bounds().width() - 10, m_afterSalePrice->frame().maxY());
        if (box->superview() != contentView())
            contentView()->addSubview(box);
    } else if (m_afterSaleView) {
        // A reused cell may still carry the box of its previous line. It is detached but kept,
        // ready for the next line that needs it.
        m_afterSaleView->removeFromSuperview();
    }
}

}  // namespace zm
