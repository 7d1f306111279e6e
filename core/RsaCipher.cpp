/*
 * Encrypts a message chunk by chunk into decimal numbers, stopping at the first BigInt error and
 * returning that error instead of the text built so far.
 */
#include "core/RsaCipher.h"

#include <algorithm>

namespace zm {

fnd::Result<std::string> RsaCipher::encrypt(std::string_view message, const RsaKey& key) {
    if (key.n.length() < kMinimumModulusDigits)
        return fnd::makeError(kErrorDomain, kKeyTooShort, "Error RSA01: Keys must be at least 8 digits long.");
    // A 20-digit modulus gives (20 - 2) / 3 = 6 bytes a chunk; the 8-digit minimum gives 2, so the
    // loop below always advances.
    const std::size_t chunk = chunkSize(key.n.length());
    const BigInt byteBase(256);
    std::string output;
    for (std::size_t start = 0; start < message.size(); start += chunk) {
        const std::string_view piece = message.substr(start, std::min(chunk, message.size() - start));
        BigInt number;
        for (char c : piece)
            number = number * byteBase + BigInt(static_cast<unsigned char>(c));  // bytes are unsigned
        if (fnd::Status status = number.powMod(key.e, key.n); !status)
            return status.error();
        output += number.toString();
        output += ' ';
    }
    return output;
}

}  // namespace zm
