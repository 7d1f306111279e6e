#pragma once
// The "attributes" text of directional promotions: entries of a key and a value joined by ":",
// separated by ";".

#include <map>
#include <string>
#include <string_view>

namespace zm {

// Every entry that splits at ":" into exactly two parts; other entries are skipped, a later key wins.
std::map<std::string, std::string> promotionAttributes(std::string_view attributes);

}  // namespace zm
