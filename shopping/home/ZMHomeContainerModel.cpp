/*
 * Turns the server's home document into a filtered configuration item and carries its settings
 * into the preferences. A load starts in requestForLoad and ends in requestDidFinishLoad, which
 * hands the bytes to readConfiguration and replaces the model's item only when they read. The
 * names registered in describeClass tie JSON members to setters, and setFromDictionary sorts out
 * wrong types before those setters run. ZMHomeContainerSettings keeps no state of its own:
 * applying a configuration, asking for the notice and dismissing it meet in ZMPrefsHelper.
 */
#include "shopping/home/ZMHomeContainerModel.h"

#include "shopping/home/ZMPageUtil.h"

#include "core/RYX.h"
#include "core/SystemHelper.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/URLCache.h"

#include <limits>

namespace zm {
namespace {

constexpr fnd::Logger kHomeConfigLog("zm.home");

fnd::Array textArray(const std::vector<std::string>& texts) { return fnd::Array(texts.begin(), texts.end()); }

// Opens the store page; the alert offers nothing else.
class ForcedUpdateAlertDelegate : public ui::AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {
        ui::Application::sharedApplication().openURL(SystemHelper::appUpdateURL());
    }
};

// Made on the first call and never deleted, so the delegate outlives the alert that uses it and is
// not torn down with the other statics at exit.
const rt::Ref<ForcedUpdateAlertDelegate>& forcedUpdateAlertDelegate() {
    static auto* delegate = new rt::Ref<ForcedUpdateAlertDelegate>(std::make_shared<ForcedUpdateAlertDelegate>());
    return *delegate;
}

}  // namespace

// --- ZMPageConfigItem ---

void ZMPageConfigItem::describeClass(rt::ClassDescription<ZMPageConfigItem>& d) {
    using P = ZMPageConfigItem;
    describeFilterProperties(d);
    d.add("itemId", &P::itemId, &P::setItemId)
        .add("frame", &P::frame, &P::setFrame)
        .add("data_type", &P::data_type, &P::setData_type)
        .add("controllerName", &P::controllerName, &P::setControllerName)
        .add("detailUrl", &P::detailUrl, &P::setDetailUrl)
        .add("cornerRadius", &P::cornerRadius, &P::setCornerRadius);
}

std::span<const ZMModel::KeyMapEntry> ZMPageConfigItem::keyMapDictionary() const {
    return ZMPageFilterFields::underscoredKeyMap();
}

bool ZMPageConfigItem::hasToBeSkipped() const {
    // Minimum versions are left out on purpose: a page that needs a newer application stays in the
    // strip and can ask for the update, while one ruled out by a maximum or a list is removed by
    // readConfiguration.
    return !filters().maximumsAndListsAllow(PageFilterSubject::current());
}

bool ZMPageConfigItem::minimumVersionsSatisfied() const {
    return filters().minimumVersionsSatisfied(PageFilterSubject::current());
}

// --- ZMHomePageConfigItem ---

void ZMHomePageConfigItem::describeClass(rt::ClassDescription<ZMHomePageConfigItem>& d) {
    using H = ZMHomePageConfigItem;
    // The class name in the pageDetails entry tells which type the list's elements are built as. A
    // member added here should also get its name into the type checks of setFromDictionary, which
    // let a name they do not know pass.
    d.add("startPage", &H::startPage, &H::setStartPage)
        .add("systemAlert", &H::systemAlert, &H::setSystemAlert)
        .add("systemAlertEndDatetimeString", &H::systemAlertEndDatetimeString, &H::setSystemAlertEndDatetimeString)
        .add("userBadgeEnabled", &H::userBadgeEnabled, &H::setUserBadgeEnabled)
        .add("userAdviceQuilloChannelOpened", &H::userAdviceQuilloChannelOpened, &H::setUserAdviceQuilloChannelOpened)
        .add("ostrinoSecurityEnabled", &H::ostrinoSecurityEnabled, &H::setOstrinoSecurityEnabled)
        .add("versionsOfForbiddenRunning", &H::versionsOfForbiddenRunning, &H::setVersionsOfForbiddenRunning)
        .add("pageDetails", &H::pageDetails, &H::setPageDetails, "ZMPageConfigItem")
        .add("timestampString", &H::timestampString, &H::setTimestampString)
        .add("warningOfForbiddenRunning", &H::warningOfForbiddenRunning, &H::setWarningOfForbiddenRunning);
}

// Copies the members that pass into a second dictionary and lets the base class apply that one. A
// dropped member leaves its property as it was: on a new item, {"startPage": "2",
// "userBadgeEnabled": true} sets the badge and leaves startPage at 0.
void ZMHomePageConfigItem::setFromDictionary(const fnd::Dictionary& json) {
    fnd::Dictionary checked;
    for (const auto& [name, value] : json) {
        const bool isSwitch = name == "userBadgeEnabled" || name == "userAdviceQuilloChannelOpened" ||
                              name == "ostrinoSecurityEnabled";
        const bool isList = name == "versionsOfForbiddenRunning" || name == "pageDetails";
        const bool isText = name == "systemAlert" || name == "systemAlertEndDatetimeString" ||
                            name == "timestampString" || name == "warningOfForbiddenRunning";
        // A JSON null fails these tests too and is dropped. For lists just the outer type is
        // looked at, not the elements, and a name in none of the groups passes with whatever type
        // it has.
        if ((isSwitch && !value.isBool()) || (isList && !value.isArray()) || (isText && !value.isString()) ||
            (name == "startPage" && !value.isNumber()))
            continue;
        checked.set(name, value);
    }
    ZMModel::setFromDictionary(checked);
}

std::optional<fnd::Date> ZMHomePageConfigItem::systemAlertEndDatetime() const {
    return ZMPageUtil::dateFromDatetimeText(systemAlertEndDatetimeString());
}

std::optional<fnd::Date> ZMHomePageConfigItem::timestamp() const { return ZMPageUtil::dateFromDatetimeText(timestampString()); }

// --- ZMHomeContainerModel ---

ZMHomeContainerModel::ZMHomeContainerModel(std::string containerConfigURL)
    : m_containerConfigURL(std::move(containerConfigURL)) {
    // The largest 32-bit float: a cached configuration is never too old.
    setCacheExpirationAge(std::numeric_limits<float>::max());
}

std::string ZMHomeContainerModel::defaultContainerConfigURL() {
    return SystemHelper::tmsURL("http://" + fnd::Settings::shared().stringValue("appServices.mainWebHost") +
                                kHomeContainerConfigPath);
}

void ZMHomeContainerModel::load(ui::ModelCachePolicy cachePolicy, bool more) {
    // Done first so that an older answer is not left to arrive after the newer one and take its
    // place.
    cancel();
    ui::URLRequestModel::load(cachePolicy, more);
}

std::optional<net::HttpRequest> ZMHomeContainerModel::requestForLoad(bool) {
    // Without an address there is nothing to ask for, so the base class gets no request.
    if (m_containerConfigURL.empty())
        return std::nullopt;
    return net::HttpRequest(m_containerConfigURL);
}

// Static and free of model state, so bytes from any source can be read with it. An empty JSON
// object still gives an item, with default values and no pages; null stands for bytes that do not
// parse or hold another JSON type.
rt::Ref<ZMHomePageConfigItem> ZMHomeContainerModel::readConfiguration(const std::vector<std::uint8_t>& bytes) {
    // The view does not copy the bytes, so they must stay alive until the parse is done.
    auto document = fnd::Json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!document.ok() || !document.value().isDictionary())
        return nullptr;
    auto configuration = ZMModel::modelWithJSON<ZMHomePageConfigItem>(document.value());
    std::vector<rt::Ref<ZMPageConfigItem>> pages;
    // The pages that stay keep the server's order. The filter runs once, here, so a later change
    // of user or device shows in the strip after the next read.
    for (const auto& page : configuration->pageDetails()) {
        if (!page->hasToBeSkipped())
            pages.push_back(page);
    }
    configuration->setPageDetails(std::move(pages));
    return configuration;
}

// Reads before it changes anything: when the document does not read, the earlier item and its
// cache flag stay, and the load ends as a failure without reaching the base class's finish.
void ZMHomeContainerModel::requestDidFinishLoad(const net::HttpResponse& response) {
    auto configuration = readConfiguration(response.body);
    if (!configuration) {
        // A copy that does not read must not serve again.
        ui::URLCache::shared()->removeURL(m_containerConfigURL, true);
        kHomeConfigLog.warning("the home configuration at %s does not read", m_containerConfigURL);
        requestDidFailLoadWithError(fnd::makeError(kHomeContainerErrorDomain, 0, "the home configuration does not read"));
        return;
    }
    m_loadedFromCache = response.fromCache;
    // Reached after the document has read, so an unreadable answer is not handed on. The members
    // are set before the base class ends the load, so that code it calls finds the new item and
    // where it came from.
    ZMPageUtil::keepNetworkAnswer(response, m_containerConfigURL);
    m_homePageConfigItem = std::move(configuration);
    ui::URLRequestModel::requestDidFinishLoad(response);
}

// --- ZMHomeContainerSettings ---

bool ZMHomeContainerSettings::applyConfiguration(const ZMHomePageConfigItem& configuration) {
    // Members the server left out are written as well, with their defaults: a new configuration
    // without userBadgeEnabled turns the stored switch off.
    ZMPrefsHelper::setUserBadgeEnabled(configuration.userBadgeEnabled());
    ZMPrefsHelper::setOstrinoSecurityEnabled(configuration.ostrinoSecurityEnabled());
    ZMPrefsHelper::setUserAdviceQuilloChannelOpened(configuration.userAdviceQuilloChannelOpened());
    ZMPrefsHelper::setVersionsOfForbiddenRunning(textArray(configuration.versionsOfForbiddenRunning()));
    ZMPrefsHelper::setWarningOfForbiddenRunning(configuration.warningOfForbiddenRunning());
    // The time stamp is read in the zone's calendar (ICU), which the launch's first frame does not need: a
    // configuration is compared with it only when another one comes, after that frame.
    fnd::afterFirstLoads([stamp = configuration.timestampString()] {
        // The stamp is captured by value because the configuration may be gone when this runs. An
        // empty or malformed one is stored as date 0, which replaces the stamp of the earlier
        // configuration.
        ZMPrefsHelper::setHomeContainerTimestamp(ZMPageUtil::dateFromDatetimeText(stamp).value_or(fnd::Date(0)));
    });

    // The list is read back from the preferences, which were written above. Versions are compared
    // as text, so an application "2.4" is not stopped by an entry "2.4.0".
    const std::string appVersion = RYX::getAppVersion();
    const auto forbidden = ZMPrefsHelper::versionsOfForbiddenRunning().value_or(fnd::Array());
    for (const fnd::Value& version : forbidden) {
        if (version.isString() && version.stringValue() == appVersion) {
            // The first match ends the loop, so a version listed twice still gives one alert.
            auto alert = ui::AlertView::create("", ZMPrefsHelper::warningOfForbiddenRunning().value_or(""),
                                               forcedUpdateAlertDelegate(), std::nullopt, {kForcedUpdateButtonTitle});
            alert->show();
            return true;
        }
    }
    return false;
}

bool ZMHomeContainerSettings::shouldShowSystemAlert(const ZMHomePageConfigItem& configuration) {
    if (configuration.systemAlert().empty())
        return false;
    // A notice without a readable end is not shown, even when it has a text, and one that ends at
    // this very moment counts as over.
    const auto end = configuration.systemAlertEndDatetime();
    if (!end || *end <= fnd::Date::now())
        return false;
    // The preference holds the end of the dismissed notice, not the time of the tap. After
    // dismissing one that ends on 10 May at 12:00, one that ends on 11 May shows, while a new text
    // with the same or an earlier end stays hidden.
    return ZMPrefsHelper::systemAlertReadDatetime() < *end;
}

void ZMHomeContainerSettings::systemAlertDismissed(const ZMHomePageConfigItem& configuration) {
    // Without a readable end nothing is written, and shouldShowSystemAlert would not have shown
    // such a notice.
    if (auto end = configuration.systemAlertEndDatetime())
        ZMPrefsHelper::setSystemAlertReadDatetime(*end);
}

}  // namespace zm
