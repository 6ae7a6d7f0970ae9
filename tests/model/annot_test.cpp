// Annotations: the permission questions over the document's policies, the default
// policy, and the JSON form.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "FakeObjects.h"
#include "KitAnnot.h"
#include "zrofdapi/G_Action.h"
#include "zrofdapi/IG_Annot.h"

using zrtest::FakeDocument;
using zrtest::FakePage;
using zrtest::KitAnnot;

namespace {

// A policy that writes each question it is asked into a shared log and answers
// as scripted.
class LogPolicy : public IG_AnnotProxy {
public:
    LogPolicy(const char* name, std::vector<std::string>* log, bool answer, bool filter = false)
        : IG_AnnotProxy(name), m_log(log), m_answer(answer), m_filter(filter) {}
    bool Filter(const IG_Annot*) override { return Note("Filter", m_filter); }
    bool CanEdit(const IG_Annot*) override { return Note("CanEdit", m_answer); }
    bool CanAnswer(const IG_Annot*) override { return Note("CanAnswer", m_answer); }
    bool CanMove(const IG_Annot*) override { return Note("CanMove", m_answer); }
    bool CanResize(const IG_Annot*) override { return Note("CanResize", m_answer); }
    bool HitTest(const IG_Annot*, float, float) override { return Note("HitTest", m_answer); }
    bool CanUpdateAp(const IG_Annot*) override { return Note("CanUpdateAp", m_answer); }
    bool CanRender(const IG_Annot*) override { return Note("CanRender", m_answer); }
    bool CanDelete(const IG_Annot*) override { return Note("CanDelete", m_answer); }

private:
    bool Note(const char* question, bool answer) {
        m_log->push_back(std::string(Name()) + "." + question);
        return answer;
    }
    std::vector<std::string>* m_log;
    bool m_answer;
    bool m_filter;
};

// A document with one page that holds the annotation under test.
class AnnotFixture : public ::testing::Test {
protected:
    AnnotFixture() : page(&document, 0) { annot.page = &page; }

    FakeDocument document;
    FakePage page;
    KitAnnot annot;
};

// The seven answers in the order edit, move, resize, answer, render, update, delete.
std::string Answers(const IG_Annot& a) {
    std::string s;
    for (bool b : {a.CanEdit(), a.CanMove(), a.CanResize(), a.CanAnswer(), a.CanRender(), a.CanUpdateAp(),
                   a.CanDelete()})
        s += b ? '1' : '0';
    return s;
}

// ---- the default policy

struct CommonCase {
    const char* name;
    G_AnnotType type;
    const char* subType;
    bool visible;
    bool readOnly;
    bool noZoom;
    const char* answers;  // edit move resize answer render update delete
};

const CommonCase kCommonCases[] = {
    {"VisibleStamp", G_AnnotType_Stamp, "", true, false, false, "1111110"},
    {"Watermark", G_AnnotType_Watermark, "", true, false, false, "0000000"},
    {"HiddenRectMaskPath", G_AnnotType_Path, "RectMask", false, false, false, "1111110"},
    {"HiddenPath", G_AnnotType_Path, "", false, false, false, "0000110"},
    {"HiddenHighlight", G_AnnotType_Highlight, "", false, false, false, "0000110"},
    {"VisibleHighlight", G_AnnotType_Highlight, "", true, false, false, "1001110"},
    {"TabletStamp", G_AnnotType_Stamp, "Tablet", true, false, false, "1001110"},
    {"ReplaceStrikeout", G_AnnotType_Strikeout, "Replace", true, false, false, "1001110"},
    {"OtherStrikeout", G_AnnotType_Strikeout, "", true, false, false, "1111110"},
    {"Link", G_AnnotType_Link, "", true, false, false, "0001110"},
    {"ReadOnly", G_AnnotType_Stamp, "", true, true, false, "0001110"},
    {"NoZoom", G_AnnotType_Stamp, "", true, false, true, "1101110"},
};

class CommonPolicyTest : public AnnotFixture, public ::testing::WithParamInterface<CommonCase> {};

TEST_P(CommonPolicyTest, AnswersAsTheRulesSay) {
    const CommonCase& c = GetParam();
    ASSERT_TRUE(document.AddAnnotProxy(new G_AnnotProxy()));
    annot.type = c.type;
    annot.subType = c.subType;
    annot.visible = c.visible;
    annot.readOnly = c.readOnly;
    annot.noZoom = c.noZoom;
    EXPECT_EQ(Answers(annot), c.answers);
}

INSTANTIATE_TEST_SUITE_P(Common, CommonPolicyTest, ::testing::ValuesIn(kCommonCases),
                         [](const ::testing::TestParamInfo<CommonCase>& i) { return std::string(i.param.name); });

TEST(AnnotPolicy, DefaultNameIsCommon) {
    EXPECT_STREQ(G_AnnotProxy().Name(), "Common");
    EXPECT_STREQ(G_AnnotProxy("Mine").Name(), "Mine");
    G_AnnotProxy copy("Other");
    copy = G_AnnotProxy("Assigned");
    EXPECT_STREQ(copy.Name(), "Assigned");
}

TEST(AnnotPolicy, HitTestIsAlwaysTrueAndNullIsFilteredOut) {
    G_AnnotProxy common;
    IG_AnnotProxy& policy = common;
    KitAnnot watermark(1, G_AnnotType_Watermark);
    EXPECT_TRUE(policy.HitTest(&watermark, 1, 2));
    EXPECT_TRUE(policy.Filter(nullptr));
    EXPECT_FALSE(policy.CanEdit(nullptr));
    EXPECT_FALSE(policy.CanResize(nullptr));
}

// A policy that answers everything it is asked: edit, move and resize follow.
class AnswerAll : public G_AnnotProxy {
public:
    AnswerAll() : G_AnnotProxy("AnswerAll") {}

protected:
    bool CanAnswer(const IG_Annot*) override { return true; }
};

TEST_F(AnnotFixture, DerivedCanAnswerChangesEditMoveResize) {
    annot.visible = false;
    ASSERT_TRUE(document.AddAnnotProxy(new G_AnnotProxy()));
    EXPECT_EQ(Answers(annot), "0000110");
    document.RemoveAllAnnotProxies();
    ASSERT_TRUE(document.AddAnnotProxy(new AnswerAll()));
    EXPECT_EQ(Answers(annot), "1111110");
}

// ---- asking the document's policies

TEST_F(AnnotFixture, NoPolicyAnswersTrue) { EXPECT_EQ(Answers(annot), "1111111"); }

TEST(AnnotPermissions, NoPageOrNoDocumentAnswersTrue) {
    KitAnnot loose(1, G_AnnotType_Watermark);
    EXPECT_EQ(Answers(loose), "1111111");
    FakePage orphan(nullptr, 0);
    loose.page = &orphan;
    EXPECT_EQ(Answers(loose), "1111111");
}

TEST_F(AnnotFixture, PoliciesAreAskedInOrderUntilOneRefuses) {
    std::vector<std::string> log;
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("A", &log, true)));
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("B", &log, false)));
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("C", &log, true)));
    EXPECT_FALSE(annot.CanMove());
    EXPECT_EQ(log, (std::vector<std::string>{"A.Filter", "A.CanMove", "B.Filter", "B.CanMove"}));
}

TEST_F(AnnotFixture, FilterEndsTheWalkBeforeTheQuestion) {
    std::vector<std::string> log;
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("A", &log, true)));
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("B", &log, true, true)));
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("C", &log, true)));
    EXPECT_FALSE(annot.CanRender());
    EXPECT_EQ(log, (std::vector<std::string>{"A.Filter", "A.CanRender", "B.Filter"}));
}

TEST_F(AnnotFixture, EveryPolicyMustAgree) {
    std::vector<std::string> log;
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("A", &log, true)));
    ASSERT_TRUE(document.AddAnnotProxy(new LogPolicy("B", &log, true)));
    EXPECT_TRUE(annot.CanDelete());
    EXPECT_EQ(log, (std::vector<std::string>{"A.Filter", "A.CanDelete", "B.Filter", "B.CanDelete"}));
}

// A policy whose question throws vetoes instead of letting the exception out.
class ThrowingPolicy : public G_AnnotProxy {
public:
    ThrowingPolicy() : G_AnnotProxy("Throws") {}

protected:
    bool CanEdit(const IG_Annot*) override { throw std::runtime_error("policy failed"); }
};

TEST_F(AnnotFixture, ThrowingPolicyVetoes) {
    ASSERT_TRUE(document.AddAnnotProxy(new ThrowingPolicy()));
    EXPECT_FALSE(annot.CanEdit());
    EXPECT_TRUE(annot.CanMove());
}

// ---- JSON

TEST(AnnotJson, WritesEveryMemberInOrder) {
    KitAnnot a(7, G_AnnotType_Highlight);
    a.signature = true;
    a.signRef = 3;
    a.subType = "Sub";
    a.creator = "me";
    a.modDate = "2026-01-02";
    a.remark = "r";
    a.runtime = true;
    a.noRotate = true;
    a.alpha = 128;
    a.lineWidth = 0.5f;
    a.lineCap = 1;
    a.lineJoin = 2;
    a.miterLimit = 4.0f;
    a.dashOffset = 1.5f;
    a.dashPattern.Add(2.0f);
    a.dashPattern.Add(0.25f);
    a.strokeColor = -1;
    a.fillColor = 0x00FF00;
    a.boundary = CCA_GRect(1, 2, 30.5f, 40);
    a.MakeAppearance().Add(5, G_PageObjType_Path);
    EXPECT_EQ(a.ToJson(false)->ToString().str(),
              "{\"ID\":7,\"IsSignature\":true,\"SignRef\":3,\"Type\":\"Highlight\",\"SubType\":\"Sub\","
              "\"Creator\":\"me\",\"ModDate\":\"2026-01-02\",\"Remark\":\"r\",\"RunTime\":true,\"Visible\":true,"
              "\"Print\":true,\"NoZoom\":false,\"NoRotate\":true,\"ReadOnly\":false,\"Opacity\":128,"
              "\"LineWidth\":0.5,\"Cap\":1,\"Join\":2,\"MiterLimit\":4.0,\"DashOffset\":1.5,"
              "\"DashPattern\":[2.0,0.25],"
              "\"StrokeColor\":{\"Alpha\":128,\"ColorSpace\":2,\"ColorValue\":4294967295},"
              "\"FillColor\":{\"Alpha\":128,\"ColorSpace\":2,\"ColorValue\":65280},"
              "\"Boundary\":{\"Left\":1.0,\"Top\":2.0,\"Right\":30.5,\"Bottom\":40.0},"
              "\"Actions\":[],\"Parameters\":{}}");
}

TEST(AnnotJson, AppearanceOnlyWhenAskedAndPresent) {
    KitAnnot a;
    EXPECT_FALSE(a.ToJson(true)->HasMember("Appearance"));
    a.MakeAppearance().Add(5, G_PageObjType_Path);
    EXPECT_FALSE(a.ToJson(false)->HasMember("Appearance"));
    const ZRSharedPtr<ZRJson> json = a.ToJson(true);
    ASSERT_TRUE(json->HasMember("Appearance"));
    EXPECT_TRUE(json->Member("Appearance")->Equals(*a.appearance->ToJson()));
    EXPECT_EQ(json->Member("Appearance")->Size(), 1);
}

// Counts its destructions.
class CountedURI : public G_ActionURI {
public:
    explicit CountedURI(int* deleted) : m_deleted(deleted) {}
    ~CountedURI() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(AnnotJson, ActionsWrittenInOrderAndEachDeletedOnce) {
    int deleted = 0;
    KitAnnot a;
    a.actions = [&] {
        CCA_ArrayTemplate<G_Action*> list;
        for (const char* uri : {"http://a", "http://b"}) {
            CountedURI* action = new CountedURI(&deleted);
            action->URI = uri;
            list.Add(action);
            list.Add(nullptr);
        }
        return list;
    };
    const ZRSharedPtr<ZRJson> json = a.ToJson(false);
    EXPECT_EQ(deleted, 2);
    const ZRJson* actions = json->GetArray("Actions");
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->Size(), 2);
    G_ActionURI expected;
    expected.URI = "http://b";
    EXPECT_TRUE(actions->At(1)->Equals(*expected.ToJson()));
}

TEST(AnnotJson, ParametersInMapOrderAndEmptyWithoutMap) {
    KitAnnot a;
    a.parameters.SetAt("k1", "v1");
    a.parameters.SetAt("k2", "v2");
    const ZRSharedPtr<ZRJson> json = a.ToJson(false);
    const ZRJson* params = json->GetObject("Parameters");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->MemberCount(), 2);
    EXPECT_STREQ(params->GetString("k2"), "v2");
    a.hasParameters = false;
    EXPECT_EQ(a.ToJson(false)->GetObject("Parameters")->MemberCount(), 0);
}

ZRSharedPtr<const ZRJson> Parse(const char* text) { return ZRJsonFactory::ParseJsonString(text); }

TEST(AnnotJson, ReadsBackWhatItWrites) {
    KitAnnot a(3, G_AnnotType_Path);
    a.subType = "S";
    a.creator = "c";
    a.visible = false;
    a.readOnly = true;
    a.alpha = 17;
    a.lineWidth = 2.25f;
    a.lineCap = 2;
    a.lineJoin = 1;
    a.dashPattern.Add(3.0f);
    a.strokeColor = -1;
    a.fillColor = 0x123456;
    a.boundary = CCA_GRect(-1.5f, 0.1f, 3.4028235e38f, 1e-30f);
    a.parameters.SetAt("p", "q");
    const ZRSharedPtr<ZRJson> json = a.ToJson(false);

    KitAnnot b(9, G_AnnotType_Path);
    b.fillColor = 0;
    b.strokeColor = 0;
    b.FromJson(ZRJsonFactory::ParseJsonString(json->ToString().c_str()));
    EXPECT_TRUE(b.ToJson(false)->Equals(*[&] {
        ZRSharedPtr<ZRJson> expected = a.ToJson(false);
        expected->SetUInt("ID", 9);
        return expected;
    }()));
    EXPECT_EQ(b.strokeColor, -1);
    EXPECT_EQ(b.Sets("CreateAppearance"), 0);
}

TEST(AnnotJson, EmptyObjectClearsParametersOnly) {
    KitAnnot a;
    a.subType = "keep";
    a.boundary = CCA_GRect(1, 2, 3, 4);
    a.MakeAppearance().Add(5, G_PageObjType_Path);
    a.parameters.SetAt("a", "1");
    a.parameters.SetAt("b", "2");
    a.parameters.SetAt("c", "3");
    a.FromJson(Parse("{}"));
    EXPECT_EQ(a.parameters.GetCount(), 0);
    EXPECT_EQ(a.Sets("RemoveParameter"), 3);
    EXPECT_EQ(a.sets.size(), 1u);
    EXPECT_EQ(a.subType.str(), "keep");
    EXPECT_EQ(a.appearance->Ids(), "5");
}

TEST(AnnotJson, NullAndNonObjectChangeNothing) {
    for (const char* text : {"null", "[]", "3", "\"x\""}) {
        KitAnnot a;
        a.parameters.SetAt("a", "1");
        a.FromJson(text[0] == 'n' ? ZRSharedPtr<const ZRJson>() : Parse(text));
        EXPECT_TRUE(a.sets.empty()) << text;
        EXPECT_EQ(a.parameters.GetCount(), 1) << text;
    }
}

struct ReadCase {
    const char* name;
    const char* json;
    const char* setter;  // counted once
    std::function<bool(const KitAnnot&)> check;
};

const ReadCase kReadCases[] = {
    {"OpacityLowByte", "{\"Opacity\":300}", "Alpha", [](const KitAnnot& a) { return a.alpha == 44; }},
    {"OpacityNotNumber", "{\"Opacity\":\"x\"}", "Alpha", [](const KitAnnot& a) { return a.alpha == 0; }},
    {"ColorAllOnes", "{\"FillColor\":{\"ColorValue\":4294967295}}", "FillColor",
     [](const KitAnnot& a) { return a.fillColor == -1; }},
    {"ColorMinusOne", "{\"FillColor\":{\"ColorValue\":-1}}", "FillColor",
     [](const KitAnnot& a) { return a.fillColor == -1; }},
    {"ColorMissingValue", "{\"StrokeColor\":{\"Alpha\":3}}", "StrokeColor",
     [](const KitAnnot& a) { return a.strokeColor == 0; }},
    {"ColorNotObject", "{\"StrokeColor\":5}", "", [](const KitAnnot& a) { return a.strokeColor == -1; }},
    {"VisibleKindZero", "{\"Visible\":false}", "Visible", [](const KitAnnot& a) { return !a.visible; }},
    {"Dashes", "{\"DashPattern\":[1,\"x\",2.5]}", "DashPattern",
     [](const KitAnnot& a) {
         return a.dashPattern.GetSize() == 3 && a.dashPattern[1] == 0.0f && a.dashPattern[2] == 2.5f;
     }},
    {"BadBoundary", "{\"Boundary\":{\"Left\":1,\"Top\":2,\"Right\":3}}", "",
     [](const KitAnnot& a) { return a.boundary == CCA_GRect(); }},
    {"BoundaryTooLarge", "{\"Boundary\":{\"Left\":1,\"Top\":2,\"Right\":3,\"Bottom\":1e39}}", "",
     [](const KitAnnot& a) { return a.boundary == CCA_GRect(); }},
    {"ParameterNotString", "{\"Parameters\":{\"n\":5,\"s\":\"t\"}}", "",
     [](const KitAnnot& a) {
         CCA_String n, s;
         return a.parameters.Lookup("n", n) && n.IsEmpty() && a.parameters.Lookup("s", s) && s.str() == "t";
     }},
};

class AnnotReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AnnotReadTest, AppliesThePresentKey) {
    const ReadCase& c = GetParam();
    KitAnnot a;
    a.FromJson(Parse(c.json));
    if (*c.setter) {
        EXPECT_EQ(a.Sets(c.setter), 1);
    }
    EXPECT_TRUE(c.check(a));
}

INSTANTIATE_TEST_SUITE_P(Keys, AnnotReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST(AnnotJson, FreeTextBoundarySetAgainAfterTheAppearance) {
    const char* withBox = "{\"Boundary\":{\"Left\":1,\"Top\":2,\"Right\":3,\"Bottom\":4},\"Appearance\":[]}";
    KitAnnot text(1, G_AnnotType_FreeText);
    text.FromJson(Parse(withBox));
    EXPECT_EQ(text.Sets("Boundary"), 2);
    EXPECT_EQ(text.Sets("CreateAppearance"), 1);
    EXPECT_EQ(text.boundary, CCA_GRect(1, 2, 3, 4));

    KitAnnot stamp(1, G_AnnotType_Stamp);
    stamp.FromJson(Parse(withBox));
    EXPECT_EQ(stamp.Sets("Boundary"), 1);

    KitAnnot noBox(1, G_AnnotType_FreeText);
    noBox.FromJson(Parse("{\"Boundary\":[1,2,3,4]}"));
    EXPECT_EQ(noBox.Sets("Boundary"), 0);
}

TEST(AnnotJson, AppearanceRebuiltFromItsMember) {
    KitAnnot a;
    zrtest::FakeAppearance& appearance = a.MakeAppearance();
    appearance.Add(1, G_PageObjType_Path);
    appearance.Add(2, G_PageObjType_Path);
    a.FromJson(Parse("{\"Appearance\":[{\"Type\":\"Path\"}]}"));
    EXPECT_EQ(a.Sets("CreateAppearance"), 0);
    EXPECT_EQ(a.appearance.get(), &appearance);
    EXPECT_EQ(appearance.Objects().size(), 1u);

    KitAnnot none;
    none.canCreateAppearance = false;
    none.FromJson(Parse("{\"Appearance\":[]}"));
    EXPECT_EQ(none.Sets("CreateAppearance"), 1);
    EXPECT_EQ(none.appearance, nullptr);
}

TEST(AnnotIndex, MinusOneWhenTheIdIsNotOnThePage) {
    FakeDocument document;
    FakePage page(&document, 0);
    KitAnnot a(42);
    a.page = &page;
    EXPECT_EQ(a.AnnotIndex(), -1);
}

}  // namespace
