/*
 * Lays out the buy page's item row by hand and leaves the resulting height in the cell's own
 * bounds. setupSubviews creates the views once; setItemDetailModel then stores a model and runs
 * refreshDisplay, which works from top to bottom. The price goes under the title, the postage note
 * beside or under the price, and the sales line under whichever came last, so each step needs the
 * frames set before it.
 */
#include "shopping/item/screens/ZMKgwBuyItemCell.h"

#include "shopping/item/ZMKgwItemDetailModel_v3.h"

#include "platform/foundation/Value.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"

namespace zm {

namespace {

// Left edge of the text column: the picture's 8-point margin, its 80 points of width and a gap of
// 8.
constexpr double kLeft = 96;
constexpr double kRowWidth = 320;

ui::Ref<ui::Label> rowLabel(gfx::Rect frame, const gfx::Font& font, const gfx::Color& color, unsigned autoresizing) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setAdjustsFontSizeToFitWidth(false);
    label->setBackgroundColor(gfx::Color::clear());
    label->setHighlightedTextColor(gfx::Color::white(1));
    label->setAutoresizingMask(autoresizing);
    return label;
}

}  // namespace

ui::Ref<ZMKgwBuyItemCell> ZMKgwBuyItemCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle style,
                                                                        std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMKgwBuyItemCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setupSubviews();
    return cell;
}

// The frames given to the price, postage and sales labels are only starting values; refreshDisplay
// fits those labels to their text and moves them. The title keeps its frame, whose width leaves 96
// points on the left and 8 on the right.
void ZMKgwBuyItemCell::setupSubviews() {
    const double width = bounds().width();
    m_imageView = HTTPImageView::create({8, 9, 80, 80});
    m_imageView->setBackgroundColor(gfx::Color::white(1));
    m_imageView->setContentMode(gfx::ContentMode::ScaleAspectFill);
    m_imageView->layer().cornerRadius = 8;
    // The corner radius cuts the picture itself only while clipping is on.
    m_imageView->setClipsToBounds(true);
    m_titleLabel = rowLabel({kLeft, 6, width - 104, 40}, gfx::Font::systemFont(14), gfx::Color::black(),
                            ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleRightMargin);
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    m_priceLabel = rowLabel({kLeft, 45, 120, 20}, gfx::Font::boldSystemFont(18), gfx::Color::rgb255(255, 80, 0),
                            ui::AutoresizingFlexibleRightMargin);
    m_shippingLabel = rowLabel({kLeft, 80, 70, 20}, gfx::Font::systemFont(11), gfx::Color::white(102 / 255.0),
                               ui::AutoresizingFlexibleLeftMargin);
    m_soldLabel = rowLabel({kLeft, 110, 200, 16}, gfx::Font::systemFont(11), gfx::Color::white(102 / 255.0),
                           ui::AutoresizingFlexibleRightMargin);
    for (const ui::Ref<ui::View>& view : std::initializer_list<ui::Ref<ui::View>>{
             m_imageView, m_titleLabel, m_priceLabel, m_shippingLabel, m_soldLabel})
        contentView()->addSubview(view);
}

void ZMKgwBuyItemCell::setItemDetailModel(rt::Ref<ZMKgwItemDetailModel_v3> model) {
    m_itemDetailModel = std::move(model);
    refreshDisplay();
}

void ZMKgwBuyItemCell::refreshDisplay() {
    // A null model leaves the texts, frames and bounds as they were.
    if (!m_itemDetailModel)
        return;
    const ZMKgwItemDetailModel_v3& model = *m_itemDetailModel;
    const auto& item = model.item();
    if (item && !item->picsPath().empty())
        m_imageView->setUrl(AppExecEnvHelper::fullPathForPicUrl(item->picsPath().front(), 100, 170).value_or(""));
    m_titleLabel->setText(item ? item->title() : "");
    // The title's box is a fixed 40 points high, so a one-line title moves nothing up: 6 + 40 + 2
    // puts the price at 48.
    const double y0 = m_titleLabel->frame().maxY() + 2;

    m_priceLabel->setText(model.promotionPrice().value_or(model.itemPriceRange()));
    m_priceLabel->sizeToFit();
    m_priceLabel->setFrame({kLeft, y0, m_priceLabel->bounds().width(), m_priceLabel->bounds().height()});
    const gfx::Rect price = m_priceLabel->frame();
    // lineY and last follow the lowest line placed so far; the sales line is positioned from them.
    double lineY = y0;
    const ui::Label* last = m_priceLabel.get();

    const auto& delivery = model.delivery();
    // No value means no postage note. Fee type 2 shows that the seller pays, whatever fees are
    // listed; otherwise the first listed fee's title is used.
    std::optional<std::string> postage;
    if (delivery && fnd::Value(delivery->deliveryFeeType()).intValue() == 2)
        postage = "卖家承担运费";
    else if (delivery && !delivery->deliveryFees().empty())
        postage = delivery->deliveryFees().front() ? delivery->deliveryFees().front()->title() : std::string();
    m_shippingLabel->setHidden(!postage);
    if (postage) {
        m_shippingLabel->setText(*postage);
        m_shippingLabel->sizeToFit();
        const gfx::Size size = m_shippingLabel->bounds().size;
        // The note needs a 10-point gap on both sides. With a price 80 wide, a note of 60 gives 96
        // + 80 + 20 + 60 = 256 and stays beside it at x 186; a note of 130 gives 326, over 320,
        // and goes below. Beside the price the bottoms line up: heights 22 and 14 put the note at
        // 48 + 22 - 14 = 56.
        if (kLeft + price.width() + 10 + 10 + size.width > kRowWidth)
            m_shippingLabel->setFrame({kLeft, y0 + price.height() + 2, size.width, size.height});
        else
            m_shippingLabel->setFrame({kLeft + price.width() + 10, y0 + price.height() - size.height, size.width, size.height});
        lineY = m_shippingLabel->frame().y();
        last = m_shippingLabel.get();
    }

    double bottom = lineY;
    if (item && !item->totalSoldQuantity().empty()) {
        m_soldLabel->setText("最近售出: " + item->totalSoldQuantity() + "件");
        m_soldLabel->setHidden(false);
        m_soldLabel->sizeToFit();
        // Continuing that example, the note at 56 is 14 high, so this line starts at 56 + 14 + 4 =
        // 74. If it is 13 high, bottom becomes 89 and the cell 99 high.
        m_soldLabel->setFrame({kLeft, lineY + last->bounds().height() + 4, m_soldLabel->bounds().width(),
                               m_soldLabel->bounds().height()});
        bottom = m_soldLabel->frame().maxY() + 2;
    } else {
        m_soldLabel->setText("");
        m_soldLabel->setHidden(true);
    }
    // The buy page reads its item row height from these bounds, so the model has to be set before
    // the table asks for heights.
    setBounds({0, 0, kRowWidth, bottom + 10});
}

// Adds no subviews and keeps the default selection style, unlike the buy cell above.
ui::Ref<ZMKgwItemTableViewCell> ZMKgwItemTableViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle style,
                                                                                    std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMKgwItemTableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    return cell;
}

}  // namespace zm
