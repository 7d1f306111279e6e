/*
 * Enciphers and deciphers short texts and raw bytes, with both directions meeting in doCipher. The
 * text methods first derive a key from the passphrase setting and fix the padding to PKCS#7, while
 * encrypt and decrypt take both from the caller. No key or other state is kept between calls.
 */
#include "core/AESCrypto.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/security/Wipe.h"

namespace zm {

sec::Bytes AESCrypto::md5data(std::string_view text) {
    // The key material is the hexadecimal spelling, not the digest itself: 16 digest bytes become
    // 32 characters.
    const std::string hex = sec::hexUpper(sec::md5(text));
    return sec::Bytes(hex.begin(), hex.end());
}

std::optional<sec::Bytes> AESCrypto::passphraseKey() {
    const std::string passphrase = fnd::Settings::shared().stringValue(kPassphraseSetting);
    if (passphrase.empty())
        return std::nullopt;
    sec::Bytes key = md5data(passphrase);
    // Cuts the 32 characters to the first 16, which spell the first 8 digest bytes. Values already
    // stored depend on this exact derivation.
    key.resize(sec::kAes128KeyLength);
    return key;
}

std::optional<sec::Bytes> AESCrypto::encryptText(std::string_view text) {
    auto key = passphraseKey();
    if (!key)
        return std::nullopt;
    return encrypt(text, *key, sec::CbcPadding::Pkcs7);
}

std::optional<std::string> AESCrypto::decryptText(sec::ByteView data) {
    auto key = passphraseKey();
    if (!key)
        return std::nullopt;
    auto plain = decrypt(data, *key, sec::CbcPadding::Pkcs7);
    if (!plain)
        return std::nullopt;
    std::string text(plain->begin(), plain->end());
    sec::wipe(*plain);  // the caller's copy is the only one left
    // A wrong key can by chance leave valid padding, so unreadable bytes are refused here as well,
    // and wiped before the return.
    if (!fnd::isValidUtf8(text)) {
        sec::wipe(text);
        return std::nullopt;
    }
    return text;
}

std::optional<sec::Bytes> AESCrypto::encrypt(sec::ByteView data, sec::ByteView key, sec::CbcPadding padding) {
    return doCipher(data, key, Operation::Encrypt, padding);
}

std::optional<sec::Bytes> AESCrypto::decrypt(sec::ByteView data, sec::ByteView key, sec::CbcPadding padding) {
    return doCipher(data, key, Operation::Decrypt, padding);
}

std::optional<sec::Bytes> AESCrypto::doCipher(sec::ByteView data, sec::ByteView key, Operation operation,
                                              sec::CbcPadding padding) {
    // A longer key is accepted and cut, so the full 32 characters of md5data act as the same key
    // as passphraseKey's 16. The check must precede the view, which would otherwise reach past a
    // short key.
    if (key.size() < sec::kAes128KeyLength)
        return std::nullopt;
    const sec::ByteView aesKey(key.data(), sec::kAes128KeyLength);
    const sec::Bytes iv(sec::kAesBlockLength, 0);
    auto result = operation == Operation::Encrypt ? sec::aes128CbcEncrypt(aesKey, iv, data, padding)
                                                  : sec::aes128CbcDecrypt(aesKey, iv, data, padding);
    if (!result)
        return std::nullopt;
    return std::move(*result);
}

}  // namespace zm
