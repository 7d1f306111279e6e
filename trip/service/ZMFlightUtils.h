#pragma once
// Small class operations of the flight screens: the phone check, the order status pictures and the address of
// the special-price page; and ZMCacheEngine, the folders under Documents and the stored frequent passengers.

#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "trip/service/ZMFlightModels.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMFlightUtils {
  public:
    // 0: 11 characters starting with "1"; 2: 11 characters starting otherwise; 1: any other length.
    static int isPhoneNumberValid(const std::string& phone);
    // The picture of an order status; "" for statuses without one.
    static std::string orderStatusDescription(std::int64_t status);
    // Whether the payment status marks an order the service handled specially (9, 11, or outside 0 to 12).
    static bool specialOrderProcessed(const ZMFlightOrder& order);
    // An unpaid order of cabin type 3 not specially handled shows the in-payment picture.
    static std::string getFlightOrderStatusImageName(const ZMFlightOrder& order);
    // The page address with the departure city's code (when the name is known), the client version and
    // the client marks appended after "?" or, when it has a query already, "&"; none when no URL results.
    static std::optional<fnd::Url> getDiscountFlightTicketURLRequest(const std::optional<std::string>& pageUrl,
                                                                     const std::optional<std::string>& cityName);
};

class ZMCacheEngine {
  public:
    static constexpr const char* kPassengersFileName = "passengers.plist";
    static constexpr const char* kPassengerListKey = "PASSENGER_LIST";

    // <Documents>/<name>/, made when missing (failures are ignored).
    static std::string createCacheDirectoryWithName(const std::string& name);
    static std::string createIconCacheDirectory();
    static std::string createArchiverCacheDirectory();
    static std::optional<fnd::Bytes> loadWithFilename(const std::string& path);

    // The stored frequent passengers; none when the file is missing or unreadable.
    static std::optional<std::vector<rt::Ref<ZMPassenger>>> loadPasseners();
    // Written atomically, readable by the owner only; a failed write keeps the old file.
    static bool savePasseners(const std::vector<rt::Ref<ZMPassenger>>& passengers);
    static void removePasseners();
    // Removes the stored passengers whenever the user logs out. Installed once; later calls do nothing.
    static void installLogoutObserver();
};

}  // namespace zm
