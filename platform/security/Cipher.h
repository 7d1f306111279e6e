#pragma once
// Block ciphers over the crypto library: AES-128-CBC with PKCS#7 padding, AES-256-GCM, and single DES in
// ECB mode with zero fill (the messaging transport's body cipher).

#include "platform/foundation/Result.h"
#include "platform/security/Bytes.h"

namespace sec {

inline constexpr std::size_t kAes128KeyLength = 16;
inline constexpr std::size_t kAesBlockLength = 16;
inline constexpr std::size_t kAes256KeyLength = 32;
inline constexpr std::size_t kGcmNonceLength = 12;
inline constexpr std::size_t kGcmTagLength = 16;
inline constexpr std::size_t kDesKeyLength = 8;
inline constexpr std::size_t kDesBlockLength = 8;

// PKCS#7 (always a padding block, also after a whole number of blocks) or none (the input must then be a
// whole number of blocks, else the cipher fails).
enum class CbcPadding { Pkcs7, None };

// key 16 bytes, iv 16 bytes. Decrypting refuses a length that is not a whole number of blocks and a
// final block whose padding is not valid.
fnd::Result<Bytes> aes128CbcEncrypt(ByteView key, ByteView iv, ByteView plaintext,
                                    CbcPadding padding = CbcPadding::Pkcs7);
fnd::Result<Bytes> aes128CbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext,
                                    CbcPadding padding = CbcPadding::Pkcs7);

struct GcmSealed {
    Bytes ciphertext;  // as long as the plaintext
    Bytes tag;         // kGcmTagLength bytes
};

// key 32 bytes, nonce 12 bytes (never reuse one under the same key); aad is authenticated, not encrypted.
fnd::Result<GcmSealed> aes256GcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad = {});
// Refuses (kErrorAuthentication) when the tag does not match key, nonce, ciphertext and aad.
fnd::Result<Bytes> aes256GcmOpen(ByteView key, ByteView nonce, ByteView ciphertext, ByteView tag,
                                 ByteView aad = {});

// Single DES, ECB, the key's first 8 bytes (parity bits ignored). Encrypting fills a final partial block
// with zero bytes (an empty input gives an empty output); decrypting drops bytes after the last whole
// block and keeps the sender's zero fill.
fnd::Result<Bytes> desEcbEncrypt(ByteView key, ByteView plaintext);
fnd::Result<Bytes> desEcbDecrypt(ByteView key, ByteView ciphertext);

}  // namespace sec
