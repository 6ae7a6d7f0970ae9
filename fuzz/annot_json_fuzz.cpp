// The JSON form of an annotation (with its appearance and boundary): any text is
// read without harm, and once written the form reads back to the same form (the
// parameters in any order: a map's iteration order depends on how it was filled).
#include "FuzzTarget.h"
#include "KitAnnot.h"

namespace {

CCA_String Pass(const ZRSharedPtr<const ZRJson>& json) {
    zrtest::KitAnnot annot;
    annot.FromJson(json);
    return annot.ToJson(true)->ToString();
}

// The same members with the same values, in any order.
bool SameMembers(const ZRJson* a, const ZRJson* b) {
    if (!a || !b || a->MemberCount() != b->MemberCount()) return false;
    for (int i = 0; i < a->MemberCount(); ++i) {
        const ZRJson* other = b->Member(a->MemberName(i));
        if (!other || !other->Equals(*a->MemberValue(i))) return false;
    }
    return true;
}

bool SameForm(const CCA_String& first, const CCA_String& second) {
    const ZRSharedPtr<ZRJson> a = ZRJsonFactory::ParseJsonString(first.c_str());
    const ZRSharedPtr<ZRJson> b = ZRJsonFactory::ParseJsonString(second.c_str());
    if (!a || !b || !SameMembers(a->GetObject("Parameters"), b->GetObject("Parameters"))) return false;
    a->RemoveMember("Parameters");
    b->RemoveMember("Parameters");
    return a->Equals(*b);
}

int Run(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CCA_String first = Pass(ZRJsonFactory::ParseJsonString(text.c_str(), static_cast<int>(text.size())));
    const CCA_String second = Pass(ZRJsonFactory::ParseJsonString(first.c_str()));
    ZR_FUZZ_CHECK(SameForm(Pass(ZRJsonFactory::ParseJsonString(second.c_str())), second));
    return 0;
}

std::vector<std::string> Seeds() {
    zrtest::KitAnnot annot(3, G_AnnotType_FreeText);
    annot.boundary = CCA_GRect(1, 2, 3, 4);
    annot.dashPattern.Add(1.5f);
    annot.parameters.SetAt("k", "v");
    annot.MakeAppearance().Add(5, G_PageObjType_Path);
    return {"{}", "[]", "null", annot.ToJson(true)->ToString().str(),
            R"({"Opacity":300,"FillColor":{"ColorValue":-1},"Boundary":{"Left":1e39},"Parameters":{"a":1}})"};
}

}  // namespace

ZR_FUZZ_TARGET(annot_json, Run, Seeds);
