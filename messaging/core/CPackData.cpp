/*
 * Encodes and decodes a big-endian wire format whose values carry their own type descriptions,
 * with helpers for the LRC and zlib bodies. Reading moves a cursor over lent input, and a failure
 * sets an error code that ends the loops. The type is read first, nested if need be, and then
 * steers how the value is read or skipped. Writing goes to a lent string or the object's own
 * buffer and has a separate failure flag. Releasing a loan points the object back at its own
 * buffers.
 */
#include "messaging/core/CPackData.h"

#include "messaging/core/Mycost2.h"
#include "messaging/core/WireLimits.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <new>

namespace zm::msg {

namespace {

// Fills from the last byte backwards, so 0x0102 with width 4 becomes 00 00 01 02; bits beyond the
// width are dropped.
void storeBigEndian(unsigned char* out, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(v & 0xff);
        v >>= 8;
    }
}

std::uint64_t loadBigEndian(const unsigned char* in, int width) {
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | in[i];
    return v;
}

}  // namespace

CPackData::CPackData() : m_inData(m_inBuff) { holdOutput(&m_outBuff); }

// Copies no state: the source's input and output may refer to its own buffers or to a lent string,
// so the new object starts on its own ones.
CPackData::CPackData(const CPackData&) : CPackData() {}

CPackData& CPackData::operator=(const CPackData&) {
    // Ends this object's loans; nothing is taken from the right-hand side.
    releaseInput();
    releaseOutput();
    return *this;
}

// --- read side ---

void CPackData::lendInput(std::string_view in) {
    m_inData = in;
    m_inCursor = 0;
    // A new loan clears the old error, whereas releaseInput leaves it in place.
    m_error = 0;
}

void CPackData::releaseInput() {
    m_inData = m_inBuff;
    m_inCursor = 0;
}

CPackData& CPackData::operator>>(CFieldType& v) {
    readFieldType(v, 0);
    return *this;
}

// Adds the pairs to what `v` already holds; a repeated key takes the later value. After an error
// the pairs read so far stay in `v`.
CPackData& CPackData::operator>>(std::map<std::string, std::string>& v) {
    CFieldType type;
    readFieldType(type, 0);
    // Tested before the type, so that cut-off input is not reported as a wrong type.
    if (m_error != 0)
        return *this;
    const bool textEntries = type.elements.size() == 2 && type.elements[0].kind == ft::kString &&
                             type.elements[1].kind == ft::kString;
    if ((type.kind != ft::kMap && type.kind != ft::kMap32) || !textEntries) {
        fail(kPackWrongType);
        return *this;
    }
    std::uint32_t count = 0;
    if (type.kind == ft::kMap) {
        std::uint8_t small = 0;
        *this >> small;
        count = small;
    } else {
        *this >> count;
    }
    // Every entry takes at least eight bytes (two lengths): a larger count cannot be real.
    if (m_error == 0 && count > remaining() / 8)
        fail(kPackShort);
    for (std::uint32_t i = 0; i < count && m_error == 0; ++i) {
        std::string key;
        std::string value;
        *this >> key >> value;
        if (m_error == 0)
            v[std::move(key)] = std::move(value);
    }
    return *this;
}

void CPackData::readFieldType(CFieldType& type, int depth) {
    // Nesting comes from the input, so its depth is limited to bound the recursion.
    if (depth > kMaxNesting) {
        fail(kPackBadCode);
        return;
    }
    std::uint8_t b = 0;
    *this >> b;
    if (m_error != 0)
        return;
    // A byte below 0x40 is the kind alone; from there up the high half is the kind and the low
    // half the width, so 0x41 gives kind 0x40 and width 1.
    if (b < 0x40) {
        type.kind = b;
        type.width = 0;
    } else {
        type.kind = b & 0xf0u;
        type.width = b & 0x0fu;
    }
    type.elements.clear();
    if (type.kind == ft::kVector)
        type.elements.resize(1);
    else if (type.kind == ft::kMap || type.kind == ft::kMap32)
        type.elements.resize(2);
    for (auto& element : type.elements)
        readFieldType(element, depth + 1);
}

// Widths 1 and 2 select a one-byte or two-byte length; any other width, 0 included, means four
// bytes.
std::uint32_t CPackData::readPrefix(std::uint32_t width) {
    if (width == 1) {
        std::uint8_t v = 0;
        *this >> v;
        return v;
    }
    if (width == 2) {
        std::uint16_t v = 0;
        *this >> v;
        return v;
    }
    std::uint32_t v = 0;
    *this >> v;
    return v;
}

void CPackData::skipBytes(std::uint64_t n) {
    if (m_error != 0)
        return;
    // Compared before the cursor moves, so a skip cannot pass the end of the input.
    if (remaining() < n) {
        fail(kPackShort);
        return;
    }
    m_inCursor += n;
}

// Consumes the field: the cursor ends up after both type and value. The overload below is for a
// type that has already been read.
void CPackData::PeekField() {
    CFieldType type;
    readFieldType(type, 0);
    skipValue(type, 0);
}

void CPackData::PeekField(const CFieldType& type) { skipValue(type, 0); }

// Walks over a value without storing it. Plain kinds have a fixed size and strings a length
// prefix, while containers recurse: map and vector entries share the types given up front, but
// each struct field carries its own.
void CPackData::skipValue(const CFieldType& type, int depth) {
    if (m_error != 0)
        return;
    if (depth > kMaxNesting) {
        fail(kPackBadCode);
        return;
    }
    switch (type.kind) {
    case 1:
    case 2:
    case 11:
        skipBytes(1);
        return;
    case 3:
    case 4:
        skipBytes(2);
        return;
    case 5:
    case 6:
    case 12:
        skipBytes(4);
        return;
    case 7:
    case 8:
    case 13:
        skipBytes(8);
        return;
    case ft::kStruct: {
        std::uint8_t count = 0;
        *this >> count;
        for (unsigned i = 0; i < count && m_error == 0; ++i) {
            CFieldType field;
            readFieldType(field, depth + 1);
            skipValue(field, depth + 1);
        }
        return;
    }
    case ft::kMap:
    case ft::kMap32: {
        // readFieldType sizes this list itself; the test matters for a type handed in by the
        // caller, since the elements are indexed below.
        if (type.elements.size() != 2) {
            fail(kPackBadCode);
            return;
        }
        std::uint32_t count = 0;
        if (type.kind == ft::kMap) {
            std::uint8_t small = 0;
            *this >> small;
            count = small;
        } else {
            *this >> count;
        }
        // Every entry takes at least two bytes: a count beyond the remaining bytes cannot be real.
        if (m_error == 0 && count > remaining())
            fail(kPackShort);
        for (std::uint32_t i = 0; i < count && m_error == 0; ++i) {
            skipValue(type.elements[0], depth + 1);
            skipValue(type.elements[1], depth + 1);
        }
        return;
    }
    case ft::kString:
        skipBytes(readPrefix(type.width));
        return;
    case ft::kVector: {
        if (type.elements.size() != 1) {
            fail(kPackBadCode);
            return;
        }
        const std::uint32_t count = readPrefix(type.width);
        // An element takes at least one byte, so a count of 11 with 10 bytes left fails before the
        // loop starts.
        if (m_error == 0 && count > remaining())
            fail(kPackShort);
        for (std::uint32_t i = 0; i < count && m_error == 0; ++i)
            skipValue(type.elements[0], depth + 1);
        return;
    }
    default:
        fail(kPackBadCode);
        return;
    }
}

// --- write side ---

void CPackData::lendOutput(std::string& out) {
    holdOutput(&out);
    m_outCursor = 0;
    m_writeFailed = false;
}

void CPackData::releaseOutput() {
    holdOutput(&m_outBuff);
    m_outCursor = 0;
}

void CPackData::grow(std::size_t size) {
    m_outData->resize(size);
    // Resizing can move the string's storage, so the output is taken hold of again.
    holdOutput(m_outData);
}

CPackData& CPackData::operator<<(const std::map<std::string, std::string>& v) {
    // The count is one byte: a larger map cannot be written, and a cut map would lose entries silently.
    if (v.size() > 255) {
        // Nothing has been written at this point, so the output keeps its earlier content.
        m_writeFailed = true;
        return *this;
    }
    *this << ft::kMap << ft::kString << ft::kString << static_cast<std::uint8_t>(v.size());
    for (const auto& [key, value] : v)
        *this << key << value;
    return *this;
}

// Keeps the one-byte count up to 255 entries and turns to kMap32 with a four-byte count from 256
// on; operator>> reads both.
CPackData& CPackData::writeMap(const std::map<std::string, std::string>& v) {
    if (v.size() <= 255)
        return *this << v;
    *this << ft::kMap32 << ft::kString << ft::kString << static_cast<std::uint32_t>(v.size());
    for (const auto& [key, value] : v)
        *this << key << value;
    return *this;
}

// --- helpers ---

std::optional<std::uint8_t> CPackData::CalcLrc(std::string_view data, std::size_t n) {
    // No value rather than 0, since 0 is what a header with a matching LRC gives.
    if (data.size() < n)
        return std::nullopt;
    std::uint8_t lrc = 0;
    for (std::size_t i = 0; i < n; ++i)
        lrc ^= static_cast<std::uint8_t>(data[i]);
    return lrc;
}

bool CPackData::CompressData2(std::string& data, std::size_t offset) {
    if (offset > data.size())
        return false;
    const std::size_t n = data.size() - offset;
    if (n == 0 || n > kMaxBodySize)
        return false;
    try {
        // The buffer is no larger than the source, so bytes that would grow make compress fail,
        // and `data` is left untouched.
        std::string packed(n, '\0');
        uLongf packedSize = n;
        const int rc = compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                                reinterpret_cast<const Bytef*>(data.data() + offset), n);
        if (rc != Z_OK)
            return false;
        // Length prefix and packed stream replace the original: 100 bytes at offset 24 that pack
        // to 60 leave 24 + 4 + 60 = 88 bytes.
        data.resize(offset + 4 + packedSize);
        storeBigEndian(reinterpret_cast<unsigned char*>(data.data() + offset), n, 4);
        std::memcpy(data.data() + offset + 4, packed.data(), packedSize);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int CPackData::UncompressData2(std::string& data, std::size_t offset) {
    Mycost2 cost;
    if (offset > data.size() || data.size() - offset < 4)
        return 0;
    const std::uint64_t announced = loadBigEndian(reinterpret_cast<const unsigned char*>(data.data() + offset), 4);
    // The length comes from the message, so it is capped before it decides the size of an
    // allocation.
    if (announced > kMaxBodySize)
        return 0;
    try {
        // The announced length only sizes the buffer, with 100 bytes to spare; the size zlib
        // reports is what is kept.
        std::string plain(announced + 100, '\0');
        uLongf plainSize = plain.size();
        uLong sourceSize = data.size() - offset - 4;
        const int rc = uncompress2(reinterpret_cast<Bytef*>(plain.data()), &plainSize,
                                   reinterpret_cast<const Bytef*>(data.data() + offset + 4), &sourceSize);
        if (rc != Z_OK)
            return 0;
        plain.resize(plainSize);
        // Drops the length prefix and the packed bytes but keeps what stands before `offset`.
        data.resize(offset);
        data += plain;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace zm::msg
