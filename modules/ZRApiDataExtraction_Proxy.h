// The data-extraction module's proxy: forwards to the data-extraction plugin
// interface registered for the open document's type.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiDataExtraction.h"

class IZRApiDataExtraction_Dev;

class ZRApiDataExtraction_Proxy final : public IZRApiDataExtraction, public ZRApiInterface_Proxy {
public:
    explicit ZRApiDataExtraction_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    Json GetFormatData(IZRApiContext* ctx, Options options) override;

private:
    static IZRApiDataExtraction_Dev* Extraction(const ZRProxyCall& call);
};
