/*
 * Gives each supported member type a kind, an assign that converts a Value into the member, and a
 * toValue for the way back. An assign that answers false has left the slot untouched. Object
 * members go through objectFrom and, for dictionaries, makeNested, which fills the new object by
 * setValuesForKeysWithDictionary and so can lead back here for deeper levels. The class name
 * argument matters only to the object kinds; the others ignore it, and optional members pass it on
 * to the type they wrap.
 */
#pragma once
// How each supported C++ member type takes a value by name and gives one back (see Property.h for the
// conversions). Used by ClassDescription for properties and selector arguments; a member of any other
// type does not compile.

#include "platform/foundation/Value.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"

#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace rt::detail {

// Declared but not defined, so using it with an unsupported type stops the build.
template <class M>
struct PropertyTraits;

template <>
struct PropertyTraits<std::string> {
    static constexpr PropertyKind kind = PropertyKind::String;
    static bool assign(std::string& slot, const fnd::Value& value, std::string_view) {
        auto text = value.asString();
        if (!text)
            return false;
        slot = std::move(*text);
        return true;
    }
    static fnd::Value toValue(const std::string& slot) { return fnd::Value(slot); }
};

template <>
struct PropertyTraits<bool> {
    static constexpr PropertyKind kind = PropertyKind::Bool;
    static bool assign(bool& slot, const fnd::Value& value, std::string_view) {
        auto flag = value.asBool();
        if (!flag)
            return false;
        slot = *flag;
        return true;
    }
    static fnd::Value toValue(bool slot) { return fnd::Value(slot); }
};

// bool also counts as integral but has its own specialization with its own kind. Character types
// do land here and are treated as numbers.
template <std::integral I>
    requires(!std::same_as<I, bool>)
struct PropertyTraits<I> {
    static constexpr PropertyKind kind = PropertyKind::Integer;
    static bool assign(I& slot, const fnd::Value& value, std::string_view) {
        auto number = value.asInt();
        if (!number)
            return false;
        // Out-of-range numbers are clamped, never wrapped.
        std::int64_t n = *number;
        // An 8-bit unsigned member given -5 becomes 0, and given 300 becomes 255.
        if constexpr (std::is_unsigned_v<I>) {
            if (n < 0)
                n = 0;
            // A 64-bit unsigned member needs no upper limit, as every non-negative n fits. Casting
            // its maximum to int64 would give -1 and break the comparison.
            if constexpr (sizeof(I) < sizeof(std::int64_t)) {
                if (n > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
                    n = static_cast<std::int64_t>(std::numeric_limits<I>::max());
            }
        } else if constexpr (sizeof(I) < sizeof(std::int64_t)) {
            // An 8-bit signed member given -200 becomes -128, and given 300 becomes 127. For a
            // 64-bit one n always fits, so this branch is left out.
            if (n < static_cast<std::int64_t>(std::numeric_limits<I>::min()))
                n = std::numeric_limits<I>::min();
            if (n > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
                n = std::numeric_limits<I>::max();
        }
        slot = static_cast<I>(n);
        return true;
    }
    static fnd::Value toValue(I slot) { return fnd::Value(slot); }
};

template <std::floating_point F>
struct PropertyTraits<F> {
    static constexpr PropertyKind kind = PropertyKind::Real;
    static bool assign(F& slot, const fnd::Value& value, std::string_view) {
        auto number = value.asReal();
        if (!number)
            return false;
        // Narrowing to float rounds, so 0.1 set on a float member reads back as about 0.100000001.
        slot = static_cast<F>(*number);
        return true;
    }
    static fnd::Value toValue(F slot) { return fnd::Value(static_cast<double>(slot)); }
};

template <>
struct PropertyTraits<fnd::Value> {
    static constexpr PropertyKind kind = PropertyKind::Value;
    // Accepts whatever it is given, null included; it is setValueForKey that holds nulls back
    // before they get this far.
    static bool assign(fnd::Value& slot, const fnd::Value& value, std::string_view) {
        slot = value;
        return true;
    }
    static fnd::Value toValue(const fnd::Value& slot) { return slot; }
};

// The class that a nested dictionary becomes: the one named for the property, else T's own.
template <class T>
Ref<T> makeNested(const fnd::Dictionary& fields, std::string_view className) {
    // The named class is looked up at run time and need not have anything to do with T; the cast
    // below settles that.
    const Class* cls = className.empty() ? ClassRegistry::classOf<T>() : classNamed(className);
    if (!cls)
        return nullptr;
    // Gives null both when no instance could be created and when the instance is not a T, so a
    // badly matched class name yields no object instead of one of the wrong type.
    Ref<T> object = std::dynamic_pointer_cast<T>(cls->createInstance());
    if (object)
        object->setValuesForKeysWithDictionary(fields);
    return object;
}

template <class T>
Ref<T> objectFrom(const fnd::Value& value, std::string_view className) {
    // An existing object is shared, not copied, and className plays no part. One that is not a T
    // gives null.
    if (value.isObject())
        return std::dynamic_pointer_cast<T>(value.objectValue());
    if (value.isDictionary())
        return makeNested<T>(value.dictionaryValue(), className);
    return nullptr;
}

template <class T>
    requires std::derived_from<T, Object>
struct PropertyTraits<Ref<T>> {
    static constexpr PropertyKind kind = PropertyKind::Object;
    static bool assign(Ref<T>& slot, const fnd::Value& value, std::string_view className) {
        Ref<T> object = objectFrom<T>(value, className);
        // A value that yields no object keeps the current reference, so assign cannot be used to
        // clear it.
        if (!object)
            return false;
        slot = std::move(object);
        return true;
    }
    static fnd::Value toValue(const Ref<T>& slot) { return fnd::Value(slot); }
};

template <class T>
    requires std::derived_from<T, Object>
struct PropertyTraits<std::vector<Ref<T>>> {
    static constexpr PropertyKind kind = PropertyKind::ObjectArray;
    static bool assign(std::vector<Ref<T>>& slot, const fnd::Value& value, std::string_view className) {
        if (!value.isArray())
            return false;
        // Built aside and moved in at the end, so the slot changes in one step. The old elements
        // are replaced, not added to: an array without a single usable element still succeeds and
        // leaves the slot empty.
        std::vector<Ref<T>> objects;
        objects.reserve(value.count());
        for (const fnd::Value& element : value.arrayValue()) {
            // Skipped elements leave no gap, so later ones move up: an object, a number and
            // another object give a vector of two.
            if (Ref<T> object = objectFrom<T>(element, className))
                objects.push_back(std::move(object));
        }
        slot = std::move(objects);
        return true;
    }
    static fnd::Value toValue(const std::vector<Ref<T>>& slot) {
        fnd::Array array;
        array.reserve(slot.size());
        for (const Ref<T>& object : slot)
            array.emplace_back(object);
        return fnd::Value(std::move(array));
    }
};

template <>
struct PropertyTraits<std::vector<std::string>> {
    static constexpr PropertyKind kind = PropertyKind::StringArray;
    static bool assign(std::vector<std::string>& slot, const fnd::Value& value, std::string_view) {
        if (!value.isArray())
            return false;
        std::vector<std::string> texts;
        texts.reserve(value.count());
        for (const fnd::Value& element : value.arrayValue()) {
            // Numbers are taken as text too, so "a" and 12 become "a" and "12".
            if (auto text = element.asString())
                texts.push_back(std::move(*text));
        }
        slot = std::move(texts);
        return true;
    }
    static fnd::Value toValue(const std::vector<std::string>& slot) {
        fnd::Array array(slot.begin(), slot.end());
        return fnd::Value(std::move(array));
    }
};

template <class M>
struct PropertyTraits<std::optional<M>> {
    static constexpr PropertyKind kind = PropertyTraits<M>::kind;
    static bool assign(std::optional<M>& slot, const fnd::Value& value, std::string_view className) {
        // Works on a copy of the current value, or a default one when unset, so a failed
        // conversion leaves an unset member unset. M must therefore be copyable and default
        // constructible.
        M inner = slot.value_or(M{});
        if (!PropertyTraits<M>::assign(inner, value, className))
            return false;
        slot = std::move(inner);
        return true;
    }
    static fnd::Value toValue(const std::optional<M>& slot) {
        // Keeps unset apart from zero: an unset integer reads as null, one holding 0 reads as 0. A
        // keyed archive omits the null, so the member is left alone on restoring.
        return slot ? PropertyTraits<M>::toValue(*slot) : fnd::Value();
    }
};

template <class M>
inline constexpr bool kIsOptional = false;
template <class M>
inline constexpr bool kIsOptional<std::optional<M>> = true;

// The declared object type of object and object-array members; null for every other kind.
template <class M>
struct DeclaredObjectType {
    static const std::type_info* get() { return nullptr; }
};
template <class T>
struct DeclaredObjectType<Ref<T>> {
    // typeid of the type itself, so no object has to exist; this is the declared type, not that of
    // whatever the reference holds.
    static const std::type_info* get() { return &typeid(T); }
};
template <class T>
struct DeclaredObjectType<std::vector<Ref<T>>> {
    static const std::type_info* get() { return &typeid(T); }
};
// Looks through the optional: an optional Ref<T> answers T, and an optional integer answers null
// like a plain one.
template <class M>
struct DeclaredObjectType<std::optional<M>> : DeclaredObjectType<M> {};

}  // namespace rt::detail
