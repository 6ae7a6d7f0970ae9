#include "zrutility/ZRLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "zrutility/ZRFileUtils.h"

namespace {

std::string LoaderError(const char* fallback) {
    const char* e = dlerror();
    return e && *e ? std::string(e) : std::string(fallback);
}

}  // namespace

ZRLibrary::ZRLibrary(const char* dir, const char* name) : m_name(name ? name : "") {
    std::string folder = MakeAbsolutePath(dir).str();
    if (folder.empty()) return;  // no absolute path: Load refuses
    if (folder.back() != '/') folder += '/';
    m_path = CCA_String(folder + m_name.str() + ".so");
}

ZRLibrary::~ZRLibrary() { Unload(); }

bool ZRLibrary::Load() {
    if (m_handle) return true;
    if (m_name.IsEmpty() || m_name.Find('/') >= 0 || m_name.Find('\\') >= 0) {
        m_error = "Invalid library name";
        return false;
    }
    if (m_path.IsEmpty()) {
        m_error = "Library folder cannot be resolved";
        return false;
    }
    dlerror();
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = CCA_String(LoaderError("Cannot load library"));
        return false;
    }
    m_error.Empty();
    return true;
}

void* ZRLibrary::Resolve(const char* symbol) {
    if (!symbol || !*symbol) {
        m_error = "Invalid symbol name";
        return nullptr;
    }
    if (!m_handle) {
        m_error = CCA_String("Library not loaded: " + m_path.str());
        return nullptr;
    }
    dlerror();
    void* p = dlsym(m_handle, symbol);
    if (!p) m_error = CCA_String(LoaderError(("Symbol not found: " + std::string(symbol)).c_str()));
    return p;
}

void ZRLibrary::Unload() {
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

CCA_String GetDllPath(const void* address) {
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return CCA_String();
    std::string file = info.dli_fname;
    char resolved[PATH_MAX];
    if (realpath(file.c_str(), resolved)) file = resolved;
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return GetCurrentDir();
    return CCA_String(slash == 0 ? std::string("/") : file.substr(0, slash));
}
