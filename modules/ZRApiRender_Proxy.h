// The render module's proxy: checks the call, loads and prepares the page the call
// draws, and forwards to the render plugin interface of the document's type.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiRender.h"

class IZRApiRender_Dev;

// Parses the page content when `contents` draws it (0x83) and loads its
// annotations when it draws them (0x76); both are once-only and answer their kept
// state. A failure is queued as a warning (its code downgraded) when `downgrade`
// is set, else recorded as it is and the answer is false. False for a null page.
ZR_INTERNAL_API bool PreparePageForRender(IZRApiContext* ctx, IG_Page* page, unsigned contents, bool downgrade);

class ZRApiRender_Proxy final : public IZRApiRender, public ZRApiInterface_Proxy {
public:
    explicit ZRApiRender_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    bool RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2, intptr_t value3,
                    Options options) override;
    bool RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2, RenderContents contents,
                    intptr_t value3, intptr_t value4, Options options) override;
    uintptr_t RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value, Options options) override;
    uintptr_t RenderPage(IZRApiContext* ctx, IG_Page* page, RenderContents contents, intptr_t value1, intptr_t value2,
                         Options options) override;
    bool RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value1, intptr_t value2, intptr_t value3,
                    Options options) override;
    bool RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value1, intptr_t value2, RenderContents contents,
                    intptr_t value3, intptr_t value4, Options options) override;
    uintptr_t RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value, Options options) override;
    uintptr_t RenderPage(IZRApiContext* ctx, int pageIndex, RenderContents contents, intptr_t value1, intptr_t value2,
                         Options options) override;

private:
    static IZRApiRender_Dev* Render(const ZRProxyCall& call);
};
