/*
 * Builds one history row in code and fills it from a FennixResult. create() makes the views once;
 * setItem() then writes a record's texts into the labels and calls layOut(), which decides from
 * those texts which labels to show and where. The two price labels have a second use: for a link
 * or a plain text the first one carries the scanned string and the second is emptied. layOut()
 * starts from frames that build() has set, so build() has to run before the first record arrives.
 */
#include "scanner/screens/FennixHistoryCell.h"

#include "scanner/screens/rlGlobalFunction.h"

#include "core/DateFormatting.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "shell/common/PictureViews.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

// The picture ends at 15 + 60 = 75, and another 15 points of space put the text at 90.
constexpr double kTextLeft = 90;
// As wide as the arrow view, so texts stop where the arrow begins: in a 320 point row that is at
// 290.
constexpr double kRightMargin = 30;

ui::Ref<ui::Label> clearLabel(const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    return label;
}

}  // namespace

ui::Ref<FennixHistoryCell> FennixHistoryCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<FennixHistoryCell>(ui::TableViewCellStyle::Default, std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

// The frame is set first because the backgrounds and the text widths below are taken from
// bounds().
void FennixHistoryCell::build() {
    setFrame({0, 0, 320, kRowHeight});
    auto background = ui::ImageView::create(bounds());
    background->setImage(rlGlobalFunction::bundleImageNamed("auction_cell_bg.png"));
    setBackgroundView(background);
    auto selected = ui::ImageView::create(bounds());
    selected->setImage(rlGlobalFunction::bundleImageNamed("auction_cell_selected_bg"));
    setSelectedBackgroundView(selected);

    const double width = bounds().width();
    m_imageView = HTTPImageView::create({15, 15, 60, 60});
    m_imageView->setContentMode(gfx::ContentMode::ScaleAspectFit);
    m_imageView->setBackgroundColor(gfx::Color::whiteColor());
    m_imageView->layer().cornerRadius = 6.0;
    // Without clipping, the rounded corners would shape only the view's background and not the
    // picture drawn in it.
    m_imageView->setClipsToBounds(true);
    contentView()->addSubview(m_imageView);

    m_titleLabel = clearLabel(gfx::Font::boldSystemFont(15));
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setFrame({kTextLeft, 15, width - kTextLeft - kRightMargin,
                            gfx::sizeWithFont("标题", m_titleLabel->font()).height});
    contentView()->addSubview(m_titleLabel);

    m_timeStampLabel = clearLabel(gfx::Font::systemFont(12));
    m_timeStampLabel->setTextColor(gfx::Color::white(0.5));
    // The label has no text yet, so a sample string in its font supplies the line height.
    const double timeHeight = gfx::sizeWithFont("时间", m_timeStampLabel->font()).height;
    // Only the y and the height last: layOut() works out x and width anew from the text of each
    // record.
    m_timeStampLabel->setFrame({kTextLeft, kRowHeight - timeHeight - 10, 100, timeHeight});
    contentView()->addSubview(m_timeStampLabel);

    m_timeIconView = ui::ImageView::createWithImage(rlGlobalFunction::bundleImageNamed("history_02"));
    contentView()->addSubview(m_timeIconView);
    m_indicatorView = ui::ImageView::create({0, 0, 30, 30});
    m_indicatorView->setImage(rlGlobalFunction::bundleImageNamed("icon_arrow"));
    m_indicatorView->setContentMode(gfx::ContentMode::Center);
    contentView()->addSubview(m_indicatorView);

    // x and width are final here, while y and height stay 0 until layOut() gives the label a
    // place. Both start hidden because an unfilled row has no prices.
    for (auto* price : {&m_offlineLabel, &m_onlineLabel}) {
        *price = clearLabel(gfx::Font::systemFont(13));
        (*price)->setTextColor(gfx::Color::rgb255(102, 102, 102));
        (*price)->setTextAlignment(gfx::TextAlignment::Left);
        (*price)->setFrame({kTextLeft, 0, width - kTextLeft - kRightMargin, 0});
        (*price)->setHidden(true);
        contentView()->addSubview(*price);
    }
}

void FennixHistoryCell::setItem(const rt::Ref<FennixResult>& item) {
    // Compares references, not contents: a record edited in place is not drawn again, and its age
    // text stays as first computed.
    if (item == m_item)
        return;
    m_item = item;
    if (!item)
        return;
    if (!item->imageURL.empty()) {
        m_imageView->setUrl(item->imageURL);
    } else {
        // A reused cell may still hold the previous record's address, so that is replaced before
        // the record's own picture is set.
        m_imageView->setUrl("");
        m_imageView->setImage(item->image);
    }
    m_titleLabel->setText(item->resultString);
    m_timeStampLabel->setText(convertDate(item->timeStamp).value_or(""));
    const bool linkOrText = item->resultType == kFennixResultSafeLink || item->resultType == kFennixResultUnsafeLink ||
                            item->resultType == kFennixResultText;
    // The emptied online label makes layOut() take its single-label branch, which gives the link
    // or text the whole space.
    if (linkOrText) {
        m_offlineLabel->setText(item->originalString);
        m_onlineLabel->setText("");
    } else {
        // A missing price must leave the text fully empty, since layOut() would show a label that
        // held only the prefix.
        m_offlineLabel->setText(item->offlinePrice.empty() ? "" : "超市价      ¥" + item->offlinePrice);
        m_onlineLabel->setText(item->onlinePrice.empty() ? "" : "祖玛罗价      ¥" + item->onlinePrice);
    }
    layOut();
}

// Needs the label texts in place, as it measures the age and tests the price labels for emptiness.
void FennixHistoryCell::layOut() {
    const double width = bounds().width();
    const gfx::Rect time = m_timeStampLabel->frame();
    const double timeWidth = gfx::widthOfText(m_timeStampLabel->text(), m_timeStampLabel->font());
    // Right-aligns the age by its measured width: in a 320 point row, a text 40 wide starts at 320
    // - 30 - 40 = 250 and ends at the arrow. The icon is then set against its left edge.
    m_timeStampLabel->setFrame({width - kRightMargin - timeWidth, time.y(), timeWidth, time.height()});
    m_indicatorView->setFrame({width - kRightMargin, (kRowHeight - 30) / 2, 30, 30});
    const gfx::Size icon = m_timeIconView->frame().size;
    m_timeIconView->setFrame({m_timeStampLabel->frame().x() - icon.width, time.midY() - icon.height / 2, icon.width,
                              icon.height});

    m_offlineLabel->setHidden(true);
    m_onlineLabel->setHidden(true);
    const double titleBottom = m_titleLabel->frame().maxY();
    // Space from the title down to 10 points below the top of the age label. With the title ending
    // at 33 and the age starting at 65, the gap is 42.
    const double gap = time.y() - titleBottom + 10;
    const bool offline = !m_offlineLabel->text().empty();
    const bool online = !m_onlineLabel->text().empty();
    // As many lines as the room gives: a long link wraps before it is cut.
    auto place = [&](ui::Label& label, double y, double height) {
        gfx::Rect frame = label.frame();
        label.setFrame({frame.x(), y, frame.width(), height});
        // The half point absorbs rounding in the measured heights: 31.6 points at a line height of
        // 16 still count as two lines. The lower bound of 1 matters because 0 lines conventionally
        // means no limit.
        label.setNumberOfLines(std::max(1, static_cast<int>(std::floor((height + 0.5) / label.font().lineHeight()))));
        label.setHidden(false);
    };
    if (offline && online) {
        // Two prices share the gap equally: a gap of 42 gives each 21 points.
        place(*m_offlineLabel, titleBottom, gap / 2);
        place(*m_onlineLabel, titleBottom + gap / 2, gap / 2);
    } else if (offline || online) {
        // A single label gives back the extra 10 points and so ends exactly where the age label
        // starts: 33 + 32 = 65.
        place(offline ? *m_offlineLabel : *m_onlineLabel, titleBottom, gap - 10);
    }
}

std::optional<std::string> FennixHistoryCell::convertDate(const std::string& timeStamp) {
    const auto date = dateFromStringWithFormat(timeStamp, "yyyy-MM-dd HH:mm:ss");
    if (!date)
        return std::nullopt;
    // Truncation drops the fraction towards zero, so 59.9 seconds count as 59 and still read as
    // "刚刚".
    const long age = static_cast<long>(std::trunc(fnd::Date::now().timeIntervalSinceDate(*date)));
    // Units are tried from the largest down and divided without rounding up: 90000 seconds give 1
    // day, 7199 give 1 hour and 3599 give 59 minutes.
    if (age >= 86400)
        return fnd::stringWithFormat("%d天前", static_cast<int>(age / 86400));
    if (age >= 3600)
        return fnd::stringWithFormat("%d小时前", static_cast<int>(age / 3600));
    if (age >= -59 && age <= 59)
        return std::string("刚刚");
    return fnd::stringWithFormat("%d分钟前", static_cast<int>(age / 60));
}

}  // namespace zm
