#pragma once
// The address of the offline-message download. A stored address (user default
// "kUserDefaultKeyMessengerOfflineMessageAddress") is a template that must hold exactly the placeholders
// %@, %@ and %d, in that order, and no other "%"; any other text is ignored and the setting
// "messaging.offlineMessageUrl" serves. The placeholders are filled by substitution, never by formatting:
// the user id (UTF-8, Base64, then URL-encoded), the login token (URL-encoded) and the count in decimal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zm::msg {

inline constexpr const char* kUserDefaultKeyMessengerOfflineMessageAddress =
    "kUserDefaultKeyMessengerOfflineMessageAddress";

bool isOfflineMessageAddressTemplate(std::string_view address);
// None when the template is not one.
std::optional<std::string> fillOfflineMessageAddress(std::string_view address, const std::string& userId,
                                                     const std::string& token, std::int32_t count);
// The stored template when it is one, else the setting's; none when neither is.
std::optional<std::string> offlineMessageAddress(const std::string& userId, const std::string& token,
                                                 std::int32_t count);

}  // namespace zm::msg
