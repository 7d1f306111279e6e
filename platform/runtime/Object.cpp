/*
 * Carries out by name what other code would do through C++ members: reading and setting
 * properties, calling operations, and storing or restoring an object. Each of these first asks
 * objectClass for the registered class and then looks the name up in that class's tables. Without
 * a class or a matching entry they fall back to a hook, a null or no action. Archiving builds on
 * the same property table, and restoring goes through setValueForKey.
 */
#include "platform/runtime/Object.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"

namespace rt {
namespace {

const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

}  // namespace

const Class* Object::objectClass() const {
    // Acquire pairs with the release below, so a thread that sees the pointer also sees the class
    // behind it. Threads may race to do the lookup; each simply stores what it found. A miss is
    // not cached, so a type registered later is still found.
    const Class* cls = m_class.load(std::memory_order_acquire);
    if (!cls) {
        cls = ClassRegistry::classForType(typeid(*this));
        if (cls)
            m_class.store(cls, std::memory_order_release);
    }
    return cls;
}

const std::string& Object::className() const {
    const Class* cls = objectClass();
    return cls ? cls->name() : emptyName();
}

bool Object::isKindOfClass(const Class* cls) const {
    const Class* own = objectClass();
    return cls && own && own->isSubclassOfClass(cls);
}

// The test of cls is needed because objectClass is null for an unregistered type, and null would
// otherwise equal null.
bool Object::isMemberOfClass(const Class* cls) const { return cls && objectClass() == cls; }

void Object::setValueForKey(const fnd::Value& value, std::string_view key) {
    const Class* cls = objectClass();
    const Property* property = cls ? cls->property(key) : nullptr;
    if (!property) {
        setValueForUndefinedKey(value, key);
        return;
    }
    // Comes after the lookup, so a null for an undeclared name still reaches the hook.
    if (!value.isNull())
        property->set(*this, value);
}

fnd::Value Object::valueForKey(std::string_view key) const {
    const Class* cls = objectClass();
    const Property* property = cls ? cls->property(key) : nullptr;
    return property ? property->get(*this) : valueForUndefinedKey(key);
}

void Object::setValuesForKeysWithDictionary(const fnd::Dictionary& values) {
    for (const auto& [key, value] : values)
        setValueForKey(value, key);
}

void Object::setValueForUndefinedKey(const fnd::Value&, std::string_view) {}

fnd::Value Object::valueForUndefinedKey(std::string_view) const { return fnd::Value(); }

bool Object::respondsToSelector(std::string_view selector) const {
    const Class* cls = objectClass();
    return cls && cls->method(selector);
}

fnd::Value Object::performSelector(std::string_view selector) { return perform(selector, nullptr, 0); }

fnd::Value Object::performSelector(std::string_view selector, const fnd::Value& argument) {
    return perform(selector, &argument, 1);
}

fnd::Value Object::performSelector(std::string_view selector, const fnd::Value& first, const fnd::Value& second) {
    const fnd::Value arguments[] = {first, second};
    return perform(selector, arguments, 2);
}

fnd::Value Object::perform(std::string_view selector, const fnd::Value* arguments, std::size_t count) {
    const Class* cls = objectClass();
    const Method* method = cls ? cls->method(selector) : nullptr;
    if (!method)
        return fnd::Value();
    // The operation may drop the last outside reference to this object.
    auto protector = weak_from_this().lock();
    return method->invoke(*this, count > 0 ? arguments[0] : fnd::Value::null(),
                          count > 1 ? arguments[1] : fnd::Value::null());
}

void Object::encodeWithCoder(KeyedArchiver& coder) const {
    const Class* cls = objectClass();
    if (!cls)
        return;
    // In an unkeyed archive the order of this table is the only link between a value and its
    // property. With values 1, null, 3 all three are stored; leaving out the null would put 3 into
    // the second property.
    for (const Property* property : cls->properties()) {
        fnd::Value value = property->get(*this);
        if (!coder.allowsKeyedCoding())
            coder.encodeValue(value);  // nulls too: positions carry the names
        else if (!value.isNull())
            coder.encodeValueForKey(value, property->name());
    }
}

void Object::initWithCoder(const KeyedUnarchiver& coder) {
    const Class* cls = objectClass();
    if (!cls)
        return;
    for (const Property* property : cls->properties()) {
        // decodeValue is called once for every property, even when it answers null, to stay in
        // step with encodeWithCoder.
        const fnd::Value& value =
            coder.allowsKeyedCoding() ? coder.decodeValueForKey(property->name()) : coder.decodeValue();
        // Uses the ordinary conversions, and a null or absent field leaves the property as the new
        // instance had it.
        setValueForKey(value, property->name());
    }
}

}  // namespace rt
