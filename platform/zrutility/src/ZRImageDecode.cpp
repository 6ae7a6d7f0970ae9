// BMP by hand, JPEG through libjpeg (errors by longjmp: the frame that calls
// setjmp holds only plain data), PNG through libpng's simplified reader.
#include "zrutility/ZRImageDecode.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "zrbase/CA_Image.h"

namespace {

constexpr uint64_t kMaxPixels = 1ull << 28;

bool SizeFits(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF && width * height <= kMaxPixels;
}

void GreyPalette(CCA_Dib& dib) {
    for (int i = 0; i < 256; ++i) dib.SetPaletteEntry(i, 0xFF000000u | static_cast<uint32_t>(i) * 0x010101u);
}

bool ReadAll(ICA_StreamReader* s, std::string& out) {
    const int64_t size = s->GetSize();
    if (size <= 0 || size > 0x7FFFFFFF) return false;
    const int64_t keep = s->GetPosition();
    out.resize(static_cast<size_t>(size));
    const bool ok = s->SetPosition(0) && s->ReadBlock(&out[0], static_cast<int>(size));
    s->SetPosition(keep);
    return ok;
}

uint32_t Le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// ---- BMP

std::unique_ptr<CCA_Dib> DecodeBmp(const std::string& bytes) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 54) return nullptr;
    const uint32_t offset = Le(d + 10, 4), header = Le(d + 14, 4);
    if (header < 40 || 14ull + header > n) return nullptr;
    const int32_t width = static_cast<int32_t>(Le(d + 18, 4));
    const int32_t rawHeight = static_cast<int32_t>(Le(d + 22, 4));
    const uint32_t bpp = Le(d + 28, 2), compression = Le(d + 30, 4);
    uint32_t colors = Le(d + 46, 4);
    if (compression != 0 && !(compression == 3 && bpp == 32)) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return nullptr;
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (!SizeFits(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return nullptr;
    if (bpp <= 8) {
        if (colors == 0 || colors > (1u << bpp)) colors = 1u << bpp;
        if (14ull + header + 4ull * colors > n) return nullptr;
    }
    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    if (offset > n || stride * static_cast<uint64_t>(height) > n - offset) return nullptr;

    const CA_DibFormat format = bpp == 1 ? CA_DibFormat_1bppRgb
                                : bpp <= 8 ? CA_DibFormat_8bppRgb
                                : bpp == 24 ? CA_DibFormat_Rgb
                                            : CA_DibFormat_Rgb32;
    std::unique_ptr<CCA_Dib> dib(new CCA_Dib());
    if (!dib->Create(width, static_cast<int>(height), format)) return nullptr;
    if (bpp <= 8) {
        const uint8_t* pal = d + 14 + header;
        for (uint32_t i = 0; i < colors; ++i) dib->SetPaletteEntry(static_cast<int>(i), 0xFF000000u | Le(pal + 4 * i, 3));
    }
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = d + offset + stride * static_cast<uint64_t>(topDown ? row : height - 1 - row);
        uint8_t* dst = dib->GetScanline(static_cast<int>(row));
        if (bpp == 4) {
            for (int32_t x = 0; x < width; ++x) dst[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
        } else {
            std::memcpy(dst, src, (static_cast<size_t>(width) * bpp + 7) / 8);
        }
    }
    return dib;
}

// ---- JPEG

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

// Fills `dib` (made inside once the size is known); false on any error.
bool DecodeJpegInto(const std::string& bytes, CCA_Dib* dib) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.output_message = OnJpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) longjmp(err.jump, 1);
    const bool grey = info.num_components == 1;
    if (!grey && info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB) longjmp(err.jump, 1);
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    if (!SizeFits(info.image_width, info.image_height)) longjmp(err.jump, 1);
    jpeg_start_decompress(&info);
    if (!dib->Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                     grey ? CA_DibFormat_8bppRgb : CA_DibFormat_Rgb))
        longjmp(err.jump, 1);
    if (grey) GreyPalette(*dib);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = dib->GetScanline(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// ---- PNG

std::unique_ptr<CCA_Dib> DecodePng(const std::string& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    std::unique_ptr<CCA_Dib> dib(new CCA_Dib());
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0 || (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    CA_DibFormat format = CA_DibFormat_8bppRgb;
    if (alpha) {
        image.format = PNG_FORMAT_BGRA;
        format = CA_DibFormat_Argb;
    } else if (colour) {
        image.format = PNG_FORMAT_BGR;
        format = CA_DibFormat_Rgb;
    } else {
        image.format = PNG_FORMAT_GRAY;
    }
    if (!SizeFits(image.width, image.height) ||
        !dib->Create(static_cast<int>(image.width), static_cast<int>(image.height), format)) {
        png_image_free(&image);
        return nullptr;
    }
    if (format == CA_DibFormat_8bppRgb) GreyPalette(*dib);
    if (!png_image_finish_read(&image, nullptr, dib->GetBuffer(), dib->GetPitch(), nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    return dib;
}

}  // namespace

CCA_Dib* ImageDecode(ICA_StreamReader* stream) {
    if (!stream) return nullptr;
    try {
        std::string bytes;
        if (!ReadAll(stream, bytes)) return nullptr;
        const CA_ImageFormat format =
            CA_GetImageFormatOfBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        std::unique_ptr<CCA_Dib> dib;
        if (format == CA_ImageFormat_BMP) {
            dib = DecodeBmp(bytes);
        } else if (format == CA_ImageFormat_JPEG) {
            dib.reset(new CCA_Dib());
            if (!DecodeJpegInto(bytes, dib.get())) dib.reset();
        } else if (format == CA_ImageFormat_PNG) {
            dib = DecodePng(bytes);
        }
        return dib.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
