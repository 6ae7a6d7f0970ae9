// Image files to bitmaps: BMP, JPEG and PNG.
#pragma once

#include "zrbase/CCA_Dib.h"
#include "zrbase/CCA_Stream.h"
#include "zrutility/ZRUtilityExport.h"

// The image of the whole stream (from position 0; the position is restored) as a
// new bitmap the caller owns: BMP (uncompressed 1, 4, 8, 24 and 32 bits), JPEG and
// PNG. Grey images are 8 bits with a grey palette (CA_DibFormat_8bppRgb), colour
// images 24 bits, PNG with transparency 32 bits with alpha. Null for a null stream,
// another or a damaged image, or one above 2^28 pixels.
ZRUTILITY_API CCA_Dib* ImageDecode(ICA_StreamReader* stream);
