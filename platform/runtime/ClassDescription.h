#pragma once
// Declaring and registering a class. A class describes its properties and selectors once, in a static
// member that the registration calls:
//
//     class Item : public rt::Object {
//     public:
//         static void describeClass(rt::ClassDescription<Item>& d) {
//             d.add("title", &Item::m_title)
//              .add("price", &Item::m_price)
//              .add("seller", &Item::m_seller)              // Ref<User>: a dictionary becomes a User
//              .add("skus", &Item::m_skus, "ItemSku")        // std::vector<Ref<Sku>> made as ItemSku
//              .add("name", &Item::name, &Item::setName)     // getter and setter
//              .method("reload", &Item::reload);            // a selector with 0-2 arguments
//         }
//     private:
//         std::string m_title; double m_price = 0; Ref<User> m_seller; ...
//     };
//
//     void registerClasses() { rt::registerClass<Item>("Item"); rt::registerClass<Book, Item>("Book"); }
//
// The kind of each property follows from its C++ type (PropertyTraits.h); subclasses inherit their
// superclass's table. Objects are made by T::create() when T has one, else by make_shared<T>() when T
// can be default-constructed; otherwise the class creates nothing by name.

#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PropertyTraits.h"

#include <cassert>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace rt {

template <class T>
class ClassDescription {
public:
    explicit ClassDescription(Class& cls) : m_class(cls) {}

    // A data member of T (or of one of its bases). nestedClass names the class that dictionaries become
    // for object and object-array members; empty means the member's declared type.
    template <class U, class M>
        requires std::derived_from<T, U>
    ClassDescription& add(std::string name, M U::*member, std::string nestedClass = {}) {
        using Traits = detail::PropertyTraits<M>;
        m_class.addProperty(Property(
            std::move(name), Traits::kind, detail::kIsOptional<M>, std::move(nestedClass),
            [member](Object& target, const fnd::Value& value, const Property& property) {
                if (T* self = dynamic_cast<T*>(&target))
                    Traits::assign(self->*member, value, property.nestedClassName());
            },
            [member](const Object& target) {
                const T* self = dynamic_cast<const T*>(&target);
                return self ? Traits::toValue(self->*member) : fnd::Value();
            },
            detail::DeclaredObjectType<M>::get()));
        return *this;
    }

    // A getter and setter pair (member functions of T or of a base); the setter runs only when the value
    // converts.
    template <class Getter, class Setter>
        requires std::is_member_function_pointer_v<Getter> && std::is_member_function_pointer_v<Setter>
    ClassDescription& add(std::string name, Getter getter, Setter setter, std::string nestedClass = {}) {
        using M = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        using Traits = detail::PropertyTraits<M>;
        m_class.addProperty(Property(
            std::move(name), Traits::kind, detail::kIsOptional<M>, std::move(nestedClass),
            [getter, setter](Object& target, const fnd::Value& value, const Property& property) {
                T* self = dynamic_cast<T*>(&target);
                if (!self)
                    return;
                M slot = std::invoke(getter, *self);
                if (Traits::assign(slot, value, property.nestedClassName()))
                    std::invoke(setter, *self, std::move(slot));
            },
            [getter](const Object& target) {
                const T* self = dynamic_cast<const T*>(&target);
                return self ? Traits::toValue(std::invoke(getter, *self)) : fnd::Value();
            },
            detail::DeclaredObjectType<M>::get()));
        return *this;
    }

    // A property kept in a form of the class's own (a colour, a rectangle): get answers it as a value,
    // set converts a value and ignores one it cannot read.
    template <class Get, class Set>
        requires std::is_invocable_r_v<fnd::Value, Get, const T&> && std::is_invocable_v<Set, T&, const fnd::Value&>
    ClassDescription& addValue(std::string name, Get get, Set set) {
        m_class.addProperty(Property(
            std::move(name), PropertyKind::Value, false, {},
            [set](Object& target, const fnd::Value& value, const Property&) {
                if (T* self = dynamic_cast<T*>(&target))
                    set(*self, value);
            },
            [get](const Object& target) {
                const T* self = dynamic_cast<const T*>(&target);
                return self ? fnd::Value(get(*self)) : fnd::Value();
            }));
        return *this;
    }

    // A selector: a member function of T with 0-2 arguments. Each argument converts from its value like a
    // property of its type (a null argument gives the type's empty value); the result, when there is
    // one, is answered as a value.
    template <class U, class R, class... Args>
        requires std::derived_from<T, U>
    ClassDescription& method(std::string selector, R (U::*function)(Args...)) {
        return addMethod<R, Args...>(std::move(selector), function);
    }
    template <class U, class R, class... Args>
        requires std::derived_from<T, U>
    ClassDescription& method(std::string selector, R (U::*function)(Args...) const) {
        return addMethod<R, Args...>(std::move(selector), function);
    }

private:
    template <class A>
    static std::remove_cvref_t<A> argument(const fnd::Value& value) {
        std::remove_cvref_t<A> converted{};
        if (!value.isNull())
            detail::PropertyTraits<std::remove_cvref_t<A>>::assign(converted, value, {});
        return converted;
    }

    template <class R, class... Args, class F>
    ClassDescription& addMethod(std::string selector, F function) {
        static_assert(sizeof...(Args) <= 2, "a selector takes at most two arguments");
        constexpr int arity = static_cast<int>(sizeof...(Args));
        m_class.addMethod(Method(std::move(selector), arity,
                                 [function](Object& target, const fnd::Value& first, const fnd::Value& second) {
                                     T* self = dynamic_cast<T*>(&target);
                                     if (!self)
                                         return fnd::Value();
                                     return call<R, Args...>(*self, function, first, second);
                                 }));
        return *this;
    }

    template <class R, class... Args, class F>
    static fnd::Value call(T& self, F function, const fnd::Value& first, const fnd::Value& second) {
        auto invoke = [&]() -> decltype(auto) {
            if constexpr (sizeof...(Args) == 0)
                return std::invoke(function, self);
            else if constexpr (sizeof...(Args) == 1)
                return std::invoke(function, self, argument<Args...>(first));
            else
                return invokeTwo<Args...>(self, function, first, second);
        };
        if constexpr (std::is_void_v<R>) {
            invoke();
            return fnd::Value();
        } else {
            return detail::PropertyTraits<std::remove_cvref_t<R>>::toValue(invoke());
        }
    }

    template <class A, class B, class F>
    static decltype(auto) invokeTwo(T& self, F function, const fnd::Value& first, const fnd::Value& second) {
        return std::invoke(function, self, argument<A>(first), argument<B>(second));
    }

    Class& m_class;
};

// Registers T under name as a subclass of Super (which must be registered already). Registering a type
// again answers its class unchanged.
template <class T, class Super = Object>
    requires std::derived_from<T, Super> && std::derived_from<Super, Object>
const Class& registerClass(std::string name) {
    if (const Class* existing = ClassRegistry::classOf<T>())
        return *existing;
    const Class* superclass = ClassRegistry::classOf<Super>();
    assert(superclass && "register the superclass first");
    if (!superclass)
        superclass = ClassRegistry::classOf<Object>();
    Class::Factory factory;
    if constexpr (requires {
                      { T::create() } -> std::same_as<Ref<T>>;
                  })
        factory = [] { return Ref<Object>(T::create()); };
    else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        factory = [] { return Ref<Object>(std::make_shared<T>()); };
    auto cls = std::make_unique<Class>(std::move(name), superclass, std::type_index(typeid(T)), std::move(factory));
    ClassDescription<T> description(*cls);
    if constexpr (requires { T::describeClass(description); })
        T::describeClass(description);
    return ClassRegistry::add(std::move(cls));
}

}  // namespace rt
