/*
 * Turns a tree of values into one byte string: a header, then for each value a tag byte followed
 * by its payload, with containers written recursively. ArchiveWriter walks the tree and appends to
 * a single buffer. When it meets an object it creates a KeyedArchiver, lets the object's
 * encodeWithCoder fill it, and then writes the collected values as that object's payload. A
 * KeyedArchiver therefore holds the values of one object, and nested objects get their own when
 * the writer reaches them.
 */
#include "platform/runtime/KeyedArchiver.h"

#include "platform/foundation/CompilerQuirks.h"
#include "platform/runtime/ArchiveFormat.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rt {

using namespace archive;

class ArchiveWriter {
public:
    explicit ArchiveWriter(ArchiveCoding coding) : m_coding(coding) {}

    bool write(const fnd::Value& value, int depth) {
        // The root is at depth 0 and each level of nesting adds one; depth kMaxArchiveDepth itself
        // is still accepted. ArchiveReader applies the same test, so a tree that passes here is
        // not refused for its depth when read.
        if (depth > kMaxArchiveDepth)
            return false;
        switch (value.type()) {
        case fnd::Value::Type::Null:
            tag(kTagNull);
            return true;
        case fnd::Value::Type::Bool:
            tag(value.boolValue() ? kTagTrue : kTagFalse);
            return true;
        case fnd::Value::Type::Integer: {
            tag(kTagInteger);
            std::int64_t n = value.intValue();
            // Moves the sign into the lowest bit so that small negative numbers stay short: 0, -1,
            // 1, -2 become 0, 1, 2, 3. Without it -1 would be all ones and take ten bytes.
            varint((static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
            return true;
        }
        case fnd::Value::Type::Real:
            tag(kTagReal);
            real(value.realValue());
            return true;
        case fnd::Value::Type::String:
            tag(kTagString);
            text(value.string());
            return true;
        case fnd::Value::Type::Data:
            tag(kTagData);
            varint(value.bytes().size());
            m_out.insert(m_out.end(), value.bytes().begin(), value.bytes().end());
            return true;
        case fnd::Value::Type::Date:
            tag(kTagDate);
            real(value.dateValue());
            return true;
        case fnd::Value::Type::Array:
            tag(kTagArray);
            varint(value.count());
            for (const fnd::Value& element : value.arrayValue()) {
                if (!write(element, depth + 1))
                    return false;
            }
            return true;
        case fnd::Value::Type::Dictionary:
            tag(kTagDictionary);
            return fields(value.dictionaryValue(), depth);
        case fnd::Value::Type::Object:
            return object(value.objectValue(), depth);
        }
        return false;
    }

    // Empties the writer, so it has to be the last call.
    fnd::Bytes take() { return std::move(m_out); }

    ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
    void header() {
        m_out.insert(m_out.end(), std::begin(kMagic), std::end(kMagic));
        m_out.push_back(kFormatVersion);
    }
    ZM_GCC_LIBRARY_FALSE_POSITIVES_END

private:
    void tag(Tag t) { m_out.push_back(t); }

    // Seven bits per byte, lowest first, with the top bit set on every byte but the last: 300 is
    // written as AC 02, and 0 as a single zero byte.
    void varint(std::uint64_t n) {
        while (n >= 0x80) {
            m_out.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        m_out.push_back(static_cast<std::uint8_t>(n));
    }

    void real(double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // Shifting the bits out lowest byte first makes the archive independent of the machine's
        // own byte order.
        for (int i = 0; i < 8; ++i)
            m_out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }

    void text(std::string_view s) {
        varint(s.size());
        m_out.insert(m_out.end(), s.begin(), s.end());
    }

    bool fields(const fnd::Dictionary& entries, int depth) {
        varint(entries.size());
        for (const auto& [key, value] : entries) {
            text(key);
            if (!write(value, depth + 1))
                return false;
        }
        return true;
    }

    bool object(const Ref<Object>& object, int depth) {
        const Class* cls = object->objectClass();
        // An unregistered object could not be made again, and a cycle would never end: both are null.
        if (!cls || std::find(m_open.begin(), m_open.end(), object.get()) != m_open.end()) {
            tag(kTagNull);
            return true;
        }
        KeyedArchiver coder(m_coding);
        m_open.push_back(object.get());
        // This only collects values. Nested objects are written further down, while this object is
        // still in m_open, which is how a cycle back to it is noticed.
        object->encodeWithCoder(coder);
        bool ok = true;
        if (coder.allowsKeyedCoding()) {
            tag(kTagObject);
            text(cls->name());
            ok = fields(coder.m_fields, depth);
        } else {
            tag(kTagUnkeyedObject);
            text(cls->name());
            varint(coder.m_values.size());
            for (const fnd::Value& value : coder.m_values) {
                // Leaves the loop instead of returning, so that m_open is popped on failure as
                // well.
                if (!write(value, depth + 1)) {
                    ok = false;
                    break;
                }
            }
        }
        m_open.pop_back();
        return ok;
    }

    ArchiveCoding m_coding;
    fnd::Bytes m_out;
    std::vector<const Object*> m_open;  // objects whose fields are being written
};

fnd::Result<fnd::Bytes> KeyedArchiver::archivedDataWithRootObject(const fnd::Value& root,
                                                                  ArchiveCoding coding) {
    ArchiveWriter writer(coding);
    writer.header();
    // A failed write leaves half a tree in the buffer, which is dropped together with the writer.
    if (!writer.write(root, 0))
        return fnd::makeError("rt.archive", 1, "value nested too deeply to archive");
    return writer.take();
}

void KeyedArchiver::encodeValueForKey(const fnd::Value& value, std::string_view key) {
    if (allowsKeyedCoding())
        m_fields.set(key, value);
}

void KeyedArchiver::encodeValue(const fnd::Value& value) {
    if (!allowsKeyedCoding())
        m_values.push_back(value);
}

}  // namespace rt
