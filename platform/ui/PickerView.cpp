/*
 * Keeps a selected row per component and puts only the rows near it on screen, asking the data
 * source for counts and the delegate for views, titles and sizes. Counts are loaded on first use
 * and kept until a reload; a reload or a new selection only marks the view for layout, and
 * layoutSubviews then adds, moves and removes row views. The four per-component vectors are
 * resized together, so one component index serves them all. A tap is turned into a row with the
 * same geometry that layout uses, then selected and reported.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

void PickerView::ensureLoaded() {
    if (!m_loaded)
        reloadAllComponents();
}

void PickerView::reloadAllComponents() {
    // Set before the data source is asked, so a source that calls back into the picker's getters
    // does not start a second load.
    m_loaded = true;
    auto source = m_dataSource.lock();
    const std::size_t count = source ? source->numberOfComponentsInPickerView(*this) : 0;
    // Components that are going away must give up their views first; the resize below drops the
    // entries through which those views are found.
    for (std::size_t c = count; c < m_rowViews.size(); ++c)
        putAwayRowViews(c);
    m_rowCounts.assign(count, 0);
    // Selections of the components that remain survive the reload, new ones start at row 0, and
    // reloadComponent brings each into range.
    m_selected.resize(count, 0);
    m_rowViews.resize(count);
    m_reusableViews.resize(count);
    for (std::size_t c = 0; c < count; ++c)
        reloadComponent(c);
}

void PickerView::reloadComponent(std::size_t component) {
    auto source = m_dataSource.lock();
    if (!source || component >= m_rowCounts.size())
        return;
    m_rowCounts[component] = source->pickerViewNumberOfRowsInComponent(*this, component);
    const int rows = static_cast<int>(m_rowCounts[component]);
    // Selected row 7 becomes 4 when 5 rows are left, and -1 when none are; once rows return, -1 is
    // clamped back to 0.
    m_selected[component] = rows == 0 ? -1 : std::clamp(m_selected[component], 0, rows - 1);
    // Every row is asked again; the delegate gets its old views back for reuse.
    putAwayRowViews(component);
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::putAwayRowViews(std::size_t component) {
    if (component >= m_rowViews.size())
        return;
    auto rows = std::move(m_rowViews[component]);
    m_rowViews[component].clear();
    for (auto& [row, entry] : rows) {
        entry.view->removeFromSuperview();
        if (entry.fromDelegate)
            m_reusableViews[component].push_back(entry.view);
    }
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

// Moves the selection without telling the delegate, which hears only of choices made through
// userSelectRowInComponent. A row or component out of range changes nothing.
void PickerView::selectRowInComponent(std::size_t row, std::size_t component, bool) {
    ensureLoaded();
    if (component >= m_rowCounts.size() || row >= m_rowCounts[component])
        return;
    m_selected[component] = static_cast<int>(row);
    setNeedsLayout();
    setNeedsDisplay();
}

std::string PickerView::titleForRowForComponent(std::size_t row, std::size_t component) {
    auto d = m_delegate.lock();
    if (!d)
        return {};
    return d->pickerViewTitleForRowForComponent(*this, row, component).value_or(std::string());
}

Ref<View> PickerView::viewForRowForComponent(std::size_t row, std::size_t component) {
    // A selection or reload may still be waiting for its layout, so it is done now and the row map
    // matches the current selection.
    layoutIfNeeded();
    if (component >= m_rowViews.size())
        return nullptr;
    auto it = m_rowViews[component].find(row);
    return it == m_rowViews[component].end() ? nullptr : it->second.view;
}

void PickerView::layoutSubviews() {
    ensureLoaded();
    // The delegate is called during layout and could release the last outside reference to the
    // picker.
    auto protector = shared_from_this();
    auto d = m_delegate.lock();
    double x = firstComponentX();
    for (std::size_t c = 0; c < m_rowCounts.size(); ++c) {
        const gfx::Size size = rowSizeForComponent(c);
        const int selected = m_selected[c];
        // Rows whose frames reach into the picker when the selected row sits in the middle.
        const double rowsAbove = size.height > 0 ? (bounds().height() - size.height) / 2 / size.height : 0;
        // In a picker 216 high with rows of 44, (216 - 44) / 2 / 44 is about 1.95, so two rows are
        // shown on each side: with row 5 selected, rows 3 to 7.
        const int reach = std::max(0, static_cast<int>(std::ceil(rowsAbove)));
        const int first = std::max(0, selected - reach);
        // Without a selection the range is empty, so the first loop takes every view away and the
        // second adds none.
        const int last = selected < 0 ? -1 : std::min(static_cast<int>(m_rowCounts[c]) - 1, selected + reach);
        auto& shown = m_rowViews[c];
        // Rows that left the range go first, so their views are already in the pool when the
        // delegate is asked for the new rows.
        for (auto it = shown.begin(); it != shown.end();) {
            const int row = static_cast<int>(it->first);
            if (row >= first && row <= last) {
                ++it;
                continue;
            }
            it->second.view->removeFromSuperview();
            if (it->second.fromDelegate)
                m_reusableViews[c].push_back(it->second.view);
            it = shown.erase(it);
        }
        for (int row = first; row <= last; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const double y = (bounds().height() - size.height) / 2 + (row - selected) * size.height;
            const gfx::Rect frame{x, y, size.width, size.height};
            // The maps are looked up again by index instead of through the reference above,
            // because a delegate that reloads the picker can resize the vector that holds them.
            if (auto it = m_rowViews[c].find(r); it != m_rowViews[c].end()) {
                it->second.view->setFrame(frame);
                continue;
            }
            RowView entry;
            if (d) {
                const auto& pool = m_reusableViews[c];
                const Ref<View> reusing = pool.empty() ? nullptr : pool.back();
                entry.view = d->pickerViewViewForRowForComponentReusingView(*this, r, c, reusing);
                // A delegate that reloaded the picker meanwhile has asked for another layout.
                if (c >= m_rowViews.size())
                    return;
                // The offered view leaves the pool only when the delegate really took it;
                // otherwise it stays there for the next row.
                if (entry.view && entry.view == reusing)
                    m_reusableViews[c].pop_back();
                entry.fromDelegate = static_cast<bool>(entry.view);
            }
            if (!entry.view) {
                auto label = Label::create();
                // The wheel's face and the selection band show around and behind the title.
                label->setBackgroundColor(gfx::Color::clear());
                label->setTextAlignment(TextAlignment::Center);
                label->setText(titleForRowForComponent(r, c));
                entry.view = label;
            }
            entry.view->setFrame(frame);
            addSubview(entry.view);
            m_rowViews[c][r] = std::move(entry);
        }
        x += size.width;
    }
}

double PickerView::firstComponentX() {
    double total = 0;
    for (std::size_t c = 0; c < m_rowCounts.size(); ++c)
        total += rowSizeForComponent(c).width;
    // Two columns of 100 in a picker 320 wide start at 60; columns wider than the picker start at
    // 0.
    return std::max(0.0, std::floor((bounds().width() - total) / 2));
}

void PickerView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    View::touchesEnded(touches, event);
    ensureLoaded();
    if (touches.empty())
        return;
    const gfx::Point at = touches.front().locationInView(this);
    double x = firstComponentX();
    for (std::size_t c = 0; c < m_rowCounts.size(); ++c) {
        const gfx::Size size = rowSizeForComponent(c);
        if (at.x >= x && at.x < x + size.width && size.height > 0 && m_selected[c] >= 0) {
            // With the same 216 and 44, the selected row begins at y 86: a tap at 150 gives
            // floor(64 / 44) = 1, the row below, and one at 50 gives -1, the row above.
            const double fromSelected = std::floor((at.y - (bounds().height() - size.height) / 2) / size.height);
            const double row = m_selected[c] + fromSelected;
            // The range is checked while the row is still a double, since a negative value would
            // not survive the cast to an unsigned index. A tap on the selected row does nothing.
            if (row >= 0 && row < static_cast<double>(m_rowCounts[c]) && row != m_selected[c])
                userSelectRowInComponent(static_cast<std::size_t>(row), c);
            return;
        }
        x += size.width;
    }
}

gfx::Size PickerView::rowSizeForComponent(std::size_t component) {
    // At least 1, so a picker without components does not divide by zero. Two components without a
    // width from the delegate get half the picker each.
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
    // Selected before the delegate is called, so a delegate that reads the selection back finds
    // the new row.
    selectRowInComponent(row, component, true);
    if (auto d = m_delegate.lock())
        d->pickerViewDidSelectRowInComponent(*this, row, component);
}

}  // namespace ui
