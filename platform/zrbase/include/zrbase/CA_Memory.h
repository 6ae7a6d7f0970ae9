// Memory functions of the base library, with a failure switch for tests.
#pragma once

#include <cstddef>

#include "zrbase/ZRBaseExport.h"

ZRBASE_API void* CA_AllocMemory(size_t size);
ZRBASE_API void* CA_ReallocMemory(void* block, size_t size);
ZRBASE_API void CA_FreeMemory(void* block);

// Tests: after `okCount` further successful allocations, every allocation and
// reallocation fails (returns null). A negative count switches failures off.
ZRBASE_API void CA_SetAllocFailAfter(long okCount);
