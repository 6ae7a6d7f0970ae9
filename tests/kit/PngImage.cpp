#include "PngImage.h"

#include <png.h>

#include <cstring>

namespace zrtest {

bool DecodePng(const uint8_t* data, size_t size, RgbaImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

RgbaImage ExpectedRgba(const CCA_Dib& dib) {
    RgbaImage out;
    out.width = dib.GetWidth();
    out.height = dib.GetHeight();
    const CA_DibFormat format = dib.GetFormat();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint32_t v = dib.GetPixel(x, y);
            uint32_t argb;
            switch (format) {
                case CA_DibFormat_1bppMask: argb = v ? 0xFFFFFFFFu : 0xFF000000u; break;
                case CA_DibFormat_8bppMask: argb = 0xFF000000u | v << 16 | v << 8 | v; break;
                case CA_DibFormat_1bppRgb:
                case CA_DibFormat_8bppRgb: argb = dib.GetPaletteEntry(static_cast<int>(v)); break;
                default: argb = v; break;
            }
            out.pixels.push_back(static_cast<uint8_t>(argb >> 16));
            out.pixels.push_back(static_cast<uint8_t>(argb >> 8));
            out.pixels.push_back(static_cast<uint8_t>(argb));
            out.pixels.push_back(static_cast<uint8_t>(argb >> 24));
        }
    }
    return out;
}

CCA_Dib PatternDib(CA_DibFormat format, int width, int height) {
    CCA_Dib dib;
    if (!dib.Create(width, height, format)) return dib;
    for (int i = 0; i < dib.GetPaletteSize(); ++i) {
        const uint32_t alpha = i % 3 == 1 ? 0x80u : 0xFFu;
        dib.SetPaletteEntry(i, alpha << 24 | static_cast<uint32_t>(i * 37 % 256) << 16 |
                                   static_cast<uint32_t>(255 - i) << 8 | static_cast<uint32_t>(i * 11 % 256));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.SetPixel(x, y, static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u) ^
                                   (static_cast<uint32_t>(x + y) << 24));
    return dib;
}

}  // namespace zrtest
