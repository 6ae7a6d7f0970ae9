// Annotations: index on the page, permission questions answered by the document's
// policies, the JSON form; and the default policy.
#include <memory>
#include <vector>

#include "api/ZRGuard.h"
#include "model/IdLookup.h"
#include "records/RecordJson.h"
#include "zrofdapi/G_Action.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Appearance.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrutility/ZRJsonHelper.h"

namespace {

using Question = bool (IG_AnnotProxy::*)(const IG_Annot*);

// True when every policy of the annotation's document agrees. An annotation
// without a page or document has no policies to ask. A policy that throws vetoes.
bool AskPolicies(const IG_Annot* annot, Question question, const char* where) {
    return zr::Guard(where, false, [&] {
        const IG_Page* page = annot->Page();
        const IG_Document* document = page ? page->Document() : nullptr;
        if (!document) return true;
        const CCA_ArrayTemplate<IG_AnnotProxy*> proxies = document->AllAnnotProxies();
        for (int i = 0; i < proxies.GetSize(); ++i) {
            IG_AnnotProxy* proxy = proxies[i];
            if (!proxy) continue;
            if (proxy->Filter(annot) || !(proxy->*question)(annot)) return false;
        }
        return true;
    });
}

bool HasSubType(const IG_Annot* annot, G_AnnotType type, const char* subType) {
    return annot->Type() == type && annot->SubType().Compare(subType) == 0;
}

// The move rules of the default policy; its CanAnswer is asked through the
// virtual table, so a derived policy's answer counts.
bool Movable(IG_AnnotProxy& policy, const IG_Annot* annot) {
    if (!annot || !policy.CanAnswer(annot) || annot->IsReadOnly()) return false;
    const G_AnnotType type = annot->Type();
    if (type == G_AnnotType_Link || type == G_AnnotType_Highlight) return false;
    return !HasSubType(annot, G_AnnotType_Stamp, "Tablet") && !HasSubType(annot, G_AnnotType_Strikeout, "Replace");
}

// The 32-bit pattern of an integer (4294967295 and -1 alike give -1); 0 otherwise.
int ColorValueOf(const ZRJson* color) {
    const ZRJson* value = color->Member("ColorValue");
    if (!value || !value->IsInteger()) return 0;
    const uint64_t bits = value->AsUInt64(static_cast<uint64_t>(value->AsInt64(0)));
    return static_cast<int>(static_cast<uint32_t>(bits));
}

void WriteColor(zr::JsonOut& out, const char* key, unsigned char alpha, int color) {
    ZRJson* object = out.Object(key);
    object->SetUInt("Alpha", alpha);
    object->SetUInt("ColorSpace", 2);
    object->SetUInt("ColorValue", static_cast<uint32_t>(color));
}

}  // namespace

// ---- IG_Annot

IG_Annot::~IG_Annot() {}

int IG_Annot::AnnotIndex() const {
    IG_Page* page = Page();
    if (!page) return -1;
    return zr::FindByID(page->AnnotCount(), ID(), [page](int i) { return page->Annot(i); }).first;
}

bool IG_Annot::GetControlPoints(CCA_ObjArrayTemplate<CCA_GPoint>&) { return false; }
void IG_Annot::applyAnnotProperties() {}

bool IG_Annot::CanAnswer() const { return AskPolicies(this, &IG_AnnotProxy::CanAnswer, "IG_Annot::CanAnswer"); }
bool IG_Annot::CanDelete() const { return AskPolicies(this, &IG_AnnotProxy::CanDelete, "IG_Annot::CanDelete"); }
bool IG_Annot::CanEdit() const { return AskPolicies(this, &IG_AnnotProxy::CanEdit, "IG_Annot::CanEdit"); }
bool IG_Annot::CanMove() const { return AskPolicies(this, &IG_AnnotProxy::CanMove, "IG_Annot::CanMove"); }
bool IG_Annot::CanRender() const { return AskPolicies(this, &IG_AnnotProxy::CanRender, "IG_Annot::CanRender"); }
bool IG_Annot::CanResize() const { return AskPolicies(this, &IG_AnnotProxy::CanResize, "IG_Annot::CanResize"); }
bool IG_Annot::CanUpdateAp() const {
    return AskPolicies(this, &IG_AnnotProxy::CanUpdateAp, "IG_Annot::CanUpdateAp");
}

ZRSharedPtr<ZRJson> IG_Annot::ToJson(bool withAppearance) {
    zr::JsonOut out;
    out.UInt("ID", ID())
        .Bool("IsSignature", IsSignature())
        .UInt("SignRef", static_cast<uint32_t>(SignRef()))
        .String("Type", AnnotTypeToString(Type()))
        .String("SubType", SubType())
        .String("Creator", Creator())
        .String("ModDate", ModDate())
        .String("Remark", Remark())
        .Bool("RunTime", IsRuntime())
        .Bool("Visible", IsVisible(0))
        .Bool("Print", IsPrint())
        .Bool("NoZoom", IsNoZoom())
        .Bool("NoRotate", IsNoRotate())
        .Bool("ReadOnly", IsReadOnly());
    const unsigned char alpha = Alpha();
    out.UInt("Opacity", alpha)
        .Float("LineWidth", LineWidth())
        .UInt("Cap", static_cast<uint32_t>(LineCap()))
        .UInt("Join", static_cast<uint32_t>(LineJoin()))
        .Float("MiterLimit", MiterLimit())
        .Float("DashOffset", DashOffset());
    ZRJson* dashes = out.Array("DashPattern");
    const CCA_ArrayTemplate<float> pattern = DashPattern();
    for (int i = 0; i < pattern.GetSize(); ++i) dashes->AppendFloat(pattern[i]);
    WriteColor(out, "StrokeColor", alpha, StrokeColor());
    WriteColor(out, "FillColor", alpha, FillColor());
    out.Node()->Set("Boundary", *ZRJsonHelper::FromRectF(Boundary()));

    // Owned from here on, so that each is deleted once whatever happens.
    const CCA_ArrayTemplate<G_Action*> list = Actions();
    std::vector<std::unique_ptr<G_Action>> actions;
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i]) actions.emplace_back(list[i]);
    ZRJson* actionArray = out.Array("Actions");
    for (const std::unique_ptr<G_Action>& action : actions) zr::JsonOut::AppendRecord(actionArray, *action);

    const CCA_ObjMapObj<CCA_String, CCA_String>* parameters = Parameters();
    if (parameters)
        out.Map("Parameters", *parameters);
    else
        out.Object("Parameters");

    IG_Appearance* appearance = withAppearance ? Appearance() : nullptr;
    if (appearance) out.Node()->Set("Appearance", *appearance->ToJson());
    return out.Result();
}

void IG_Annot::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    const ZRJson* node = in.Node();
    const auto has = [node](const char* key) { return node->HasMember(key); };

    typedef void (IG_Annot::*TextSetter)(const CCA_String&);
    static const struct { const char* key; TextSetter set; } kTexts[] = {
        {"SubType", &IG_Annot::SetSubType},
        {"Creator", &IG_Annot::SetCreator},
        {"ModDate", &IG_Annot::SetModDate},
        {"Remark", &IG_Annot::SetRemark},
    };
    for (const auto& text : kTexts)
        if (has(text.key)) (this->*text.set)(in.String(text.key));
    if (has("Visible")) SetVisible(in.Bool("Visible"), 0);
    typedef void (IG_Annot::*FlagSetter)(const bool&);
    static const struct { const char* key; FlagSetter set; } kFlags[] = {
        {"Print", &IG_Annot::SetPrint},
        {"NoZoom", &IG_Annot::SetNoZoom},
        {"NoRotate", &IG_Annot::SetNoRotate},
        {"ReadOnly", &IG_Annot::SetReadOnly},
    };
    for (const auto& flag : kFlags)
        if (has(flag.key)) (this->*flag.set)(in.Bool(flag.key));

    // A boundary that cannot be read counts as absent.
    CCA_GRect boundary;
    const bool hasBoundary = ZRJsonHelper::ToRectF(node->Member("Boundary"), boundary);
    if (hasBoundary) SetBoundary(boundary);
    if (has("Opacity")) SetAlpha(static_cast<unsigned char>(in.UInt("Opacity") & 0xFFu));
    if (has("LineWidth")) SetLineWidth(in.Float("LineWidth"));
    if (has("Cap")) SetLineCap(static_cast<int>(in.UInt("Cap")));
    if (has("Join")) SetLineJoin(static_cast<int>(in.UInt("Join")));
    if (has("MiterLimit")) SetMiterLimit(in.Float("MiterLimit"));
    if (has("DashOffset")) SetDashOffset(in.Float("DashOffset"));
    if (has("DashPattern")) {
        CCA_ArrayTemplate<float> pattern;
        if (const ZRJson* dashes = node->GetArray("DashPattern"))
            for (int i = 0; i < dashes->Size(); ++i) pattern.Add(dashes->GetFloatAt(i, 0.0f));
        SetDashPattern(pattern);
    }
    if (const ZRJson* stroke = node->GetObject("StrokeColor")) SetStrokeColor(ColorValueOf(stroke));
    if (const ZRJson* fill = node->GetObject("FillColor")) SetFillColor(ColorValueOf(fill));

    // The keys first: removing while walking the map would break the walk.
    if (const CCA_ObjMapObj<CCA_String, CCA_String>* parameters = Parameters()) {
        std::vector<CCA_String> keys;
        CA_POSITION pos = parameters->GetStartPosition();
        while (pos) keys.push_back(parameters->GetNextAssoc(pos)->key);
        for (const CCA_String& key : keys) RemoveParameter(key);
    }
    in.EachMember("Parameters", [this](const CCA_String& name, const CCA_String& value) { SetParameter(name, value); });

    UpdateAppearance(json);
    if (Type() == G_AnnotType_FreeText && hasBoundary) SetBoundary(boundary);
}

void IG_Annot::UpdateAppearance(ZRSharedPtr<const ZRJson> json) {
    if (!json || !json->IsObject()) return;
    const ZRJson* member = json->Member("Appearance");
    if (!member) return;
    IG_Appearance* target = Appearance();
    if (!target) target = CreateAppearance();
    if (target) target->FromJson(ZRSharedPtr<const ZRJson>(json, member));
}

// ---- G_AnnotProxy ("Common")

bool G_AnnotProxy::Filter(const IG_Annot* annot) { return !annot || annot->Type() == G_AnnotType_Watermark; }

bool G_AnnotProxy::CanAnswer(const IG_Annot* annot) {
    if (!annot) return false;
    return annot->IsVisible(0) || HasSubType(annot, G_AnnotType_Path, "RectMask");
}

bool G_AnnotProxy::CanEdit(const IG_Annot* annot) {
    if (!annot || !CanAnswer(annot) || annot->IsReadOnly()) return false;
    return annot->Type() != G_AnnotType_Link;
}

bool G_AnnotProxy::CanMove(const IG_Annot* annot) { return Movable(*this, annot); }

bool G_AnnotProxy::CanResize(const IG_Annot* annot) { return Movable(*this, annot) && !annot->IsNoZoom(); }

bool G_AnnotProxy::HitTest(const IG_Annot*, float, float) { return true; }
bool G_AnnotProxy::CanUpdateAp(const IG_Annot*) { return true; }
bool G_AnnotProxy::CanRender(const IG_Annot*) { return true; }
bool G_AnnotProxy::CanDelete(const IG_Annot*) { return false; }
