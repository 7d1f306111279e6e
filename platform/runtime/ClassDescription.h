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
// superclass's table. Describing makes no callable objects: each property and selector stores plain
// functions shared by its member type (see Property.h). Objects are made by T::create() when T has one, else by make_shared<T>() when T
// can be default-constructed; otherwise the class creates nothing by name.

#include "platform/runtime/Class.h"
#include "platform/runtime/MemberFunction.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PropertyTraits.h"

#include <bit>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace rt {
namespace detail {

// The target as T (as the start of its T part), null when it is not a T. One per described class.
template <class T>
void* objectAs(const Object& target) {
    return const_cast<T*>(dynamic_cast<const T*>(&target));
}

// A data member's distance in bytes from the start of T. The Itanium C++ ABI, which GCC and Clang follow
// on Linux, represents a pointer to data member as exactly that offset; converting a base's member
// pointer to one of T (done by the caller) adds the base's place in T.
template <class T, class M>
std::ptrdiff_t memberOffset(M T::*member) {
    static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "a data member pointer is an offset");
    return std::bit_cast<std::ptrdiff_t>(member);
}

// Data members of type M, in any class: the slot is found from the class's cast and the member's offset.
template <class M>
struct MemberAccess {
    static M* slot(void* self, const Property& property) {
        return reinterpret_cast<M*>(static_cast<std::byte*>(self) + property.access().offset);
    }
    static void set(const Property& property, Object& target, const fnd::Value& value) {
        if (void* self = property.access().self(target))
            PropertyTraits<M>::assign(*slot(self, property), value, property.nestedClassName());
    }
    static fnd::Value get(const Property& property, const Object& target) {
        void* self = property.access().self(target);
        return self ? PropertyTraits<M>::toValue(*slot(self, property)) : fnd::Value();
    }
};

// Getter and setter pairs of T whose value type is M.
template <class T, class M, class Getter, class Setter>
struct AccessorAccess {
    static void set(const Property& property, Object& target, const fnd::Value& value) {
        T* self = dynamic_cast<T*>(&target);
        if (!self)
            return;
        const PropertyAccess& access = property.access();
        M slot = std::invoke(restoreMemberFunction<Getter>(access.getter), *self);
        if (PropertyTraits<M>::assign(slot, value, property.nestedClassName()))
            std::invoke(restoreMemberFunction<Setter>(access.setter), *self, std::move(slot));
    }
    static fnd::Value get(const Property& property, const Object& target) {
        const T* self = dynamic_cast<const T*>(&target);
        return self ? PropertyTraits<M>::toValue(std::invoke(restoreMemberFunction<Getter>(property.access().getter), *self))
                    : fnd::Value();
    }
};

}  // namespace detail

template <class T>
class ClassDescription {
public:
    explicit ClassDescription(Class& cls) : m_class(cls) {}

    // A data member of T (or of one of its bases). nestedClass names the class that dictionaries become
    // for object and object-array members; empty means the member's declared type.
    template <class U, class M>
        requires std::derived_from<T, U>
    ClassDescription& add(std::string name, M U::*member, std::string nestedClass = {}) {
        PropertyAccess access;
        access.set = &detail::MemberAccess<M>::set;
        access.get = &detail::MemberAccess<M>::get;
        access.self = &detail::objectAs<T>;
        access.offset = detail::memberOffset<T, M>(member);
        m_class.addProperty(Property(std::move(name), detail::PropertyTraits<M>::kind, detail::kIsOptional<M>,
                                     std::move(nestedClass), std::move(access), detail::DeclaredObjectType<M>::get()));
        return *this;
    }

    // A getter and setter pair (member functions of T or of a base); the setter runs only when the value
    // converts.
    template <class Getter, class Setter>
        requires std::is_member_function_pointer_v<Getter> && std::is_member_function_pointer_v<Setter>
    ClassDescription& add(std::string name, Getter getter, Setter setter, std::string nestedClass = {}) {
        using M = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        using Access = detail::AccessorAccess<T, M, Getter, Setter>;
        PropertyAccess access;
        access.set = &Access::set;
        access.get = &Access::get;
        access.getter = detail::eraseMemberFunction(getter);
        access.setter = detail::eraseMemberFunction(setter);
        m_class.addProperty(Property(std::move(name), detail::PropertyTraits<M>::kind, detail::kIsOptional<M>,
                                     std::move(nestedClass), std::move(access), detail::DeclaredObjectType<M>::get()));
        return *this;
    }

    // A property kept in a form of the class's own (a colour, a rectangle): get answers it as a value,
    // set converts a value and ignores one it cannot read.
    template <class Get, class Set>
        requires std::is_invocable_r_v<fnd::Value, Get, const T&> && std::is_invocable_v<Set, T&, const fnd::Value&>
    ClassDescription& addValue(std::string name, Get get, Set set) {
        struct Functions {
            Get get;
            Set set;
        };
        PropertyAccess access;
        access.functions = std::make_shared<const Functions>(Functions{std::move(get), std::move(set)});
        access.set = [](const Property& property, Object& target, const fnd::Value& value) {
            if (T* self = dynamic_cast<T*>(&target))
                static_cast<const Functions*>(property.access().functions.get())->set(*self, value);
        };
        access.get = [](const Property& property, const Object& target) {
            const T* self = dynamic_cast<const T*>(&target);
            return self ? fnd::Value(static_cast<const Functions*>(property.access().functions.get())->get(*self))
                        : fnd::Value();
        };
        m_class.addProperty(Property(std::move(name), PropertyKind::Value, false, {}, std::move(access)));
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
        m_class.addMethod(
            Method(std::move(selector), arity, &invokeMethod<R, F, Args...>, detail::eraseMemberFunction(function)));
        return *this;
    }

    // One per class and signature: the member function comes back from the selector's table entry.
    template <class R, class F, class... Args>
    static fnd::Value invokeMethod(const Method& method, Object& target, const fnd::Value& first,
                                   const fnd::Value& second) {
        T* self = dynamic_cast<T*>(&target);
        if (!self)
            return fnd::Value();
        return call<R, Args...>(*self, detail::restoreMemberFunction<F>(method.function()), first, second);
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
// again answers its class unchanged. T's description runs at the first look at the class's tables.
template <class T, class Super = Object>
    requires std::derived_from<T, Super> && std::derived_from<Super, Object>
const Class& registerClass(std::string name) {
    if (const Class* existing = ClassRegistry::classOf<T>())
        return *existing;
    const Class* superclass = ClassRegistry::classOf<Super>();
    assert(superclass && "register the superclass first");
    if (!superclass)
        superclass = ClassRegistry::classOf<Object>();
    Class::Factory factory = nullptr;
    if constexpr (requires {
                      { T::create() } -> std::same_as<Ref<T>>;
                  })
        factory = [] { return Ref<Object>(T::create()); };
    else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        factory = [] { return Ref<Object>(std::make_shared<T>()); };
    Class::Describer describer = nullptr;
    if constexpr (requires(ClassDescription<T>& description) { T::describeClass(description); })
        describer = [](Class& cls) {
            ClassDescription<T> description(cls);
            T::describeClass(description);
        };
    return ClassRegistry::add(
        std::make_unique<Class>(std::move(name), superclass, std::type_index(typeid(T)), factory, describer));
}

}  // namespace rt
