#pragma once
// The URL router: turns a URL into a screen. Its own tables come first (by scheme, then by host and
// path, then by host), each naming a factory that builds a controller from the URL; then configuration
// values of the URL's "_data_params_" are applied; when the tables know nothing, the route registry
// (PlugInManager) answers. A second entry point opens the controller: pushed on a given navigation
// controller, or on the navigation stack of a tab. Payment-return URLs (host "sorvan") are answered with
// a result alert, and only when they come from the payment client named in the settings.
//
// The screens are other modules' classes, made by name (NamedScreens.h) with the selectors they
// register ("initWithPageURL:", "setDataURL:", ...); a class that is missing or lacks a selector builds
// nothing. The hosts of the host table are deployment settings (group "router"). Main thread only.

#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// A controller class that takes configuration values from a URL's "_data_params_" names them here;
// other names are never set.
class URLConfigurable {
public:
    virtual ~URLConfigurable() = default;
    virtual std::vector<std::string> urlConfigurableKeys() const = 0;
    // The names among them whose value is an address the screen loads its data from: a link sets one only
    // to an address on the deployment's data hosts (ZMURLRecognizeHelper::isDataSourceURL).
    virtual std::vector<std::string> urlAddressKeys() const { return {}; }
};

// Where an opened URL comes from: the payment return is believed only from the payment client.
struct URLOrigin {
    std::optional<std::string> sourceApplication;  // the other program that opened the URL
    // Another program, a page outside the program or a push opened it, not a step the person took in the
    // program: a screen that would start the camera or the microphone waits for the person's tap.
    bool outside = false;
};

class ZMURLRecognizeHelper {
public:
    using Factory = ui::Ref<ui::ViewController> (*)(const std::string& url);

    static constexpr const char* kDataParamsKey = "_data_params_";
    static constexpr const char* kTargetTabTagKey = "target_tab_tag";
    static constexpr const char* kPaymentReturnHost = "sorvan";
    // The source application of the payment client's return (settings).
    static constexpr const char* kPaymentClientSetting = "payment.clientApplication";
    // Longer URLs are never routed: no real link comes near.
    static constexpr std::size_t kMaxURLLength = 16 * 1024;
    // How many "url=" of the group-buy tracker are followed inside one another.
    static constexpr int kMaxTrackedURLDepth = 4;

    ZMURLRecognizeHelper() = delete;

    // The factory of the host table for "host" or "host/path"; none when the table has no such key.
    static Factory selectorForPath(const std::string& hostAndPath);
    // The factory of the scheme table for the scheme in lower case; none for an unknown or no scheme.
    static Factory selectorForScheme(const std::optional<std::string>& scheme);

    // --- factories: each takes the URL text and answers a controller or none ---
    static ui::Ref<ui::ViewController> zmCategoryItemController(const std::string& url);
    static ui::Ref<ui::ViewController> tradeDetailController(const std::string& url);
    static ui::Ref<ui::ViewController> shopSearchController(const std::string& url);
    static ui::Ref<ui::ViewController> searchController(const std::string& url);
    static ui::Ref<ui::ViewController> shopController(const std::string& url);
    static ui::Ref<ui::ViewController> auctionController(const std::string& url);
    static ui::Ref<ui::ViewController> wapAuctionController2(const std::string& url);
    static ui::Ref<ui::ViewController> wapAuctionController(const std::string& url);
    static ui::Ref<ui::ViewController> tablePageController(const std::string& url);
    static ui::Ref<ui::ViewController> vexpanelController(const std::string& url);
    static ui::Ref<ui::ViewController> strollAroundController(const std::string& url);
    static ui::Ref<ui::ViewController> strollAroundCRMController(const std::string& url);
    static ui::Ref<ui::ViewController> auctionItemListController(const std::string& url);
    static ui::Ref<ui::ViewController> categoryBrowserController(const std::string& url);
    static ui::Ref<ui::ViewController> generateControllerFromClass(const std::string& url);
    static ui::Ref<ui::ViewController> openSafariController(const std::string& url);

    // A shop screen for a host "shop<seller id>.<main domain>"; none for an empty id.
    static ui::Ref<ui::ViewController> shopControllerWithIdURL(const std::string& url);
    // The item screen for a decimal id, its detail model given the query; none for an empty or
    // non-decimal id.
    static ui::Ref<ui::ViewController> auctionControllerForItemId(const std::string& itemId, const fnd::Dictionary& params);

    // The screen for a URL, or none; none for a URL longer than kMaxURLLength or one that nests the
    // group-buy tracker more than kMaxTrackedURLDepth times.
    static ui::Ref<ui::ViewController> controllerForUrl(const std::string& url);
    // The factory the tables name for a URL: by scheme, then by host and path, then by host.
    static Factory factoryForUrl(const fnd::Url& url);
    // The text after the first "url=" of a group-buy tracking URL, unescaped as it is.
    static std::optional<std::string_view> trackedURL(std::string_view url);

    using Origin = URLOrigin;
    // Opens the URL's screen: pushed on the container when given, else on the tab of the query's
    // "target_tab_tag" (home by default), which is selected. A login-gated tab, and a screen of the
    // account's own data (showsAccountData: a trade's detail, whatever route made it), open only once
    // someone is logged in and authorised, as a tap on them does: the login first when needed. Opened
    // from outside, a camera screen waits for a tap. A payment return from the payment client shows its
    // result; one from anywhere else is ignored (logged) and answers no.
    static bool handleOpenURL(const std::string& url, const ui::Ref<ui::NavigationController>& container = nullptr,
                              const Origin& origin = {});
    // The payment return: the account tab at its root, then "支付成功!" for "ResultStatus" 9000 in the
    // query's JSON "memo", "支付未完成!" otherwise.
    static void parserOstrinoUrl(const fnd::Url& url);

    // The URL's host ends with one of the picture CDN's domain suffixes (settings).
    static bool isZumaroCdnURL(const std::string& url);
    // An address a link may make a screen load its data from: http or https on one of the deployment's
    // data hosts (settings "router.dataHosts": a host, with its port where it has one). Judged on the
    // scheme and host alone, so that an address template ("...?cid=%@") is judged too.
    static bool isDataSourceURL(std::string_view url);
    // The screen shows the account's own data (a trade, its logistics, the delivery addresses): it opens
    // from a link only once someone is logged in.
    static bool showsAccountData(const ui::ViewController& controller);

    // Sets each top-level entry of a dictionary that the controller declares through URLConfigurable and
    // whose value is of the property's kind; key paths, other names and values of another kind are skipped.
    static void applyConfigurationValues(const fnd::Value& values, ui::ViewController& controller);
    // The same for the JSON object in the URL's "_data_params_" query value; nothing without one.
    static void applyDataParams(const std::string& url, ui::ViewController& controller);

    // The URL text with every "<its scheme>://" replaced by "http://".
    static std::string httpURL(const std::string& url);

    // The host table is built from the settings on first use; tests that change them build it again.
    static void resetTablesForTesting();
};

}  // namespace zm
