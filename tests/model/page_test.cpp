// The page base: once-only states, layers, annotation index rules, hit tests,
// page-object removal, page-size changes and the cached text pages; and the
// document's character hit test on top of them.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "FakeObjects.h"
#include "zrofdapi/G_Navigation.h"
#include "zrofdapi/G_TextRecords.h"
#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Appearance.h"
#include "zrofdapi/IG_FormObject.h"
#include "zrofdapi/IG_Layer.h"
#include "zrofdapi/IG_PageObject.h"

using zrtest::FakeDocument;
using zrtest::FakeJournal;
using zrtest::FakeLayer;
using zrtest::FakePage;
using zrtest::FakeTextLine;
using zrtest::FakeTextPage;
using zrtest::Level;

namespace {

// ---- fakes of the plugin's annotations, page objects, layers and form objects

class FakeAnnot : public IG_Annot {
public:
    FakeAnnot(unsigned id, G_AnnotType type, const CCA_GRect& box) : id(id), type(type), box(box) {}

    unsigned id;
    G_AnnotType type;
    CCA_GRect box;
    CCA_String subType;
    bool signature = false;
    // Slot 0 answers for kind 0 and slot 1 for any other kind. Tests write these directly, because
    // SetVisible only records its call.
    bool visible[2] = {true, true};
    // Setter calls, in order, as "Name=value".
    std::vector<std::string> sets;

    // The getters below return fixed values, so a setter's effect is read from the recorded list
    // and not by asking the annotation back.
    IG_Page* Page() const override { return nullptr; }
    unsigned ID() const override { return id; }
    bool IsSignature() const override { return signature; }
    int SignRef() const override { return 0; }
    G_AnnotType Type() const override { return type; }
    void SetSubType(const CCA_String& s) override { subType = s; }
    CCA_String SubType() const override { return subType; }
    bool IsRuntime() const override { return false; }
    void SetCreator(const CCA_String& s) override { sets.push_back("Creator=" + s.str()); }
    CCA_String Creator() const override { return CCA_String(); }
    void SetModDate(const CCA_String& s) override { sets.push_back("ModDate=" + s.str()); }
    CCA_String ModDate() const override { return CCA_String(); }
    void SetVisible(const bool& v, int kind) override {
        sets.push_back("Visible" + std::to_string(kind) + "=" + (v ? "1" : "0"));
    }
    bool IsVisible(int kind) const override { return visible[kind ? 1 : 0]; }
    void SetPrint(const bool& v) override { sets.push_back(std::string("Print=") + (v ? "1" : "0")); }
    bool IsPrint() const override { return true; }
    void SetNoZoom(const bool& v) override { sets.push_back(std::string("NoZoom=") + (v ? "1" : "0")); }
    bool IsNoZoom() const override { return false; }
    void SetNoRotate(const bool& v) override { sets.push_back(std::string("NoRotate=") + (v ? "1" : "0")); }
    bool IsNoRotate() const override { return false; }
    void SetReadOnly(const bool& v) override { sets.push_back(std::string("ReadOnly=") + (v ? "1" : "0")); }
    bool IsReadOnly() const override { return false; }
    void SetRemark(const CCA_String& s) override { sets.push_back("Remark=" + s.str()); }
    CCA_String Remark() const override { return CCA_String(); }
    // Unlike the recording setters, this one really changes the state, since the hit tests depend
    // on the box.
    void SetBoundary(const CCA_GRect& b) override { box = b; }
    CCA_GRect Boundary() const override { return box; }
    IG_Appearance* CreateAppearance() override { return nullptr; }
    IG_Appearance* Appearance() override { return nullptr; }
    CCA_ArrayTemplate<G_Action*> Actions() const override { return CCA_ArrayTemplate<G_Action*>(); }
    void SetAlpha(const unsigned char&) override {}
    unsigned char Alpha() const override { return 255; }
    void SetFillColor(const int&) override {}
    int FillColor() const override { return -1; }
    void SetStrokeColor(const int&) override {}
    int StrokeColor() const override { return -1; }
    void SetLineWidth(const float&) override {}
    float LineWidth() const override { return 1.0f; }
    void SetDashPattern(const CCA_ArrayTemplate<float>&) override {}
    CCA_ArrayTemplate<float> DashPattern() const override { return CCA_ArrayTemplate<float>(); }
    void SetLineCap(const int&) override {}
    int LineCap() const override { return 0; }
    void SetLineJoin(const int&) override {}
    int LineJoin() const override { return 0; }
    void SetDashOffset(const float&) override {}
    float DashOffset() const override { return 0.0f; }
    void SetMiterLimit(const float&) override {}
    float MiterLimit() const override { return 0.0f; }
    void SetParameter(const CCA_String& k, const CCA_String& v) override {
        sets.push_back("Parameter:" + k.str() + "=" + v.str());
    }
    void RemoveParameter(CCA_String) override {}
    CCA_ObjMapObj<CCA_String, CCA_String>* Parameters() override { return nullptr; }
    // The two tolerances are ignored, so a hit depends on the box alone.
    bool IsPointOn(CCA_GPoint p, float, float) const override { return box.Contains(p); }
};

// A form object reduced to a type and a box, which is what the page's form hit tests look at.
// Tests usually create it on the stack, and the document's list merely points to it.
class FakeForm : public IG_FormObject {
public:
    FakeForm(int type, const CCA_GRect& box) : type(type), box(box) {}
    // Kept as a plain number so that a test can pick a type bit directly, such as 0x1 or 0x4, to
    // match against a mask.
    int type;
    CCA_GRect box;
    G_FormObjType FormObjectType() const override { return static_cast<G_FormObjType>(type); }
    CCA_GRect Boundary() const override { return box; }
    bool IsPointOn(const CCA_GPoint& p, ZRSharedPtr<const ZRJson>) const override { return box.Contains(p); }
};

// A page with annotations, layers and hooks that record their arguments.
class RichPage : public FakePage {
public:
    using FakePage::FakePage;
    // The page owns its layers, annotations and seals. An annotation taken out by the removal hook
    // has left the list by then, so it is not deleted here as well.
    ~RichPage() override {
        for (IG_Layer* l : m_layers) delete l;
        for (FakeAnnot* a : annots) delete a;
        for (FakeAnnot* a : seals) delete a;
    }

    std::vector<FakeAnnot*> annots;
    std::vector<FakeAnnot*> seals;
    // Set to false to make both insertion hooks return null.
    bool insertSucceeds = true;
    std::vector<std::string> calls;  // hook calls with their arguments
    // IDs of the page objects that JudgeObjVisible reports as hidden.
    std::vector<unsigned> invisibleIDs;
    bool lastIgnoreTemplatePage = false;
    bool lastIgnoreCropBox = false;

    // The annotation belongs to the page; the returned pointer is for setting it up and comparing
    // it.
    FakeAnnot* AddAnnot(unsigned id, G_AnnotType type, const CCA_GRect& box) {
        annots.push_back(new FakeAnnot(id, type, box));
        return annots.back();
    }
    FakeAnnot* AddSeal(unsigned id, const CCA_GRect& box) {
        seals.push_back(new FakeAnnot(id, G_AnnotType_Seal, box));
        return seals.back();
    }
    FakeLayer* AddLayer() {
        auto* layer = new FakeLayer(this);
        m_layers.Add(layer);
        return layer;
    }

    using IG_Page::ResetLoadAnnotFlag;

    // Builds a new array on each call, but the pointers in it still belong to the page.
    CCA_ArrayTemplate<IG_Annot*> SealAnnots() const override {
        CCA_ArrayTemplate<IG_Annot*> out;
        for (FakeAnnot* a : seals) out.Add(a);
        return out;
    }
    bool JudgeObjVisible(IG_PageObject* o) override {
        for (unsigned id : invisibleIDs)
            if (o->PageObjectID() == id) return false;
        return true;
    }

protected:
    // Records the index and inserts nothing, so the layer count stays the same however often a
    // test calls InsertLayer.
    IG_Layer* _InsertLayer(int index, bool) override {
        calls.push_back("_InsertLayer(" + std::to_string(index) + ")");
        return nullptr;
    }
    bool _RemoveLayer(int index) override {
        calls.push_back("_RemoveLayer(" + std::to_string(index) + ")");
        return true;
    }
    int _AnnotCount() const override { return static_cast<int>(annots.size()); }
    // There is no range check here: an index of -1 would turn into a huge unsigned position. The
    // base's Annot must reject bad indices before calling this.
    IG_Annot* _Annot(int index) const override { return annots[static_cast<size_t>(index)]; }
    IG_Annot* _InsertAnnot(IG_Annot* annot, int index, ZRSharedPtr<const ZRJson>) override {
        calls.push_back("_InsertAnnot(" + std::to_string(index) + ")");
        // The given annotation is handed back without being stored. The count therefore does not
        // grow, and annotations on a test's stack are not deleted by the page.
        return insertSucceeds ? annot : nullptr;
    }
    IG_Annot* _InsertAnnot(G_AnnotType type, const CCA_String& sub, int index, bool,
                           ZRSharedPtr<const ZRJson>) override {
        calls.push_back("_InsertAnnot(" + std::to_string(type) + "," + sub.str() + "," + std::to_string(index) + ")");
        if (!insertSucceeds) return nullptr;
        // This overload does store what it makes. The ID is 100 plus the current count, so with
        // one annotation present the new one gets 101.
        FakeAnnot* a = AddAnnot(100 + static_cast<unsigned>(annots.size()), type, CCA_GRect());
        a->subType = sub;
        return a;
    }
    IG_Annot* _RemoveAnnot(int index, bool) override {
        calls.push_back("_RemoveAnnot(" + std::to_string(index) + ")");
        FakeAnnot* a = annots[static_cast<size_t>(index)];
        // Erasing removes just the pointer from the list; the object lives on for the caller.
        annots.erase(annots.begin() + index);
        return a;  // handed to the caller
    }
    IG_TextPage* _TextPage(TextpageParseParam param, const bool& ignoreTemplatePage,
                           const bool& ignoreCropBox) override {
        // Keeps the two flags for the tests to compare, then lets the base fake count the call and
        // build the text page.
        lastIgnoreTemplatePage = ignoreTemplatePage;
        lastIgnoreCropBox = ignoreCropBox;
        return FakePage::_TextPage(param, ignoreTemplatePage, ignoreCropBox);
    }
};

// Deleted text pages, counted through their flags.
struct DeleteLog {
    // Each flag is allocated on its own so that its address stays the same when the vector grows;
    // the text pages hold raw pointers to these flags.
    std::vector<std::unique_ptr<bool>> flags;
    std::function<IG_TextPage*(const TextpageParseParam&)> Factory() {
        // The returned function captures this object, so the log must live at least as long as any
        // page that uses it.
        return [this](const TextpageParseParam&) -> IG_TextPage* {
            auto* tp = new FakeTextPage;
            tp->blocks = {{FakeTextLine(L"AB", CCA_GRect(10, 10, 30, 20))}};
            flags.push_back(std::make_unique<bool>(false));
            // The text page raises this flag when it is destroyed, which can be read after the
            // page itself is gone.
            tp->deletedFlag = flags.back().get();
            return tp;
        };
    }
    // Counts the raised flags; text pages that are still alive count as zero.
    int Deleted() const {
        int n = 0;
        for (const auto& f : flags) n += *f ? 1 : 0;
        return n;
    }
};

// Sets up a document and one hand-made page on it. The members are declared in order of need: the
// page is destroyed first, then the document, the log and the journal, so the journal and the log
// can still be written to while the others go.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        zrtest::ProcessLog().Clear();
        // Gives valid page indices 0 to 2, which the character hit test relies on when it asks for
        // page 7.
        doc.pageCount = 3;
        doc.pageFactory = [this](FakeDocument& d, int index) -> IG_Page* { return new RichPage(&d, index, &journal); };
    }

    FakeJournal journal;
    DeleteLog log;  // outlives the pages and their text pages
    FakeDocument doc{nullptr, 0, 0, 1, &journal};
    // Built directly and not through the document, so it exists without a load and the document
    // does not own it.
    RichPage page{&doc, 1, &journal};
};

ZRSharedPtr<const ZRJson> Json(const char* text) { return ZRJsonFactory::Parse(text); }

// ---- index, document, once-only states

TEST_F(PageTest, KnowsItsIndexAndDocument) {
    EXPECT_EQ(page.PageIndex(), 1);
    EXPECT_EQ(page.Document(), &doc);
    EXPECT_EQ(static_cast<const IG_Page&>(page).Document(), &doc);
    page.FixIndex(3);
    // FixIndex adds an offset and does not set the index: 1 + 3 = 4, and then 4 - 4 = 0.
    EXPECT_EQ(page.PageIndex(), 4);
    page.FixIndex(-4);
    EXPECT_EQ(page.PageIndex(), 0);
}

// Pairs the answer of the hook with the code that ParseContent should return for it.
struct OnceCase {
    bool result;
    ZRErrorCode state;
};

class PageOnceTest : public PageTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(PageOnceTest, ParseContentRunsOnceAndRemembersTheResult) {
    page.parseResult = GetParam().result;
    EXPECT_FALSE(page.IsParsed());
    EXPECT_EQ(page.ParseContent(), GetParam().state);
    // Turns the hook's answer round after the first call. If the hook ran again, the second code
    // would differ from the first.
    page.parseResult = !GetParam().result;
    EXPECT_EQ(page.ParseContent(), GetParam().state);
    // Parsed means that the attempt was made, so this holds after a failure too.
    EXPECT_TRUE(page.IsParsed());
    EXPECT_EQ(page.parseCalls, 1);
    // Both calls leave a trace line, although the hook ran for the first one alone.
    EXPECT_EQ(zrtest::ProcessLog().Count(Level::Trace, "IG_Page::ParseContent"), 2);
}

TEST_P(PageOnceTest, LoadAnnotRunsOnceAndRemembersTheResult) {
    // Failing to load annotations has its own code, one higher than the parse failure in the case
    // table, so the expected value is chosen here.
    const ZRErrorCode failed = GetParam().result ? 0u : 0x200000Du;
    page.loadAnnotResult = GetParam().result;
    EXPECT_FALSE(page.AnnotIsLoaded());
    EXPECT_EQ(page.LoadAnnot(), failed);
    EXPECT_EQ(page.LoadAnnot(), failed);
    EXPECT_TRUE(page.AnnotIsLoaded());
    EXPECT_EQ(page.loadAnnotCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Results, PageOnceTest, ::testing::Values(OnceCase{true, 0}, OnceCase{false, 0x200000C}));

TEST_F(PageTest, ResetLoadAnnotFlagSetsLoadedOrFailedWithoutTheHook) {
    page.ResetLoadAnnotFlag(false);
    // The argument says whether loading succeeded. Even with false the page counts as loaded, so
    // LoadAnnot returns the stored failure and does not try again.
    EXPECT_TRUE(page.AnnotIsLoaded());
    EXPECT_EQ(page.LoadAnnot(), 0x200000Du);
    page.ResetLoadAnnotFlag(true);
    EXPECT_EQ(page.LoadAnnot(), 0u);
    // Both results came from the stored state; a hook call would show up here.
    EXPECT_EQ(page.loadAnnotCalls, 0);
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "IG_Page::ResetLoadAnnotFlag"));
}

// ---- layers

TEST_F(PageTest, LayerLookupChecksTheRange) {
    FakeLayer* first = page.AddLayer();
    FakeLayer* second = page.AddLayer();
    EXPECT_EQ(page.LayerCount(), 2);
    EXPECT_EQ(page.Layer(0), first);
    EXPECT_EQ(page.Layer(1), second);
    EXPECT_EQ(page.Layer(-1), nullptr);
    EXPECT_EQ(page.Layer(2), nullptr);
    // The trace line appears even for an index that is then rejected.
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "IG_Page::Layer, index(2)"));
}

TEST_F(PageTest, InsertLayerAppendsOutsideTheRangeAndRemoveChecksIt) {
    page.AddLayer();
    page.AddLayer();
    // With two layers, 0 and 1 are passed on as they are. The values -5, -1, 2 and 7 all reach the
    // hook as -1, the mark for appending, so even the count itself is not kept as an index.
    for (int index : {-5, -1, 0, 1, 2, 7}) page.InsertLayer(index, false);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"_InsertLayer(-1)", "_InsertLayer(-1)", "_InsertLayer(0)",
                                                    "_InsertLayer(1)", "_InsertLayer(-1)", "_InsertLayer(-1)"}));
    page.calls.clear();
    EXPECT_FALSE(page.RemoveLayer(-1));
    EXPECT_FALSE(page.RemoveLayer(2));
    EXPECT_TRUE(page.RemoveLayer(1));
    // The two rejected indices did not reach the hook, which relies on getting a valid one.
    EXPECT_EQ(page.calls, std::vector<std::string>{"_RemoveLayer(1)"});
}

// ---- annotations

TEST_F(PageTest, AnnotIndexRulesAndLookupsById) {
    FakeAnnot* a = page.AddAnnot(7, G_AnnotType_Stamp, CCA_GRect());
    FakeAnnot* b = page.AddAnnot(9, G_AnnotType_Link, CCA_GRect());
    FakeAnnot* seal = page.AddSeal(11, CCA_GRect());
    EXPECT_EQ(page.AnnotCount(), 2);
    EXPECT_EQ(page.Annot(0), a);
    EXPECT_EQ(page.Annot(1), b);
    EXPECT_EQ(page.Annot(-1), nullptr);
    EXPECT_EQ(page.Annot(2), nullptr);
    EXPECT_EQ(page.AnnotByID(9), b);
    // The two ID lookups search separate lists, so an ID from one is not found through the other.
    EXPECT_EQ(page.AnnotByID(11), nullptr);  // seals are not page annotations
    EXPECT_EQ(page.SealAnnotByID(11), seal);
    EXPECT_EQ(page.SealAnnotByID(7), nullptr);
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "IG_Page::AnnotByID, id(9)"));
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "IG_Page::Annot, index(2)"));
}

TEST_F(PageTest, InsertAnnotKeepsIndicesUpToTheCountAndAppendsOthers) {
    page.AddAnnot(1, G_AnnotType_Stamp, CCA_GRect());
    page.AddAnnot(2, G_AnnotType_Stamp, CCA_GRect());
    FakeAnnot extra(3, G_AnnotType_Path, CCA_GRect());
    // The count stays at 2 because the hook stores nothing. So -1 and 5 become 2, while 0 and 2
    // pass unchanged. For annotations, appending is expressed as the count and not as -1 as with
    // layers.
    for (int index : {-1, 0, 2, 5}) EXPECT_EQ(page.InsertAnnot(&extra, index), &extra);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"_InsertAnnot(2)", "_InsertAnnot(0)", "_InsertAnnot(2)",
                                                    "_InsertAnnot(2)"}));
}

TEST_F(PageTest, InsertAnnotReportsWhatTheHookDid) {
    FakeAnnot extra(3, G_AnnotType_Path, CCA_GRect());
    page.insertSucceeds = false;
    // The caller learns of the failure from the null result and is still the owner of the
    // annotation.
    EXPECT_EQ(page.InsertAnnot(&extra, 0), nullptr);  // nothing inserted
    EXPECT_EQ(page.InsertAnnot(nullptr, 0), nullptr);
    EXPECT_EQ(page.calls, std::vector<std::string>{"_InsertAnnot(0)"});  // null never reaches the hook
}

TEST_F(PageTest, InsertAnnotByTypeLoadsFirstAndAppliesTheOptions) {
    page.AddAnnot(1, G_AnnotType_Stamp, CCA_GRect());
    IG_Annot* made = page.InsertAnnot(G_AnnotType_Stamp, "Tablet", 9, true,
                                      Json(R"({"ModDate":"D:2024","Visible":false,"NoZoom":true,"Remark":"r",)"
                                           R"("Parameters":{"k":"v","n":3}})"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(page.loadAnnotCalls, 1);
    // The requested index 9 lies beyond the single existing annotation and becomes 1. The list
    // must be loaded before this step, because the limit comes from its count.
    EXPECT_EQ(page.calls, std::vector<std::string>{"_InsertAnnot(8,Tablet,1)"});
    // Creator is cleared when absent; the rest only when present, in this order.
    EXPECT_EQ(static_cast<FakeAnnot*>(made)->sets,
              (std::vector<std::string>{"Creator=", "ModDate=D:2024", "Visible0=0", "NoZoom=1", "Remark=r",
                                        "Parameter:k=v", "Parameter:n="}));
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "IG_Page::InsertAnnot, type(8), subType(Tablet), index(9)"));

    IG_Annot* plain = page.InsertAnnot(G_AnnotType_Path, "", -1, false, ZRSharedPtr<const ZRJson>());
    ASSERT_NE(plain, nullptr);
    // With null options no setter runs at all; even the Creator is left untouched.
    EXPECT_TRUE(static_cast<FakeAnnot*>(plain)->sets.empty());
    // The annotations were loaded by the first insertion, so the second one does not call the hook
    // again.
    EXPECT_EQ(page.loadAnnotCalls, 1);
}

TEST_F(PageTest, RemoveAnnotChecksTheRangeAndFindsIds) {
    page.AddAnnot(1, G_AnnotType_Stamp, CCA_GRect());
    FakeAnnot* b = page.AddAnnot(2, G_AnnotType_Stamp, CCA_GRect());
    EXPECT_EQ(page.RemoveAnnot(-1, false), nullptr);
    EXPECT_EQ(page.RemoveAnnot(2, false), nullptr);
    EXPECT_EQ(page.RemoveAnnotByID(5, false), nullptr);
    // The ID is translated to index 1 before the hook is called. The caller owns what comes back,
    // hence the smart pointer.
    std::unique_ptr<IG_Annot> removed(page.RemoveAnnotByID(2, false));
    EXPECT_EQ(removed.get(), b);
    // After the removal above the remaining annotation is at index 0, and it too passes to the
    // test.
    std::unique_ptr<IG_Annot> first(page.RemoveAnnot(0, true));
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"_RemoveAnnot(1)", "_RemoveAnnot(0)"}));
}

// ---- hit tests

TEST_F(PageTest, AnnotsByPointWithTheSealBit) {
    const CCA_GRect box(0, 0, 100, 100);
    FakeAnnot* seal = page.AddAnnot(1, G_AnnotType_Seal, box);
    FakeAnnot* signature = page.AddAnnot(2, G_AnnotType_Stamp, box);
    // A stamp that says it is a signature is found under the seal bit, although its own type does
    // not match the mask.
    signature->signature = true;
    page.AddAnnot(3, G_AnnotType_Stamp, box);                         // other type
    // Hiding kind 1 is enough to keep an annotation out of the search by point, while kind 0 stays
    // visible.
    page.AddAnnot(4, G_AnnotType_Seal, box)->visible[1] = false;       // hidden
    page.AddAnnot(5, G_AnnotType_Seal, CCA_GRect(200, 200, 300, 300));  // elsewhere
    FakeAnnot* sheet = page.AddSeal(6, box);
    sheet->visible[0] = sheet->visible[1] = false;  // seals are taken regardless
    page.AddSeal(7, CCA_GRect(200, 200, 300, 300));

    CCA_ArrayTemplate<IG_Annot*> out;
    out.Add(nullptr);  // results are appended
    page.AnnotsByPoint(out, CCA_GPoint(50, 50), 1.0f, 1.0f, G_AnnotType_Seal, CCA_String(), ZRSharedPtr<const ZRJson>());
    // The null entry that was already there plus three hits. Page annotations come first, in list
    // order, followed by the sheet's seals.
    ASSERT_EQ(out.GetSize(), 4);
    EXPECT_EQ(out[1], seal);
    EXPECT_EQ(out[2], signature);
    EXPECT_EQ(out[3], sheet);
}

TEST_F(PageTest, AnnotsByPointFiltersTypeAndSubType) {
    const CCA_GRect box(0, 0, 100, 100);
    FakeAnnot* tablet = page.AddAnnot(1, G_AnnotType_Stamp, box);
    tablet->subType = "Tablet";
    page.AddAnnot(2, G_AnnotType_Stamp, box)->subType = "Other";
    page.AddAnnot(3, G_AnnotType_Link, box);
    // Lies under the point, but the separate seal list is consulted only when the mask has the
    // seal bit.
    page.AddSeal(4, box);  // no seal bit asked

    CCA_ArrayTemplate<IG_Annot*> out;
    page.AnnotsByPoint(out, CCA_GPoint(5, 5), 0, 0, G_AnnotType_Stamp | G_AnnotType_Path, "Tablet",
                       ZRSharedPtr<const ZRJson>());
    // The second stamp fails on its subtype and the link fails on its type, which leaves one hit.
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0], tablet);

    out.RemoveAll();
    page.AnnotsByPoint(out, CCA_GPoint(5, 5), 0, 0, G_AnnotType_Stamp | G_AnnotType_Link, "",
                       ZRSharedPtr<const ZRJson>());
    // The two stamps and the link are all returned, whatever their subtype; the seal is still left
    // out.
    EXPECT_EQ(out.GetSize(), 3);
}

TEST_F(PageTest, AnnotsByRectTakesWhatLiesInside) {
    FakeAnnot* inside = page.AddAnnot(1, G_AnnotType_Seal, CCA_GRect(10, 10, 20, 20));
    // Its right edge at 120 passes the search limit of 100. Overlapping is not enough, the whole
    // box has to fit.
    page.AddAnnot(2, G_AnnotType_Seal, CCA_GRect(10, 10, 120, 20));  // sticks out
    FakeAnnot* hidden = page.AddAnnot(3, G_AnnotType_Seal, CCA_GRect(10, 10, 20, 20));
    // For the search by rectangle, hiding kind 0 is enough to drop the annotation, while the
    // search by point above was tested with kind 1.
    hidden->visible[0] = false;
    FakeAnnot* seal = page.AddSeal(4, CCA_GRect(30, 30, 40, 40));
    CCA_ArrayTemplate<IG_Annot*> out;
    page.AnnotsByRect(out, CCA_GRect(0, 0, 100, 100), G_AnnotType_Seal, CCA_String(), ZRSharedPtr<const ZRJson>());
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0], inside);
    EXPECT_EQ(out[1], seal);
}

TEST_F(PageTest, PageObjectHitTestsWalkLayersInOrder) {
    FakeLayer* first = page.AddLayer();
    // The layer list may hold null entries, and the walk must step over them to reach the second
    // layer.
    page.Layers().Add(nullptr);  // skipped
    FakeLayer* second = page.AddLayer();
    IG_PageObject* text = first->Objects().Add(1, G_PageObjType_Text, CCA_GRect(0, 0, 50, 50));
    // Lies under the point as well, but the first search does not ask for images.
    first->Objects().Add(2, G_PageObjType_Image, CCA_GRect(0, 0, 50, 50));
    IG_PageObject* path = second->Objects().Add(3, G_PageObjType_Path, CCA_GRect(10, 10, 40, 40));
    second->Objects().Add(4, G_PageObjType_Path, CCA_GRect(60, 60, 70, 70));  // elsewhere

    CCA_ArrayTemplate<IG_PageObject*> out;
    page.PageObjectsByPoint(out, CCA_GPoint(20, 20), 0, 0, G_PageObjType_Text | G_PageObjType_Path,
                            ZRSharedPtr<const ZRJson>());
    // The text comes before the path because its layer is earlier in the list.
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0], text);
    EXPECT_EQ(out[1], path);

    page.PageObjectsByRect(out, CCA_GRect(5, 5, 45, 45), G_PageObjType_Path | G_PageObjType_Image,
                           ZRSharedPtr<const ZRJson>());
    // The path is added a second time, since existing results are not checked for duplicates. The
    // image matches the mask but its box from 0 to 50 does not fit into 5 to 45. The text is not
    // in this mask.
    ASSERT_EQ(out.GetSize(), 3);  // appended
    EXPECT_EQ(out[2], path);
}

TEST_F(PageTest, FormObjectHitTestsFilterOnlyTheAppendedEntries) {
    FakeForm hit(0x1, CCA_GRect(0, 0, 50, 50));
    FakeForm wrongType(0x4, CCA_GRect(0, 0, 50, 50));
    FakeForm elsewhere(0x1, CCA_GRect(60, 60, 70, 70));
    FakeForm callers(0x8, CCA_GRect(90, 90, 95, 95));  // would fail every test
    // The page gets its form objects from the document, listed under its page ID, and the list may
    // contain null.
    doc.formObjects[page.PageID()] = {&hit, &wrongType, nullptr, &elsewhere};

    CCA_ArrayTemplate<IG_FormObject*> out;
    out.Add(&callers);
    page.FormObjectsByPoint(out, CCA_GPoint(10, 10), 0x1 | 0x2, ZRSharedPtr<const ZRJson>());
    // The document appends its whole list to the array and the page then removes the misses. The
    // filter must start behind the entries that were there before, or it would drop the caller's
    // form of type 0x8.
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0], &callers);
    EXPECT_EQ(out[1], &hit);

    out.RemoveAll();
    page.FormObjectsByRect(out, CCA_GRect(0, 0, 100, 100), 0x1, ZRSharedPtr<const ZRJson>());
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0], &hit);
    // Both forms of type 0x1 lie within 0 to 100; the form of type 0x4 fits the area too but not
    // the mask.
    EXPECT_EQ(out[1], &elsewhere);
}

TEST_F(PageTest, FormObjectHitTestsLeaveTheCallersEntriesWhenNothingIsAppended) {
    FakeForm callers(0x8, CCA_GRect(90, 90, 95, 95));  // would fail every test
    CCA_ArrayTemplate<IG_FormObject*> out;
    out.Add(&callers);
    // A null entry of the caller must survive as well, even though null entries from the document
    // are filtered out.
    out.Add(nullptr);
    page.FormObjectsByPoint(out, CCA_GPoint(10, 10), 0x1, ZRSharedPtr<const ZRJson>());
    page.FormObjectsByRect(out, CCA_GRect(0, 0, 9, 9), 0x1, ZRSharedPtr<const ZRJson>());
    // No forms are registered for this page, so the array must come back exactly as it went in.
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0], &callers);
    EXPECT_EQ(out[1], nullptr);
}

TEST_F(PageTest, FormObjectHitTestsWithoutADocumentFindNothing) {
    // Form objects come from the document, so a page without one has nowhere to ask and must leave
    // the array empty.
    RichPage detached(nullptr, 0, &journal);
    CCA_ArrayTemplate<IG_FormObject*> out;
    detached.FormObjectsByPoint(out, CCA_GPoint(1, 1), 0xFF, ZRSharedPtr<const ZRJson>());
    detached.FormObjectsByRect(out, CCA_GRect(0, 0, 9, 9), 0xFF, ZRSharedPtr<const ZRJson>());
    EXPECT_EQ(out.GetSize(), 0);
}

// ---- page objects and size

TEST_F(PageTest, RemovePageObjectRefusesNullAndDetachedObjects) {
    EXPECT_FALSE(page.RemovePageObject(nullptr));
    // An object made on its own belongs to no layer and has no appearance to be removed through.
    // After the refusal it is still owned by the test.
    std::unique_ptr<IG_PageObject> loose(zrtest::MakeFakeObject(1, G_PageObjType_Text));
    EXPECT_FALSE(page.RemovePageObject(loose.get()));
}

TEST_F(PageTest, RemovePageObjectDropsItThroughItsAppearance) {
    FakeLayer* layer = page.AddLayer();
    IG_PageObject* path = layer->Objects().Add(5, G_PageObjType_Path, CCA_GRect());
    // The object is deleted in this call, so the pointer must not be used afterwards; the check
    // below goes by its ID.
    EXPECT_TRUE(page.RemovePageObject(path));
    EXPECT_EQ(layer->Objects().Deleted(), std::vector<unsigned>{5});
    EXPECT_EQ(layer->PageObjectCount(), 0);
}

TEST_F(PageTest, ClearPageInvisibleObjectRemovesOnlyHiddenObjectsOfTheKind) {
    FakeLayer* a = page.AddLayer();
    FakeLayer* b = page.AddLayer();
    a->Objects().Add(1, G_PageObjType_Image, CCA_GRect());
    a->Objects().Add(2, G_PageObjType_Image, CCA_GRect());
    a->Objects().Add(3, G_PageObjType_Path, CCA_GRect());
    b->Objects().Add(4, G_PageObjType_Image, CCA_GRect());
    // IDs 2 and 4 are hidden images. ID 3 is hidden too but is a path, and ID 1 is an image that
    // is visible, so both of them must stay.
    page.invisibleIDs = {2, 3, 4};
    // The result is the number of removed objects over all layers, here one from each.
    EXPECT_EQ(page.ClearPageInvisibleObject(G_PageObjType_Image), 2);
    EXPECT_EQ(a->Objects().Deleted(), std::vector<unsigned>{2});
    EXPECT_EQ(b->Objects().Deleted(), std::vector<unsigned>{4});
    EXPECT_EQ(a->PageObjectCount(), 2);
    EXPECT_EQ(page.ClearPageInvisibleObject(G_PageObjType_Text), 0);
}

// A page rotation in degrees and whether width and height should change places for it.
struct SizeCase {
    int rotation;
    bool exchanged;
};

class ChangeSizeTest : public PageTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ChangeSizeTest, HookGetsTheSizeInTheRotatedFrame) {
    page.rotation = GetParam().rotation;
    page.ChangePageSize(100.0f, 200.0f, static_cast<PageAlainType>(0));
    // Changing the size parses the page first, as the counter shows.
    EXPECT_EQ(page.parseCalls, 1);
    ASSERT_EQ(page.changeSizeCalls, 1);
    // For a quarter turn such as 90 or 270, the call with 100 by 200 reaches the hook as 200 by
    // 100.
    EXPECT_EQ(page.lastWidth, GetParam().exchanged ? 200.0f : 100.0f);
    EXPECT_EQ(page.lastHeight, GetParam().exchanged ? 100.0f : 200.0f);
}

// Angles outside a full circle are covered too: 450 is 360 + 90 and exchanges, as does -90, while
// -180 does not. An angle of 45 is no quarter turn and leaves the size as it is.
INSTANTIATE_TEST_SUITE_P(Rotations, ChangeSizeTest,
                         ::testing::Values(SizeCase{0, false}, SizeCase{90, true}, SizeCase{180, false},
                                           SizeCase{270, true}, SizeCase{450, true}, SizeCase{-90, true},
                                           SizeCase{-180, false}, SizeCase{45, false}));

TEST_F(PageTest, ChangePageSizeIgnoresEmptySizes) {
    // One side that is zero or negative is enough for the call to be ignored, and the page is then
    // not even parsed.
    for (auto size : {std::make_pair(0.0f, 100.0f), std::make_pair(100.0f, -1.0f), std::make_pair(-5.0f, -5.0f)})
        page.ChangePageSize(size.first, size.second, static_cast<PageAlainType>(0));
    EXPECT_EQ(page.changeSizeCalls, 0);
    EXPECT_EQ(page.parseCalls, 0);
}

// ---- text pages

TEST_F(PageTest, TextPageIsReusedUntilTheTextChanges) {
    page.textPageFactory = log.Factory();
    IG_TextPage* first = page.TextPage(ZRSharedPtr<const ZRJson>());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.TextPage(ZRSharedPtr<const ZRJson>()), first);
    EXPECT_EQ(page.textPageCalls, 1);

    // Removing a text object marks the text changed: the next call rebuilds once.
    FakeLayer* layer = page.AddLayer();
    EXPECT_TRUE(page.RemovePageObject(layer->Objects().Add(1, G_PageObjType_Text, CCA_GRect())));
    IG_TextPage* second = page.TextPage(ZRSharedPtr<const ZRJson>());
    ASSERT_NE(second, nullptr);
    // The rebuild deletes the old text page, so the first pointer is no longer valid from here on.
    EXPECT_EQ(log.Deleted(), 1);
    EXPECT_EQ(page.TextPage(ZRSharedPtr<const ZRJson>()), second);
    EXPECT_EQ(page.textPageCalls, 2);

    // A path object leaves the text alone.
    EXPECT_TRUE(page.RemovePageObject(layer->Objects().Add(2, G_PageObjType_Path, CCA_GRect())));
    // Getting the same pointer back means that the cached page was used and not rebuilt.
    EXPECT_EQ(page.TextPage(ZRSharedPtr<const ZRJson>()), second);

    // A forced reparse rebuilds as well.
    page.TextPage(Json(R"({"ForceReparse":true})"));
    EXPECT_EQ(page.textPageCalls, 3);
    // The forced rebuild deleted the second text page in the same way, even though no text had
    // changed.
    EXPECT_EQ(log.Deleted(), 2);
}

TEST_F(PageTest, TextAndTextEditPagesHaveTheirOwnFlagsAndParameters) {
    page.textPageFactory = log.Factory();
    IG_TextPage* text = page.TextPage(Json(R"({"IgnoreCropBox":true,"IsMerge":true})"));
    EXPECT_FALSE(page.lastIgnoreTemplatePage);
    EXPECT_TRUE(page.lastIgnoreCropBox);
    EXPECT_TRUE(page.lastTextPageParam.IsMerge);
    EXPECT_FALSE(page.lastTextPageParam.IsStrictSplit);
    EXPECT_TRUE(page.lastTextPageParam.Flag);

    IG_TextPage* edit = page.TextEditPage(ZRSharedPtr<const ZRJson>());
    // The two kinds are cached separately, so asking for one neither returns nor replaces the
    // other.
    EXPECT_NE(edit, text);
    EXPECT_TRUE(page.lastIgnoreTemplatePage);
    // The edit page ignores the crop box, the template page and loose splitting without being
    // given any options for it.
    EXPECT_TRUE(page.lastIgnoreCropBox);
    EXPECT_TRUE(page.lastTextPageParam.IsStrictSplit);
    EXPECT_TRUE(page.lastTextPageParam.IsMerge);  // kept in the page's parameter

    page.SetIsChangeText(true);  // both are rebuilt, each once
    page.TextPage(ZRSharedPtr<const ZRJson>());
    page.TextEditPage(ZRSharedPtr<const ZRJson>());
    page.TextEditPage(ZRSharedPtr<const ZRJson>());
    // Two first builds and one rebuild of each kind make four. The third request for an edit page
    // finds the change already dealt with.
    EXPECT_EQ(page.textPageCalls, 4);
    EXPECT_EQ(log.Deleted(), 2);
}

TEST_F(PageTest, UnloadedTextPageIsForgottenNotDeleted) {
    page.textPageFactory = log.Factory();
    // The test takes ownership here, and the unload that follows makes the page let go. Without
    // that call both would delete the same text page.
    std::unique_ptr<IG_TextPage> taken(page.TextPage(ZRSharedPtr<const ZRJson>()));
    page.UnloadTextPage();
    IG_TextPage* next = page.TextPage(ZRSharedPtr<const ZRJson>());
    EXPECT_NE(next, taken.get());
    // The page had forgotten the first text page, so building the next one did not delete it; that
    // is left to the smart pointer.
    EXPECT_EQ(log.Deleted(), 0);
    std::unique_ptr<IG_TextPage> takenEdit(page.TextEditPage(ZRSharedPtr<const ZRJson>()));
    page.UnloadTextEditPage();
    EXPECT_NE(page.TextEditPage(ZRSharedPtr<const ZRJson>()), takenEdit.get());
    EXPECT_EQ(log.Deleted(), 0);
}

TEST_F(PageTest, NoTextPageWhenParsingFails) {
    page.textPageFactory = log.Factory();
    page.parseResult = false;
    EXPECT_EQ(page.TextPage(ZRSharedPtr<const ZRJson>()), nullptr);
    EXPECT_EQ(page.TextEditPage(ZRSharedPtr<const ZRJson>()), nullptr);
    // The content is parsed first, and after a failure the text page hook is not called for either
    // kind.
    EXPECT_EQ(page.textPageCalls, 0);
}

TEST_F(PageTest, TextPageParametersComeFromThePageThenTheDocument) {
    // Writes the three flags as digits in the order merge, right to left, delete repetitive
    // characters, so that "010" means right to left alone.
    auto flags = [](const ZRSharedPtr<ZRJson>& j) {
        return std::to_string(j->GetBool("IsMerge")) + std::to_string(j->GetBool("IsRightToLeft")) +
               std::to_string(j->GetBool("IsDeleteRepetitiveChar"));
    };
    EXPECT_EQ(flags(page.TextPageParseParam()), "000");
    doc.SetTextPageParseParam(ZRJsonFactory::Parse(R"({"IsRightToLeft":true,"Other":1})"));
    ZRSharedPtr<ZRJson> fromDoc = page.TextPageParseParam();
    // The first call found nothing and returned all flags off. It did not store that answer in the
    // page, or the document's parameter would be hidden here.
    EXPECT_EQ(flags(fromDoc), "010");
    // The result is limited to the three known flags; the document's extra member is left out.
    EXPECT_EQ(fromDoc->MemberCount(), 3);
    page.SetTextPageParseParam(ZRJsonFactory::Parse(R"({"IsMerge":true})"));
    // The page's own parameter replaces the document's completely. If they were merged, right to
    // left would still be set and the text would read "110".
    EXPECT_EQ(flags(page.TextPageParseParam()), "100");

    RichPage detached(nullptr, 0, &journal);
    EXPECT_EQ(flags(detached.TextPageParseParam()), "000");
}

TEST_F(PageTest, RebuildTextPageParseParamMergesOptionsAndReplacesTheParameter) {
    // The starting point is the document's parameter, as the page has none yet. The options given
    // below are laid over it: merge stays on, and right to left is switched off.
    doc.SetTextPageParseParam(ZRJsonFactory::Parse(R"({"IsMerge":true,"IsRightToLeft":true})"));
    TextpageParseParam p =
        page.RebuildTextPageParseParam(Json(R"({"IsRightToLeft":false,"IsStrictSplit":true,"IgnoreTemplatePage":true})"));
    EXPECT_TRUE(p.IsMerge);
    EXPECT_FALSE(p.IsRightToLeft);
    EXPECT_FALSE(p.IsDeleteRepetitiveChar);
    EXPECT_TRUE(p.IsStrictSplit);
    EXPECT_TRUE(p.Flag);
    EXPECT_EQ(p.Reserved, 0);
    // The page now answers from its own parameter, which holds all six flags.
    ZRSharedPtr<ZRJson> stored = page.TextPageParseParam();
    EXPECT_TRUE(stored->GetBool("IsMerge"));
    EXPECT_FALSE(stored->GetBool("IsRightToLeft"));

    // Starts from what the call before stored in the page, so merge is still on although no
    // options are given.
    p = page.RebuildTextPageParseParam(ZRSharedPtr<const ZRJson>());
    EXPECT_TRUE(p.IsMerge);
    EXPECT_FALSE(p.IsStrictSplit);  // not kept by the three-flag base
}

// ---- defaults

TEST_F(PageTest, DefaultBodies) {
    // The plain fake leaves out the overrides of RichPage, so the calls below reach the default
    // behaviour.
    FakePage plain(&doc, 0, &journal);
    EXPECT_EQ(plain.AnnotCount(), 0);
    EXPECT_EQ(plain.Annot(0), nullptr);
    EXPECT_EQ(plain.TemplatePageCount(), 0);
    EXPECT_EQ(plain.TemplatePageID(0), 0u);
    EXPECT_TRUE(plain.JudgeObjVisible(nullptr));
    EXPECT_EQ(plain.GetContentBox(1.0f), CCA_GRect());
    EXPECT_EQ(plain.SealAnnots().GetSize(), 0);
    EXPECT_EQ(plain.Actions().GetSize(), 0);
    EXPECT_EQ(plain.InsertLayer(0, true), nullptr);
    EXPECT_FALSE(plain.IsDoubleLayer());
    EXPECT_FALSE(plain.IsObjectExisted(G_PageObjType_Text));
    EXPECT_EQ(plain.CreateTextEdit(CCA_GPoint()), nullptr);
    EXPECT_EQ(plain.CreateTextEdit(CCA_GRect(0, 0, 5, 5)), nullptr);
    // Text-edit and content operations: the defaults do nothing and report false. The
    // paragraph and aligned-point records are the plugins' (never touched here).
    alignas(std::max_align_t) unsigned char opaque[256] = {};
    // These references only give the calls something to bind to. The buffer has the strictest
    // standard alignment, and its contents must not be read or written through them.
    auto& paragraph = *reinterpret_cast<CC_TextParagraphData*>(opaque);
    auto& aligned = *reinterpret_cast<G_AlignedPoint*>(opaque);
    CCA_ArrayTemplate<unsigned> ids;
    // One entry is put in beforehand to show below that the default bodies leave the caller's list
    // alone.
    ids.Add(3);
    plain.SelectTextObjectIDs(CCA_GRect(0, 0, 9, 9), ids);
    CCA_ArrayTemplate<unsigned> newIds;
    plain.SplitTextObjectsByRect(CCA_GRect(), ids, newIds);
    EXPECT_EQ(ids.GetSize(), 1);
    EXPECT_EQ(newIds.GetSize(), 0);
    CCA_ObjArrayTemplate<G_TextUnit> units;
    units.Add(G_TextUnit());
    EXPECT_FALSE(plain.AddText(CCA_GRect(), units, paragraph, Json("{}")));
    plain.ParagraphFromPoint(CCA_GPoint(1, 1), paragraph);
    EXPECT_FALSE(plain.EditParagraphText(CCA_GRect(), paragraph, Json("{}")));
    // Both pointers start as null, so the checks after the call show that a false result leaves
    // them unset.
    G_TreeNode* node = nullptr;
    G_PageObjInfo* info = nullptr;
    EXPECT_FALSE(plain.CustomTagByPoint(1, 1, node, info));
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(info, nullptr);
    // The class name in front calls the base version directly and bypasses any override in the
    // fake.
    EXPECT_FALSE(plain.IG_Page::FlushToPackage());
    EXPECT_FALSE(plain.InsertTextPage(nullptr, CCA_GRect(), CCA_Matrix(), Json("{}")));
    EXPECT_FALSE(plain.InsertOCRResult(nullptr, CCA_GRect(), CCA_GRect(), CCA_Matrix(), Json("{}")));
    EXPECT_FALSE(plain.CropProtectedContent(CCA_GRect(), Json("{}")));
    CCA_ObjArrayTemplate<CCA_GRect> areas;
    // A non-empty area shows that the empty result comes from the default body and not from a lack
    // of input.
    areas.Add(CCA_GRect(0, 0, 1, 1));
    CCA_ObjArrayTemplate<CCA_GRect> replaced;
    plain.ReplaceAreaText(areas, true, L"x", replaced);
    EXPECT_EQ(replaced.GetSize(), 0);
    CCA_ObjArrayTemplate<CCA_GPoint> points;
    EXPECT_FALSE(plain.ErasePageContents(points, Json("{}")));
    EXPECT_FALSE(plain.GetAlignedPoint(CCA_GPoint(), 1.0f, aligned, static_cast<G_AlignedPointType>(0)));
    EXPECT_EQ(plain.GetGeoHandler(CCA_GPoint()), nullptr);
    plain.SetPageSize(1, 2, 3, 4);
    // The default SetPageSize changes nothing, so the fake's own width is still reported.
    EXPECT_EQ(plain.Width(), 210.0f);
    FakeAnnot annot(1, G_AnnotType_Stamp, CCA_GRect());
    EXPECT_EQ(plain.InsertAnnot(&annot, 0), nullptr);  // the default hook inserts nothing
    EXPECT_EQ(plain.InsertAnnot(G_AnnotType_Stamp, "", 0, false, Json("{}")), nullptr);
}

// ---- the document's character hit test

class PointOnCharTest : public PageTest {
protected:
    void SetUp() override {
        // Must run first: it installs a page factory of its own, which is replaced further down.
        PageTest::SetUp();
        doc.ParseDocument();
        doc.SetMaxCacheCount(0);  // a closed page is freed: shows that it was closed
        doc.pageFactory = [this](FakeDocument& d, int index) -> IG_Page* {
            auto* p = new RichPage(&d, index, &journal);
            // The settings are read when a text page is built and not when the set-up runs, so a
            // test can still change them before its call.
            p->textPageFactory = [this](const TextpageParseParam&) -> IG_TextPage* {
                auto* tp = new FakeTextPage;
                tp->blocks = {{FakeTextLine(L"AB", CCA_GRect(10, 10, 30, 20))}};
                tp->prepared = prepared;
                tp->prepareResult = prepareResult;
                // Only borrowed: the page owns its text page, so this pointer is valid no longer
                // than the page itself.
                lastTextPage = tp;
                return tp;
            };
            // Read when the page is created. Without a factory the page has no text page to give.
            if (noTextPage) p->textPageFactory = nullptr;
            return p;
        };
    }

    bool prepared = true;
    bool prepareResult = true;
    bool noTextPage = false;
    FakeTextPage* lastTextPage = nullptr;
};

TEST_F(PointOnCharTest, FindsACharacterAndClosesThePage) {
    // The point lies inside the line's box, which spans 10 to 30 across and 10 to 20 down.
    EXPECT_TRUE(doc.IsPointOnChar(CCA_GPoint(15, 15), 0));
    // With no cache, closing the page destroys it. The destructor line therefore shows that the
    // hit test gave back the page it had loaded.
    EXPECT_TRUE(journal.Has("~FakePage(0)"));
    EXPECT_TRUE(journal.Has("_ParseContent(0)"));
    EXPECT_FALSE(doc.IsPointOnChar(CCA_GPoint(50, 50), 1));
    // The page is closed after a miss as well.
    EXPECT_TRUE(journal.Has("~FakePage(1)"));
}

TEST_F(PointOnCharTest, PreparesATextPageThatIsNotReady) {
    prepared = false;
    // With the cache size of 0 from the set-up, the text page would be deleted with its page and
    // the pointer read below would dangle.
    doc.SetMaxCacheCount(10);  // keep the page so its text page can be inspected
    EXPECT_TRUE(doc.IsPointOnChar(CCA_GPoint(25, 15), 2));
    ASSERT_NE(lastTextPage, nullptr);
    // The text page reported that it was not prepared, so the hit test prepared it, once, before
    // looking for the character.
    EXPECT_EQ(lastTextPage->prepareCalls, 1);
}

TEST_F(PointOnCharTest, FalseWithoutPageTextPageOrPreparation) {
    // The document has three pages, so index 7 cannot be loaded.
    EXPECT_FALSE(doc.IsPointOnChar(CCA_GPoint(15, 15), 7));  // no such page
    noTextPage = true;
    EXPECT_FALSE(doc.IsPointOnChar(CCA_GPoint(15, 15), 0));
    // Returning early for lack of a text page must not skip closing the page.
    EXPECT_TRUE(journal.Has("~FakePage(0)"));
    noTextPage = false;
    prepared = false;
    prepareResult = false;
    // The point would hit a character, but preparation fails, so the text is not searched and the
    // answer is false.
    EXPECT_FALSE(doc.IsPointOnChar(CCA_GPoint(15, 15), 1));
    EXPECT_TRUE(journal.Has("~FakePage(1)"));
}

}  // namespace
