#pragma once
// The base of every object that takes part in the runtime: its class (looked up by its dynamic type in the
// class registry), kind and exact-class tests, properties read and set by name, named operations
// (selectors) and keyed archiving. Objects are made through factories so that weak self-references work.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <atomic>
#include <string>
#include <string_view>

namespace rt {

class Class;
class KeyedArchiver;
class KeyedUnarchiver;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // The registered class of the object's dynamic type; null when that type was never registered (such
    // an object has no properties or selectors and is of no class).
    const Class* objectClass() const;
    // The class name, or "" for an unregistered type.
    const std::string& className() const;
    // The object's class is cls or a subclass of it; false for a null cls.
    bool isKindOfClass(const Class* cls) const;
    // The object's class is exactly cls.
    bool isMemberOfClass(const Class* cls) const;

    // Sets a declared property by name with the runtime's conversions (see Property.h). A null value
    // leaves the property as it is; an undeclared name goes to setValueForUndefinedKey.
    void setValueForKey(const fnd::Value& value, std::string_view key);
    // The property's value; valueForUndefinedKey for an undeclared name.
    fnd::Value valueForKey(std::string_view key) const;
    // Sets each entry by its key, in the dictionary's order.
    virtual void setValuesForKeysWithDictionary(const fnd::Dictionary& values);
    // Hooks for names without a property: ignore, and answer null.
    virtual void setValueForUndefinedKey(const fnd::Value& value, std::string_view key);
    virtual fnd::Value valueForUndefinedKey(std::string_view key) const;

    // Named operations registered for the class. Missing arguments are null, extra ones are ignored; an
    // unknown selector does nothing and answers null.
    bool respondsToSelector(std::string_view selector) const;
    fnd::Value performSelector(std::string_view selector);
    fnd::Value performSelector(std::string_view selector, const fnd::Value& argument);
    fnd::Value performSelector(std::string_view selector, const fnd::Value& first, const fnd::Value& second);

    // Archiving. The defaults store and restore every declared property: by name in a keyed archive, in
    // the order of the property table in an unkeyed one.
    virtual void encodeWithCoder(KeyedArchiver& coder) const;
    virtual void initWithCoder(const KeyedUnarchiver& coder);

private:
    fnd::Value perform(std::string_view selector, const fnd::Value* arguments, std::size_t count);

    mutable std::atomic<const Class*> m_class{nullptr};  // cached once found; classes live for the process
};

}  // namespace rt
