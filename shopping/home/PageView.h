#pragma once
// The page document reader: turns a page document (JSON of one-key objects, each naming a class) into
// live objects: page models, views and styles. Documents come from a server, so the reader creates only
// the classes registered here for a role, under their document names, and sets only the properties
// those classes declare; any other name builds nothing.
//
// Page-model objects (adopters of ZMNeedSetDashAttributesProtocol) take the members whose names begin
// with "_" (the property is the rest of the name); views and styles take the others. Values are
// converted by member name (colours, fonts, insets, sizes, pictures, nested styles) before they are set.
// View items and layouts also keep their whole document object as their attribute dictionary, whose
// plain members they apply to the views they create.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Class;
class Object;
}  // namespace rt

namespace zm {

enum class PageClassRole { PageModel, View, Style };

// The classes documents may name.
class PageClassRoles {
public:
    // Lets documents name the runtime class className as documentName. Registering again replaces.
    static void registerClass(std::string documentName, std::string className, PageClassRole role);
    // The runtime class a document name stands for; null for a name without a role.
    static const rt::Class* classForDocumentName(std::string_view documentName);
    // The same, only for a name registered with that role.
    static const rt::Class* classForDocumentName(std::string_view documentName, PageClassRole role);
};

namespace pageview {

// The object a one-key dictionary describes, after the filters; null for a value that is not a
// dictionary of exactly one member, an unknown class, or an object the filters leave out. A view item
// or layout keeps its document object as its attribute dictionary.
rt::Ref<rt::Object> toObject(const fnd::Value& document);
// The object of the document bound to data: what toObject answers for the document as
// pagedata::updateWithPageData binds it. The document is bound where it stands, to the same result, each
// object's part just before the object is built: a long page is walked once rather than once to bind it
// and again to read it.
rt::Ref<rt::Object> toObjectWithPageData(fnd::Value& document, const fnd::Value& data);
// Every dictionary element made into its object (elements that build nothing are dropped); other
// elements are kept as they are.
fnd::Array toObjectArray(const fnd::Array& elements);
// Applies a document object's members to target, each converted by normalizeValue and nested objects
// built.
void initialWithJSON(rt::Object& target, const fnd::Dictionary& members);
// The value to set for a member (by its full name) on target; none when the value has the wrong type
// for the member's conversion and is to be skipped.
std::optional<fnd::Value> normalizeValue(const rt::Object& target, const fnd::Value& value, std::string_view key);

}  // namespace pageview
}  // namespace zm
