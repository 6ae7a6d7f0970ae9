#include "zrofdapi/RenderParams.h"

#include <cmath>

namespace {

// An element of an unsigned list: a number as an unsigned 32-bit integer (a float
// truncated), anything else 0.
uint32_t Unsigned(const ZRJson* v) {
    if (!v || !v->IsNumber()) return 0;
    if (v->IsInteger()) {
        return v->GetType() == ZRJsonType_UInt64 ? static_cast<uint32_t>(v->AsUInt64())
                                                 : static_cast<uint32_t>(v->AsInt64());
    }
    const double d = std::trunc(v->AsDouble());
    if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(d));
}

void ReadUnsigned(const ZRJson* filter, const char* key, std::vector<uint32_t>& out) {
    const ZRJson* list = filter->GetArray(key);
    for (int k = 0; list && k < list->Size(); ++k) out.push_back(Unsigned(list->At(k)));
}

void ReadStrings(const ZRJson* filter, const char* key, std::vector<CCA_String>& out) {
    const ZRJson* list = filter->GetArray(key);
    for (int k = 0; list && k < list->Size(); ++k) {
        const ZRJson* v = list->At(k);
        out.push_back(CCA_String(v && v->IsString() ? v->AsString() : ""));
    }
}

// The fields every filter has; true when its lists are to be read.
template <class F>
bool ReadCommon(const ZRJson* e, F& f) {
    f.IsRender = e->GetBool("IsRender", true);
    f.IsRemaining = e->GetBool("IsRemaining", true);
    return !f.IsRemaining;
}

void Read(const ZRJson* e, AnnotFilter& f) {
    f.RenderFlag = e->GetInt("RenderFlag", 0);
    if (!ReadCommon(e, f)) return;
    ReadUnsigned(e, "ID", f.IDList);
    ReadUnsigned(e, "Type", f.TypeList);
    ReadStrings(e, "SubType", f.SubTypeList);
    ReadStrings(e, "Creator", f.CreatorList);
}

void Read(const ZRJson* e, ObjectFilter& f) {
    f.RenderFlag = e->GetInt("RenderFlag", 0);
    if (!ReadCommon(e, f)) return;
    ReadUnsigned(e, "ID", f.IDList);
    ReadUnsigned(e, "Type", f.TypeList);
}

void Read(const ZRJson* e, TemplatePageFilter& f) {
    if (!ReadCommon(e, f)) return;
    ReadUnsigned(e, "ID", f.IDList);
    ReadUnsigned(e, "Type", f.TypeList);
}

void Read(const ZRJson* e, SealFilter& f) {
    f.RenderFlag = e->GetInt("RenderFlag", 0);
    if (!ReadCommon(e, f)) return;
    ReadUnsigned(e, "ID", f.IDList);
    ReadStrings(e, "Creator", f.CreatorList);
}

template <class F>
void ReadFilters(std::vector<F>& filters, const ZRJson* array) {
    if (!array || !array->IsArray()) return;
    for (int k = 0; k < array->Size(); ++k) {
        const ZRJson* e = array->At(k);
        if (!e || !e->IsObject()) continue;
        F f;
        Read(e, f);
        filters.push_back(std::move(f));
    }
}

}  // namespace

void parseAnnotFilter(std::vector<AnnotFilter>& filters, ZRSharedPtr<ZRJson> array) { ReadFilters(filters, array.get()); }
void parseObjectFilter(std::vector<ObjectFilter>& filters, ZRSharedPtr<ZRJson> array) {
    ReadFilters(filters, array.get());
}
void parseTemplatePageFilter(std::vector<TemplatePageFilter>& filters, ZRSharedPtr<ZRJson> array) {
    ReadFilters(filters, array.get());
}
void parseSealFilter(std::vector<SealFilter>& filters, ZRSharedPtr<ZRJson> array) { ReadFilters(filters, array.get()); }

void parseRenderParams(RenderParams& params, ZRSharedPtr<ZRJson> json) {
    const ZRJson* j = json.get();
    if (!j || !j->IsObject()) return;
    ReadFilters(params.AnnotFilters, j->Member("RenderAnnot"));
    ReadFilters(params.ObjectFilters, j->Member("RenderObject"));
    ReadFilters(params.TemplatePageFilters, j->Member("RenderTemplatepage"));
    ReadFilters(params.SealFilters, j->Member("RenderSeal"));
}

void parseRenderParams(RenderParams& params, IZRApiRender::RenderContents contents, IZRApiRender::RenderFlag flag) {
    const unsigned c = contents;
    ObjectFilter objects;
    objects.IsRender = (c & IZRApiRender::RenderContents_PageObjects) != 0;
    objects.RenderFlag = flag;
    params.ObjectFilters.push_back(objects);

    AnnotFilter annots;
    annots.IsRender = (c & IZRApiRender::RenderContents_Annots) != 0;
    annots.RenderFlag = flag;
    params.AnnotFilters.push_back(annots);

    AnnotFilter watermarks;
    watermarks.IsRender = (c & IZRApiRender::RenderContents_Watermarks) != 0;
    watermarks.IsRemaining = false;
    watermarks.RenderFlag = flag;
    watermarks.TypeList.push_back(16);
    params.AnnotFilters.push_back(watermarks);

    AnnotFilter masks;
    masks.IsRender = (c & IZRApiRender::RenderContents_MaskAnnots) != 0;
    masks.IsRemaining = false;
    masks.RenderFlag = flag;
    masks.SubTypeList = {CCA_String("RectMask"), CCA_String("PageMask")};
    params.AnnotFilters.push_back(masks);

    TemplatePageFilter templates;
    templates.IsRender = (c & IZRApiRender::RenderContents_TemplatePages) != 0;
    params.TemplatePageFilters.push_back(templates);

    SealFilter seals;
    seals.IsRender = (c & IZRApiRender::RenderContents_Seals) != 0;
    seals.RenderFlag = flag;
    params.SealFilters.push_back(seals);
}
