// The render probe: a DOM interface whose documents have scripted pages, and a
// render interface that records what each call received and saw.
#include "RenderProbe.h"

#include "PlainModel.h"

#include <memory>

#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/IZRApiRender_Dev.h"
#include "zrofdapi/ZRExport.h"

namespace {

// Registers, for four document types, a DOM interface that opens packages of scripted pages and a
// render interface that draws nothing but logs its calls. Both meet in this one global: tests set
// the page count, scripts and hook in it, pages raise its counters, and render calls append to its
// list. Its mutex guards the containers, page count and hook, while the counters and the recording
// flag are atomic. ZRInitPlugin fills the interface map, and ZRUninitPlugin empties it before the
// interfaces are unregistered.
RenderProbeControl g_control;

class ProbePage : public IG_Page {
public:
    // The page keeps its own copy of the script, so editing the control's map later does not
    // change a page that already exists. The count raised here is lowered in the destructor, which
    // lets a test spot a leaked page.
    ProbePage(IG_Document* document, int index, const RenderProbePageScript& script)
        : IG_Page(document, index), m_script(script) {
        ++g_control.livePages;
    }
    ~ProbePage() override { --g_control.livePages; }

    float Width() override { return 210; }
    float Height() override { return 297; }
    int Rotation() override { return 0; }
    bool IsModified() override { return false; }
    bool IsValid() override { return !m_script.invalid; }
    CCA_GRect PageBox() override { return CCA_GRect(0, 0, 210, 297); }
    unsigned PageID() override { return static_cast<unsigned>(PageIndex() + 1); }

protected:
    // The counter rises before the script is consulted, so failed parses are counted too.
    bool _ParseContent() override {
        ++g_control.parses;
        return !m_script.parseFails;
    }
    bool _LoadAnnot() override {
        ++g_control.annotLoads;
        return !m_script.annotFails;
    }

private:
    RenderProbePageScript m_script;
};

// The documents' pages: as many as the control says, scripted by index.
int ScriptedPageCount() {
    std::lock_guard<std::mutex> lock(g_control.mutex);
    return g_control.pageCount;
}
IG_Page* ScriptedPage(IG_Document* document, int index) {
    // Script() takes the control's mutex itself, and std::mutex is not recursive, so this function
    // must not hold it. An index without an entry gets the default script, a page on which nothing
    // fails.
    return new ProbePage(document, index, g_control.Script(index));
}

PlainPages ScriptedPages() {
    PlainPages pages;
    pages.count = ScriptedPageCount;
    pages.make = ScriptedPage;
    pages.parseOnLoad = true;
    return pages;
}

class ProbeDom : public IZRApiDom_Dev {
public:
    explicit ProbeDom(ZRDocType type) : IZRApiDom_Dev(type) {
        // Flags every method number from 1 up to the limit, whether or not this class overrides
        // the method.
        for (int m = 1; m < kMethodFlagCount; ++m) SetSupportMethod(static_cast<unsigned char>(m));
    }
    // The path and the options are ignored, so any path opens the same scripted pages.
    IG_Package* OpenPackage(IZRApiContext*, const wchar_t*, Options) override { return new PlainPackage(DocType(), ScriptedPages()); }
    bool Close(IZRApiContext*) override { return true; }
};

class ProbeRender : public IZRApiRender_Dev {
public:
    explicit ProbeRender(ZRDocType type) : IZRApiRender_Dev(type) {
        SetSupportMethod(kRenderToDib);
        SetSupportMethod(kRenderToDevice);
    }
    bool RenderToDevice(IZRApiContext*, IG_Page* page, intptr_t v1, intptr_t v2, intptr_t v3, Options o) override {
        Record(2, "RenderToDevice", page, 0, {v1, v2, v3}, o);
        return true;
    }
    bool RenderToDevice(IZRApiContext*, IG_Page* page, intptr_t v1, intptr_t v2, Contents contents, intptr_t v3,
                        intptr_t v4, Options o) override {
        Record(3, "RenderToDevice", page, contents, {v1, v2, v3, v4}, o);
        return true;
    }
    uintptr_t RenderToDib(IZRApiContext*, IG_Page* page, intptr_t v, Options o) override {
        Record(4, "RenderToDib", page, 0, {v}, o);
        // A fixed nonzero result, not the address of a bitmap. Its last digit repeats the slot, so
        // a caller can tell which overload answered.
        return 0x1004;
    }
    uintptr_t RenderToDib(IZRApiContext*, IG_Page* page, Contents contents, intptr_t v1, intptr_t v2,
                          Options o) override {
        Record(5, "RenderToDib", page, contents, {v1, v2}, o);
        return 0x1005;
    }

private:
    void Record(int slot, const char* op, IG_Page* page, unsigned contents, std::vector<long long> values,
                const Options& options) {
        // With recording off the hook does not run either.
        if (!g_control.recording.load()) return;
        RenderProbeCall call;
        call.slot = slot;
        call.operation = op;
        call.docType = DocType();
        call.page = page;
        // The page's state is copied now because it may change or the page may die later. The
        // stored pointer then serves only to compare identity.
        if (page) {
            call.pageIndex = page->PageIndex();
            call.parsed = page->IsParsed();
            call.annotLoaded = page->AnnotIsLoaded();
        }
        call.contents = contents;
        call.values = std::move(values);
        call.options = options.get();
        parseRenderParams(call.params, options);
        // Slots 3 and 5 are the overloads that take contents. They are applied second, on top of
        // what the options gave; the other slots pass a filler 0 that must not be parsed.
        if (slot == 3 || slot == 5)
            parseRenderParams(call.params, static_cast<IZRApiRender::RenderContents>(contents), IZRApiRender::RenderFlag_None);
        std::function<void(const RenderProbeCall&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_control.mutex);
            g_control.calls.push_back(call);
            // The hook is copied under the lock and run after it is released, so it may itself
            // call TakeCalls() or Script() without a deadlock. The call is already in the list by
            // then.
            hook = g_control.hook;
        }
        if (hook) hook(call);
    }
};

template <class I>
void RegisterAll(IZRApiPluginCommon* self) {
    for (ZRDocType type : {ZRDocType_OFD, ZRDocType_PDF, ZRDocType_OPG, ZRDocType_CEB}) {
        std::unique_ptr<I> i(new I(type));
        // A refused interface is deleted by the unique_ptr and gets no map entry, so Interface()
        // returns null for it, while the init still succeeds.
        if (ZRFailed(self->RegisterInterface(i.get()))) continue;
        std::lock_guard<std::mutex> lock(g_control.mutex);
        g_control.interfaces[{i->GetInterfaceType(), type}] = i.get();
        i.release();
    }
}

}  // namespace

extern "C" {

ZR_API ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    if (!api || !plugin) return ZR_E_INVALID_PARAM;
    IZRApiPluginCommon* self = new IZRApiPluginCommon(api, "zr_render_probe");
    RegisterAll<ProbeDom>(self);
    RegisterAll<ProbeRender>(self);
    *plugin = self;
    return ZR_OK;
}

ZR_API void ZRUninitPlugin(IZRApiPlugin* plugin) {
    {
        // The map holds raw pointers, so it is cleared before the interfaces are unregistered
        // below. This happens even when the plugin pointer is null.
        std::lock_guard<std::mutex> lock(g_control.mutex);
        g_control.interfaces.clear();
        g_control.hook = nullptr;
    }
    if (!plugin) return;
    plugin->UnregisterAllInterface();
    delete plugin;
}

ZR_API RenderProbeControl* RenderProbe_Control() { return &g_control; }

}  // extern "C"
