// An annotation for tests: every property is a plain member the test sets, the
// parameters are a real map, each setter counts its calls, and the appearance is
// a FakeAppearance made by CreateAppearance (or set up front with MakeAppearance).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "FakeObjects.h"
#include "zrofdapi/G_Action.h"
#include "zrofdapi/IG_Annot.h"

namespace zrtest {

class KitAnnot : public IG_Annot {
public:
    KitAnnot(unsigned id = 1, G_AnnotType type = G_AnnotType_Stamp) : id(id), type(type) {}

    // ---- properties
    IG_Page* page = nullptr;
    unsigned id;
    G_AnnotType type;
    bool signature = false;
    int signRef = 0;
    bool runtime = false;
    CCA_String subType, creator, modDate, remark;
    bool visible = true, print = true, noZoom = false, noRotate = false, readOnly = false;
    CCA_GRect boundary;
    unsigned char alpha = 255;
    int fillColor = -1, strokeColor = -1;
    float lineWidth = 1.0f, dashOffset = 0.0f, miterLimit = 4.0f;
    CCA_ArrayTemplate<float> dashPattern;
    int lineCap = 0, lineJoin = 0;
    bool hasParameters = true;  // false: Parameters() answers null
    CCA_ObjMapObj<CCA_String, CCA_String> parameters;
    std::unique_ptr<FakeAppearance> appearance;
    bool canCreateAppearance = true;
    // Makes the list that Actions() hands over (the caller deletes the elements).
    std::function<CCA_ArrayTemplate<G_Action*>()> actions;

    // ---- setter calls by name ("SubType", "Boundary", "Parameter", ...)
    std::map<std::string, int> sets;
    int Sets(const std::string& name) const {
        auto it = sets.find(name);
        return it == sets.end() ? 0 : it->second;
    }
    FakeAppearance& MakeAppearance() {
        appearance.reset(new FakeAppearance());
        return *appearance;
    }

    IG_Page* Page() const override { return page; }
    unsigned ID() const override { return id; }
    bool IsSignature() const override { return signature; }
    int SignRef() const override { return signRef; }
    G_AnnotType Type() const override { return type; }
    void SetSubType(const CCA_String& v) override { Set("SubType", subType, v); }
    CCA_String SubType() const override { return subType; }
    bool IsRuntime() const override { return runtime; }
    void SetCreator(const CCA_String& v) override { Set("Creator", creator, v); }
    CCA_String Creator() const override { return creator; }
    void SetModDate(const CCA_String& v) override { Set("ModDate", modDate, v); }
    CCA_String ModDate() const override { return modDate; }
    void SetVisible(const bool& v, int kind) override {
        if (kind == 0) Set("Visible", visible, v);
    }
    bool IsVisible(int) const override { return visible; }
    void SetPrint(const bool& v) override { Set("Print", print, v); }
    bool IsPrint() const override { return print; }
    void SetNoZoom(const bool& v) override { Set("NoZoom", noZoom, v); }
    bool IsNoZoom() const override { return noZoom; }
    void SetNoRotate(const bool& v) override { Set("NoRotate", noRotate, v); }
    bool IsNoRotate() const override { return noRotate; }
    void SetReadOnly(const bool& v) override { Set("ReadOnly", readOnly, v); }
    bool IsReadOnly() const override { return readOnly; }
    void SetRemark(const CCA_String& v) override { Set("Remark", remark, v); }
    CCA_String Remark() const override { return remark; }
    void SetBoundary(const CCA_GRect& v) override { Set("Boundary", boundary, v); }
    CCA_GRect Boundary() const override { return boundary; }
    IG_Appearance* CreateAppearance() override {
        ++sets["CreateAppearance"];
        if (!canCreateAppearance) return nullptr;
        return &MakeAppearance();
    }
    IG_Appearance* Appearance() override { return appearance.get(); }
    CCA_ArrayTemplate<G_Action*> Actions() const override {
        return actions ? actions() : CCA_ArrayTemplate<G_Action*>();
    }
    void SetAlpha(const unsigned char& v) override { Set("Alpha", alpha, v); }
    unsigned char Alpha() const override { return alpha; }
    void SetFillColor(const int& v) override { Set("FillColor", fillColor, v); }
    int FillColor() const override { return fillColor; }
    void SetStrokeColor(const int& v) override { Set("StrokeColor", strokeColor, v); }
    int StrokeColor() const override { return strokeColor; }
    void SetLineWidth(const float& v) override { Set("LineWidth", lineWidth, v); }
    float LineWidth() const override { return lineWidth; }
    void SetDashPattern(const CCA_ArrayTemplate<float>& v) override {
        ++sets["DashPattern"];
        dashPattern.Copy(v);
    }
    CCA_ArrayTemplate<float> DashPattern() const override {
        CCA_ArrayTemplate<float> copy;
        copy.Copy(dashPattern);
        return copy;
    }
    void SetLineCap(const int& v) override { Set("LineCap", lineCap, v); }
    int LineCap() const override { return lineCap; }
    void SetLineJoin(const int& v) override { Set("LineJoin", lineJoin, v); }
    int LineJoin() const override { return lineJoin; }
    void SetDashOffset(const float& v) override { Set("DashOffset", dashOffset, v); }
    float DashOffset() const override { return dashOffset; }
    void SetMiterLimit(const float& v) override { Set("MiterLimit", miterLimit, v); }
    float MiterLimit() const override { return miterLimit; }
    void SetParameter(const CCA_String& key, const CCA_String& value) override {
        ++sets["Parameter"];
        parameters.SetAt(key, value);
    }
    void RemoveParameter(CCA_String key) override {
        ++sets["RemoveParameter"];
        parameters.RemoveKey(key);
    }
    CCA_ObjMapObj<CCA_String, CCA_String>* Parameters() override { return hasParameters ? &parameters : nullptr; }
    bool IsPointOn(CCA_GPoint p, float, float) const override { return boundary.Contains(p); }

private:
    template <class T>
    void Set(const char* name, T& member, const T& value) {
        ++sets[name];
        member = value;
    }
};

}  // namespace zrtest
