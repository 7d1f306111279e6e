#pragma once
// Stand-ins of the screens the router builds by name: each records what it was told.

#include "core/PluginCategory.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ViewController.h"
#include "shell/router/ZMURLRecognizeHelper.h"

#include <string>
#include <vector>

namespace zm::routertest {

class RecordingScreen : public ui::ViewController {
public:
    std::vector<std::string> calls;
    void record(const std::string& selector, const fnd::Value& argument) {
        calls.push_back(selector + (argument.isNull() ? std::string("nil") : argument.stringValue()));
    }
};

class PageTableScreen : public RecordingScreen, public URLConfigurable {
public:
    friend struct ui::Access;
    static ui::Ref<PageTableScreen> create() { return ui::makeRef<PageTableScreen>(); }
    static void describeClass(rt::ClassDescription<PageTableScreen>& d) {
        d.add("pageTitle", &PageTableScreen::pageTitle)
            .add("secret", &PageTableScreen::secret)
            .add("count", &PageTableScreen::count)
            .method("initWithPageURL:", &PageTableScreen::initWithPageURL);
    }
    std::vector<std::string> urlConfigurableKeys() const override { return {"pageTitle", "count", "a.b"}; }
    void initWithPageURL(fnd::Value url) { record("initWithPageURL:", url); }
    std::string pageTitle;
    std::string secret;
    std::int64_t count = 0;
};

class ItemModelStandIn : public rt::Object {
public:
    static void describeClass(rt::ClassDescription<ItemModelStandIn>& d) {
        d.method("setExtraProperties:", &ItemModelStandIn::setExtraProperties);
    }
    void setExtraProperties(fnd::Value properties) { extra = std::move(properties); }
    fnd::Value extra;
};

class ItemScreen : public RecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<ItemScreen> create() { return ui::makeRef<ItemScreen>(); }
    static void describeClass(rt::ClassDescription<ItemScreen>& d) {
        d.add("itemDetailModel", &ItemScreen::model).method("initWithNumIid:", &ItemScreen::initWithNumIid);
    }
    void initWithNumIid(fnd::Value numIid) { record("initWithNumIid:", numIid); }
    rt::Ref<ItemModelStandIn> model = std::make_shared<ItemModelStandIn>();
};

class ShopScreen : public RecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<ShopScreen> create() { return ui::makeRef<ShopScreen>(); }
    static void describeClass(rt::ClassDescription<ShopScreen>& d) {
        d.method("initWithSellerNick:", &ShopScreen::initWithSellerNick)
            .method("initWithSellerNick:sellerId:", &ShopScreen::initWithSellerNickSellerId);
    }
    void initWithSellerNick(fnd::Value nick) { record("initWithSellerNick:", nick); }
    void initWithSellerNickSellerId(fnd::Value nick, fnd::Value sellerId) {
        record("initWithSellerNick:", nick);
        record("sellerId:", sellerId);
    }
};

class SearchScreen : public RecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<SearchScreen> create() { return ui::makeRef<SearchScreen>(); }
    static void describeClass(rt::ClassDescription<SearchScreen>& d) {
        d.method("setShowSearchButton:", &SearchScreen::setShowSearchButton)
            .method("configureFromQueryUrl:", &SearchScreen::configureFromQueryUrl);
    }
    void setShowSearchButton(fnd::Value show) { record("setShowSearchButton:", show); }
    void configureFromQueryUrl(fnd::Value url) { record("configureFromQueryUrl:", url); }
};

class StrollScreen : public RecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<StrollScreen> create() { return ui::makeRef<StrollScreen>(); }
    static void describeClass(rt::ClassDescription<StrollScreen>& d) {
        d.method("setRandomItemsSource:", &StrollScreen::setRandomItemsSource)
            .method("setMoreItemsSourceURL:", &StrollScreen::setMoreItemsSourceURL)
            .method("setLoadMoreItemsFromWap:", &StrollScreen::setLoadMoreItemsFromWap)
            .method("setRandomItemsUseRandomSort:", &StrollScreen::setRandomItemsUseRandomSort);
    }
    void setRandomItemsSource(fnd::Value v) { record("setRandomItemsSource:", v); }
    void setMoreItemsSourceURL(fnd::Value v) { record("setMoreItemsSourceURL:", v); }
    void setLoadMoreItemsFromWap(fnd::Value v) { record("setLoadMoreItemsFromWap:", v); }
    void setRandomItemsUseRandomSort(fnd::Value v) { record("setRandomItemsUseRandomSort:", v); }
};

class TradeScreen : public RecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<TradeScreen> create() { return ui::makeRef<TradeScreen>(); }
    static void describeClass(rt::ClassDescription<TradeScreen>& d) {
        d.method("initWithTradeNo:", &TradeScreen::initWithTradeNo);
    }
    void initWithTradeNo(fnd::Value tradeNo) { record("initWithTradeNo:", tradeNo); }
};

// A screen of the route registry: it keeps its target and route.
class RoutedScreen : public RecordingScreen, public PluginCategory {
public:
    friend struct ui::Access;
    static ui::Ref<RoutedScreen> create() { return ui::makeRef<RoutedScreen>(); }
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override {
        this->target = target;
        route = url.absoluteString();
    }
    rt::Ref<rt::Object> target;
    std::string route;
};

// A screen of the route registry that starts the camera when it shows.
class CameraScreen : public RecordingScreen, public PluginCategory {
public:
    friend struct ui::Access;
    static ui::Ref<CameraScreen> create() { return ui::makeRef<CameraScreen>(); }
    bool startsCamera() const override { return true; }
    void holdCameraUntilTapped() override { held = true; }
    bool held = false;
};

// The category browser's stand-in: a data address and a count a link may set.
class BrowserScreen : public RecordingScreen, public URLConfigurable {
public:
    friend struct ui::Access;
    static ui::Ref<BrowserScreen> create() { return ui::makeRef<BrowserScreen>(); }
    static void describeClass(rt::ClassDescription<BrowserScreen>& d) {
        d.add("sourceURL", &BrowserScreen::sourceURL)
            .add("retryCount", &BrowserScreen::retryCount)
            .method("setSourceURL:", &BrowserScreen::setSourceURL);
    }
    std::vector<std::string> urlConfigurableKeys() const override { return {"sourceURL", "retryCount"}; }
    std::vector<std::string> urlAddressKeys() const override { return {"sourceURL"}; }
    void setSourceURL(fnd::Value url) { sourceURL = url.stringValue(); }
    std::string sourceURL;
    std::int64_t retryCount = 0;
};

// An unrelated screen class that nothing routes to.
class StrayScreen : public RecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<StrayScreen> create() { return ui::makeRef<StrayScreen>(); }
};

inline void registerRouterTestScreens() {
    rt::registerClass<PageTableScreen, ui::ViewController>("ZMPageTableViewController");
    rt::registerClass<ItemModelStandIn>("ItemModelStandIn");
    rt::registerClass<ItemScreen, ui::ViewController>("ItemDetailViewController");
    rt::registerClass<ShopScreen, ui::ViewController>("NewShopController");
    rt::registerClass<SearchScreen, ui::ViewController>("NewAuctionSearchController");
    rt::registerClass<StrollScreen, ui::ViewController>("HomeStrollAroundController");
    rt::registerClass<TradeScreen, ui::ViewController>("TradeDetailController");
    rt::registerClass<RoutedScreen, ui::ViewController>("ZMFlightOrderViewController");
    rt::registerClass<StrayScreen, ui::ViewController>("StrayScreen");
    rt::registerClass<CameraScreen, ui::ViewController>("CameraScreen");
    rt::registerClass<BrowserScreen, ui::ViewController>("ZMCategoryBrowseController");
}

}  // namespace zm::routertest
