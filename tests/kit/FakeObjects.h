// Fakes of a plugin's page objects, appearances and layers for tests.
//
//   - FakeObjectImpl: the implementation object behind an IG_PageObject handle,
//     answering from its fields (colours are not owned; FakeColor gives one). Its JSON form is {"Type", "RunTime", "ID", "Name"};
//     FromJson reads "ID" and "Name" (and counts its calls); `emptyJson` makes
//     ToJson give an empty pointer.
//   - MakeFakeObject: a handle of the kind that matches the type (IG_TextObject for
//     Text, IG_PathObject for Path ...) over a new FakeObjectImpl.
//   - FakeAppearance: a list-backed container that owns its objects (null entries
//     allowed). Every hook call goes to `hooks` as a line: "_PageObject(i)",
//     "_InsertPageObject(#id,index)", "_InsertPageObject(type,index,runtime)",
//     "_RemovePageObject(index,keep)", "_ReloadPageObject". Removal with keep false
//     deletes the object; with keep true it is handed over. The scripted failures
//     answer null and change nothing.
//   - FakeLayer: a layer of a page that owns a FakeAppearance (or none).
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "zrofdapi/IG_Appearance.h"
#include "zrofdapi/IG_Color.h"
#include "zrofdapi/IG_Layer.h"
#include "zrofdapi/IG_PageObject.h"

namespace zrtest {

// A colour of a fixed value.
class FakeColor : public IG_Color {
public:
    explicit FakeColor(unsigned value) : value(value) {}
    unsigned ColorValue() const override { return value; }
    unsigned value;
};

class FakeObjectImpl : public IG_PageObjectBase {
public:
    FakeObjectImpl(unsigned id, G_PageObjType type, const CCA_GRect& box = CCA_GRect(), bool runtime = false)
        : id(id), type(type), box(box), runtime(runtime) {}

    unsigned id;
    G_PageObjType type;
    CCA_GRect box;
    bool runtime;
    CCA_String name;
    CCA_Matrix ctm;
    IG_Color* fill = nullptr;  // not owned
    IG_Color* stroke = nullptr;
    IG_Appearance* owner = nullptr;
    bool emptyJson = false;
    int fromJsonCalls = 0;
    ZRSharedPtr<const ZRJson> lastJson;  // what FromJson was given

    IG_Appearance* Appearance() const override { return owner; }
    unsigned PageObjectID() const override { return id; }
    G_PageObjType PageObjectType() const override { return type; }
    bool IsRuntime() const override { return runtime; }
    CCA_String Name() const override { return name; }
    bool IsVisible() const override { return true; }
    float LineWidth() const override { return 1.0f; }
    CA_LineCap LineCap() const override { return static_cast<CA_LineCap>(0); }
    CA_LineJoin LineJoin() const override { return static_cast<CA_LineJoin>(0); }
    float MiterLimit() const override { return 0.0f; }
    float DashOffset() const override { return 0.0f; }
    CCA_ArrayTemplate<float> DashPattern() const override { return CCA_ArrayTemplate<float>(); }
    unsigned char Alpha() const override { return 255; }
    IG_Color* FillColor() const override { return fill; }
    IG_Color* StrokeColor() const override { return stroke; }
    CCA_GRect Boundary() const override { return box; }
    CCA_GRect ViewBox() const override { return box; }
    CCA_Matrix CTM() const override { return ctm; }
    IG_Clips* Clips() override { return nullptr; }
    CCA_ArrayTemplate<G_Action*> Actions() const override { return CCA_ArrayTemplate<G_Action*>(); }
    CA_BlendMode BlendMode() const override { return static_cast<CA_BlendMode>(0); }
    bool HasBlendMode() const override { return false; }
    unsigned DrawParam() const override { return 0; }
    void SetName(const char* n) override { name = n; }
    void SetVisible(bool) override {}
    void SetLineWidth(float) override {}
    void SetLineCap(CA_LineCap) override {}
    void SetLineJoin(CA_LineJoin) override {}
    void SetMiterLimit(float) override {}
    void SetDashOffset(float) override {}
    void SetDashPattern(const CCA_ArrayTemplate<float>&) override {}
    void SetAlpha(unsigned char) override {}
    void SetBoundary(const CCA_GRect& b) override { box = b; }
    void SetCTM(const CCA_Matrix& m) override { ctm = m; }
    void SetActions(const CCA_ArrayTemplate<G_Action*>&) override {}
    void SetBlendMode(CA_BlendMode) override {}
    void SetDrawParam(unsigned) override {}
    void Translate(float, float) override {}
    void Scale(float, float, G_OperateLocationType) override {}
    void Overturn(bool) override {}
    void Rotate(float) override {}
    bool IsPointOn(const CCA_GPoint& p, float, float, ZRSharedPtr<const ZRJson>) override { return box.Contains(p); }
    ZRSharedPtr<ZRJson> ToJson() const override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
};

// A handle of the type's kind over a new implementation object.
IG_PageObject* MakeFakeObject(unsigned id, G_PageObjType type, const CCA_GRect& box = CCA_GRect(),
                              IG_Appearance* owner = nullptr, bool runtime = false);
// The implementation object behind a handle made by MakeFakeObject (null for
// FindImpl of any other object).
FakeObjectImpl& ImplOf(IG_PageObject& object);
FakeObjectImpl* FindImpl(IG_PageObject* object);

class FakeAppearance : public IG_Appearance {
public:
    FakeAppearance() = default;
    ~FakeAppearance() override;

    // Appends an object owned by this container.
    IG_PageObject* Add(unsigned id, G_PageObjType type, const CCA_GRect& box = CCA_GRect());
    // The ids in order ("-" for a null entry), e.g. "1 2 -".
    std::string Ids() const;
    std::vector<IG_PageObject*> Objects() const;
    void Put(std::vector<IG_PageObject*> objects);

    // ---- scripted failures
    int insertObjectFailures = 0;       // the next n _InsertPageObject(object) answer null
    std::set<int> failRemoveAt;         // _RemovePageObject answers null for these indices
    std::set<G_PageObjType> failTypes;  // _InsertPageObject(type) answers null for these kinds
    unsigned nextID = 100;              // ids of objects made by _InsertPageObject(type)

    FakeJournal hooks;
    // Ids of the objects deleted by the removal hook, in order.
    std::vector<unsigned> Deleted() const;

protected:
    int _PageObjectCount() override;
    IG_PageObject* _PageObject(int index) override;
    IG_PageObject* _InsertPageObject(IG_PageObject* object, int index) override;
    IG_PageObject* _InsertPageObject(G_PageObjType type, int index, bool runtime) override;
    IG_PageObject* _RemovePageObject(int index, bool keep) override;
    void _ReloadPageObject() override;

private:
    void Place(IG_PageObject* object, int index);

    mutable std::mutex m_mutex;  // the lists (the count is read without the container lock)
    std::vector<IG_PageObject*> m_objects;
    std::vector<unsigned> m_deleted;
};

class FakeLayer : public IG_Layer {
public:
    explicit FakeLayer(IG_Page* page) : IG_Layer(new FakeAppearance), m_page(page) {}
    FakeLayer(IG_Page* page, IG_Appearance* appearance) : IG_Layer(appearance), m_page(page) {}
    FakeAppearance& Objects() { return *static_cast<FakeAppearance*>(Appearance()); }

    IG_Page* Page() override { return m_page; }

private:
    IG_Page* m_page;
};

}  // namespace zrtest
