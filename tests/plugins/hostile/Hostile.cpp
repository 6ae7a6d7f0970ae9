// Hostile test plugins (see CMakeLists.txt and Hostile.h).
#include "Hostile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiPlugin.h"

#define HOSTILE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class Control : public HostileControl {
public:
    void Throw(const char* step, HostileThrow what) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = step ? step : "";
        m_what = what;
    }
    int LivePackages() override { return live.load(); }

    // Throws when `step` is the chosen one.
    void At(const char* step) {
        HostileThrow what;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_step != step) return;
            what = m_what;
        }
        if (what == HostileThrow::OutOfMemory) throw std::bad_alloc();
        if (what == HostileThrow::Error) throw std::runtime_error(std::string("hostile ") + step);
    }

    std::atomic<int> live{0};

private:
    std::mutex m_mutex;
    std::string m_step;
    HostileThrow m_what = HostileThrow::Nothing;
};

Control g_control;

class HostilePage : public IG_Page {
public:
    HostilePage(IG_Document* document, int index) : IG_Page(document, index) {}
    float Width() override { return 210; }
    float Height() override { return 297; }
    int Rotation() override { return 0; }
    CCA_GRect PageBox() override { return CCA_GRect(0, 0, 210, 297); }
    unsigned PageID() override { return 1; }
    bool IsModified() override { return false; }
    bool IsValid() override { return true; }

protected:
    bool _ParseContent() override { return true; }
    bool _LoadAnnot() override { return true; }
    IG_TextPage* _TextPage(TextpageParseParam, const bool&, const bool&) override {
        g_control.At("TextPage");
        return nullptr;
    }
};

class HostileDocument : public IG_Document {
public:
    HostileDocument(IG_Package* package, int index) : IG_Document(index, 0), m_package(package) {}
    ~HostileDocument() override { CloseAllPage(); }
    ZRDocType DocType() override { return ZRDocType_OFD; }
    IG_Package* Package() override { return m_package; }
    int VersionCount() override { return 1; }
    CCA_String FilePath() override { return CCA_String(); }
    unsigned PageID(int) override { return 1; }
    int PageIndexByID(unsigned) override { return 0; }
    IG_TextSearch* CreateSearch(const IG_TextSearchOptions&, ZRSharedPtr<const ZRJson>) override { return nullptr; }
    bool CanModifyPages() override { return false; }
    bool IsModified() override { return false; }
    void FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>&, unsigned) override {}

protected:
    bool _ParseDocument() override {
        g_control.At("ParseDocument");
        return true;
    }
    bool _LoadSignature() override { return true; }
    int _PageCount() override { return 1; }
    IG_Page* _LoadPage(int index) override {
        g_control.At("LoadPage");
        return new HostilePage(this, index);
    }

private:
    IG_Package* m_package;
};

// Holds its file open, as a reader of a real format would.
class HostilePackage : public IG_Package {
public:
    explicit HostilePackage(int fd) : m_fd(fd) {
        SetDocumentCount(1);
        ++g_control.live;
    }
    ~HostilePackage() override {
        CloseAllDocument();
        if (m_fd >= 0) close(m_fd);
        --g_control.live;
    }

protected:
    IG_Document* _LoadDocument(int docIndex, int, ZRSharedPtr<ZRJson>) override {
        g_control.At("LoadDocument");
        auto* document = new HostileDocument(this, docIndex);
        if (ZRFailed(document->ParseDocument())) {
            delete document;
            return nullptr;
        }
        return document;
    }
    IG_Document* _AddDocument(int) override { return nullptr; }

private:
    int m_fd;
};

class Dom : public IZRApiDom_Dev {
public:
    Dom() : IZRApiDom_Dev(ZRDocType_OFD) { SetSupportMethod(kOpenFromFile); }
    IG_Package* OpenPackage(IZRApiContext*, const wchar_t* path, Options) override {
        const int fd = open(CCA_StringConverter::unicode_to_utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
        std::unique_ptr<HostilePackage> package(new HostilePackage(fd));
        g_control.At("OpenPackage");
        return package.release();
    }
    bool Close(IZRApiContext*) override { return true; }
};

struct Plugin : IZRApiPluginCommon {
    explicit Plugin(IZRApi_Dev* api) : IZRApiPluginCommon(api, "hostile") {}
};

}  // namespace

HOSTILE_EXPORT HostileControl* Hostile_Control() { return &g_control; }

HOSTILE_EXPORT ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
#if defined(HOSTILE_INIT_THROWS)
    throw std::runtime_error("init refused");
#elif defined(HOSTILE_INIT_OOM)
    throw std::bad_alloc();
#elif defined(HOSTILE_REGISTER_THROWS)
    {
        // Registers, then throws: the interface and the plugin object go on the way out.
        std::unique_ptr<Plugin> owned(new Plugin(api));
        std::unique_ptr<Dom> dom(new Dom());
        owned->RegisterInterface(dom.get());
        throw std::runtime_error("init refused after registering");
    }
#endif
    if (!api || !plugin) return ZR_E_INVALID_PARAM;
    Plugin* p = new Plugin(api);
#if defined(HOSTILE_MODEL)
    p->RegisterInterface(new Dom());
#endif
    *plugin = p;
    return ZR_OK;
}

HOSTILE_EXPORT void ZRUninitPlugin(IZRApiPlugin* plugin) {
    if (plugin) plugin->UnregisterAllInterface();
    delete plugin;
#if defined(HOSTILE_UNINIT_THROWS)
    throw std::runtime_error("uninit refused");
#endif
}
