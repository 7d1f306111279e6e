#pragma once
// Writes keyed archives: value trees, with objects stored by class name and the fields their
// encodeWithCoder gives (ArchiveFormat.h). An object met again inside its own fields is stored as null;
// an object shared by two places is stored twice.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <string_view>

namespace rt {

class KeyedArchiver {
public:
    // Fails only for a tree nested deeper than the format allows.
    static fnd::Result<fnd::Bytes> archivedDataWithRootObject(const fnd::Value& root);

    // For encodeWithCoder: stores one field of the object being archived. A later value for the same key
    // replaces the earlier one.
    void encodeValueForKey(const fnd::Value& value, std::string_view key);

private:
    friend class ArchiveWriter;
    KeyedArchiver() = default;
    fnd::Dictionary m_fields;
};

}  // namespace rt
