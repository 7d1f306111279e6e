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

#include <concepts>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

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

// --- sizes, so that a packer allocates once ---

template <class T>
std::size_t codeSize() {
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
        std::size_t size = 4;
        for (const auto& element : value.get())
            size += valueSize(element);
        return size;
    } else if constexpr (WireRecord<T>) {
        return recordSize(value);
    } else {
        return sizeof(T);
    }
}

// --- writing ---

template <class T>
void writeCode(CPackData& pk) {
    pk << typeCode<T>();
    if constexpr (VectorTraits<T>::value)
        writeCode<typename VectorTraits<T>::Element>(pk);
}

template <class R>
void writeRecord(CPackData& pk, const R& record);

template <class T>
void writeValue(CPackData& pk, const T& value) {
    if constexpr (VectorTraits<T>::value) {
        pk << static_cast<std::uint32_t>(value.get().size());
        for (const auto& element : value.get())
            writeValue(pk, element);
    } else if constexpr (WireRecord<T>) {
        writeRecord(pk, value);
    } else {
        pk << value;
    }
}

template <class R>
void writeRecord(CPackData& pk, const R& record) {
    pk << fieldCount(record);
    R::fields(record, [&](const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        writeCode<F>(pk);
        writeValue(pk, field);
    });
}

// --- reading ---

template <class R>
void readRecord(CPackData& pk, R& record, bool nested);

template <class T>
void readValue(CPackData& pk, T& value) {
    if constexpr (VectorTraits<T>::value) {
        std::uint32_t count = 0;
        pk >> count;
        if (pk.error() != 0)
            return;
        // Every element takes at least one byte, so the remaining bytes bound the count as well.
        if (count > kMaxVectorCount || count > pk.remaining()) {
            pk.fail(kPackShort);
            return;
        }
        auto& elements = value.mutate();
        elements.clear();
        elements.reserve(count);
        for (std::uint32_t i = 0; i < count && pk.error() == 0; ++i) {
            typename VectorTraits<T>::Element element{};
            readValue(pk, element);
            if (pk.error() == 0)
                elements.push_back(std::move(element));
        }
    } else if constexpr (WireRecord<T>) {
        readRecord(pk, value, true);
    } else {
        pk >> value;
    }
}

template <class T>
void readField(CPackData& pk, T& value) {
    const std::uint32_t kind = pk.readFieldKind();
    if (pk.error() != 0)
        return;
    if (kind != typeCode<T>()) {
        pk.fail(kPackWrongType);
        return;
    }
    readValue(pk, value);
}

// Reads the field count (below kRequiredFields fails with 3), then the known fields the count
// includes. A nested structure skips the fields it does not know; a message leaves them unread.
template <class R>
void readRecord(CPackData& pk, R& record, bool nested) {
    std::uint8_t count = 0;
    pk >> count;
    if (pk.error() != 0)
        return;
    if (count < R::kRequiredFields) {
        pk.fail(kPackShort);
        return;
    }
    unsigned read = 0;
    R::fields(record, [&](auto& field) {
        if (pk.error() != 0 || read >= count)
            return;
        readField(pk, field);
        ++read;
    });
    if (nested)
        for (; read < count && pk.error() == 0; ++read)
            pk.PeekField();
}

}  // namespace codec

// Sends a string field empty while it is longer than `limit`, and gives the value back when it goes: the
// object keeps what its owner set. Lives for the length of one PackData.
class EmptyWhenLonger {
public:
    EmptyWhenLonger(std::string& field, std::size_t limit) : m_field(field) {
        if (field.size() > limit)
            m_held.swap(field);
    }
    ~EmptyWhenLonger() {
        if (!m_held.empty())
            m_field.swap(m_held);
    }
    EmptyWhenLonger(const EmptyWhenLonger&) = delete;
    EmptyWhenLonger& operator=(const EmptyWhenLonger&) = delete;

private:
    std::string& m_field;
    std::string m_held;
};

// Packs a message into `out` (replacing its contents); on failure `out` is left empty.
template <class M>
void packMessage(M& message, std::string& out) {
    out.clear();
    try {
        // Sized once, so that every field is stored straight through the pointer.
        out.resize(codec::recordSize(message));
        message.lendOutput(out);
        codec::writeRecord(message, message);
        if (message.writeFailed())
            out.clear();
        else
            out.resize(message.writeCursor());
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    message.releaseOutput();
}

// Unpacks a message from `in`: 0 or a PACKRETCODE.
template <class M>
int unpackMessage(M& message, std::string_view in) {
    int result = kPackOk;
    try {
        message.lendInput(in);
        codec::readRecord(message, message, false);
        result = message.error();
    } catch (const std::bad_alloc&) {
        result = kPackFailed;
    }
    message.releaseInput();
    return result;
}

// A structure packed on its own (the `data` of a chat message, a receipt, a contact record).
template <WireRecord R>
std::string packRecord(const R& record) {
    std::string out;
    CPackData pk;
    try {
        out.resize(codec::recordSize(record));
        pk.lendOutput(out);
        codec::writeRecord(pk, record);
        if (pk.writeFailed())
            out.clear();
        else
            out.resize(pk.writeCursor());
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

template <WireRecord R>
int unpackRecord(R& record, std::string_view in) {
    CPackData pk;
    try {
        pk.lendInput(in);
        codec::readRecord(pk, record, false);
        return pk.error();
    } catch (const std::bad_alloc&) {
        return kPackFailed;
    }
}

}  // namespace zm::msg
