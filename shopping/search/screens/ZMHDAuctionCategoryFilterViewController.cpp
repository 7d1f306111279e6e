/*
 * Lets the user pick a category in two popover pages. The filter page sends a request when it
 * first appears, keeps the answer as raw JSON and builds its rows from it each time the table
 * asks, with navType choosing the array for each section. For navType 3 a tap on a parent pushes
 * the second page, filled from the same answer. Both pages report to the same delegate and share
 * the cell builder and the comparison by id. Of the loading, loaded and error flags at most one is
 * set, and together they decide what the table shows.
 */
#include "shopping/search/screens/ZMHDAuctionCategoryFilterViewController.h"

#include "core/ZMModel.h"
#include "models/KGWSmartNavigationRequest.h"
#include "models/ZMItemNavCat.h"
#include "shell/common/SmallViews.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLCache.h"

#include "shell/common/ImageCategories.h"

namespace zm {
namespace {

constexpr double kMoreBarHeight = 40;
// Too small to see but not zero, because UIKit-style grouped tables take a height of 0 as a wish
// for the default header.
constexpr double kNoHeader = 0.0001;

void emptyGroupedBackground(ui::TableView& table) {
    // Walks a copy of the subviews, since each removal changes the list being walked.
    if (const auto& background = table.backgroundView())
        for (const auto& subview : std::vector<ui::Ref<ui::View>>(background->subviews()))
            subview->removeFromSuperview();
}

void styleCategoryTable(ui::TableView& table) {
    table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table.setSeparatorColor(gfx::Color::rgb255(42, 42, 42));
    table.setBackgroundColor(gfx::Color::clear());
}

}  // namespace

ui::Ref<ZMHDAuctionCategoryFilterViewController> ZMHDAuctionCategoryFilterViewController::initWithSearchKeyword(
    const std::string& keyword) {
    return ui::makeRef<ZMHDAuctionCategoryFilterViewController>(keyword);
}

// Drops the handlers along with the filter. They hold it weakly, so a late answer finds nothing to
// call.
ZMHDAuctionCategoryFilterViewController::~ZMHDAuctionCategoryFilterViewController() {
    if (m_searchRequest) {
        m_searchRequest->setSuccessBlock({});
        m_searchRequest->setFailBlock({});
    }
}

// More than a getter: it replaces the stored request. A caller must send the result, because a
// request already under way can then no longer report and m_isLoading would stay set.
const rt::Ref<KGWSmartNavigationRequest>& ZMHDAuctionCategoryFilterViewController::searchRequest() {
    if (m_searchRequest) {
        m_searchRequest->setSuccessBlock({});
        m_searchRequest->setFailBlock({});
    }
    m_searchRequest = KGWSmartNavigationRequest::create();
    // The filter owns the request and the request owns its handlers, so a strong reference here
    // would keep all of them alive in a circle.
    std::weak_ptr<ZMHDAuctionCategoryFilterViewController> weak =
        std::static_pointer_cast<ZMHDAuctionCategoryFilterViewController>(self());
    m_searchRequest->setSuccessBlock([weak](RYXRequest&) {
        if (auto filter = weak.lock())
            filter->zmRequestSuccess();
    });
    m_searchRequest->setFailBlock([weak](RYXRequest&) {
        if (auto filter = weak.lock())
            filter->zmRequestFailed();
    });
    m_searchRequest->setNeedsUserSession(false);
    m_searchRequest->setOrderBy(0);
    m_searchRequest->setPageSize(kPageSize);
    m_searchRequest->setKeyword(m_searchKeyword);
    return m_searchRequest;
}

void ZMHDAuctionCategoryFilterViewController::loadView() {
    FilterPopoverPage::loadView();
    styleCategoryTable(*tableView());
}

void ZMHDAuctionCategoryFilterViewController::viewWillAppear(bool animated) {
    FilterPopoverPage::viewWillAppear(animated);
    if (!m_currentCategoryItem)
        navigationItem()->setTitle("类目");
    // A set error flag also blocks sending, so coming back to the page after a failure does not
    // try again. The loading flag is set before sending; set afterwards, it could overwrite the
    // outcome of a handler that ran at once.
    if (!m_isLoaded && !m_isError && !m_isLoading) {
        m_isLoading = true;
        searchRequest()->sendRequest();
    }
    emptyGroupedBackground(*tableView());
    tableView()->reloadData();
}

void ZMHDAuctionCategoryFilterViewController::zmRequestSuccess() {
    // The size delegate may let go of this page, so a strong reference is held until the method
    // returns.
    auto protector = self();
    m_isLoading = m_isError = false;
    m_isLoaded = true;
    m_dataDictionary = m_searchRequest->responseJSON()["data"];
    m_navigationType = static_cast<int>(m_dataDictionary["navType"].intValue());
    // Without a view the answer is only stored; viewWillAppear reloads the table later.
    if (!isViewLoaded())
        return tellSizeDelegate();
    // The reload comes first, because scrolling to a category's row needs the table to know the
    // new rows.
    tableView()->reloadData();
    setUpFooter();
    scrollViewToCurrentCategoryItem();
    tellSizeDelegate();
}

// With m_isLoaded false the sections after the first come out empty, which leaves just the fixed
// row.
void ZMHDAuctionCategoryFilterViewController::zmRequestFailed() {
    auto protector = self();
    m_isLoading = m_isLoaded = false;
    m_isError = true;
    if (isViewLoaded())
        tableView()->reloadData();
    tellSizeDelegate();
}

void ZMHDAuctionCategoryFilterViewController::tellSizeDelegate() {
    if (auto delegate = m_sizeFitDelegate.lock())
        delegate->heightChangedTobe(*this);
}

// Maps a section to its array in the answer. With navType 3, section 1 reads "navCatList" and
// section 2 "leftCatMapCatetoryList"; with navType 0, section 1 reads "categoryList". Section 0
// has no key, as its row is fixed. The models are built anew on each call, so categories must be
// compared by id and not by pointer.
std::vector<rt::Ref<ZMItemNavCat>> ZMHDAuctionCategoryFilterViewController::dataSourceOfSmartNavigationForSection(
    std::size_t section) const {
    const char* key = nullptr;
    if (m_navigationType == 1)
        key = section == 1 ? "navCatList" : nullptr;
    else if (m_navigationType == 3)
        key = section == 1 ? "navCatList" : section == 2 ? "leftCatMapCatetoryList" : nullptr;
    else
        key = section == 1 ? "categoryList" : nullptr;
    if (!key || !m_isLoaded)
        return {};
    return ZMModel::modelArrayWithJSON<ZMItemNavCat>(m_dataDictionary[key]);
}

// The third section exists just while the extra group is open, so opening or closing it needs a
// full reload.
std::optional<std::size_t> ZMHDAuctionCategoryFilterViewController::numberOfSectionsInTableView(ui::TableView&) {
    return hasMoreCategoriesGroup() && m_isOtherCategoriesExpanded ? 3 : 2;
}

std::size_t ZMHDAuctionCategoryFilterViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (section == 0)
        return 1;
    // The single row is the loading cell. navType is still 0 at this point, so the table has two
    // sections of one row each.
    if (m_isLoading)
        return 1;
    return dataSourceOfSmartNavigationForSection(section).size();
}

// Two empty references do not match. "No category chosen" therefore has to be tested separately,
// as the "所有分类" row does.
bool ZMHDAuctionCategoryFilterViewController::sameCategory(const rt::Ref<ZMItemNavCat>& a, const rt::Ref<ZMItemNavCat>& b) {
    return a && b && a->categoryId() == b->categoryId();
}

// Reused cells keep their old state, so the indentation, detail text and check mark are set on
// every call, even to nothing. Callers that want an indent or another accessory must apply it
// afterwards.
ui::Ref<ui::TableViewCell> ZMHDAuctionCategoryFilterViewController::categoryCell(ui::TableView& table, const char* identifier,
                                                                                const ZMItemNavCat& category,
                                                                                bool showCount, bool checked) {
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = ZMGroupTableViewCell::create(ui::TableViewCellStyle::Value1, identifier);
    styleFilterCell(*cell, false);
    cell->setIndentationLevel(0);
    cell->textLabel()->setText(category.name());
    std::string detail;
    // A missing count leaves the detail empty, while a count of 0 still shows "约0"; 1234 shows
    // "约1234".
    if (showCount && category.auctionCount())
        detail = "约" + std::to_string(*category.auctionCount());
    // The detail style, so that the count shows beside the name.
    cell->detailTextLabel()->setText(detail);
    cell->detailTextLabel()->setTextColor(gfx::Color::rgb255(166, 171, 181));
    cell->detailTextLabel()->setBackgroundColor(gfx::Color::clear());
    setCellChecked(*cell, checked);
    return cell;
}

ui::Ref<ui::TableViewCell> ZMHDAuctionCategoryFilterViewController::loadingCell(ui::TableView& table) {
    // The separate identifier keeps the spinner and label out of category cells, and a reused cell
    // returns before they could be added twice.
    constexpr const char* kIdentifier = "LoadingCell";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (cell)
        return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame({80, 10, 20, 20});
    spinner->startAnimating();
    cell->contentView()->addSubview(spinner);
    auto label = ui::Label::create({105, 0, 80, 40});
    label->setText("正在加载");
    label->setFont(gfx::Font::systemFont(17));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    cell->contentView()->addSubview(label);
    return cell;
}

ui::Ref<ui::TableViewCell> ZMHDAuctionCategoryFilterViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                                  const ui::IndexPath& path) {
    if (path.section == 0) {
        // A temporary category carries the name, so this row goes through the same cell builder.
        // It is checked when nothing is chosen.
        auto all = ZMItemNavCat::model<ZMItemNavCat>();
        all->setName("所有分类");
        return categoryCell(table, "auctionCategoryCell", *all, false, !m_currentCategoryItem);
    }
    if (m_isLoading)
        return loadingCell(table);
    const auto list = dataSourceOfSmartNavigationForSection(path.section);
    // A row beyond the freshly built list gets a blank cell instead of an index past the end.
    if (path.row >= list.size())
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    const auto& category = list[path.row];
    // Parent rows only lead to the next page, so they show neither a count nor a check mark.
    const bool parents = hasMoreCategoriesGroup() && path.section == 1;
    auto cell = categoryCell(table, "auctionCategoryCell", *category, m_showAuctionCount && !parents,
                             !parents && sameCategory(category, m_currentCategoryItem));
    if (parents) {
        // An accessory view takes precedence over the accessory type, so one left from an earlier
        // use would hide the arrow.
        cell->setAccessoryView(nullptr);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    if (path.section == 1)
        cell->setIndentationLevel(1);
    return cell;
}

std::optional<double> ZMHDAuctionCategoryFilterViewController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                               std::size_t section) {
    return section == 2 && hasMoreCategoriesGroup() ? kMoreBarHeight : kNoHeader;
}

// The bar is the same view that setUpFooter uses as the table footer. It can sit in one place at a
// time, so it is handed out as a header only while the group is open.
ui::Ref<ui::View> ZMHDAuctionCategoryFilterViewController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    if (section == 2 && hasMoreCategoriesGroup() && m_isOtherCategoriesExpanded)
        return m_moreCategoriesBar;
    return ui::View::create();
}

// Builds the bar once, then brings the triangle and the footer in line with the open state. It
// needs a loaded view and a known navType.
void ZMHDAuctionCategoryFilterViewController::setUpFooter() {
    if (!hasMoreCategoriesGroup()) {
        tableView()->setTableFooterView(nullptr);
        return;
    }
    if (!m_moreCategoriesBar) {
        const double width = view()->bounds().width();
        m_moreCategoriesBar = makeSectionBar(width, "更多分类", {22, 8.5, 80, 23});
        m_moreCategoriesTriangle = ui::ImageView::create();
        m_moreCategoriesBar->addSubview(m_moreCategoriesTriangle);
        // Added last and stretched over the whole bar, so a tap anywhere on it toggles the group.
        auto opener = ui::Button::create(m_moreCategoriesBar->bounds());
        opener->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // The filter owns the bar, the bar the button and the button this action, so the action
        // must hold the filter weakly.
        std::weak_ptr<ZMHDAuctionCategoryFilterViewController> weak =
            std::static_pointer_cast<ZMHDAuctionCategoryFilterViewController>(self());
        opener->addAction([weak](ui::Control&) {
            if (auto filter = weak.lock())
                filter->expandMoreCategories();
        }, ui::ControlEventTouchUpInside);
        m_moreCategoriesBar->addSubview(opener);
    }
    m_moreCategoriesTriangle->setImage(imageWithName(m_isOtherCategoriesExpanded ? "category_triangle_down"
                                                                                   : "category_triangle_right"));
    // The image is 12 by 8 when open and 8 by 12 when closed. Both frames centre on y = 20 (16 + 4
    // and 14 + 6), the middle of the 40-high header.
    m_moreCategoriesTriangle->setFrame(m_isOtherCategoriesExpanded ? gfx::Rect{7, 16, 12, 8} : gfx::Rect{7, 14, 8, 12});
    // Closed, the bar ends the list; open, it heads the extra categories.
    tableView()->setTableFooterView(m_isOtherCategoriesExpanded ? nullptr : m_moreCategoriesBar);
}

void ZMHDAuctionCategoryFilterViewController::expandMoreCategories() {
    auto protector = self();
    m_isOtherCategoriesExpanded = !m_isOtherCategoriesExpanded;
    // On opening, the bar leaves the footer before the reload takes it as a header. On closing,
    // the reload drops the header first and setUpFooter then makes it the footer.
    if (m_isOtherCategoriesExpanded)
        tableView()->setTableFooterView(nullptr);
    tableView()->reloadData();
    setUpFooter();
    scrollViewToCurrentCategoryItem();
    tellSizeDelegate();
}

// Acts for navType 1 alone, where section 1 is the only one to search. The first row with the
// chosen id is centred without animation; if none matches, the position stays.
void ZMHDAuctionCategoryFilterViewController::scrollViewToCurrentCategoryItem() {
    if (!m_currentCategoryItem || m_navigationType != 1 || !isViewLoaded())
        return;
    const std::size_t sections = numberOfSectionsInTableView(*tableView()).value_or(2);
    for (std::size_t section = 1; section < sections; ++section) {
        const auto list = dataSourceOfSmartNavigationForSection(section);
        for (std::size_t row = 0; row < list.size(); ++row) {
            if (sameCategory(list[row], m_currentCategoryItem)) {
                tableView()->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::Middle, false);
                return;
            }
        }
    }
}

void ZMHDAuctionCategoryFilterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Popping the page or calling the delegate may release this object, so it is kept alive
    // through the tap.
    auto protector = self();
    if (path.section == 0) {
        if (!m_currentCategoryItem)
            return;
        m_currentCategoryItem = nullptr;
        return report();
    }
    // Also catches a tap on the loading row, which has no category behind it.
    if (!m_isLoaded)
        return;
    const auto list = dataSourceOfSmartNavigationForSection(path.section);
    if (path.row >= list.size())
        return;
    const auto& category = list[path.row];
    if (hasMoreCategoriesGroup() && path.section == 1) {
        auto children = ZMHDSmartNavigationViewController::create();
        children->setCurrentCategoryItem(m_currentCategoryItem);
        children->setParentNavCatItem(category);
        // The children are looked up by the parent's id: a parent with id 16 takes the array at
        // "navChidCatMap" under 16. No second request is needed.
        children->setChildCategoryList(
            ZMModel::modelArrayWithJSON<ZMItemNavCat>(m_dataDictionary["navChidCatMap"][category->categoryId()]));
        children->setShowAuctionCount(false);
        // The child page reports straight to this delegate and does not come back through this
        // page, whose own current category changes only when it is set here or from outside.
        children->setDelegate(m_delegate);
        if (auto* navigation = navigationController())
            navigation->pushViewController(children, true);
        return;
    }
    if (sameCategory(category, m_currentCategoryItem))
        return;
    m_currentCategoryItem = category;
    report();
}

// Leaves the page, moves the check mark, then tells the delegate, which receives null for all
// categories. The caller must hold a strong reference, as the pop may drop the navigation
// controller's.
void ZMHDAuctionCategoryFilterViewController::report() {
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    if (isViewLoaded())
        tableView()->reloadData();
    if (auto delegate = m_delegate.lock())
        delegate->didChooseCategoryItem(m_currentCategoryItem);
}

double ZMHDAuctionCategoryFilterViewController::heightOfControllerView() {
    auto* navigation = navigationController();
    if (!navigation || navigation->topViewController().get() == this)
        return FilterPopoverPage::heightOfControllerView();
    // Any filter page on top answers for itself, so the popover is sized to what is visible.
    if (auto page = std::dynamic_pointer_cast<FilterPopoverPage>(navigation->topViewController()))
        return page->heightOfControllerView();
    return 0;
}

// --- the smart navigation screen ---

ui::Ref<ZMHDSmartNavigationViewController> ZMHDSmartNavigationViewController::create() {
    return ui::makeRef<ZMHDSmartNavigationViewController>();
}

// The title is read once here, so the parent must be set before the view loads.
void ZMHDSmartNavigationViewController::viewDidLoad() {
    FilterPopoverPage::viewDidLoad();
    setTitle(m_parentNavCatItem ? m_parentNavCatItem->name() : "");
    styleCategoryTable(*tableView());
}

void ZMHDSmartNavigationViewController::viewWillAppear(bool animated) {
    FilterPopoverPage::viewWillAppear(animated);
    emptyGroupedBackground(*tableView());
    tableView()->reloadData();
}

// Section 0 holds the parent itself, which can be chosen like its children; without a parent the
// section is empty.
std::size_t ZMHDSmartNavigationViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section == 0 ? (m_parentNavCatItem ? 1 : 0) : m_childCategoryList.size();
}

// Returns null for a path outside the lists, and both callers test for that before using the
// result.
rt::Ref<ZMItemNavCat> ZMHDSmartNavigationViewController::categoryAt(const ui::IndexPath& path) const {
    if (path.section == 0)
        return path.row == 0 ? m_parentNavCatItem : nullptr;
    return path.row < m_childCategoryList.size() ? m_childCategoryList[path.row] : nullptr;
}

ui::Ref<ui::TableViewCell> ZMHDSmartNavigationViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            const ui::IndexPath& path) {
    auto category = categoryAt(path);
    if (!category)
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    auto cell = ZMHDAuctionCategoryFilterViewController::categoryCell(
        table, "Cell", *category, m_showAuctionCount,
        ZMHDAuctionCategoryFilterViewController::sameCategory(category, m_currentCategoryItem));
    // Has to follow categoryCell, which resets the indentation to 0. Children then sit one level
    // below their parent.
    cell->setIndentationLevel(path.section == 1 ? 1 : 0);
    return cell;
}

void ZMHDSmartNavigationViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    auto category = categoryAt(path);
    if (!category || ZMHDAuctionCategoryFilterViewController::sameCategory(category, m_currentCategoryItem))
        return;
    auto protector = self();
    if (auto* navigation = navigationController()) {
        const auto& stack = navigation->viewControllers();
        // Goes back two pages, past this one and the filter. In a stack of three, index 3 - 3 = 0
        // is the page under the filter; with two or fewer nothing is popped.
        if (stack.size() > 2)
            navigation->popToViewController(stack[stack.size() - 3], true);
    }
    m_currentCategoryItem = category;
    if (auto delegate = m_delegate.lock())
        delegate->didChooseCategoryItem(category);
}

}  // namespace zm
