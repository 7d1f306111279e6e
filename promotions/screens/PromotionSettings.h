#pragma once
// The top-up and rewards screens' settings ("promotions" of the settings file): "promotionHost" (scheme
// and host of the top-up promotion page), "excludedGameTitle" (a game the game list leaves out) and
// "badgeExchangeToken" (the mark of the program's own medal exchange messages, shared with their server).

#include "platform/foundation/Settings.h"

#include <string>

namespace zm {

inline std::string promotionSetting(const std::string& key) {
    return fnd::Settings::shared().stringValue("promotions." + key);
}

}  // namespace zm
