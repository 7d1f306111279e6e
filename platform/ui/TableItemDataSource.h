#pragma once
// Table data sources made of items (TableItems.h): a list screen says which items it shows and the
// data source makes, reuses and fills their cells. A data source carries the model its items come from
// (a loaded empty model when it has none) and the texts the table view controller shows for the
// loading, empty and error states. Subclasses rebuild their items in tableViewDidLoadModel.

#include "platform/ui/IndexPath.h"
#include "platform/ui/Model.h"
#include "platform/ui/TableItems.h"
#include "platform/ui/TableView.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableItemDataSource : public TableViewDataSource {
public:
    ~TableItemDataSource() override = default;

    const Ref<Model>& model();
    void setModel(Ref<Model> model) { m_model = std::move(model); }

    virtual Ref<TableItem> itemAtIndexPath(const IndexPath& path) const = 0;
    virtual std::optional<IndexPath> indexPathOfItem(const TableItem& item) const = 0;
    virtual bool isEmpty() const = 0;

    // The model finished a load: rebuild the items from it.
    virtual void tableViewDidLoadModel(TableView&) {}

    virtual std::string titleForLoading(bool reloading) const;
    virtual std::string titleForEmpty() const;
    virtual std::string titleForError(const ModelError& error) const;
    virtual std::string subtitleForError(const ModelError& error) const;

    Ref<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override;

private:
    Ref<Model> m_model;
};

// One section of items.
class ListDataSource : public TableItemDataSource {
public:
    static Ref<ListDataSource> create(std::vector<Ref<TableItem>> items = {});
    std::vector<Ref<TableItem>> items;

    std::size_t tableViewNumberOfRowsInSection(TableView&, std::size_t) override { return items.size(); }
    Ref<TableItem> itemAtIndexPath(const IndexPath& path) const override;
    std::optional<IndexPath> indexPathOfItem(const TableItem& item) const override;
    bool isEmpty() const override { return items.empty(); }
};

// Titled sections of items.
class SectionedDataSource : public TableItemDataSource {
public:
    static Ref<SectionedDataSource> create();
    std::vector<std::string> sections;
    std::vector<std::vector<Ref<TableItem>>> items;  // one list per section

    std::optional<std::size_t> numberOfSectionsInTableView(TableView&) override { return sections.size(); }
    std::size_t tableViewNumberOfRowsInSection(TableView&, std::size_t section) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, std::size_t section) override;
    Ref<TableItem> itemAtIndexPath(const IndexPath& path) const override;
    std::optional<IndexPath> indexPathOfItem(const TableItem& item) const override;
    bool isEmpty() const override;
};

}  // namespace ui
