// The DQT encrypted file: magic, version 1, wrapped-key length N (big-endian),
// the wrapped key, the plain length (64-bit big-endian), then SM4-CBC of the
// content with PKCS#7 padding in (plain length / 16 + 1) x 16 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/ZRInternal.h"

enum DQTFileCode : int {
    DQT_E_SHORT_CONTENT = 1001,
    DQT_E_VERSION = 1002,
    DQT_E_RANDOM_IV = 1004,
    DQT_E_RANDOM_KEY = 1005,
    DQT_E_CIPHER_INIT = 1009,
    DQT_E_HEADER_WRITE = 1010,
    DQT_E_FINISH = 1011,
    DQT_E_KEY_LENGTH_FIELD = 1013,
    DQT_E_PLAIN_LENGTH_FIELD = 1017,
    DQT_E_OPEN_FILE = 1020,
    DQT_E_SHORT_FILE = 1021,
    DQT_E_MAGIC = 1022,
    DQT_E_CREATE_FILE = 2002,
};

constexpr uint8_t kDQTMagic[8] = {0x91, 'D', 'Q', 'T', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kDQTVersion[2] = {0x01, 0x00};
constexpr size_t kDQTKeyLengthOffset = 10;
// Bytes of the header besides the wrapped key.
constexpr size_t kDQTFixedHeader = 22;

ZR_INTERNAL_API uint32_t ReadBE32(const uint8_t* p);
ZR_INTERNAL_API uint64_t ReadBE64(const uint8_t* p);
ZR_INTERNAL_API void WriteBE32(uint8_t* out, uint32_t value);
ZR_INTERNAL_API void WriteBE64(uint8_t* out, uint32_t low, uint32_t high);

// The header for a wrapped key and a plain length.
ZR_INTERNAL_API std::string DQTHeader(const std::string& wrapped, uint64_t plainLength);
// The ciphertext length of a plain length; 0 when it does not fit 64 bits.
ZR_INTERNAL_API uint64_t DQTCipherLength(uint64_t plainLength);
