#pragma once
// Class metadata: name, superclass, factory, property table and selectors. Classes are registered by
// name explicitly (registerClass in ClassDescription.h, called from a module's registerClasses()), never
// by static initialisers; once registered a class lives for the process and never changes. Its tables
// are filled by its description at the first look at them (its ancestors' first), on whichever thread
// looks first: a launch registers hundreds of classes and reads the tables of a few.

#include "platform/runtime/Method.h"
#include "platform/runtime/Property.h"
#include "platform/runtime/Ref.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace rt {

class Object;

class Class {
public:
    using Factory = Ref<Object> (*)();
    // Fills the class's own tables (ClassDescription's adds).
    using Describer = void (*)(Class&);

    const std::string& name() const { return m_name; }
    // Null only for the root class "Object".
    const Class* superclass() const { return m_superclass; }
    // This class or one of its ancestors is other.
    bool isSubclassOfClass(const Class* other) const;

    // A class without a factory (an abstract one, or one whose objects need arguments) creates nothing.
    bool canCreateInstance() const { return static_cast<bool>(m_factory); }
    Ref<Object> createInstance() const;

    // Own and inherited properties and selectors; a subclass's declaration of a name replaces its
    // ancestor's.
    const Property* property(std::string_view name) const;
    const std::vector<const Property*>& properties() const;
    const Method* method(std::string_view selector) const;

    Class(std::string name, const Class* superclass, std::type_index type, Factory factory,
          Describer describer = nullptr);
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

private:
    friend class ClassRegistry;
    template <class T>
    friend class ClassDescription;
    void addProperty(Property declared);
    void addMethod(Method method);
    // Runs the description once (the superclass's before), so that the tables below are complete.
    void describe() const;

    // Own declarations only, keyed by the names their Property and Method hold: a class copies nothing
    // of its ancestors' tables (hundreds of classes are registered at every launch), and lookups go up
    // the chain, the nearest declaration first.
    template <class V>
    using NameMap = std::unordered_map<std::string_view, V>;
    const Property* ownProperty(std::string_view name) const;
    // Up the chain, without describing: for the description's own adds.
    const Property* describedProperty(std::string_view name) const;

    std::string m_name;
    const Class* m_superclass;
    std::type_index m_type;
    Factory m_factory;
    Describer m_describer;
    mutable std::once_flag m_described;
    std::vector<std::unique_ptr<Property>> m_ownProperties;
    std::vector<std::unique_ptr<Method>> m_ownMethods;
    std::vector<const Property*> m_properties;  // inherited and own, in declaration order
    NameMap<const Property*> m_propertyIndex;
    NameMap<const Method*> m_methods;
};

// The process-wide table of classes, by name and by C++ type.
class ClassRegistry {
public:
    // A registered class by name; null when none.
    static const Class* classNamed(std::string_view name);
    // The class registered for a C++ type; null when none. The root "Object" is always there.
    static const Class* classForType(const std::type_info& type);
    template <class T>
    static const Class* classOf() {
        return classForType(typeid(T));
    }
    // Adds a class made by registerClass. A type registered before keeps its class (registering again is
    // harmless); a name taken by another type is a programming error.
    static const Class& add(std::unique_ptr<Class> cls);
};

inline const Class* classNamed(std::string_view name) { return ClassRegistry::classNamed(name); }
// A new instance of the class named name; null when there is no such class or it cannot create one.
Ref<Object> createInstance(std::string_view name);

}  // namespace rt
