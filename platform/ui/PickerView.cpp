#include "platform/ui/PickerView.h"

#include <algorithm>

namespace ui {

void PickerView::ensureLoaded() {
    if (!m_loaded)
        reloadAllComponents();
}

void PickerView::reloadAllComponents() {
    m_loaded = true;
    auto source = m_dataSource.lock();
    const std::size_t count = source ? source->numberOfComponentsInPickerView(*this) : 0;
    m_rowCounts.assign(count, 0);
    m_selected.resize(count, 0);
    for (std::size_t c = 0; c < count; ++c)
        reloadComponent(c);
}

void PickerView::reloadComponent(std::size_t component) {
    auto source = m_dataSource.lock();
    if (!source || component >= m_rowCounts.size())
        return;
    m_rowCounts[component] = source->pickerViewNumberOfRowsInComponent(*this, component);
    const int rows = static_cast<int>(m_rowCounts[component]);
    m_selected[component] = rows == 0 ? -1 : std::clamp(m_selected[component], 0, rows - 1);
    setNeedsDisplay();
}

std::size_t PickerView::numberOfComponents() {
    ensureLoaded();
    return m_rowCounts.size();
}

std::size_t PickerView::numberOfRowsInComponent(std::size_t component) {
    ensureLoaded();
    return component < m_rowCounts.size() ? m_rowCounts[component] : 0;
}

int PickerView::selectedRowInComponent(std::size_t component) {
    ensureLoaded();
    return component < m_selected.size() ? m_selected[component] : -1;
}

void PickerView::selectRowInComponent(std::size_t row, std::size_t component, bool) {
    ensureLoaded();
    if (component >= m_rowCounts.size() || row >= m_rowCounts[component])
        return;
    m_selected[component] = static_cast<int>(row);
    setNeedsDisplay();
}

std::string PickerView::titleForRowForComponent(std::size_t row, std::size_t component) {
    auto d = m_delegate.lock();
    if (!d)
        return {};
    return d->pickerViewTitleForRowForComponent(*this, row, component).value_or(std::string());
}

gfx::Size PickerView::rowSizeForComponent(std::size_t component) {
    const std::size_t count = std::max<std::size_t>(1, numberOfComponents());
    auto d = m_delegate.lock();
    const double width = d ? d->pickerViewWidthForComponent(*this, component).value_or(bounds().width() / count)
                           : bounds().width() / static_cast<double>(count);
    const double height = d ? d->pickerViewRowHeightForComponent(*this, component).value_or(kDefaultRowHeight)
                            : kDefaultRowHeight;
    return {width, height};
}

void PickerView::userSelectRowInComponent(std::size_t row, std::size_t component) {
    ensureLoaded();
    if (component >= m_rowCounts.size() || row >= m_rowCounts[component])
        return;
    auto protector = shared_from_this();
    selectRowInComponent(row, component, true);
    if (auto d = m_delegate.lock())
        d->pickerViewDidSelectRowInComponent(*this, row, component);
}

}  // namespace ui
