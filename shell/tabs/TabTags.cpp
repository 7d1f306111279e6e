/*
 * Maps tab tags to tracking names and tests them against bit masks, without any state.
 */
#include "shell/tabs/TabTags.h"

namespace zm {

std::string tabTrackNameForTag(int tag) {
    switch (tag) {
    case kTabHome: return "TabBar-Home";
    case kTabSearch: return "TabBar-Search";
    case kTabAccount: return "TabBar-MyZumaro";
    case kTabMore: return "TabBar-More";
    case kTabCart: return "TabBar-ShoppingCart";
    default: return "TabBar-Unknow";
    }
}

bool isTagInMask(int tag, std::uint32_t mask) {
    // The range check must come first: shifting a 32-bit value by a negative count or by 32 and
    // more is undefined.
    return tag >= 0 && tag < 32 && (mask & (std::uint32_t{1} << tag)) != 0;
}

}  // namespace zm
