/*
 * Hands both directions of the Base64 conversion to the platform's encoding routines, adding
 * nothing.
 */
#include "core/DataBase64.h"

#include "platform/security/Encoding.h"

namespace zm {

std::string base64EncodedString(sec::ByteView data) { return sec::base64EncodeWithLineBreaks(data); }

sec::Bytes dataFromBase64String(std::string_view text) { return sec::base64DecodeLenient(text); }

}  // namespace zm
