#include "protection/DQTCrypto.h"

#include <openssl/err.h>
#include <openssl/objects.h>

#include <climits>
#include <memory>

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct DigestCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Looks a name up directly, else through the short name of its object identifier.
template <class T>
const T* ByNameOrOid(const char* name, const T* (*lookup)(const char*)) {
    if (const T* found = lookup(name)) return found;
    const int nid = OBJ_txt2nid(name);
    const char* sn = nid == NID_undef ? nullptr : OBJ_nid2sn(nid);
    return sn ? lookup(sn) : nullptr;
}

struct Sm4Codes {
    int key, iv, init, update, final;
};
constexpr Sm4Codes kEncryptCodes{DQT_E_SM4_ENC_KEY, DQT_E_SM4_ENC_IV, DQT_E_SM4_ENC_INIT, DQT_E_SM4_ENC_UPDATE,
                                 DQT_E_SM4_ENC_FINAL};
constexpr Sm4Codes kDecryptCodes{DQT_E_SM4_DEC_KEY, DQT_E_SM4_DEC_IV, DQT_E_SM4_DEC_INIT, DQT_E_SM4_DECRYPT_UPDATE,
                                 DQT_E_SM4_DEC_FINAL};

int Sm4Cbc(bool encrypt, const SecretBytes& iv, const SecretBytes& key, const void* data, size_t length,
           SecretBytes& out) {
    const Sm4Codes& codes = encrypt ? kEncryptCodes : kDecryptCodes;
    out.clear();
    const EVP_CIPHER* cipher = FindSm4Cbc();
    if (!cipher) return DQT_E_NO_SM4;
    if (key.size() < static_cast<size_t>(EVP_CIPHER_get_key_length(cipher))) return codes.key;
    if (iv.size() < static_cast<size_t>(EVP_CIPHER_get_iv_length(cipher))) return codes.iv;
    if (length > static_cast<size_t>(INT_MAX) - kSm4BlockSize || (length > 0 && !data)) return codes.update;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return codes.init;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    out.resize(encrypt ? (length / kSm4BlockSize + 1) * kSm4BlockSize : length + kSm4BlockSize);
    int n = 0;
    static const uint8_t kNothing = 0;
    const auto* in = length > 0 ? static_cast<const uint8_t*>(data) : &kNothing;
    // Failures leave nothing in OpenSSL's error queue of the calling thread.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, in, static_cast<int>(length)) != 1) {
        ERR_clear_error();
        out.clear();
        return codes.update;
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
        ERR_clear_error();
        out.clear();
        return codes.final;
    }
    out.resize(static_cast<size_t>(n) + static_cast<size_t>(tail));
    return 0;
}

}  // namespace

const EVP_CIPHER* FindSm4Cbc() { return ByNameOrOid<EVP_CIPHER>("sm4-cbc", &EVP_get_cipherbyname); }

int Sm3Digest(const void* data, size_t length, uint8_t* out, unsigned* outLength) {
    if (outLength) *outLength = 0;
    const EVP_MD* md = ByNameOrOid<EVP_MD>("sm3", &EVP_get_digestbyname);
    if (!md) return DQT_E_NO_SM3;
    std::unique_ptr<EVP_MD_CTX, DigestCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return DQT_E_SM3_INIT;
    if (length > 0 && (!data || EVP_DigestUpdate(ctx.get(), data, length) != 1)) return DQT_E_SM3_UPDATE;
    unsigned n = 0;
    if (!out || EVP_DigestFinal_ex(ctx.get(), out, &n) != 1) return DQT_E_SM3_FINAL;
    if (outLength) *outLength = n;
    return 0;
}

int Sm4CbcEncrypt(const SecretBytes& iv, const SecretBytes& key, const void* data, size_t length, SecretBytes& out) {
    return Sm4Cbc(true, iv, key, data, length, out);
}

int Sm4CbcDecrypt(const SecretBytes& iv, const SecretBytes& key, const void* data, size_t length, SecretBytes& out) {
    return Sm4Cbc(false, iv, key, data, length, out);
}
