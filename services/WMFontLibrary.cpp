#include "services/WMFontLibrary.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "api/ZRLog.h"
#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Mutex.h"
#include "zrofdapi/WMFontMgr.h"
#include "zrutility/ZRFileUtils.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRLibrary.h"

typedef int (*WMInitFn)(const char* fontName, const char* option, int value, unsigned handle);
typedef int (*WMCharEmbedFn)(unsigned handle, const char* fontName, unsigned code, int* found,
                             unsigned short* unicode);
typedef int (*WMUninitFn)(unsigned handle);

typedef CCA_ObjMapObj<CCA_String, WMFontMgr*> WMFontRegistry;

// The one process-wide state; WMFontMgr lets it make, count and destroy managers.
class WMFontLibrary {
public:
    CCA_MutexObject mutex;
    ZRLibrary* library = nullptr;
    std::atomic<int> state{0};
    WMInitFn init = nullptr;
    WMCharEmbedFn charEmbed = nullptr;
    WMUninitFn uninit = nullptr;
    CCA_String folder;
    ZRSharedPtr<ZRJson> fontMap;
    WMFontRegistry* registry = nullptr;
    uint32_t lastHandle = 0;
    // Managers still held at shutdown: their handles are 0 and they live until unload,
    // so a late release or call on them stays harmless.
    std::vector<WMFontMgr*> retired;

    ~WMFontLibrary() {
        for (WMFontMgr* m : retired) Destroy(m);
        delete registry;
        delete library;
    }

    static WMFontMgr* Make(uint32_t handle, const CCA_String& key) { return new WMFontMgr(handle, key); }
    static void Destroy(WMFontMgr* m) { delete m; }
    static int& RefCount(WMFontMgr* m) { return m->m_refCount; }
    static void ClearHandle(WMFontMgr* m) { m->m_handle = 0; }

    // Whether `m` is a manager in the registry; the lock is held.
    bool IsLive(const WMFontMgr* m) const {
        if (!registry) return false;
        CA_POSITION pos = registry->GetStartPosition();
        while (pos) {
            CCA_String key;
            WMFontMgr* value = nullptr;
            registry->GetNextAssoc(pos, key, value);
            if (value == m) return true;
        }
        return false;
    }

    // Releases the handles the registry still holds and keeps their managers; the lock is held.
    void RetireRegistered() {
        if (!registry) return;
        CA_POSITION pos = registry->GetStartPosition();
        while (pos) {
            CCA_String key;
            WMFontMgr* m = nullptr;
            registry->GetNextAssoc(pos, key, m);
            if (!m) continue;
            if (uninit && m->GetHandle() != 0) uninit(m->GetHandle());
            ClearHandle(m);
            retired.push_back(m);
        }
    }
};

namespace {

WMFontLibrary g_wm;

bool EndsWithSeparator(const CCA_String& s) {
    return !s.IsEmpty() && (s[s.GetLength() - 1] == '/' || s[s.GetLength() - 1] == '\\');
}

// Fails the initialisation after the library was bound; the lock is held.
bool FailInit() {
    ZRLOG_ERROR("wm fonts init failed");
    delete g_wm.library;
    g_wm.library = nullptr;
    g_wm.init = nullptr;
    g_wm.charEmbed = nullptr;
    g_wm.uninit = nullptr;
    g_wm.folder.Empty();
    g_wm.state = -1;
    return false;
}

// One UTF-16 unit as UTF-8; a lone surrogate becomes U+FFFD.
CCA_String Utf16UnitToUtf8(unsigned unit) {
    unit &= 0xFFFF;
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
    const wchar_t w[2] = {static_cast<wchar_t>(unit), 0};
    return CCA_StringConverter::unicode_to_utf8(w);
}

// A font name as the map's keys are: spaces removed, subset prefixes and "sysf" dropped.
CCA_WString NormaliseFontName(const CCA_WString& given) {
    CCA_WString name = given;
    if (name.IsEmpty()) return name;
    name.Replace(L" ", L"");
    int plus = 0;
    for (int k = 0; k < name.GetLength(); ++k)
        if (name[k] == L'+') ++plus;
    if (plus == 1)
        name = name.Mid(name.Find(L'+') + 1);
    else if (plus >= 2 && name.GetLength() >= 8)
        name = name.Mid(7);
    else if (name.Find(L"sysf") >= 0)
        name = name.Mid(4);
    return name;
}

}  // namespace

int WMFontLibraryState() { return g_wm.state.load(); }

CCA_String MakeWMFontMgrKey(const char* fontName, const char* option, int value) {
    CCA_String key;
    key.Format("%s-%s-%d", fontName ? fontName : "", option ? option : "", value);
    return key;
}

bool LoadFontMap(const CCA_WString& folder) {
    const CCA_String path = CCA_StringConverter::unicode_to_utf8(folder.c_str()) + "fontmap.json";
    std::string text;
    if (!ReadFileContent(path.c_str(), &text)) {
        ZRLOG_ERROR("wm font config read failed, %s", path.c_str());
        g_wm.fontMap = ZRSharedPtr<ZRJson>();
        return false;
    }
    ZRSharedPtr<ZRJson> map = ZRJsonFactory::Parse(text.c_str(), text.size());
    const char* version = map ? map->GetString("version", "") : "";
    bool ok = true;
    if (!*version) {
        ZRLOG_ERROR("wm font config version is absent\n");
        ok = false;
    } else if (CCA_String(version) != "1.0") {
        ZRLOG_ERROR("Unsupport version: %s", version);
        ok = false;
    } else {
        for (const char* key : {"names", "fontfiles"}) {
            const ZRJson* member = map->Member(key);
            if (!member || member->GetType() != ZRJsonType_Object || member->MemberCount() < 1) {
                ZRLOG_ERROR("wm font config validate failed, key=%s", key);
                ok = false;
                break;
            }
        }
    }
    g_wm.fontMap = ok ? map : ZRSharedPtr<ZRJson>();
    return ok;
}

bool LookupFontMapEntry(const CCA_WString& name, CCA_String& mappedName, CCA_String& fontFile) {
    const ZRJson* map = g_wm.fontMap.get();
    if (!map) return false;
    CCA_String key = CCA_StringConverter::unicode_to_utf8(name.c_str());
    key.MakeUpper();
    const ZRJson* names = map->GetObject("names");
    const ZRJson* files = map->GetObject("fontfiles");
    const char* mapped = names ? names->GetString(key.c_str(), "") : "";
    if (!*mapped) return false;
    const char* file = files ? files->GetString(mapped, "") : "";
    if (!*file) return false;
    mappedName = mapped;
    fontFile = g_wm.folder + file;
    return true;
}

bool InitWMFontLibrary(const char* folder, const char* libraryName) {
    int state = g_wm.state.load();
    if (state != 0) return state == 1;
    CCA_MutexLock lock(&g_wm.mutex);
    state = g_wm.state.load();
    if (state != 0) return state == 1;

    CCA_String dir(folder);
    if (!EndsWithSeparator(dir)) dir += "/";
    // Only an absolute folder: nothing is loaded from "/" or the current directory.
    if (!folder || !*folder || folder[0] != '/') {
        ZRLOG_ERROR("wm liarary load failed");
        g_wm.state = -1;
        return false;
    }
    g_wm.library = new ZRLibrary(dir.c_str(), libraryName ? libraryName : "");
    if (!g_wm.library->Load()) {
        ZRLOG_ERROR("wm liarary load failed");
        g_wm.state = -1;
        return false;
    }
    g_wm.init = reinterpret_cast<WMInitFn>(g_wm.library->Resolve("kqWMATInit"));
    g_wm.charEmbed = reinterpret_cast<WMCharEmbedFn>(g_wm.library->Resolve("kqWMATCharEmbed"));
    g_wm.uninit = reinterpret_cast<WMUninitFn>(g_wm.library->Resolve("kqWMATUninit"));
    if (!g_wm.init || !g_wm.charEmbed || !g_wm.uninit) {
        ZRLOG_ERROR("wm liarary interface failed");
        delete g_wm.library;
        g_wm.library = nullptr;
        g_wm.init = nullptr;
        g_wm.charEmbed = nullptr;
        g_wm.uninit = nullptr;
        g_wm.state = -1;
        return false;
    }
    g_wm.folder = dir;
    if (!LoadFontMap(CCA_StringConverter::utf8_to_unicode(dir.c_str()))) return FailInit();
    if (!g_wm.registry) g_wm.registry = new WMFontRegistry();
    // Published last: the unlocked readers see a complete library once the state is 1.
    g_wm.state = 1;
    return true;
}

WMFontMgr* AcquireWMFontMgr(const char* fontName, const char* option, int value) {
    if (g_wm.state.load() != 1 || !fontName || !*fontName) return nullptr;
    const CCA_String key = MakeWMFontMgrKey(fontName, option, value);
    CCA_MutexLock lock(&g_wm.mutex);
    if (g_wm.state.load() != 1 || !g_wm.registry) return nullptr;
    WMFontMgr* mgr = nullptr;
    if (g_wm.registry->Lookup(key, mgr) && mgr) {
        ++WMFontLibrary::RefCount(mgr);
        return mgr;
    }
    g_wm.lastHandle = g_wm.lastHandle == 0xFFFFFFFFu ? 1u : g_wm.lastHandle + 1;
    const uint32_t handle = g_wm.lastHandle;
    const int rc = g_wm.init(fontName, option, value, handle);
    if (rc != 0) {
        ZRLOG_ERROR("WMInit failed, %d", rc);
        return nullptr;
    }
    std::unique_ptr<WMFontMgr, void (*)(WMFontMgr*)> made(WMFontLibrary::Make(handle, key), WMFontLibrary::Destroy);
    if (!g_wm.registry->SetAt(key, made.get())) return nullptr;
    ZRLOG_TRACE("WMInit success");
    return made.release();
}

void ReleaseWMFontMgr(WMFontMgr* mgr) {
    if (!mgr) return;
    WMUninitFn uninit = nullptr;
    {
        CCA_MutexLock lock(&g_wm.mutex);
        if (!g_wm.IsLive(mgr) || mgr->GetHandle() == 0) return;
        if (--WMFontLibrary::RefCount(mgr) >= 1) return;
        g_wm.registry->RemoveKey(mgr->GetKey());
        uninit = g_wm.uninit;
    }
    const uint32_t handle = mgr->GetHandle();
    const int rc = uninit ? uninit(handle) : 0;
    if (rc != 0)
        ZRLOG_ERROR("WMUninit failed, %d %u", rc, handle);
    else
        WMFontLibrary::ClearHandle(mgr);
    WMFontLibrary::Destroy(mgr);
}

bool ShutdownWMFontLibrary() {
    CCA_MutexLock lock(&g_wm.mutex);
    if (g_wm.library) {
        g_wm.RetireRegistered();
        delete g_wm.library;
        g_wm.library = nullptr;
    }
    g_wm.init = nullptr;
    g_wm.charEmbed = nullptr;
    g_wm.uninit = nullptr;
    g_wm.fontMap = ZRSharedPtr<ZRJson>();
    g_wm.folder.Empty();
    delete g_wm.registry;
    g_wm.registry = nullptr;
    g_wm.state = 0;
    return true;
}

// ---- the manager

bool WMFontMgr::GetFontInfo(const CCA_WString& fontName, CCA_String& mappedName, CCA_String& fontFile) {
    const CCA_String given = CCA_StringConverter::unicode_to_utf8(fontName.c_str());
    CCA_String mapped, file;
    if (!LookupFontMapEntry(NormaliseFontName(fontName), mapped, file)) {
        ZRLOG_TRACE("WM GetFontInfo failed: font names not found in fontmap.json;  fontnames is %s", given.c_str());
        return false;
    }
    mappedName = mapped;
    fontFile = file;
    ZRLOG_TRACE("WM GetFontInfo success, fontname is %s - %s - %s", given.c_str(), mapped.c_str(), file.c_str());
    return true;
}

bool WMFontMgr::GetUnicode(const CCA_String& fontName, const unsigned int& code, unsigned short& unicode) {
    // A retired manager (handle 0) is unknown to a library started again since.
    WMCharEmbedFn charEmbed = g_wm.charEmbed;
    if (!charEmbed || m_handle == 0) return false;
    int found = 0;
    const int rc = charEmbed(m_handle, fontName.c_str(), code, &found, &unicode);
    if (rc != 0) {
        ZRLOG_TRACE("WMGetUnicode failed, %d %u %s", rc, code, fontName.c_str());
        return false;
    }
    ZRLOG_TRACE("WMGetUnicode success, ret = %d, %s --- %s, %s, %d", 0, Utf16UnitToUtf8(code).c_str(),
                Utf16UnitToUtf8(unicode).c_str(), fontName.c_str(), found);
    return found == 1;
}
