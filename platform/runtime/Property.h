#pragma once
// One property of a class's property table: its name, its kind (deduced from the C++ type of the member
// when the class is described, see ClassDescription.h) and how to reach its value.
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
#include "platform/runtime/MemberFunction.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace rt {

class Class;
class Object;

enum class PropertyKind { String, Bool, Integer, Real, Value, Object, ObjectArray, StringArray };

class Property;

// Where a property's value lives, and plain functions that reach it. Describing a class makes no callable
// objects: one pair of functions serves every data member of one type (whatever its class), one pair every
// getter and setter pair of one class and type; they read what they need here.
struct PropertyAccess {
    using Setter = void (*)(const Property&, Object&, const fnd::Value&);
    using Getter = fnd::Value (*)(const Property&, const Object&);

    Setter set = nullptr;
    Getter get = nullptr;
    // The target as the declaring class, null when it is not one.
    void* (*self)(const Object&) = nullptr;
    // A data member: its distance in bytes from the start of the declaring class.
    std::ptrdiff_t offset = 0;
    // A getter and setter pair.
    detail::AnyMemberFunction getter = nullptr;
    detail::AnyMemberFunction setter = nullptr;
    // A property kept in a form of the class's own: its get and set functions.
    std::shared_ptr<const void> functions;
};

class Property {
public:
    Property(std::string name, PropertyKind kind, bool optional, std::string nestedClassName, PropertyAccess access,
             const std::type_info* declaredObjectType = nullptr)
        : m_name(std::move(name)), m_kind(kind), m_optional(optional),
          m_nestedClassName(std::move(nestedClassName)), m_declaredObjectType(declaredObjectType),
          m_access(std::move(access)) {}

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
    void set(Object& target, const fnd::Value& value) const { m_access.set(*this, target, value); }
    fnd::Value get(const Object& target) const { return m_access.get(*this, target); }
    const PropertyAccess& access() const { return m_access; }

private:
    std::string m_name;
    PropertyKind m_kind;
    bool m_optional;
    std::string m_nestedClassName;
    const std::type_info* m_declaredObjectType;  // U of Ref<U> and std::vector<Ref<U>>, else null
    PropertyAccess m_access;
};

}  // namespace rt
