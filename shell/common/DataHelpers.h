#pragma once
// Bytes as text: the compact hexadecimal form (push device tokens), a readable dump, and MD5 digests.
// Stateless; safe on any thread.

#include "platform/security/Bytes.h"

#include <string>

namespace zm {

// Two lower-case hexadecimal digits per byte, no separators ("00ab").
std::string hexval(sec::ByteView data);
// Lines of 16 bytes: "[offset]   upper-case hex bytes (50 columns)  letters and digits, '.' otherwise".
// An extra gap follows the eighth byte of each line. Empty data gives an empty text.
std::string hexdump(sec::ByteView data);

// The 16-byte MD5 digest.
sec::Bytes md5HashData(sec::ByteView data);
// The MD5 digest as 32 upper-case hexadecimal digits.
std::string md5HashString(sec::ByteView data);

}  // namespace zm
