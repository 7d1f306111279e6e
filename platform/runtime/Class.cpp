#include "platform/runtime/Class.h"

#include "platform/runtime/Object.h"

#include <cassert>
#include <deque>
#include <mutex>
#include <shared_mutex>

namespace rt {
namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct Registry {
    std::shared_mutex mutex;
    std::deque<std::unique_ptr<Class>> classes;  // never removed: pointers stay valid for the process
    std::unordered_map<std::string, const Class*, NameHash, std::equal_to<>> byName;
    std::unordered_map<std::type_index, const Class*> byType;

    Registry() {
        auto root = std::make_unique<Class>("Object", nullptr, std::type_index(typeid(Object)), nullptr);
        byName.emplace(root->name(), root.get());
        byType.emplace(typeid(Object), root.get());
        classes.push_back(std::move(root));
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

Class::Class(std::string name, const Class* superclass, std::type_index type, Factory factory)
    : m_name(std::move(name)), m_superclass(superclass), m_type(type), m_factory(std::move(factory)) {
    if (m_superclass) {
        m_properties = m_superclass->m_properties;
        for (const Property* property : m_properties)
            m_propertyIndex.emplace(property->name(), property);
        m_methods = m_superclass->m_methods;
    }
}

bool Class::isSubclassOfClass(const Class* other) const {
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls == other)
            return true;
    }
    return false;
}

Ref<Object> Class::createInstance() const { return m_factory ? m_factory() : nullptr; }

const Property* Class::property(std::string_view name) const {
    auto found = m_propertyIndex.find(name);
    return found == m_propertyIndex.end() ? nullptr : found->second;
}

const Method* Class::method(std::string_view selector) const {
    auto found = m_methods.find(selector);
    return found == m_methods.end() ? nullptr : found->second;
}

void Class::addProperty(Property property) {
    m_ownProperties.push_back(std::make_unique<Property>(std::move(property)));
    const Property* added = m_ownProperties.back().get();
    auto [slot, inserted] = m_propertyIndex.try_emplace(added->name(), added);
    if (inserted) {
        m_properties.push_back(added);
        return;
    }
    for (const Property*& listed : m_properties) {
        if (listed == slot->second)
            listed = added;
    }
    slot->second = added;
}

void Class::addMethod(Method method) {
    m_ownMethods.push_back(std::make_unique<Method>(std::move(method)));
    const Method* added = m_ownMethods.back().get();
    m_methods.insert_or_assign(added->selector(), added);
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
    if (auto found = table.byType.find(cls->m_type); found != table.byType.end())
        return *found->second;
    auto [named, inserted] = table.byName.try_emplace(cls->name(), cls.get());
    assert(inserted && "a class name is registered for another type");
    if (!inserted)
        return *named->second;
    table.byType.emplace(cls->m_type, cls.get());
    table.classes.push_back(std::move(cls));
    return *table.classes.back();
}

const Class* Property::nestedClass() const {
    if (!m_nestedClassName.empty())
        return ClassRegistry::classNamed(m_nestedClassName);
    return m_declaredObjectType ? ClassRegistry::classForType(*m_declaredObjectType) : nullptr;
}

Ref<Object> createInstance(std::string_view name) {
    const Class* cls = ClassRegistry::classNamed(name);
    return cls ? cls->createInstance() : nullptr;
}

}  // namespace rt
