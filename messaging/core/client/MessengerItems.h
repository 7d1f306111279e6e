#pragma once
// Reading message items shared by the receiving paths of Messenger (internal to the client module).

#include <optional>
#include <string>

namespace zm::msg {

// "lon,lat,place" of a location item: the first two parts as numbers, the third as the place's name
// (further parts are dropped); none with fewer than three parts or an empty coordinate.
struct MessageItemLocation {
    double longitude = 0;
    double latitude = 0;
    std::string name;
};
std::optional<MessageItemLocation> locationOfMessageItem(const std::string& content);

}  // namespace zm::msg
