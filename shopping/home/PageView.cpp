#include "shopping/home/PageView.h"

#include "shopping/home/ZMPageModels.h"
#include "shopping/home/ZMPageProtocols.h"
#include "shopping/home/ZMPageUtil.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/ValueForms.h"

#include <array>
#include <map>

namespace zm {
namespace {

struct PageClassEntry {
    std::string className;
    PageClassRole role;
};

std::map<std::string, PageClassEntry, std::less<>>& pageClassTable() {
    static auto* table = new std::map<std::string, PageClassEntry, std::less<>>();  // main thread only
    return *table;
}

constexpr std::array<std::string_view, 6> kColorMembers = {"backgroundColor", "_backgroundColor", "color",
                                                          "textColor",       "highlightedColor", "shadowColor"};
constexpr std::array<std::string_view, 4> kEdgeMembers = {"top", "left", "bottom", "right"};
constexpr std::array<std::string_view, 4> kSizeMembers = {"minSize", "shadowOffset", "size", "_size"};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& names, std::string_view key) {
    for (std::string_view name : names) {
        if (name == key)
            return true;
    }
    return false;
}

// A name begins with "_" when its first "_" stands at position 0.
bool beginsWithUnderscore(std::string_view name) { return !name.empty() && name.front() == '_'; }

bool isAdopter(const rt::Object& object) { return dynamic_cast<const ZMNeedSetDashAttributesProtocol*>(&object); }

std::optional<fnd::Value> pageColorValue(const fnd::Value& value) {
    if (!value.isString())
        return std::nullopt;
    auto color = ZMPageUtil::colorFromString(value.string());
    return color ? ui::colorValue(*color) : fnd::Value();
}

// The platform's text forms; a text that does not read gives zero values.
std::optional<fnd::Value> pageInsetsValue(const fnd::Value& value) {
    if (!value.isString())
        return std::nullopt;
    return ui::insetsValue(ui::readInsets(value).value_or(gfx::EdgeInsets{}));
}

std::optional<fnd::Value> pageSizeValue(const fnd::Value& value) {
    if (!value.isString())
        return std::nullopt;
    return ui::sizeValue(ui::readSize(value).value_or(gfx::Size{}));
}

// The picture the URL cache holds for the URL, handed on as its URL; null when it holds none.
std::optional<fnd::Value> pagePictureValue(const fnd::Value& value) {
    if (!value.isString())
        return std::nullopt;
    const std::string& url = value.string();
    if (url.empty() || !ui::URLCache::shared()->imageForURL(url))
        return fnd::Value();
    return value;
}

// A member's value converted by its name; a value in no conversion is passed on as it stands.
struct PageMemberValue {
    std::optional<fnd::Value> value;  // none: the wrong type for the conversion, skip the member
    bool converted = true;
};

PageMemberValue convertPageMember(const rt::Object& target, const fnd::Value& value, std::string_view key) {
    if (key == "style") {
        if (!value.isDictionary())
            return {};
        rt::Ref<rt::Object> style = pageview::toObject(value);
        return {style ? fnd::Value(std::move(style)) : fnd::Value()};
    }
    if (oneOf(kColorMembers, key))
        return {pageColorValue(value)};
    if (oneOf(kEdgeMembers, key) && target.isMemberOfClass(rt::ClassRegistry::classOf<ui::FourBorderStyle>()))
        return {pageColorValue(value)};
    if (key == "font") {
        if (!value.isString())
            return {};
        return {ui::fontValue(ZMPageUtil::fontFromString(value.string()))};
    }
    if (key == "margin" || key == "padding")
        return {pageInsetsValue(value)};
    if (oneOf(kSizeMembers, key))
        return {pageSizeValue(value)};
    if (key == "backgroundImage")
        return {pagePictureValue(value)};
    return {value, false};
}

}  // namespace

void PageClassRoles::registerClass(std::string documentName, std::string className, PageClassRole role) {
    pageClassTable()[std::move(documentName)] = PageClassEntry{std::move(className), role};
}

const rt::Class* PageClassRoles::classForDocumentName(std::string_view documentName) {
    auto found = pageClassTable().find(documentName);
    return found == pageClassTable().end() ? nullptr : rt::classNamed(found->second.className);
}

const rt::Class* PageClassRoles::classForDocumentName(std::string_view documentName, PageClassRole role) {
    auto found = pageClassTable().find(documentName);
    if (found == pageClassTable().end() || found->second.role != role)
        return nullptr;
    return rt::classNamed(found->second.className);
}

namespace pageview {

rt::Ref<rt::Object> toObject(const fnd::Value& document) {
    if (!document.isDictionary() || document.dictionaryValue().size() != 1)
        return nullptr;
    const auto& [name, members] = *document.dictionaryValue().begin();
    const rt::Class* cls = PageClassRoles::classForDocumentName(name);
    if (!cls || !cls->canCreateInstance())
        return nullptr;
    rt::Ref<rt::Object> object = cls->createInstance();
    if (!object)
        return nullptr;
    // Pages are never left out here: one that needs more reports itself unsupported.
    if (isAdopter(*object) && !dynamic_cast<const ZMPage*>(object.get()) && members.isDictionary()) {
        const PageFilters filters = PageFilters::fromDictionary(members.dictionaryValue(), "_");
        if (!filters.isEmpty() && !filters.allow(PageFilterSubject::current()))
            return nullptr;
    }
    if (!members.isDictionary())
        return object;
    initialWithJSON(*object, members.dictionaryValue());
    // Shared with the document, not copied: a large page keeps one dictionary per object.
    if (auto* holder = dynamic_cast<ZMViewAttributesHolder*>(object.get()))
        holder->keepViewAttributes(members);
    return object;
}

fnd::Array toObjectArray(const fnd::Array& elements) {
    fnd::Array result;
    result.reserve(elements.size());
    for (const fnd::Value& element : elements) {
        if (!element.isDictionary()) {
            result.push_back(element);
        } else if (rt::Ref<rt::Object> object = toObject(element)) {
            result.emplace_back(std::move(object));
        }
    }
    return result;
}

void initialWithJSON(rt::Object& target, const fnd::Dictionary& members) {
    const bool adopter = isAdopter(target);
    for (const auto& [name, raw] : members) {
        if (beginsWithUnderscore(name) != adopter)
            continue;
        PageMemberValue member = convertPageMember(target, raw, name);
        if (!member.value)
            continue;
        fnd::Value& value = *member.value;
        // Converted values stand as they are; other objects and arrays are built.
        if (!member.converted && value.isDictionary()) {
            rt::Ref<rt::Object> nested = toObject(value);
            value = nested ? fnd::Value(std::move(nested)) : fnd::Value();
        } else if (!member.converted && value.isArray()) {
            value = fnd::Value(toObjectArray(value.arrayValue()));
        }
        target.setValueForKey(value, adopter ? std::string_view(name).substr(1) : std::string_view(name));
    }
}

std::optional<fnd::Value> normalizeValue(const rt::Object& target, const fnd::Value& value, std::string_view key) {
    return convertPageMember(target, value, key).value;
}

}  // namespace pageview
}  // namespace zm
