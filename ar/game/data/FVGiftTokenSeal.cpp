/*
 * Turns a gift token into a text fit for storage and back, with the key held in the keychain
 * instead of beside the text. Both directions get their key from giftKey: sealing may create it,
 * opening may only read it. They also share the associated data and the byte layout, so a change
 * to either has to be made on both sides, and texts stored before it would no longer open.
 */
#include "ar/game/data/FVGiftTokenSeal.h"

#include "platform/foundation/Log.h"
#include "platform/security/Cipher.h"
#include "platform/security/Encoding.h"
#include "platform/security/Keychain.h"
#include "platform/security/Random.h"

namespace zm::ar {
namespace {

constexpr fnd::Logger kFVGiftTokenSealLog("ar.game");
constexpr std::size_t kKeyLength = 32;

// Id 42 gives "butterfly:42". The text is authenticated but not stored, so opening has to rebuild
// exactly the same bytes from the row's id.
std::string associatedData(std::uint32_t butterflyId) { return "butterfly:" + std::to_string(butterflyId); }

// The key kept in the keychain; made (and kept) on first use when `create` is set. A kept value of the wrong
// length is replaced then: nothing sealed under it could be opened anyway.
std::optional<sec::Bytes> giftKey(bool create) {
    const std::shared_ptr<sec::Keychain> keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return std::nullopt;
    if (const auto kept = keychain->password(kFVGiftKeyService, kFVGiftKeyAccount); kept && kept->size() == kKeyLength)
        return sec::Bytes(kept->begin(), kept->end());
    if (!create)
        return std::nullopt;
    auto key = sec::randomBytes(kKeyLength);
    if (!key.ok())
        return std::nullopt;
    const std::string value(key->begin(), key->end());
    // A key that could not be kept is not handed out, since a token sealed under it could not be
    // opened later.
    if (!keychain->set({kFVGiftKeyService, kFVGiftKeyAccount, value}).ok()) {
        kFVGiftTokenSealLog.error("the museum key could not be kept");
        return std::nullopt;
    }
    return std::move(*key);
}

}  // namespace

std::optional<std::string> sealGiftToken(const std::string& token, std::uint32_t butterflyId) {
    const std::optional<sec::Bytes> key = giftKey(true);
    if (!key)
        return std::nullopt;
    auto nonce = sec::randomBytes(sec::kGcmNonceLength);
    if (!nonce.ok())
        return std::nullopt;
    auto sealed = sec::aes256GcmSeal(*key, *nonce, token, associatedData(butterflyId));
    if (!sealed.ok())
        return std::nullopt;
    // The nonce may be moved from only now, after the sealing has used it.
    sec::Bytes stored = std::move(*nonce);
    stored.insert(stored.end(), sealed->tag.begin(), sealed->tag.end());
    stored.insert(stored.end(), sealed->ciphertext.begin(), sealed->ciphertext.end());
    return sec::base64Encode(stored);
}

std::string openGiftToken(const std::string& sealed, std::uint32_t butterflyId) {
    const std::optional<sec::Bytes> key = giftKey(false);
    auto bytes = sec::base64Decode(sealed);
    // The length check must come before the iterator arithmetic below, which would otherwise run
    // past the end. A text of exactly nonce plus tag passes: it is a sealed empty token, and it
    // opens to the same empty string that a failure gives.
    if (!key || !bytes.ok() || bytes->size() < sec::kGcmNonceLength + sec::kGcmTagLength)
        return {};
    const sec::Bytes& stored = *bytes;
    const auto nonceEnd = stored.begin() + sec::kGcmNonceLength;
    const auto tagEnd = nonceEnd + sec::kGcmTagLength;
    auto opened = sec::aes256GcmOpen(*key, sec::Bytes(stored.begin(), nonceEnd), sec::Bytes(tagEnd, stored.end()),
                                     sec::Bytes(nonceEnd, tagEnd), associatedData(butterflyId));
    if (!opened.ok())
        return {};
    return std::string(opened->begin(), opened->end());
}

}  // namespace zm::ar
