// SM3 digests and one-shot SM4-CBC (PKCS#7 padding) of the data-protection code.
// Results are 0 or one of the codes below.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>

#include "api/ZRInternal.h"
#include "protection/DQTSecret.h"

enum DQTCryptoCode : int {
    DQT_E_SM4_DECRYPT_UPDATE = 1003,
    DQT_E_NO_SM4 = 1006,
    DQT_E_SM4_ENC_KEY = 1007,
    DQT_E_SM4_ENC_IV = 1008,
    DQT_E_SM4_ENC_INIT = 1009,
    DQT_E_SM4_ENC_UPDATE = 1010,
    DQT_E_SM4_ENC_FINAL = 1011,
    DQT_E_SM4_DEC_KEY = 1014,
    DQT_E_SM4_DEC_IV = 1015,
    DQT_E_SM4_DEC_INIT = 1016,
    DQT_E_SM4_DEC_FINAL = 1019,
    DQT_E_NO_SM3 = 1025,
    DQT_E_SM3_INIT = 1026,
    DQT_E_SM3_UPDATE = 1027,
    DQT_E_SM3_FINAL = 1028,
};

constexpr size_t kSm4BlockSize = 16;
constexpr size_t kSm3Size = 32;

// "sm4-cbc" by name, else through its object identifier; null when neither exists.
ZR_INTERNAL_API const EVP_CIPHER* FindSm4Cbc();

// The SM3 digest of `length` bytes into `out` (at least 32 bytes); `outLength` gets 32.
ZR_INTERNAL_API int Sm3Digest(const void* data, size_t length, uint8_t* out, unsigned* outLength);

// IV first, key second. The ciphertext holds (length / 16 + 1) x 16 bytes.
ZR_INTERNAL_API int Sm4CbcEncrypt(const SecretBytes& iv, const SecretBytes& key, const void* data, size_t length,
                                  SecretBytes& out);
// Bad padding, an empty or a ragged input give 1019.
ZR_INTERNAL_API int Sm4CbcDecrypt(const SecretBytes& iv, const SecretBytes& key, const void* data, size_t length,
                                  SecretBytes& out);
