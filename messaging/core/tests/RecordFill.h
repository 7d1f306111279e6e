#pragma once
// Fills every field of a wire record with distinct values and describes a record as text, so that one
// table-driven test can round-trip every message class and compare all its fields.

#include "messaging/core/FieldCodec.h"

#include <cstdio>
#include <string>
#include <type_traits>

namespace zm::msg::testing {

template <class T>
void fill(T& value, int& seed) {
    if constexpr (codec::VectorTraits<T>::value) {
        auto& elements = value.mutate();
        elements.resize(2);
        for (auto& element : elements)
            fill(element, seed);
    } else if constexpr (WireRecord<T>) {
        T::fields(value, [&](auto& field) { fill(field, seed); });
    } else if constexpr (std::is_same_v<T, std::string>) {
        // Long and repetitive enough to compress, with bytes that are not text; within every request's
        // length limit (48 bytes at the least), so that each field goes out as set.
        value = std::string(40, static_cast<char>('a' + seed % 26)) + std::string("\0\xff", 2) + std::to_string(seed);
        ++seed;
    } else if constexpr (std::is_same_v<T, double>) {
        value = seed++ + 0.25;
    } else if constexpr (std::is_signed_v<T>) {
        value = static_cast<T>(-(seed++) * 1000003LL);
    } else {
        value = static_cast<T>(seed++ * 2654435761ULL);
    }
}

template <class T>
std::string describe(const T& value) {
    if constexpr (codec::VectorTraits<T>::value) {
        std::string out = "[";
        for (const auto& element : value.get())
            out += describe(element) + ";";
        return out + "]";
    } else if constexpr (WireRecord<T>) {
        std::string out = "{";
        T::fields(value, [&](const auto& field) { out += describe(field) + ","; });
        return out + "}";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "'" + value + "'";
    } else if constexpr (std::is_same_v<T, double>) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", value);
        return text;
    } else {
        return std::to_string(value);
    }
}

}  // namespace zm::msg::testing
