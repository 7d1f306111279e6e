#pragma once
// The crypto library's functions that this module calls, in one table all its files share. The library
// is loaded with the first digest, cipher or random bytes (a start that needs none maps none of it), or
// by the launch's set-up thread, which binds the whole table: a first digest on the main thread then
// finds it ready instead of opening the library itself, which would wait for any other library being
// loaded at that moment.

#include "platform/foundation/LazyLibrary.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#define ZM_CRYPTO_FUNCTIONS(X)                                                                                 \
    X(BN_CTX_free) X(BN_CTX_new) X(BN_bn2dec) X(BN_dec2bn) X(BN_free) X(BN_mod_exp) X(BN_new) X(CRYPTO_free)    \
    X(CRYPTO_memcmp) X(ERR_clear_error) X(EVP_CIPHER_CTX_ctrl) X(EVP_CIPHER_CTX_free) X(EVP_CIPHER_CTX_new)    \
    X(EVP_CIPHER_CTX_set_padding) X(EVP_CIPHER_fetch) X(EVP_CIPHER_free) X(EVP_CIPHER_get_block_size)          \
    X(EVP_CipherFinal_ex) X(EVP_CipherInit_ex) X(EVP_CipherUpdate) X(EVP_DecryptFinal_ex) X(EVP_DecryptInit_ex) \
    X(EVP_DecryptUpdate) X(EVP_Digest) X(EVP_EncryptFinal_ex) X(EVP_EncryptInit_ex) X(EVP_EncryptUpdate)       \
    X(EVP_MD_fetch) X(EVP_MD_free) X(EVP_MD_get_size) X(EVP_aes_128_cbc) X(EVP_aes_256_gcm) X(EVP_md5)          \
    X(EVP_sha1) X(EVP_sha256) X(HMAC) X(OSSL_LIB_CTX_free) X(OSSL_LIB_CTX_new) X(OSSL_PROVIDER_load)           \
    X(PKCS5_PBKDF2_HMAC) X(RAND_bytes)

namespace sec {

ZM_LAZY_LIBRARY_DECLARE(Crypto, ZM_CRYPTO_FUNCTIONS)

}  // namespace sec
