#pragma once
// Small services of the SDK layer: the RSA encryption of the login password, digests as hexadecimal
// text and the address of a picture on the picture CDN. Class operations only.

#include "platform/security/Bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

class ZMSDKUtility {
public:
    // Longest modulus or exponent accepted from a key: anything beyond 2^4096 cannot be written as hex.
    static constexpr std::size_t kMaxKeyDigits = 1234;
    // The deployment setting with the SHA-256 (lower-case hexadecimal) of the gateway's login key text.
    static constexpr const char* kLoginKeyDigestSetting = "gateway.loginKeySha256";
    static constexpr const char* kLoginKeyExponent = "65537";
    static constexpr std::size_t kMinimumLoginKeyBits = 1024;
    // The deployment setting with the picture host, "{n}" standing for the host's number.
    static constexpr const char* kPictureHostSetting = "cdn.pictureHost";

    // Encrypts the UTF-8 bytes of text under pubKey ("<modulus>\n<exponent>", decimal digits) with
    // RsaCipher and answers the cipher number in lower-case hexadecimal. Every failure answers none:
    // a malformed, short or oversized key, an empty text, or a text longer than one chunk.
    static std::optional<std::string> rsaEncryptPubKey(std::string_view text, std::string_view pubKey);

    // Whether pubKey is the gateway's own login key: the SHA-256 of its text is the configured one, its
    // exponent is 65537 and its modulus has at least kMinimumLoginKeyBits bits. The digest is checked
    // first, so that no arithmetic is done on a key from anywhere else.
    static bool isExpectedLoginKey(std::string_view pubKey);

    // "http://<host>/tps/<path>", the host being the picture host numbered by the path's second
    // character; none when the path is shorter, that character is no digit, or no host is configured.
    static std::optional<std::string> fullUrlForShortAuctionPicPath(std::string_view path);

    // Lower-case hexadecimal digests; none for empty data.
    static std::optional<std::string> sha1ForData(sec::ByteView data);
    static std::optional<std::string> md5ForData(sec::ByteView data);
};

}  // namespace zm
