/*
 * Splits an attribute text into a map of keys and values.
 */
#include "models/PromotionAttributes.h"

#include "platform/foundation/StringUtils.h"

namespace zm {

std::map<std::string, std::string> promotionAttributes(std::string_view attributes) {
    std::map<std::string, std::string> parsed;
    for (const std::string& entry : fnd::componentsSeparatedByString(attributes, ";")) {
        if (entry.empty())
            continue;
        auto parts = fnd::componentsSeparatedByString(entry, ":");
        // An entry such as "a:b:c" has three parts and is dropped whole, so a value cannot contain
        // a colon.
        if (parts.size() == 2)
            parsed[parts[0]] = parts[1];
    }
    return parsed;
}

}  // namespace zm
