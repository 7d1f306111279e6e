/*
 * Parses an archive back into a value tree and brings its objects to life. ArchiveReader moves one
 * offset through the data: header sets it, read takes a tag and passes to the method for that
 * payload, and atEnd confirms that nothing is left over. A false from a nested read is passed
 * straight up, since the offset then stands in the middle of a value. An object's stored values
 * are parsed in full first and then offered to its initWithCoder through a KeyedUnarchiver, which
 * only refers to them.
 */
#include "platform/runtime/KeyedUnarchiver.h"

#include "platform/runtime/ArchiveFormat.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"

#include <algorithm>
#include <cstring>

namespace rt {

using namespace archive;

// Keeps its first error: once failed, every read answers nothing.
class ArchiveReader {
public:
    explicit ArchiveReader(std::span<const std::uint8_t> data) : m_data(data) {}

    bool header() {
        // The size is tested first, so the magic and the version byte after it can be read without
        // running past the end.
        if (m_data.size() < sizeof kMagic + 1 || !std::equal(std::begin(kMagic), std::end(kMagic), m_data.begin()) ||
            m_data[sizeof kMagic] != kFormatVersion)
            return false;
        m_offset = sizeof kMagic + 1;
        return true;
    }

    bool atEnd() const { return m_offset == m_data.size(); }

    bool read(fnd::Value& out, int depth) {
        // With at least one byte left, the tag can be read in the switch without a further check.
        if (depth > kMaxArchiveDepth || remaining() == 0)
            return false;
        switch (m_data[m_offset++]) {
        case kTagNull:
            out = fnd::Value();
            return true;
        case kTagFalse:
        case kTagTrue:
            // The offset has already moved past the tag, so the tag is the byte before it.
            out = fnd::Value(m_data[m_offset - 1] == kTagTrue);
            return true;
        case kTagInteger: {
            std::uint64_t n = 0;
            if (!varint(n))
                return false;
            // Undoes the writer's sign folding: the bracket is 0 for an even n and all ones for an
            // odd one. For n = 3 that is 1 with every bit flipped, which is -2.
            out = fnd::Value(static_cast<std::int64_t>((n >> 1) ^ (~(n & 1) + 1)));
            return true;
        }
        case kTagReal:
        case kTagDate: {
            // Has to be taken before real moves the offset on.
            bool date = m_data[m_offset - 1] == kTagDate;
            double d = 0;
            if (!real(d))
                return false;
            out = date ? fnd::Value::date(d) : fnd::Value(d);
            return true;
        }
        case kTagString: {
            std::string s;
            if (!text(s))
                return false;
            out = fnd::Value(std::move(s));
            return true;
        }
        case kTagData: {
            std::uint64_t length = 0;
            // Comparing the length with what remains, before adding it to the offset, keeps a huge
            // length from overflowing the sum.
            if (!varint(length) || length > remaining())
                return false;
            auto begin = m_data.begin() + static_cast<std::ptrdiff_t>(m_offset);
            out = fnd::Value(fnd::Bytes(begin, begin + static_cast<std::ptrdiff_t>(length)));
            m_offset += length;
            return true;
        }
        case kTagArray:
            return array(out, depth);
        case kTagDictionary: {
            fnd::Dictionary entries;
            if (!fields(entries, depth))
                return false;
            out = fnd::Value(std::move(entries));
            return true;
        }
        case kTagObject:
            return object(out, depth);
        case kTagUnkeyedObject:
            return unkeyedObject(out, depth);
        default:
            return false;
        }
    }

private:
    std::size_t remaining() const { return m_data.size() - m_offset; }

    // Collects seven bits per byte, lowest first: AC 02 gives 0x2C + (2 << 7) = 300. Running out
    // of data before a byte without the top bit is a failure.
    bool varint(std::uint64_t& n) {
        n = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (remaining() == 0)
                return false;
            std::uint8_t byte = m_data[m_offset++];
            // The tenth byte may only carry the one remaining bit.
            if (shift == 63 && byte > 1)
                return false;
            n |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }

    bool real(double& d) {
        if (remaining() < 8)
            return false;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(m_data[m_offset++]) << (8 * i);
        std::memcpy(&d, &bits, sizeof d);
        return true;
    }

    bool text(std::string& s) {
        std::uint64_t length = 0;
        if (!varint(length) || length > remaining())
            return false;
        s.assign(reinterpret_cast<const char*>(m_data.data()) + m_offset, length);
        m_offset += length;
        return true;
    }

    // Every element takes at least one byte, so a count above the remaining bytes is damage.
    bool count(std::uint64_t& n, std::size_t minimumSize) {
        // Dividing the remaining bytes avoids the overflow that multiplying n could cause. With 10
        // bytes left and a minimum of 2, at most 5 entries are accepted.
        return varint(n) && n <= remaining() / minimumSize;
    }

    bool array(fnd::Value& out, int depth) {
        std::uint64_t n = 0;
        if (!count(n, 1))
            return false;
        fnd::Array elements;
        // Reasonable to reserve up front only because count has already bounded n by the bytes
        // left.
        elements.reserve(n);
        for (std::uint64_t i = 0; i < n; ++i) {
            fnd::Value element;
            if (!read(element, depth + 1))
                return false;
            elements.push_back(std::move(element));
        }
        out = fnd::Value(std::move(elements));
        return true;
    }

    bool fields(fnd::Dictionary& entries, int depth) {
        std::uint64_t n = 0;
        if (!count(n, 2))  // a key length and a tag at least
            return false;
        for (std::uint64_t i = 0; i < n; ++i) {
            std::string key;
            fnd::Value value;
            if (!text(key) || !read(value, depth + 1))
                return false;
            entries.set(key, std::move(value));
        }
        return true;
    }

    bool object(fnd::Value& out, int depth) {
        std::string className;
        fnd::Dictionary entries;
        if (!text(className) || !fields(entries, depth))
            return false;
        // All fields are parsed by now, so an object with damaged fields is never created, and
        // nested objects are complete before the one that holds them. An unknown class gives null
        // but still succeeds: the offset is past its fields, and its neighbours can be read.
        out = instance(className, KeyedUnarchiver(entries));
        return true;
    }

    bool unkeyedObject(fnd::Value& out, int depth) {
        std::string className;
        fnd::Value values;
        if (!text(className) || !array(values, depth))
            return false;
        // The coder keeps a pointer into values, so it is valid only during this call and
        // initWithCoder must not hold on to it.
        out = instance(className, KeyedUnarchiver(values.arrayValue()));
        return true;
    }

    // A new instance of the class set up from coder; null for a class that is not registered or cannot be
    // created.
    static fnd::Value instance(const std::string& className, const KeyedUnarchiver& coder) {
        const Class* cls = classNamed(className);
        Ref<Object> object = cls ? cls->createInstance() : nullptr;
        if (object)
            object->initWithCoder(coder);
        return fnd::Value(std::move(object));
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_offset = 0;
};

// An unkeyed coder still needs a dictionary for its m_fields reference to bind to. This one is
// static, so it outlives every coder, and lookups by key in it find nothing.
const fnd::Dictionary& KeyedUnarchiver::noFields() {
    static const fnd::Dictionary empty;
    return empty;
}

const fnd::Value& KeyedUnarchiver::decodeValue() const {
    // A keyed coder has no m_values and answers null here. Past the last value m_next stays put,
    // so further calls keep answering null.
    if (!m_values || m_next >= m_values->size())
        return fnd::Value::null();
    // Advances although the method is const, so values must be asked for in the order they were
    // encoded, one call for each.
    return (*m_values)[m_next++];
}

std::optional<fnd::Value> KeyedUnarchiver::unarchiveObjectWithData(std::span<const std::uint8_t> data) {
    ArchiveReader reader(data);
    fnd::Value root;
    // The order matters: header places the offset at the root value, read consumes exactly one
    // value, and only then can atEnd detect trailing bytes.
    if (!reader.header() || !reader.read(root, 0) || !reader.atEnd())
        return std::nullopt;
    return root;
}

}  // namespace rt
