/*
 * Builds the offline download address from a template with three placeholders. The template is
 * checked in full before anything is filled, which lets the filling loop replace each "%" pair
 * without further checks. A stored template is tried first, then the one from the settings, and
 * both go through the same check and filling.
 */
#include "messaging/services/OfflineMessageAddress.h"

#include "messaging/services/Base64.h"
#include "messaging/services/Utils.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <array>

namespace zm::msg {

namespace {

// The placeholders, in the order they must stand.
constexpr std::array<char, 3> kOfflineAddressPlaceholders = {'@', '@', 'd'};

}  // namespace

bool isOfflineMessageAddressTemplate(std::string_view address) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (address[i] != '%') continue;
        // The end check comes first so that the next character can be read. In "%@/%@/%d" the
        // count goes from 0 to 3, while "%%", a trailing "%" or a fourth placeholder is refused.
        if (i + 1 >= address.size() || seen >= kOfflineAddressPlaceholders.size() ||
            address[i + 1] != kOfflineAddressPlaceholders[seen])
            return false;
        ++seen;
        ++i;
    }
    return seen == kOfflineAddressPlaceholders.size();
}

std::optional<std::string> fillOfflineMessageAddress(std::string_view address, const std::string& userId,
                                                     const std::string& token, std::int32_t count) {
    if (!isOfflineMessageAddressTemplate(address)) return std::nullopt;
    // The order matches the placeholders. A value that cannot be URL-encoded is filled in as empty
    // text.
    const std::array<std::string, 3> values = {
        Utils::urlEncode(Base64::encode(fnd::Bytes(userId.begin(), userId.end()))).value_or(std::string()),
        Utils::urlEncode(token).value_or(std::string()), std::to_string(count)};
    std::string filled;
    std::size_t next = 0;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (address[i] == '%') {
            // Filled values are not scanned again, so a "%" from URL encoding stays as it is.
            filled += values[next++];
            ++i;
        } else {
            filled += address[i];
        }
    }
    return filled;
}

std::optional<std::string> offlineMessageAddress(const std::string& userId, const std::string& token,
                                                 std::int32_t count) {
    const auto stored = fnd::UserDefaults::standardUserDefaults().stringForKey(kUserDefaultKeyMessengerOfflineMessageAddress);
    // Checking here lets an unusable stored text fall through to the setting instead of ending in
    // none.
    if (stored && isOfflineMessageAddressTemplate(*stored)) return fillOfflineMessageAddress(*stored, userId, token, count);
    return fillOfflineMessageAddress(fnd::Settings::shared().stringValue("messaging.offlineMessageUrl"), userId, token,
                                     count);
}

}  // namespace zm::msg
