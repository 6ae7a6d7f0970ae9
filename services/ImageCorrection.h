// The loader of the image-correction engine.
#pragma once

#include "api/ZRInternal.h"

// Loads the engine from `location`: an absolute folder ending in "/" (the file
// "zrsdc.so" in it) or an absolute path of the library file. Unloads a module
// loaded before. 0 on success, -2 when no module loads (also for null or a
// relative location: no search path is used), -1 when an entry point is missing.
ZR_INTERNAL_API int LoadImageCorrectionLibrary(const char* location);
