#pragma once
// The home tab's root: the pages of the home configuration as a horizontal strip, one screen width a
// page, with dots near the bottom. The configuration comes from the URL cache first (the bundle's default
// on a first start), from the network 3 s later and again on every return to the foreground; the strip is
// rebuilt only for a newer configuration, keeping the screens of pages that kept their id and position.
// The shown page hears the container's appearance and is tracked as the page entered.
//
// Pages name screen classes: only classes registered here as home screens are made ("controller" and
// "pageController" pages); a page that names any other class is left out of the strip.

#include "shopping/home/ZMHomeContainerModel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModelViewController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

#include <limits>
#include <string>
#include <vector>

namespace zm {

class ZMScrollContainerController : public ui::ModelViewController, public ui::ScrollViewDelegate {
public:
    friend struct ui::Access;
    static constexpr std::size_t kNoPage = std::numeric_limits<std::size_t>::max();
    static constexpr double kNetworkReloadDelay = 3.0;
    static constexpr double kFallbackRefreshDelay = 0.05;
    static constexpr const char* kTitle = "首页";

    static rt::Ref<ZMScrollContainerController> create() { return createWithConfigURL(ZMHomeContainerModel::defaultContainerConfigURL()); }
    // A container of the configuration at another address.
    static rt::Ref<ZMScrollContainerController> createWithConfigURL(std::string configURL);
    static void describeClass(rt::ClassDescription<ZMScrollContainerController>& d);

    // Lets configurations name the registered view-controller class as a page's screen.
    static void registerScreenClass(const std::string& className);
    static bool isScreenClassRegistered(const std::string& className);

    const std::string& homeContainerURL() const { return m_homeContainerModel->containerConfigURL(); }
    const rt::Ref<ZMHomeContainerModel>& homeContainerModel() const { return m_homeContainerModel; }
    const std::vector<ui::Ref<ui::ViewController>>& viewControllers() const { return m_viewControllers; }
    const rt::Ref<ZMHomePageConfigItem>& currentHomePageConfigItem() const { return m_currentHomePageConfigItem; }
    bool forceUpdateView() const { return m_forceUpdateView; }
    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const ui::Ref<ui::PageControl>& pageControl() const { return m_pageControl; }
    const ui::Ref<ui::Label>& systemAlertLabel() const { return m_systemAlertLabel; }
    const ui::Ref<ui::Button>& cancelAlertButton() const { return m_cancelAlertButton; }

    std::size_t currentPage() const { return m_currentPage; }
    // The runtime's form (the tab bar's re-tap steps back through it): -1 before the first layout.
    std::int64_t currentPageValue() const { return m_currentPage == kNoPage ? -1 : static_cast<std::int64_t>(m_currentPage); }
    void setCurrentPageValue(std::int64_t page);
    void setCurrentPage(std::size_t page) { setCurrentPage(page, true); }
    void setCurrentPage(std::size_t page, bool animated);

    // Reloads the configuration from the network unless a load runs; only after a first outcome.
    void forceReload();
    // The search of a page lifts its view above the strip and puts it back.
    void moveViewControllerToSuper(const ui::Ref<ui::ViewController>& screen);
    void moveViewControllerToScrollView(const ui::Ref<ui::ViewController>& screen);
    void cancelAlertButtonClicked(ui::Control&);
    // Hides the notice and stores that it was read; nothing when it is not shown.
    void dismissSystemAlert();

    void addControllersFromConfig();
    void refreshDisplay();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void viewDidUnload() override;
    void modelDidFinishLoad(ui::Model& model) override;
    void modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    ~ZMScrollContainerController() override;

protected:
    explicit ZMScrollContainerController(std::string configURL = ZMHomeContainerModel::defaultContainerConfigURL());
    // Made objects hear the return to the foreground (from system 4.0 on).
    static void observeForeground(const rt::Ref<ZMScrollContainerController>& controller);
    rt::Ref<ui::Model> createModel() override { return m_homeContainerModel; }

private:
    // The configuration has loaded: rebuild when newer, apply it, and ask the network after a cached answer.
    void didShowModel();
    // The screen of a configuration page; none for a class that is missing or not a home screen.
    ui::Ref<ui::ViewController> makeScreen(const ZMPageConfigItem& page) const;
    // The screen shown (the dots' page), when it is a page of the strip.
    ui::Ref<ui::ViewController> shownScreen() const;
    void trackEnter(const ui::ViewController& screen) const;
    void trackLeave(const ui::ViewController& screen) const;
    // Every screen's view in the strip at its place (corners rounded as its page asks when first added).
    void layoutScreens();
    void layoutPageControl();
    void showSystemAlertIfNeeded();

    rt::Ref<ZMHomeContainerModel> m_homeContainerModel;
    std::vector<ui::Ref<ui::ViewController>> m_viewControllers;
    // The configuration page each screen was built for (its position in the configuration's list).
    std::vector<std::size_t> m_pagePositions;
    std::size_t m_currentPage = kNoPage;
    rt::Ref<ZMHomePageConfigItem> m_currentHomePageConfigItem;
    bool m_forceUpdateView = false;
    ui::Ref<ui::ImageView> m_backgroundView;
    ui::Ref<ui::ScrollView> m_scrollView;
    ui::Ref<ui::PageControl> m_pageControl;
    ui::Ref<ui::Label> m_systemAlertLabel;
    ui::Ref<ui::Button> m_cancelAlertButton;
};

// The home tab's root class name ("HomeTabRootController"): the same container.
class HomeTabRootController : public ZMScrollContainerController {
public:
    friend struct ui::Access;
    static rt::Ref<HomeTabRootController> create() {
        auto controller = ui::makeRef<HomeTabRootController>();
        observeForeground(controller);
        return controller;
    }

protected:
    HomeTabRootController() = default;
};

}  // namespace zm
