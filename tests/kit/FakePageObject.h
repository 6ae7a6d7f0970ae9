// A plugin's page-object implementation for tests: scripted boundary, matrix,
// colours and visibility; every other operation does nothing.
#pragma once

#include "zrofdapi/IG_Color.h"
#include "zrofdapi/IG_PageObject.h"

namespace zrtest {

// The value sits in a public field that ColorValue reads on each call, so a test can change it
// after construction and the next read sees the change.
class FakeColor : public IG_Color {
public:
    explicit FakeColor(unsigned value) : value(value) {}
    unsigned ColorValue() const override { return value; }
    unsigned value;
};

// Getters read the public fields at call time, and SetVisible, SetBoundary and SetCTM write those
// same fields, so a test may script a value directly or through the interface. The remaining
// setters discard their argument: after SetLineWidth(3), LineWidth() still answers 0.
class FakePageObjectImpl : public IG_PageObjectBase {
public:
    G_PageObjType type = static_cast<G_PageObjType>(0);
    CCA_GRect boundary;
    CCA_Matrix ctm;
    // Both colours are borrowed: whoever sets them must keep them alive while this object can hand
    // them out. Null stands for no colour and is the starting state.
    IG_Color* fill = nullptr;  // not owned
    IG_Color* stroke = nullptr;
    bool visible = true;

    IG_Appearance* Appearance() const override { return nullptr; }
    unsigned PageObjectID() const override { return 0; }
    G_PageObjType PageObjectType() const override { return type; }
    bool IsRuntime() const override { return false; }
    CCA_String Name() const override { return CCA_String(); }
    bool IsVisible() const override { return visible; }
    float LineWidth() const override { return 0; }
    CA_LineCap LineCap() const override { return static_cast<CA_LineCap>(0); }
    CA_LineJoin LineJoin() const override { return static_cast<CA_LineJoin>(0); }
    float MiterLimit() const override { return 0; }
    float DashOffset() const override { return 0; }
    CCA_ArrayTemplate<float> DashPattern() const override { return CCA_ArrayTemplate<float>(); }
    unsigned char Alpha() const override { return 255; }
    IG_Color* FillColor() const override { return fill; }
    IG_Color* StrokeColor() const override { return stroke; }
    CCA_GRect Boundary() const override { return boundary; }
    // Stays a default rectangle whatever `boundary` holds, so a test of code that reads the view
    // box cannot script it here.
    CCA_GRect ViewBox() const override { return CCA_GRect(); }
    CCA_Matrix CTM() const override { return ctm; }
    IG_Clips* Clips() override { return nullptr; }
    CCA_ArrayTemplate<G_Action*> Actions() const override { return CCA_ArrayTemplate<G_Action*>(); }
    CA_BlendMode BlendMode() const override { return static_cast<CA_BlendMode>(0); }
    bool HasBlendMode() const override { return false; }
    unsigned DrawParam() const override { return 0; }
    void SetName(const char*) override {}
    void SetVisible(bool v) override { visible = v; }
    void SetLineWidth(float) override {}
    void SetLineCap(CA_LineCap) override {}
    void SetLineJoin(CA_LineJoin) override {}
    void SetMiterLimit(float) override {}
    void SetDashOffset(float) override {}
    void SetDashPattern(const CCA_ArrayTemplate<float>&) override {}
    void SetAlpha(unsigned char) override {}
    void SetBoundary(const CCA_GRect& b) override { boundary = b; }
    void SetCTM(const CCA_Matrix& m) override { ctm = m; }
    void SetActions(const CCA_ArrayTemplate<G_Action*>&) override {}
    void SetBlendMode(CA_BlendMode) override {}
    void SetDrawParam(unsigned) override {}
    void Translate(float, float) override {}
    void Scale(float, float, G_OperateLocationType) override {}
    void Overturn(bool) override {}
    void Rotate(float) override {}
    // Hit testing fails even for a point inside `boundary`.
    bool IsPointOn(const CCA_GPoint&, float, float, ZRSharedPtr<const ZRJson>) override { return false; }
    // Gives an empty pointer, so code under test must check the result before using it.
    ZRSharedPtr<ZRJson> ToJson() const override { return ZRSharedPtr<ZRJson>(); }
    void FromJson(ZRSharedPtr<const ZRJson>) override {}
};

}  // namespace zrtest
