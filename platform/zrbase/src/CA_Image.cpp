#include "zrbase/CA_Image.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kProbeSize = 18;

bool StartsWith(const uint8_t* d, size_t n, const char* sig, size_t len) {
    return n >= len && std::memcmp(d, sig, len) == 0;
}

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// "BM" alone is too weak (plain text may start with it): the info header size
// must also be one of the known ones.
bool IsBmp(const uint8_t* d, size_t n) {
    if (!StartsWith(d, n, "BM", 2) || n < 18) return false;
    switch (Le32(d + 14)) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
        return true;
    default:
        return false;
    }
}

}  // namespace

CA_ImageFormat CA_GetImageFormatOfBytes(const uint8_t* d, size_t n) {
    if (!d) return CA_ImageFormat_Unknown;
    if (StartsWith(d, n, "\x89PNG\r\n\x1A\n", 8)) return CA_ImageFormat_PNG;
    if (StartsWith(d, n, "\xFF\xD8\xFF", 3)) return CA_ImageFormat_JPEG;
    if (StartsWith(d, n, "GIF87a", 6) || StartsWith(d, n, "GIF89a", 6)) return CA_ImageFormat_GIF;
    if (StartsWith(d, n, "II*\0", 4) || StartsWith(d, n, "MM\0*", 4)) return CA_ImageFormat_TIFF;
    if (StartsWith(d, n, "\0\0\0\x0CjP  \r\n\x87\n", 12) || StartsWith(d, n, "\xFF\x4F\xFF\x51", 4))
        return CA_ImageFormat_JPEG2000;
    if (IsBmp(d, n)) return CA_ImageFormat_BMP;
    return CA_ImageFormat_Unknown;
}

CA_ImageFormat CA_GetImageFormat(ICA_StreamReader* stream) {
    if (!stream) return CA_ImageFormat_Unknown;
    CCA_StreamPositionKeeper keep(stream);
    const int64_t size = stream->GetSize();
    uint8_t head[kProbeSize];
    const int n = static_cast<int>(std::min<int64_t>(size > 0 ? size : 0, kProbeSize));
    if (n > 0 && stream->SetPosition(0) && stream->ReadBlock(head, n))
        return CA_GetImageFormatOfBytes(head, static_cast<size_t>(n));
    return CA_ImageFormat_Unknown;
}
