/*
 * Turns items into table rows. When the table asks for a cell, the base class looks up the item
 * through the virtual itemAtIndexPath, takes a pooled cell of the item's kind or has the item make
 * one, and hands the item to the cell. The two concrete sources differ only in how they store
 * items: one flat list, or a list per section.
 */
#include "platform/ui/TableItemDataSource.h"

namespace ui {

// --- items and cells ---

const Ref<Model>& TableItemDataSource::model() {
    // Made on first use, so callers get a model even when none was set or null was set.
    if (!m_model)
        m_model = Model::create();
    return m_model;
}

std::string TableItemDataSource::titleForLoading(bool reloading) const { return reloading ? "正在刷新..." : "正在加载..."; }

std::string TableItemDataSource::titleForEmpty() const { return "没有内容"; }

std::string TableItemDataSource::titleForError(const ModelError&) const { return "加载失败"; }

std::string TableItemDataSource::subtitleForError(const ModelError&) const { return "下拉或点击重新加载"; }

Ref<TableViewCell> TableItemDataSource::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    Ref<TableItem> item = itemAtIndexPath(path);
    if (!item)
        item = TableItem::create();  // a blank row rather than none: the table needs a cell
    // The cast gives null both for an empty pool and for a pooled cell that is no TableItemCell;
    // either way the item makes a new one.
    auto cell = std::dynamic_pointer_cast<TableItemCell>(table.dequeueReusableCellWithIdentifier(item->cellIdentifier()));
    if (!cell)
        cell = item->makeCell();
    cell->setObject(item);
    return cell;
}

// --- one list ---

Ref<ListDataSource> ListDataSource::create(std::vector<Ref<TableItem>> items) {
    auto source = std::make_shared<ListDataSource>();
    source->items = std::move(items);
    return source;
}

Ref<TableItem> ListDataSource::itemAtIndexPath(const IndexPath& path) const {
    // Out-of-range paths give null, which the cell method above turns into a blank row.
    return path.section == 0 && path.row < items.size() ? items[path.row] : nullptr;
}

std::optional<IndexPath> ListDataSource::indexPathOfItem(const TableItem& item) const {
    // Compares addresses, not contents: an equal copy of an item is not found.
    for (std::size_t row = 0; row < items.size(); ++row)
        if (items[row].get() == &item)
            return IndexPath{0, row};
    return std::nullopt;
}

// --- sections ---

Ref<SectionedDataSource> SectionedDataSource::create() { return std::make_shared<SectionedDataSource>(); }

std::size_t SectionedDataSource::tableViewNumberOfRowsInSection(TableView&, std::size_t section) {
    // The item lists and the titles are separate vectors, and the section count comes from the
    // titles. A title without a list is therefore a section of 0 rows.
    return section < items.size() ? items[section].size() : 0;
}

std::optional<std::string> SectionedDataSource::tableViewTitleForHeaderInSection(TableView&, std::size_t section) {
    if (section >= sections.size() || sections[section].empty())
        return std::nullopt;
    return sections[section];
}

Ref<TableItem> SectionedDataSource::itemAtIndexPath(const IndexPath& path) const {
    if (path.section >= items.size() || path.row >= items[path.section].size())
        return nullptr;
    return items[path.section][path.row];
}

std::optional<IndexPath> SectionedDataSource::indexPathOfItem(const TableItem& item) const {
    for (std::size_t section = 0; section < items.size(); ++section)
        for (std::size_t row = 0; row < items[section].size(); ++row)
            if (items[section][row].get() == &item)
                return IndexPath{section, row};
    return std::nullopt;
}

// Sections that have titles but no items still count as empty.
bool SectionedDataSource::isEmpty() const {
    for (const auto& list : items)
        if (!list.empty())
            return false;
    return true;
}

}  // namespace ui
