/*
 * Shows a category's children in a table that loads itself as it is scrolled: drawing the row past
 * the loaded ones asks the model for a page, the answer reloads the table, and that row moves
 * further down while pages remain. viewDidLoad reads title and category id from the item, and the
 * page requests use that id. A failure replaces the screen with an item search, at once if it is
 * showing, otherwise when it next appears.
 */
#include "shopping/search/category/ZMCategoryViewController.h"

#include "shopping/search/screens/NewAuctionSearchController.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"

#include "models/KGWSearchRequest.h"
#include "shell/common/MultipleValueSelector.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace zm {
namespace {

// A search in the category that loads at once, without search button.
ui::Ref<NewAuctionSearchController> searchInCategory(const std::string& catId) {
    auto search = NewAuctionSearchController::create();
    search->searchItemListModel()->searchRequest()->setCategoryId(catId);
    search->setForceLoadData(true);
    search->setShowSearchButton(false);
    return search;
}

}  // namespace

ui::Ref<ZMCategoryViewController> ZMCategoryViewController::initWithItem(const rt::Ref<rt::Object>& item) {
    auto screen = ui::makeRef<ZMCategoryViewController>();
    screen->m_catItem = item;
    screen->m_categoryModel = ZMCategoryModel::create();
    screen->m_categoryModel->setDelegate(screen->selfAs<ZMCategoryModelDelegate>(screen.get()));
    return screen;
}

ZMCategoryViewController::~ZMCategoryViewController() {
    // The table may be held elsewhere for longer than this screen; it is already gone if
    // viewDidUnload ran.
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
}

void ZMCategoryViewController::loadView() {
    m_tableView = ui::TableView::create({0, 0, 320, 416}, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::rgb255(249, 249, 249));
    m_tableView->setSeparatorColor(gfx::Color::rgb255(238, 238, 238));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    setView(m_tableView);
}

void ZMCategoryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto layoutItem = std::dynamic_pointer_cast<ZMCategoryItem>(m_catItem)) {
        setTitle(layoutItem->title());
        // A layout item without a "catid" gives an empty id, which is then used as it stands.
        m_catId = layoutItem->catid().value_or("");
    } else if (auto category = std::dynamic_pointer_cast<ZMCategoryDTOItem>(m_catItem)) {
        setTitle(category->name());
        m_catId = category->catId();
    } else {
        setTitle(kUntitledCategory);
    }
}

void ZMCategoryViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_isViewAppearing = true;
    // A page failed while another screen covered this one.
    if (m_categoryModel->loadFinished() && m_categoryModel->loadDataFailed())
        refreshDisplay();
}

void ZMCategoryViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    m_isViewAppearing = false;
}

void ZMCategoryViewController::viewDidUnload() {
    m_tableView->setDataSource({});
    m_tableView->setDelegate({});
    // With the table gone, a page that arrives now is kept by the model but not drawn;
    // loadCategoryFinished checks for this.
    m_tableView.reset();
    ui::ViewController::viewDidUnload();
}

void ZMCategoryViewController::loadCategoryFinished() {
    if (m_tableView)
        m_tableView->reloadData();
}

void ZMCategoryViewController::loadCategoryFailed() {
    // The replacement pops the topmost screen, which would be another one while this screen is
    // covered; viewDidAppear catches up later.
    if (m_isViewAppearing)
        refreshDisplay();
}

void ZMCategoryViewController::refreshDisplay() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The pop can release the last references to this screen and its navigation controller, so
    // both are held until the method returns.
    auto protector = self();
    auto keep = navigation->shared_from_this();
    auto search = searchInCategory(m_catId);
    search->setTitle(title());
    navigation->popViewControllerAnimated(false);
    navigation->pushViewController(search, false);
}

std::size_t ZMCategoryViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // One extra row while pages remain: 0 loaded gives 1 row, 20 loaded give 21, and 20 after the
    // last page stay 20.
    return m_categoryModel->catArray().size() + (m_categoryModel->loadFinished() ? 0 : 1);
}

ui::Ref<ui::TableViewCell> ZMCategoryViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    const auto& categories = m_categoryModel->catArray();
    if (path.row >= categories.size()) {
        // The table may draw this row repeatedly; the model ignores calls while a page is on its
        // way.
        m_categoryModel->loadCategoryForCatId(m_catId);
        return dequeueReusableLoadingPromptCell(table);
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kCategoryCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCategoryCellIdentifier);
        cell->textLabel()->setFont(gfx::Font::boldSystemFont(18));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    cell->textLabel()->setText(categories[path.row]->name());
    return cell;
}

void ZMCategoryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    const auto& categories = m_categoryModel->catArray();
    auto* navigation = navigationController();
    // The loading row has no category behind it, so a tap on it does nothing.
    if (path.row >= categories.size() || !navigation)
        return;
    const auto& category = categories[path.row];
    ui::Ref<ui::ViewController> next;
    // The leaf mark is text, and any value but "true" opens another level.
    if (category->leaf() == "true")
        next = searchInCategory(category->catId());
    else
        next = initWithItem(category);
    navigation->pushViewController(next, true);
}

}  // namespace zm
