// The official-document module's proxy: the recognition steps go to the OFD
// interface without a document, the document operations to the interface of the
// open document's type.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiOfficial.h"

class IZRApiOfficial_Dev;

class ZRApiOfficial_Proxy final : public IZRApiOfficial, public ZRApiInterface_Proxy {
public:
    explicit ZRApiOfficial_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    int StartRecognize(IZRApiContext* ctx, Options options) override;
    bool AddData(IZRApiContext* ctx, intptr_t data, intptr_t size, Options options) override;
    Json EndRecognize(IZRApiContext* ctx, intptr_t value, Options options) override;
    Json RecognizeDocument(IZRApiContext* ctx, Options options) override;
    Json GetOfficialFromMetadata(IZRApiContext* ctx, Options options) override;
    bool UpdateOfficialMetadata(IZRApiContext* ctx, Options options) override;

private:
    static IZRApiOfficial_Dev* Official(const ZRProxyCall& call);
};
