#include "messaging/core/FieldCodec.h"

namespace zm::msg::codec {

// Both go through CPackData's type reader, so that nesting limits and failures are the same everywhere.

const char* readOtherCode(const char* p, const char* end, std::uint32_t expectedKind, int& error) {
    CPackData pk;
    pk.lendInput({p, static_cast<std::size_t>(end - p)});
    CFieldType type;
    pk >> type;
    if (pk.error() != 0)
        return readFailure(error, pk.error());
    if (type.kind != expectedKind)
        return readFailure(error, kPackWrongType);
    return p + pk.readCursor();
}

const char* skipField(const char* p, const char* end, int& error) {
    CPackData pk;
    pk.lendInput({p, static_cast<std::size_t>(end - p)});
    pk.PeekField();
    if (pk.error() != 0)
        return readFailure(error, pk.error());
    return p + pk.readCursor();
}

}  // namespace zm::msg::codec
