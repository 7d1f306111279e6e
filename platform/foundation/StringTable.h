#pragma once
// The application's string tables: "<table>.strings" files in the bundle folder, lines of
//   "key" = "value";
// with /* */ and // comments and the escapes \" \\ \n \t. A key missing from its table (or a table
// that is missing or unreadable) answers the key itself, so a screen shows at least its own key.
// Tables are read once per bundle folder.

#include <string>
#include <string_view>

namespace fnd {

inline constexpr const char* kDefaultStringTable = "Localizable";

std::string localizedString(std::string_view key, std::string_view table = kDefaultStringTable);
// Forgets the tables read so far (after the bundle changed).
void reloadStringTables();

}  // namespace fnd
