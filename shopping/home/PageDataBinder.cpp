#include "shopping/home/PageDataBinder.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NumberParsing.h"

#include <optional>

namespace zm::pagedata {
namespace {

constexpr std::string_view kOpen = "{$";
constexpr std::string_view kClose = "$}";
constexpr std::string_view kSeparator = "$$";

std::vector<std::string_view> pathComponents(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = path.find(kSeparator, from);
        if (at == std::string_view::npos)
            break;
        components.push_back(path.substr(from, at - from));
        from = at + kSeparator.size();
    }
    components.push_back(path.substr(from));
    return components;
}

const fnd::Value* memberOf(const fnd::Value* current, std::string_view key) {
    if (!current || !current->isDictionary())
        return nullptr;
    return current->dictionaryValue().find(key);
}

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
    const std::string_view path = placeholder.substr(kOpen.size(), placeholder.size() - kOpen.size() - kClose.size());
    const std::vector<std::string_view> components = pathComponents(path);
    // One component is a plain member name, brackets included.
    if (components.size() == 1)
        return memberOf(&data, components.front());
    const fnd::Value* current = &data;
    for (std::string_view component : components) {
        current = stepInto(current, component);
        if (!current)
            return nullptr;
    }
    return current;
}

std::string textOfBoundValue(const fnd::Value* value) {
    if (!value || value->isNull())
        return {};
    if (value->isString())
        return value->stringValue();
    if (value->isBool())
        return value->boolValue() ? "1" : "0";
    if (value->isInteger())
        return std::to_string(value->intValue());
    if (value->isReal())
        return fnd::shortestDouble(value->realValue());
    return fnd::Json::write(*value);
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    std::size_t from = 0;
    while ((from = text.find(what, from)) != std::string::npos) {
        text.replace(from, what.size(), with);
        from += with.size();
    }
}

// The bound value of a string holding placeholders; none when a whole-value placeholder finds nothing.
std::optional<fnd::Value> bindString(const std::string& text, const fnd::Value& data) {
    const std::vector<std::string> parts = getAllNeedSubstitutedParts(text);
    if (parts.size() == 1 && parts.front() == text) {
        const fnd::Value* found = resolvePlaceholder(parts.front(), data);
        if (!found)
            return std::nullopt;
        return *found;
    }
    std::string bound = text;
    for (const std::string& part : parts)
        replaceAll(bound, part, textOfBoundValue(resolvePlaceholder(part, data)));
    return fnd::Value(std::move(bound));
}

fnd::Value bindContainer(const fnd::Value& value, const fnd::Value& data) {
    if (value.isDictionary())
        return fnd::Value(updateWithPageData(value.dictionaryValue(), data));
    if (value.isArray())
        return fnd::Value(updateWithPageData(value.arrayValue(), data));
    return value;
}

}  // namespace

fnd::Dictionary updateWithPageData(const fnd::Dictionary& page, const fnd::Value& data) {
    fnd::Dictionary bound;
    for (const auto& [name, value] : page) {
        if (value.isString() && isNeedSubstitutedValue(value.stringValue())) {
            if (auto result = bindString(value.stringValue(), data))
                bound.set(name, std::move(*result));
        } else {
            bound.set(name, bindContainer(value, data));
        }
    }
    return bound;
}

fnd::Array updateWithPageData(const fnd::Array& page, const fnd::Value& data) {
    fnd::Array bound;
    bound.reserve(page.size());
    for (const fnd::Value& element : page)
        bound.push_back(bindContainer(element, data));
    return bound;
}

bool isNeedSubstitutedValue(std::string_view text) {
    if (text.size() < 4)
        return false;
    const std::size_t open = text.find(kOpen);
    return open != std::string_view::npos && text.find(kClose, open + kOpen.size()) != std::string_view::npos;
}

std::vector<std::string> getAllNeedSubstitutedParts(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find(kOpen, from);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find(kClose, open + kOpen.size());
        if (close == std::string_view::npos)
            break;
        parts.emplace_back(text.substr(open, close + kClose.size() - open));
        from = close + kClose.size();
    }
    return parts;
}

bool isArrayKeyComponent(std::string_view component) {
    const std::size_t open = component.find('[');
    const std::size_t close = component.find(']');
    return open != std::string_view::npos && close != std::string_view::npos && open < close;
}

std::pair<std::string, long long> splitKeyAndIndexOfArrayKeyComponent(std::string_view component) {
    const std::size_t open = component.find('[');
    if (open == std::string_view::npos)
        return {std::string(component), 0};
    return {std::string(component.substr(0, open)), static_cast<long long>(fnd::prefixInteger(component.substr(open + 1)))};
}

}  // namespace zm::pagedata
