// Text editing objects that plugins make for a page (IG_Page::CreateTextEdit) and
// the selections they work on. The library passes them on and deletes them through
// these classes; their operations are the plugins'.
#pragma once

#include "zrofdapi/ZRExport.h"

class ZR_API IG_TextEdit {
public:
    IG_TextEdit() = default;
    IG_TextEdit(const IG_TextEdit&) = default;
    IG_TextEdit& operator=(const IG_TextEdit&) = default;
    virtual ~IG_TextEdit() = default;
};

class ZR_API IG_TextSelection {
public:
    IG_TextSelection() = default;
    IG_TextSelection(const IG_TextSelection&) = default;
    IG_TextSelection& operator=(const IG_TextSelection&) = default;
    // Plugin selections are deleted through this class.
    virtual ~IG_TextSelection() = default;
};
