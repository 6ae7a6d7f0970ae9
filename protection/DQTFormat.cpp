#include "protection/DQTFormat.h"

#include "protection/DQTCrypto.h"

uint32_t ReadBE32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint64_t ReadBE64(const uint8_t* p) { return (static_cast<uint64_t>(ReadBE32(p)) << 32) | ReadBE32(p + 4); }

void WriteBE32(uint8_t* out, uint32_t value) {
    for (int k = 3; k >= 0; --k, value >>= 8) out[k] = static_cast<uint8_t>(value);
}

void WriteBE64(uint8_t* out, uint32_t low, uint32_t high) {
    WriteBE32(out, high);
    WriteBE32(out + 4, low);
}

std::string DQTHeader(const std::string& wrapped, uint64_t plainLength) {
    std::string out(reinterpret_cast<const char*>(kDQTMagic), sizeof kDQTMagic);
    out.append(reinterpret_cast<const char*>(kDQTVersion), sizeof kDQTVersion);
    uint8_t field[8];
    WriteBE32(field, static_cast<uint32_t>(wrapped.size()));
    out.append(reinterpret_cast<char*>(field), 4);
    out += wrapped;
    WriteBE64(field, static_cast<uint32_t>(plainLength), static_cast<uint32_t>(plainLength >> 32));
    out.append(reinterpret_cast<char*>(field), 8);
    return out;
}

uint64_t DQTCipherLength(uint64_t plainLength) {
    const uint64_t blocks = plainLength / kSm4BlockSize + 1;
    return blocks > UINT64_MAX / kSm4BlockSize ? 0 : blocks * kSm4BlockSize;
}
