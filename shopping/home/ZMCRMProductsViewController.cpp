/*
 * Shows a product list as pages to turn, with a loading page at the end while more products are
 * expected. Reaching that page makes the pager ask, which sets the model's page number and starts
 * a "more" load. When the model finishes, the screen tells the pager how many products were added,
 * reloads the scroll view and refreshes the toolbar. The pager, the model and m_productsPaged
 * describe the same list, so a new URL resets them together. A failure raises an alert, and its
 * dismissal leaves the screen or steps back from the loading page.
 */
#include "shopping/home/ZMCRMProductsViewController.h"

#include "shopping/search/category/HomeStrollListView.h"
#include "shopping/search/category/PageTurnToolbar.h"

#include "shell/common/ActivityHUD.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace zm {

ui::Ref<ZMCRMProductsViewController> ZMCRMProductsViewController::create() {
    auto screen = ui::makeRef<ZMCRMProductsViewController>();
    // The toolbar takes the tab bar's place, so the pages get the height they are laid out for.
    screen->setHidesBottomBarWhenPushed(true);
    // The screen owns the pager and the pager keeps this callback, so a strong reference would
    // keep the screen alive for good. The callback's number is unused: the page to ask for is
    // worked out from the products held.
    screen->m_pager.setAskPage([weak = ui::Weak<ZMCRMProductsViewController>(screen)](int) {
        auto found = weak.lock();
        if (!found || !found->m_crmProductsModel)
            return;
        found->m_crmProductsModel->setCurrentPage(found->nextPageNumber());
        found->m_crmProductsModel->load(ui::ModelCachePolicyDefault, true);
    });
    return screen;
}

ZMCRMProductsViewController::~ZMCRMProductsViewController() {
    if (m_crmProductsModel) {
        // The delegate goes before the cancel, so that nothing the cancel reports can reach a
        // screen being destroyed.
        m_crmProductsModel->removeDelegate(this);
        m_crmProductsModel->cancel();
    }
    // The toolbar is not a subview of this screen's own view, so it has to be taken down
    // separately.
    if (m_toolbar)
        m_toolbar->removeFromSuperview();
}

void ZMCRMProductsViewController::describeClass(rt::ClassDescription<ZMCRMProductsViewController>& d) {
    using C = ZMCRMProductsViewController;
    // These two can be called by name at run time, so the strings must stay even if the C++
    // methods are renamed. The second goes to the variant that unpacks a boxed value.
    d.method("initWithCRMURL:", &C::initWithCRMURL).method("touchedOnItem:", &C::touchedOnItemValue);
}

ui::Weak<ZMCRMProductsViewController> ZMCRMProductsViewController::weakSelf() {
    return std::static_pointer_cast<ZMCRMProductsViewController>(self());
}

void ZMCRMProductsViewController::initWithCRMURL(const std::string& url) {
    // The old model stops reporting before it is replaced, so a late answer of its own is not
    // counted against the new list.
    if (m_crmProductsModel)
        m_crmProductsModel->removeDelegate(this);
    m_crmURL = url;
    m_pager.restart();
    m_productsPaged = 0;
    m_crmProductsModel = ZMCRMProductsModel::initWithCRMURL(url);
    m_crmProductsModel->addDelegate(selfAs<ui::ModelDelegate>(this));
}

ui::Ref<ui::BarButtonItem> ZMCRMProductsViewController::backButton() const {
    return m_toolbar ? m_toolbar->backButton() : nullptr;
}

ui::Ref<ui::BarButtonItem> ZMCRMProductsViewController::forwardButton() const {
    return m_toolbar ? m_toolbar->forwardButton() : nullptr;
}

// Made on first use and then kept. One view serves both as the centred indicator of a first load
// and as the loading page, so it can be in just one of those places at a time.
const ui::Ref<HUDActivityView>& ZMCRMProductsViewController::loadingActivityView() {
    if (!m_loadingActivityView) {
        m_loadingActivityView = HUDActivityView::create(m_scrollView ? m_scrollView->bounds() : view()->bounds());
        m_loadingActivityView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                                   ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    }
    return m_loadingActivityView;
}

void ZMCRMProductsViewController::loadView() {
    ui::ViewController::loadView();
    const gfx::Rect area = view()->bounds();
    // The screen owns the toolbar, which holds these callbacks, so they take the screen weakly to
    // avoid an ownership cycle.
    const auto weak = weakSelf();
    m_toolbar = PageTurnToolbar::create(
        area.size.width,
        [weak] {
            if (auto screen = weak.lock())
                screen->backButtOnClicked();
        },
        [weak] {
            if (auto screen = weak.lock())
                screen->forwardButtOnClicked();
        });

    m_scrollView = ui::PagingScrollView::create(area);
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_scrollView->setBackgroundColor(gfx::Color::white(250.0 / 255));
    m_scrollView->setDataSource(selfAs<ui::PagingScrollViewDataSource>(this));
    m_scrollView->setPagingDelegate(selfAs<ui::PagingScrollViewDelegate>(this));
    view()->addSubview(m_scrollView);
}

void ZMCRMProductsViewController::viewDidUnload() {
    if (m_toolbar)
        m_toolbar->removeFromSuperview();
    // Only the views are dropped. The model and the pager stay, so a view loaded again can show
    // the products already held; until then the button getters answer null.
    m_loadingActivityView = nullptr;
    m_scrollView = nullptr;
    m_toolbar = nullptr;
    ui::ViewController::viewDidUnload();
}

void ZMCRMProductsViewController::viewWillAppear(bool animated) {
    // Starts the first load only. Coming back from an item finds the model loaded, and a recorded
    // error stops a mere reappearance from repeating the request and its alert.
    if (m_crmProductsModel && !m_crmProductsModel->isLoading() && !m_crmProductsModel->isLoaded() && !m_loadError)
        m_crmProductsModel->load(ui::ModelCachePolicyDefault, false);
    ui::ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) {
        navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
        navigation->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    }
    if (m_toolbar)
        m_toolbar->screenWillAppear(*this);
}

void ZMCRMProductsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (m_toolbar)
        m_toolbar->screenWillDisappear();
}

// --- pages ---

std::size_t ZMCRMProductsViewController::productPageCount() const {
    const std::size_t held = m_crmProductsModel ? m_crmProductsModel->products().size() : 0;
    // Rounds up, so a part-filled page counts: if a page held 6, 13 products would give (13 + 5) /
    // 6 = 3 pages, and none would give 0.
    return (held + kProductsPerPage - 1) / kProductsPerPage;
}

std::size_t ZMCRMProductsViewController::numberOfPagesInScrollView(ui::PagingScrollView&) {
    const std::size_t held = m_crmProductsModel ? m_crmProductsModel->products().size() : 0;
    // This must stay the same test as in isAtLoadingMorePage. Otherwise the extra index would be
    // taken for a product page, or the loading page would never be reached.
    const bool more = m_crmProductsModel && held < m_crmProductsModel->totalCount() && m_pager.hasRow();
    return productPageCount() + (more ? 1 : 0);
}

bool ZMCRMProductsViewController::isAtLoadingMorePage(std::size_t index) const {
    // Indexes start at 0, so the loading page's index equals the number of product pages: after
    // pages 0, 1 and 2 it is 3.
    return m_crmProductsModel && index == productPageCount() && m_pager.hasRow() &&
           m_crmProductsModel->products().size() < m_crmProductsModel->totalCount();
}

std::uint32_t ZMCRMProductsViewController::nextPageNumber() const {
    const std::size_t held = m_crmProductsModel ? m_crmProductsModel->products().size() : 0;
    // If the server's page size were 20, 40 products held would ask for page 3. This relies on
    // every server page before the last being full. A failed load adds nothing, so asking again
    // asks for the same page.
    return static_cast<std::uint32_t>(held / kServerPageSize + 1);
}

ui::Ref<ui::View> ZMCRMProductsViewController::scrollViewPageAtIndex(ui::PagingScrollView& scrollView, std::size_t index) {
    // Tested first because the loading page has no products behind it; it must not take a list
    // view from the reuse queue.
    if (isAtLoadingMorePage(index))
        return loadingActivityView();
    auto page = scrollView.dequeueReusablePage<HomeStrollListView>();
    if (!page) {
        page = HomeStrollListView::initWithFrame(scrollView.bounds());
        // Needed only for a new page; a reused one was given its delegate when it was made.
        page->setDelegate(self());
    }
    // The model is not null here: without one the page count is 0. Each page gets the whole list
    // and its own index.
    page->showPage(m_crmProductsModel->products(), static_cast<int>(index));
    return page;
}

std::optional<gfx::Size> ZMCRMProductsViewController::scrollViewSizeOfPageAtIndex(ui::PagingScrollView& scrollView, std::size_t) {
    return scrollView.bounds().size;
}

void ZMCRMProductsViewController::scrollViewDidMoveToPageAtIndex(ui::PagingScrollView&, std::size_t index) {
    refreshToolbar();
    // Reaching the loading page is the user's act: it asks for the next products, after a failure again.
    if (isAtLoadingMorePage(index) && !m_crmProductsModel->isLoading() && !m_pager.retry())
        (void)m_pager.askNow();
}

void ZMCRMProductsViewController::refreshToolbar() {
    if (!m_scrollView || !m_toolbar)
        return;
    const std::size_t page = m_scrollView->currentPageIndex();
    const std::size_t pages = m_scrollView->numberOfPages();
    m_toolbar->backButton()->setEnabled(page > 0);
    // The loading page counts too, so forward stays enabled on the last product page while more
    // are expected, and pressing it leads to the next request. With 3 pages, index 2 disables it.
    m_toolbar->forwardButton()->setEnabled(pages > 0 && page + 1 < pages);
}

void ZMCRMProductsViewController::backButtOnClicked() {
    // Without this test, a press on the first page would ask for an index below 0.
    if (m_scrollView && m_scrollView->currentPageIndex() > 0)
        m_scrollView->moveToPageAtIndex(m_scrollView->currentPageIndex() - 1, true);
}

void ZMCRMProductsViewController::forwardButtOnClicked() {
    if (m_scrollView && m_scrollView->currentPageIndex() + 1 < m_scrollView->numberOfPages())
        m_scrollView->moveToPageAtIndex(m_scrollView->currentPageIndex() + 1, true);
}

void ZMCRMProductsViewController::touchedOnItemValue(const fnd::Value& item) {
    // A value holding another kind of object casts to null, which touchedOnItem ignores.
    touchedOnItem(std::dynamic_pointer_cast<ZMWapItem>(item.objectValue()));
}

void ZMCRMProductsViewController::touchedOnItem(const rt::Ref<ZMWapItem>& item) {
    // The model gives 0 to ids it cannot read, so a tap on such a product opens nothing.
    const std::int64_t id = item ? item->num_iid().value_or(0) : 0;
    if (id == 0 || !navigationController())
        return;
    if (auto screen = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(id)}))
        navigationController()->pushViewController(screen, true);
}

// --- model ---

void ZMCRMProductsViewController::modelDidStartLoad(ui::Model&) {
    m_loadError.reset();
    // Once products are held, the loading page already shows the indicator. The isViewLoaded test
    // keeps a load started early from creating the view.
    if (m_crmProductsModel->products().empty() && isViewLoaded()) {
        auto& activity = loadingActivityView();
        activity->setCenter({view()->bounds().size.width / 2, view()->bounds().size.height / 2});
        view()->addSubview(activity);
    }
}

void ZMCRMProductsViewController::modelDidFinishLoad(ui::Model&) {
    // A load adding no product ends the paging, whatever total it claims.
    const std::size_t held = m_crmProductsModel->products().size();
    // With 20 counted before and 40 held now, 20 were added. If a fresh load shrinks the list from
    // 40 to 15, all 15 count as new, which also keeps the unsigned subtraction from wrapping.
    m_pager.pageLoaded(held >= m_productsPaged ? held - m_productsPaged : held, held < m_crmProductsModel->totalCount());
    m_productsPaged = held;
    // Removed before the reload, because the reload may place this same view again as the loading
    // page.
    if (m_loadingActivityView)
        m_loadingActivityView->removeFromSuperview();
    if (m_scrollView)
        m_scrollView->reloadData();
    // Comes after the reload, so the buttons are set from the new page count.
    refreshToolbar();
}

void ZMCRMProductsViewController::modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) {
    m_loadError = error;
    m_pager.pageFailed();
    // With products held, the indicator is the loading page itself and stays in the scroll view;
    // only the centred one of a first load is taken away.
    if (m_loadingActivityView && m_crmProductsModel->products().empty())
        m_loadingActivityView->removeFromSuperview();
    auto alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this), "确定");
    alert->setTag(kFailureAlertTag);
    alert->show();
}

void ZMCRMProductsViewController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int) {
    if (alert.tag() != kFailureAlertTag)
        return;
    // With no products there is nothing to go back to on this screen, so closing the alert leaves
    // it.
    if (m_crmProductsModel->products().empty()) {
        if (auto* navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    // Off the loading page, so that reaching it again asks once more.
    if (m_scrollView && isAtLoadingMorePage(m_scrollView->currentPageIndex()) && m_scrollView->currentPageIndex() > 0)
        m_scrollView->moveToPageAtIndex(m_scrollView->currentPageIndex() - 1, true);
}

}  // namespace zm
