// Dynamic libraries loaded by absolute path, and the folder of a loaded library's file.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrutility/ZRUtilityExport.h"

// One dynamic library: the file `<dir>/<name>.so`, opened RTLD_NOW | RTLD_LOCAL.
// A relative folder is taken from the current directory, so the path that is
// opened is always absolute (no search path is consulted); when the current
// directory is unknown the path stays empty and Load fails. Deleting the object
// unloads the library.
class ZRUTILITY_API ZRLibrary {
public:
    // `dir` and `name` are UTF-8; "\\" in `dir` counts as "/". `name` has no folder and no ".so".
    ZRLibrary(const char* dir, const char* name);
    ~ZRLibrary();
    ZRLibrary(const ZRLibrary&) = delete;
    ZRLibrary& operator=(const ZRLibrary&) = delete;

    // Loads the file (nothing more when loaded already); false with an error text on failure.
    bool Load();
    bool IsLoaded() const { return m_handle != nullptr; }
    // The symbol's address; null with an error text when it is missing or nothing is loaded.
    void* Resolve(const char* symbol);
    void Unload();

    // The text of the last failure (the loader's own text where it gave one), "" when none.
    const char* GetErrorText() const { return m_error.c_str(); }
    // The absolute file path (UTF-8) and the name as given.
    const CCA_String& GetPath() const { return m_path; }
    const CCA_String& GetName() const { return m_name; }

private:
    void* m_handle = nullptr;
    CCA_String m_name;
    CCA_String m_path;
    CCA_String m_error;
};

// The folder (UTF-8, no trailing "/") of the library or program whose file holds
// `address`; empty when none does.
ZRUTILITY_API CCA_String GetDllPath(const void* address);

// The folder of the calling library's own file: each library that includes this
// header gets its own copy of this function, so the address lies inside it.
static inline CCA_String GetDllPath() {
    CCA_String (*self)() = &GetDllPath;
    return GetDllPath(reinterpret_cast<const void*>(self));
}
