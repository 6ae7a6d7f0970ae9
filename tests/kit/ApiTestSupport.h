// Shared pieces of the root-object tests: API folders assembled from the built
// components and test plugins, components held loaded to read their counters, and
// a fixture with a root object on a recording logger.
#pragma once

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingLogger.h"
#include "TempDir.h"
#include "zrofdapi/IZRApi.h"
#include "zrutility/ZRJson.h"

namespace zrtest {

inline std::string LibDir() { return ZR_TEST_LIBDIR; }
inline std::string PluginBuildDir() { return ZR_TEST_PLUGIN_DIR; }

inline std::string RealPath(const std::string& path) {
    char buf[4096];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

inline void MakeDirs(const std::string& path) {
    std::string part;
    for (size_t k = 0; k <= path.size(); ++k) {
        if (k == path.size() || path[k] == '/') {
            if (!part.empty()) mkdir(part.c_str(), 0755);
        }
        if (k < path.size()) part += path[k];
    }
}

inline void CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + from);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!out) throw std::runtime_error("cannot write " + to);
}

// A private API folder. Core components and plugins are linked in (same file) or
// copied (a file of its own, so the loader treats it as another library).
class ApiFolder {
public:
    const std::string& path() const { return m_dir.path(); }
    std::string path(const std::string& name) const { return m_dir.path(name); }
    const TempDir& dir() const { return m_dir; }

    // The real component ("ofdcore", "pdfcore") or a test variant of it.
    void AddCore(const std::string& name, const std::string& variant = "") {
        const std::string from = variant.empty() ? LibDir() + "/" + name + ".so"
                                                 : PluginBuildDir() + "/cores/" + variant + "/" + name + ".so";
        Link(from, path(name + ".so"));
    }
    // Both core components, real or of a test variant ("probe": they register nothing).
    void AddCores(const std::string& variant = "") {
        AddCore("ofdcore", variant);
        AddCore("pdfcore", variant);
    }
    // The test plugin `<built>.so` as `<folder>/<asName>.so`; the folder is made.
    std::string AddPlugin(const std::string& folder, const std::string& built, std::string asName = "",
                          bool copy = false) {
        if (asName.empty()) asName = built;
        const std::string dir = path(folder);
        MakeDirs(dir);
        const std::string to = dir + "/" + asName + ".so";
        const std::string from = PluginBuildDir() + "/" + built + ".so";
        if (copy)
            CopyFile(from, to);
        else
            Link(from, to);
        return dir;
    }

private:
    static void Link(const std::string& from, const std::string& to) {
        if (symlink(from.c_str(), to.c_str()) != 0) throw std::runtime_error("cannot link " + to);
    }

    TempDir m_dir;
};

// Keeps a component's file loaded for the length of a test, so that its counters
// stay readable after the library has unloaded it.
class HeldComponent {
public:
    HeldComponent(const std::string& file, const char* countersEntry) {
        m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle) m_counters = reinterpret_cast<Counters>(dlsym(m_handle, countersEntry));
    }
    ~HeldComponent() {
        if (m_handle) dlclose(m_handle);
    }
    HeldComponent(const HeldComponent&) = delete;
    HeldComponent& operator=(const HeldComponent&) = delete;

    bool ok() const { return m_counters != nullptr; }
    int inits() const { return Get(true); }
    int uninits() const { return Get(false); }

private:
    typedef void (*Counters)(int*, int*);
    int Get(bool inits) const {
        int i = -1, u = -1;
        if (m_counters) m_counters(&i, &u);
        return inits ? i : u;
    }
    void* m_handle = nullptr;
    Counters m_counters = nullptr;
};

// File descriptors the process has open.
inline int OpenDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

inline ZRSharedPtr<ZRJson> ParseJson(const std::string& text) { return ZRJsonFactory::Parse(text.c_str()); }

inline std::vector<std::string> Strings(const ZRJson* array) {
    std::vector<std::string> out;
    for (int k = 0; array && k < array->Size(); ++k) out.push_back(array->GetStringAt(k));
    return out;
}

// A root object on `logger` initialised on the API folder `apiDir` and, when given,
// the one plugin folder `pluginDir`; throws when Init does not answer 0. The caller
// destroys it with ZRApi_Destroy.
inline IZRApi* StartApi(ILogger* logger, const std::string& apiDir, const std::string& pluginDir = "") {
    IZRApi* api = ZRApi_Create(logger);
    if (!api) throw std::runtime_error("no root object");
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", apiDir.c_str());
    if (!pluginDir.empty()) param->ArrayMember("PluginDir")->AppendString(pluginDir.c_str());
    ZRSharedPtr<ZRJson> result = api->Init(param);
    if (!result || result->GetInt("ErrorCode", -1) != 0) {
        ZRApi_Destroy(api);
        throw std::runtime_error("Init failed");
    }
    return api;
}

// The entry `name` of the plugin file `file` that the library has loaded (null when
// it has not); `handle` keeps the file loaded until the caller closes it.
template <class Fn>
Fn LoadedEntry(const std::string& file, const char* name, void*& handle) {
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return handle ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
}

// A root object on `logger` (which must outlive it), started on a private API
// folder whose core components register nothing ("probe") and whose only plugin is
// the test plugin `plugin`, with the entry `entry` of the plugin's loaded file.
template <class EntryFn>
class SinglePluginApi {
public:
    SinglePluginApi(ILogger* logger, const std::string& plugin, const char* entry) {
        m_folder.AddCores("probe");
        const std::string plugins = m_folder.AddPlugin("plugins", plugin);
        api = StartApi(logger, m_folder.path(), plugins);
        m_entry = LoadedEntry<EntryFn>(plugins + "/" + plugin + ".so", entry, m_plugin);
    }
    ~SinglePluginApi() {
        ZRApi_Destroy(api);
        if (m_plugin) dlclose(m_plugin);
    }
    SinglePluginApi(const SinglePluginApi&) = delete;
    SinglePluginApi& operator=(const SinglePluginApi&) = delete;

    IZRApi_Dev* dev() const { return static_cast<IZRApi_Dev*>(api); }

    IZRApi* api = nullptr;

protected:
    ApiFolder m_folder;
    EntryFn m_entry = nullptr;  // null when the plugin was not loaded

private:
    void* m_plugin = nullptr;
};

// A root object on its own recording logger, destroyed before the logger.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_api = ZRApi_Create(&m_log);
        ASSERT_NE(m_api, nullptr);
    }
    void TearDown() override { Destroy(); }
    void Destroy() {
        if (m_api) ZRApi_Destroy(m_api);
    }
    IZRApi_Dev* dev() const { return static_cast<IZRApi_Dev*>(m_api); }

    // Init with an object whose "APIDirPath" is `apiDir` (when not empty) and whose
    // further members come from `extra` (JSON object text).
    ZRSharedPtr<ZRJson> InitIn(const std::string& apiDir, const std::string& extra = "{}") {
        ZRSharedPtr<ZRJson> param = ParseJson(extra);
        EXPECT_TRUE(param && param->IsObject()) << extra;
        if (!apiDir.empty()) param->SetString("APIDirPath", apiDir.c_str());
        return m_api->Init(param);
    }

    RecordingLogger m_log;
    IZRApi* m_api = nullptr;
};

}  // namespace zrtest
