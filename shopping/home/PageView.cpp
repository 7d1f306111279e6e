#include "shopping/home/PageView.h"

#include "shopping/home/PageDataBinder.h"
#include "shopping/home/ZMPageModels.h"
#include "shopping/home/ZMPageProtocols.h"
#include "shopping/home/ZMPageUtil.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/ValueForms.h"

#include <algorithm>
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

// The instance a one-key document object names; null for any other value and for a name without a role.
rt::Ref<rt::Object> instanceFor(const fnd::Value& document) {
    if (!document.isDictionary() || document.dictionaryValue().size() != 1)
        return nullptr;
    const rt::Class* cls = PageClassRoles::classForDocumentName(document.dictionaryValue().begin()->first);
    if (!cls || !cls->canCreateInstance())
        return nullptr;
    return cls->createInstance();
}

bool filteredOut(const rt::Object& object, bool adopter, const fnd::Value& members) {
    // Pages are never left out here: one that needs more reports itself unsupported.
    if (!adopter || dynamic_cast<const ZMPage*>(&object) || !members.isDictionary())
        return false;
    const PageFilters filters = PageFilters::fromDictionary(members.dictionaryValue(), "_");
    return !filters.isEmpty() && !filters.allow(PageFilterSubject::current());
}

rt::Ref<rt::Object> readWithData(fnd::Value& document, const fnd::Value& data);

// An object's members while a page is read together with its data: bound in place, all but the arrays the
// object reads, which are bound element by element as their objects are built.
struct PageBinding {
    const fnd::Value& data;
    fnd::Dictionary& members;
    std::vector<std::string> heldBack;

    bool holdsBack(const std::string& name) const {
        return std::find(heldBack.begin(), heldBack.end(), name) != heldBack.end();
    }

    // The value to set for a held-back array, which is bound where it stands.
    PageMemberValue bindArray(const rt::Object& target, const std::string& name) {
        // Taken out of its slot, so that an array held nowhere else is bound without a copy.
        fnd::Value array = members[name];
        members.set(name, fnd::Value());
        PageMemberValue member = convertPageMember(target, array, name);
        const bool readsObjects = member.value && !member.converted;
        // The copy it holds let go, so that the array is not copied either.
        member.value.reset();
        if (readsObjects) {
            fnd::Array objects;
            objects.reserve(array.count());
            for (fnd::Value& element : array.mutableArray()) {
                if (!element.isDictionary()) {
                    pagedata::bindNested(element, data);
                    objects.push_back(element);
                } else if (rt::Ref<rt::Object> object = readWithData(element, data)) {
                    objects.emplace_back(std::move(object));
                }
            }
            // Built already: set as it stands.
            member = {fnd::Value(std::move(objects)), true};
        } else {
            pagedata::bindNested(array, data);
            member = convertPageMember(target, array, name);
        }
        members.set(name, std::move(array));
        return member;
    }

    // For an object left out: its document is bound all the same.
    void bindHeldBack() {
        for (const std::string& name : heldBack) {
            fnd::Value array = members[name];
            members.set(name, fnd::Value());
            pagedata::bindNested(array, data);
            members.set(name, std::move(array));
        }
    }
};

// adopter: target is a page-model object (its cross-cast costs, so it is asked once an object).
void applyMembers(rt::Object& target, bool adopter, const fnd::Dictionary& members, PageBinding* binding) {
    for (const auto& [name, raw] : members) {
        if (beginsWithUnderscore(name) != adopter)
            continue;
        PageMemberValue member = binding && binding->holdsBack(name) ? binding->bindArray(target, name)
                                                                     : convertPageMember(target, raw, name);
        if (!member.value)
            continue;
        fnd::Value& value = *member.value;
        // Converted values stand as they are; other objects and arrays are built.
        if (!member.converted && value.isDictionary()) {
            rt::Ref<rt::Object> nested = pageview::toObject(value);
            value = nested ? fnd::Value(std::move(nested)) : fnd::Value();
        } else if (!member.converted && value.isArray()) {
            value = fnd::Value(pageview::toObjectArray(value.arrayValue()));
        }
        target.setValueForKey(value, adopter ? std::string_view(name).substr(1) : std::string_view(name));
    }
}

rt::Ref<rt::Object> built(rt::Ref<rt::Object> object, bool adopter, const fnd::Value& members, PageBinding* binding) {
    if (filteredOut(*object, adopter, members)) {
        if (binding)
            binding->bindHeldBack();
        return nullptr;
    }
    if (!members.isDictionary())
        return object;
    applyMembers(*object, adopter, members.dictionaryValue(), binding);
    // Shared with the document, not copied: a large page keeps one dictionary per object.
    if (auto* holder = dynamic_cast<ZMViewAttributesHolder*>(object.get()))
        holder->keepViewAttributes(members);
    return object;
}

rt::Ref<rt::Object> readWithData(fnd::Value& document, const fnd::Value& data) {
    const bool objectWithMembers = document.isDictionary() && document.dictionaryValue().size() == 1 &&
                                   document.dictionaryValue().begin()->second.isDictionary();
    rt::Ref<rt::Object> object = objectWithMembers ? instanceFor(document) : nullptr;
    if (!object) {
        // Bound as a whole first: its one member may be a placeholder that the data makes an object.
        pagedata::bindNested(document, data);
        return objectWithMembers ? nullptr : pageview::toObject(document);
    }
    fnd::Dictionary& wrapper = document.mutableDictionary();
    const std::string name = wrapper.begin()->first;
    // Taken out of the document, so that members held nowhere else are bound without a copy.
    fnd::Value members = wrapper.begin()->second;
    wrapper.set(name, fnd::Value());
    PageBinding binding{data, members.mutableDictionary(), {}};
    const bool adopter = isAdopter(*object);
    for (const auto& [key, value] : binding.members) {
        if (value.isArray() && beginsWithUnderscore(key) == adopter)
            binding.heldBack.push_back(key);
    }
    pagedata::bindMembersExcept(binding.members, data, binding.heldBack);
    rt::Ref<rt::Object> result = built(std::move(object), adopter, members, &binding);
    wrapper.set(name, std::move(members));
    return result;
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
    rt::Ref<rt::Object> object = instanceFor(document);
    if (!object)
        return nullptr;
    const bool adopter = isAdopter(*object);
    return built(std::move(object), adopter, document.dictionaryValue().begin()->second, nullptr);
}

rt::Ref<rt::Object> toObjectWithPageData(fnd::Value& document, const fnd::Value& data) {
    return readWithData(document, data);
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
    applyMembers(target, isAdopter(target), members, nullptr);
}

std::optional<fnd::Value> normalizeValue(const rt::Object& target, const fnd::Value& value, std::string_view key) {
    return convertPageMember(target, value, key).value;
}

}  // namespace pageview
}  // namespace zm
