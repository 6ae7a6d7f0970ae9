// The signature module's proxy: forwards every call to the signature plugin
// interface registered for the document type of the call, and answers the three
// certificate operations through the utility library.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiSign.h"

class IZRApiSign_Dev;

#define ZR_SIGN_PROXY_DECLARATION(A, kind, tag, R, op, params, args) R op params override;

class ZRApiSign_Proxy final : public IZRApiSign, public ZRApiInterface_Proxy {
public:
    explicit ZRApiSign_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    ZR_SIGN_PUBLIC_OPERATIONS(ZR_SIGN_PROXY_DECLARATION, _)

private:
    static IZRApiSign_Dev* Plugin(const ZRProxyCall& call);
};
