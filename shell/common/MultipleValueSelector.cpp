/*
 * Shows a list of texts in a table and reports the tapped row to a delegate, with the texts either
 * set beforehand or fetched by a loader. A load starts when the view loads empty or when a reload
 * is asked for on appearing; the loader then ends it through its success or failure call, which
 * copies its values into the screen before the screen redraws or reports the error. The screen
 * owns the loader and the loader holds the screen weakly, so a late answer does not keep a closed
 * screen alive. The table callbacks read the same three values, whose shape depends on whether
 * section titles are set.
 */
#include "shell/common/MultipleValueSelector.h"

#include "models/ZMCreateTradeFeature.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace zm {

fnd::Value indexPathValue(const ui::IndexPath& path) {
    fnd::Dictionary d;
    d.set("section", fnd::Value(static_cast<std::int64_t>(path.section)));
    d.set("row", fnd::Value(static_cast<std::int64_t>(path.row)));
    return fnd::Value(std::move(d));
}

std::optional<ui::IndexPath> indexPathFromValue(const fnd::Value& value) {
    const auto section = value["section"].asInt(), row = value["row"].asInt();
    // Negative numbers are turned away before the casts below, which would wrap them into huge
    // unsigned indexes.
    if (!section || !row || *section < 0 || *row < 0)
        return std::nullopt;
    return ui::IndexPath{static_cast<std::size_t>(*section), static_cast<std::size_t>(*row)};
}

// --- the loader ---

std::shared_ptr<MultipleValueSelectorController> MultipleValueSelectorDataSource::endLoading() {
    m_loading = false;
    // The screen may be gone by the time the request ends; the loading flag is cleared all the
    // same, and the callers skip the display step on null.
    auto controller = m_selectController.lock();
    if (controller) {
        controller->data = data;
        controller->sections = sections;
        controller->detailData = detailData;
    }
    return controller;
}

void MultipleValueSelectorDataSource::loadDataSourceSuccess() {
    if (auto controller = endLoading())
        controller->refreshDisplay();
}

// The loader's values are handed over on failure too, so the screen then holds whatever the loader
// has at that moment.
void MultipleValueSelectorDataSource::loadDataSourceFailed() {
    if (auto controller = endLoading())
        controller->dataSourceLoadFailed();
}

// --- the selector screen ---

ui::Ref<MultipleValueSelectorController> MultipleValueSelectorController::create(
    ui::TableViewStyle style, std::shared_ptr<MultipleValueSelectorDataSource> loader) {
    auto controller = ui::makeRef<MultipleValueSelectorController>(style);
    // The loader is attached only after makeRef, because setDataSource hands out a shared pointer
    // to the controller, which must already be owned by one.
    if (loader)
        controller->setDataSource(std::move(loader));
    return controller;
}

void MultipleValueSelectorController::setDataSource(std::shared_ptr<MultipleValueSelectorDataSource> loader) {
    if (loader == m_dataSource)
        return;
    m_dataSource = std::move(loader);
    if (m_dataSource)
        m_dataSource->setSelectController(std::static_pointer_cast<MultipleValueSelectorController>(self()));
}

void MultipleValueSelectorController::setSelectedRowIndexPath(std::optional<ui::IndexPath> path) {
    if (path == m_selectedRowIndexPath)
        return;
    m_selectedRowIndexPath = path;
    if (isViewLoaded())
        tableView().reloadData();
}

// The unchecked cast holds because loadView installs a table as the screen's view; a subclass that
// sets another kind of view would break it.
ui::TableView& MultipleValueSelectorController::tableView() { return static_cast<ui::TableView&>(*view()); }

void MultipleValueSelectorController::loadView() {
    auto table = ui::TableView::create({0, 0, 320, 416}, m_style);
    table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    setView(table);
}

void MultipleValueSelectorController::viewDidLoad() {
    auto& table = tableView();
    table.setBackgroundColor(gfx::Color::white(249 / 255.0));
    table.setBackgroundView(nullptr);
    table.setSeparatorColor(gfx::Color::white(238 / 255.0));
    table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    // Values set by the opener win: if any of the three is present, the loader is not started
    // here.
    if (m_dataSource && !sections && data.isNull() && detailData.isNull())
        startLoading();
}

void MultipleValueSelectorController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (needReloadData)
        startLoading();
}

void MultipleValueSelectorController::startLoading() {
    // The loading view goes up before the request starts, since a loader may finish inside
    // loadDataSource; in the other order its removal would come first and the view would stay up.
    showLoadingView(true);
    if (m_dataSource)
        m_dataSource->loadDataSource();
}

void MultipleValueSelectorController::showLoadingView(bool show) {
    if (!show) {
        if (m_loadingView)
            m_loadingView->removeFromSuperview();
        return;
    }
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create(view()->bounds());
        if (const auto& label = m_loadingView->textLabel()) {
            label->setText("正在加载");
            label->sizeToFit();
        }
    }
    view()->addSubview(m_loadingView);
}

void MultipleValueSelectorController::showError(bool show, const std::string& text) {
    if (!show) {
        if (m_errorLabel)
            m_errorLabel->removeFromSuperview();
        return;
    }
    // The label is made once and kept for later errors. It has the view's full bounds and a white
    // background, so it hides the rows beneath it.
    if (!m_errorLabel) {
        m_errorLabel = ui::Label::create(view()->bounds());
        m_errorLabel->setTextAlignment(ui::TextAlignment::Center);
        m_errorLabel->setBackgroundColor(gfx::Color::whiteColor());
    }
    m_errorLabel->setText(text);
    view()->addSubview(m_errorLabel);
}

void MultipleValueSelectorController::refreshDisplay() {
    showLoadingView(false);
    tableView().reloadData();
    showError(false, {});
}

void MultipleValueSelectorController::dataSourceLoadFailed() {
    showLoadingView(false);
    // Makes the next viewWillAppear start the load again.
    needReloadData = true;
    // A loader with its own failure text gets it shown over the table; otherwise an alert reports
    // the failure and an earlier error label is taken down.
    if (auto text = m_dataSource ? m_dataSource->loadFailureText() : std::nullopt) {
        tableView().reloadData();
        showError(true, *text);
        return;
    }
    ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", {}, std::string("确定"))->show();
    showError(false, {});
}

std::optional<std::size_t> MultipleValueSelectorController::numberOfSectionsInTableView(ui::TableView&) {
    return sections ? sections->size() : 1;
}

std::size_t MultipleValueSelectorController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    // With section titles, data must hold one inner array per title, in the same order; without
    // them it is one flat array.
    if (sections)
        return data.at(section).arrayValue().size();
    return data.arrayValue().size();
}

std::optional<std::string> MultipleValueSelectorController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                                            std::size_t section) {
    if (sections && section < sections->size())
        return (*sections)[section];
    return std::nullopt;
}

std::optional<std::string> MultipleValueSelectorController::textAt(const fnd::Value& values,
                                                                  const ui::IndexPath& path) const {
    // A flat list ignores the section, so {0, 3} reads values[3], while a grouped one reads
    // values[0][3].
    const fnd::Value& text = sections ? values.at(path.section).at(path.row) : values.at(path.row);
    return text.asString();
}

ui::Ref<ui::TableViewCell> MultipleValueSelectorController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    // The style is clamped before the cast, so -1 acts as 0 and 7 as 3. It counts only when a cell
    // is made: a recycled cell keeps the style it was created with.
    if (!cell)
        cell = ui::TableViewCell::create(static_cast<ui::TableViewCellStyle>(std::clamp(cellStyle, 0, 3)), "Cell");
    if (!sections)
        cell->textLabel()->setNumberOfLines(numberOfRow);
    // Missing text is written as an empty string, because a recycled cell would otherwise go on
    // showing its former row's text.
    cell->textLabel()->setText(textAt(data, path).value_or(""));
    if (!detailData.isNull() && cell->detailTextLabel())
        cell->detailTextLabel()->setText(textAt(detailData, path).value_or(""));
    // Both outcomes are written, so a recycled cell loses an old checkmark; with no selection the
    // comparison is false for every row.
    cell->setAccessoryType(m_selectedRowIndexPath == path ? ui::TableViewCellAccessoryType::Checkmark
                                                          : ui::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> MultipleValueSelectorController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath& path) {
    if (numberOfRow == 1)
        return rowHeight;
    const auto text = textAt(data, path);
    if (!text)
        return 44.0;
    // The text is measured within 300 x 1000, then 20 is added with 44 as the least height: a text
    // 60 high gives 80, one 20 high gives 44 instead of 40.
    const gfx::Size size = gfx::sizeWithFontConstrainedToSize(*text, gfx::Font::systemFont(16), {300, 1000});
    return std::max(size.height + 20, 44.0);
}

void MultipleValueSelectorController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& path) {
    // Nodes are matched by row alone, without the section. The array may be empty or shorter than
    // the list; rows beyond it, and null entries, can be chosen freely.
    if (path.row < nodeArray.size() && nodeArray[path.row]) {
        const auto& feature = nodeArray[path.row]->feature();
        const auto* shown = feature.get();
        // The null test must precede typeid, which throws on a dereferenced null pointer. The
        // match is on the exact class, so a class derived from it is not treated as disabled; a
        // match also makes the static_cast valid.
        if (shown && typeid(*shown) == typeid(ZMCreateTradeFeatureCell) &&
            !static_cast<const ZMCreateTradeFeatureCell&>(*feature).disabled().empty()) {
            table.deselectRowAtIndexPath(path, true);
            return;
        }
    }
    // Held weakly, so if the delegate is gone, or no selector was set, the tap is not reported.
    auto delegate = m_delegate.lock();
    if (delegate && !m_selector.empty())
        delegate->performSelector(m_selector, indexPathValue(path));
}

}  // namespace zm
