#include "modules/ZRApiRender_Proxy.h"

#include "api/ZRApiContext_Impl.h"
#include "api/ZRLog.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IZRApiRender_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiRender_Dev;

constexpr uint32_t kServed = ZRServed(ZRDocType_OFD, ZRDocType_PDF, ZRDocType_OPG);
// What the page content and the annotations are needed for.
constexpr unsigned kNeedsContent = 0x83;
constexpr unsigned kNeedsAnnots = 0x76;
// The full preparation: content and annotations.
constexpr unsigned kFull = kNeedsContent | kNeedsAnnots;

#define ZR_RENDER_PROXY_METHODS(D, P)                                                  \
    D(P, kToDib, "RenderPage", M::kRenderToDib, From::Document, kServed, 0, )          \
    D(P, kToDevice, "RenderPage", M::kRenderToDevice, From::Document, kServed, 0, )

ZR_RENDER_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiRender_Proxy::")

constexpr ZRProxyMethod kRenderMethods[] = {ZR_RENDER_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_RENDER_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kRenderMethods, kListed), "every RENDER method index has a description");

// A failed preparation step: queued as a warning, or recorded as it is.
bool PreparationFailed(IZRApiContext* ctx, ZRErrorCode code, const char* format, int index, bool downgrade) {
    if (!downgrade) {
        ctx->SetErrorFmt(code, format, index);
        return false;
    }
    ctx->SetErrorFmt(ZRToWarning(code), format, index);
    return true;
}

// Loads the page `index` of the call's document for the length of `draw(page)`;
// a page that cannot be loaded or is not valid records "Load page(%d) error".
template <class R, class Fn>
R WithPage(const ZRProxyCall& call, int index, Fn&& draw) {
    IG_PageManager borrowed(call.Document(), index, false);
    IG_Page* page = borrowed.GetPage();
    if (!page || !page->IsValid()) {
        call.Context()->SetErrorFmt(ZR_E_LOAD_PAGE, "Load page(%d) error", index);
        return R();
    }
    return draw(page);
}

}  // namespace

bool PreparePageForRender(IZRApiContext* ctx, IG_Page* page, unsigned contents, bool downgrade) {
    if (!page) return false;
    if (contents & kNeedsContent) {
        const ZRErrorCode rc = page->ParseContent();
        if (ZRFailed(rc) && !PreparationFailed(ctx, rc, "Parse page(%d) error", page->PageIndex(), downgrade))
            return false;
    }
    if (contents & kNeedsAnnots) {
        const ZRErrorCode rc = page->LoadAnnot();
        if (ZRFailed(rc) && !PreparationFailed(ctx, rc, "Load page(%d) annot error", page->PageIndex(), downgrade))
            return false;
    }
    return true;
}

ZRApiRender_Proxy::ZRApiRender_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_RENDER) {}

IZRApiRender_Dev* ZRApiRender_Proxy::Render(const ZRProxyCall& call) {
    return static_cast<IZRApiRender_Dev*>(call.Interface());
}

ZRProxyMethodSet ZRApiRender_Proxy::Methods() {
    return ZRProxyMethodSet{kRenderMethods, sizeof kRenderMethods / sizeof *kRenderMethods};
}

bool ZRApiRender_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

// ---- the page as the caller gives it

bool ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2,
                                   intptr_t value3, Options options) {
    return Call(kToDevice, ctx, {}, [&](ZRProxyCall& c) {
        if (!PreparePageForRender(ctx, page, kFull, true)) return false;
        return Render(c)->RenderToDevice(ctx, page, value1, value2, value3, options);
    });
}

bool ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2,
                                   RenderContents contents, intptr_t value3, intptr_t value4, Options options) {
    return Call(kToDevice, ctx, {}, [&](ZRProxyCall& c) {
        if (!PreparePageForRender(ctx, page, contents, true)) return false;
        return Render(c)->RenderToDevice(ctx, page, value1, value2, contents, value3, value4, options);
    });
}

uintptr_t ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value, Options options) {
    // No preparation and no test: the page goes to the plugin as it is.
    return Call(kToDib, ctx, {}, [&](ZRProxyCall& c) { return Render(c)->RenderToDib(ctx, page, value, options); });
}

uintptr_t ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, IG_Page* page, RenderContents contents, intptr_t value1,
                                        intptr_t value2, Options options) {
    return Call(kToDib, ctx, {}, [&](ZRProxyCall& c) -> uintptr_t {
        if (!PreparePageForRender(ctx, page, contents, true)) {
            ZRLOG_TRACE("PreparePage() fail");
            return 0;
        }
        return Render(c)->RenderToDib(ctx, page, contents, value1, value2, options);
    });
}

// ---- a page of the open document by index, released after the plugin returns

bool ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value1, intptr_t value2,
                                   intptr_t value3, Options options) {
    return Call(kToDevice, ctx, {}, [&](ZRProxyCall& c) {
        return WithPage<bool>(c, pageIndex, [&](IG_Page* page) {
            PreparePageForRender(ctx, page, kFull, true);
            return Render(c)->RenderToDevice(ctx, page, value1, value2, value3, options);
        });
    });
}

bool ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value1, intptr_t value2,
                                   RenderContents contents, intptr_t value3, intptr_t value4, Options options) {
    return Call(kToDevice, ctx, {}, [&](ZRProxyCall& c) {
        return WithPage<bool>(c, pageIndex, [&](IG_Page* page) {
            PreparePageForRender(ctx, page, contents, true);
            return Render(c)->RenderToDevice(ctx, page, value1, value2, contents, value3, value4, options);
        });
    });
}

uintptr_t ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value, Options options) {
    return Call(kToDib, ctx, {}, [&](ZRProxyCall& c) {
        return WithPage<uintptr_t>(c, pageIndex,
                                   [&](IG_Page* page) { return Render(c)->RenderToDib(ctx, page, value, options); });
    });
}

uintptr_t ZRApiRender_Proxy::RenderPage(IZRApiContext* ctx, int pageIndex, RenderContents contents, intptr_t value1,
                                        intptr_t value2, Options options) {
    return Call(kToDib, ctx, {}, [&](ZRProxyCall& c) {
        return WithPage<uintptr_t>(c, pageIndex, [&](IG_Page* page) {
            PreparePageForRender(ctx, page, contents, true);
            return Render(c)->RenderToDib(ctx, page, contents, value1, value2, options);
        });
    });
}
