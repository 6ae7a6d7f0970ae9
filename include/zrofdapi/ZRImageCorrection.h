// Image correction (for example of a photographed page) through the outside
// engine "zrsdc", loaded from the API folder (else the plugin folder) and started
// once per process at the first call. Bitmaps returned belong to the caller; the
// bitmap given is never changed. The first call may run beside others.
#pragma once

#include "zrbase/CCA_Dib.h"
#include "zrofdapi/ZRExport.h"

class IZRApi;

// A new corrected bitmap, or null (no engine, a format the engine takes no code
// for, a failed correction).
ZR_API CCA_Dib* CorrectImageWithDib(const IZRApi* api, CCA_Dib* dib);
// The image file (BMP, JPEG, PNG; UTF-8 path) decoded and corrected; null on failure.
ZR_API CCA_Dib* CorrectImage(const IZRApi* api, const char* path);
// The image file corrected and written to `outPath` as JPEG, or as BMP when the
// JPEG cannot be written; false when nothing was written.
ZR_API bool CorrectImageWithFile(const IZRApi* api, const char* inPath, const char* outPath);
