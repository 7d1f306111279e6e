#pragma once
// The answer of the keyword suggestion service ("/sug"): {"result": [[keyword, count], ...]}. The home page's
// search box and the search tab read it the same way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

struct SearchSuggestion {
    std::string keyword;
    // The approximate number of matching items, as the service wrote it.
    std::string count;
    bool operator==(const SearchSuggestion&) const = default;
};
using SearchSuggestionList = std::vector<SearchSuggestion>;

// The suggestions of an answer: the [keyword, count] entries of its "result" (entries of another shape left
// out); an answer without "result" gives an empty list, one that is no JSON object gives none.
std::optional<SearchSuggestionList> parseSearchSuggestions(std::string_view body);

}  // namespace zm
