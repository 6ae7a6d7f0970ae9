// Image formats recognised by their leading bytes, and bitmaps encoded as images.
#pragma once

#include "zrbase/CCA_Stream.h"
#include "zrbase/ZRBaseExport.h"

enum CA_ImageFormat : int {
    CA_ImageFormat_Unknown = 0,  // not an image
    CA_ImageFormat_BMP = 1,
    CA_ImageFormat_GIF = 2,
    CA_ImageFormat_JPEG = 3,
    CA_ImageFormat_TIFF = 4,
    CA_ImageFormat_JPEG2000 = 5,  // JP2 file or bare codestream
    CA_ImageFormat_PNG = 6,
};

// The format of the image at the start of the stream (whatever its position),
// CA_ImageFormat_Unknown for anything else or a null stream. The position is restored.
ZRBASE_API CA_ImageFormat CA_GetImageFormat(ICA_StreamReader* stream);
// The same for bytes in memory.
ZRBASE_API CA_ImageFormat CA_GetImageFormatOfBytes(const uint8_t* data, size_t size);

class CCA_Dib;

// A memory reader (GetBuffer and GetSize give the bytes) over the bitmap encoded as a
// PNG image (CA_ImageFormat_PNG, the only format written): palettes become PNG
// palettes (with transparency when an entry is not opaque), masks grey images,
// B,G,R(,A) pixels RGB(A); libpng's default compression, no interlacing. Null for a
// null or empty bitmap, another format, or when encoding fails.
ZRBASE_API ICA_StreamReader* CA_CreateReaderFromDIB(const CCA_Dib* dib, CA_ImageFormat format);

// Writes the bitmap to `path` (UTF-8) as `format`: CA_ImageFormat_JPEG (quality 90;
// palettes expanded, alpha dropped) or CA_ImageFormat_PNG. The file is written in
// full beside the target and then takes its place (ReplacingFile): a failure
// leaves no partial file and an existing target as it was. Non-zero on success;
// 0 for a null or empty bitmap, another format, a bitmap the encoder refuses
// (JPEG: wider or higher than 65500) or a failed write.
ZRBASE_API int CA_SaveImage(const CCA_Dib* dib, const char* path, int format);
// The same as an uncompressed Windows bitmap (1, 8 bits with palette, 24 or 32 bits).
ZRBASE_API int CA_SaveBmp(const CCA_Dib* dib, const char* path);
