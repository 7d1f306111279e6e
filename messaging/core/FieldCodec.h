#pragma once
// Packing and unpacking of wire records from their field lists. A wire record (a message class or a
// structure it carries) names its fields once, in wire order:
//
//     static constexpr std::uint8_t kRequiredFields = 3;
//     template <class S, class V> static void fields(S& self, V&& visit) { visit(self.a); visit(self.b); }
//
// and the C++ type of each field fixes its type code: uint8_t 2, int32_t 5, uint32_t 6, int64_t 7,
// uint64_t 8, double 13, std::string 0x40, a wire record 9, VECTOR<E> 0x50 followed by E's code.

#include "messaging/core/CPackData.h"
#include "messaging/core/CowStruct.h"
#include "platform/foundation/CompilerQuirks.h"

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zm::msg {

template <class T>
concept WireRecord = requires { T::kRequiredFields; };

namespace codec {

template <class T>
struct VectorTraits : std::false_type {};
template <class E>
struct VectorTraits<VECTOR<E>> : std::true_type {
    using Element = E;
};

template <class T>
constexpr std::uint8_t typeCode() {
    if constexpr (std::same_as<T, std::uint8_t>)
        return ft::kUInt8;
    else if constexpr (std::same_as<T, std::int32_t>)
        return ft::kInt32;
    else if constexpr (std::same_as<T, std::uint32_t>)
        return ft::kUInt32;
    else if constexpr (std::same_as<T, std::int64_t>)
        return ft::kInt64;
    else if constexpr (std::same_as<T, std::uint64_t>)
        return ft::kUInt64;
    else if constexpr (std::same_as<T, double>)
        return ft::kDouble;
    else if constexpr (std::same_as<T, std::string>)
        return ft::kString;
    else if constexpr (VectorTraits<T>::value)
        return ft::kVector;
    else {
        static_assert(WireRecord<T>, "not a wire field type");
        return ft::kStruct;
    }
}

template <class R>
std::uint8_t fieldCount(const R& record) {
    std::uint8_t n = 0;
    R::fields(record, [&](const auto&) { ++n; });
    return n;
}

// The fewest bytes one value of T takes: bounds a vector's count before anything is allocated.
template <class T>
constexpr std::size_t minWireSize() {
    if constexpr (std::is_arithmetic_v<T>)
        return sizeof(T);
    else if constexpr (std::same_as<T, std::string> || VectorTraits<T>::value)
        return 4;
    else
        return 1;  // a structure's field count
}

// --- sizes, so that a packer allocates once ---

template <class T>
constexpr std::size_t codeSize() {
    if constexpr (VectorTraits<T>::value)
        return 1 + codeSize<typename VectorTraits<T>::Element>();
    else
        return 1;
}

template <class T>
std::size_t valueSize(const T& value);

template <class R>
std::size_t recordSize(const R& record) {
    std::size_t size = 1;
    R::fields(record, [&](const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        size += codeSize<F>() + valueSize(field);
    });
    return size;
}

template <class T>
std::size_t valueSize(const T& value) {
    if constexpr (std::same_as<T, std::string>) {
        return 4 + value.size();
    } else if constexpr (VectorTraits<T>::value) {
        using E = typename VectorTraits<T>::Element;
        const auto& elements = value.get();
        if constexpr (std::is_arithmetic_v<E>) {
            return 4 + elements.size() * sizeof(E);
        } else {
            std::size_t size = 4;
            for (const auto& element : elements)
                size += valueSize(element);
            return size;
        }
    } else if constexpr (WireRecord<T>) {
        return recordSize(value);
    } else {
        return sizeof(T);
    }
}

// --- writing ---
// A packer sizes its output with recordSize first, so every value is stored through a bare pointer without a
// room check; each writer returns the position after what it wrote.

// The unsigned type a number travels as.
template <class T>
struct WireBitsOf : std::make_unsigned<T> {};
template <>
struct WireBitsOf<double> {
    using type = std::uint64_t;
};
template <class T>
using WireBits = typename WireBitsOf<T>::type;

template <class T>
char* storeNumber(char* p, T value) {
    const auto raw = wireOrder(std::bit_cast<WireBits<T>>(value));
    std::memcpy(p, &raw, sizeof raw);
    return p + sizeof raw;
}

// Most texts are a few bytes, where a call into the library's memcpy costs more than the copy itself.
inline char* copyBytes(char* to, const char* from, std::size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
    return to + n;
}

template <class T>
char* writeCode(char* p) {
    *p++ = static_cast<char>(typeCode<T>());
    if constexpr (VectorTraits<T>::value)
        p = writeCode<typename VectorTraits<T>::Element>(p);
    return p;
}

template <class R>
char* writeRecord(char* p, const R& record);

template <class T>
char* writeValue(char* p, const T& value) {
    if constexpr (std::same_as<T, std::string>) {
        return copyBytes(storeNumber(p, static_cast<std::uint32_t>(value.size())), value.data(), value.size());
    } else if constexpr (VectorTraits<T>::value) {
        using E = typename VectorTraits<T>::Element;
        const auto& elements = value.get();
        p = storeNumber(p, static_cast<std::uint32_t>(elements.size()));
        if constexpr (sizeof(E) == 1 && std::is_arithmetic_v<E>) {
            std::memcpy(p, elements.data(), elements.size());
            return p + elements.size();
        } else {
            for (const auto& element : elements)
                p = writeValue(p, element);
            return p;
        }
    } else if constexpr (WireRecord<T>) {
        return writeRecord(p, value);
    } else {
        return storeNumber(p, value);
    }
}

template <class R>
char* writeRecord(char* p, const R& record) {
    *p++ = static_cast<char>(fieldCount(record));
    R::fields(record, [&](const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        p = writeValue(writeCode<F>(p), field);
    });
    return p;
}

// Packs a record into `out` (replacing its contents); on failure `out` is left empty.
template <class R>
void packInto(const R& record, std::string& out) {
    try {
        // Not cleared first: the bytes an output already holds are overwritten rather than zeroed once more.
        out.resize(recordSize(record));
        writeRecord(out.data(), record);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
}

// --- reading ---
// Readers take the position and the end of the input and return the position after what they read, or null
// with the failure (a PACKRETCODE) in `error`. The position travels by value so that it stays in a register
// while strings are written.

inline const char* readFailure(int& error, int code) {
    error = code;
    return nullptr;
}

template <class T>
T loadNumber(const char* p) {
    WireBits<T> raw;
    std::memcpy(&raw, p, sizeof raw);
    return std::bit_cast<T>(wireOrder(raw));
}

// Skips a whole field a structure does not know.
const char* skipField(const char* p, const char* end, int& error);

template <class R>
const char* readRecord(const char* p, const char* end, R& record, bool nested, int& error);

// Sized first, then filled without the library's copy call: a string read again at the same length (an answer
// unpacked into the same object) is not resized at all.
[[gnu::always_inline]] inline const char* readText(const char* p, std::size_t length, std::string& value) {
    value.resize(length);
    copyBytes(value.data(), p, length);
    return p + length;
}

template <class T>
const char* readValue(const char* p, const char* end, T& value, int& error);

// The elements of a vector read in place; one that fails is dropped with the rest. Everything the loop calls is
// inlined into it, whatever the compiler would weigh for each call.
template <class E>
ZM_FLATTEN_OPTIMISED const char* readElements(const char* p, const char* end, std::vector<E>& elements, int& error) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        p = readValue(p, end, elements[i], error);
        if (p == nullptr) {
            elements.resize(i);
            return nullptr;
        }
    }
    return p;
}

template <class T>
[[gnu::always_inline]] inline const char* readValue(const char* p, const char* end, T& value, int& error) {
    if constexpr (std::same_as<T, std::string>) {
        if (end - p < 4)
            return readFailure(error, kPackShort);
        const auto length = loadNumber<std::uint32_t>(p);
        p += 4;
        if (length > static_cast<std::size_t>(end - p))
            return readFailure(error, kPackShort);
        return readText(p, length, value);
    } else if constexpr (VectorTraits<T>::value) {
        using E = typename VectorTraits<T>::Element;
        if (end - p < 4)
            return readFailure(error, kPackShort);
        const auto count = loadNumber<std::uint32_t>(p);
        p += 4;
        if (count > kMaxVectorCount || count > static_cast<std::size_t>(end - p) / minWireSize<E>())
            return readFailure(error, kPackShort);
        auto& elements = value.mutate();
        if constexpr (std::is_arithmetic_v<E>) {
            elements.resize(count);
            for (std::uint32_t i = 0; i < count; ++i)
                elements[i] = loadNumber<E>(p + i * sizeof(E));
            return p + count * sizeof(E);
        } else {
            // Each element is read where it stays, over the one already there when the vector is read again
            // (its strings keep their storage); one that fails is dropped with the rest.
            elements.resize(count);
            return readElements(p, end, elements, error);
        }
    } else if constexpr (WireRecord<T>) {
        return readRecord(p, end, value, true, error);
    } else {
        if (end - p < static_cast<std::ptrdiff_t>(sizeof(T)))
            return readFailure(error, kPackShort);
        value = loadNumber<T>(p);
        return p + sizeof(T);
    }
}

// Any other code, out of line: read as a whole type (a vector's element codes included) and accepted when its kind
// is the field's (a string code with another width nibble, a vector with other element codes), else a wrong type.
const char* readOtherCode(const char* p, const char* end, std::uint32_t expectedKind, int& error);

// True when the code at `p` is exactly the one the packers write for T.
template <class T>
bool isOwnCode(const char* p, const char* end) {
    if (p == end || static_cast<std::uint8_t>(*p) != typeCode<T>())
        return false;
    if constexpr (VectorTraits<T>::value)
        return isOwnCode<typename VectorTraits<T>::Element>(p + 1, end);
    else
        return true;
}

template <class T>
[[gnu::always_inline]] inline const char* readField(const char* p, const char* end, T& value, int& error) {
    if (isOwnCode<T>(p, end))
        p += codeSize<T>();
    else if (p = readOtherCode(p, end, typeCode<T>(), error); p == nullptr)
        return nullptr;
    return readValue(p, end, value, error);
}

// Reads a field while the input holds at least the fewest bytes it takes plus `rest` more. A number or a text
// with its own code then needs no room check for its code, value or length prefix; anything else is read the
// checked way, and `roomy` tells afterwards whether the input still holds `rest` bytes.
template <class T>
[[gnu::always_inline]] inline const char* readRoomyField(const char* p, const char* end, std::size_t rest, T& value,
                                                         bool& roomy, int& error) {
    if constexpr (std::is_arithmetic_v<T> || std::same_as<T, std::string>) {
        if (static_cast<std::uint8_t>(*p) == typeCode<T>()) {
            ++p;
            if constexpr (std::is_arithmetic_v<T>) {
                value = loadNumber<T>(p);
                return p + sizeof(T);
            } else {
                const auto length = loadNumber<std::uint32_t>(p);
                if (length <= static_cast<std::size_t>(end - p - 4) - rest)
                    return readText(p + 4, length, value);
                p = readValue(p, end, value, error);
                roomy = p != nullptr && static_cast<std::size_t>(end - p) >= rest;
                return p;
            }
        }
    }
    p = readField(p, end, value, error);
    roomy = p != nullptr && static_cast<std::size_t>(end - p) >= rest;
    return p;
}

// The fewest bytes a record's fields take, each with its own code.
template <class R>
std::size_t leastFieldsSize(const R& record) {
    std::size_t size = 0;
    R::fields(record, [&](const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        size += codeSize<F>() + minWireSize<F>();
    });
    return size;
}

// Reads the field count (below kRequiredFields fails with 3), then the known fields the count
// includes. A nested structure skips the fields it does not know and sets those the input lacks to their
// defaults (it may be read over an earlier value); a message leaves both unread.
template <class R>
const char* readRecord(const char* p, const char* end, R& record, bool nested, int& error) {
    if (p == end)
        return readFailure(error, kPackShort);
    const auto count = static_cast<std::uint8_t>(*p++);
    if (count < R::kRequiredFields)
        return readFailure(error, kPackShort);
    unsigned read = 0;
    // Room checks are made once for the whole record while the input holds every field at its smallest.
    std::size_t rest = leastFieldsSize(record);
    bool roomy = static_cast<std::size_t>(end - p) >= rest;
    R::fields(record, [&](auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        rest -= codeSize<F>() + minWireSize<F>();
        if (p == nullptr)
            return;
        if (read >= count) {
            if (nested)
                field = F{};
            return;
        }
        p = roomy ? readRoomyField(p, end, rest, field, roomy, error) : readField(p, end, field, error);
        ++read;
    });
    if (nested)
        for (; p != nullptr && read < count; ++read)
            p = skipField(p, end, error);
    return p;
}

// Unpacks a record from `in`: 0 or a PACKRETCODE.
template <class R>
int unpackFrom(R& record, std::string_view in) {
    int error = kPackOk;
    try {
        readRecord(in.data(), in.data() + in.size(), record, false, error);
    } catch (const std::bad_alloc&) {
        error = kPackFailed;
    }
    return error;
}

}  // namespace codec

// Sends a string field empty while it is longer than `limit`, and gives the value back when it goes: the
// object keeps what its owner set. Lives for the length of one PackData.
class EmptyWhenLonger {
public:
    ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
    EmptyWhenLonger(std::string& field, std::size_t limit) : m_field(field) {
        if (field.size() > limit)
            m_held = std::exchange(field, std::string());
    }
    ZM_GCC_LIBRARY_FALSE_POSITIVES_END
    ~EmptyWhenLonger() {
        if (!m_held.empty())
            m_field = std::move(m_held);
    }
    EmptyWhenLonger(const EmptyWhenLonger&) = delete;
    EmptyWhenLonger& operator=(const EmptyWhenLonger&) = delete;

private:
    std::string& m_field;
    std::string m_held;
};

// Packs a message into `out` (replacing its contents); on failure `out` is left empty.
template <class M>
void packMessage(const M& message, std::string& out) {
    codec::packInto(message, out);
}

// Unpacks a message from `in`: 0 or a PACKRETCODE.
template <class M>
int unpackMessage(M& message, std::string_view in) {
    return codec::unpackFrom(message, in);
}

// A structure packed on its own (the `data` of a chat message, a receipt, a contact record).
template <WireRecord R>
std::string packRecord(const R& record) {
    std::string out;
    codec::packInto(record, out);
    return out;
}

template <WireRecord R>
int unpackRecord(R& record, std::string_view in) {
    return codec::unpackFrom(record, in);
}

}  // namespace zm::msg
