#pragma once
// Joins a page document with its data document: a bound copy of the page document in which string
// members holding placeholders "{$path$}" take values from the data. A path is components separated by
// "$$"; a component is a key, optionally followed by an index in brackets ("items[2]", "[0]").
//
// A string that is exactly one placeholder takes the value found, of any JSON type (and the member is
// left out when nothing is found); otherwise each placeholder is replaced by the text of its value:
// strings as they stand, numbers in their shortest decimal form, booleans "1" or "0", arrays and objects
// as compact JSON, and nothing found as the empty text. Strings directly in arrays and member names are
// never bound.

#include "platform/foundation/Value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zm::pagedata {

// The page is bound where it stands: handed over (moved) it is not copied, and containers it shares
// with other values are copied before they change, so those values stay as they were.
fnd::Dictionary updateWithPageData(fnd::Dictionary page, const fnd::Value& data);
fnd::Array updateWithPageData(fnd::Array page, const fnd::Value& data);

// For a reader that binds a page while it reads it, one object at a time. The members of page bound as
// updateWithPageData binds them, except the members named in `later`, left as they stand for the reader
// to bind with bindNested.
void bindMembersExcept(fnd::Dictionary& page, const fnd::Value& data, const std::vector<std::string>& later);
// The objects and arrays inside value bound as updateWithPageData binds them (a string standing alone is
// not: as in an array, it is never bound).
void bindNested(fnd::Value& value, const fnd::Value& data);

// At least 4 characters, with a "{$" and a "$}" after it.
bool isNeedSubstitutedValue(std::string_view text);
// The placeholders of text, each with its "{$" and "$}", in order (repeats included).
std::vector<std::string> getAllNeedSubstitutedParts(std::string_view text);
// The component has a "[" before its first "]".
bool isArrayKeyComponent(std::string_view component);
// The key before the first "[" and the integer after it (no digits: 0).
std::pair<std::string, long long> splitKeyAndIndexOfArrayKeyComponent(std::string_view component);

}  // namespace zm::pagedata
