#pragma once
// The program's small text cipher: AES-128-CBC with a zero IV under a key made from one passphrase, kept
// so that values written by earlier versions can still be read. Nothing new is protected with it.
//
// The passphrase is the deployment setting "security.aesPassphrase" (30 ASCII characters); the key is the
// first 16 characters of the passphrase's MD5 in upper-case hexadecimal. Every answer is none on failure:
// a missing passphrase, a key shorter than 16 bytes, a cipher error, bad padding, or (for texts) bytes that
// are not UTF-8.

#include "platform/security/Bytes.h"
#include "platform/security/Cipher.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

class AESCrypto {
public:
    static constexpr const char* kPassphraseSetting = "security.aesPassphrase";
    enum class Operation { Encrypt, Decrypt };

    AESCrypto() = delete;

    // The MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal characters, as ASCII bytes.
    static sec::Bytes md5data(std::string_view text);

    // The text's UTF-8 bytes enciphered with PKCS#7 padding under the passphrase's key.
    static std::optional<sec::Bytes> encryptText(std::string_view text);
    // The data deciphered under the passphrase's key and read as UTF-8.
    static std::optional<std::string> decryptText(sec::ByteView data);

    static std::optional<sec::Bytes> encrypt(sec::ByteView data, sec::ByteView key, sec::CbcPadding padding);
    static std::optional<sec::Bytes> decrypt(sec::ByteView data, sec::ByteView key, sec::CbcPadding padding);
    // AES-128 (the key data's first 16 bytes), CBC, zero IV.
    static std::optional<sec::Bytes> doCipher(sec::ByteView data, sec::ByteView key, Operation operation,
                                              sec::CbcPadding padding);

private:
    static std::optional<sec::Bytes> passphraseKey();
};

}  // namespace zm
