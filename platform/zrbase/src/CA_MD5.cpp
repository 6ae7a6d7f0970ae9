#include "zrbase/CA_MD5.h"

#include <openssl/evp.h>

#include <cstring>

namespace {
EVP_MD_CTX* Md(CA_MD5Context* ctx) { return ctx ? static_cast<EVP_MD_CTX*>(ctx->impl) : nullptr; }
}  // namespace

CA_MD5Context::~CA_MD5Context() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(impl)); }

bool CA_MD5Init(CA_MD5Context* ctx) {
    if (!ctx) return false;
    if (!ctx->impl) ctx->impl = EVP_MD_CTX_new();
    if (!ctx->impl) return false;
    return EVP_DigestInit_ex(Md(ctx), EVP_md5(), nullptr) == 1;
}

bool CA_MD5Update(CA_MD5Context* ctx, const void* data, size_t size) {
    EVP_MD_CTX* md = Md(ctx);
    if (!md || (size > 0 && !data)) return false;
    return size == 0 || EVP_DigestUpdate(md, data, size) == 1;
}

bool CA_MD5Final(CA_MD5Context* ctx, uint8_t digest[16]) {
    if (!digest) return false;
    std::memset(digest, 0, 16);
    EVP_MD_CTX* md = Md(ctx);
    if (!md) return false;
    unsigned len = 0;
    bool ok = EVP_DigestFinal_ex(md, digest, &len) == 1 && len == 16;
    if (!ok) std::memset(digest, 0, 16);
    EVP_MD_CTX_free(md);
    ctx->impl = nullptr;
    return ok;
}
