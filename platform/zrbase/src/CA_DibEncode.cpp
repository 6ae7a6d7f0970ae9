// Bitmaps to PNG through libpng. libpng reports errors by longjmp: the frame that
// calls setjmp holds only plain data, and the error handler never returns.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "zrbase/CA_Image.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Dib.h"

namespace {

struct Sink {
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
};

void WriteData(png_structp png, png_bytep bytes, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (length > SIZE_MAX - sink->size) png_error(png, "image too large");
    if (sink->size + length > sink->capacity) {
        size_t capacity = sink->capacity ? sink->capacity : 64 * 1024;
        while (capacity < sink->size + length) capacity = capacity > SIZE_MAX / 2 ? SIZE_MAX : capacity * 2;
        void* grown = CA_ReallocMemory(sink->data, capacity);
        if (!grown) png_error(png, "out of memory");
        sink->data = static_cast<uint8_t*>(grown);
        sink->capacity = capacity;
    }
    std::memcpy(sink->data + sink->size, bytes, length);
    sink->size += length;
}

void FlushData(png_structp) {}
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// How a bitmap format is written.
struct Layout {
    int colorType;
    int bitDepth;
    bool palette;
    bool bgr;          // B,G,R in memory
    bool stripFiller;  // a fourth byte that is not written
};

bool LayoutOf(CA_DibFormat format, Layout& layout) {
    switch (format) {
        case CA_DibFormat_1bppMask: layout = {PNG_COLOR_TYPE_GRAY, 1, false, false, false}; return true;
        case CA_DibFormat_1bppRgb: layout = {PNG_COLOR_TYPE_PALETTE, 1, true, false, false}; return true;
        case CA_DibFormat_8bppMask: layout = {PNG_COLOR_TYPE_GRAY, 8, false, false, false}; return true;
        case CA_DibFormat_8bppRgb: layout = {PNG_COLOR_TYPE_PALETTE, 8, true, false, false}; return true;
        case CA_DibFormat_Rgb: layout = {PNG_COLOR_TYPE_RGB, 8, false, true, false}; return true;
        case CA_DibFormat_Rgb32: layout = {PNG_COLOR_TYPE_RGB, 8, false, true, true}; return true;
        case CA_DibFormat_Argb: layout = {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true, false}; return true;
        default: return false;
    }
}

struct Palette {
    png_color colors[256];
    png_byte alpha[256];
    int count = 0;
    int alphaCount = 0;  // entries up to the last one that is not opaque
};

bool Encode(const CCA_Dib& dib, const Layout& layout, const Palette& palette, Sink* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, WriteData, FlushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(dib.GetWidth()), static_cast<png_uint_32>(dib.GetHeight()),
                 layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) {
        png_set_PLTE(png, info, palette.colors, palette.count);
        if (palette.alphaCount > 0) png_set_tRNS(png, info, palette.alpha, palette.alphaCount, nullptr);
    }
    png_write_info(png, info);
    if (layout.bgr) png_set_bgr(png);
    if (layout.stripFiller) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < dib.GetHeight(); ++y) png_write_row(png, dib.GetScanline(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

ICA_StreamReader* CA_CreateReaderFromDIB(const CCA_Dib* dib, CA_ImageFormat format) {
    Layout layout;
    if (!dib || dib->IsEmpty() || format != CA_ImageFormat_PNG || !LayoutOf(dib->GetFormat(), layout)) return nullptr;
    Palette palette;
    if (layout.palette) {
        palette.count = dib->GetPaletteSize();
        if (palette.count < 1 || palette.count > 256) return nullptr;
        for (int i = 0; i < palette.count; ++i) {
            const uint32_t argb = dib->GetPaletteEntry(i);
            palette.colors[i] = png_color{static_cast<png_byte>(argb >> 16), static_cast<png_byte>(argb >> 8),
                                          static_cast<png_byte>(argb)};
            palette.alpha[i] = static_cast<png_byte>(argb >> 24);
            if (palette.alpha[i] != 0xFF) palette.alphaCount = i + 1;
        }
    }
    Sink sink;
    if (!Encode(*dib, layout, palette, &sink)) {
        CA_FreeMemory(sink.data);
        return nullptr;
    }
    return CreateMemoryStreamReader(sink.data, sink.size, true);
}
