/*
 * Replaces placeholders in a page document with values looked up in a data document. Both
 * updateWithPageData forms walk the page through bindMembersExcept and bindNested, which call each
 * other down the tree, while bindString handles each string member that holds a placeholder. Paths
 * are resolved to pointers into the data, which is read and never changed, and a value is copied
 * out before it enters the page. Nothing is kept between calls.
 */
#include "shopping/home/PageDataBinder.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NumberParsing.h"

#include <algorithm>
#include <optional>

namespace zm::pagedata {
namespace {

constexpr std::string_view kOpen = "{$";
constexpr std::string_view kClose = "$}";
constexpr std::string_view kSeparator = "$$";

// Accepts null and non-dictionaries and answers null, so a path that breaks off midway needs no
// separate check.
const fnd::Value* memberOf(const fnd::Value* current, std::string_view key) {
    if (!current || !current->isDictionary())
        return nullptr;
    return current->dictionaryValue().find(key);
}

// Takes one component of a longer path: "items[2]" finds member "items" and then its third
// element, while "[0]" indexes the current value itself. A negative index, one past the end or a
// value that is no array gives null.
const fnd::Value* stepInto(const fnd::Value* current, std::string_view component) {
    if (!isArrayKeyComponent(component))
        return memberOf(current, component);
    const auto [key, index] = splitKeyAndIndexOfArrayKeyComponent(component);
    if (!key.empty())
        current = memberOf(current, key);
    if (!current || !current->isArray() || index < 0 || static_cast<std::size_t>(index) >= current->count())
        return nullptr;
    return &current->arrayValue()[static_cast<std::size_t>(index)];
}

// The value a placeholder names in the data; null when it finds none.
const fnd::Value* resolvePlaceholder(std::string_view placeholder, const fnd::Value& data) {
    // The placeholder comes with its marks, so it has at least 4 characters and the subtraction
    // cannot wrap; "{$a$$b$}" leaves "a$$b".
    const std::string_view path = placeholder.substr(kOpen.size(), placeholder.size() - kOpen.size() - kClose.size());
    // One component is a plain member name, brackets included.
    if (path.find(kSeparator) == std::string_view::npos)
        return memberOf(&data, path);
    // Indexes count from here on, in paths of two or more components: "{$items[2]$$name$}" reads
    // the third item, whereas "{$items[2]$}" was looked up above as a member named "items[2]".
    const fnd::Value* current = &data;
    std::size_t from = 0;
    while (current) {
        const std::size_t at = path.find(kSeparator, from);
        current = stepInto(current, path.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        // Tested after the step, so that the last component, which no separator follows, is walked
        // too.
        if (at == std::string_view::npos)
            break;
        from = at + kSeparator.size();
    }
    return current;
}

// Where the next placeholder of text from `from` stands, "{$" to "$}"; none past the last.
std::optional<std::pair<std::size_t, std::size_t>> nextPlaceholder(std::string_view text, std::size_t from) {
    const std::size_t open = text.find(kOpen, from);
    if (open == std::string_view::npos)
        return std::nullopt;
    // Searching past the opening mark keeps its "$" from also serving as the closing one: "{$}" is
    // no placeholder, "{$$}" is one with an empty path.
    const std::size_t close = text.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::pair{open, close + kClose.size()};
}

// A null found in the data adds nothing, just like a path that finds nothing.
void appendTextOfBoundValue(const fnd::Value* value, std::string& out) {
    if (!value || value->isNull())
        return;
    if (value->isString())
        out += value->string();
    else if (value->isBool())
        out += value->boolValue() ? "1" : "0";
    else if (value->isInteger())
        out += std::to_string(value->intValue());
    else if (value->isReal())
        out += fnd::shortestDouble(value->realValue());
    else
        out += fnd::Json::write(*value);
}

// The bound value of a string holding placeholders; none when a whole-value placeholder finds nothing.
// The text is read once from the left: a value put in is never read for placeholders again.
std::optional<fnd::Value> bindString(const std::string& text, const fnd::Value& data) {
    auto placeholder = nextPlaceholder(text, 0);
    // Only a placeholder spanning the whole text keeps the value's type. "{$a$}{$b$}" has 10
    // characters and its first placeholder ends at 5, so it is joined as text below.
    if (placeholder && placeholder->first == 0 && placeholder->second == text.size()) {
        const fnd::Value* found = resolvePlaceholder(text, data);
        if (!found)
            return std::nullopt;
        // A null found in the data is still a result: the member becomes null instead of being
        // left out.
        return *found;
    }
    std::string bound;
    std::size_t from = 0;
    // With n = 3, "Hi {$n$}!" has its placeholder from 3 to 8: "Hi " is copied, "3" added, and the
    // rest from 8, "!", follows after the loop.
    for (; placeholder; placeholder = nextPlaceholder(text, from)) {
        const auto [open, end] = *placeholder;
        bound.append(text, from, open - from);
        appendTextOfBoundValue(resolvePlaceholder(std::string_view(text).substr(open, end - open), data), bound);
        from = end;
    }
    bound.append(text, from);
    return fnd::Value(std::move(bound));
}

}  // namespace

// Storage shared with another value is copied first.
void bindNested(fnd::Value& value, const fnd::Value& data) {
    if (value.isDictionary()) {
        bindMembersExcept(value.mutableDictionary(), data, {});
    } else if (value.isArray()) {
        for (fnd::Value& element : value.mutableArray()) {
            if (element.isDictionary() || element.isArray())
                bindNested(element, data);
        }
    }
}

void bindMembersExcept(fnd::Dictionary& page, const fnd::Value& data, const std::vector<std::string>& later) {
    // Names are collected and removed after the loop, because removing a member would disturb the
    // iteration; the sets inside it replace members that already exist.
    std::vector<std::string> leftOut;
    for (const auto& [name, value] : page) {
        if (std::find(later.begin(), later.end(), name) != later.end())
            continue;
        if (value.isString() && isNeedSubstitutedValue(value.string())) {
            if (auto result = bindString(value.string(), data))
                page.set(name, std::move(*result));
            else
                leftOut.push_back(name);
        } else if (value.isDictionary() || value.isArray()) {
            // Taken out of its slot first, so that a page held nowhere else is bound without a copy.
            fnd::Value nested = value;
            // Emptying the slot drops the page's own hold on the storage; from here `value` no
            // longer shows the container, so work goes through `nested`.
            page.set(name, fnd::Value());
            bindNested(nested, data);
            page.set(name, std::move(nested));
        }
    }
    for (const std::string& name : leftOut)
        page.remove(name);
}

fnd::Dictionary updateWithPageData(fnd::Dictionary page, const fnd::Value& data) {
    bindMembersExcept(page, data, {});
    return page;
}

fnd::Array updateWithPageData(fnd::Array page, const fnd::Value& data) {
    for (fnd::Value& element : page) {
        if (element.isDictionary() || element.isArray())
            bindNested(element, data);
    }
    return page;
}

// Finds the same first pair of marks as nextPlaceholder, so a string let through here has at least
// one placeholder for bindString. Four characters is the shortest, "{$$}".
bool isNeedSubstitutedValue(std::string_view text) {
    if (text.size() < 4)
        return false;
    const std::size_t open = text.find(kOpen);
    return open != std::string_view::npos && text.find(kClose, open + kOpen.size()) != std::string_view::npos;
}

std::vector<std::string> getAllNeedSubstitutedParts(std::string_view text) {
    std::vector<std::string> parts;
    for (auto placeholder = nextPlaceholder(text, 0); placeholder; placeholder = nextPlaceholder(text, placeholder->second))
        parts.emplace_back(text.substr(placeholder->first, placeholder->second - placeholder->first));
    return parts;
}

// Compares the first of each bracket: "a]b[0]" is no array key, since its first "]" stands before
// the "[".
bool isArrayKeyComponent(std::string_view component) {
    const std::size_t open = component.find('[');
    const std::size_t close = component.find(']');
    return open != std::string_view::npos && close != std::string_view::npos && open < close;
}

std::pair<std::string, long long> splitKeyAndIndexOfArrayKeyComponent(std::string_view component) {
    const std::size_t open = component.find('[');
    if (open == std::string_view::npos)
        return {std::string(component), 0};
    // "items[2]" gives "items" and 2, "[0]" an empty key and 0. Text after the integer is ignored,
    // so "m[1][2]" gives "m" and 1; a second index needs its own component, "m[1]$$[2]".
    return {std::string(component.substr(0, open)), static_cast<long long>(fnd::prefixInteger(component.substr(open + 1)))};
}

}  // namespace zm::pagedata
