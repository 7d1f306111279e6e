/*
 * Runs a page screen from its address to the drawn page. setupWithPageURL reads the screen's
 * settings out of the URL and makes the page model, which viewWillAppear hands to the toolkit.
 * Once loaded, that model either holds a page, which didShowModel draws, or names a second
 * document with page data; the data model then loads, and bindPageData joins both into a page and
 * gives it back to the page model. Both models report to the same callbacks, told apart by
 * isDataModel. Loading, error and update notices take turns in one overlay below the title strip.
 */
#include "shopping/home/ZMPageViewController.h"

#include "shopping/home/PageView.h"
#include "shopping/home/ZMLayouts.h"

#include "core/SystemHelper.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/tabs/TabBarLook.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityLabel.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <cctype>

namespace zm {
namespace {

constexpr double kTitleBarHeight = 40;
constexpr double kStripButtonMargin = 8;
constexpr const char* kRefreshClick = "Page_Home_Button-Fresh";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// The full-screen frames of the 320-point screen.
const gfx::Rect kFullScreenFrame{{0, 0}, {320, 460}};
const gfx::Rect kBarsShownFrame{{0, 0}, {320, 376}};
// Starts 44 points higher than the full-screen frame and is 44 longer, so the lower edge stays at
// 460 (-44 + 504) while the bars come back.
const gfx::Rect kLeavingFullScreenFrame{{0, -44}, {320, 504}};

}  // namespace

void ZMPageViewController::describeClass(rt::ClassDescription<ZMPageViewController>& d) {
    // setupWithPageURL sets the entries of "_data_params_" by these names, so renaming one changes
    // what existing page addresses can set.
    d.add("title", &ZMPageViewController::title, &ZMPageViewController::setTitle)
        .add("trackCode", &ZMPageViewController::trackCode, &ZMPageViewController::setTrackCode)
        .add("defaultTitle", &ZMPageViewController::defaultTitle, &ZMPageViewController::setDefaultTitle)
        .add("pageExpirationAge", &ZMPageViewController::pageExpirationAge, &ZMPageViewController::setPageExpirationAge)
        .add("fullScreenMode", &ZMPageViewController::fullScreenMode, &ZMPageViewController::setFullScreenMode)
        .method("initWithPageURL:", &ZMPageViewController::initWithPageURL);
}

std::string ZMPageViewController::httpPageURL(const std::string& url) {
    const std::string route = std::string(kRouteScheme) + "://";
    // The match ignores case but not length, so cutting route.size() characters removes just the
    // scheme and "://"; host, path and query stay as written.
    if (!startsWithNoCase(url, route))
        return url;
    std::string scheme = fnd::Settings::shared().stringValue("appServices.mainWebScheme");
    if (scheme.empty())
        scheme = "http";
    return scheme + "://" + url.substr(route.size());
}

void ZMPageViewController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) {
    setupWithPageURL(httpPageURL(url.absoluteString()));
}

std::string ZMPageViewController::sampleURL() const {
    return std::string(kRouteScheme) + "://" + fnd::Settings::shared().stringValue("appServices.mainWebHost") +
           "/go/rgn/zumaro4zezevo/app_center.php?_data_params_="
           "%7B%22title%22%3A%22%E5%BA%94%E7%94%A8%E4%B8%AD%E5%BF%83%22%2C%22trackCode%22%3A%22Page_AppCenter%22%7D";
}

// Defaults come first, then the URL's parameters, then the page model, whose creation takes the
// expiration age that a parameter may have changed.
void ZMPageViewController::setupWithPageURL(const std::string& pageURL) {
    m_pageURL = pageURL;
    m_pageExpirationAge = kDefaultPageExpirationAge;
    m_fullScreenMode = false;
    m_dataParameters = fnd::Dictionary();
    if (const auto url = fnd::Url::urlWithString(pageURL); url && url->query()) {
        for (const fnd::QueryItem& item : fnd::Url::parseQuery(*url->query()).value_or(std::vector<fnd::QueryItem>{})) {
            if (item.name != "_data_params_" || item.value.empty())
                continue;
            // Text that is not a JSON object is ignored. If the parameter is repeated, the last
            // readable object replaces the earlier ones whole.
            if (auto parsed = fnd::Json::parse(item.value); parsed.ok() && parsed.value().isDictionary())
                m_dataParameters = parsed.value().dictionaryValue();
        }
    }
    for (const auto& [key, value] : m_dataParameters) {
        // Keys with a leading underscore are meant for the root view; loadView sets them there.
        if (key.starts_with("_"))
            continue;
        if (auto normalized = pageview::normalizeValue(*this, value, key))
            setValueForKey(*normalized, key);
    }
    m_pageModel = ZMPageModel::create(m_pageURL, m_pageExpirationAge);
    m_pageDataModel = nullptr;
    // The usual policy for the page data; reload swaps it for the network policy until the next
    // data load has started.
    m_dataCachePolicy = ui::ModelCachePolicy(7);
}

void ZMPageViewController::setPageModel(rt::Ref<ZMPageModel> replacement) {
    // The data model was made from the old page model's data URL, so it goes first;
    // pageDataModel() makes another from the replacement. viewWillAppear hands the replacement to
    // the toolkit.
    dropPageDataModel();
    m_pageModel = std::move(replacement);
}

void ZMPageViewController::dropPageDataModel() {
    if (m_pageDataModel) {
        // Cancelled while this screen is still a delegate, so that a cancellation reported during
        // the call can reach modelDidCancelLoad, which stops the spinner and clears the loading
        // notice.
        m_pageDataModel->cancel();
        m_pageDataModel->removeDelegate(this);
        m_pageDataModel = nullptr;
    }
}

const rt::Ref<ZMPageDataModel>& ZMPageViewController::pageDataModel() {
    // While the page model names no data URL the result is null, and a later call tries again.
    if (!m_pageDataModel && m_pageModel && !m_pageModel->pageDataURL().empty()) {
        m_pageDataModel = ZMPageDataModel::create(m_pageModel->pageDataURL(), m_pageExpirationAge);
        m_pageDataModel->addDelegate(selfAs<ui::ModelDelegate>(this));
    }
    return m_pageDataModel;
}

const ui::Ref<ui::View>& ZMPageViewController::defaultTitleView() {
    // An empty default title gives no bar, so callers must be ready for null.
    if (!m_defaultTitleView && !m_defaultTitle.empty()) {
        const double width = view()->bounds().size.width;
        m_defaultTitleView = ui::View::create({{0, 0}, {width, kTitleBarHeight}});
        m_defaultTitleView->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
        m_defaultTitleView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        auto label = ui::Label::create(m_defaultTitleView->bounds());
        label->setBackgroundColor(gfx::Color::clear());
        label->setFont(gfx::Font::systemFont(18));
        label->setMinimumFontSize(18);
        label->setTextColor(gfx::Color::rgb255(121, 121, 121));
        label->setOpaque(true);
        label->setShadowColor(gfx::Color::white(0, 0.3));
        label->setShadowOffset({0, 0});
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setNumberOfLines(1);
        label->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
        label->setText(m_defaultTitle);
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        m_defaultTitleView->addSubview(label);
        auto line = ui::View::create({{0, kTitleBarHeight - 1}, {width, 1}});
        line->setBackgroundColor(gfx::Color::white(238.0 / 255));
        line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        m_defaultTitleView->addSubview(line);
    }
    return m_defaultTitleView;
}

const ui::Ref<ui::Button>& ZMPageViewController::refreshButton() {
    if (!m_refreshButton) {
        m_refreshButton = ui::Button::create();
        m_refreshButton->setImage(ZMPageUtil::bundlePicture("bundle://refresh_page_button.png"));
        m_refreshButton->addTarget(selfAs<ZMPageViewController>(this), &ZMPageViewController::refreshButtonClicked,
                                   ui::ControlEventTouchUpInside);
    }
    return m_refreshButton;
}

const ui::Ref<ui::ActivityIndicatorView>& ZMPageViewController::refreshingActivityView() {
    if (!m_refreshingActivityView) {
        m_refreshingActivityView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
        m_refreshingActivityView->sizeToFit();
    }
    return m_refreshingActivityView;
}

ui::Ref<ui::View> ZMPageViewController::titleStripView() {
    if (!isViewLoaded())
        return nullptr;
    // The page's own strip wins over the default bar. The bar is read from its member, not through
    // defaultTitleView(), so that asking for the strip does not make one.
    if (auto titleView = view()->viewWithTag(kTitleViewTag))
        return titleView;
    if (m_defaultTitleView && m_defaultTitleView->superview())
        return m_defaultTitleView;
    return nullptr;
}

const ui::Ref<ui::View>& ZMPageViewController::overlayView() {
    const gfx::Rect bounds = view()->bounds();
    if (!m_overlayView) {
        m_overlayView = ui::View::create(bounds);
        m_overlayView->setBackgroundColor(view()->backgroundColor());
    }
    // Worked out again at each call, since the strip may have changed: in a 320 by 460 view with a
    // 40-point strip the overlay starts at 40 and is 420 high, leaving the strip uncovered.
    const auto header = titleStripView();
    const double top = header ? header->frame().size.height : 0;
    m_overlayView->setFrame({{0, top}, {bounds.size.width, bounds.size.height - top}});
    return m_overlayView;
}

ui::Ref<ui::View> ZMPageViewController::resetOverlay() {
    const auto& overlay = overlayView();
    // Walks a copy, because removing a child changes the overlay's own list.
    for (const auto& child : std::vector<ui::Ref<ui::View>>(overlay->subviews()))
        child->removeFromSuperview();
    return overlay;
}

void ZMPageViewController::loadView() {
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto root = ui::View::create({{0, 0}, frame.size});
    root->setBackgroundColor(gfx::Color::whiteColor());
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Applied after the defaults above, so a page address can replace them. normalizeValue gets
    // the key with its underscore, the view the one without: "_backgroundColor" sets
    // "backgroundColor".
    for (const auto& [key, value] : m_dataParameters) {
        if (!key.starts_with("_"))
            continue;
        if (auto normalized = pageview::normalizeValue(*root, value, key))
            root->setValueForKey(*normalized, key.substr(1));
    }
    // Must come before defaultTitleView(), which takes its width from view().
    setView(root);
    if (const auto& bar = defaultTitleView())
        root->addSubview(bar);
}

void ZMPageViewController::viewWillAppear(bool animated) {
    // Set before the base class runs, so that its own appearance work finds the page model in
    // place.
    if (model() != m_pageModel)
        setModel(m_pageModel);
    ui::ModelViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) {
        navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
        navigation->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    }
    reloadSubviewsIfNeeded(*view());
}

void ZMPageViewController::viewWillDisappear(bool animated) {
    // The bars belong to the navigation and tab controllers, not to this screen; left hidden, they
    // would be missing on the next one.
    if (m_fullScreenMode)
        endFullScreen();
    ui::ModelViewController::viewWillDisappear(animated);
}

void ZMPageViewController::viewDidUnload() {
    // The getters make these again on demand. The models are kept, so a loaded page can be shown
    // in a new view.
    m_defaultTitleView = nullptr;
    m_refreshButton = nullptr;
    m_refreshingActivityView = nullptr;
    m_overlayView = nullptr;
    ui::ModelViewController::viewDidUnload();
}

void ZMPageViewController::reloadSubviewsIfNeeded(ui::View& root) {
    // The list is copied, as a reload may add or remove views. A view that answers the selector is
    // left to look after its own subviews; the walk does not go below it.
    for (const auto& child : std::vector<ui::Ref<ui::View>>(root.subviews())) {
        if (child->respondsToSelector("reloadIfNeeded"))
            (void)child->performSelector("reloadIfNeeded");
        else
            reloadSubviewsIfNeeded(*child);
    }
}

void ZMPageViewController::forceReload() {
    // With the page gone, showLoading covers the screen with the loading notice; a plain reload()
    // leaves the old page visible meanwhile.
    if (m_pageModel) {
        m_pageModel->setPage(nullptr);
        m_pageModel->setPageContent(fnd::Dictionary());
    }
    reload();
}

void ZMPageViewController::reload() {
    // The data load starts later, from didShowModel, so the policy waits in a member. The data
    // model is dropped because the reloaded page may name another data URL.
    m_dataCachePolicy = ui::ModelCachePolicyNetwork;
    dropPageDataModel();
    ui::ModelViewController::reload();
}

fnd::Value ZMPageViewController::dataForUserTrack() const {
    fnd::Dictionary data{{"pageURL", fnd::Value(m_pageURL)}};
    if (!m_trackCode.empty())
        data.set("_pageName_", fnd::Value(m_trackCode));
    return fnd::Value(std::move(data));
}

void ZMPageViewController::beginFullScreen() {
    auto* navigation = navigationController();
    auto* tabs = tabBarController();
    const auto target = fullScreenView();
    // Both bars must be showing; a second call, or one with a bar already hidden, changes nothing.
    // endFullScreen asks for the opposite, both bars hidden.
    if (!navigation || !tabs || !target || navigation->isNavigationBarHidden() || isTabBarHidden(*tabs))
        return;
    target->setFrame(kFullScreenFrame);
    navigation->setNavigationBarHidden(true, true);
    setTabBarHidden(*tabs, true, true);
}

void ZMPageViewController::endFullScreen() {
    auto* navigation = navigationController();
    auto* tabs = tabBarController();
    const auto target = fullScreenView();
    if (!navigation || !tabs || !target || !navigation->isNavigationBarHidden() || !isTabBarHidden(*tabs))
        return;
    target->setFrame(kLeavingFullScreenFrame);
    navigation->setNavigationBarHidden(false, true);
    setTabBarHidden(*tabs, false, true);
}

void ZMPageViewController::clearupFullScreen() {
    auto* navigation = navigationController();
    auto* tabs = tabBarController();
    const auto target = fullScreenView();
    if (!navigation || !tabs || !target)
        return;
    // Fits the frame to the bars as they stand, for instance after the stretched one that
    // endFullScreen sets. With one bar hidden and the other showing, the frame is left alone.
    const bool navigationHidden = navigation->isNavigationBarHidden();
    const bool tabsHidden = isTabBarHidden(*tabs);
    if (!navigationHidden && !tabsHidden)
        target->setFrame(kBarsShownFrame);
    else if (navigationHidden && tabsHidden)
        target->setFrame(kFullScreenFrame);
}

void ZMPageViewController::invalidateSubviews() {
    if (m_defaultTitleView) {
        m_defaultTitleView->removeFromSuperview();
        m_defaultTitleView = nullptr;
    }
}

void ZMPageViewController::showLoading(bool show) {
    if (!isViewLoaded())
        return;
    const bool pageShown = m_pageModel && m_pageModel->page();
    // Asked to show over a page that has no error, the method takes the overlay away instead, so
    // the page stays visible while it reloads.
    if (show && (!pageShown || modelError())) {
        auto overlay = resetOverlay();
        auto label = ui::ActivityLabel::create(overlay->bounds(), ui::ActivityLabel::kStyleWhite, kLoadingText);
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        overlay->addSubview(label);
        view()->addSubview(overlay);
    } else if (m_overlayView) {
        m_overlayView->removeFromSuperview();
    }
}

void ZMPageViewController::showError(bool show) {
    if (!isViewLoaded())
        return;
    if (!show) {
        if (m_overlayView)
            m_overlayView->removeFromSuperview();
        return;
    }
    auto overlay = resetOverlay();
    // The error view sits inside this screen's overlay, so a strong reference in its handler would
    // form a cycle and keep the screen alive.
    auto weak = rt::Weak<ZMPageViewController>(selfAs<ZMPageViewController>(this));
    auto error = ZMErrorView::create(imageWithName("loadingFailed"), kErrorTitle, kErrorSubtitle, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->forceReload();
    });
    error->setFrame(overlay->bounds());
    error->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    overlay->addSubview(error);
    view()->addSubview(overlay);
}

void ZMPageViewController::showNotSupported() {
    // Expects a loaded view, which didShowModel has checked. The title strip must be in place
    // already, as it decides where the overlay starts.
    auto overlay = resetOverlay();
    auto weak = rt::Weak<ZMPageViewController>(selfAs<ZMPageViewController>(this));
    auto block = makeNotSupportedView([weak] {
        if (auto screen = weak.lock())
            screen->goToUpdateApp();
    });
    block->setFrame(overlay->bounds());
    block->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    overlay->addSubview(block);
    view()->addSubview(overlay);
}

void ZMPageViewController::goToUpdateApp() { openAppUpdatePage(); }

void ZMPageViewController::showModel(bool show) {
    if (show)
        didShowModel();
}

void ZMPageViewController::didShowModel() {
    if (!isViewLoaded() || !m_pageModel)
        return;
    const auto& page = m_pageModel->page();
    if (page) {
        page->setPageTrackCodeOfViewItems(page->trackCode());
        if (!page->navigationTitle().empty())
            setTitle(page->navigationTitle());
        if (const auto& item = page->titleViewItem()) {
            item->sizeToFit();
            // The old strip goes before the new one is tagged, so that a search by kTitleViewTag
            // finds the current one.
            if (auto old = view()->viewWithTag(kTitleViewTag))
                old->removeFromSuperview();
            auto strip = item->view();
            strip->setTag(kTitleViewTag);
            view()->addSubview(strip);
            const auto& button = refreshButton();
            button->sizeToFit();
            const gfx::Size size = button->frame().size;
            // Right-aligned: in a 320-point strip a button 30 wide starts at 320 - 8 - 30 = 282.
            button->setFrame({{strip->bounds().size.width - kStripButtonMargin - size.width, kStripButtonMargin}, size});
            strip->addSubview(button);
        }
        if (page->isSupported()) {
            invalidateSubviews();
            if (m_overlayView)
                m_overlayView->removeFromSuperview();
        } else {
            showNotSupported();
        }
        return;
    }
    // No page yet: if the document names data, it is loaded first and modelDidFinishLoad goes on
    // from there. Without a data URL nothing happens here.
    if (pageDataModel()) {
        m_pageDataModel->load(m_dataCachePolicy, false);
        // A reload's network policy holds for one data load.
        m_dataCachePolicy = ui::ModelCachePolicy(7);
    }
}

void ZMPageViewController::setTitleStripBusy(bool busy) {
    if (!isViewLoaded())
        return;
    // Looks for the page's own strip; the default bar gets neither spinner nor button.
    auto strip = view()->viewWithTag(kTitleViewTag);
    if (!strip)
        return;
    const auto& spinner = refreshingActivityView();
    if (busy) {
        const gfx::Size size = spinner->frame().size;
        spinner->setFrame({{strip->bounds().size.width - kStripButtonMargin - size.width, kStripButtonMargin}, size});
        spinner->startAnimating();
        strip->addSubview(spinner);
        if (m_refreshButton)
            m_refreshButton->removeFromSuperview();
    } else {
        spinner->stopAnimating();
        spinner->removeFromSuperview();
        strip->addSubview(refreshButton());
    }
}

void ZMPageViewController::modelDidStartLoad(ui::Model& model) {
    // The data model's reports bypass the base class, so the overlay is driven by hand for them.
    // The cancel and failure callbacks divide the work the same way.
    if (!isDataModel(model))
        ui::ModelViewController::modelDidStartLoad(model);
    setTitleStripBusy(true);
    if (isDataModel(model))
        showLoading(true);
}

void ZMPageViewController::modelDidCancelLoad(ui::Model& model) {
    if (!isDataModel(model))
        ui::ModelViewController::modelDidCancelLoad(model);
    setTitleStripBusy(false);
    if (isDataModel(model))
        showLoading(false);
}

// bindPageData calls this too, when the data arrived but built no page.
void ZMPageViewController::modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) {
    if (!isDataModel(model))
        ui::ModelViewController::modelDidFailLoadWithError(model, error);
    setTitleStripBusy(false);
    if (isDataModel(model))
        showError(true);
}

void ZMPageViewController::modelDidFinishLoad(ui::Model& model) {
    // Keeps the screen alive to the end of the call, even if a step below releases the last
    // outside reference.
    auto protector = self();
    const bool data = isDataModel(model);
    if (!data) {
        ui::ModelViewController::modelDidFinishLoad(model);
        // A page that awaits its data is loaded but not shown: its data load starts here.
        if (!m_pageModel->page())
            didShowModel();
    }
    if (m_refreshingActivityView)
        m_refreshingActivityView->removeFromSuperview();
    if (data)
        bindPageData();
}

void ZMPageViewController::bindPageData() {
    // Bound while it is read: a long page is walked once.
    fnd::Value content(m_pageModel->takePageContent());
    auto page = std::dynamic_pointer_cast<ZMPage>(pageview::toObjectWithPageData(content, m_pageDataModel->pageData()));
    if (page) {
        // Stored before updateView, which looks for the page in the model.
        m_pageModel->setPage(std::move(page));
        showLoading(false);
        didLoadModel(false);
        // The toolkit now finds the page and shows it (didShowModel through showModel).
        updateView();
        return;
    }
    // The content was taken out above, so it is put back. Both cached copies are removed: this
    // pair built nothing, and read from the cache again it would fail the same way.
    m_pageModel->setPageContent(content.dictionaryValue());
    ui::URLCache::shared()->removeURL(m_pageModel->pageURL(), true);
    ui::URLCache::shared()->removeURL(m_pageDataModel->dataURL(), true);
    // Reported as a failure of the data model, which brings up the error notice; its handler leads
    // to forceReload.
    modelDidFailLoadWithError(*m_pageDataModel,
                              ui::ModelError{fnd::makeError(kPageDataUpdatedErrorDomain, 0, "the bound page builds nothing"), nullptr});
}

void ZMPageViewController::refreshButtonClicked(ui::Control&) {
    ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), kRefreshClick);
    forceReload();
}

}  // namespace zm
