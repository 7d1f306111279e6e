/*
 * Returns the reading of the first encoding that accepts the bytes; UTF-8 goes first because many
 * of its sequences also pass as GB18030.
 */
#include "scanner/engine/ScanText.h"

#include "platform/foundation/TextEncoding.h"

namespace zm {

std::optional<std::string> decodeScanText(std::string_view bytes)
{
    for (const fnd::TextEncoding encoding : {fnd::TextEncoding::Utf8, fnd::TextEncoding::GB18030, fnd::TextEncoding::GB2312}) {
        if (auto text = fnd::decodeText(bytes, encoding)) {
            return std::move(text).value();
        }
    }
    return std::nullopt;
}

} // namespace zm
