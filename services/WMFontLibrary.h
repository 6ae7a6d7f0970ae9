// The process-wide special-font library: its one-time loading with "fontmap.json",
// and the registry of reference-counted managers the root object hands out.
#pragma once

#include "api/ZRInternal.h"
#include "zrbase/CCA_String.h"

class WMFontMgr;

// True when the library is ready; loads `<folder>/<libraryName>.so` and the font map
// the first time. An empty or relative folder fails as a load does.
ZR_INTERNAL_API bool InitWMFontLibrary(const char* folder, const char* libraryName);
// The manager for the three values, shared by all who ask with the same values.
ZR_INTERNAL_API WMFontMgr* AcquireWMFontMgr(const char* fontName, const char* option, int value);
// Gives one reference back; a manager that is not live is ignored.
ZR_INTERNAL_API void ReleaseWMFontMgr(WMFontMgr* mgr);
// Unloads everything and returns to the state "not tried"; always true.
ZR_INTERNAL_API bool ShutdownWMFontLibrary();
// 0 not tried, 1 ready, -1 failed.
ZR_INTERNAL_API int WMFontLibraryState();

ZR_INTERNAL_API CCA_String MakeWMFontMgrKey(const char* fontName, const char* option, int value);
ZR_INTERNAL_API bool LoadFontMap(const CCA_WString& folder);
ZR_INTERNAL_API bool LookupFontMapEntry(const CCA_WString& name, CCA_String& mappedName, CCA_String& fontFile);
