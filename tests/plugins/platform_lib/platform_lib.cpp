// Exports two C functions for the dynamic-library tests.
#include <string>

#include "zrutility/ZRLibrary.h"

#define PLATFORM_LIB_API extern "C" __attribute__((visibility("default")))

PLATFORM_LIB_API int zr_platform_answer() { return 42; }

// The folder of this library as it sees it itself.
PLATFORM_LIB_API const char* zr_platform_own_folder() {
    static const std::string folder = GetDllPath().str();
    return folder.c_str();
}
