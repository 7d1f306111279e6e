/*
 * Encrypts and decrypts whole in-memory buffers through OpenSSL's EVP functions. The entry points
 * check sizes and the presence of the library before they touch api(), which dereferences the
 * loaded table without a test. CBC and DES then share run(), while GCM drives a context itself
 * because it also handles extra data and a tag. CipherCtx frees the context on every return path,
 * and failures come back as errors built by error().
 */
#include "platform/security/Cipher.h"

#include "platform/security/Errors.h"
#include "platform/security/internal/CryptoLibrary.h"

#include <climits>
#include <memory>

namespace sec {
namespace {

// The loaded functions: called only once `findCrypto()` has answered them (the argument checks below ask).
const Crypto& api() { return **loadCrypto(); }

// EVP lengths are ints; inputs above this are refused rather than split.
constexpr std::size_t kMaxInput = static_cast<std::size_t>(INT_MAX) - 64;

// unique_ptr skips the deleter for a null pointer, so a context that could not be created is never
// passed on to be freed.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { api().EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Also reports that the library is missing, hence the findCrypto() test: api() would have no table
// to dereference then.
fnd::Error error(int code, const char* message) {
    // Leave no stale entries in the thread's OpenSSL error queue for other users of the library.
    if (findCrypto())
        api().ERR_clear_error();
    return fnd::makeError(kCryptoErrorDomain, code, message);
}

// DES lives in OpenSSL's legacy provider. It is loaded into a library context of its own, once per
// process, so that the process-wide default context keeps exactly the providers it would have anyway.
const EVP_CIPHER* desEcbCipher() {
    // A static local is initialised once, even with several threads arriving together. A null
    // result is kept too, so a failed load is not tried again in this process.
    static const EVP_CIPHER* cipher = []() -> const EVP_CIPHER* {
        if (!findCrypto())
            return nullptr;
        OSSL_LIB_CTX* context = api().OSSL_LIB_CTX_new();
        if (!context)
            return nullptr;
        // The context is freed only on failure; after a success it stays, since the fetched cipher
        // belongs to it.
        if (!api().OSSL_PROVIDER_load(context, "legacy")) {
            api().OSSL_LIB_CTX_free(context);
            return nullptr;
        }
        return api().EVP_CIPHER_fetch(context, "DES-ECB", nullptr);  // kept for the process
    }();
    return cipher;
}

// One pass of a block cipher; padding is PKCS#7 when enabled.
fnd::Result<Bytes> run(const EVP_CIPHER* cipher, ByteView key, ByteView iv, ByteView input, bool encrypt,
                       bool padding) {
    // The limit keeps the int casts below from overflowing and leaves room for one more block of
    // output.
    if (input.size() > kMaxInput)
        return error(kErrorInvalidArgument, "cipher input too long");
    CipherCtx ctx(api().EVP_CIPHER_CTX_new());
    // An empty iv becomes a null pointer, as for ECB, which has none. EVP contexts start with
    // padding enabled, so the choice is set explicitly each time.
    if (!ctx ||
        api().EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                                encrypt ? 1 : 0) != 1 ||
        api().EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1)
        return error(kErrorCipherFailed, "cipher could not be set up");
    // Padding can add up to a whole block: 16 bytes under AES with PKCS#7 become 32.
    Bytes out(input.size() + static_cast<std::size_t>(api().EVP_CIPHER_get_block_size(cipher)));
    int written = 0;
    // Empty input skips the update and leaves written at 0, so the final step writes at the start
    // of out; with padding, encrypting nothing still yields one block.
    if (!input.empty() &&
        api().EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return error(kErrorCipherFailed, "cipher failed");
    int last = 0;
    // Only a padded decryption checks padding here, so only that case reports kErrorBadPadding. A
    // wrong key usually shows up the same way.
    if (api().EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return error(padding && !encrypt ? kErrorBadPadding : kErrorCipherFailed,
                     padding && !encrypt ? "ciphertext padding is not valid" : "cipher failed");
    // Cuts the spare room off: 32 bytes of AES ciphertext ending in 5 padding bytes leave 27.
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

fnd::Status libraryAvailable() {
    if (!findCrypto())
        return error(kErrorUnavailable, "the crypto library cannot be loaded");
    return fnd::Status::success();
}

// EVP takes key and IV as bare pointers and reads as many bytes as the cipher needs, so their
// lengths must be checked here.
fnd::Status checkCbcArguments(ByteView key, ByteView iv) {
    if (key.size() != kAes128KeyLength || iv.size() != kAesBlockLength)
        return error(kErrorInvalidArgument, "AES-128-CBC needs a 16-byte key and a 16-byte IV");
    return libraryAvailable();
}

// length is the text and the extra data together, so each of them also fits the int casts of the
// update calls.
fnd::Status checkGcmArguments(ByteView key, ByteView nonce, std::size_t length) {
    if (key.size() != kAes256KeyLength || nonce.size() != kGcmNonceLength)
        return error(kErrorInvalidArgument, "AES-256-GCM needs a 32-byte key and a 12-byte nonce");
    if (length > kMaxInput)
        return error(kErrorInvalidArgument, "cipher input too long");
    return libraryAvailable();
}

}  // namespace

fnd::Result<Bytes> aes128CbcEncrypt(ByteView key, ByteView iv, ByteView plaintext, CbcPadding padding) {
    if (auto status = checkCbcArguments(key, iv); !status)
        return status.error();
    return run(api().EVP_aes_128_cbc(), key, iv, plaintext, true, padding == CbcPadding::Pkcs7);
}

fnd::Result<Bytes> aes128CbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext, CbcPadding padding) {
    if (auto status = checkCbcArguments(key, iv); !status)
        return status.error();
    const bool padded = padding == CbcPadding::Pkcs7;
    // PKCS#7 adds at least one byte, so padded ciphertext is never empty. Without padding, empty
    // input is accepted and gives empty output.
    if ((padded && ciphertext.empty()) || ciphertext.size() % kAesBlockLength != 0)
        return error(kErrorBadPadding, "ciphertext is not a whole number of blocks");
    return run(api().EVP_aes_128_cbc(), key, iv, ciphertext, false, padded);
}

fnd::Result<GcmSealed> aes256GcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad) {
    if (auto status = checkGcmArguments(key, nonce, plaintext.size() + aad.size()); !status)
        return status.error();
    CipherCtx ctx(api().EVP_CIPHER_CTX_new());
    // EVP's default GCM nonce length is 12 bytes, the length checked above, so none has to be set.
    if (!ctx || api().EVP_EncryptInit_ex(ctx.get(), api().EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1)
        return error(kErrorCipherFailed, "cipher could not be set up");
    int written = 0;
    // A null output pointer tells EVP that these bytes are extra data; they must go in before any
    // plaintext.
    if (!aad.empty() &&
        api().EVP_EncryptUpdate(ctx.get(), nullptr, &written, aad.data(), static_cast<int>(aad.size())) != 1)
        return error(kErrorCipherFailed, "cipher failed");
    GcmSealed sealed;
    // GCM output is as long as its input, so no spare block is needed as in run().
    sealed.ciphertext.resize(plaintext.size());
    written = 0;
    if (!plaintext.empty() && api().EVP_EncryptUpdate(ctx.get(), sealed.ciphertext.data(), &written,
                                                      plaintext.data(), static_cast<int>(plaintext.size())) != 1)
        return error(kErrorCipherFailed, "cipher failed");
    // The final step yields no bytes for GCM; the buffer only gives it a valid place to point at.
    std::uint8_t none[16];
    int last = 0;
    sealed.tag.resize(kGcmTagLength);
    // The tag exists only after the final step, so this order matters.
    if (api().EVP_EncryptFinal_ex(ctx.get(), none, &last) != 1 ||
        api().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagLength),
                            sealed.tag.data()) != 1)
        return error(kErrorCipherFailed, "cipher failed");
    return sealed;
}

fnd::Result<Bytes> aes256GcmOpen(ByteView key, ByteView nonce, ByteView ciphertext, ByteView tag, ByteView aad) {
    if (auto status = checkGcmArguments(key, nonce, ciphertext.size() + aad.size()); !status)
        return status.error();
    // OpenSSL also takes shorter tags and then compares only those bytes, so the full length is
    // required here.
    if (tag.size() != kGcmTagLength)
        return error(kErrorAuthentication, "authentication tag does not match");
    CipherCtx ctx(api().EVP_CIPHER_CTX_new());
    if (!ctx || api().EVP_DecryptInit_ex(ctx.get(), api().EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1)
        return error(kErrorCipherFailed, "cipher could not be set up");
    int written = 0;
    if (!aad.empty() &&
        api().EVP_DecryptUpdate(ctx.get(), nullptr, &written, aad.data(), static_cast<int>(aad.size())) != 1)
        return error(kErrorCipherFailed, "cipher failed");
    // Decrypted bytes stay in this local buffer until the tag has been verified; on a mismatch
    // they are dropped with it.
    Bytes plaintext(ciphertext.size());
    written = 0;
    if (!ciphertext.empty() && api().EVP_DecryptUpdate(ctx.get(), plaintext.data(), &written, ciphertext.data(),
                                                       static_cast<int>(ciphertext.size())) != 1)
        return error(kErrorCipherFailed, "cipher failed");
    // The control call takes a non-const pointer, hence the copy of the tag.
    Bytes expected = toBytes(tag);
    if (api().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(expected.size()),
                            expected.data()) != 1)
        return error(kErrorCipherFailed, "cipher failed");
    std::uint8_t none[16];
    int last = 0;
    // This step compares the tags, so its failure means altered data or a wrong key, nonce or aad.
    if (api().EVP_DecryptFinal_ex(ctx.get(), none, &last) != 1)
        return error(kErrorAuthentication, "authentication tag does not match");
    return plaintext;
}

fnd::Result<Bytes> desEcbEncrypt(ByteView key, ByteView plaintext) {
    if (key.size() < kDesKeyLength)
        return error(kErrorInvalidArgument, "DES needs an 8-byte key");
    const EVP_CIPHER* cipher = desEcbCipher();
    if (!cipher)
        return error(kErrorUnavailable, "DES is not available in this process");
    // 13 bytes leave a rest of 5 and are filled to 16; 16 bytes leave 0 and go through without a
    // copy.
    std::size_t rest = plaintext.size() % kDesBlockLength;
    if (rest == 0)
        return run(cipher, ByteView(key.data(), kDesKeyLength), {}, plaintext, true, false);
    Bytes filled = toBytes(plaintext);
    filled.resize(plaintext.size() + kDesBlockLength - rest, 0);
    return run(cipher, ByteView(key.data(), kDesKeyLength), {}, filled, true, false);
}

fnd::Result<Bytes> desEcbDecrypt(ByteView key, ByteView ciphertext) {
    if (key.size() < kDesKeyLength)
        return error(kErrorInvalidArgument, "DES needs an 8-byte key");
    const EVP_CIPHER* cipher = desEcbCipher();
    if (!cipher)
        return error(kErrorUnavailable, "DES is not available in this process");
    // 20 bytes are cut to 16; fewer than 8 leave an empty view and so an empty result.
    ByteView whole(ciphertext.data(), ciphertext.size() - ciphertext.size() % kDesBlockLength);
    return run(cipher, ByteView(key.data(), kDesKeyLength), {}, whole, false, false);
}

}  // namespace sec
