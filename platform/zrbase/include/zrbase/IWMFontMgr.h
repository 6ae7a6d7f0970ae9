// What the base library's text handling asks of a special-font manager.
#pragma once

#include "zrbase/CCA_String.h"

class IWMFontMgr {
public:
    // The mapped font name and the font file configured for `fontName`; the outputs
    // are untouched when there is none.
    virtual bool GetFontInfo(const CCA_WString& fontName, CCA_String& mappedName, CCA_String& fontFile) = 0;
    // The Unicode character of a special font's character code; false when none was produced.
    virtual bool GetUnicode(const CCA_String& fontName, const unsigned int& code, unsigned short& unicode) = 0;

protected:
    // Managers are released through their owner, never deleted through this interface.
    ~IWMFontMgr() = default;
};
