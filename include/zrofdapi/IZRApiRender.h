// The render module for hosts (interface type RENDER): draws one page of the
// context's open document into a bitmap or onto a host device through the render
// plugin registered for the document's type (OFD, PDF and OPG are served). Before
// forwarding, the page content and annotations the call draws are parsed and
// loaded; a failure there does not stop the rendering but is queued as a warning
// in the context ("Parse page(%d) error", "Load page(%d) annot error").
//
// Every method takes the calling context first and the options last and returns
// false or 0 on failure; the calling thread's error record of the context then
// says why. Values are passed to the plugin unchanged; the bitmap result is the
// plugin's handle (0 for none) and belongs to the caller as the plugin says.
// Pages given by index are loaded for the call and released after it; a page
// given by pointer stays the caller's. Calls may run on several threads at once,
// one context each. The object belongs to the root object (IZRApi::GetRender).
#pragma once

#include <cstdint>

#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;
class IG_Page;

class ZR_API IZRApiRender : public IZRApi_Interface {
public:
    // The host's own options object: plugins may read it with parseRenderParams.
    typedef ZRSharedPtr<ZRJson> Options;

    // What a render call draws.
    enum RenderContents : unsigned {
        RenderContents_PageObjects = 0x1,
        RenderContents_Annots = 0x2,
        RenderContents_Seals = 0x4,
        RenderContents_TemplatePages = 0x8,
        RenderContents_MaskAnnots = 0x10,  // rectangle and page mask annotations
        RenderContents_Watermarks = 0x40,
    };
    // Passed to the plugin's drawing unchanged.
    enum RenderFlag : int { RenderFlag_None = 0 };

    // Onto a device: the page as given (full preparation) or with contents.
    virtual bool RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2, intptr_t value3,
                            Options options) = 0;
    virtual bool RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2,
                            RenderContents contents, intptr_t value3, intptr_t value4, Options options) = 0;
    // Into a bitmap: the page as given, unprepared, or with contents.
    virtual uintptr_t RenderPage(IZRApiContext* ctx, IG_Page* page, intptr_t value, Options options) = 0;
    virtual uintptr_t RenderPage(IZRApiContext* ctx, IG_Page* page, RenderContents contents, intptr_t value1,
                                 intptr_t value2, Options options) = 0;
    // The same four for a page of the open document by index.
    virtual bool RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value1, intptr_t value2, intptr_t value3,
                            Options options) = 0;
    virtual bool RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value1, intptr_t value2,
                            RenderContents contents, intptr_t value3, intptr_t value4, Options options) = 0;
    virtual uintptr_t RenderPage(IZRApiContext* ctx, int pageIndex, intptr_t value, Options options) = 0;
    virtual uintptr_t RenderPage(IZRApiContext* ctx, int pageIndex, RenderContents contents, intptr_t value1,
                                 intptr_t value2, Options options) = 0;

protected:
    IZRApiRender() = default;
    ~IZRApiRender() = default;
};
