/*
 * Builds the summary cell from top to bottom and derives its height from the parts.
 * setItemDetailModel empties the content view, then stacks the title, the facts list and the
 * promotion text. summaryItemsForModel turns the model into rows, and ZMKgwItemSummaryView places
 * them and reports their height through its last value view. Price lines and tips arrive as
 * finished views: blockRow has a hybridView lay out their entries from a write position (m_startX,
 * m_startY) that each run or picture moves on, so data and start position must be set before
 * buildView.
 */
#include "shopping/item/screens/ZMKgwItemSummaryCell.h"

#include "shopping/item/ZMKgwItemDetailModel_v3.h"
#include "shopping/item/screens/ZMKgwItemServiceIconView.h"

#include "core/RYX.h"
#include "core/ZMMemoryCache.h"
#include "core/ZMModel.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/TextMetrics.h"
#include "shell/common/FirstInAlert.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zm {

namespace {

constexpr double kLineStep = 20;
constexpr double kRunHeight = 16;
constexpr double kMeasureLimit = 999;

// Counts in UTF-32 characters, so no cut can fall inside a multi-byte character. A count beyond
// the end measures just what is left; `from` must not exceed the length.
double runWidth(const std::u32string& characters, std::size_t from, std::size_t count, const gfx::Font& font) {
    return std::min(kMeasureLimit,
                    gfx::sizeWithFont(fnd::fromUtf32(characters.substr(from, count)), font).width);
}

// The amount comes in hundredths: "1250" gives "12.50".
std::string yuanText(const std::string& fen) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", fnd::Value(fen).doubleValue() / 100);
    return text;
}

fnd::Value textEntry(const std::string& text) { return fnd::Value::dictionary({{"txt", text}}); }

// A container of 300 points holding a built block; its height is the block's plus `extra`.
ui::Ref<ui::View> blockRow(std::vector<fnd::Value> entries, gfx::Rect blockFrame, double startX, double startY,
                           double extra, bool shaded) {
    auto block = hybridView::create(blockFrame);
    if (shaded) {
        block->setBackgroundColor(gfx::Color::white(238 / 255.0));
        block->layer().cornerRadius = 5;
    }
    block->setData(std::move(entries));
    block->setStartX(startX);
    block->setStartY(startY);
    block->buildView();
    // Read after buildView, which may have made the block taller. A tip block at y 5 that stays 30
    // high gets a container of 30 + 10 = 40, which leaves 5 points above and below it.
    auto container = ui::View::create({0, 0, 300, block->frame().height() + extra});
    container->addSubview(block);
    return container;
}

}  // namespace

// --- hybridView ---

gfx::Font hybridView::fontOfEntry(const fnd::Value& entry) {
    // "font" wins when an entry carries both keys. cutText measures with this same font, so a
    // run's pieces are measured as they will be drawn.
    if (entry.contains("font"))
        return gfx::Font::systemFont(static_cast<double>(entry["font"].intValue()));
    if (entry.contains("boldfont"))
        return gfx::Font::boldSystemFont(static_cast<double>(entry["boldfont"].intValue()));
    return gfx::Font::systemFont(14);
}

void hybridView::setTextStyle(UIDeleteLineLabel& label, const fnd::Value& entry) {
    // Only the presence of "delete" counts; its value is not read.
    label.setNotDisplayDeleteline(!entry.contains("delete"));
    label.setFont(fontOfEntry(entry));
    label.setNumberOfLines(1);
    label.setTextAlignment(gfx::TextAlignment::Left);
    label.setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label.setBackgroundColor(gfx::Color::clear());
    label.setTextColor(entry.contains("color") ? colorWithHexString(entry["color"].stringValue()) : gfx::Color::black());
}

hybridView::TextCut hybridView::cutText(const std::string& text, const gfx::Font& font, double firstRoom,
                                        double fullRoom) {
    const std::u32string characters = fnd::toUtf32(text);
    TextCut cut;
    // A run narrower than the rest of the line stays whole, without the 10 points of slack used in
    // the loop below.
    if (runWidth(characters, 0, characters.size(), font) < firstRoom) {
        cut.segments.push_back(text);
        return cut;
    }
    auto& segments = cut.segments;
    std::size_t from = 0;
    double room = firstRoom;
    while (from < characters.size()) {
        // Counts up to the first length that fails the test and cuts there, that failing character
        // included. With characters 10 wide, rooms 60 and 100 and 25 characters, the pieces are 6,
        // 10 and 9 long, the 9 being the rest. Starting at 1 makes each pass take at least one
        // character, so the loop ends even when the room is zero or negative.
        std::size_t count = 1;
        while (from + count <= characters.size() && runWidth(characters, from, count, font) + 10 <= room)
            ++count;
        // The count ran past the end, so all remaining characters passed the width test. A
        // remainder that fails only at its very last character is stored below as a full line
        // instead, and endsWithRest stays false.
        if (from + count > characters.size()) {
            // The rest fits: it is the last segment.
            segments.push_back(fnd::fromUtf32(characters.substr(from)));
            cut.endsWithRest = true;
            break;
        }
        segments.push_back(fnd::fromUtf32(characters.substr(from, count)));
        from += count;
        room = fullRoom;
    }
    return cut;
}

void hybridView::checkOrgin() {
    // At width 300 a start of 276 still stays on the line, and anything beyond it moves to x 2 on
    // the next line.
    if (m_startX + 20 > bounds().width() - 4) {
        m_startX = 2;
        m_startY += kLineStep;
    }
}

ui::Ref<UIDeleteLineLabel> hybridView::placeSegment(const std::string& text, const fnd::Value& entry, double width) {
    // Must come before the frame is made: a negative width means "up to the right edge" and is
    // worked out from the m_startX that this call may have changed.
    checkOrgin();
    auto label = UIDeleteLineLabel::create({m_startX, m_startY, width < 0 ? bounds().width() - m_startX - 4 : width, kRunHeight});
    setTextStyle(*label, entry);
    label->setText(text);
    label->sizeToFit();
    // The runs and pictures of a line share the centre m_startY + 4, so a 14-point title and a
    // 16-point price line up. It is set after sizeToFit, since that changes the label's size.
    label->setCenter({label->center().x, m_startY + 4});
    addSubview(label);
    return label;
}

void hybridView::addTextEntry(const fnd::Value& entry) {
    const double width = bounds().width();
    // The first room is what remains of the current line, the second a whole line: at width 300
    // and m_startX 100 they are 196 and 296.
    const TextCut cut = cutText(entry["txt"].stringValue(), fontOfEntry(entry), width - m_startX - 4, width - 4);
    const auto& segments = cut.segments;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool first = i == 0;
        const bool last = i > 0 && i + 1 == segments.size() && cut.endsWithRest;
        if (first) {
            auto label = placeSegment(segments[i], entry, -1);
            m_startX += label->bounds().width() + 2;
        } else if (last) {
            auto label = placeSegment(segments[i], entry, width);
            m_startX += label->bounds().width() + 2;
        } else {
            placeSegment(segments[i], entry, width - 4);
            // Puts the position past the limit in checkOrgin (298 at width 300), so the next run
            // starts on a new line.
            m_startX = width - 4 + 2;
        }
    }
}

void hybridView::addLogoEntry(const std::string& address) {
    // Fetched with the first picture, under the name the service badges use, so both views ask for
    // the same cache.
    if (!m_iconCache)
        m_iconCache = ZMMemoryCache::cacheWithName(ZMKgwItemServiceIconView::kIconCacheName);
    const gfx::Size size = iconSizeForName(address, kRunHeight);
    // Unlike checkOrgin, this counts the picture's own width: at width 300 a picture 32 wide moves
    // to the next line once m_startX exceeds 244.
    if (size.width + m_startX + 20 > bounds().width() - 4) {
        m_startX = 2;
        m_startY += kLineStep;
    }
    auto picture = HTTPImageViewWithBlock::create({m_startX + 2, m_startY, size.width, kRunHeight});
    picture->setMemoryCache(m_iconCache);
    picture->setShowPlaceHolderWithCache(true);
    picture->setBackgroundColor(gfx::Color::clear());
    picture->setUrl(address);
    // The picture's width plus 2 points of space on either side.
    m_startX += picture->bounds().width() + 4;
    picture->setCenter({picture->center().x, m_startY + 4});
    addSubview(picture);
}

void hybridView::buildView() {
    for (const fnd::Value& entry : m_data) {
        // "txt" wins over "logo", and an entry with neither adds nothing. The write position is
        // not reset here, so a second call would continue after the first one's output.
        if (entry.contains("txt"))
            addTextEntry(entry);
        else if (entry.contains("logo"))
            addLogoEntry(entry["logo"].stringValue());
    }
    // m_startY is the top of the last line. A price block 16 high keeps its height with one line
    // (0 + 16) but grows to 20 + 26 = 46 with two. The view is never made lower.
    if (m_startY + kRunHeight > bounds().height()) {
        gfx::Rect frame = this->frame();
        frame.size.height = m_startY + 26;
        setFrame(frame);
    }
}

// --- ZMKgwItemSummaryView ---

ui::Ref<ZMKgwItemSummaryView> ZMKgwItemSummaryView::initWithFrameSummaryItems(gfx::Rect frame,
                                                                             std::vector<ZMKgwItemSummaryItem> items) {
    auto view = ui::makeRef<ZMKgwItemSummaryView>(frame);
    view->m_summaryItems = std::move(items);
    // The rows are built here, once; setSummaryItems later replaces the stored list without
    // touching the views.
    view->setUpSummary();
    return view;
}

void ZMKgwItemSummaryView::setUpSummary() {
    const double width = bounds().width();
    double y = 0;
    for (const ZMKgwItemSummaryItem& item : m_summaryItems) {
        double rowHeight = 0;
        // A whole-row view takes precedence over a value view, and that over plain text. It is
        // stretched to the summary's width, keeps its height and is not added to m_valueViews.
        if (item.customView) {
            item.customView->setFrame({0, y, width, item.customView->bounds().height()});
            addSubview(item.customView);
            rowHeight = item.customView->bounds().height();
        } else {
            auto title = ui::Label::create({0, y, kTitleWidth, 16});
            title->setFont(item.titleFont);
            title->setTextAlignment(gfx::TextAlignment::Left);
            title->setLineBreakMode(gfx::LineBreakMode::Clip);
            title->setBackgroundColor(gfx::Color::clear());
            title->setTextColor(item.titleColor);
            title->setText(item.title + ": ");
            addSubview(title);
            m_titleViews.push_back(title);
            if (item.customValueView) {
                const gfx::Size size = item.customValueView->bounds().size;
                item.customValueView->setFrame({kTitleWidth, y, size.width, size.height});
                addSubview(item.customValueView);
                m_valueViews.push_back(item.customValueView);
                rowHeight = size.height;
            } else {
                auto value = ui::Label::create({kTitleWidth, y, 236, 16});
                value->setFont(item.valueFont);
                value->setNumberOfLines(0);
                value->setBackgroundColor(gfx::Color::clear());
                value->setTextColor(item.valueColor);
                value->setText(item.value);
                value->sizeToFit();
                addSubview(value);
                m_valueViews.push_back(value);
                rowHeight = value->bounds().height();
            }
        }
        // The value side alone sets the row's height: a price row 18 high at y 0 puts the next row
        // at 23.
        y += rowHeight + kRowGap;
    }
}

// Ignores the size passed in. Rows made of a customView do not count, so the last row must have a
// title and value; summaryItemsForModel sees to that by ending with fact or service rows.
gfx::Size ZMKgwItemSummaryView::sizeThatFits(gfx::Size) const {
    return {bounds().width(), m_valueViews.empty() ? 0 : m_valueViews.back()->frame().maxY()};
}

// --- ZMKgwItemSummaryCell ---

ui::Ref<ZMKgwItemSummaryCell> ZMKgwItemSummaryCell::init() {
    auto cell = ui::makeRef<ZMKgwItemSummaryCell>();
    cell->setUp();
    return cell;
}

std::string ZMKgwItemSummaryCell::priceTitle(const std::string& name) {
    const std::u16string units = fnd::toUtf16(name);
    // Spreading works on single UTF-16 units, so a name with surrogates, where one unit is only
    // half a character, is left unspread. "原价" gets seven blanks between its characters, while
    // "米拉斐价" has four and gets just the colon.
    const bool plain = std::none_of(units.begin(), units.end(), [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; });
    auto unit = [&](std::size_t i) { return fnd::fromUtf16(units.substr(i, 1)); };
    if (plain && units.size() == 2)
        return unit(0) + "       " + unit(1) + ": ";
    if (plain && units.size() == 3)
        return unit(0) + "  " + unit(1) + "  " + unit(2) + ": ";
    return name + ": ";
}

std::optional<std::string> ZMKgwItemSummaryCell::remainingTime(const ZMMrfItem& item, double now) {
    if (item.itemStatus() == 5)
        return std::nullopt;
    // Times are in milliseconds, and a missing one counts as 0.
    const double start = static_cast<double>(item.online_start_time().value_or(0)) / 1000;
    const double end = static_cast<double>(item.online_end_time().value_or(0)) / 1000;
    double left = 0;
    // Before the start this counts down to the start, afterwards to the end, and past the end it
    // stays at 0. With now 1000, start 500 and end 8300, 7300 seconds are left, giving "2小时1分钟".
    if (start <= now)
        left = now <= end ? end - now : 0;
    else
        left = start - now;
    const long seconds = static_cast<long>(left);
    return std::to_string(seconds / 3600) + "小时" + std::to_string(seconds % 3600 / 60) + "分钟";
}

std::vector<ZMKgwItemSummaryItem> ZMKgwItemSummaryCell::summaryItemsForModel(const ZMKgwItemDetailModel_v3& model) {
    std::vector<ZMKgwItemSummaryItem> rows;
    // Price lines, each inserted at the front.
    std::vector<rt::Ref<ZMKgwItemPriceUnit>> units = model.priceUnits();
    // Appends to the local list, not to the model's. As each line below goes in at the front, the
    // original price ends up on top, the group price second and the model's own units under them
    // in reverse order.
    if (const auto& info = model.mrfItemInfo()) {
        auto groupBuy = ZMModel::model<ZMKgwItemPriceUnit>();
        groupBuy->setName("米拉斐价");
        groupBuy->setPrice(yuanText(info->activityPrice()));
        groupBuy->setLimitDesc(kGroupBuyLimitText);
        groupBuy->setValid("true");
        units.push_back(groupBuy);
        auto original = ZMModel::model<ZMKgwItemPriceUnit>();
        original->setName("原价");
        original->setPrice(yuanText(model.item() ? model.item()->price() : ""));
        original->setValid("false");
        // Display 3 on a price that is not valid is what the loop below strikes through.
        original->setDisplay("3");
        units.push_back(original);
    }
    for (const auto& unit : units) {
        if (!unit)
            continue;
        std::vector<fnd::Value> entries;
        // Entries are added in reading order: title, price, tip, logos, closing text.
        entries.push_back(fnd::Value::dictionary({{"txt", priceTitle(unit->name())}, {"color", "#666666"}}));
        fnd::Value price = textEntry(unit->price() + "元");
        if (unit->isvalid()) {
            price.set("color", "#FF5000");
            price.set("boldfont", "16");
        } else if (fnd::Value(unit->display()).intValue() == 3) {
            price.set("delete", "true");
        }
        entries.push_back(std::move(price));
        if (!unit->tip().empty())
            entries.push_back(textEntry(unit->tip()));
        // The logo field is a comma-separated list, so "a.png,b.png" gives two pictures.
        if (!unit->logo().empty())
            for (const std::string& part : fnd::componentsSeparatedByString(unit->logo(), ","))
                entries.push_back(fnd::Value::dictionary({{"logo", part}}));
        if (!unit->add().empty())
            entries.push_back(textEntry(unit->add()));
        ZMKgwItemSummaryItem row;
        row.customView = blockRow(std::move(entries), {0, 1, 300, 16}, 0, 0, 2, false);
        rows.insert(rows.begin(), std::move(row));
    }
    if (model.tips().isArray())
        for (const fnd::Value& tip : model.tips().arrayValue()) {
            // Only dictionaries with an array under "2" become tips; that array already holds
            // text-line entries and goes to the block as it is.
            if (!tip.isDictionary() || !tip["2"].isArray())
                continue;
            const auto& lines = tip["2"].arrayValue();
            ZMKgwItemSummaryItem row;
            row.customView = blockRow({lines.begin(), lines.end()}, {0, 5, 300, 30}, 5, 10, 10, true);
            rows.push_back(std::move(row));
        }
    const auto& item = model.item();
    // Appends a titled row even when the value is empty, so a missing item still gives the fixed
    // rows.
    auto fact = [&](std::string title, std::string value) {
        ZMKgwItemSummaryItem row;
        row.title = std::move(title);
        row.value = std::move(value);
        rows.push_back(std::move(row));
    };
    fact("最近售出", item ? item->totalSoldQuantity() : "");
    fact("收藏人气", item ? item->favcount() : "");
    fact("运       费", model.deliveryInfo());
    const auto& external = model.externalPromotion();
    if (external && external->hasMirafeoPromotion()) {
        const auto& groupBuy = external->mrf_prom()->mrfItem();
        // A group buy that is missing or over yields no time; the row then stays, with an empty
        // value.
        auto left = groupBuy ? remainingTime(*groupBuy, RYX::timestamp().timeIntervalSince1970()) : std::nullopt;
        fact("剩余时间", left.value_or(""));
    }
    // Needs both the bit of value 64 in the tag and a countdown from the model; without either, no
    // row is added.
    if (item && (item->tagValue() & 64))
        if (auto countdown = model.seckillWattingTime())
            fact("距离开始", *countdown);
    fact("宝贝类型", item ? item->stuffStatus() : "");
    fact("所在地区", item ? item->location() : "");
    if (!model.pointcounts().empty())
        fact("送  积  分", "单件送 " + model.pointcounts() + " 帕沃积分");
    auto icons = ZMKgwItemServiceIconView::create({0, 0, 230, 20});
    icons->setupIconsFromItemDetail(model);
    // Without badges the view sets its height to 0 and the row is dropped. A group-buying offer
    // keeps the 20 given above, so its row appears.
    if (icons->frame().height() > 0) {
        ZMKgwItemSummaryItem row;
        row.title = "服       务";
        row.customValueView = icons;
        rows.push_back(std::move(row));
    }
    return rows;
}

void ZMKgwItemSummaryCell::setItemDetailModel(const rt::Ref<ZMKgwItemDetailModel_v3>& model) {
    // Compares the object, not its contents: a model changed in place is not drawn again when it
    // is passed once more.
    if (model == m_itemDetailModel)
        return;
    m_itemDetailModel = model;
    // A copy, because removing views changes the list being walked.
    const auto subviews = contentView()->subviews();
    for (const auto& view : subviews)
        view->removeFromSuperview();
    if (!model)
        return;
    auto title = ui::Label::create({10, 10, 300, 40});
    title->setNumberOfLines(0);
    title->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    title->setFont(gfx::Font::systemFont(16));
    title->setBackgroundColor(gfx::Color::clear());
    title->setText(model->item() ? model->item()->title() : "");
    title->sizeToFit();
    contentView()->addSubview(title);
    const double g = title->bounds().height();

    // The width of 300 is final, but 350 is provisional: the fitted height replaces it below.
    m_summaryView = ZMKgwItemSummaryView::initWithFrameSummaryItems({0, 0, 300, 350}, summaryItemsForModel(*model));
    const gfx::Size fitted = m_summaryView->sizeThatFits({300, 350});
    m_summaryView->setFrame({10, g + 20, fitted.width, fitted.height});
    contentView()->addSubview(m_summaryView);
    const double u = fitted.height;

    const auto& external = model->externalPromotion();
    // For a group buy the payment deadline notice takes the place of the model's own promotion
    // text.
    const std::string promotion =
        external && external->hasMirafeoPromotion() ? std::string(kGroupBuyLimitText) : model->promotionInfo();
    double b = 0;
    if (!promotion.empty()) {
        auto label = ui::Label::create({10, g + u + 30, 300, 20});
        label->setBackgroundColor(gfx::Color::clear());
        label->setNumberOfLines(0);
        label->setTextColor(gfx::Color::white(153 / 255.0));
        label->setFont(gfx::Font::systemFont(14));
        label->setText(promotion);
        label->sizeToFit();
        contentView()->addSubview(label);
        b = label->bounds().height();
    }
    // With a title 20 high, a summary of 200 and a promotion of 17, the promotion runs from 250 to
    // 267 and the cell is 279 high, 12 points below it. Without a promotion b is 0.
    setFrame({0, 0, 320, g + u + b + 42});
}

}  // namespace zm
