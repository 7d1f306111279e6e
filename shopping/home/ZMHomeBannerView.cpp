/*
 * Shows the home banner as a strip of picture buttons that turns by itself, and opens what a
 * tapped picture points to. Setting the data address schedules startLoad, which makes the model;
 * the model's callbacks then end in invalidate, which picks the loading overlay, the error overlay
 * or the banners. showBanners records the displayed items in the model, and each button's tag
 * indexes that list when a tap arrives. Timers, button actions and delayed calls hold the view
 * weakly, and the destructor cuts the remaining ties.
 */
#include "shopping/home/ZMHomeBannerView.h"

#include "shopping/home/ZMScrollContainerController.h"

#include "core/SystemHelper.h"
#include "core/ZMUserTrack.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityLabel.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Styles.h"

#include <cmath>

namespace zm {
namespace {

// Names the delayed start, so that setDataURL can cancel a pending one without touching other
// delayed calls of the banner.
constexpr const char* kBannerStartLoadName = "startLoad";
constexpr const char* kPageToScheme = "pageto://";
constexpr const char* kInstallMarker = "_install_url_=";
constexpr const char* kTabletStoreSetting = "home.tabletStoreURL";
constexpr int kInstallButtonIndex = 1;

// The picture filling the button; pressed, covered by half-transparent black over its own pixels.
ui::Ref<ui::Style> bannerButtonStyle(gfx::Size size, bool pressed) {
    auto picture = ui::ImageStyle::create();
    picture->contentMode = gfx::ContentMode::ScaleAspectFill;
    picture->size = size;
    if (!pressed)
        return picture;
    // Source-atop paints only where the picture has pixels, so transparent parts stay transparent.
    // At half alpha an opaque channel value of 200 becomes 100.
    auto blend = ui::BlendStyle::create();
    blend->blendMode = gfx::BlendMode::SourceAtop;
    picture->then(blend)->then(ui::SolidFillStyle::withColor(gfx::Color::black().withAlpha(0.5)));
    return picture;
}

// The page number of a "pageto://" address: its leading digits once every "pageto://" is removed.
std::size_t pageNumberOf(const std::string& url) {
    std::string rest;
    for (std::size_t at = 0; at < url.size();) {
        const std::size_t found = url.find(kPageToScheme, at);
        rest += url.substr(at, found == std::string::npos ? std::string::npos : found - at);
        if (found == std::string::npos)
            break;
        at = found + std::string(kPageToScheme).size();
    }
    std::size_t page = 0;
    for (char c : rest) {
        // The limit stops the number before it can overflow: 100000 may still take one digit, so
        // the largest result is 1000009. "12ab" gives 12, and text without a leading digit gives
        // page 0.
        if (c < '0' || c > '9' || page > 100000)
            break;
        page = page * 10 + static_cast<std::size_t>(c - '0');
    }
    return page;
}

}  // namespace

ui::Ref<ZMHomeBannerView> ZMHomeBannerView::create() { return ui::makeRef<ZMHomeBannerView>(); }

ZMHomeBannerView::ZMHomeBannerView() : ui::View({0, 0, 320, 140}) {
    setBackgroundColor(gfx::Color::clear());
    setClipsToBounds(true);
    m_scrollView = ui::ScrollView::create(bounds());
    // The page document gives the banner its height: the pictures follow it instead of spilling below.
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    addSubview(m_scrollView);
}

ZMHomeBannerView::~ZMHomeBannerView() {
    // The delayed start and the timer go first, then the model's and the scroll view's links to
    // this object, so that none of them calls a destroyed banner. The delegate is removed before
    // cancel, so a callback caused by the cancel can't reach a view that is being torn down.
    fnd::MainLoop::main().cancelDelayed(this);
    stopAutoScroll();
    if (m_homeBannerModel) {
        m_homeBannerModel->removeDelegate(this);
        m_homeBannerModel->cancel();
    }
    m_scrollView->setDelegate({});
}

void ZMHomeBannerView::describeClass(rt::ClassDescription<ZMHomeBannerView>& d) {
    using V = ZMHomeBannerView;
    d.add("dataURL", &V::dataURL, &V::setDataURL)
        .add("expirationAge", &V::expirationAge, &V::setExpirationAge)
        .add("installURL", &V::installURL, &V::setInstallURL)
        .method("reloadIfNeeded", &V::reloadIfNeeded);
}

ui::Ref<ZMHomeBannerView> ZMHomeBannerView::strongSelf() {
    // shared_from_this needs a living shared owner, so this can't be used in the constructor or
    // the destructor. For that reason the scroll view gets its delegate in showBanners and not
    // where it is created.
    return std::static_pointer_cast<ZMHomeBannerView>(shared_from_this());
}

void ZMHomeBannerView::dropModel() {
    if (!m_homeBannerModel)
        return;
    m_homeBannerModel->cancel();
    m_homeBannerModel->removeDelegate(this);
    m_homeBannerModel = nullptr;
}

void ZMHomeBannerView::setDataURL(std::string url) {
    if (url == m_dataURL)
        return;
    m_dataURL = SystemHelper::tmsURL(url);
    // A model takes its address and age when it is made, so a new address needs a new model;
    // startLoad makes it through homeBannerModel.
    dropModel();
    auto& loop = fnd::MainLoop::main();
    // Several addresses set within the 0.1 s delay lead to one load, for the last of them. An
    // expirationAge set during the delay still counts if the model has not been made yet.
    loop.cancelDelayed(this, kBannerStartLoadName);
    loop.postAfter(kStartLoadDelay, [weak = ui::Weak<ZMHomeBannerView>(strongSelf())] {
        if (auto banner = weak.lock())
            banner->startLoad();
    }, this, kBannerStartLoadName);
}

const rt::Ref<ZMHomeBannerModel>& ZMHomeBannerView::homeBannerModel() {
    if (!m_homeBannerModel) {
        // The age is copied into the model here; a later setExpirationAge has no effect on this
        // model.
        m_homeBannerModel = ZMHomeBannerModel::initHomeBannerURL(m_dataURL, m_expirationAge);
        m_homeBannerModel->addDelegate(std::static_pointer_cast<ui::ModelDelegate>(strongSelf()));
    }
    return m_homeBannerModel;
}

const ui::Ref<ui::PageControl>& ZMHomeBannerView::pageControl() {
    if (!m_pageControl) {
        const gfx::Rect area = bounds();
        // The dots sit on the lower edge: in a banner 140 high they start at 128. The flexible top
        // margin keeps them there when the height changes.
        m_pageControl = ui::PageControl::create({0, area.size.height - kPageControlHeight, area.size.width, kPageControlHeight});
        m_pageControl->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
        m_pageControl->addAction([weak = ui::Weak<ZMHomeBannerView>(strongSelf())](ui::Control& control) {
            if (auto banner = weak.lock())
                banner->changePage(static_cast<ui::PageControl&>(control).currentPage());
        }, ui::ControlEventValueChanged);
    }
    return m_pageControl;
}

const ui::Ref<ui::View>& ZMHomeBannerView::overlayView() {
    if (!m_overlayView) {
        m_overlayView = ui::View::create(bounds());
        m_overlayView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    // Set at each call and not only on creation, so the overlay follows a background colour
    // changed since the last use.
    m_overlayView->setBackgroundColor(backgroundColor());
    return m_overlayView;
}

void ZMHomeBannerView::startLoad() { homeBannerModel()->load(ui::ModelCachePolicyDefault, false); }

void ZMHomeBannerView::reloadIfNeeded() {
    // Acts only on a model that has finished a load. A load still running ends in invalidate
    // anyway, and starting another would cancel it.
    if (!m_homeBannerModel || m_homeBannerModel->isLoading() || !m_homeBannerModel->isLoaded())
        return;
    if (m_homeBannerModel->isOutdated())
        m_homeBannerModel->load(ui::ModelCachePolicyNetwork, false);
    else if (m_homeBannerModel->haveQualifiedBannerItemsChanged())
        invalidate();
}

// --- model ---

void ZMHomeBannerView::modelDidStartLoad(ui::Model&) {
    // Cleared at the start of a load, because showBanners refuses to run while an error is stored
    // and modelDidFinishLoad doesn't clear it.
    m_loadError.reset();
    invalidate();
}

void ZMHomeBannerView::modelDidFinishLoad(ui::Model&) { invalidate(); }

void ZMHomeBannerView::modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) {
    m_loadError = error;
    invalidate();
}

// --- display ---

void ZMHomeBannerView::invalidate() {
    // Loading comes before an error and an error before the banners. The three methods called here
    // repeat their conditions, since they are public and can be called directly.
    if (m_homeBannerModel && m_homeBannerModel->isLoading())
        showLoading();
    else if (m_loadError)
        showError();
    else
        showBanners();
}

void ZMHomeBannerView::clearForOverlay() {
    stopAutoScroll();
    auto& overlay = overlayView();
    for (const auto& child : std::vector<ui::Ref<ui::View>>(overlay->subviews()))
        child->removeFromSuperview();
    // Takes out the scroll view, the dots and the overlay itself. The members keep them alive, and
    // showBanners puts the first two back. The loops run over copies because removing a child
    // changes the list of subviews.
    for (const auto& child : std::vector<ui::Ref<ui::View>>(subviews()))
        child->removeFromSuperview();
}

void ZMHomeBannerView::showLoading() {
    if (!m_homeBannerModel || !m_homeBannerModel->isLoading())
        return;
    clearForOverlay();
    auto& overlay = overlayView();
    auto activity = ui::ActivityLabel::create(overlay->bounds(), ui::ActivityLabel::kStyleWhite, "正在载入中...");
    activity->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    overlay->addSubview(activity);
    addSubview(overlay);
}

void ZMHomeBannerView::showError() {
    if ((m_homeBannerModel && m_homeBannerModel->isLoading()) || !m_loadError)
        return;
    clearForOverlay();
    auto& overlay = overlayView();
    auto error = ZMErrorView::create(imageWithName("loadingFailed"), "数据加载失败",
                                     "请检查您的设备是否已联网, 下拉页面重新加载", nullptr);
    error->setFrame(overlay->bounds());
    error->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    overlay->addSubview(error);
    addSubview(overlay);
}

void ZMHomeBannerView::showBanners() {
    if (!m_homeBannerModel || m_homeBannerModel->isLoading() || m_loadError)
        return;
    if (m_overlayView)
        m_overlayView->removeFromSuperview();
    for (const auto& child : std::vector<ui::Ref<ui::View>>(m_scrollView->subviews()))
        child->removeFromSuperview();
    // Has to come before the buttons are made: their tags are indexes into this list, and
    // reloadIfNeeded later compares the items to show with it.
    m_homeBannerModel->setQualifiedBannerItems(m_homeBannerModel->itemsToShowNow());
    const auto& items = m_homeBannerModel->qualifiedBannerItems();
    const gfx::Size page = m_scrollView->bounds().size;
    const bool retina = AppExecEnvHelper::isShowRetinaImage();
    const auto weak = ui::Weak<ZMHomeBannerView>(strongSelf());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The pages lie side by side: at a width of 320, the button with index 2 starts at x =
        // 640.
        auto button = ui::StyledButton::create({page.width * static_cast<double>(i), 0, page.width, page.height});
        button->setTag(static_cast<int>(i));
        button->setBackgroundColor(backgroundColor());
        const std::string picture = retina ? items[i]->pic_url_2x() : items[i]->pic_url();
        for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted}) {
            button->setStyleForState(bannerButtonStyle(page, state != ui::ControlStateNormal), state);
            button->setImageForState(picture, state);
        }
        // The button belongs to the scroll view and the scroll view to the banner, so a strong
        // pointer here would form a cycle and the banner would never be freed.
        button->addAction([weak](ui::Control& tapped) {
            if (auto banner = weak.lock())
                banner->onClickBannerButton(tapped);
        }, ui::ControlEventTouchUpInside);
        m_scrollView->addSubview(button);
    }
    std::size_t pages = items.size();
    // On this device one more page follows the banners. It has no tag and no entry in the recorded
    // items, so its tap goes to a method of its own.
    if (fnd::Device::current().model() == "iPad") {
        auto tablet = ui::StyledButton::create({page.width * static_cast<double>(pages), 0, page.width, page.height});
        tablet->setStyleForState(bannerButtonStyle(page, false), ui::ControlStateNormal);
        tablet->setImageForState(std::string("bundle://") + kTabletPictureName, ui::ControlStateNormal);
        tablet->addAction([weak](ui::Control&) {
            if (auto banner = weak.lock())
                banner->onClickIpadDownLoadButton();
        }, ui::ControlEventTouchUpInside);
        m_scrollView->addSubview(tablet);
        ++pages;
    }
    // Three banners and the tablet page at a width of 320 give a content width of 1280.
    m_scrollView->setContentSize({page.width * static_cast<double>(pages), page.height});
    m_scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(strongSelf()));
    addSubview(m_scrollView);
    // Counts the banners and not the pages: one banner with the tablet page can be swiped by hand,
    // but has no dots and doesn't turn by itself.
    if (items.size() < 2) {
        if (m_pageControl)
            m_pageControl->removeFromSuperview();
        stopAutoScroll();
        return;
    }
    auto& dots = pageControl();
    dots->setNumberOfPages(static_cast<int>(pages));
    // The dots outlive a display, so their page may lie beyond a shorter strip: page 3 with two
    // pages left becomes 1.
    dots->setCurrentPage(std::min(dots->currentPage(), static_cast<int>(pages) - 1));
    addSubview(dots);
    startAutoScroll();
}

void ZMHomeBannerView::startAutoScroll() {
    // Ends a running timer first, so that two never turn the strip together and the interval
    // begins anew.
    stopAutoScroll();
    // The timer holds the banner weakly: a banner that goes away stops it in its destructor.
    const auto weak = ui::Weak<ZMHomeBannerView>(strongSelf());
    m_autoScrollTimer = fnd::MainLoop::main().scheduleTimer(kAutoScrollInterval, true, [weak](fnd::Timer&) {
        if (auto banner = weak.lock())
            banner->autoScroll();
    });
}

void ZMHomeBannerView::stopAutoScroll() {
    if (m_autoScrollTimer)
        m_autoScrollTimer->invalidate();
    m_autoScrollTimer = nullptr;
}

void ZMHomeBannerView::autoScroll() {
    auto& dots = pageControl();
    // After the last page the strip returns to the first: with three pages it goes 0, 1, 2, 0.
    const int next = dots->currentPage() + 1 < dots->numberOfPages() ? dots->currentPage() + 1 : 0;
    dots->setCurrentPage(next);
    changePage(next);
}

void ZMHomeBannerView::changePage(int page) {
    m_scrollView->setContentOffset({m_scrollView->bounds().size.width * page, 0}, true);
}

void ZMHomeBannerView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().size.width;
    // Avoids a division by zero before the view has a width. The member is read directly because
    // pageControl() would create dots that a strip of fewer than two banners doesn't show.
    if (width <= 0 || !m_pageControl)
        return;
    m_pageControl->setCurrentPage(static_cast<int>(std::floor(std::ceil(scrollView.contentOffset().x / width))));
    // A page the person turned to stays a whole interval before the strip turns on by itself.
    if (m_autoScrollTimer)
        startAutoScroll();
}

// --- taps ---

void ZMHomeBannerView::onClickBannerButton(ui::Control& button) {
    // dropModel leaves the buttons on screen, so a tap can come when the list their tags refer to
    // is gone.
    if (!m_homeBannerModel)
        return;
    const auto& items = m_homeBannerModel->qualifiedBannerItems();
    if (button.tag() < 0 || static_cast<std::size_t>(button.tag()) >= items.size())
        return;
    // A counted copy of the pointer, which keeps the item alive even if the recorded list is
    // replaced while the item opens.
    const rt::Ref<ZMCategoryItem> item = items[static_cast<std::size_t>(button.tag())];
    m_homeBannerModel->clickBannerItem(*item);
    // Tags start at 0 and the tracked names at 1: the first banner is reported as
    // "Button-Banner1-" followed by its title.
    ZMUserTrack::trackPageControlClicked(kTrackPage, fnd::stringWithFormat("Button-Banner%d-%@", button.tag() + 1, item->title()));
    openBannerItem(item);
}

void ZMHomeBannerView::openBannerItem(const rt::Ref<ZMCategoryItem>& entry) {
    const ZMCategoryItem& item = *entry;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
        SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kHomeTabTag));
    const std::string& url = item.url();
    if (item.data_type() == "controller" && (url.empty() || url.starts_with(kPageToScheme))) {
        if (!navigation)
            return;
        // The home tab's root is the container (or its named subclass).
        for (const auto& screen : navigation->viewControllers()) {
            if (auto container = std::dynamic_pointer_cast<ZMScrollContainerController>(screen)) {
                container->setCurrentPage(pageNumberOf(url));
                return;
            }
        }
        return;
    }
    if (item.data_type() != "app") {
        // The router gets the first try. An empty or unhandled address falls through to the
        // category browser, which is made by name and asked for a screen for the whole item.
        if (!url.empty() && ZMURLRecognizeHelper::handleOpenURL(url, navigation))
            return;
        auto browser = makeNamedController("ZMCategoryBrowseController");
        if (!browser || !browser->respondsToSelector("controllerForItem:") || !navigation)
            return;
        const fnd::Value screen = browser->performSelector("controllerForItem:", fnd::Value(std::static_pointer_cast<rt::Object>(entry)));
        // The cast yields null for an answer that is not a view controller, and then nothing is
        // pushed.
        if (auto opened = std::dynamic_pointer_cast<ui::ViewController>(screen.objectValue()))
            navigation->pushViewController(opened, true);
        return;
    }
    auto& application = ui::Application::sharedApplication();
    if (application.canOpenURL(url)) {
        application.openURL(url);
        return;
    }
    // What follows the marker is the install address: "x_install_url_=y" gives "y". An address
    // without the marker leaves m_installURL as it is, for example as set through the "installURL"
    // property. If it is empty in the end, no question is asked.
    const std::size_t marker = url.find(kInstallMarker);
    if (url.empty())
        m_installURL.clear();
    else if (marker != std::string::npos)
        m_installURL = url.substr(marker + std::string(kInstallMarker).size());
    if (m_installURL.empty())
        return;
    // The address stays in m_installURL while the question is open, because
    // alertViewClickedButtonAtIndex receives only the index of the button.
    auto alert = ui::AlertView::create("", kInstallAlertMessage, std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf()),
                                       "取消", {"前往安装"});
    alert->show();
}

void ZMHomeBannerView::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    // Any index other than the install button's opens nothing. The address is tested again because
    // setInstallURL can change it while the alert is showing.
    if (index == kInstallButtonIndex && !m_installURL.empty())
        ui::Application::sharedApplication().openURL(m_installURL);
}

void ZMHomeBannerView::onClickIpadDownLoadButton() {
    const std::string store = fnd::Settings::shared().stringValue(kTabletStoreSetting);
    // Without a configured store address the tap on the tablet page does nothing.
    if (!store.empty())
        ui::Application::sharedApplication().openURL(store);
}

}  // namespace zm
