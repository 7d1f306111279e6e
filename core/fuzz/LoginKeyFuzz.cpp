// The login's public key is text from the gateway's answer. Whatever it holds, the check of the expected
// key answers quickly; the key parser and the cipher run on keys whose exponent is short (a long one
// is exactly what the check keeps away from them).
#include "core/ZMSDKUtility.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view key(reinterpret_cast<const char*>(data), size);
    (void)zm::ZMSDKUtility::isExpectedLoginKey(key);
    const std::size_t lineBreak = key.find('\n');
    if (lineBreak != std::string_view::npos && key.size() - lineBreak - 1 <= 3 && lineBreak <= 120)
        (void)zm::ZMSDKUtility::rsaEncryptPubKey("zumaro-password", key);
    return 0;
}
