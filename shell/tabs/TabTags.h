#pragma once
// The main tab bar's tabs, known by the tag of their tab-bar item, never by their position. The one
// exception is the messaging badge, which is set on the item at index 3.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zm {

enum TabTag : int { kTabHome = 1, kTabSearch = 2, kTabMessaging = 3, kTabAccount = 4, kTabMore = 5, kTabCart = 7 };
inline constexpr std::size_t kMessagingTabIndex = 3;

// Bit n for tag n: the tabs that stay closed until the user is logged in (3, 4, 6 and 7).
inline constexpr std::uint32_t kLoginGatedTagMask = 0xd8;

// "TabBar-Home", "TabBar-ShoppingCart", ...; "TabBar-Unknow" for a tag without a name of its own.
std::string tabTrackNameForTag(int tag);
// Tags of 32 or more (and negative ones) belong to no mask.
bool isTagInMask(int tag, std::uint32_t mask);
inline bool isLoginGatedTag(int tag) { return isTagInMask(tag, kLoginGatedTagMask); }

}  // namespace zm
