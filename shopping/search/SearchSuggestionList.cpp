/*
 * Reads a suggestion answer into pairs of keyword and count, passing over entries it cannot use
 * instead of refusing the whole answer.
 */
#include "shopping/search/SearchSuggestionList.h"

#include "platform/foundation/Json.h"

namespace zm {

std::optional<SearchSuggestionList> parseSearchSuggestions(std::string_view body) {
    const auto answer = fnd::Json::parse(body);
    if (!answer.ok() || !answer.value().isDictionary())
        return std::nullopt;
    SearchSuggestionList list;
    const fnd::Value* result = answer.value().dictionaryValue().find("result");
    if (!result || !result->isArray())
        return list;
    for (const fnd::Value& entry : result->arrayValue()) {
        // Elements after the second are ignored, so a longer entry is still accepted.
        if (!entry.isArray() || entry.arrayValue().size() < 2)
            continue;
        const fnd::Value& keyword = entry.arrayValue()[0];
        const fnd::Value& count = entry.arrayValue()[1];
        if (!keyword.isString() || !(count.isString() || count.isNumber()))
            continue;
        // The count may come as text or as a number; a number is written back as JSON text, so
        // callers get a string either way.
        list.push_back({keyword.stringValue(), count.isString() ? count.stringValue() : fnd::Json::write(count)});
    }
    return list;
}

}  // namespace zm
