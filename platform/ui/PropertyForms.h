#pragma once
// Helpers for class descriptions of toolkit classes (sources only): properties kept in a toolkit form
// (colour, font, geometry, picture, enumeration) are read and written through ValueForms.h.

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ValueForms.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace ui::forms {

// get answers the value (an optional one writes null when empty); read answers an optional or pointer.
template <class T, class Get, class Set, class Write, class Read>
void add(rt::ClassDescription<T>& d, std::string name, Get get, Set set, Write write, Read read) {
    d.addValue(
        std::move(name),
        [get, write](const T& object) -> fnd::Value {
            const auto& current = std::invoke(get, object);
            if constexpr (requires { current.has_value(); }) {
                return current ? write(*current) : fnd::Value();
            } else {
                return write(current);
            }
        },
        [set, read](T& object, const fnd::Value& value) {
            if (auto converted = read(value))
                std::invoke(set, object, *converted);
        });
}

template <class T, class Get, class Set>
void color(rt::ClassDescription<T>& d, std::string name, Get get, Set set) {
    add(d, std::move(name), get, set, colorValue, readColor);
}
template <class T, class Get, class Set>
void font(rt::ClassDescription<T>& d, std::string name, Get get, Set set) {
    add(d, std::move(name), get, set, fontValue, readFont);
}
template <class T, class Get, class Set>
void size(rt::ClassDescription<T>& d, std::string name, Get get, Set set) {
    add(d, std::move(name), get, set, sizeValue, readSize);
}
template <class T, class Get, class Set>
void insets(rt::ClassDescription<T>& d, std::string name, Get get, Set set) {
    add(d, std::move(name), get, set, insetsValue, readInsets);
}
template <class T, class Get, class Set>
void rect(rt::ClassDescription<T>& d, std::string name, Get get, Set set) {
    add(d, std::move(name), get, set, rectValue, readRect);
}
// Pictures are set from a URL and read back as null.
template <class T, class Set>
void image(rt::ClassDescription<T>& d, std::string name, Set set) {
    d.addValue(
        std::move(name), [](const T&) { return fnd::Value(); },
        [set](T& object, const fnd::Value& value) {
            if (auto picture = imageFromValue(value))
                std::invoke(set, object, picture);
        });
}
// An enumeration by its number; numbers outside 0..last are ignored.
template <class E, class T, class Get, class Set>
void enumeration(rt::ClassDescription<T>& d, std::string name, Get get, Set set, E last) {
    d.addValue(
        std::move(name), [get](const T& object) { return fnd::Value(static_cast<std::int64_t>(std::invoke(get, object))); },
        [set, last](T& object, const fnd::Value& value) {
            auto number = value.asInt();
            if (number && *number >= 0 && *number <= static_cast<std::int64_t>(last))
                std::invoke(set, object, static_cast<E>(*number));
        });
}

}  // namespace ui::forms
