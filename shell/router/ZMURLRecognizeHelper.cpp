#include "shell/router/ZMURLRecognizeHelper.h"

#include "core/PlugInManager.h"
#include "core/PluginCategory.h"
#include "core/ZMModel.h"
#include "platform/foundation/CompilerQuirks.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/Class.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "shell/router/QueryString.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace zm {

namespace {

constexpr const char* kRouterLog = "shell.router";

using Factory = ZMURLRecognizeHelper::Factory;
using Call = std::pair<const char*, std::vector<fnd::Value>>;

std::string asciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

fnd::Dictionary queryOf(const std::string& url) { return queryParamsFromString(url).value_or(fnd::Dictionary()); }

std::string routerSetting(std::string_view name) {
    return fnd::Settings::shared().stringValue(std::string("router.") + std::string(name));
}

std::vector<std::string> routerSettingList(std::string_view name) {
    std::vector<std::string> values;
    const fnd::Value list = fnd::Settings::shared().value(std::string("router.") + std::string(name));
    for (const auto& value : list.arrayValue())
        if (auto text = value.asString(); text && !text->empty())
            values.push_back(*text);
    return values;
}

// A controller made by name with its initialiser, then the further selectors performed on it; none when
// the class is missing or lacks one of the selectors.
ui::Ref<ui::ViewController> buildScreen(std::string_view className, const char* initSelector,
                                        const std::vector<fnd::Value>& initArguments, const std::vector<Call>& calls = {}) {
    auto controller = makeNamedController(className, initSelector ? initSelector : "", initArguments);
    if (!controller)
        return nullptr;
    for (const auto& [selector, arguments] : calls) {
        if (!controller->respondsToSelector(selector)) {
            fnd::logText(fnd::LogLevel::Warning, kRouterLog,
                         std::string(className) + " does not answer " + selector + "; nothing is opened");
            return nullptr;
        }
        if (arguments.size() == 1)
            (void)controller->performSelector(selector, arguments[0]);
        else
            (void)controller->performSelector(selector, arguments.at(0), arguments.at(1));
    }
    return controller;
}

// The classes that the factories build (besides the route registry's): "controller://" may name them.
const std::vector<std::string>& factoryClassNames() {
    static const std::vector<std::string> names{
        "ZMPageTableViewController", "ZMCategoryBrowseController", "HomeStrollAroundController",
        "ZMCRMProductsViewController", "ZMAuctionListController", "NewAuctionSearchController",
        "ItemDetailViewController", "NewShopController", "ZMShopSearchController", "TradeDetailController"};
    return names;
}

// The screens of the account's own data: a link opens them only after the login, whatever route made them.
const std::vector<std::string>& accountScreenClassNames() {
    static const std::vector<std::string> names{"TradeDetailController", "ZMTradeWuliuQuickViewController",
                                                "ZMAddressSelectViewController"};
    return names;
}

// A screen that loads its data from an address a link gave: only from the deployment's data hosts.
ui::Ref<ui::ViewController> refusedSource(std::string_view className) {
    fnd::logText(fnd::LogLevel::Warning, kRouterLog,
                 std::string(className) + " is not opened: its data address is not on a data host");
    return nullptr;
}

const std::map<std::string, Factory>& schemeTable() {
    static const std::map<std::string, Factory> table{
        {"tablepage", &ZMURLRecognizeHelper::tablePageController},
        {"categorybrowser", &ZMURLRecognizeHelper::categoryBrowserController},
        {"strollaround", &ZMURLRecognizeHelper::strollAroundController},
        {"strollaroundcrm", &ZMURLRecognizeHelper::strollAroundCRMController},
        {"itemlist", &ZMURLRecognizeHelper::auctionItemListController},
        {"controller", &ZMURLRecognizeHelper::generateControllerFromClass},
        {"opensafari", &ZMURLRecognizeHelper::openSafariController},
    };
    return table;
}

std::map<std::string, Factory>& hostTableStorage() {
    static std::map<std::string, Factory> table;
    return table;
}

bool& hostTableBuilt() {
    static bool built = false;
    return built;
}

const std::map<std::string, Factory>& hostTable() {
    auto& table = hostTableStorage();
    if (hostTableBuilt())
        return table;
    hostTableBuilt() = true;
    const auto add = [&table](const std::string& key, Factory factory) {
        if (!key.empty() && key.front() != '/')
            table[key] = factory;
    };
    add(routerSetting("clientRedirectHost"), &ZMURLRecognizeHelper::zmCategoryItemController);
    for (const char* role : {"listHost", "searchHost", "secondSearchHost", "shortSearchHost"})
        add(routerSetting(role), &ZMURLRecognizeHelper::searchController);
    for (const auto& host : routerSettingList("itemHosts"))
        add(host, &ZMURLRecognizeHelper::auctionController);
    add(routerSetting("wapAuctionHost"), &ZMURLRecognizeHelper::wapAuctionController);
    add(routerSetting("mobileItemHost"), &ZMURLRecognizeHelper::wapAuctionController2);
    add(routerSetting("shopHost") + "/shop.htm", &ZMURLRecognizeHelper::shopController);
    add(routerSetting("shopSearchHost"), &ZMURLRecognizeHelper::shopSearchController);
    add(routerSetting("groupBuyTrackingHost"), &ZMURLRecognizeHelper::vexpanelController);
    add(routerSetting("tradeHost") + "/trade/detail/trade_item_detail.htm", &ZMURLRecognizeHelper::tradeDetailController);
    add(routerSetting("wapHost") + "/trade/order/order_detail.htm", &ZMURLRecognizeHelper::tradeDetailController);
    return table;
}

// The text between the last start mark before the end mark and the end mark.
std::optional<std::string> idBetweenMarks(const std::string& lowered, std::string_view startMark,
                                          const std::vector<std::string_view>& endMarks) {
    std::size_t end = std::string::npos;
    for (auto mark : endMarks)
        if ((end = lowered.find(mark)) != std::string::npos)
            break;
    if (end == std::string::npos || end == 0)
        return std::nullopt;
    const std::size_t start = lowered.rfind(startMark, end - 1);
    if (start == std::string::npos)
        return std::nullopt;
    return lowered.substr(start + startMark.size(), end - start - startMark.size());
}

ui::Ref<ui::ViewController> itemFromWapPath(const std::string& url, std::string_view startMark,
                                            const std::vector<std::string_view>& endMarks) {
    const std::string lowered = asciiLower(url);
    const auto itemId = idBetweenMarks(lowered, startMark, endMarks);
    if (!itemId)
        return nullptr;
    return ZMURLRecognizeHelper::auctionControllerForItemId(*itemId, queryOf(lowered));
}

// A whole decimal number written as text ("7", "-2.5"), as links carry numbers.
bool isNumberText(const std::string& text) {
    if (text.empty() || text.size() > 32)
        return false;
    char* end = nullptr;
    (void)std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && text.find_first_of("xXpPeEiInN") == std::string::npos;
}

// A value a property of the current value's kind can take: numbers, flags and number texts for a numeric
// property, a value of the same kind for any other, anything for a property that is unset.
bool isOfPropertyKind(const fnd::Value& current, const fnd::Value& given) {
    const auto numeric = [](const fnd::Value& value) { return value.isNumber() || value.isBool(); };
    if (current.isNull())
        return true;
    if (numeric(current))
        return numeric(given) || (given.isString() && isNumberText(given.stringValue()));
    return current.type() == given.type();
}

rt::Ref<LoginContinuation>& pendingLoginOpening() {
    static rt::Ref<LoginContinuation> pending;
    return pending;
}

void showAlert(const std::string& title, const std::string& message) {
    ui::AlertView::create(title, message, {}, std::string("确定"))->show();
}

}  // namespace

void ZMURLRecognizeHelper::applyDataParams(const std::string& url, ui::ViewController& controller) {
    const fnd::Dictionary query = queryOf(url);
    const fnd::Value* text = query.find(kDataParamsKey);
    if (!text || text->stringValue().empty())
        return;
    applyConfigurationValues(fnd::Json::read(text->stringValue()), controller);
}

void ZMURLRecognizeHelper::applyConfigurationValues(const fnd::Value& values, ui::ViewController& controller) {
    auto* configurable = dynamic_cast<URLConfigurable*>(&controller);
    if (!values.isDictionary() || !configurable)
        return;
    const std::vector<std::string> allowed = configurable->urlConfigurableKeys();
    const std::vector<std::string> addresses = configurable->urlAddressKeys();
    for (const auto& [name, value] : values.dictionaryValue()) {
        if (name.find('.') != std::string::npos || std::find(allowed.begin(), allowed.end(), name) == allowed.end() ||
            !isOfPropertyKind(controller.valueForKey(name), value))
            continue;
        if (std::find(addresses.begin(), addresses.end(), name) != addresses.end() &&
            !(value.isString() && isDataSourceURL(value.stringValue()))) {
            fnd::logText(fnd::LogLevel::Warning, kRouterLog, "a data address off the data hosts is not set: " + name);
            continue;
        }
        controller.setValueForKey(value, name);
    }
}

std::string ZMURLRecognizeHelper::httpURL(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || parsed->scheme().empty())
        return url;
    return fnd::stringByReplacingOccurrencesOfString(url, parsed->scheme() + "://", "http://");
}

Factory ZMURLRecognizeHelper::selectorForPath(const std::string& hostAndPath) {
    const auto& table = hostTable();
    auto found = table.find(hostAndPath);
    return found == table.end() ? nullptr : found->second;
}

Factory ZMURLRecognizeHelper::selectorForScheme(const std::optional<std::string>& scheme) {
    if (!scheme)
        return nullptr;
    auto found = schemeTable().find(asciiLower(*scheme));
    return found == schemeTable().end() ? nullptr : found->second;
}

void ZMURLRecognizeHelper::resetTablesForTesting() {
    hostTableStorage().clear();
    hostTableBuilt() = false;
}

// --- factories ---

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::zmCategoryItemController(const std::string& url) {
    const fnd::Value data = fnd::Json::read(queryOf(url)["data"].stringValue());
    const rt::Class* itemClass = rt::classNamed("ZMCategoryItem");
    if (!data.isDictionary() || !itemClass)
        return nullptr;
    auto item = ZMModel::modelWithJSON(*itemClass, data);
    auto browser = makeNamedController("ZMCategoryBrowseController");
    if (!item || !browser || !browser->respondsToSelector("controllerForItem:"))
        return nullptr;
    const fnd::Value screen = browser->performSelector("controllerForItem:", fnd::Value(item));
    return std::dynamic_pointer_cast<ui::ViewController>(screen.objectValue());
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::tradeDetailController(const std::string& url) {
    const fnd::Dictionary query = queryOf(url);
    std::string tradeNo = query["biz_order_id"].stringValue();
    if (tradeNo.empty())
        tradeNo = query["pay_order_id"].stringValue();
    if (tradeNo.empty())
        return nullptr;
    return buildScreen("TradeDetailController", "initWithTradeNo:", {fnd::Value(tradeNo)});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::shopSearchController(const std::string& url) {
    const std::string keyword = queryOf(url)["q"].stringValue();
    if (keyword.empty())
        return nullptr;
    return buildScreen("ZMShopSearchController", nullptr, {}, {{"setSearchKeyword:", {fnd::Value(keyword)}}});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::searchController(const std::string& url) {
    return buildScreen("NewAuctionSearchController", nullptr, {},
                       {{"setShowSearchButton:", {fnd::Value(false)}}, {"configureFromQueryUrl:", {fnd::Value(url)}}});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::shopController(const std::string& url) {
    const fnd::Dictionary query = queryOf(url);
    const std::string nick = query["nick"].stringValue();
    if (nick.empty())
        return nullptr;
    auto shop = buildScreen("NewShopController", "initWithSellerNick:", {fnd::Value(nick)});
    if (shop && !query["title"].stringValue().empty())
        shop->setTitle(query["title"].stringValue());
    return shop;
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::auctionController(const std::string& url) {
    const fnd::Dictionary query = queryOf(url);
    for (const char* key : {"id", "item_id", "item_num_id"})
        if (const std::string id = query[key].stringValue(); !id.empty())
            return auctionControllerForItemId(id, query);
    return nullptr;
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::wapAuctionController(const std::string& url) {
    return itemFromWapPath(url, "-", {".jhtml", ".htm"});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::wapAuctionController2(const std::string& url) {
    return itemFromWapPath(url, "i", {".htm"});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::tablePageController(const std::string& url) {
    if (!isDataSourceURL(httpURL(url)))
        return refusedSource("ZMPageTableViewController");
    // The page screen turns the route form into the configuration server's scheme (a deployment setting).
    return buildScreen("ZMPageTableViewController", "initWithPageURL:", {fnd::Value(url)});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::vexpanelController(const std::string& url) {
    const auto nested = trackedURL(url);
    return nested ? controllerForUrl(std::string(*nested)) : nullptr;
}

std::optional<std::string_view> ZMURLRecognizeHelper::trackedURL(std::string_view url) {
    const std::size_t mark = url.find("url=");
    if (mark == std::string_view::npos)
        return std::nullopt;
    return url.substr(mark + 4);
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::strollAroundController(const std::string& url) {
    if (url.empty())
        return makeNamedController("HomeStrollAroundController");
    std::vector<Call> calls{{"setRandomItemsSource:", {fnd::Value()}},
                            {"setMoreItemsSourceURL:", {fnd::Value()}},
                            {"setLoadMoreItemsFromWap:", {fnd::Value(false)}},
                            {"setRandomItemsUseRandomSort:", {fnd::Value(false)}}};
    const auto parsed = fnd::Url::urlWithString(url);
    const std::string host = parsed && parsed->host() ? *parsed->host() : std::string();
    if (!host.empty() && (host == routerSetting("searchHost") || host == routerSetting("listHost"))) {
        calls.push_back({"setMoreItemsSourceURL:", {fnd::Value(httpURL(url))}});
        calls.push_back({"setLoadMoreItemsFromWap:", {fnd::Value(true)}});
    } else {
        calls.push_back({"setRandomItemsSource:", {fnd::Value(url)}});
    }
    return buildScreen("HomeStrollAroundController", nullptr, {}, calls);
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::strollAroundCRMController(const std::string& url) {
    if (url.empty())
        return nullptr;
    if (!isDataSourceURL(httpURL(url)))
        return refusedSource("ZMCRMProductsViewController");
    return buildScreen("ZMCRMProductsViewController", "initWithCRMURL:", {fnd::Value(httpURL(url))});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::auctionItemListController(const std::string& url) {
    if (url.empty())
        return nullptr;
    if (!isDataSourceURL(httpURL(url)))
        return refusedSource("ZMAuctionListController");
    return buildScreen("ZMAuctionListController", nullptr, {}, {{"setDataURL:", {fnd::Value(httpURL(url))}}});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::categoryBrowserController(const std::string& url) {
    if (!isDataSourceURL(httpURL(url)))
        return refusedSource("ZMCategoryBrowseController");
    return buildScreen("ZMCategoryBrowseController", nullptr, {}, {{"setSourceURL:", {fnd::Value(httpURL(url))}}});
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::generateControllerFromClass(const std::string& url) {
    const std::size_t start = url.find("://");
    if (start == std::string::npos)
        return nullptr;
    std::string name = url.substr(start + 3);
    name = name.substr(0, name.find('?'));
    const rt::Class* cls = rt::classNamed(name);
    if (!cls)
        return nullptr;
    bool allowed = std::find(factoryClassNames().begin(), factoryClassNames().end(), name) != factoryClassNames().end();
    for (const auto& entry : PlugInManager::scheme2ControllerMap())
        allowed = allowed || entry.second == cls;
    return allowed ? makeNamedController(name) : nullptr;
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::openSafariController(const std::string& url) {
    ui::Application::sharedApplication().openURL(httpURL(url));
    return nullptr;
}

ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
ui::Ref<ui::ViewController> ZMURLRecognizeHelper::shopControllerWithIdURL(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    const std::string domain = routerSetting("shopMainDomain");
    if (!parsed || !parsed->host() || domain.empty())
        return nullptr;
    const std::string host = asciiLower(*parsed->host());
    const std::string suffix = "." + asciiLower(domain);
    if (!fnd::hasPrefix(host, "shop") || !fnd::hasSuffix(host, suffix) || host.size() <= 4 + suffix.size())
        return nullptr;
    const std::string sellerId = host.substr(4, host.size() - 4 - suffix.size());
    return buildScreen("NewShopController", "initWithSellerNick:sellerId:", {fnd::Value(), fnd::Value(sellerId)});
}
ZM_GCC_LIBRARY_FALSE_POSITIVES_END

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::auctionControllerForItemId(const std::string& itemId,
                                                                             const fnd::Dictionary& params) {
    if (itemId.empty() || itemId.size() > 18 ||
        !std::all_of(itemId.begin(), itemId.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    auto screen = buildScreen("ItemDetailViewController", "initWithNumIid:", {fnd::Value(std::stoll(itemId))});
    if (!screen)
        return nullptr;
    auto model = screen->valueForKey("itemDetailModel").objectValue();
    if (model && model->respondsToSelector("setExtraProperties:"))
        (void)model->performSelector("setExtraProperties:", fnd::Value(params));
    return screen;
}

// --- routing ---

Factory ZMURLRecognizeHelper::factoryForUrl(const fnd::Url& url) {
    Factory factory = url.scheme().empty() ? nullptr : selectorForScheme(url.scheme());
    const std::string host = url.host().value_or("");
    if (!factory && !host.empty())
        factory = selectorForPath(host + url.path());
    if (!factory && !host.empty())
        factory = selectorForPath(host);
    return factory;
}

ui::Ref<ui::ViewController> ZMURLRecognizeHelper::controllerForUrl(const std::string& text) {
    if (text.size() > kMaxURLLength) {
        fnd::logText(fnd::LogLevel::Warning, kRouterLog, "a URL longer than any link is not routed");
        return nullptr;
    }
    // The group-buy tracker's "url=" is followed here in a loop, a few levels deep at most, rather than by
    // the tracker's factory calling back into the router.
    std::string url = text;
    auto parsed = fnd::Url::urlWithString(url);
    Factory factory = parsed ? factoryForUrl(*parsed) : nullptr;
    for (int depth = 0; parsed && factory == &ZMURLRecognizeHelper::vexpanelController; ++depth) {
        const auto nested = trackedURL(url);
        if (!nested)
            return nullptr;
        if (depth == kMaxTrackedURLDepth) {
            fnd::logText(fnd::LogLevel::Warning, kRouterLog, "a tracked link nested too deep is not routed");
            return nullptr;
        }
        url = std::string(*nested);
        parsed = fnd::Url::urlWithString(url);
        factory = parsed ? factoryForUrl(*parsed) : nullptr;
    }
    if (!parsed)
        return nullptr;
    if (factory)
        if (auto controller = factory(url)) {
            applyDataParams(url, *controller);
            return controller;
        }
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(
        SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabHome));
    return PlugInManager::getPluginFromURLTarget(parsed, home);
}

bool ZMURLRecognizeHelper::handleOpenURL(const std::string& url, const ui::Ref<ui::NavigationController>& container,
                                         const Origin& origin) {
    if (url.size() > kMaxURLLength)
        return false;
    if (const auto parsed = fnd::Url::urlWithString(url); parsed && parsed->host() == kPaymentReturnHost) {
        const std::string client = fnd::Settings::shared().stringValue(kPaymentClientSetting);
        if (client.empty() || origin.sourceApplication != client) {
            fnd::logText(fnd::LogLevel::Warning, kRouterLog,
                         "a payment return that did not come from the payment client is ignored");
            return false;
        }
        parserOstrinoUrl(*parsed);
        return true;
    }
    auto controller = controllerForUrl(url);
    if (!controller)
        return false;
    const std::string tagText = queryOf(url)[kTargetTabTagKey].stringValue();
    const int tag = container ? kTabHome : tagText.empty() ? kTabHome : fnd::intValue(tagText);
    auto tabs = SystemTabBarDelegate::sharedDelegate();
    auto open = [container, tag, tabs, controller] {
        if (container) {
            container->pushViewController(controller, true);
            return;
        }
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->controllerForTabWithTag(tag))) {
            tabs->switchToTabWithTag(tag);
            navigation->setNavigationBarHidden(false, false);
            navigation->pushViewController(controller, true);
        }
    };
    // Opened from outside, nothing starts the camera before the person asks for it on the screen.
    if (origin.outside)
        if (auto* plugin = dynamic_cast<PluginCategory*>(controller.get()); plugin && plugin->startsCamera())
            plugin->holdCameraUntilTapped();
    // A gated tab and a screen of the account's own data open as a tap opens them: after the login. The
    // login screen may hold its target weakly: the latest pending opening is kept here.
    if (isLoginGatedTag(tag) || showsAccountData(*controller)) {
        pendingLoginOpening() = tabs->runWhenSessionAuthorized(tabs->tabBarController(), std::move(open));
        return true;
    }
    open();
    return true;
}

void ZMURLRecognizeHelper::parserOstrinoUrl(const fnd::Url& url) {
    auto tabs = SystemTabBarDelegate::sharedDelegate();
    tabs->switchToTabWithTag(kTabAccount);
    if (auto account = std::dynamic_pointer_cast<ui::NavigationController>(tabs->controllerForTabWithTag(kTabAccount)))
        account->popToRootViewControllerAnimated(false);
    const auto query = fnd::percentUnescape(url.query().value_or(""));
    const fnd::Value answer = fnd::Json::read(query.value_or(""));
    const bool paid = answer["memo"]["ResultStatus"].intValue() == 9000;
    showAlert("提示", paid ? "支付成功!" : "支付未完成!");
}

bool ZMURLRecognizeHelper::showsAccountData(const ui::ViewController& controller) {
    return std::any_of(accountScreenClassNames().begin(), accountScreenClassNames().end(),
                       [&controller](const std::string& name) { return controller.isKindOfClass(rt::classNamed(name)); });
}

bool ZMURLRecognizeHelper::isDataSourceURL(std::string_view url) {
    const std::size_t authority = url.find("://");
    if (authority == std::string_view::npos)
        return false;
    const auto origin = fnd::Url::urlWithString(url.substr(0, url.find_first_of("/?#", authority + 3)));
    if (!origin || !origin->host() || origin->host()->empty())
        return false;
    const std::string scheme = asciiLower(origin->scheme());
    if (scheme != "http" && scheme != "https")
        return false;
    const int defaultPort = scheme == "https" ? 443 : 80;
    for (const auto& entry : routerSettingList("dataHosts")) {
        const auto host = fnd::Url::urlWithString(scheme + "://" + entry);
        if (host && host->host() == origin->host() && host->port().value_or(defaultPort) == origin->port().value_or(defaultPort) &&
            host->path().empty() && !host->user())
            return true;
    }
    return false;
}

bool ZMURLRecognizeHelper::isZumaroCdnURL(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !parsed->host())
        return false;
    const std::string host = asciiLower(*parsed->host());
    for (const auto& suffix : routerSettingList("imageCdnSuffixes"))
        if (fnd::hasSuffix(host, asciiLower(suffix)))
            return true;
    return false;
}

}  // namespace zm
