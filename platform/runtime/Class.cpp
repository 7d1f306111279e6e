/*
 * Keeps the process-wide table of classes and answers lookups of their properties, methods and
 * instances. A class enters through ClassRegistry::add under an exclusive lock, while lookups by
 * name or type share the lock. Its own tables stay empty until property, properties or method is
 * first called: describe then completes the ancestors and runs the describer, which fills the
 * tables through addProperty and addMethod. From then on they are read without a lock.
 */
#include "platform/runtime/Class.h"

#include "platform/runtime/Object.h"

#include <cassert>
#include <deque>
#include <mutex>
#include <shared_mutex>

namespace rt {
namespace {

struct Registry {
    std::shared_mutex mutex;
    std::deque<std::unique_ptr<Class>> classes;  // never removed: pointers stay valid for the process
    std::unordered_map<std::string_view, const Class*> byName;  // keyed by the classes' own names
    std::unordered_map<std::type_index, const Class*> byType;

    Registry() {
        // Room for the classes a launch registers, so that the tables are not rebuilt while they grow.
        byName.reserve(kExpectedClasses);
        byType.reserve(kExpectedClasses);
        // The root goes in directly rather than through ClassRegistry::add, which would call
        // registry() again while its static instance is still being built. It has no factory, so
        // creating an "Object" by name gives null.
        auto root = std::make_unique<Class>("Object", nullptr, std::type_index(typeid(Object)), nullptr);
        byName.emplace(root->name(), root.get());
        byType.emplace(typeid(Object), root.get());
        classes.push_back(std::move(root));
    }

    static constexpr std::size_t kExpectedClasses = 1024;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

Class::Class(std::string name, const Class* superclass, std::type_index type, Factory factory, Describer describer)
    : m_name(std::move(name)), m_superclass(superclass), m_type(type), m_factory(factory), m_describer(describer) {}

void Class::describe() const {
    // Threads that arrive during the first run wait here until it ends. A describer must therefore
    // not call property, properties or method on its own class, since that would enter the same
    // once_flag again.
    std::call_once(m_described, [this] {
        // Classes are made (not const) by registerClass and only handed out const: the tables are filled
        // here once, before any reader sees them.
        Class& self = const_cast<Class&>(*this);
        // The inherited list is copied after the superclass is complete and before the describer
        // runs, so that addProperty can find and replace inherited entries.
        if (m_superclass) {
            m_superclass->describe();
            self.m_properties = m_superclass->m_properties;
        }
        if (m_describer)
            m_describer(self);
    });
}

bool Class::isSubclassOfClass(const Class* other) const {
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls == other)
            return true;
    }
    return false;
}

Ref<Object> Class::createInstance() const { return m_factory ? m_factory() : nullptr; }

const Property* Class::ownProperty(std::string_view name) const {
    auto found = m_propertyIndex.find(name);
    return found == m_propertyIndex.end() ? nullptr : found->second;
}

// Skips describe because addProperty calls it from inside the running description; by then the
// ancestors are already complete.
const Property* Class::describedProperty(std::string_view name) const {
    for (const Class* cls = this; cls; cls = cls->m_superclass)
        if (const Property* found = cls->ownProperty(name))
            return found;
    return nullptr;
}

const Property* Class::property(std::string_view name) const {
    describe();
    return describedProperty(name);
}

const std::vector<const Property*>& Class::properties() const {
    describe();
    return m_properties;
}

const Method* Class::method(std::string_view selector) const {
    describe();
    // Reading the ancestors' tables directly is sound because describe has filled them before this
    // class's own.
    for (const Class* cls = this; cls; cls = cls->m_superclass)
        if (auto found = cls->m_methods.find(selector); found != cls->m_methods.end())
            return found->second;
    return nullptr;
}

void Class::addProperty(Property declared) {
    // Looked up before the index changes, as afterwards the name would already lead to the new
    // declaration.
    const Property* replaced = describedProperty(declared.name());
    m_ownProperties.push_back(std::make_unique<Property>(std::move(declared)));
    const Property* added = m_ownProperties.back().get();
    // When the name is already indexed, the map keeps its old key, a view into the earlier
    // Property's name. That Property stays in m_ownProperties, so the view remains valid.
    m_propertyIndex.insert_or_assign(std::string_view(added->name()), added);
    if (!replaced) {
        m_properties.push_back(added);
        return;
    }
    // A redeclared name keeps its place in the list: with title and price inherited, a new title
    // still comes first, and the superclass's own list is untouched.
    for (const Property*& listed : m_properties) {
        if (listed == replaced)
            listed = added;
    }
}

void Class::addMethod(Method method) {
    m_ownMethods.push_back(std::make_unique<Method>(std::move(method)));
    const Method* added = m_ownMethods.back().get();
    m_methods.insert_or_assign(std::string_view(added->selector()), added);
}

const Class* ClassRegistry::classNamed(std::string_view name) {
    Registry& table = registry();
    std::shared_lock lock(table.mutex);
    auto found = table.byName.find(name);
    return found == table.byName.end() ? nullptr : found->second;
}

const Class* ClassRegistry::classForType(const std::type_info& type) {
    Registry& table = registry();
    std::shared_lock lock(table.mutex);
    auto found = table.byType.find(std::type_index(type));
    return found == table.byType.end() ? nullptr : found->second;
}

const Class& ClassRegistry::add(std::unique_ptr<Class> cls) {
    Registry& table = registry();
    std::unique_lock lock(table.mutex);
    // The type is checked again under the exclusive lock, since two threads may both have found it
    // unregistered before calling. The later class is dropped and the first one returned.
    if (auto found = table.byType.find(cls->m_type); found != table.byType.end())
        return *found->second;
    // Both tables hold raw pointers, and the key views the class's own name; moving the unique_ptr
    // into the deque below leaves the Class where it is.
    auto [named, inserted] = table.byName.try_emplace(std::string_view(cls->name()), cls.get());
    assert(inserted && "a class name is registered for another type");
    if (!inserted)
        return *named->second;
    table.byType.emplace(cls->m_type, cls.get());
    table.classes.push_back(std::move(cls));
    return *table.classes.back();
}

const Class* Property::nestedClass() const {
    // A name given in the description wins over the declared C++ type. The lookup is made at each
    // call, so the nested class may be registered after the property is described; until then the
    // result is null.
    if (!m_nestedClassName.empty())
        return ClassRegistry::classNamed(m_nestedClassName);
    return m_declaredObjectType ? ClassRegistry::classForType(*m_declaredObjectType) : nullptr;
}

Ref<Object> createInstance(std::string_view name) {
    const Class* cls = ClassRegistry::classNamed(name);
    return cls ? cls->createInstance() : nullptr;
}

}  // namespace rt
