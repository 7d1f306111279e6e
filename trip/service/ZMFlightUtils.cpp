/*
 * Gives the flight screens a phone check, order picture names, the special-price page address, and
 * disk storage for frequent passengers. Saving, loading and removing passengers work on one
 * archive file, a dictionary holding the list under kPassengerListKey. No copy is kept in memory,
 * so a load reads the disk again. installLogoutObserver must have been called for a logout to
 * delete that file.
 */
#include "trip/service/ZMFlightUtils.h"

#include "core/ZMSession.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "trip/service/ZMCityDAO.h"
#include "trip/service/ZMUtility.h"

#include <mutex>

namespace zm {

// Length is tested before the first character: "12345678901" gives 0, "22345678901" gives 2 and
// "12345" gives 1. Zero means success, so the result must not be read as a bool.
int ZMFlightUtils::isPhoneNumberValid(const std::string& phone) {
    if (fnd::utf16Length(phone) != 11)
        return 1;
    return phone.starts_with("1") ? 0 : 2;
}

// Statuses outside the four groups, such as 0, 6, 7 or 31, give an empty name. 999 is the value
// getFlightOrderStatusImageName passes in to obtain the payment picture.
std::string ZMFlightUtils::orderStatusDescription(std::int64_t status) {
    if (status == 1)
        return "order_unpay.png";
    if (status == 2 || (status >= 10 && status <= 22) || status == 24 || status == 27 || status == 29 || status == 30)
        return "order_hasfailed.png";
    if (status == 3 || status == 4 || status == 28 || status == 999)
        return "order_payment.png";
    if (status == 5 || status == 8 || status == 9 || status == 23 || status == 25 || status == 26)
        return "order_alreadybuy.png";
    return {};
}

// Payment status 10 gives false, while 9, 11, 13 and -1 give true.
bool ZMFlightUtils::specialOrderProcessed(const ZMFlightOrder& order) {
    return order.payStatus == 9 || order.payStatus == 11 || order.payStatus < 0 || order.payStatus > 12;
}

std::string ZMFlightUtils::getFlightOrderStatusImageName(const ZMFlightOrder& order) {
    const std::int64_t status = order.status.intValue();
    // With status 1 and cabin type 3, payment status 0 leads to "order_payment.png", but 9 leads
    // to "order_unpay.png".
    if (status == 1 && order.cabinType == 3 && !specialOrderProcessed(order))
        return orderStatusDescription(999);
    return orderStatusDescription(status);
}

std::optional<fnd::Url> ZMFlightUtils::getDiscountFlightTicketURLRequest(const std::optional<std::string>& pageUrl,
                                                                         const std::optional<std::string>& cityName) {
    if (!pageUrl)
        return std::nullopt;
    fnd::Dictionary parameters;
    if (cityName) {
        const std::string code = ZMCityDAO().searchCityId(*cityName);
        // An unknown city just leaves the parameter out; the page address is still made.
        if (!code.empty())
            parameters.set("departCityCode", code);
    }
    parameters.set("client_version", ZMUtility::getversionFromBuddle());
    parameters.set("client_type", "ios");
    parameters.set("from_main_client", "1");
    const std::string text = *pageUrl + (pageUrl->find('?') == std::string::npos ? "?" : "&") +
                             ZMUtility::queryStringWithBase(std::nullopt, parameters, false);
    auto url = fnd::Url::urlWithString(text);
    // An address without a scheme, such as "page?x=1", is refused even if it parses.
    if (!url || url->scheme().empty())
        return std::nullopt;
    return url;
}

// ---------------------------------------------------------------------------------------------------------

std::string ZMCacheEngine::createCacheDirectoryWithName(const std::string& name) {
    const std::string documents = fnd::Paths::documentsFolder();
    const std::string folder = fnd::Paths::join(documents, name);
    // Documents comes first because the named folder lies inside it. The path is returned even if
    // creation failed, so the failure shows up when a file there is read or written.
    if (!fnd::fileExists(documents))
        (void)fnd::createDirectory(documents);
    if (!fnd::fileExists(folder))
        (void)fnd::createDirectory(folder);
    return documents + "/" + name + "/";
}

std::string ZMCacheEngine::createIconCacheDirectory() {
    return createCacheDirectoryWithName("icon_cache");
}

std::string ZMCacheEngine::createArchiverCacheDirectory() {
    return createCacheDirectoryWithName("archiver_cache");
}

std::optional<fnd::Bytes> ZMCacheEngine::loadWithFilename(const std::string& path) {
    auto text = fnd::readFile(path);
    if (!text.ok())
        return std::nullopt;
    return fnd::Bytes(text.value().begin(), text.value().end());
}

std::optional<std::vector<rt::Ref<ZMPassenger>>> ZMCacheEngine::loadPasseners() {
    auto bytes = loadWithFilename(createArchiverCacheDirectory() + kPassengersFileName);
    if (!bytes)
        return std::nullopt;
    auto root = rt::KeyedUnarchiver::unarchiveObjectWithData(*bytes);
    if (!root || !root->isDictionary() || !(*root)[kPassengerListKey].isArray())
        return std::nullopt;
    std::vector<rt::Ref<ZMPassenger>> passengers;
    for (const auto& entry : (*root)[kPassengerListKey].arrayValue()) {
        // Entries that are not passengers are skipped, so the result can be shorter than the
        // stored list. An empty stored list gives an empty vector, not none.
        if (auto passenger = std::dynamic_pointer_cast<ZMPassenger>(entry.objectValue()))
            passengers.push_back(std::move(passenger));
    }
    return passengers;
}

bool ZMCacheEngine::savePasseners(const std::vector<rt::Ref<ZMPassenger>>& passengers) {
    fnd::Array list;
    for (const auto& passenger : passengers)
        list.emplace_back(passenger);
    // Archiving is finished before the file is touched, so a failure here leaves the stored list
    // as it was.
    auto data = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(fnd::Dictionary{{kPassengerListKey, list}}));
    if (!data.ok())
        return false;
    const auto& bytes = data.value();
    return fnd::writeFileAtomically(createArchiverCacheDirectory() + kPassengersFileName,
                                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600)
        .ok();
}

void ZMCacheEngine::removePasseners() {
    (void)fnd::removeItem(createArchiverCacheDirectory() + kPassengersFileName);
}

void ZMCacheEngine::installLogoutObserver() {
    static std::once_flag once;
    // call_once also holds when several threads arrive together. The block captures nothing, so it
    // depends on no object's lifetime.
    std::call_once(once, [] {
        fnd::NotificationCenter::defaultCenter().addObserverForName(
            kUserLoggedOutNotification, nullptr, [](const fnd::Notification&) { removePasseners(); });
    });
}

}  // namespace zm
