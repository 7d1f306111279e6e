#pragma once
// Error domains and codes of the security module. Error texts never carry keys, secrets or plaintext.

namespace sec {

inline constexpr const char* kCryptoErrorDomain = "sec.crypto";
inline constexpr const char* kEncodingErrorDomain = "sec.encoding";
inline constexpr const char* kKeychainErrorDomain = "sec.keychain";

enum ErrorCode : int {
    kErrorInvalidArgument = 1,  // wrong key, IV, nonce or tag length; bad iteration count
    kErrorCipherFailed = 2,     // the crypto library refused the operation
    kErrorBadPadding = 3,       // CBC plaintext padding is not valid PKCS#7
    kErrorAuthentication = 4,   // GCM tag does not match: wrong key, nonce, data or tag
    kErrorUnavailable = 5,      // the algorithm cannot be loaded in this process
    kErrorInvalidEncoding = 6,  // Base64 or hex text is not well formed
    kErrorIo = 7,               // a keychain file could not be read or written
};

}  // namespace sec
