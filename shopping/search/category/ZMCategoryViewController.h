#pragma once
// The sub-categories of one category as a table, page by page (ZMCategoryModel): a loading row at the end
// asks for the next page when it is drawn. A leaf opens an item search in its category without a title;
// another category opens the next level. When a page fails, the screen gives way, as soon as it is
// visible, to a search in its own category that carries its title. Main thread only.

#include "shopping/search/category/ZMCategoryModel.h"
#include "shopping/search/ZMCategoryItem.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace zm {

class ZMCategoryViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ZMCategoryModelDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMCategoryViewController";
    static constexpr const char* kUntitledCategory = "类目";
    static constexpr const char* kCategoryCellIdentifier = "CategoryCell";

    // From a layout item (its title and "catid"), a category of an answer (its name and "catId"), or
    // anything else (title "类目", no category id).
    static ui::Ref<ZMCategoryViewController> initWithItem(const rt::Ref<rt::Object>& item);
    ~ZMCategoryViewController() override;

    const std::string& catId() const { return m_catId; }
    const std::shared_ptr<ZMCategoryModel>& categoryModel() const { return m_categoryModel; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void loadCategoryFinished() override;
    void loadCategoryFailed() override;
    // Gives way to an item search in this category, with this screen's title.
    void refreshDisplay();

    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZMCategoryViewController() = default;

private:
    rt::Ref<rt::Object> m_catItem;
    std::string m_catId;
    std::shared_ptr<ZMCategoryModel> m_categoryModel;
    ui::Ref<ui::TableView> m_tableView;
    bool m_isViewAppearing = false;
};

}  // namespace zm
