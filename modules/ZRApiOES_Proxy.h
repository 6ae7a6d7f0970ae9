// The seal system's proxy: every call goes to the seal-system interface a plugin
// registered for ANY, without a document and, but for one method, without a
// support test.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiOES.h"

class IZRApiOES_Dev;

#define ZR_OES_PROXY_DECLARATION(A, kind, slot, R, op, params, args) R op params override;

class ZRApiOES_Proxy final : public IZRApiOES, public ZRApiInterface_Proxy {
public:
    explicit ZRApiOES_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    // Answered for ANY, whatever type is asked.
    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;

    ZR_OES_OPERATIONS(ZR_OES_PROXY_DECLARATION, _)

private:
    static IZRApiOES_Dev* Oes(const ZRProxyCall& call);
};
