/*
 * Shows name and value pairs in a two-column table whose rows grow with their wrapped text.
 * Callers use the typed setters or, by selector name, the fnd::Value wrappers that convert and
 * forward to them. The names set the row count: a name without a value gets an empty value, a
 * value without a name gets no row. The style is read when viewDidLoad makes the table, and the
 * list setters store without reloading, so set everything before the view loads.
 */
#include "shopping/item/screens/SpuListController.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace zm {

namespace {

// The cell labels and heightForPair share both widths. A width changed in one place only would
// make text wrap differently from how it was measured.
constexpr double kNameWidth = 85;
constexpr double kValueWidth = 205;
constexpr double kHeightLimit = 999;

// Anything but an array gives an empty list, so a selector call with a wrong type clears that
// column.
std::vector<std::string> textsOf(const fnd::Value& list) {
    std::vector<std::string> texts;
    if (list.isArray())
        for (const fnd::Value& entry : list.arrayValue())
            texts.push_back(entry.stringValue());
    return texts;
}

ui::Ref<ui::Label> pairLabel(gfx::Rect frame, int tag) {
    auto label = ui::Label::create(frame);
    label->setTag(tag);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    // Zero means no line limit, so the wrapped text can use the whole height measured by
    // heightForPair, which has to use this same font size of 14.
    label->setNumberOfLines(0);
    label->setFont(gfx::Font::systemFont(14));
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

ui::Ref<SpuListController> SpuListController::initWithStyle(ui::TableViewStyle style) {
    auto list = ui::makeRef<SpuListController>();
    list->m_style = style;
    return list;
}

void SpuListController::describeClass(rt::ClassDescription<SpuListController>& d) {
    d.method("initWithStyle:", &SpuListController::initWithStyleValue)
        .method("setSpuNames:", &SpuListController::setSpuNamesValue)
        .method("setSpuValues:", &SpuListController::setSpuValuesValue)
        .method("setTitle:", &SpuListController::setTitleValue);
}

// The number 1 gives Grouped; any other value falls back to Plain.
void SpuListController::initWithStyleValue(const fnd::Value& style) {
    m_style = style.intValue() == 1 ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain;
}
void SpuListController::setSpuNamesValue(const fnd::Value& names) { setSpuNames(textsOf(names)); }
void SpuListController::setSpuValuesValue(const fnd::Value& values) { setSpuValues(textsOf(values)); }
void SpuListController::setTitleValue(const fnd::Value& title) { setTitle(title.stringValue()); }

void SpuListController::viewDidLoad() {
    m_tableView = ui::TableView::create(view()->bounds(), m_style);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
}

const std::string& SpuListController::valueAt(std::size_t row) const {
    // Static because the method returns a reference; a local empty string would be gone by the
    // time the caller reads it.
    static const std::string kNone;
    return row < m_spuValues.size() ? m_spuValues[row] : kNone;
}

// Labels are built once per cell and found again by tag when the cell is reused. Both texts are
// set on each call, so a recycled cell does not keep another row's pair.
ui::Ref<ui::TableViewCell> SpuListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // The labels leave 8 points above and below, the same 16 that heightForPair adds, and
        // stretch with the cell through their flexible heights.
        const double height = cell->contentView()->bounds().height();
        auto name = pairLabel({10, 8, kNameWidth, height - 16}, kNameTag);
        name->setAutoresizingMask(ui::AutoresizingFlexibleHeight | ui::AutoresizingFlexibleRightMargin);
        name->setTextAlignment(gfx::TextAlignment::Right);
        cell->contentView()->addSubview(name);
        // The value column starts at 105: the 10-point margin, the name's 85 and a gap of 10.
        auto value = pairLabel({105, 8, kValueWidth, height - 16}, kValueTag);
        value->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                                   ui::AutoresizingFlexibleRightMargin);
        value->setTextColor(gfx::Color::gray());
        cell->contentView()->addSubview(value);
    }
    if (auto name = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kNameTag)))
        name->setText(path.row < m_spuNames.size() ? m_spuNames[path.row] : std::string());
    if (auto value = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kValueTag)))
        value->setText(valueAt(path.row));
    return cell;
}

// The taller text decides the row. A name 17 high beside a value 51 high gives 51 + 16 = 67.
double SpuListController::heightForPair(const std::string& name, const std::string& value) {
    const gfx::Font font = gfx::Font::systemFont(14);
    const double nameHeight = gfx::sizeWithFontConstrainedToSize(name, font, {kNameWidth, kHeightLimit}).height;
    const double valueHeight = gfx::sizeWithFontConstrainedToSize(value, font, {kValueWidth, kHeightLimit}).height;
    return std::max(nameHeight, valueHeight) + 16;
}

std::optional<double> SpuListController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    return heightForPair(path.row < m_spuNames.size() ? m_spuNames[path.row] : std::string(), valueAt(path.row));
}

}  // namespace zm
