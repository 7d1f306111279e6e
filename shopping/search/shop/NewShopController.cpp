/*
 * Runs the page of one shop: an item list under a sort bar, and a tab bar that leads to the list,
 * an in-shop search, the categories and the shop's details. The shared state is the list model and
 * its search request; search, category, sort and filter change that request, reset the model and
 * load again, and refreshTitle() works out the title, the count and the leave button from the
 * result. The categories and details pages are made on first use and shown as children over the
 * list. Views are built in loadView() and dropped in viewDidUnload(), hence the many null tests.
 */
#include "shopping/search/shop/NewShopController.h"

#include "shopping/search/shop/ShopLook.h"
#include "shopping/search/shop/ZMShopInfoController.h"

#include "models/KGWShopItemsRequest.h"
#include "models/ZMShop.h"
#include "shell/common/ImageCategories.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/router/QueryString.h"
#include "shell/tabs/TabBarLook.h"
#include "shopping/search/ZMShopItemListModel.h"
#include "shopping/search/screens/AuctionSearchFilterController.h"
#include "shopping/search/screens/GrayedSegmentedControl.h"

#include "platform/foundation/MainLoop.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLCache.h"

#include <cstdio>

namespace zm {
namespace {

// One row ties a tab's tag to its title, pictures and tracked control. The bar's tap handler finds
// a row by position while selectTab() finds it by tag, so rows and bar items must stay in the same
// order.
struct ShopTab {
    int tag;
    const char* title;
    const char* image;  // also the finished pictures' stem: "<stem>_selected.png", "<stem>_unselected.png"
    const char* tracked;
};
// In bar order.
constexpr ShopTab kTabs[] = {
    {NewShopController::HomeTab, "店铺首页", "ShopHomeTab", "Page_Shop_Button-ShopHome"},
    {NewShopController::SearchTab, "店铺搜索", "SearchTab", "Page_Shop_Button-InShopSearch"},
    {NewShopController::CategoriesTab, "店铺分类", "tabicon-shopcategories", "Page_Shop_Button-InShopSort"},
    {NewShopController::InfoTab, "店铺信息", "ShopInfoTab", "Page_Shop_Button-ShopInformation"},
};
// These are in segment order, while kSortTracked below is indexed by order code. The model's quick
// order types translate between the two, so a new segment needs an entry there as well.
constexpr const char* kSortTitles[] = {"人气", "新品", "价格", "销量"};
// The tracked control of each order code (0 to 5; 3 is not on the bar).
constexpr const char* kSortTracked[] = {"Page_Shop_Button-Populate", "Page_Shop_Button-Price-Asc",
                                        "Page_Shop_Button-Price-Desc", "", "Page_Shop_Button-Sale",
                                        "Page_Shop_Button-New"};
const gfx::Color kBarTint = gfx::Color::rgb255(245, 138, 0);

void track(const std::string& control) { (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(NewShopController::kPageName), control); }

// An absent text and an empty one count as the same here: no keyword or no category.
bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

NewShopController::NewShopController() = default;

// For handlers kept by the page's own buttons and bars: a strong reference there would make the
// page and its buttons keep each other alive.
ui::Weak<NewShopController> NewShopController::weakSelf() { return std::static_pointer_cast<NewShopController>(self()); }

ui::Ref<NewShopController> NewShopController::create() {
    auto page = ui::makeRef<NewShopController>();
    page->setListViewFlag(ShowListSwitchView);
    // The model must exist before a caller gets the page, because the seller and keyword setters
    // write straight into it without a null test.
    page->initShopModel();
    return page;
}

ui::Ref<NewShopController> NewShopController::initWithSellerNick(const std::string& nick, const std::string& sellerId) {
    auto page = create();
    page->setSellerNickAndId(nick, sellerId);
    return page;
}

NewShopController::~NewShopController() {
    // Delayed calls are registered under this page's address, so those still waiting are cancelled
    // before the address becomes invalid. The model and the search bar are then detached, so that
    // neither reports to a page that is going away.
    fnd::MainLoop::main().cancelDelayed(this);
    if (m_shopItemModel)
        m_shopItemModel->setDelegate(nullptr);
    if (m_shopSearchBar)
        m_shopSearchBar->setDelegate({});
    if (m_popoverController)
        m_popoverController->dismissPopoverAnimated(false);
}

void NewShopController::describeClass(rt::ClassDescription<NewShopController>& d) {
    // The init names are bound to plain setters: called by name, they fill in a page that already
    // exists instead of making a new one.
    d.method("initWithSellerNick:", &NewShopController::setSellerNick)
        .method("initWithSellerNick:sellerId:", &NewShopController::setSellerNickAndId)
        .method("setSearchKeyword:", &NewShopController::setSearchKeyword);
}

void NewShopController::initShopModel() {
    m_shopItemModel = ZMShopItemListModel::create();
    // Neither category nor keyword: the first load asks for the shop's items without narrowing
    // them.
    m_shopItemModel->searchRequest()->setCategoryId(std::nullopt);
    m_shopItemModel->searchRequest()->setKeyword(std::nullopt);
    setItemListModel(m_shopItemModel);
    becomeModelDelegate();
    m_reason = Initial;
}

void NewShopController::setSellerNick(const std::string& nick) { m_shopItemModel->setShopOwner(nick); }

void NewShopController::setSellerNickAndId(const std::string& nick, const std::string& sellerId) {
    m_shopItemModel->setShopOwner(nick);
    m_shopItemModel->setShopOwnerUserId(sellerId);
}

const std::string& NewShopController::shopOwner() const { return m_shopItemModel->shopOwner(); }
const std::string& NewShopController::shopOwnerUserId() const { return m_shopItemModel->shopOwnerUserId(); }

void NewShopController::setSearchKeyword(const std::string& keyword) {
    // An empty keyword is stored as none, so that the request carries no keyword at all rather
    // than an empty one.
    m_searchKeyword = keyword.empty() ? std::nullopt : std::optional<std::string>(keyword);
    // The first page, which the list asks for by itself, carries it too.
    m_shopItemModel->searchRequest()->setKeyword(m_searchKeyword);
}

void NewShopController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) {
    // If no parameters can be read from the address, an empty dictionary takes their place and the
    // lookups below still work.
    const fnd::Dictionary query = queryParamsFromString(url.absoluteString()).value_or(fnd::Dictionary{});
    setSellerNickAndId(query["sellerNick"].stringValue(), query["sellerId"].stringValue());
    setSearchKeyword(query["searchKeyword"].stringValue());
}

fnd::Value NewShopController::dataForUserTrack() const {
    fnd::Dictionary data{{"title", fnd::Value("")}};
    // The shop id is known only through the details page, so it is left out until that tab has
    // been opened and its shop has loaded. The seller's id and nick are left out while empty
    // instead of being sent as blanks.
    if (m_shopInfoController && m_shopInfoController->shopInfo() && m_shopInfoController->shopInfo()->sid())
        data.set("shop_id", fnd::Value(std::to_string(*m_shopInfoController->shopInfo()->sid())));
    if (!shopOwnerUserId().empty())
        data.set("seller_id", fnd::Value(shopOwnerUserId()));
    if (!shopOwner().empty())
        data.set("seller_nick", fnd::Value(shopOwner()));
    return fnd::Value(std::move(data));
}

// --- views ---

void NewShopController::loadView() {
    ZMItemListViewController::loadView();
    const double width = view()->bounds().width();
    m_titleView = ui::View::create({0, 0, width, 44});
    m_titleView->setBackgroundColor(gfx::Color::clear());
    m_titleLabel = shoplook::titleLine({0, 6, width, 21}, gfx::Font::systemFont(17));
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    m_titleLabel->setMinimumFontSize(10);
    m_resultCountLabel = shoplook::titleLine({0, 24, width, 21}, gfx::Font::systemFont(11));
    m_titleView->addSubview(m_titleLabel);
    m_titleView->addSubview(m_resultCountLabel);

    const auto weak = weakSelf();
    // Made with a custom view on purpose: filterAnchor() reads that view to find where the filter
    // popover should point.
    m_rightFilterButton = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetActionForceCustomView(
        "筛选", ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto page = weak.lock())
                page->showSearchFilter();
        }, true);
    navigationItem()->setRightBarButtonItem(m_rightFilterButton);
    setupQuickOrderView();
    navigationItem()->setBackBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "返回", ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto page = weak.lock())
                if (auto* navigation = page->navigationController())
                    navigation->popViewControllerAnimated(true);
        }));
    // No leave button exists on the first load of the view, so this call both makes it and puts it
    // on the left of the bar.
    setLeaveButtonTitle("离开店铺");
    setupTabBar();
}

void NewShopController::setupQuickOrderView() {
    auto header = ui::ImageView::create({0, 0, tableView()->bounds().width(), kSortBarHeight});
    header->setImage(imageWithName("auction_sort_bg"));
    header->setUserInteractionEnabled(true);
    m_resultOrderSegment = GrayedSegmentedControl::createWithItems({std::begin(kSortTitles), std::end(kSortTitles)});
    m_resultOrderSegment->setFrame({0, 1, 320, 37});
    m_resultOrderSegment->setNeedSelectedSymbol(false);
    m_resultOrderSegment->setNeedSelectedSign(true);
    m_resultOrderSegment->setFrameType(1);
    m_resultOrderSegment->addTarget(std::static_pointer_cast<NewShopController>(self()),
                                    &NewShopController::quickResultOrderClicked, ui::ControlEventValueChanged);
    // A selection made in code sends no value change, so this does not start a load. It gives -1,
    // no segment, when the request's order is not on the bar.
    m_resultOrderSegment->setSelectedSegmentIndex(segmentOfCurrentOrder());
    header->addSubview(m_resultOrderSegment);
    tableView()->setTableHeaderView(header);
}

void NewShopController::setupTabBar() {
    const gfx::Rect bounds = view()->bounds();
    m_shopTabBar = ZMTabBar::create({0, bounds.height() - kTabBarHeight, bounds.width(), kTabBarHeight});
    m_shopTabBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    std::vector<ui::Ref<ui::TabBarItem>> items;
    for (const ShopTab& tab : kTabs) {
        const std::string stem = tab.image;
        auto item = ui::TabBarItem::create(tab.title, imageWithName(stem + "_unselected"), tab.tag);
        item->setFinishedSelectedImageWithFinishedUnselectedImage(
            ui::URLCache::shared()->imageForURL("bundle://" + stem + "_selected.png"),
            ui::URLCache::shared()->imageForURL("bundle://" + stem + "_unselected.png"));
        items.push_back(std::move(item));
    }
    m_shopTabBar->setItems(items);
    // Set on the bar directly, not through selectTab(): showing the page for the first time should
    // neither be tracked as a click nor run a tab's own code.
    m_shopTabBar->setSelectedItem(items.front());
    // The handler receives a position, not a tag: index 2 picks the third row of kTabs, whose tag
    // goes to selectTab(). The bound keeps the lookup inside the table.
    m_shopTabBar->setItemTapHandler([weak = weakSelf()](std::size_t index) {
        if (auto page = weak.lock(); page && index < std::size(kTabs))
            page->selectTab(kTabs[index].tag);
    });
}

void NewShopController::viewDidLoad() {
    ZMItemListViewController::viewDidLoad();
    // A title set beforehand is kept. Without one the nick supplies it, and if that is missing
    // too, loadDataSuccess() can take it from the answer.
    if (title().empty() && !shopOwner().empty())
        setTitle(shopOwner() + "的店铺");
    m_titleLabel->setText(title());
    navigationItem()->setTitleView(m_titleView);
    m_resultOrderSegment->setSelectedSegmentIndex(0);
    refreshTitle();
}

void NewShopController::viewWillAppear(bool animated) {
    ZMItemListViewController::viewWillAppear(animated);
    // A removal planned by the last viewWillDisappear() may still be waiting. Left in place, it
    // could take the bar off again just after the page has returned.
    fnd::MainLoop::main().cancelDelayed(this, "removeTabBar");
    if (!m_shopTabBar)
        return;
    // Over the application's tab bar while the page shows (one of the page's overlays); the application's own is
    // left as it is.
    ui::View* host = view().get();
    if (auto* tabs = tabBarController())
        host = tabs->view().get();
    const gfx::Rect bounds = host->bounds();
    // Worked out again at each appearance, since the bar may now sit in the tab bar controller's
    // view, whose bounds differ from those of the page's view used in setupTabBar().
    m_shopTabBar->setFrame({0, bounds.height() - kTabBarHeight, bounds.width(), kTabBarHeight});
    m_shopTabBar->setAlpha(0);
    (void)showOverlay(m_shopTabBar, *host);
    // The animation captures the bar and not the page, so it stays valid if the page goes away or
    // unloads its views meanwhile.
    const auto bar = m_shopTabBar;
    ui::Animation::animateWithDuration(kTabBarFadeDuration, [bar] { bar->setAlpha(1); });
    if (auto* navigation = navigationController()) {
        navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
        navigation->navigationBar()->setTintColor(kBarTint);
    }
}

void NewShopController::viewDidAppear(bool animated) {
    ZMItemListViewController::viewDidAppear(animated);
    // The list ends above the shop's tab bar: inside a tab bar controller the bar lies over the
    // application's, below the view; otherwise over the view's own bottom.
    gfx::EdgeInsets insets = tableView()->contentInset();
    // Only the bottom edge is replaced; the other edges keep what the base class or the table had
    // set.
    insets.bottom = tabBarController() ? 0 : kTabBarHeight;
    tableView()->setContentInset(insets);
}

void NewShopController::viewWillDisappear(bool animated) {
    ZMItemListViewController::viewWillDisappear(animated);
    if (!m_shopTabBar)
        return;
    const auto bar = m_shopTabBar;
    ui::Animation::animateWithDuration(kTabBarFadeDuration, [bar] { bar->setAlpha(0); });
    // The bar leaves its host once the fade is over. The block holds its own reference, and the
    // alpha test leaves alone a bar that has been shown again in the meantime. The name given here
    // is the one viewWillAppear() cancels.
    fnd::MainLoop::main().postAfter(kTabBarFadeDuration, [bar] {
        if (bar->alpha() == 0)
            bar->removeFromSuperview();
    }, this, "removeTabBar");
}

void NewShopController::viewDidUnload() {
    // Goes first and without a name, so it drops both delayed removals, the tab bar's and the
    // search overlay's; the tab bar is then removed at once. The model, the keyword and the chosen
    // category are not touched here and outlive the views.
    fnd::MainLoop::main().cancelDelayed(this);
    if (m_shopTabBar)
        m_shopTabBar->removeFromSuperview();
    m_shopTabBar.reset();
    if (m_shopSearchBar)
        m_shopSearchBar->setDelegate({});
    m_shopSearchView.reset();
    m_shopSearchBar.reset();
    m_titleView.reset();
    m_titleLabel.reset();
    m_resultCountLabel.reset();
    m_resultOrderSegment.reset();
    m_shopInfoController.reset();
    m_shopCategoriesController.reset();
    // The popover is dismissed before its references go, so that it does not stay on screen
    // without an owner.
    if (m_popoverController)
        m_popoverController->dismissPopoverAnimated(false);
    m_popoverController.reset();
    m_searchFilterController.reset();
    m_filterNavController.reset();
    ZMItemListViewController::viewDidUnload();
}

// --- loading and titles ---

void NewShopController::loadData() {
    // Puts the page's keyword, or none, on the request before loading, so a sort or filter change
    // keeps the current search. Code that drops a search must therefore clear m_searchKeyword too,
    // or the next load through here brings the old keyword back.
    m_shopItemModel->searchRequest()->setKeyword(m_searchKeyword);
    m_shopItemModel->loadMoreData();
}

void NewShopController::resetData() { m_shopItemModel->resetData(); }

void NewShopController::refreshDisplay() {
    if (tableView())
        tableView()->reloadData();
    refreshTitle();
}

void NewShopController::loadDataSuccess() {
    const auto& request = m_shopItemModel->searchRequest();
    // Counted as a content change for the first page of a result only; further pages of the same
    // list are not reported. A first page after a sort is reported under its own name, other
    // reasons share one.
    if (request->pageNo() == 1)
        (void)ZMUserTrack::trackPageContentChange(ZMTrackPage(self()), m_reason == SortChanged ? "shop_itemsort" : "shop_itemlist");
    const fnd::Value& answer = request->responseJSON();
    // A page opened without a nick learns the shop's name from the answer. It then serves as owner
    // and as title, and later answers no longer enter this branch because the owner is set.
    if (shopOwner().empty() && answer.isDictionary() && !answer["shopTitle"].stringValue().empty()) {
        m_shopItemModel->setShopOwner(answer["shopTitle"].stringValue());
        setTitle(answer["shopTitle"].stringValue());
    }
    refreshDisplay();
    ZMItemListViewController::loadDataSuccess();
}

int NewShopController::selectedTab() const {
    const auto item = m_shopTabBar ? m_shopTabBar->selectedItem() : nullptr;
    // Before the bar exists, or with nothing selected, the page counts as being on the home tab.
    return item ? item->tag() : HomeTab;
}

void NewShopController::refreshTitle() {
    // Without the title view the page's views are not loaded and there is nothing to update.
    if (!m_titleView)
        return;
    const std::int64_t total = m_shopItemModel->totalCount();
    char count[64];
    std::snprintf(count, sizeof count, "共%lld件宝贝", static_cast<long long>(total));
    // A negative total means that no count is known yet: 35 gives "共35件宝贝", -1 gives "...".
    const std::string countText = total < 0 ? "..." : count;
    const int tab = selectedTab();
    // The details tab has no item count to show, so it uses the bar's plain title instead of the
    // two-line view.
    if (tab == InfoTab) {
        navigationItem()->setTitleView(nullptr);
        navigationItem()->setTitle(title());
    } else {
        navigationItem()->setTitleView(m_titleView);
        if (tab != CategoriesTab)
            m_titleLabel->setText(title());
        // With the keyword 杯子 and 12 items the second line reads "搜索“杯子”,共12件宝贝". On the
        // categories tab the name of the entered category, or "所有分类" at the top level, takes the
        // keyword's place.
        if (tab == SearchTab && nonEmpty(m_searchKeyword))
            m_resultCountLabel->setText("搜索“" + *m_searchKeyword + "”," + countText);
        else if (tab == CategoriesTab)
            m_resultCountLabel->setText(
                (m_selectedCategory ? (*m_selectedCategory)["name"].stringValue() : std::string("所有分类")) + "," + countText);
        else
            m_resultCountLabel->setText(countText);
    }
    // The button's title follows what popViewController() does: inside a category it goes back
    // within the tab, otherwise it leaves the shop.
    setLeaveButtonTitle(tab == CategoriesTab && m_selectedCategory ? "返回" : "离开店铺");
}

void NewShopController::setLeaveButtonTitle(const std::string& title) {
    // refreshTitle() runs often, so an unchanged title ends here instead of rebuilding the button.
    if (m_leaveButton && m_leaveButton->title() == title)
        return;
    // A new item: the bar draws an item's button once, and the button fits its title.
    const bool shown = !m_leaveButton || navigationItem()->leftBarButtonItem() == m_leaveButton;
    m_leaveButton = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetActionForceCustomView(
        title, ui::BarButtonItemStyle::Bordered, [weak = weakSelf()] {
            if (auto page = weak.lock())
                page->popViewController();
        }, true);
    m_leaveButton->setTitle(title);
    // While the search overlay has its cancel button in this place, the new item is only
    // remembered; hideShopSearchView() puts it on the bar later.
    if (shown)
        navigationItem()->setLeftBarButtonItem(m_leaveButton);
}

// --- tabs ---

void NewShopController::selectTab(int tag) {
    const ShopTab* chosen = nullptr;
    for (const ShopTab& tab : kTabs)
        if (tab.tag == tag)
            chosen = &tab;
    // An unknown tag, or a call while the views are unloaded, is ignored.
    if (!chosen || !m_shopTabBar)
        return;
    // Keeps the page alive to the end of this method, whatever the calls below release.
    auto protector = self();
    // The bar's selection has to change before refreshTitle(), which reads the current tab back
    // from the bar.
    for (const auto& item : m_shopTabBar->items())
        if (item->tag() == tag)
            m_shopTabBar->setSelectedItem(item);
    track(chosen->tracked);
    refreshTitle();
    switch (tag) {
        case HomeTab: showShopHomeTab(); break;
        case SearchTab: showShopSearchTab(); break;
        case CategoriesTab: showShopCategoiresTab(); break;
        case InfoTab: showShopInfoTab(); break;
    }
}

void NewShopController::removeTabViews(const ui::ViewController* keep) {
    // Both sub-pages are tried; the null test skips one that was never opened, and the one to keep
    // stays in place, so it gets no needless disappearance and return.
    for (const ui::Ref<ui::ViewController>& shown :
         {ui::Ref<ui::ViewController>(m_shopInfoController), ui::Ref<ui::ViewController>(m_shopCategoriesController)}) {
        if (shown && shown.get() != keep)
            hideTabView(*shown);
    }
}

void NewShopController::showTabView(const ui::Ref<ui::ViewController>& shown, const gfx::Rect& frame) {
    shown->view()->setFrame(frame);
    // A page already on show only gets its new frame. Adding it again would send it a second
    // appearance.
    if (shown->view()->superview().get() == view().get())
        return;
    // Shown as a child that appears, so that its own stack (the categories) tells its levels of their return.
    addChildViewController(shown);
    shown->beginAppearanceTransition(true, false);
    view()->addSubview(shown->view());
    // The begin and end calls enclose the change of the view tree, so the child hears that it will
    // appear before its view is in place and that it did appear afterwards.
    shown->endAppearanceTransition();
}

void NewShopController::hideTabView(ui::ViewController& shown) {
    // The loaded test comes first because asking for the view could otherwise create it just to
    // hide it.
    if (!shown.isViewLoaded() || shown.view()->superview().get() != view().get())
        return;
    // The reverse of showTabView(): the view goes within the transition, and the parent link is
    // cut last, after the child has been told.
    shown.beginAppearanceTransition(false, false);
    shown.view()->removeFromSuperview();
    shown.endAppearanceTransition();
    shown.removeFromParentViewController();
}

void NewShopController::showFilterButton(bool shown) {
    navigationItem()->setRightBarButtonItem(shown ? m_rightFilterButton : nullptr);
}

bool NewShopController::isShowingFilterButton() {
    return m_rightFilterButton && navigationItem()->rightBarButtonItem() == m_rightFilterButton;
}

void NewShopController::showShopHomeTab() {
    removeTabViews(nullptr);
    showFilterButton(true);
    const auto& request = m_shopItemModel->searchRequest();
    // A list that is not narrowed is left as it is, so a tap on the home tab does not throw away
    // loaded items or start a new load.
    if (!nonEmpty(request->categoryId()) && !nonEmpty(request->keyword()))
        return;
    request->setCategoryId(std::nullopt);
    request->setKeyword(std::nullopt);
    m_shopItemModel->resetData();
    // The page's own copies go along with the request's values; otherwise loadData() would restore
    // the old keyword at the next sort, and the titles would still name the old category.
    m_searchKeyword.reset();
    m_selectedCategory.reset();
    refreshDisplay();
    m_shopItemModel->loadMoreData();
}

void NewShopController::showShopSearchTab() {
    removeTabViews(nullptr);
    refreshDisplay();
    // Opened over the list, which stays visible through the half-transparent overlay. The filter
    // button is hidden until the search is run or cancelled.
    showShopSearchView();
    showFilterButton(false);
}

void NewShopController::showShopCategoiresTab() {
    // Made once and kept, so returning to the tab finds the level at which the user left it. The
    // owner's id and nick are handed over at this point only.
    if (!m_shopCategoriesController) {
        auto list = ZMShopCategoriesViewController::initWithStyle(ui::TableViewStyle::Plain);
        list->setOwnerUserId(shopOwnerUserId());
        list->setOwnerNick(shopOwner());
        list->setShopCategoriesDelegate(selfAs<ZMShopCategoriesDelegate>(this));
        m_shopCategoriesController = ui::NavigationController::createWithRootViewController(list);
        // The inner stack shows no bar of its own: the page's leave button steps back through its
        // levels in popViewController().
        m_shopCategoriesController->setNavigationBarHidden(true, false);
    }
    removeTabViews(m_shopCategoriesController.get());
    showTabView(m_shopCategoriesController, view()->bounds());
}

void NewShopController::showShopInfoTab() {
    if (!m_shopInfoController) {
        m_shopInfoController = ZMShopInfoController::initWithUserNick(shopOwner());
        m_shopInfoController->setShopController(self());
        // The id is asked for when needed instead of being passed once, because it can still
        // change after this page is made, for example when a category is chosen. The weak
        // reference gives an empty id once the shop page is gone.
        m_shopInfoController->setSellerUserIdSource([weak = weakSelf()] {
            auto page = weak.lock();
            return page ? page->shopOwnerUserId() : std::string();
        });
    }
    removeTabViews(m_shopInfoController.get());
    gfx::Rect frame = view()->bounds();
    // Without a tab bar controller the shop's tab bar lies over the bottom of this view, so the
    // details page is cut short to end above it.
    if (!tabBarController())
        frame.size.height -= kTabBarHeight;
    showTabView(m_shopInfoController, frame);
    showFilterButton(false);
}

bool NewShopController::categoriesListShown() const {
    // Tells the two states of the categories tab apart: the list on show, or hidden because a
    // chosen category's items are. Testing for a loaded view first avoids creating one just to
    // ask.
    return m_shopCategoriesController && m_shopCategoriesController->isViewLoaded() &&
           m_shopCategoriesController->view()->superview();
}

// --- in-shop search ---

void NewShopController::showShopSearchView() {
    const gfx::Rect bounds = view()->bounds();
    const auto weak = weakSelf();
    // Built once and used again, so the text typed last is still in the search bar when the
    // overlay returns.
    if (!m_shopSearchView) {
        m_shopSearchView = ui::View::create(bounds);
        m_shopSearchView->setBackgroundColor(gfx::Color::white(0, 0.5));
        auto closer = ui::Button::create(m_shopSearchView->bounds());
        closer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // The button fills the overlay under the search bar, so a tap on the dimmed area cancels
        // the search.
        closer->addAction([weak](ui::Control&) {
            if (auto page = weak.lock())
                page->cancelShopSearch();
        }, ui::ControlEventTouchUpInside);
        m_shopSearchView->addSubview(closer);
        m_shopSearchBar = ui::SearchBar::create({0, 0, bounds.width(), 44});
        m_shopSearchBar->setDelegate(selfAs<ui::SearchBarDelegate>(this));
        m_shopSearchBar->setTintColor(gfx::Color::white(0.878));
        m_shopSearchBar->setPlaceholder("请输入要搜索的关键字");
        m_shopSearchView->addSubview(m_shopSearchBar);
    }
    const double barHeight = m_shopSearchBar->frame().height();
    // Starts one bar height above its place and slides down: with a bar of 44 points it moves from
    // y -44 to 0 while fading in.
    m_shopSearchView->setFrame({bounds.x(), bounds.y() - barHeight, bounds.width(), bounds.height()});
    m_shopSearchView->setAlpha(0);
    view()->addSubview(m_shopSearchView);
    const auto overlay = m_shopSearchView;
    ui::Animation::animateWithDuration(0.3, [overlay, bounds] {
        overlay->setFrame(bounds);
        overlay->setAlpha(1);
    });
    m_shopSearchBar->becomeFirstResponder();
    // The bar's Cancel button, titled as the client's other buttons are.
    navigationItem()->setLeftBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetActionForceCustomView(
                                               "取消", ui::BarButtonItemStyle::Bordered, [weak] {
                                                   if (auto page = weak.lock())
                                                       page->cancelShopSearch();
                                               },
                                               true),
                                           true);
}

void NewShopController::hideShopSearchView() {
    // Done before the test for the overlay, so the cancel button gives way to the leave button
    // even if the views were unloaded. m_leaveButton may be a newer item than the one that was
    // replaced.
    navigationItem()->setLeftBarButtonItem(m_leaveButton, true);
    if (!m_shopSearchView)
        return;
    const auto overlay = m_shopSearchView;
    const double barHeight = m_shopSearchBar->frame().height();
    ui::Animation::animateWithDuration(0.3, [overlay, barHeight] {
        gfx::Rect frame = overlay->frame();
        frame.origin.y -= barHeight;
        overlay->setFrame(frame);
        overlay->setAlpha(0);
    });
    m_shopSearchBar->resignFirstResponder();
    // The overlay is taken off after the slide has ended. The alpha test spares it if the search
    // was opened again within the 0.3 seconds.
    fnd::MainLoop::main().postAfter(0.3, [overlay] {
        if (overlay->alpha() == 0)
            overlay->removeFromSuperview();
    }, this, "removeSearchView");
}

void NewShopController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    const std::string text = bar.text();
    // A search without text is ignored and the overlay stays open.
    if (text.empty())
        return;
    auto protector = self();
    hideShopSearchView();
    m_reason = KeywordSearched;
    m_searchKeyword = text;
    // The request goes back to its defaults before the keyword is set, since a reset afterwards
    // could wipe it. Sort and filter choices do not carry over into a new search.
    resetSearchRequest();
    m_shopItemModel->resetData();
    // The model has just been emptied, so the table must drop its old rows now and not wait for
    // the answer.
    if (tableView())
        tableView()->reloadData();
    m_shopItemModel->searchRequest()->setKeyword(m_searchKeyword);
    loadData();
    showFilterButton(true);
    refreshTitle();
}

void NewShopController::cancelShopSearch() {
    auto protector = self();
    hideShopSearchView();
    showFilterButton(true);
    // With no search in effect there is nothing to show on the search tab, so the page falls back
    // to the home tab, without counting a click. If an earlier search is still in the request, its
    // results stay.
    if (!nonEmpty(m_shopItemModel->searchRequest()->keyword())) {
        for (const auto& item : m_shopTabBar->items())
            if (item->tag() == HomeTab)
                m_shopTabBar->setSelectedItem(item);
        showShopHomeTab();
    }
    refreshTitle();
}

// Changes settings only; the caller must reset the model and start the load. The filter page is
// reset after the request because it takes its options from there.
void NewShopController::resetSearchRequest() {
    const auto& request = m_shopItemModel->searchRequest();
    request->resetParams();
    request->setOrderBy(0);
    if (m_resultOrderSegment) {
        m_resultOrderSegment->setSelectedSegmentIndex(0);
        m_resultOrderSegment->setSelectedSignDesend(true);
    }
    if (m_searchFilterController)
        m_searchFilterController->resetFilterOptions();
    if (m_rightFilterButton)
        m_rightFilterButton->setStyle(ui::BarButtonItemStyle::Bordered);
}

// --- categories ---

void NewShopController::shopCategoriesViewControllerDidEnterCategory(ZMShopCategoriesViewController&,
                                                                    const std::optional<fnd::Value>& category) {
    // No category means that the list is back at its top level: the count line then says "所有分类"
    // and the leave button leaves the shop again.
    m_selectedCategory = category;
    refreshTitle();
}

void NewShopController::shopCategoriesViewControllerDidSelectedCategory(ZMShopCategoriesViewController& list,
                                                                       const fnd::Value& category) {
    auto protector = self();
    // Taken from the list, which may be the one that knows the id if the page was opened with a
    // nick alone.
    m_shopItemModel->setShopOwnerUserId(list.ownerUserId());
    m_reason = CategoryChosen;
    m_selectedCategory = category;
    m_searchKeyword.reset();
    const auto& request = m_shopItemModel->searchRequest();
    const std::string id = category["id"].stringValue();
    // The category that is already loaded was chosen again and no keyword narrows it, so the items
    // at hand are shown again without a new load.
    if (request->categoryId() == id && !request->keyword()) {
        refreshDisplay();
    } else {
        // The reset has to come before the new category is set, for the same reason as with a
        // keyword. The keyword is cleared in the request here because this path calls
        // loadMoreData() directly and bypasses loadData().
        resetSearchRequest();
        m_shopItemModel->resetData();
        request->setKeyword(std::nullopt);
        request->setCategoryId(id);
        m_shopItemModel->loadMoreData();
    }
    showFilterButton(true);
    // The list is hidden but the categories tab stays selected. popViewController() recognises
    // this state and brings the list back.
    if (m_shopCategoriesController)
        hideTabView(*m_shopCategoriesController);
    if (tableView()) {
        tableView()->reloadData();
        // Back to the top, as the old scroll position belongs to another list.
        tableView()->setContentOffset({0, 0}, false);
    }
    refreshTitle();
}

// One step back at a time on the categories tab: from a category's items to the list, then up
// through the list's levels, and from the top level out of the shop. On the other tabs the page is
// popped at once.
void NewShopController::popViewController() {
    track("Page_Shop_Button-Leave");
    // The pop at the end may release the last reference to the page while its own method is still
    // running.
    auto protector = self();
    if (selectedTab() == CategoriesTab) {
        if (!categoriesListShown()) {
            showShopCategoiresTab();
            return;
        }
        if (m_shopCategoriesController->viewControllers().size() > 1) {
            m_shopCategoriesController->popViewControllerAnimated(true);
            return;
        }
    }
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- sort and filter ---

int NewShopController::segmentOfCurrentOrder() const {
    // The model lists its order codes as text, so the number is converted for the comparison. If
    // the list began "0", "5", an order of 5 would give segment 1; an order without a segment
    // gives -1.
    const std::string order = std::to_string(m_shopItemModel->searchRequest()->orderBy());
    const auto types = m_shopItemModel->quickOrderTypesForSetting();
    for (std::size_t index = 0; index < types.size(); ++index)
        if (types[index] == order)
            return static_cast<int>(index);
    return -1;
}

void NewShopController::quickResultOrderClicked(ui::Control&) {
    const auto& request = m_shopItemModel->searchRequest();
    const int selected = m_resultOrderSegment->selectedSegmentIndex();
    const auto types = m_shopItemModel->quickOrderTypes();
    // A selection outside the model's list keeps the current order, which then ends at the
    // equality test below without a load.
    const std::int32_t order = selected >= 0 && static_cast<std::size_t>(selected) < types.size()
                                   ? std::stoi(types[static_cast<std::size_t>(selected)])
                                   : request->orderBy();
    // Order 3 has an empty name in the table and is not tracked; a code beyond the table is
    // skipped too.
    if (order >= 0 && order < static_cast<std::int32_t>(std::size(kSortTracked)) && *kSortTracked[order])
        track(kSortTracked[order]);
    m_reason = SortChanged;
    // The bar also reports a touch on the segment already selected. Such a touch loads again only
    // if the model now gives another code for that segment.
    if (order == request->orderBy())
        return;
    request->setOrderBy(order);
    applyFilterSettingsInThisViewHasChanged(true);
}

void NewShopController::applyFilterSettingsInThisViewHasChanged(bool changed) {
    if (!changed)
        return;
    auto protector = self();
    // The rows go first and the load comes last, so the items of the old order or filter are not
    // mixed with the new ones.
    m_shopItemModel->resetData();
    if (tableView())
        tableView()->reloadData();
    if (m_resultOrderSegment) {
        // The arrow points up for order 1 alone, the ascending price; order 2, the descending one,
        // and the others show it pointing down.
        m_resultOrderSegment->setSelectedSignDesend(m_shopItemModel->searchRequest()->orderBy() != 1);
        m_resultOrderSegment->setSelectedSegmentIndex(segmentOfCurrentOrder());
    }
    loadData();
    if (m_rightFilterButton) {
        // Once the filter page exists it decides whether the list is narrowed. Before that only
        // the order can differ: order 4 highlights the button, order 0 does not.
        const bool narrowed = m_searchFilterController ? !m_searchFilterController->isDefaultSetting()
                                                       : m_shopItemModel->searchRequest()->orderBy() != 0;
        m_rightFilterButton->setStyle(narrowed ? ui::BarButtonItemStyle::Done : ui::BarButtonItemStyle::Bordered);
    }
    refreshTitle();
}

std::pair<ui::View*, gfx::Rect> NewShopController::filterAnchor() const {
    ui::View* sender = m_rightFilterButton ? m_rightFilterButton->customView().get() : nullptr;
    if (!sender || !sender->superview())
        return {nullptr, {}};
    // Climbs two levels above the button where possible, else one, and converts the button's
    // bounds to that view. The caller gets a null host when the button is not in a view and must
    // test for it.
    ui::View* host = sender->superview()->superview() ? sender->superview()->superview().get() : sender->superview().get();
    return {host, host->convertRectFromView(sender->bounds(), sender)};
}

void NewShopController::showSearchFilter() {
    track("Page_Shop_Button-Filter");
    auto protector = self();
    // The stack is built at the first opening and then reused. The filter page is given the list's
    // own request, so nothing has to be copied back when it finishes.
    if (!m_filterNavController) {
        m_searchFilterController = AuctionSearchFilterController::initWithFilterTypeStyle(
            AuctionSearchFilterController::kShopFilter, ui::TableViewStyle::Plain);
        m_searchFilterController->setDelegate(selfAs<AuctionFilterDelegate>(this));
        m_searchFilterController->setSearchRequest(m_shopItemModel->searchRequest());
        m_filterNavController = makeFilterPopoverStack(m_searchFilterController, selfAs<ui::NavigationControllerDelegate>(this));
    }
    // An earlier visit may have ended on an inner page of the filter; each opening starts from its
    // first page.
    m_filterNavController->popToRootViewControllerAnimated(false);
    (void)m_filterNavController->view();
    if (!m_popoverController)
        m_popoverController = ui::PopoverController::create(m_filterNavController);
    else
        m_popoverController->setContentViewController(m_filterNavController, false);
    // The options start from the request's settings at each opening.
    m_searchFilterController->resetFilterOptions();
    // The size is set before the popover is presented, so that it opens at its final height.
    placePopover(m_searchFilterController->heightOfControllerView(), false);
    const auto [host, rect] = filterAnchor();
    // Without a button on screen there is nothing to point at, and the popover is prepared but not
    // presented.
    if (!host || !host->window())
        return;
    m_popoverController->presentPopoverFromRect(rect, *host, ui::PopoverArrowDirectionUp, true);
    // The box around the content is reached through the content view's parent, so the corners can
    // be rounded only after the popover has been presented.
    if (auto* box = m_popoverController->contentViewController()->view()->superview().get()) {
        box->layer().cornerRadius = 3.5;
        box->setClipsToBounds(true);
    }
}

void NewShopController::placePopover(double filterHeight, bool animated) {
    // The height follows the filter's content up to a maximum; the width is fixed.
    m_popoverController->setPopoverContentSize({kPopoverWidth, std::min(filterHeight, kPopoverMaxHeight)}, animated);
}

void NewShopController::navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigation,
                                                                         ui::ViewController&, bool) {
    // Ignores other stacks and a popover that is not on screen, such as during the return to the
    // first page in showSearchFilter().
    if (&navigation != m_filterNavController.get() || !m_popoverController || !m_popoverController->isPopoverVisible())
        return;
    // Moving between filter pages can change the height, so the popover is resized and then
    // anchored to the button again, which keeps its arrow in place.
    placePopover(m_searchFilterController->heightOfControllerView(), true);
    const auto [host, rect] = filterAnchor();
    if (host)
        m_popoverController->repositionPopoverFromRect(rect, *host, ui::PopoverArrowDirectionUp);
}

void NewShopController::searchFilterFinishedSetting(AuctionFilterBaseController& page) {
    auto protector = self();
    if (m_popoverController)
        m_popoverController->dismissPopoverAnimated(true);
    m_reason = FilterApplied;
    // The popover closes in either case, but the list is loaded again only if an option was
    // changed.
    applyFilterSettingsInThisViewHasChanged(page.hasOptionChanged());
}

}  // namespace zm
