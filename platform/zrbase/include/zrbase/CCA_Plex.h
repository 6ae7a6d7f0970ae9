// Support of the hash containers: blocks of fixed-size nodes, key hashes and
// bucket-table sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "zrbase/CCA_String.h"
#include "zrbase/ZRBaseExport.h"

// One block of `count` nodes of `elementSize` bytes, chained to the blocks
// allocated before it. The nodes follow the header, aligned for any type.
struct ZRBASE_API CCA_Plex {
    alignas(std::max_align_t) CCA_Plex* pNext;

    void* data() { return this + 1; }

    // Allocates a block with CA_AllocMemory and puts it at the head of `head`.
    // Null (chain unchanged) when memory runs out or the size overflows.
    static CCA_Plex* Create(CCA_Plex*& head, size_t count, size_t elementSize);

    // Frees this block and every block chained after it.
    void FreeDataChain();
};

// Hash of a key. Lookups and copies of a map use the same function.
ZRBASE_API uint32_t HashKey(const CCA_String& key);
ZRBASE_API uint32_t HashKey(const CCA_WString& key);

template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
inline uint32_t HashKey(T key) {
    uint64_t v = static_cast<uint64_t>(key);
    return static_cast<uint32_t>(v ^ (v >> 32)) * 2654435761u;
}

template <class T>
inline uint32_t HashKey(T* key) {
    uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    return static_cast<uint32_t>((v >> 4) ^ (v >> 36)) * 2654435761u;
}

// Bucket count for a table meant to hold about `wanted` entries: the smallest
// prime that is at least `wanted` (17 stays 17); never less than what was asked.
ZRBASE_API int CalcHashTableSize(int wanted);
