// PNG decoding for tests (libpng's simplified reader) and the pixels a bitmap is
// expected to give, both as RGBA bytes, rows top first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zrbase/CCA_Dib.h"

namespace zrtest {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // R, G, B, A per pixel

    bool operator==(const RgbaImage& o) const {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
};

// False when the bytes are not a PNG image that libpng reads.
bool DecodePng(const uint8_t* data, size_t size, RgbaImage& out);
// The bitmap as RGBA: palettes looked up, masks as grey (a 1-bit mask's 1 white),
// alpha 255 where the format has none.
RgbaImage ExpectedRgba(const CCA_Dib& dib);
// A bitmap of the format with varied pixels (and, with a palette, some entries not opaque).
CCA_Dib PatternDib(CA_DibFormat format, int width, int height);

}  // namespace zrtest
