#include "api/ZRApi_Impl.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "api/ZRApiConfig_Impl.h"
#include "api/ZRApiContext_Impl.h"
#include "api/ZRApiPluginMgr.h"
#include "api/ZRFormat.h"
#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "sealkit/sealkit.h"
#include "services/WMFontLibrary.h"
#include "zrbase/CA_MD5.h"
#include "zrbase/CCA_Context.h"
#include "zrofdapi/IG_PointSelector.h"
#include "zrofdapi/IZRApiDQTHandle.h"
#include "zrofdapi/OecPluginRegistry.h"
#include "zrutility/ZRFileUtils.h"
#include "zrutility/ZRLibrary.h"
#include "zrutility/ZRTextConv.h"
#include "zrutility/ZRUtilityVersion.h"

const char* const ZRApi_Impl::kVersion = "5.11.25.0303.2052";

namespace {

// Size of the buffer core-component failure texts are built in.
const size_t kFailureTextSize = 1024;

const char* const kInterfaceTypeNames[ZRInterfaceTypeCount] = {
    "Unknown", "DOM", "FORM", "RENDER", "ANNOT", "INVOICE", "SIGN",
    "OES", "OCR", "CONVERT", "OEC", "OFFICIAL", "DATAEXTRACTION", "STANDARDCHECK",
};

// The base library's context is destroyed at unload only when this library made it.
struct BaseContextOwner {
    std::atomic<bool> created{false};
    ~BaseContextOwner() {
        if (created) CCA_Context::Destroy();
    }
};
BaseContextOwner g_baseContext;

// The folder of this library's file, taken once when the library is loaded: the
// loader may have been given a relative path, which only the current directory of
// that moment resolves.
CCA_String LibraryDirAtLoad() {
    const CCA_String dir = GetDllPath();
    return dir.IsEmpty() ? dir : MakeAbsolutePath(dir.c_str());
}
const CCA_String g_libraryDir = LibraryDirAtLoad();

typedef const char* (*CoreVersionFn)(int* major, int* minor);
typedef ZRErrorCode (*CoreInitFn)(IZRApi_Dev* api);
typedef void (*CoreUninitFn)();

// Keeps `object` in `slot`, deleting what the slot held (handing in that same object changes nothing).
template <class T>
void Replace(T*& slot, T* object) {
    if (object == slot) return;
    delete slot;
    slot = object;
}

template <class Fn>
Fn Entry(ZRLibrary* lib, const char* symbol) {
    return reinterpret_cast<Fn>(lib->Resolve(symbol));
}

bool IsFile(const CCA_String& path) { return ZRFileInfo(path.c_str()).IsFile(); }

}  // namespace

// ---- exported factory functions

IZRApi* ZRApi_Create(ILogger* logger) {
    if (!logger) return nullptr;
    zr::SetProcessLogger(logger);
    bool created = false;
    if (!CCA_Context::Get() && CCA_Context::Create(&created) && created) g_baseContext.created = true;
    return zr::Guard("ZRApi_Create", static_cast<IZRApi*>(nullptr), [] { return new ZRApi_Impl(); });
}

void ZRApi_Destroy(IZRApi*& api) {
    delete api;
    api = nullptr;
}

CCA_String* Md5Digest(CCA_String* out, const unsigned char* data, int size) {
    if (!out || size < 0 || (!data && size > 0)) return nullptr;
    CA_MD5Context ctx;
    uint8_t digest[16] = {};
    if (!CA_MD5Init(&ctx) || !CA_MD5Update(&ctx, data, static_cast<size_t>(size)) || !CA_MD5Final(&ctx, digest))
        return nullptr;
    *out = CCA_String(reinterpret_cast<const char*>(digest), 16);
    return out;
}

// ---- construction and teardown

ZRApi_Impl::ZRApi_Impl() : m_version(kVersion), m_digestCallback(Md5Digest) {
    ZRLOG_TRACE("ZRApi_Impl::ZRApi_Impl");
    try {
        m_oecRegistry = new OecPluginRegistry();
        m_dqtHandle = new IZRApiDQTHandle();
        m_config = new ZRApiConfig_Impl();
        m_pointSelector = CreateDefaultSelector();
    } catch (...) {
        ReleaseOwnedObjects();  // what was made before the failure
        throw;
    }
}

ZRApi_Impl::~ZRApi_Impl() {
    ZRLOG_TRACE("ZRApi_Impl::~ZRApi_Impl");
    // Contexts the host did not destroy keep nothing of the components past here.
    std::set<ZRApiContext_Impl*> contexts;
    {
        std::lock_guard<std::mutex> lock(m_contextsMutex);
        contexts.swap(m_contexts);
    }
    for (ZRApiContext_Impl* ctx : contexts) ctx->DetachFromApi();
    DeleteProxies();
    // Plugins are uninitialised first; what they may have made is released while
    // their libraries are still loaded; then the libraries go.
    if (m_pluginMgr) m_pluginMgr->UninitAllPlugins();
    ReleaseOwnedObjects();
    if (m_pluginMgr) m_pluginMgr->UnloadLibraries();
    delete m_pluginMgr;
    m_pluginMgr = nullptr;
    ShutdownWMFontLibrary();
    UnloadCoreComponent(m_ofdCore, "ofdcore", "ZRUninitOFDCore");
    UnloadCoreComponent(m_pdfCore, "pdfcore", "ZRUninitPDFCore");
}

void ZRApi_Impl::ReleaseOwnedObjects() {
    // In order: supercompression default, configuration, OEC registry,
    // file-encryption handle, first host object, point selector. The second host
    // object stays with the host; a library's supercompression object stays with
    // its library.
    ReleaseSupercompression();
    delete m_config;
    m_config = nullptr;
    delete m_oecRegistry;
    m_oecRegistry = nullptr;
    delete m_dqtHandle;
    m_dqtHandle = nullptr;
    delete m_hostObject;
    m_hostObject = nullptr;
    delete m_pointSelector;
    m_pointSelector = nullptr;
}

void ZRApi_Impl::UnloadCoreComponent(ZRLibrary*& lib, const char* name, const char* uninitEntry) {
    if (!lib) return;
    ZRLOG_INFO("Free api component %s", name);
    if (CoreUninitFn uninit = Entry<CoreUninitFn>(lib, uninitEntry))
        zr::GuardVoid(uninitEntry, uninit);
    else
        ZRLOG_ERROR("Uninit %s fail", name);
    delete lib;
    lib = nullptr;
}

// ---- module proxies

void ZRApi_Impl::CreateProxies() {
    // In the order of the proxy table: DOM, FORM, RENDER, ANNOT, INVOICE,
    // STANDARDCHECK, SIGN, OES, OFFICIAL, DATAEXTRACTION, then the conversion proxy.
    m_proxies.CreateAll(this);
}

void ZRApi_Impl::DeleteProxies() { m_proxies.DeleteAll(); }

// ---- Init

ZRSharedPtr<ZRJson> ZRApi_Impl::Init(ZRSharedPtr<ZRJson> param) {
    ZRLOG_TRACE("ZRApi_Impl::Init");
    std::lock_guard<std::recursive_mutex> initLock(m_initMutex);
    try {
        return InitOnce(std::move(param));
    } catch (...) {
        // Calls into components and plugins catch on their own: this is the
        // library's own step running out of memory.
        const zr::Failure failure = zr::CurrentFailure("ZRApi_Impl::Init");
        zr::NoteFailure(failure);
        return zr::Guard("ZRApi_Impl::Init", ZRSharedPtr<ZRJson>(), [&failure] {
            ZRSharedPtr<ZRJson> result = ZRJsonFactory::CreateObject();
            result->ArrayMember("WarnMessage");
            result->SetString("ErrorMessage", failure.message.c_str());
            result->SetUInt("ErrorCode", failure.code);
            return result;
        });
    }
}

ZRSharedPtr<ZRJson> ZRApi_Impl::InitOnce(ZRSharedPtr<ZRJson> param) {
    if (m_pluginMgr) {
        ZRLOG_WARN("API already init");
        ZRSharedPtr<ZRJson> again = ZRJsonFactory::Parse(m_initResult.c_str());
        if (!again) again = ZRJsonFactory::CreateObject();
        again->SetUInt("ErrorCode", ZR_W_ALREADY_INIT);
        return again;
    }
    if (param && param->IsObject()) {
        m_initJson = ZRJsonFactory::Copy(param.get());
    } else {
        ZRLOG_WARN("Empty init param");
        m_initJson = ZRJsonFactory::CreateObject();
    }
    ZRLOG_INFO("Utility version(%s)", GetUtilityVersion());

    ZRSharedPtr<ZRJson> result = ZRJsonFactory::CreateObject();
    result->ArrayMember("WarnMessage");
    ZRErrorCode code = ZR_OK;

    m_pluginMgr = new ZRApiPluginMgr(this);
    m_docTypes.Build();
    CreateProxies();

    ResolveApiDir();
    if (LoadCoreComponents(result.get())) {
        ResolvePluginDirs();
        m_pluginMgr->LoadAllPlugins(m_initJson, result);
    } else {
        code = ZR_E_NO_CORE_COMPONENT;
    }

    const char* oecDir = m_initJson->GetString("OecDir");
    m_config->SetString("OecDir", *oecDir ? oecDir : m_pluginDir.c_str());

    m_initResult = ZRJsonFactory::Print(result.get());
    result->SetUInt("ErrorCode", code);
    return result;
}

void ZRApi_Impl::ResolveApiDir() {
    CCA_String dir = m_initJson->GetString("APIDirPath");
    if (dir.IsEmpty()) {
        dir = g_libraryDir;  // absolute already (empty when it could not be resolved)
    } else {
        dir.Replace('\\', '/');
        // Core components are loaded by absolute path. Without a current directory a
        // relative folder stays relative (never taken from "/"), and loading refuses it.
        const CCA_String absolute = MakeAbsolutePath(dir.c_str());
        if (!absolute.IsEmpty()) dir = absolute;
    }
    if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/') dir += '/';
    m_apiDir = dir;
    ZRLOG_INFO("API path(%s)", m_apiDir.c_str());
}

bool ZRApi_Impl::LoadCoreComponents(ZRJson* result) {
    m_ofdCore = LoadCoreComponent("ofdcore", "ZRInitOFDCore", "ZRGetOFDCoreVersion", result);
    m_pdfCore = LoadCoreComponent("pdfcore", "ZRInitPDFCore", "ZRGetPDFCoreVersion", result);
    return m_ofdCore || m_pdfCore;
}

ZRLibrary* ZRApi_Impl::LoadCoreComponent(const char* name, const char* initEntry, const char* versionEntry,
                                         ZRJson* result) {
    ZRLOG_TRACE("Init api component %s", name);
    std::unique_ptr<ZRLibrary> lib(new ZRLibrary(m_apiDir.c_str(), name));
    CCA_String failure;
    CoreVersionFn version = lib->Load() ? Entry<CoreVersionFn>(lib.get(), versionEntry) : nullptr;
    if (!version) {
        failure = zr::Format(kFailureTextSize, "Load %s fail. %s", name, Utf82Local(lib->GetErrorText()).c_str());
    } else {
        const char* v = zr::Guard(versionEntry, static_cast<const char*>(nullptr), [version] {
            return version(nullptr, nullptr);
        });
        const CCA_String ver(v ? v : "");
        CoreInitFn init = Entry<CoreInitFn>(lib.get(), initEntry);
        if (!init) {
            failure = zr::Format(kFailureTextSize, "Load %s fail, Version: %s. %s", name, ver.c_str(),
                                 Utf82Local(lib->GetErrorText()).c_str());
        } else {
            // A component that fails after registering something is unloaded: its
            // registrations and their conversion edges must not outlive it.
            const RegistrySnapshot registry = SaveRegistry();
            const ZRErrorCode rc = zr::GuardCode(initEntry, [this, init] { return init(this); });
            if (!(rc & ZR_FAILURE_BIT)) {
                ZRLOG_INFO("Init api component %s success, Version: %s", name, ver.c_str());
                return lib.release();
            }
            RestoreRegistry(registry);
            failure = zr::Format(kFailureTextSize, "Init %s fail, Version: %s, errorcode(%d)", name, ver.c_str(),
                                 static_cast<int>(rc));
        }
    }
    ZRLOG_WARN("%s", failure.c_str());
    result->SetString("ErrorMessage", failure.c_str());
    return nullptr;
}

ZRApi_Impl::RegistrySnapshot ZRApi_Impl::SaveRegistry() const {
    RegistrySnapshot s;
    std::memcpy(s.registry, m_registry, sizeof s.registry);
    s.convertMap = m_convertMap;
    s.routes = m_convertRoutes.Save();
    return s;
}

void ZRApi_Impl::RestoreRegistry(const RegistrySnapshot& s) {
    std::memcpy(m_registry, s.registry, sizeof m_registry);
    m_convertMap = s.convertMap;
    m_convertRoutes.Restore(s.routes);
}

void ZRApi_Impl::ResolvePluginDirs() {
    CCA_String dir;
    ZRJson* entry = m_initJson->Member("PluginDir");
    if (!entry) {
        m_initJson->ArrayMember("PluginDir");
    } else if (entry->IsArray()) {
        for (int k = 0; k < entry->Size(); ++k) {
            const ZRJson* e = entry->At(k);
            if (e && e->IsString() && e->AsStringLength() > 0) {
                dir = e->AsString();
                break;
            }
        }
    } else {
        // Any other kind ends as an array holding its (non-empty) string.
        if (entry->IsString()) dir = entry->AsString();
        m_initJson->RemoveMember("PluginDir");
        ZRJson* dirs = m_initJson->ArrayMember("PluginDir");
        if (!dir.IsEmpty()) dirs->AppendString(dir.c_str());
    }
    if (dir.IsEmpty()) {
        dir = m_apiDir + "plugins";
        ZRLOG_INFO("PluginDir is empty, will use default");
        ZRJson value(ZRJsonType_String);
        value.SetStringValue(dir.c_str());
        m_initJson->ArrayMember("PluginDir")->Insert(0, value);
    }
    dir.Replace('\\', '/');
    m_pluginDir = dir;
}

// ---- contexts

IZRApiContext* ZRApi_Impl::NewContext(int createValue) {
    ZRLOG_TRACE("ZRApi_Impl::NewContext");
    return zr::Guard("ZRApi_Impl::NewContext", static_cast<IZRApiContext*>(nullptr),
                     [this, createValue] { return new ZRApiContext_Impl(this, createValue); });
}

void ZRApi_Impl::AddContext(ZRApiContext_Impl* ctx) {
    std::lock_guard<std::mutex> lock(m_contextsMutex);
    m_contexts.insert(ctx);
}

void ZRApi_Impl::ForgetContext(ZRApiContext_Impl* ctx) {
    std::lock_guard<std::mutex> lock(m_contextsMutex);
    m_contexts.erase(ctx);
}

void ZRApi_Impl::DestroyContext(IZRApiContext*& ctx) {
    ZRLOG_TRACE("ZRApi_Impl::DestroyContext");
    delete ctx;
    ctx = nullptr;
}

// ---- simple accessors and setters

const char* ZRApi_Impl::GetVersion(int* major, int* minor) {
    if (major) *major = kVersionMajor;
    if (minor) *minor = kVersionMinor;
    return m_version.c_str();
}

ILogger* ZRApi_Impl::GetLogger() { return zr::ProcessLogger(); }

IZRApiConfig* ZRApi_Impl::GetConfig() { return m_config; }

void ZRApi_Impl::SetHostObject(ZRHostObject* object) { Replace(m_hostObject, object); }

void ZRApi_Impl::SetHostObject2(ZRHostObject* object) { Replace(m_hostObject2, object); }

void ZRApi_Impl::SetPointSelector(IG_PointSelector* selector) { Replace(m_pointSelector, selector); }

static_assert(std::is_same<ZRDeviceCreatorCallback, sealkit::DeviceCreator>::value,
              "the seal kit takes the host's device creator as it is");

void ZRApi_Impl::SetDeviceCreatorCallback(ZRDeviceCreatorCallback fn, void* userData) {
    m_deviceCreator = fn;
    m_deviceCreatorUserData = userData;
    sealkit::SetDeviceCreator(fn, userData);
}

ICA_Device* ZRApi_Impl::CreateDevice(int width, int height, CA_DibFormat format, unsigned flags) {
    return m_deviceCreator ? m_deviceCreator(width, height, format, flags, m_deviceCreatorUserData) : nullptr;
}

WMFontMgr* ZRApi_Impl::GetWMFontMgr(const char* fontName, const char* option, int value) {
    // Before Init there is no API folder: nothing is tried.
    if (m_apiDir.IsEmpty()) return nullptr;
    if (WMFontLibraryState() == 0 && !InitWMFontLibrary(m_apiDir.c_str(), "kqwm4lreader")) return nullptr;
    return AcquireWMFontMgr(fontName, option, value);
}

void ZRApi_Impl::ReleaseWMFontMgr(WMFontMgr* mgr) {
    if (mgr) ::ReleaseWMFontMgr(mgr);
}

const char* ZRApi_Impl::GetInterfaceTypeName(unsigned char interfaceType) {
    // The names come with the document-type tables, which Init builds.
    if (!m_docTypes.IsBuilt() || interfaceType >= ZRInterfaceTypeCount) return kInterfaceTypeNames[0];
    return kInterfaceTypeNames[interfaceType];
}

ZRSharedPtr<ZRJson> ZRApi_Impl::GetSupportedConversions() {
    return m_convertRoutes.GetSupportedConversions(m_docTypes);
}

void ZRApi_Impl::AddConvertEdges(IZRApi_DevX2YInterface* i) {
    if (!i) return;
    m_convertRoutes.AddConvertEdges(i->GetXDocType(), i->GetYDocType(),
                                    [i](unsigned char method) { return i->CheckSupportMethod(method); });
}

IZRApiPlugin* ZRApi_Impl::GetPlugin(const char* name) {
    ZRLOG_TRACE("ZRApi_Impl::GetPlugin");
    if (!name || !*name) {
        ZRLOG_ERROR("Invalid param. pluginName(%s)", name ? name : "nullptr");
        return nullptr;
    }
    IZRApiPlugin* plugin = m_pluginMgr ? m_pluginMgr->FindPlugin(name) : nullptr;
    if (!plugin) ZRLOG_ERROR("Not found. pluginName(%s)", name);
    return plugin;
}

// ---- special-font package

int ZRApi_Impl::CheckWMFontPackage() {
    if (m_apiDir.IsEmpty() || !IsFile(m_apiDir + "kqwm4lreader.so")) return 255;
    if (!IsFile(m_apiDir + "QNChInfo.txt")) return 254;
    std::string text;
    if (!ReadFileContent((m_apiDir + "fontmap.json").c_str(), &text)) return 253;
    ZRSharedPtr<ZRJson> map = ZRJsonFactory::Parse(text.c_str(), text.size());
    if (!map) return 252;
    const ZRJson* files = map->GetObject("fontfiles");
    if (!files || files->MemberCount() == 0) return 251;
    for (int k = 0; k < files->MemberCount(); ++k) {
        const ZRJson* v = files->MemberValue(k);
        const char* file = v ? v->AsString() : "";
        if (!*file || !IsFile(m_apiDir + file)) return 251;
    }
    return 0;
}
