#pragma once
// The category filter of the results' popover ("类目"): "所有分类" and the categories the search service
// finds for the keyword (the smart navigation), with approximate item counts. Its kind (navType) decides
// the sections: 1 the navigation list, 3 parents (each opening the smart navigation screen of its
// children) and a "更多分类" group that opens below them, any other the plain category list. One request
// per filter: after a failure only "所有分类" shows. The choice goes to the delegate; height changes to
// the size delegate.

#include "shopping/search/screens/AuctionFilterBaseController.h"

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class KGWSmartNavigationRequest;
class ZMItemNavCat;

class ZMHDAuctionCategoryFilterDelegate {
public:
    virtual ~ZMHDAuctionCategoryFilterDelegate() = default;
    // None: all categories.
    virtual void didChooseCategoryItem(const rt::Ref<ZMItemNavCat>& category) = 0;
};

class ZMHDAuctionCategoryFilterViewController : public FilterPopoverPage {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 40;
    static constexpr std::uint32_t kPageSize = 20;

    static ui::Ref<ZMHDAuctionCategoryFilterViewController> initWithSearchKeyword(const std::string& keyword);
    ~ZMHDAuctionCategoryFilterViewController() override;

    const std::string& seachKeyword() const { return m_searchKeyword; }
    // A new request each time (the previous one loses its handlers).
    const rt::Ref<KGWSmartNavigationRequest>& searchRequest();
    bool isLoading() const { return m_isLoading; }
    bool isLoaded() const { return m_isLoaded; }
    bool isError() const { return m_isError; }
    const rt::Ref<ZMItemNavCat>& currentCategoryItem() const { return m_currentCategoryItem; }
    void setCurrentCategoryItem(rt::Ref<ZMItemNavCat> category) { m_currentCategoryItem = std::move(category); }
    void setDelegate(ui::Weak<ZMHDAuctionCategoryFilterDelegate> delegate) { m_delegate = std::move(delegate); }
    void setSizeFitDelegate(ui::Weak<PopoverViewRectChanged> delegate) { m_sizeFitDelegate = std::move(delegate); }
    bool showAuctionCount() const { return m_showAuctionCount; }
    void setShowAuctionCount(bool show) { m_showAuctionCount = show; }
    bool isOtherCategoriesExpanded() const { return m_isOtherCategoriesExpanded; }
    int navigationType() const { return m_navigationType; }
    const ui::Ref<ui::View>& moreCategoriesBar() const { return m_moreCategoriesBar; }

    bool isDefaultSetting() const { return !m_currentCategoryItem; }
    // This page's content, or the smart navigation screen's when that is on top; 0 below another page.
    double heightOfControllerView() override;
    void expandMoreCategories();
    void scrollViewToCurrentCategoryItem();
    std::vector<rt::Ref<ZMItemNavCat>> dataSourceOfSmartNavigationForSection(std::size_t section) const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t) override { return 0.00001; }
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView&, std::size_t) override { return ui::View::create(); }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // The request's outcomes.
    void zmRequestSuccess();
    void zmRequestFailed();

    // Cells shared with the smart navigation screen: a category with its count and check mark.
    static ui::Ref<ui::TableViewCell> categoryCell(ui::TableView& table, const char* identifier, const ZMItemNavCat& category,
                                                   bool showCount, bool checked);
    static bool sameCategory(const rt::Ref<ZMItemNavCat>& a, const rt::Ref<ZMItemNavCat>& b);

protected:
    explicit ZMHDAuctionCategoryFilterViewController(std::string keyword)
        : FilterPopoverPage(ui::TableViewStyle::Grouped), m_searchKeyword(std::move(keyword)) {}

private:
    bool hasMoreCategoriesGroup() const { return m_navigationType == 3; }
    void setUpFooter();
    void report();
    void tellSizeDelegate();
    ui::Ref<ui::TableViewCell> loadingCell(ui::TableView& table);

    std::string m_searchKeyword;
    rt::Ref<KGWSmartNavigationRequest> m_searchRequest;
    bool m_isLoading = false;
    bool m_isLoaded = false;
    bool m_isError = false;
    rt::Ref<ZMItemNavCat> m_currentCategoryItem;
    ui::Weak<ZMHDAuctionCategoryFilterDelegate> m_delegate;
    bool m_isOtherCategoriesExpanded = false;
    fnd::Value m_dataDictionary;
    int m_navigationType = 0;
    bool m_showAuctionCount = false;
    ui::Weak<PopoverViewRectChanged> m_sizeFitDelegate;
    ui::Ref<ui::View> m_moreCategoriesBar;
    ui::Ref<ui::ImageView> m_moreCategoriesTriangle;
};

// A parent category and its children; a choice reports to the filter's delegate and returns to the screen
// under the filter.
class ZMHDSmartNavigationViewController : public FilterPopoverPage {
public:
    friend struct ui::Access;
    static ui::Ref<ZMHDSmartNavigationViewController> create();

    const rt::Ref<ZMItemNavCat>& parentNavCatItem() const { return m_parentNavCatItem; }
    void setParentNavCatItem(rt::Ref<ZMItemNavCat> parent) { m_parentNavCatItem = std::move(parent); }
    const std::vector<rt::Ref<ZMItemNavCat>>& childCategoryList() const { return m_childCategoryList; }
    void setChildCategoryList(std::vector<rt::Ref<ZMItemNavCat>> list) { m_childCategoryList = std::move(list); }
    const rt::Ref<ZMItemNavCat>& currentCategoryItem() const { return m_currentCategoryItem; }
    void setCurrentCategoryItem(rt::Ref<ZMItemNavCat> category) { m_currentCategoryItem = std::move(category); }
    void setDelegate(ui::Weak<ZMHDAuctionCategoryFilterDelegate> delegate) { m_delegate = std::move(delegate); }
    void setShowAuctionCount(bool show) { m_showAuctionCount = show; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 40; }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override { return 0.0001; }
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t) override { return 0.0001; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZMHDSmartNavigationViewController() : FilterPopoverPage(ui::TableViewStyle::Grouped) {}

private:
    rt::Ref<ZMItemNavCat> categoryAt(const ui::IndexPath& path) const;

    rt::Ref<ZMItemNavCat> m_parentNavCatItem;
    std::vector<rt::Ref<ZMItemNavCat>> m_childCategoryList;
    rt::Ref<ZMItemNavCat> m_currentCategoryItem;
    ui::Weak<ZMHDAuctionCategoryFilterDelegate> m_delegate;
    bool m_showAuctionCount = false;
};

}  // namespace zm
