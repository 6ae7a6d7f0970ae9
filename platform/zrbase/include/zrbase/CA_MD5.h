// MD5 digests in steps (Init, Update, Final).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zrbase/ZRBaseExport.h"

// State of one running digest. Final (or the destructor) releases it; Init may be
// called again to start over.
struct ZRBASE_API CA_MD5Context {
    CA_MD5Context() = default;
    ~CA_MD5Context();
    CA_MD5Context(const CA_MD5Context&) = delete;
    CA_MD5Context& operator=(const CA_MD5Context&) = delete;
    void* impl = nullptr;
};

// Each answers false on failure (no context, out of memory, not initialised).
ZRBASE_API bool CA_MD5Init(CA_MD5Context* ctx);
ZRBASE_API bool CA_MD5Update(CA_MD5Context* ctx, const void* data, size_t size);
// Writes the 16 digest bytes (zeros on failure) and ends the digest.
ZRBASE_API bool CA_MD5Final(CA_MD5Context* ctx, uint8_t digest[16]);
