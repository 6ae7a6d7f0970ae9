#include "api/ZRApiPluginMgr.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/ZRApi_Impl.h"
#include "api/ZRFormat.h"
#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "zrutility/ZRLibrary.h"
#include "zrutility/ZRTextConv.h"

namespace {

// Size of the buffer the duplicate-name warning is built in.
const size_t kWarnTextSize = 1024;
const char* const kSupercompressionName = "supercompression";

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool WritableByOthers(const struct stat& st) { return (st.st_mode & S_IWOTH) != 0; }

// Regular files (after symbolic links) of `dir` whose names end in ".so", sorted.
// A folder or file that anyone may write is loaded all the same, with a warning.
std::vector<std::string> SharedObjectsIn(const std::string& dir) {
    std::vector<std::string> files;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && WritableByOthers(st))
        ZRLOG_WARN("Plugin folder(%s) is writable by others", dir.c_str());
    DIR* d = opendir(dir.c_str());
    if (!d) return files;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (!EndsWith(name, ".so")) continue;
        if (stat((dir + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (WritableByOthers(st)) ZRLOG_WARN("Plugin file(%s%s) is writable by others", dir.c_str(), name.c_str());
        files.push_back(name);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// ---- one loaded library

ZRLibPluginInfo_Impl::ZRLibPluginInfo_Impl(ZRLibrary* library, const CCA_String& name)
    : m_library(library), m_name(name) {}

ZRLibPluginInfo_Impl::~ZRLibPluginInfo_Impl() { Unload(); }

void* ZRLibPluginInfo_Impl::Resolve(CCA_String symbol) {
    void* p = m_library ? m_library->Resolve(symbol.c_str()) : nullptr;
    if (!p)
        ZRLOG_WARN("Dynamic library(%s) not export function(ZRInitPlugin), so it's not a plugin %s", symbol.c_str(),
                   m_library ? m_library->GetErrorText() : "");
    return p;
}

void ZRLibPluginInfo_Impl::Unload() {
    delete m_library;
    m_library = nullptr;
}

// ---- the library set

ZRLoadLibrary::~ZRLoadLibrary() { DeleteAll(); }

void ZRLoadLibrary::LoadAllPlugins(ZRSharedPtr<const ZRJson>, ZRSharedPtr<ZRJson>) {}

void ZRLoadLibrary::UnloadAllPlugins() {
    ZRLOG_TRACE("ZRLoadLibrary::UnloadAllPlugins");
    DeleteAll();
}

void ZRLoadLibrary::DeleteAll() {
    for (int k = 0; k < m_libraries.GetSize(); ++k) {
        delete m_libraries[k];
        m_libraries[k] = nullptr;
    }
}

int ZRLoadLibrary::LibraryInfoCount() { return m_libraries.GetSize(); }

ZRLibPluginInfo* ZRLoadLibrary::LibraryInfo(int index) {
    return index >= 0 && index < m_libraries.GetSize() ? m_libraries[index] : nullptr;
}

void ZRDynamicLoadLibArray::LoadAllPlugins(ZRSharedPtr<const ZRJson> initJson, ZRSharedPtr<ZRJson> result) {
    ZRLOG_TRACE("ZRDynamicLoadLibArray::LoadAllPlugins");
    const ZRJson* dirs = initJson ? initJson->GetArray("PluginDir") : nullptr;
    if (!dirs) {
        ZRLOG_WARN("PluginDir is empty");
        return;
    }
    for (int k = 0; k < dirs->Size(); ++k) {
        CCA_String dir = dirs->GetStringAt(k);
        if (dir.IsEmpty()) continue;
        ZRLOG_INFO("Plugins dir (%s)", dir.c_str());
        const char last = dir[dir.GetLength() - 1];
        if (last != '/' && last != '\\') dir += '/';
        if (result) result->ArrayMember("Plugins");
        ScanPlugin(Utf82Local(dir.c_str()));
    }
}

void ZRDynamicLoadLibArray::ScanPlugin(const CCA_String& dir) {
    ZRLOG_TRACE("ZRDynamicLoadLibArray::ScanPlugin");
    std::string folder = dir.str();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::vector<std::string> files = SharedObjectsIn(folder);
    if (files.empty()) {
        ZRLOG_WARN("No Dynamic library be found in %s directory", dir.c_str());
        return;
    }
    std::vector<CCA_String> names;
    for (const std::string& file : files) {
        ZRLOG_TRACE("Found dynamic library %s", file.c_str());
        names.push_back(CCA_String(file.substr(0, file.rfind('.'))));
    }
    const CCA_String utf8Dir = Local2Utf8(dir.c_str());
    for (const CCA_String& name : names) LoadPlugin(utf8Dir, name);
}

void ZRDynamicLoadLibArray::LoadPlugin(const CCA_String& dir, const CCA_String& name) {
    ZRLibrary* lib = new ZRLibrary(dir.c_str(), name.c_str());
    if (!lib->Load()) {
        ZRLOG_WARN("Load dynamic library(%s) fail. %s", name.c_str(), lib->GetErrorText());
        delete lib;
        return;
    }
    ZRLOG_INFO("Load plugin(%s%s) success", dir.c_str(), name.c_str());
    m_libraries.Add(new ZRLibPluginInfo_Impl(lib, name));
}

// ---- the plugin manager

ZRApiPluginMgr::ZRApiPluginMgr(IZRApi_Dev* api) : m_api(api), m_libraries(new ZRDynamicLoadLibArray()) {
    ZRLOG_TRACE("ZRApiPluginMgr::ZRApiPluginMgr");
}

ZRApiPluginMgr::~ZRApiPluginMgr() {
    ZRLOG_TRACE("ZRApiPluginMgr::~ZRApiPluginMgr");
    UnloadAllPlugins();
}

void ZRApiPluginMgr::LoadAllPlugins(ZRSharedPtr<const ZRJson> initJson, ZRSharedPtr<ZRJson> result) {
    ZRLOG_TRACE("ZRApiPluginMgr::LoadAllPlugins");
    if (!m_libraries || !result) return;
    m_libraries->LoadAllPlugins(initJson, result);
    ZRJson* warnings = result->ArrayMember("WarnMessage");
    ZRJson* plugins = result->GetArray("Plugins");

    for (int k = 0; k < m_libraries->LibraryInfoCount(); ++k) {
        ZRLibPluginInfo* lib = m_libraries->LibraryInfo(k);
        if (!lib) continue;
        const CCA_String name = lib->GetName();
        if (name == kSupercompressionName) continue;  // stays loaded for GetSupercompression
        auto init = reinterpret_cast<ZRInitPluginFn>(lib->Resolve("ZRInitPlugin"));
        if (!init) {
            ZRLOG_WARN("Dynamic library(%s) not export function(ZRInitPlugin), so it's not a plugin .", name.c_str());
            lib->Unload();
            continue;
        }
        auto uninit = reinterpret_cast<ZRUninitPluginFn>(lib->Resolve("ZRUninitPlugin"));
        if (!uninit) {
            ZRLOG_WARN("Dynamic library(%s) not export function(ZRUninitPlugin), so it's not a plugin .",
                       name.c_str());
            lib->Unload();
            continue;
        }
        if (m_candidates.count(name.str())) {
            const CCA_String text = zr::Format(kWarnTextSize, "Plugin(%s) already exists", name.c_str());
            ZRLOG_WARN("%s", text.c_str());
            warnings->AppendString(text.c_str());
            continue;  // the library stays loaded
        }
        std::unique_ptr<PluginRecord> record(new PluginRecord());
        record->init = init;
        record->uninit = uninit;
        record->name = name;
        m_candidates[name.str()] = std::move(record);
    }

    for (auto& candidate : m_candidates) InitPlugin(*candidate.second, plugins);
}

void ZRApiPluginMgr::InitPlugin(PluginRecord& record, ZRJson* plugins) {
    const char* name = record.name.c_str();
    ZRLOG_TRACE("Init plugin(%s)", name);
    ZRJson* entry = plugins ? plugins->AppendObject() : nullptr;
    if (entry) entry->SetString("Name", name);
    IZRApiPlugin* plugin = nullptr;
    const CCA_String where = zr::Format(kWarnTextSize, "ZRInitPlugin of plugin(%s)", name);
    // An init that throws leaves no registration behind: the plugin may have freed
    // what it registered on the way out.
    ZRApi_Impl* root = static_cast<ZRApi_Impl*>(m_api);
    const ZRApi_Impl::RegistrySnapshot registry = root->SaveRegistry();
    zr::FailureWatch watch;
    const ZRErrorCode rc = zr::GuardCode(where.c_str(), [&] { return record.init(m_api, &plugin); });
    if (watch.Take(nullptr)) root->RestoreRegistry(registry);
    if (rc & ZR_FAILURE_BIT) {
        ZRLOG_WARN("Initialize plugin(%s) fail, errorcode(%u)", name, static_cast<unsigned>(rc));
        if (entry) entry->SetBool("Status", false);
        return;
    }
    if (entry) entry->SetBool("Status", true);
    record.initialised = true;
    record.plugin = plugin;
    ZRLOG_INFO("Initialize plugin(%s) success, Version: %s", name, plugin ? plugin->GetVersion(nullptr, nullptr) : "");
    m_initialised[record.name.str()] = plugin;
}

IZRApiPlugin* ZRApiPluginMgr::FindPlugin(const std::string& name) const {
    auto it = m_initialised.find(name);
    return it == m_initialised.end() ? nullptr : it->second;
}

void ZRApiPluginMgr::UnloadAllPlugins() {
    UninitAllPlugins();
    UnloadLibraries();
}

void ZRApiPluginMgr::UninitAllPlugins() {
    ZRLOG_TRACE("ZRApiPluginMgr::UnloadAllPlugins");
    m_initialised.clear();
    for (auto& candidate : m_candidates) {
        PluginRecord& r = *candidate.second;
        if (!r.initialised || !r.uninit) continue;
        const CCA_String where = zr::Format(kWarnTextSize, "ZRUninitPlugin of plugin(%s)", r.name.c_str());
        zr::GuardVoid(where.c_str(), [&r] { r.uninit(r.plugin); });
    }
    m_candidates.clear();
}

void ZRApiPluginMgr::UnloadLibraries() {
    delete m_libraries;
    m_libraries = nullptr;
}
