#include "zrbase/CA_Memory.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> g_okCount{-1};

bool AllocAllowed() {
    long n = g_okCount.load();
    while (n >= 0) {
        if (n == 0) return false;
        if (g_okCount.compare_exchange_weak(n, n - 1)) return true;
    }
    return true;
}
}  // namespace

void* CA_AllocMemory(size_t size) {
    if (!AllocAllowed()) return nullptr;
    return std::malloc(size ? size : 1);
}

void* CA_ReallocMemory(void* block, size_t size) {
    if (!AllocAllowed()) return nullptr;
    return std::realloc(block, size ? size : 1);
}

void CA_FreeMemory(void* block) { std::free(block); }

void CA_SetAllocFailAfter(long okCount) { g_okCount.store(okCount < 0 ? -1 : okCount); }
