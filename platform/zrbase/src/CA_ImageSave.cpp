// Bitmaps to JPEG (libjpeg), PNG and BMP files. libjpeg reports errors by longjmp:
// the frame that calls setjmp holds only plain data, and the handler never returns.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "zrbase/CA_File.h"
#include "zrbase/CA_Image.h"
#include "zrbase/CCA_Dib.h"
#include "zrbase/CCA_Stream.h"

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

// One row of the bitmap as R,G,B bytes (palettes expanded, alpha dropped).
void RgbRow(const CCA_Dib& dib, int y, uint8_t* out) {
    for (int x = 0; x < dib.GetWidth(); ++x) {
        uint32_t c = dib.GetPixel(x, y);
        switch (dib.GetFormat()) {
            case CA_DibFormat_1bppRgb:
            case CA_DibFormat_8bppRgb: c = dib.GetPaletteEntry(static_cast<int>(c)); break;
            case CA_DibFormat_1bppMask: c = c ? 0xFFFFFFu : 0; break;
            case CA_DibFormat_8bppMask: c = c * 0x010101u; break;
            default: break;
        }
        out[3 * x] = static_cast<uint8_t>(c >> 16);
        out[3 * x + 1] = static_cast<uint8_t>(c >> 8);
        out[3 * x + 2] = static_cast<uint8_t>(c);
    }
}

// The JPEG bytes of `dib` in `out`; false when the encoder refuses it.
bool EncodeJpeg(const CCA_Dib& dib, std::string& out) {
    if (dib.GetWidth() > 65500 || dib.GetHeight() > 65500) return false;
    std::vector<uint8_t> row(static_cast<size_t>(dib.GetWidth()) * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.output_message = OnJpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(dib.GetWidth());
    info.image_height = static_cast<JDIMENSION>(dib.GetHeight());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < dib.GetHeight(); ++y) {
        RgbRow(dib, y, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return true;
}

void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// An uncompressed bitmap file: palettes as they are, masks with a grey palette,
// direct colours as 24 or 32 bits, rows bottom-up.
bool EncodeBmp(const CCA_Dib& dib, std::string& out) {
    int bpp = dib.GetBPP();
    const bool paletted = bpp <= 8;
    const int colors = paletted ? (1 << bpp) : 0;
    const uint64_t rowBytes = ((static_cast<uint64_t>(dib.GetWidth()) * static_cast<uint64_t>(bpp) + 31) / 32) * 4;
    const uint64_t dataBytes = rowBytes * static_cast<uint64_t>(dib.GetHeight());
    const uint64_t offset = 14 + 40 + 4ull * static_cast<uint64_t>(colors);
    if (offset + dataBytes > 0x7FFFFFFFull) return false;
    out.reserve(static_cast<size_t>(offset + dataBytes));
    out += "BM";
    Put32(out, static_cast<uint32_t>(offset + dataBytes));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(offset));
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(dib.GetWidth()));
    Put32(out, static_cast<uint32_t>(dib.GetHeight()));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bpp));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(dataBytes));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(colors));
    Put32(out, 0);
    const bool mask = dib.GetFormat() == CA_DibFormat_1bppMask || dib.GetFormat() == CA_DibFormat_8bppMask;
    for (int i = 0; i < colors; ++i) {
        const uint32_t c = mask ? (bpp == 1 ? (i ? 0xFFFFFFu : 0) : static_cast<uint32_t>(i) * 0x010101u)
                                : dib.GetPaletteEntry(i);
        Put32(out, c & 0xFFFFFFu);
    }
    const size_t copy = (static_cast<size_t>(dib.GetWidth()) * static_cast<size_t>(bpp) + 7) / 8;
    for (int y = dib.GetHeight() - 1; y >= 0; --y) {
        const uint8_t* row = dib.GetScanline(y);
        out.append(reinterpret_cast<const char*>(row), copy);
        out.append(static_cast<size_t>(rowBytes) - copy, '\0');
    }
    return true;
}

int WriteWhole(const char* path, const std::string& bytes) {
    std::unique_ptr<ICA_StreamReader> reader(
        CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false));
    return reader && CA_SaveFile(path, reader.get()) ? 1 : 0;
}

}  // namespace

int CA_SaveImage(const CCA_Dib* dib, const char* path, int format) {
    if (!dib || dib->IsEmpty() || !path || !*path) return 0;
    std::string bytes;
    if (format == CA_ImageFormat_JPEG) {
        if (!EncodeJpeg(*dib, bytes)) return 0;
    } else if (format == CA_ImageFormat_PNG) {
        std::unique_ptr<ICA_StreamReader> png(CA_CreateReaderFromDIB(dib, CA_ImageFormat_PNG));
        if (!png || !png->GetBuffer()) return 0;
        return CA_SaveFile(path, png.get()) ? 1 : 0;
    } else {
        return 0;
    }
    return WriteWhole(path, bytes);
}

int CA_SaveBmp(const CCA_Dib* dib, const char* path) {
    if (!dib || dib->IsEmpty() || !path || !*path) return 0;
    std::string bytes;
    if (!EncodeBmp(*dib, bytes)) return 0;
    return WriteWhole(path, bytes);
}
