/*
 * Turns a configuration document into a horizontally paged strip of child screens and keeps that
 * strip current. A finished load runs through didShowModel, which builds or reuses the screens,
 * lays them out and picks the page to show. m_viewControllers and m_pagePositions run in parallel:
 * the second gives each screen's index in the configuration's page list, because entries that
 * yield no screen are skipped. m_currentPage counts built screens, not configuration entries. A
 * cached answer is followed by a delayed reload, and a load that fails with nothing read falls
 * back to the cached or bundled copy.
 */
#include "shopping/home/ZMScrollContainerController.h"

#include "shopping/home/ZMHomeViewController.h"
#include "shopping/home/ZMPageNotSupoortedViewController.h"
#include "shopping/home/ZMPageTableViewController.h"

#include "shopping/home/ZMPageUtil.h"

#include "core/SystemHelper.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMUserTrack.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/tabs/NamedScreens.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <set>

namespace zm {
namespace {

// Used twice over: the strip ends this far above the root view's foot, and the dots stand this far
// above the strip's foot. The band below the pages is therefore 14 + 2 * 5 = 24 high.
constexpr double kStripBottomGap = 5;
constexpr double kDotsExtraWidth = 20;
constexpr double kDotsHeight = 14;
// The band at the strip's foot that the dots stand in: the pages end above it, so the dots never lie over a
// page's last row or prices.
constexpr double kDotsBand = kDotsHeight + 2 * kStripBottomGap;
const gfx::Rect kNoticeFrame{{40, 365}, {240, 45}};

// A function-local static is built on first call, so classes can register during static
// initialization whatever order the files are initialized in.
std::set<std::string>& screenClasses() {
    static std::set<std::string> names;
    return names;
}

bool systemVersionAtLeast(std::string_view version) {
    return fnd::Device::compareVersions(fnd::Device::current().systemVersion(), version) >= 0;
}

// A configuration newer than the one whose time stamp the preferences hold.
bool isNewerThanStored(const ZMHomePageConfigItem& configuration) {
    // A configuration without a time stamp never counts as newer, and neither does one whose stamp
    // equals the stored one.
    const auto timestamp = configuration.timestamp();
    return timestamp && *timestamp > ZMPrefsHelper::homeContainerTimestamp();
}

// Server-configured pages are tracked under their track code when they have one; other screens are
// tracked by the screen object itself.
ZMTrackPage trackPageOf(const ui::ViewController& screen) {
    if (const auto* page = dynamic_cast<const ZMPageViewController*>(&screen); page && !page->trackCode().empty())
        return ZMTrackPage(page->trackCode());
    return ZMTrackPage(screen);
}

}  // namespace

// The observer is added here and not in the constructor, because it needs the owning reference,
// which does not exist until construction has finished.
rt::Ref<ZMScrollContainerController> ZMScrollContainerController::createWithConfigURL(std::string configURL) {
    auto controller = ui::makeRef<ZMScrollContainerController>(std::move(configURL));
    observeForeground(controller);
    return controller;
}

void ZMScrollContainerController::observeForeground(const rt::Ref<ZMScrollContainerController>& controller) {
    if (systemVersionAtLeast("4.0")) {
        // The block holds the container weakly, so the block itself does not keep it alive.
        std::weak_ptr<ZMScrollContainerController> weak = controller;
        fnd::NotificationCenter::defaultCenter().addObserver(controller, ui::kApplicationWillEnterForegroundNotification,
                                                             nullptr, [weak](const fnd::Notification&) {
                                                                 if (auto self = weak.lock())
                                                                     self->forceReload();
                                                             });
    }
}

void ZMScrollContainerController::describeClass(rt::ClassDescription<ZMScrollContainerController>& d) {
    d.add("currentPage", &ZMScrollContainerController::currentPageValue, &ZMScrollContainerController::setCurrentPageValue)
        .method("forceReload", &ZMScrollContainerController::forceReload);
}

ZMScrollContainerController::ZMScrollContainerController(std::string configURL)
    : m_homeContainerModel(ZMHomeContainerModel::create(std::move(configURL))) {
    // The tab item is set up at construction, so the tab bar has its picture before this screen's
    // view is loaded.
    const auto& item = tabBarItem();
    const auto selected = ZMPageUtil::bundlePicture("bundle://NewHomeTab_selected.png");
    const auto unselected = ZMPageUtil::bundlePicture("bundle://NewHomeTab_unselected.png");
    if (systemVersionAtLeast("5.0")) {
        item->setImage(selected);
        item->setFinishedSelectedImageWithFinishedUnselectedImage(selected, unselected);
    } else {
        item->setImage(unselected);
    }
}

ZMScrollContainerController::~ZMScrollContainerController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // Drops the delayed network reload and fallback refresh, which are both posted with this
    // object as their owner.
    fnd::MainLoop::main().cancelDelayed(this);
}

void ZMScrollContainerController::registerScreenClass(const std::string& className) { screenClasses().insert(className); }

// makeScreen asks this before building a class named by the configuration, so for the "controller"
// and "pageController" kinds the server can name registered classes only.
bool ZMScrollContainerController::isScreenClassRegistered(const std::string& className) {
    return screenClasses().contains(className);
}

void ZMScrollContainerController::setCurrentPageValue(std::int64_t page) {
    // Negative values are dropped before the cast, which would turn -1 into a huge index.
    // setCurrentPage checks the upper bound.
    if (page >= 0)
        setCurrentPage(static_cast<std::size_t>(page), true);
}

// Null when m_currentPage lies outside the strip, as it does while no screens are built; callers
// must check.
ui::Ref<ui::ViewController> ZMScrollContainerController::shownScreen() const {
    return m_currentPage < m_viewControllers.size() ? m_viewControllers[m_currentPage] : nullptr;
}

void ZMScrollContainerController::trackEnter(const ui::ViewController& screen) const {
    ZMUserTrack::trackPageEnter(trackPageOf(screen));
}

void ZMScrollContainerController::trackLeave(const ui::ViewController& screen) const {
    ZMUserTrack::trackPageLeave(trackPageOf(screen));
}

// --- view ---

void ZMScrollContainerController::loadView() {
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto root = ui::View::create({{0, 0}, frame.size});
    root->setBackgroundColor(gfx::Color::darkGray());
    setView(root);
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_backgroundView = ui::ImageView::create(root->bounds());
    m_backgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_backgroundView->setImage(ZMPageUtil::bundlePicture("bundle://home_backgroundview.png"));
    root->addSubview(m_backgroundView);
    setTitle(kTitle);

    const gfx::Rect bounds = root->bounds();
    // In a root view 460 high the strip is 455 high. layoutPageControl and layoutScreens start
    // from this size.
    m_scrollView = ui::ScrollView::create({{0, 0}, {bounds.size.width, bounds.size.height - kStripBottomGap}});
    // The strip follows the room the tab leaves it (the stack sizes the container after it is built).
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setDelegate(selfAs<ui::ScrollViewDelegate>(this));
    root->addSubview(m_scrollView);

    m_pageControl = ui::PageControl::create();
    m_pageControl->setBackgroundColor(gfx::Color::white(0, 0.7));
    m_pageControl->layer().cornerRadius = 4;
    m_pageControl->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleLeftMargin |
                                       ui::AutoresizingFlexibleRightMargin);
    // A tap beside the current dot turns the strip to the page the dots now show.
    m_pageControl->addAction(
        [weak = ui::Weak<ui::ViewController>(self())](ui::Control& control) {
            // The action holds the container weakly: the container owns the control, so a strong
            // reference here would form a cycle.
            auto container = std::dynamic_pointer_cast<ZMScrollContainerController>(weak.lock());
            const int page = static_cast<ui::PageControl&>(control).currentPage();
            if (container && page >= 0)
                container->setCurrentPage(static_cast<std::size_t>(page), true);
        },
        ui::ControlEventValueChanged);
    root->addSubview(m_pageControl);

    // A first start shows the bundle's strip at once.
    const std::string& url = homeContainerURL();
    // The bundled file is stored under the configuration's URL only when the cache has nothing for
    // it, so a downloaded copy is not overwritten.
    auto cache = ui::URLCache::shared();
    if (!cache->hasDataForURL(url))
        if (auto bundled = cache->dataForURL(std::string("bundle://") + kHomeContainerBundleFile))
            cache->storeData(*bundled, url);
}

void ZMScrollContainerController::viewWillAppear(bool animated) {
    // The model is attached before the base class's viewWillAppear, so that call already finds it
    // in place.
    if (model() != m_homeContainerModel)
        setModel(m_homeContainerModel);
    ui::ModelViewController::viewWillAppear(animated);
    // Shown again after the strip was dropped: the loaded configuration builds it anew.
    if (m_forceUpdateView && m_homeContainerModel->homePageConfigItem() && !m_homeContainerModel->isLoading())
        didShowModel();
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    if (auto* navigation = navigationController()) {
        // Slid away only when the screen slides in: at launch the first frame shows the tab without the bar.
        navigation->setNavigationBarHidden(true, animated);
        navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
        navigation->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    }
    // Read after the possible rebuild above, so the transition goes to the screen now in the
    // strip. viewDidAppear ends the transition begun here.
    if (auto screen = shownScreen()) {
        screen->beginAppearanceTransition(true, false);
        trackEnter(*screen);
    }
}

void ZMScrollContainerController::viewDidAppear(bool animated) {
    ui::ModelViewController::viewDidAppear(animated);
    if (auto* navigation = navigationController()) {
        if (auto* bar = dynamic_cast<ZMNavigationBar*>(navigation->navigationBar().get()))
            bar->restoreToZumaroDefault();
    }
    if (auto screen = shownScreen())
        screen->endAppearanceTransition();
}

void ZMScrollContainerController::viewWillDisappear(bool animated) {
    ui::ModelViewController::viewWillDisappear(animated);
    // The bar returns only when another screen has taken the top of the stack. If this screen is
    // still on top, as when it disappears for some other reason, the bar stays hidden.
    if (auto* navigation = navigationController(); navigation && navigation->topViewController().get() != this)
        navigation->setNavigationBarHidden(false, true);
    if (auto screen = shownScreen()) {
        screen->beginAppearanceTransition(false, animated);
        trackLeave(*screen);
    }
}

void ZMScrollContainerController::viewDidDisappear(bool animated) {
    ui::ModelViewController::viewDidDisappear(animated);
    // Closes the transition begun in viewWillDisappear; each begin needs its matching end.
    if (auto screen = shownScreen())
        screen->endAppearanceTransition();
}

void ZMScrollContainerController::didReceiveMemoryWarning() {
    ui::ModelViewController::didReceiveMemoryWarning();
    // Frees nothing by itself. The flag lets the next didShowModel pass its time stamp check, and
    // addControllersFromConfig can still reuse the screens held in m_viewControllers.
    m_forceUpdateView = true;
}

void ZMScrollContainerController::viewDidUnload() {
    // Each screen is detached before the lists are cleared, so one still held elsewhere does not
    // keep this container as its parent.
    for (const auto& screen : m_viewControllers)
        screen->setParent(nullptr);
    m_viewControllers.clear();
    // Cleared together with m_viewControllers to keep the two parallel. m_currentPage is kept, so
    // the rebuilt strip can return to the same page if it still exists.
    m_pagePositions.clear();
    m_scrollView = nullptr;
    m_pageControl = nullptr;
    m_backgroundView = nullptr;
    m_systemAlertLabel = nullptr;
    m_cancelAlertButton = nullptr;
    m_forceUpdateView = true;
    ui::ModelViewController::viewDidUnload();
}

// --- configuration ---

void ZMScrollContainerController::modelDidFinishLoad(ui::Model& model) {
    // Keeps the container alive to the end of the method, even if a callback drops the last
    // outside reference.
    auto protector = self();
    ui::ModelViewController::modelDidFinishLoad(model);
    if (!isViewLoaded() || !m_homeContainerModel->homePageConfigItem())
        return;
    didShowModel();
    // A cached answer is followed by the network's.
    if (m_homeContainerModel->loadedFromCache()) {
        std::weak_ptr<ZMScrollContainerController> weak = std::static_pointer_cast<ZMScrollContainerController>(self());
        fnd::MainLoop::main().postAfter(kNetworkReloadDelay, [weak] {
            if (auto container = weak.lock())
                container->reload();
        }, this, "networkReload");
    }
}

// Rebuilds the strip when forced, when no configuration has been shown yet, or when the new one is
// strictly newer than the stored time stamp. Otherwise a second answer with the same stamp, such
// as the network's after the cache's, leaves the strip untouched.
void ZMScrollContainerController::didShowModel() {
    const auto& configuration = m_homeContainerModel->homePageConfigItem();
    // The first configuration shown needs no comparison (its time stamp is read in the zone's calendar).
    if (!m_forceUpdateView && m_currentHomePageConfigItem && !isNewerThanStored(*configuration))
        return;
    m_forceUpdateView = false;
    addControllersFromConfig();
    refreshDisplay();
    // Replaced only after addControllersFromConfig, which compares the old page entries with the
    // new ones. applyConfiguration comes last, after refreshDisplay has made its own comparison
    // with the stored time stamp.
    m_currentHomePageConfigItem = configuration;
    ZMHomeContainerSettings::applyConfiguration(*configuration);
}

void ZMScrollContainerController::modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) {
    auto protector = self();
    ui::ModelViewController::modelDidFailLoadWithError(model, error);
    // If the model still holds a configuration, the failure changes nothing in the strip; the
    // fallback is for a start with nothing to show.
    if (m_homeContainerModel->homePageConfigItem())
        return;
    // Nothing was ever read: the cached copy of any age, else the bundle's, serves from the cache.
    const std::string& url = homeContainerURL();
    auto cache = ui::URLCache::shared();
    auto fallback = cache->dataForURL(url);
    if (!fallback)
        fallback = cache->dataForURL(std::string("bundle://") + kHomeContainerBundleFile);
    if (!fallback)
        return;
    // Written under the configuration's URL even when the copy came from the bundle, so it is
    // found there just like a downloaded one.
    cache->storeData(*fallback, url);
    // Reset before the delayed updateView, so the refresh does not start from the failed load.
    m_homeContainerModel->reset();
    std::weak_ptr<ZMScrollContainerController> weak = std::static_pointer_cast<ZMScrollContainerController>(self());
    fnd::MainLoop::main().postAfter(kFallbackRefreshDelay, [weak] {
        if (auto container = weak.lock())
            container->updateView();
    }, this, "fallbackRefresh");
}

// Does nothing while a load is running, or before a first load has either finished or failed. A
// return to the foreground therefore never starts a load of its own ahead of the first one.
void ZMScrollContainerController::forceReload() {
    if (m_homeContainerModel->isLoading())
        return;
    if (m_homeContainerModel->isLoaded() || modelError())
        m_homeContainerModel->load(ui::ModelCachePolicyNetwork, false);
}

// --- strip ---

ui::Ref<ui::ViewController> ZMScrollContainerController::makeScreen(const ZMPageConfigItem& page) const {
    // The version check comes before the kind is looked at, so a page that needs a newer version
    // gets the not-supported screen whatever its kind. The same screen stands in for an unknown
    // kind, while a null result, as for an unregistered class name, leaves the page out of the
    // strip.
    if (!page.minimumVersionsSatisfied())
        return ZMPageNotSupoortedViewController::create();
    const fnd::Value url(SystemHelper::tmsURL(page.detailUrl()));
    const std::string& kind = page.data_type();
    const std::string& name = page.controllerName();
    if (kind == "controller") {
        if (!isScreenClassRegistered(name))
            return nullptr;
        auto screen = makeNamedController(name);
        // Any registered class may be named here, so the address is passed only to a screen that
        // answers the selector, and only when the page has one.
        if (screen && !page.detailUrl().empty() && screen->respondsToSelector("setDetailUrl:"))
            (void)screen->performSelector("setDetailUrl:", url);
        return screen;
    }
    if (kind == "pageController") {
        if (!isScreenClassRegistered(name))
            return nullptr;
        auto screen = makeNamedController(name, "initWithPageURL:", {url});
        // A registered class that is not a ZMPageViewController is dropped, and its page is left
        // out.
        return std::dynamic_pointer_cast<ZMPageViewController>(screen) ? screen : nullptr;
    }
    if (kind == "tablePage") {
        auto screen = ZMPageTableViewController::create();
        screen->initWithPageURL(url);
        return screen;
    }
    if (kind.empty())
        return makeNamedController("ZMCategoryBrowseController", "setSourceURL:", {url});
    return ZMPageNotSupoortedViewController::create();
}

void ZMScrollContainerController::addControllersFromConfig() {
    const auto& configuration = m_homeContainerModel->homePageConfigItem();
    if (!configuration)
        return;
    const auto& pages = configuration->pageDetails();
    std::vector<ui::Ref<ui::ViewController>> screens;
    std::vector<std::size_t> positions;
    // With entries A, B and C, where B yields no screen, the result is screens {A, C} and
    // positions {0, 2}.
    for (std::size_t position = 0; position < pages.size(); ++position) {
        const ZMPageConfigItem& page = *pages[position];
        ui::Ref<ui::ViewController> screen;
        // The screen built for the same page at the same position stays, with what it has loaded.
        if (m_currentHomePageConfigItem && position < m_currentHomePageConfigItem->pageDetails().size()) {
            // Reuse needs the same item id at the same position, so a page moved from position 1
            // to 2 gets a new screen. Both entries must meet their minimum versions; otherwise the
            // not-supported screen built for the old entry could stay in place of the real one.
            const ZMPageConfigItem& old = *m_currentHomePageConfigItem->pageDetails()[position];
            const auto built = std::find(m_pagePositions.begin(), m_pagePositions.end(), position);
            if (built != m_pagePositions.end() && old.itemId() == page.itemId() && old.minimumVersionsSatisfied() &&
                page.minimumVersionsSatisfied())
                screen = m_viewControllers[static_cast<std::size_t>(built - m_pagePositions.begin())];
        }
        if (!screen)
            screen = makeScreen(page);
        if (!screen)
            continue;
        screen->setParent(self());
        screens.push_back(std::move(screen));
        positions.push_back(position);
    }
    // Runs while m_viewControllers still holds the old strip, and takes out the screens that were
    // not carried over.
    for (const auto& old : m_viewControllers) {
        if (std::find(screens.begin(), screens.end(), old) != screens.end())
            continue;
        // Asking a screen that was never shown for its view would load that view just to remove
        // it.
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->setParent(nullptr);
    }
    m_viewControllers = std::move(screens);
    m_pagePositions = std::move(positions);
}

void ZMScrollContainerController::layoutScreens() {
    const auto& configuration = m_homeContainerModel->homePageConfigItem();
    const gfx::Rect strip = m_scrollView->bounds();
    const double width = view()->bounds().size.width;
    const std::size_t count = m_viewControllers.size();
    // Three screens in a strip 320 wide give a content width of 960, which paging divides into
    // three stops.
    m_scrollView->setContentSize({strip.size.width * static_cast<double>(count), strip.size.height});
    for (std::size_t i = 0; i < count; ++i) {
        const auto& pageView = m_viewControllers[i]->view();
        // Corner radius, clipping and resizing mask are set only when a view enters the strip. For
        // views already inside, a later call just renews the frame.
        if (pageView->superview() != m_scrollView) {
            // The screen's index must go through m_pagePositions to reach its entry: with
            // positions {0, 2}, screen 1 takes its radius from entry 2.
            const std::string radius = configuration ? configuration->pageDetails()[m_pagePositions[i]]->cornerRadius() : "";
            if (!radius.empty()) {
                pageView->layer().cornerRadius = std::atof(radius.c_str());
                pageView->setClipsToBounds(true);
            }
            pageView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
            m_scrollView->addSubview(pageView);
        }
        // In a strip 320 by 455, screen 1 starts at x = 320 and is 455 - 24 = 431 high.
        pageView->setFrame({{width * static_cast<double>(i), 0}, {strip.size.width, strip.size.height - kDotsBand}});
    }
}

void ZMScrollContainerController::refreshDisplay() {
    const auto& configuration = m_homeContainerModel->homePageConfigItem();
    if (!configuration || !m_scrollView)
        return;
    const std::size_t count = m_viewControllers.size();
    const std::size_t shown = m_currentPage;
    layoutScreens();
    m_pageControl->setNumberOfPages(static_cast<int>(count));

    // False when the strip has shrunk below the shown page, for example page 3 with two screens
    // left; the strip then goes back to page 0.
    const bool shownInStrip = shown < count;
    const auto startPage = configuration->startPage();
    if (!shownInStrip) {
        // If the strip is empty, setCurrentPage(0) returns at once and this value remains, so no
        // page counts as shown.
        m_currentPage = kNoPage;
        setCurrentPage(0, true);
    } else if (startPage >= 0 && static_cast<std::size_t>(startPage) != shown &&
               static_cast<std::size_t>(startPage) < count && isNewerThanStored(*configuration)) {
        // The configuration's start page is followed only while the configuration is newer than
        // the stored stamp. A rebuild from an already stored one keeps the user on the page they
        // were viewing.
        setCurrentPage(static_cast<std::size_t>(startPage), true);
    } else {
        // Sets the scroll offset again for the current strip width. Previous and next are the same
        // screen here, so no page change is tracked.
        setCurrentPage(shown, false);
    }
    layoutPageControl();
    showSystemAlertIfNeeded();
}

void ZMScrollContainerController::layoutPageControl() {
    gfx::Size size = ui::PageControl::sizeForNumberOfPages(m_pageControl->numberOfPages());
    size.width += kDotsExtraWidth;
    size.height = kDotsHeight;
    const gfx::Rect strip = m_scrollView->frame();
    // Dots 60 wide become 80 with the extra width, so in a strip 320 wide they start at x = 120.
    // With the strip's foot at 455 their top is 455 - 5 - 14 = 436, which is 5 below the pages'
    // end at 431.
    const double left = std::floor((strip.size.width - size.width) / 2);
    m_pageControl->setFrame({{left, strip.maxY() - kStripBottomGap - size.height}, size});
}

void ZMScrollContainerController::showSystemAlertIfNeeded() {
    const auto& configuration = m_homeContainerModel->homePageConfigItem();
    if (!configuration || !isViewLoaded() || !ZMHomeContainerSettings::shouldShowSystemAlert(*configuration))
        return;
    // Two answers to one tap would lie over each other: the hint first, the notice after it.
    if (auto* window = view()->window(); window && window->viewWithTag(ZMHomeViewController::kHintTag))
        return;
    // Label and button are made once and then only hidden and shown again, until viewDidUnload
    // drops them.
    if (!m_systemAlertLabel) {
        m_systemAlertLabel = ui::Label::create(kNoticeFrame);
        m_systemAlertLabel->setNumberOfLines(2);
        m_systemAlertLabel->setTextAlignment(gfx::TextAlignment::Center);
        m_systemAlertLabel->setTextColor(gfx::Color::whiteColor());
        m_systemAlertLabel->setFont(gfx::Font::boldSystemFont(12));
        m_systemAlertLabel->setBackgroundColor(gfx::Color::rgb255(0, 107, 134, 0.9));
        m_systemAlertLabel->layer().cornerRadius = 8;
        m_systemAlertLabel->layer().borderColor = gfx::Color::whiteColor();
        m_systemAlertLabel->layer().borderWidth = 1;
        m_cancelAlertButton = ui::Button::create();
        m_cancelAlertButton->addTarget(selfAs<ZMScrollContainerController>(this),
                                       &ZMScrollContainerController::cancelAlertButtonClicked, ui::ControlEventTouchUpInside);
    }
    // The button that ends the notice covers the shown page inside the strip: a tap ends the notice, and a swipe
    // that starts on it turns the strip (and ends the notice too, scrollViewWillBeginDragging).
    m_cancelAlertButton->setFrame({m_scrollView->contentOffset(), m_scrollView->bounds().size});
    m_scrollView->addSubview(m_cancelAlertButton);
    // The label goes into the root view and not the strip, so it keeps its place when the strip
    // scrolls.
    view()->addSubview(m_systemAlertLabel);
    m_systemAlertLabel->setHidden(false);
    m_cancelAlertButton->setHidden(false);
    m_systemAlertLabel->setText(configuration->systemAlert());
}

// Second chance for a notice that was held back while the hint was in the window.
void ZMScrollContainerController::firstRunHintEnded() { showSystemAlertIfNeeded(); }

void ZMScrollContainerController::cancelAlertButtonClicked(ui::Control&) { dismissSystemAlert(); }

void ZMScrollContainerController::dismissSystemAlert() {
    // The button's visibility tells whether a notice is up. Every drag of the strip calls this,
    // and the check keeps systemAlertDismissed from being reported when nothing was showing.
    if (!m_cancelAlertButton || m_cancelAlertButton->isHidden())
        return;
    if (m_systemAlertLabel)
        m_systemAlertLabel->setHidden(true);
    if (m_cancelAlertButton)
        m_cancelAlertButton->setHidden(true);
    if (const auto& configuration = m_homeContainerModel->homePageConfigItem())
        ZMHomeContainerSettings::systemAlertDismissed(*configuration);
}

// The common way to change pages, used by dots, swipes, the currentPage property and
// refreshDisplay. It keeps m_currentPage, the scroll offset, the screens' appearance calls and the
// dots in step. An index outside the strip, or a call without a view, is ignored.
void ZMScrollContainerController::setCurrentPage(std::size_t page, bool animated) {
    if (page >= m_viewControllers.size() || !m_scrollView)
        return;
    // Taken before m_currentPage changes, since shownScreen reads it.
    auto previous = shownScreen();
    auto next = m_viewControllers[page];
    m_currentPage = page;
    m_scrollView->setContentOffset({static_cast<double>(page) * m_scrollView->bounds().size.width, 0}, animated);
    if (previous) {
        // Begin and end follow each other directly, without waiting for the scroll animation to
        // finish.
        previous->beginAppearanceTransition(false, animated);
        previous->endAppearanceTransition();
    }
    next->beginAppearanceTransition(true, animated);
    next->endAppearanceTransition();
    // The two are equal when a swipe springs back to its own page or the strip is only refreshed;
    // neither counts as a new visit.
    if (previous != next) {
        if (previous)
            trackLeave(*previous);
        trackEnter(*next);
    }
    m_pageControl->setCurrentPage(static_cast<int>(page));
}

void ZMScrollContainerController::scrollViewWillBeginDragging(ui::ScrollView&) { dismissSystemAlert(); }

void ZMScrollContainerController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().size.width;
    // Guards the division below against a strip without width.
    if (width <= 0)
        return;
    // The offset comes to rest on a page boundary, so 640 in a strip 320 wide gives page 2.
    setCurrentPage(static_cast<std::size_t>(std::floor(scrollView.contentOffset().x / width)));
}

void ZMScrollContainerController::moveViewControllerToSuper(const ui::Ref<ui::ViewController>& screen) {
    if (!screen || !isViewLoaded())
        return;
    // Where the strip shows it, so that lifting it moves nothing on screen.
    const auto& pageView = screen->view();
    // The frame is converted before addSubview changes the superview. Screen 1 lies at x = 320 in
    // the strip, but with the strip scrolled to 320 it lands at x = 0 in the root view.
    pageView->setFrame(pageView->superview() == m_scrollView
                           ? m_scrollView->convertRectToView(pageView->frame(), view().get())
                           : pageView->frame());
    view()->addSubview(pageView);
}

void ZMScrollContainerController::moveViewControllerToScrollView(const ui::Ref<ui::ViewController>& screen) {
    if (!screen || !m_scrollView)
        return;
    m_scrollView->addSubview(screen->view());
    // Puts the returned view back in its slot. The view is already inside the strip by now, so
    // only its frame changes and its corner settings stay as they were.
    layoutScreens();
}

}  // namespace zm
