// The standard-check module's proxy: every call goes to the standard-check plugin
// interface registered for the type its file name, stream, open document or the
// fixed type OFD gives.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiStandardCheck.h"

class IZRApiStandardCheck_Dev;

#define ZR_STANDARDCHECK_PROXY_DECLARATION(slot, R, op, params, args) R op params override;

class ZRApiStandardCheck_Proxy final : public IZRApiStandardCheck, public ZRApiInterface_Proxy {
public:
    explicit ZRApiStandardCheck_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    void SetStandardCheckCallback(ZRStandardCheckCallback callback, void* userData) override;
    ZR_STANDARDCHECK_OPERATIONS(ZR_STANDARDCHECK_PROXY_DECLARATION)

private:
    static IZRApiStandardCheck_Dev* Check(const ZRProxyCall& call);
};
