// Graphics interfaces that plugins implement for their page objects: clips, clip
// areas, form XObjects and patterns. The library passes them on and calls none of
// their operations; each plugin declares what it needs in its derived classes.
#pragma once

#include "zrofdapi/ZRExport.h"

class ZR_API IG_Clip {
public:
    virtual ~IG_Clip() = default;

protected:
    IG_Clip() = default;
    IG_Clip(const IG_Clip&) = default;
    IG_Clip& operator=(const IG_Clip&) = default;
};

class ZR_API IG_ClipArea {
public:
    virtual ~IG_ClipArea() = default;

protected:
    IG_ClipArea() = default;
    IG_ClipArea(const IG_ClipArea&) = default;
    IG_ClipArea& operator=(const IG_ClipArea&) = default;
};

// The clips of a page object (IG_PageObject::Clips).
class ZR_API IG_Clips {
public:
    virtual ~IG_Clips() = default;

protected:
    IG_Clips() = default;
    IG_Clips(const IG_Clips&) = default;
    IG_Clips& operator=(const IG_Clips&) = default;
};

class ZR_API IG_Form {
public:
    virtual ~IG_Form() = default;

protected:
    IG_Form() = default;
    IG_Form(const IG_Form&) = default;
    IG_Form& operator=(const IG_Form&) = default;
};

class ZR_API IG_Pattern {
public:
    virtual ~IG_Pattern() = default;

protected:
    IG_Pattern() = default;
    IG_Pattern(const IG_Pattern&) = default;
    IG_Pattern& operator=(const IG_Pattern&) = default;
};
