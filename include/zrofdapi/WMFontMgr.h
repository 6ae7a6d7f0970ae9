// A special-font manager: shared by everyone who asks the root object for the same
// font name, option and value (`IZRApi_Dev::GetWMFontMgr`), handed back through
// `ReleaseWMFontMgr`. Only the library makes and destroys managers. `GetFontInfo`
// and `GetUnicode` may run on several threads at once; not during the root
// object's destruction.
#pragma once

#include <cstdint>

#include "zrbase/IWMFontMgr.h"
#include "zrofdapi/ZRExport.h"

class WMFontLibrary;

class ZR_API WMFontMgr final : public IWMFontMgr {
public:
    bool GetFontInfo(const CCA_WString& fontName, CCA_String& mappedName, CCA_String& fontFile) override;
    bool GetUnicode(const CCA_String& fontName, const unsigned int& code, unsigned short& unicode) override;

    // The number under which the font library knows this manager; 0 once released.
    uint32_t GetHandle() const { return m_handle; }
    int GetRefCount() const { return m_refCount; }
    const CCA_String& GetKey() const { return m_key; }

    WMFontMgr(const WMFontMgr&) = delete;
    WMFontMgr& operator=(const WMFontMgr&) = delete;

private:
    friend class WMFontLibrary;
    WMFontMgr(uint32_t handle, const CCA_String& key) : m_handle(handle), m_refCount(1), m_key(key) {}
    ~WMFontMgr() = default;

    uint32_t m_handle;
    int m_refCount;
    CCA_String m_key;
};
