#include "zrbase/CCA_Plex.h"

#include <climits>
#include <cstdint>

#include "zrbase/CA_Memory.h"

CCA_Plex* CCA_Plex::Create(CCA_Plex*& head, size_t count, size_t elementSize) {
    if (count == 0 || elementSize == 0) return nullptr;
    if (count > (SIZE_MAX - sizeof(CCA_Plex)) / elementSize) return nullptr;
    void* block = CA_AllocMemory(sizeof(CCA_Plex) + count * elementSize);
    if (!block) return nullptr;
    CCA_Plex* p = static_cast<CCA_Plex*>(block);
    p->pNext = head;
    head = p;
    return p;
}

void CCA_Plex::FreeDataChain() {
    CCA_Plex* p = this;
    while (p) {
        CCA_Plex* next = p->pNext;
        CA_FreeMemory(p);
        p = next;
    }
}

namespace {
// FNV-1a over the bytes of the text.
uint32_t HashBytes(const unsigned char* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

bool IsPrime(int n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    for (int d = 3; d <= n / d; d += 2)
        if (n % d == 0) return false;
    return true;
}
}  // namespace

uint32_t HashKey(const CCA_String& key) {
    return HashBytes(reinterpret_cast<const unsigned char*>(key.c_str()), static_cast<size_t>(key.GetLength()));
}

uint32_t HashKey(const CCA_WString& key) {
    return HashBytes(reinterpret_cast<const unsigned char*>(key.c_str()),
                     static_cast<size_t>(key.GetLength()) * sizeof(wchar_t));
}

int CalcHashTableSize(int wanted) {
    if (wanted <= 2) return 2;
    for (int n = wanted; n < INT_MAX; ++n)
        if (IsPrime(n)) return n;
    return wanted;
}
