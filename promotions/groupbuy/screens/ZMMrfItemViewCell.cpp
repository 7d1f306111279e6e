/*
 * Builds a list row's views once and refills them from whichever item the row is handed. create()
 * runs loadView(), which lays out the views with placeholder texts, so they exist before
 * setMrfItem() can be called. setMrfItem() keeps the item and passes to refreshDisplay(), which
 * reads the texts, the picture and the prices from it and ends with the badge picture. The row
 * holds no other state: a redraw depends only on the stored item.
 */
#include "promotions/groupbuy/screens/ZMMrfItemViewCell.h"

#include "promotions/groupbuy/screens/MrfItemTexts.h"

#include "models/ZMMrfItem.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMetrics.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"

namespace zm {
namespace {

// The picture ends at 12 + 80 = 92, so the texts start 13 points to its right.
constexpr double kTextLeft = 105;

// A clear label in the 14-point font with white text when highlighted.
template <class L = ui::Label>
ui::Ref<L> createLabelAtFrame(gfx::Rect frame) {
    auto label = L::create(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(14));
    label->setHighlightedTextColor(gfx::Color::whiteColor());
    return label;
}

// The label as wide as its text, on one line.
void fitWidth(ui::Label& label, double x) {
    // Measures the text and font the label has now, so call it after both are set. Only x and
    // width change.
    const gfx::Rect frame = label.frame();
    label.setFrame({x, frame.y(), gfx::widthOfText(label.text(), label.font()), frame.height()});
}

}  // namespace

ui::Ref<ZMMrfItemViewCell> ZMMrfItemViewCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMMrfItemViewCell>(ui::TableViewCellStyle::Default, std::move(reuseIdentifier));
    cell->setUp();
    cell->loadView();
    return cell;
}

void ZMMrfItemViewCell::loadView() {
    setFrame({0, 0, 320, kRowHeight});
    auto background = ui::ImageView::create(bounds());
    background->setImage(gfx::Image::imageNamed("mrf_item_cell_bg"));
    setBackgroundView(background);

    m_picture = HTTPImageView::create({12, 36, 80, 55});
    m_picture->layer().cornerRadius = 6;
    m_picture->setClipsToBounds(true);
    m_picture->setContentMode(gfx::ContentMode::ScaleAspectFill);
    contentView()->addSubview(m_picture);
    m_statusImage = ui::ImageView::create({12, 10, 57, 20});
    contentView()->addSubview(m_statusImage);
    m_statusLabel = createLabelAtFrame({0, 0, 57, 20});
    m_statusLabel->setFont(gfx::Font::systemFont(11));
    m_statusLabel->setTextColor(gfx::Color::whiteColor());
    m_statusLabel->setTextAlignment(ui::TextAlignment::Center);
    m_statusLabel->setText("即将开始");
    m_statusImage->addSubview(m_statusLabel);

    // The width is 320 - 120 = 200, so the name ends at 305, 15 points short of the row's right
    // edge.
    m_nameLabel = createLabelAtFrame({kTextLeft, 10, bounds().width() - 120, 36});
    m_nameLabel->setNumberOfLines(2);
    m_nameLabel->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    contentView()->addSubview(m_nameLabel);
    m_priceLabel = createLabelAtFrame({kTextLeft, 52, 100, 28});
    m_priceLabel->setFont(gfx::Font::systemFont(20));
    m_priceLabel->setTextColor(gfx::Color::rgb255(230, 70, 20));
    m_priceLabel->setText("0.00");
    contentView()->addSubview(m_priceLabel);
    m_originalPriceLabel = createLabelAtFrame<UIDeleteLineLabel>({kTextLeft + 80, 58, 60, 18});
    m_originalPriceLabel->setFont(gfx::Font::systemFont(12));
    m_originalPriceLabel->setTextColor(gfx::Color::white(0.6));
    m_originalPriceLabel->setText("0.00");
    contentView()->addSubview(m_originalPriceLabel);
    m_infoLabel = createLabelAtFrame({kTextLeft, 84, bounds().width() - 120, 18});
    m_infoLabel->setFont(gfx::Font::systemFont(12));
    m_infoLabel->setTextColor(gfx::Color::white(0.4));
    m_infoLabel->setText("折扣: 0.0折   节省: ￥0.00");
    contentView()->addSubview(m_infoLabel);
}

void ZMMrfItemViewCell::setMrfItem(const rt::Ref<ZMMrfItem>& item) {
    if (item == m_mrfItem)
        return;
    m_mrfItem = item;
    // A null item is stored but redraws nothing: the previous item's texts and picture stay in the
    // views.
    if (m_mrfItem)
        refreshDisplay();
}

void ZMMrfItemViewCell::refreshDisplay() {
    if (!m_mrfItem)
        return;
    const ZMMrfItem& item = *m_mrfItem;
    m_statusLabel->setText(item.itemStatusTitle());
    // Without a full path the url is still set, to an empty one, so a reused row does not keep the
    // previous item's.
    m_picture->setUrl(AppExecEnvHelper::fullPathForPicUrl(item.fullWidePicUrl(), 80, 160).value_or(""));
    m_nameLabel->setText(item.long_name());
    m_priceLabel->setText(mrfYuan(item.activity_price()));
    // The price is fitted first because the original price is placed from its right edge. A price
    // 60 points wide ends at 165 and puts the original price at 175.
    fitWidth(*m_priceLabel, m_priceLabel->frame().x());
    m_originalPriceLabel->setText(mrfYuan(item.original_price()));
    fitWidth(*m_originalPriceLabel, m_priceLabel->frame().maxX() + 10);
    // Prices are whole hundredths of a yuan: 12800 against 9900 leaves 2900, shown as 29.00.
    m_infoLabel->setText(fnd::stringWithFormat("折扣: %@折    节省￥%0.2f", item.discount(),
                                               static_cast<double>(item.original_price() - item.activity_price()) / 100.0));
    refreshStatusImage();
}

std::string ZMMrfItemViewCell::statusImageName(int status) {
    // Orange is the starting value, so a status not tested below, such as 2 or 99, still names a
    // picture.
    const char* colour = "orange";
    if (status == 4 || status == 5)
        colour = "gray";
    else if (status == 3)
        colour = "skyblue";
    else if (status == 1)
        colour = "green";
    return std::string("mrf_item_status_") + colour;
}

void ZMMrfItemViewCell::refreshStatusImage() {
    if (m_mrfItem)
        m_statusImage->setImage(gfx::Image::imageNamed(statusImageName(m_mrfItem->itemStatus())));
}

}  // namespace zm
