// What a render call draws, as render plugins read it: filters of annotations,
// page objects, template pages and seals, filled from the JSON options of a call
// or from its contents bits. The library only fills the record; plugins apply it.
//
// A filter with IsRemaining set covers every item that no filter with lists names,
// and its lists stay empty.
#pragma once

#include <cstdint>
#include <vector>

#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApiRender.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

struct ZR_API AnnotFilter {
    bool IsRender = true;
    bool IsRemaining = true;
    int RenderFlag = 0;
    std::vector<uint32_t> IDList;
    std::vector<uint32_t> TypeList;  // annotation type bits (AnnotTypeFromString)
    std::vector<CCA_String> SubTypeList;
    std::vector<CCA_String> CreatorList;
};

struct ZR_API ObjectFilter {
    bool IsRender = true;
    bool IsRemaining = true;
    int RenderFlag = 0;
    std::vector<uint32_t> IDList;
    std::vector<uint32_t> TypeList;  // page-object type values
};

struct ZR_API TemplatePageFilter {
    bool IsRender = true;
    bool IsRemaining = true;
    std::vector<uint32_t> IDList;
    std::vector<uint32_t> TypeList;
};

struct ZR_API SealFilter {
    bool IsRender = true;
    bool IsRemaining = true;
    int RenderFlag = 0;
    std::vector<uint32_t> IDList;
    std::vector<CCA_String> CreatorList;
};

struct ZR_API RenderParams {
    std::vector<TemplatePageFilter> TemplatePageFilters;
    std::vector<AnnotFilter> AnnotFilters;
    std::vector<ObjectFilter> ObjectFilters;
    std::vector<SealFilter> SealFilters;
};

// Appends the filters of "RenderAnnot", "RenderObject", "RenderTemplatepage" and
// "RenderSeal", in that order; a null or non-object value adds nothing.
ZR_API void parseRenderParams(RenderParams& params, ZRSharedPtr<ZRJson> json);
// Appends the standard filters of a call's contents: page objects, annotations,
// watermarks, masks, template pages, seals.
ZR_API void parseRenderParams(RenderParams& params, IZRApiRender::RenderContents contents,
                              IZRApiRender::RenderFlag flag);
// Append one filter per object element of a JSON array; anything else adds nothing.
ZR_API void parseAnnotFilter(std::vector<AnnotFilter>& filters, ZRSharedPtr<ZRJson> array);
ZR_API void parseObjectFilter(std::vector<ObjectFilter>& filters, ZRSharedPtr<ZRJson> array);
ZR_API void parseTemplatePageFilter(std::vector<TemplatePageFilter>& filters, ZRSharedPtr<ZRJson> array);
ZR_API void parseSealFilter(std::vector<SealFilter>& filters, ZRSharedPtr<ZRJson> array);
