#pragma once
// The home-container configuration: the server's document deciding the pages of the home strip, the
// switches other screens read from the preferences, a time-limited notice and the application versions
// that must be updated before use. ZMHomeContainerModel loads it through the URL cache (a cached copy
// never expires) and reads it into a ZMHomePageConfigItem whose pages are already filtered for this
// installation. ZMHomeContainerSettings applies a configuration the home tab has taken.

#include "core/ZMModel.h"
#include "models/ZMItem.h"
#include "shopping/home/ZMPageFilterFields.h"

#include "platform/foundation/Date.h"
#include "platform/ui/URLRequestModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

inline constexpr const char* kHomeContainerErrorDomain = "ZMHomeContainerError";
// The configuration's path on "appServices.mainWebHost".
inline constexpr const char* kHomeContainerConfigPath = "/go/rgn/zumaro4zezevo/home_container_240.php";
// The default configuration of the application bundle.
inline constexpr const char* kHomeContainerBundleFile = "home_container.json";

// One page of the home strip. The filter members may be written with or without a leading "_".
class ZMPageConfigItem : public ZMItem, public ZMPageFilterFields {
  public:
    static void describeClass(rt::ClassDescription<ZMPageConfigItem>& d);
    std::span<const KeyMapEntry> keyMapDictionary() const override;

    // The page's identity across configurations.
    ZM_PROPERTY(std::string, itemId, setItemId);
    ZM_PROPERTY(std::string, frame, setFrame);
    // "controller", "pageController", "tablePage" or empty.
    ZM_PROPERTY(std::string, data_type, setData_type);
    ZM_PROPERTY(std::string, controllerName, setControllerName);
    ZM_PROPERTY(std::string, detailUrl, setDetailUrl);
    ZM_PROPERTY(std::string, cornerRadius, setCornerRadius);

    // The page is meant only for older versions, or for other channels, users or devices.
    bool hasToBeSkipped() const;
    // No minimum asks for a newer framework or application (otherwise the page asks for an update).
    bool minimumVersionsSatisfied() const;
};

class ZMHomePageConfigItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMHomePageConfigItem>& d);
    // Members of the wrong JSON type are dropped before they are applied.
    void setFromDictionary(const fnd::Dictionary& json) override;

    ZM_PROPERTY(std::int64_t, startPage, setStartPage, 0);
    ZM_PROPERTY(std::string, systemAlert, setSystemAlert);
    ZM_PROPERTY(std::string, systemAlertEndDatetimeString, setSystemAlertEndDatetimeString);
    ZM_PROPERTY(bool, userBadgeEnabled, setUserBadgeEnabled, false);
    ZM_PROPERTY(bool, userAdviceQuilloChannelOpened, setUserAdviceQuilloChannelOpened, false);
    ZM_PROPERTY(bool, ostrinoSecurityEnabled, setOstrinoSecurityEnabled, false);
    ZM_PROPERTY(std::vector<std::string>, versionsOfForbiddenRunning, setVersionsOfForbiddenRunning);
    ZM_PROPERTY(std::vector<rt::Ref<ZMPageConfigItem>>, pageDetails, setPageDetails);
    ZM_PROPERTY(std::string, timestampString, setTimestampString);
    ZM_PROPERTY(std::string, warningOfForbiddenRunning, setWarningOfForbiddenRunning);

    // The two date strings read as "yyyyMMddHHmmss" in the device's time zone; none when empty or
    // malformed.
    std::optional<fnd::Date> systemAlertEndDatetime() const;
    std::optional<fnd::Date> timestamp() const;
};

class ZMHomeContainerModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static rt::Ref<ZMHomeContainerModel> create(std::string containerConfigURL) {
        return ui::makeRef<ZMHomeContainerModel>(std::move(containerConfigURL));
    }
    // kHomeContainerConfigPath on the configured main web host.
    static std::string defaultContainerConfigURL();

    const std::string& containerConfigURL() const { return m_containerConfigURL; }
    // The last load was answered from the URL cache.
    bool loadedFromCache() const { return m_loadedFromCache; }
    // The last configuration read; kept when a later one fails.
    const rt::Ref<ZMHomePageConfigItem>& homePageConfigItem() const { return m_homePageConfigItem; }

    // Cancels a load in flight and loads again; a cached copy never expires.
    void load(ui::ModelCachePolicy cachePolicy, bool more) override;
    // Never: only explicit loads fetch a newer configuration.
    bool isOutdated() const override { return false; }

    // Reads a configuration document: the item with its pages filtered; none for bytes that are not
    // a JSON object.
    static rt::Ref<ZMHomePageConfigItem> readConfiguration(const std::vector<std::uint8_t>& bytes);

protected:
    explicit ZMHomeContainerModel(std::string containerConfigURL);
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;

private:
    std::string m_containerConfigURL;
    bool m_loadedFromCache = false;
    rt::Ref<ZMHomePageConfigItem> m_homePageConfigItem;
};

// What the home tab does with a configuration it has taken.
class ZMHomeContainerSettings {
public:
    static constexpr const char* kForcedUpdateButtonTitle = "立即升级";

    // Writes the switches, the forbidden versions and their warning, and the time stamp last; then
    // shows the forced-update alert when the application's version is one of the forbidden ones
    // (exactly). Answers whether the alert was shown.
    static bool applyConfiguration(const ZMHomePageConfigItem& configuration);
    // The notice is shown: it has a text, its end lies ahead, and it was not dismissed since.
    static bool shouldShowSystemAlert(const ZMHomePageConfigItem& configuration);
    // The notice was dismissed: it stays hidden until a later end time comes.
    static void systemAlertDismissed(const ZMHomePageConfigItem& configuration);
};

}  // namespace zm
