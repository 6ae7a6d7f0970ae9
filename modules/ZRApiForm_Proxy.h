// The form module's proxy: forwards every call to the form plugin interface
// registered for the open document's type, or for OFD where no document is needed.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiForm.h"

class IZRApiForm_Dev;

class ZRApiForm_Proxy final : public IZRApiForm, public ZRApiInterface_Proxy {
public:
    explicit ZRApiForm_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    bool FillForm(IZRApiContext* ctx, void* data, intptr_t value, Options options) override;
    bool FillForm(IZRApiContext* ctx, ICA_StreamReader* reader, intptr_t value, Options options) override;
    int FillForm(IZRApiContext* ctx, Options options) override;
    Json GetFields(IZRApiContext* ctx, Options options) override;
    int AddTemplateHandle(IZRApiContext* ctx, intptr_t handle, Options options) override;
    Json RecognizeImage(IZRApiContext* ctx, intptr_t image, intptr_t value, Options options) override;
    bool RemoveAllEndorsments(IZRApiContext* ctx, intptr_t value, Options options) override;
    bool RemoveLastEndorsment(IZRApiContext* ctx, intptr_t value, Options options) override;

private:
    static IZRApiForm_Dev* Form(const ZRProxyCall& call);
};
