#pragma once
// The 32-byte secret that signs the requests of both API families. It is derived from the two signing
// blocks of RYX and the AES key of the deployment settings ("api.signingKey", 16 characters) each time a
// signer needs it, lives only as long as this object, and is wiped when the object goes. Never log it.
//
// Each block is decrypted with AES-128-CBC (zero IV, PKCS#7). The secret is the 16 bytes at offset 2 of
// the first plaintext followed by the first 16 bytes of the second; a block that does not decrypt adds
// nothing, so the signature is then made over what remains.

#include "platform/security/Bytes.h"

namespace zm {

class SigningSecret {
public:
    static SigningSecret derive();

    ~SigningSecret();
    SigningSecret(SigningSecret&& other) noexcept;
    SigningSecret(const SigningSecret&) = delete;
    SigningSecret& operator=(const SigningSecret&) = delete;
    SigningSecret& operator=(SigningSecret&&) = delete;

    sec::ByteView bytes() const { return m_bytes; }

private:
    SigningSecret() = default;
    sec::Bytes m_bytes;
};

// Overwrites the bytes with zeros in a way the compiler keeps.
void wipeBytes(sec::Bytes& bytes);

}  // namespace zm
