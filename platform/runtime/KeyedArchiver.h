#pragma once
// Writes keyed archives: value trees, with objects stored by class name and the fields their
// encodeWithCoder gives (ArchiveFormat.h). An object met again inside its own fields is stored as null;
// an object shared by two places is stored twice. An unkeyed archive stores each object's values in the
// order encodeWithCoder gives them, without keys; KeyedUnarchiver reads both.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <string_view>

namespace rt {

enum class ArchiveCoding { Keyed, Unkeyed };

class KeyedArchiver {
public:
    // Fails only for a tree nested deeper than the format allows.
    static fnd::Result<fnd::Bytes> archivedDataWithRootObject(const fnd::Value& root,
                                                              ArchiveCoding coding = ArchiveCoding::Keyed);

    // Whether fields are stored by key (encodeValueForKey) or in order (encodeValue).
    bool allowsKeyedCoding() const { return m_coding == ArchiveCoding::Keyed; }
    // For encodeWithCoder: stores one field of the object being archived. A later value for the same key
    // replaces the earlier one. Ignored by an unkeyed archiver.
    void encodeValueForKey(const fnd::Value& value, std::string_view key);
    // For encodeWithCoder of an unkeyed archive: stores the next value. Ignored by a keyed archiver.
    void encodeValue(const fnd::Value& value);

private:
    friend class ArchiveWriter;
    explicit KeyedArchiver(ArchiveCoding coding) : m_coding(coding) {}
    ArchiveCoding m_coding;
    fnd::Dictionary m_fields;
    fnd::Array m_values;
};

}  // namespace rt
