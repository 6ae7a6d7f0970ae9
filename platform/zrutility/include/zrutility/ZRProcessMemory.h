// Process memory: the working-set reading and trimming that caches use, replaceable in tests.
#pragma once

#include <cstdint>

#include "zrutility/ZRUtilityExport.h"

// Reads the working set in bytes; false (and 0) when it cannot be read.
typedef bool (*ZRWorkingSetReader)(uint64_t* bytes);
// Hands unused memory back to the operating system.
typedef void (*ZRWorkingSetTrimmer)();

// The resident set size (from /proc/self/statm) unless a reader is installed.
ZRUTILITY_API bool ZRGetProcessWorkingSet(uint64_t* bytes);
// malloc_trim(0) unless a trimmer is installed.
ZRUTILITY_API void ZRTrimProcessWorkingSet();
// Installs replacements (tests); a null argument restores that default.
ZRUTILITY_API void ZRSetProcessMemoryHooks(ZRWorkingSetReader reader, ZRWorkingSetTrimmer trimmer);
