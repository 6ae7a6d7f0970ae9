#include "zrbase/CA_Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Both chunk sizes keep EVP's int arguments small and align to whole groups.
constexpr size_t kEncodeChunk = 3 * (1u << 20);
constexpr size_t kDecodeChunk = 4 * (1u << 20);

bool InAlphabet(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

CCA_String CA_Base64Encode(const void* data, size_t size) {
    if (!data || size == 0) return CCA_String();
    const auto* in = static_cast<const unsigned char*>(data);
    std::string out;
    if (size / 3 >= out.max_size() / 4 - 2) return CCA_String();
    out.resize((size + 2) / 3 * 4 + 1);
    size_t written = 0;
    for (size_t off = 0; off < size; off += kEncodeChunk) {
        size_t n = std::min(kEncodeChunk, size - off);
        int w = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[written]), in + off, static_cast<int>(n));
        if (w < 0) return CCA_String();
        written += static_cast<size_t>(w);
    }
    out.resize(written);
    return CCA_String(std::move(out));
}

bool CA_Base64Decode(const char* text, int len, CCA_String& out) {
    out.Empty();
    if (!text) return len <= 0;
    const size_t n = len < 0 ? std::strlen(text) : static_cast<size_t>(len);
    if (n % 4 != 0) return false;
    if (n == 0) return true;
    size_t pad = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            if (i + 2 < n) return false;
            ++pad;
        } else if (pad > 0 || !InAlphabet(c)) {
            return false;
        }
    }
    std::string bytes(n / 4 * 3, '\0');
    size_t written = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    for (size_t off = 0; off < n; off += kDecodeChunk) {
        size_t m = std::min(kDecodeChunk, n - off);
        int w = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[written]), in + off, static_cast<int>(m));
        if (w < 0) return false;
        written += static_cast<size_t>(w);
    }
    bytes.resize(written - pad);
    out = CCA_String(std::move(bytes));
    return true;
}
