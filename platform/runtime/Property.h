#pragma once
// One property of a class's property table: its name, its kind (deduced from the C++ type of the member
// when the class is described, see ClassDescription.h) and its type-erased accessors.
//
// Conversions when a value is set by name:
//   text            from a text, or a number/bool written as text ("12", "1.5", "1"/"0")
//   bool            from a bool, a number (non-zero), or a text ("true"/"YES"/"1" ... true, "false"/"0" false)
//   integer, real   from a number, a bool, or a text read by prefix ("  12abc" -> 12, "abc" -> 0)
//   fnd::Value      as it is
//   object          an object of the declared type, or a dictionary made into an object of the class
//                   named for the property (else the declared type's class)
//   object array    an array whose dictionaries become objects that way; other elements are skipped
//   text array      an array whose elements convert to text; others are skipped
// A value of any other kind leaves the property as it is, and so does null.

#include "platform/foundation/Value.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace rt {

class Class;
class Object;

enum class PropertyKind { String, Bool, Integer, Real, Value, Object, ObjectArray, StringArray };

class Property {
public:
    using Setter = std::function<void(Object&, const fnd::Value&, const Property&)>;
    using Getter = std::function<fnd::Value(const Object&)>;

    Property(std::string name, PropertyKind kind, bool optional, std::string nestedClassName, Setter setter,
             Getter getter, const std::type_info* declaredObjectType = nullptr)
        : m_name(std::move(name)), m_kind(kind), m_optional(optional),
          m_nestedClassName(std::move(nestedClassName)), m_declaredObjectType(declaredObjectType),
          m_setter(std::move(setter)), m_getter(std::move(getter)) {}

    const std::string& name() const { return m_name; }
    PropertyKind kind() const { return m_kind; }
    // Declared as std::optional: reads as null while unset.
    bool isOptional() const { return m_optional; }
    // The class that nested dictionaries are made into; empty for the declared type's own class.
    const std::string& nestedClassName() const { return m_nestedClassName; }
    // The class nested dictionaries become: the one named for the property, else the registered class of
    // the declared object or element type; null for other kinds and for unregistered classes.
    const Class* nestedClass() const;

    // Both do nothing for an object that is not of the declaring class.
    void set(Object& target, const fnd::Value& value) const { m_setter(target, value, *this); }
    fnd::Value get(const Object& target) const { return m_getter(target); }

private:
    std::string m_name;
    PropertyKind m_kind;
    bool m_optional;
    std::string m_nestedClassName;
    const std::type_info* m_declaredObjectType;  // U of Ref<U> and std::vector<Ref<U>>, else null
    Setter m_setter;
    Getter m_getter;
};

}  // namespace rt
