#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zrofdapi/G_Action.h"

namespace {

const char* const kNewDest =
    "{\"DestType\":\"XYZ\",\"PageID\":0,\"PageIndex\":-1,\"Left\":0.0,\"Right\":0.0,\"Top\":0.0,\"Bottom\":0.0,"
    "\"Zoom\":0.0}";

std::string Text(const G_Object& r) { return r.ToString().c_str(); }

// One row per kind: how to make it, its kind, its printed form new and after
// FromString("{}"), and a setter of values other than the defaults.
struct Kind {
    const char* name;
    std::function<G_Action*()> make;
    enum G_Action::ActionType type;
    std::string fresh;
    std::string fromEmpty;
    std::function<void(G_Action&)> fill;
};

template <class T>
T& As(G_Action& a) {
    return dynamic_cast<T&>(a);
}

std::vector<Kind> Kinds() {
    const std::string click = "{\"EventType\":\"CLICK\",\"ActionType\":";
    const std::string dO = "{\"EventType\":\"DO\",\"ActionType\":";
    return {
        {"Goto", [] { return new G_ActionGoto; }, G_Action::ActionGoto,
         click + "\"Goto\",\"Dest\":" + kNewDest + ",\"BookmarkName\":\"\"}",
         dO + "\"Goto\",\"Dest\":" + kNewDest + ",\"BookmarkName\":\"\"}",
         [](G_Action& a) {
             auto& g = As<G_ActionGoto>(a);
             g.BookmarkName = "\xE4\xB9\xA6\xE7\xAD\xBE";
             g.Dest->DestType = G_Dest::DestFitR;
             g.Dest->PageID = 4000000000u;
             g.Dest->PageIndex = 7;
             g.Dest->Left = 1.5f;
             g.Dest->Right = -2.25f;
             g.Dest->Top = 3.0f;
             g.Dest->Bottom = 0.1f;
             g.Dest->Zoom = 2.0f;
         }},
        {"URI", [] { return new G_ActionURI; }, G_Action::ActionURI,
         click + "\"URI\",\"URI\":\"\",\"Base\":\"\"}", dO + "\"URI\",\"URI\":\"\",\"Base\":\"\"}",
         [](G_Action& a) {
             As<G_ActionURI>(a).URI = "http://127.0.0.1/a?b=\"c\"";
             As<G_ActionURI>(a).Base = "base";
         }},
        {"Sound", [] { return new G_ActionSound; }, G_Action::ActionSound,
         click + "\"Sound\",\"ResourceID\":0,\"Volume\":100,\"Repeat\":false,\"Synchronous\":false}",
         dO + "\"Sound\",\"ResourceID\":0,\"Volume\":0,\"Repeat\":false,\"Synchronous\":false}",
         [](G_Action& a) {
             auto& s = As<G_ActionSound>(a);
             s.ResourceID = 4294967295u;
             s.Volume = -5;
             s.Repeat = true;
             s.Synchronous = true;
         }},
        {"Movie", [] { return new G_ActionMovie; }, G_Action::ActionMovie,
         click + "\"Movie\",\"ResourceID\":0,\"Operator\":\"Play\"}",
         dO + "\"Movie\",\"ResourceID\":0,\"Operator\":\"Play\"}",
         [](G_Action& a) {
             As<G_ActionMovie>(a).ResourceID = 9;
             As<G_ActionMovie>(a).Operator = G_ActionMovie::OperatorResume;
         }},
        {"GotoA", [] { return new G_ActionGotoA; }, G_Action::ActionGotoA,
         click + "\"GotoA\",\"AttachID\":0,\"NewWindow\":false}",
         dO + "\"GotoA\",\"AttachID\":0,\"NewWindow\":false}",
         [](G_Action& a) {
             As<G_ActionGotoA>(a).AttachID = 3000000000u;
             As<G_ActionGotoA>(a).NewWindow = true;
         }},
        {"Script", [] { return new G_ActionScript; }, G_Action::ActionScript,
         click + "\"Script\",\"Type\":\"\",\"Script\":\"\"}", dO + "\"Script\",\"Type\":\"\",\"Script\":\"\"}",
         [](G_Action& a) {
             As<G_ActionScript>(a).Type = "JavaScript";
             As<G_ActionScript>(a).Script = "app.alert('x');\n";
         }},
        {"Goto3DView", [] { return new G_ActionGoTo3DView; }, G_Action::ActionGoTo3DView,
         click + "\"Goto3DView\",\"ResourceID\":0,\"FormFiledID\":0,\"Type\":\"\",\"Value\":\"\"}",
         dO + "\"Goto3DView\",\"ResourceID\":0,\"FormFiledID\":0,\"Type\":\"\",\"Value\":\"\"}",
         [](G_Action& a) {
             auto& v = As<G_ActionGoTo3DView>(a);
             v.ResourceID = 1;
             v.FormFiledID = 2;
             v.Type = "T";
             v.Value = "V";
         }},
        {"ResetForm", [] { return new G_ActionRestForm; }, G_Action::ActionResetForm,
         click + "\"ResetForm\"}", dO + "\"ResetForm\"}", [](G_Action&) {}},
        {"SubmitForm", [] { return new G_ActionSubmitForm; }, G_Action::ActionSubmitForm,
         click + "\"SubmitForm\"}", dO + "\"SubmitForm\"}", [](G_Action&) {}},
        {"GoToView", [] { return new G_ActionGoToView; }, G_Action::ActionGoToView,
         click + "\"Goto\",\"ResourceID\":0,\"Type\":\"\"}", dO + "\"Goto\",\"ResourceID\":0,\"Type\":\"\"}",
         [](G_Action& a) {
             As<G_ActionGoToView>(a).ResourceID = 12;
             As<G_ActionGoToView>(a).Type = "Named";
         }},
        {"Rendition", [] { return new G_ActionRendition; }, G_Action::ActionRendition,
         click + "\"Rendition\",\"FileName\":\"\",\"ResourceID\":0,\"RepeatCount\":1.0}",
         dO + "\"Rendition\",\"FileName\":\"\",\"ResourceID\":0,\"RepeatCount\":1.0}",
         [](G_Action& a) {
             auto& r = As<G_ActionRendition>(a);
             r.FileName = "clip.mp4";
             r.ResourceID = 77;
             r.RepeatCount = 0.5f;
         }},
    };
}

// Values other than the defaults in every kind, the event included.
std::unique_ptr<G_Action> Filled(const Kind& k) {
    std::unique_ptr<G_Action> a(k.make());
    a->EventType = G_Action::EventLeave;
    a->Region.MoveTo(1, 2);
    a->Region.LineTo(3, 4);
    k.fill(*a);
    return a;
}

TEST(Actions, NewRecordsPrintEveryKeyInOrder) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<G_Action> a(k.make());
        EXPECT_EQ(a->ActionType, k.type);
        EXPECT_EQ(a->EventType, G_Action::EventClick);
        EXPECT_TRUE(a->Region.IsEmpty());
        EXPECT_EQ(Text(*a), k.fresh);
        CCA_String out("stale");
        a->ToString(out);
        EXPECT_EQ(std::string(out.c_str()), k.fresh);
    }
    EXPECT_EQ(Text(G_Dest()), kNewDest);
}

TEST(Actions, EmptyObjectResetsScalarsToTheReadDefaults) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<G_Action> a(k.make());
        a->FromString("{}");
        EXPECT_EQ(Text(*a), k.fromEmpty);
        EXPECT_EQ(a->ActionType, k.type);
    }
    G_Dest d;
    d.FromString("{}");
    EXPECT_EQ(d.PageIndex, 0);
}

TEST(Actions, EveryKindRoundTripsThroughItsText) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<G_Action> a = Filled(k);
        const std::string text = Text(*a);
        std::unique_ptr<G_Action> back(k.make());
        back->FromString(text.c_str());
        EXPECT_EQ(Text(*back), text);
        EXPECT_EQ(back->EventType, G_Action::EventLeave);
        EXPECT_TRUE(back->Region.IsEmpty()) << "the region has no JSON form";
    }
}

TEST(Actions, PrintsTypedValues) {
    G_ActionSound s;
    s.ResourceID = 4294967295u;
    s.Volume = -5;
    s.Repeat = true;
    EXPECT_EQ(Text(s),
              "{\"EventType\":\"CLICK\",\"ActionType\":\"Sound\",\"ResourceID\":4294967295,\"Volume\":-5,"
              "\"Repeat\":true,\"Synchronous\":false}");
    G_Dest d;
    d.DestType = G_Dest::DestFitH;
    d.Zoom = 1.25f;
    d.Left = -0.5f;
    EXPECT_EQ(Text(d),
              "{\"DestType\":\"FitH\",\"PageID\":0,\"PageIndex\":-1,\"Left\":-0.5,\"Right\":0.0,\"Top\":0.0,"
              "\"Bottom\":0.0,\"Zoom\":1.25}");
}

TEST(Actions, KindIsNeverRead) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<G_Action> a(k.make());
        a->FromString("{\"EventType\":\"DBCLICK\",\"ActionType\":\"URI\"}");
        EXPECT_EQ(a->ActionType, k.type);
        EXPECT_EQ(a->EventType, G_Action::EventDbClick);
    }
    // The view writes "Goto" and reads back as a view.
    G_ActionGoToView v;
    G_ActionGoToView back;
    back.FromString(v.ToString());
    EXPECT_EQ(back.ActionType, G_Action::ActionGoToView);
}

TEST(Actions, UnknownNamesReadAsTheFirstOfTheirTable) {
    G_ActionMovie m;
    m.Operator = G_ActionMovie::OperatorStop;
    m.FromString("{\"Operator\":\"stop\"}");
    EXPECT_EQ(m.Operator, G_ActionMovie::OperatorPlay);
    m.Operator = static_cast<enum G_ActionMovie::Operator>(9);
    EXPECT_NE(Text(m).find("\"Operator\":\"Play\""), std::string::npos);

    G_Dest d;
    d.FromString("{\"DestType\":\"fitr\"}");
    EXPECT_EQ(d.DestType, G_Dest::DestXYZ);
    d.DestType = static_cast<enum G_Dest::DestType>(-1);
    EXPECT_NE(Text(d).find("\"DestType\":\"XYZ\""), std::string::npos);
    for (const char* name : {"XYZ", "Fit", "FitH", "FitV", "FitR"}) {
        d.FromString(("{\"DestType\":\"" + std::string(name) + "\"}").c_str());
        EXPECT_NE(Text(d).find("\"DestType\":\"" + std::string(name) + "\""), std::string::npos) << name;
    }
    for (const char* name : {"Play", "Stop", "Pause", "Resume"}) {
        m.FromString(("{\"Operator\":\"" + std::string(name) + "\"}").c_str());
        EXPECT_NE(Text(m).find("\"Operator\":\"" + std::string(name) + "\""), std::string::npos) << name;
    }
}

TEST(Actions, InputThatIsNotAnObjectChangesNothing) {
    const char* const texts[] = {"not json", "{\"EventType\":", "[]", "null", "42", "\"DO\"", "[{}]", ""};
    for (const Kind& k : Kinds()) {
        std::unique_ptr<G_Action> a = Filled(k);
        const std::string before = Text(*a);
        for (const char* t : texts) {
            SCOPED_TRACE(std::string(k.name) + " " + t);
            a->FromString(t);
            EXPECT_EQ(Text(*a), before);
        }
        a->FromString(nullptr);
        a->FromJson(ZRSharedPtr<const ZRJson>());
        EXPECT_EQ(Text(*a), before);
        EXPECT_EQ(a->Region.GetPointCount(), 2);
    }
}

TEST(Actions, DestinationIsReadOnlyFromAnObject) {
    G_ActionGoto g;
    g.Dest->PageID = 5;
    g.Dest->Zoom = 3.0f;
    for (const char* dest : {"null", "[]", "1", "\"XYZ\"", "[{\"PageID\":9}]"}) {
        SCOPED_TRACE(dest);
        g.FromString(("{\"BookmarkName\":\"b\",\"Dest\":" + std::string(dest) + "}").c_str());
        EXPECT_EQ(g.Dest->PageID, 5u);
        EXPECT_EQ(g.Dest->Zoom, 3.0f);
        EXPECT_EQ(std::string(g.BookmarkName.c_str()), "b");
    }
    g.FromString("{\"Dest\":{\"PageID\":9}}");
    EXPECT_EQ(g.Dest->PageID, 9u);
    EXPECT_EQ(g.Dest->Zoom, 0.0f);
    EXPECT_EQ(g.Dest->PageIndex, 0);
}

TEST(Actions, KeysOfTheWrongTypeGiveTheGetterDefault) {
    G_ActionSound s;
    s.FromString("{\"EventType\":3,\"ResourceID\":-1,\"Volume\":\"loud\",\"Repeat\":1,\"Synchronous\":\"true\"}");
    EXPECT_EQ(s.EventType, G_Action::EventDO);
    EXPECT_EQ(s.ResourceID, 0u);
    EXPECT_EQ(s.Volume, 0);
    EXPECT_FALSE(s.Repeat);
    EXPECT_FALSE(s.Synchronous);

    G_ActionRendition r;
    r.FromString("{\"FileName\":7,\"ResourceID\":1.5,\"RepeatCount\":\"2\"}");
    EXPECT_EQ(std::string(r.FileName.c_str()), "");
    EXPECT_EQ(r.ResourceID, 0u);
    EXPECT_EQ(r.RepeatCount, 1.0f);

    G_Dest d;
    d.FromString("{\"PageID\":4294967296,\"PageIndex\":2147483648,\"Left\":\"1\",\"Zoom\":2}");
    EXPECT_EQ(d.PageID, 0u);
    EXPECT_EQ(d.PageIndex, 0);
    EXPECT_EQ(d.Left, 0.0f);
    EXPECT_EQ(d.Zoom, 2.0f) << "an integer reads as a float";
}

TEST(Actions, CopiesAndAssignmentsOutliveTheirSource) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<G_Action> src = Filled(k);
        const std::string text = Text(*src);
        const CCA_Path region = src->Region;
        std::unique_ptr<G_Action> copied;
        std::unique_ptr<G_Action> assigned(k.make());
        // Copy and assign through the kind's own operations.
        switch (k.type) {
#define ZR_KIND(T)                                                   \
    copied.reset(new T(dynamic_cast<const T&>(*src)));               \
    dynamic_cast<T&>(*assigned) = dynamic_cast<const T&>(*src);      \
    break
            case G_Action::ActionGoto: ZR_KIND(G_ActionGoto);
            case G_Action::ActionURI: ZR_KIND(G_ActionURI);
            case G_Action::ActionSound: ZR_KIND(G_ActionSound);
            case G_Action::ActionMovie: ZR_KIND(G_ActionMovie);
            case G_Action::ActionGotoA: ZR_KIND(G_ActionGotoA);
            case G_Action::ActionScript: ZR_KIND(G_ActionScript);
            case G_Action::ActionGoTo3DView: ZR_KIND(G_ActionGoTo3DView);
            case G_Action::ActionResetForm: ZR_KIND(G_ActionRestForm);
            case G_Action::ActionSubmitForm: ZR_KIND(G_ActionSubmitForm);
            case G_Action::ActionGoToView: ZR_KIND(G_ActionGoToView);
            case G_Action::ActionRendition: ZR_KIND(G_ActionRendition);
#undef ZR_KIND
        }
        src.reset();
        for (G_Action* a : {copied.get(), assigned.get()}) {
            EXPECT_EQ(Text(*a), text);
            EXPECT_EQ(a->Region, region);
            EXPECT_EQ(a->ActionType, k.type);
        }
        G_Object* asObject = copied.release();
        delete asObject;
    }
}

TEST(Actions, GotoOwnsItsDestination) {
    auto* src = new G_ActionGoto;
    src->Dest->PageID = 42;
    G_ActionGoto copy(*src);
    G_ActionGoto target;
    G_Dest* own = target.Dest;
    target = *src;
    EXPECT_NE(copy.Dest, src->Dest);
    EXPECT_EQ(target.Dest, own) << "assignment copies into the target's own destination";
    delete src;
    EXPECT_EQ(copy.Dest->PageID, 42u);
    EXPECT_EQ(target.Dest->PageID, 42u);

    G_ActionGoto& self = target;
    target = self;
    EXPECT_EQ(target.Dest, own);
    EXPECT_EQ(target.Dest->PageID, 42u);
}

TEST(Dest, IsValid) {
    struct Row {
        uint32_t id;
        int32_t index;
        float left, top, right, bottom, zoom;
        bool valid;
    };
    const Row rows[] = {
        {5, 0, 0, 0, 0, 0, 0, false},
        {0, 0, 0, 0, 0, 0, 1, true},
        {0, -1, 10, 0, 0, 0, 0, false},
        {0, -1, 0, 0, 0, 0, 1, false},
        {1, -1, 0, 0, 0, 0, 1, true},
        {0, 3, 0, 0, 0, 0, 0.0001f, true},
        {0, 3, 0, 0, 0, 0, 0.00009f, false},
        {0, 3, 0, 0, 0, -0.0001f, 0, true},
        {0, 3, -0.00009f, 0.00009f, 0.00009f, -0.00009f, 0.00009f, false},
        {0, 3, 0, 0.00011f, 0, 0, 0, true},
        {0, 3, 0, 0, -0.00011f, 0, 0, true},
        {0, -2, 0, 0, 0, 0, 1, true},
    };
    for (const Row& r : rows) {
        G_Dest d;
        d.PageID = r.id;
        d.PageIndex = r.index;
        d.Left = r.left;
        d.Top = r.top;
        d.Right = r.right;
        d.Bottom = r.bottom;
        d.Zoom = r.zoom;
        EXPECT_EQ(d.IsValid(), r.valid) << r.id << " " << r.index << " " << r.left << " " << r.top << " "
                                        << r.right << " " << r.bottom << " " << r.zoom;
    }
}

// Host code names both the members and their enumeration types.
TEST(Actions, HostCodeUsesMembersAndTheirTypes) {
    G_ActionMovie m;
    enum G_Action::EventType event = m.EventType;
    enum G_Action::ActionType kind = m.ActionType;
    enum G_ActionMovie::Operator op = m.Operator;
    G_Dest d;
    enum G_Dest::DestType dt = d.DestType;
    m.Operator = G_ActionMovie::OperatorPause;
    d.DestType = G_Dest::DestFitV;
    EXPECT_EQ(event, G_Action::EventClick);
    EXPECT_EQ(kind, G_Action::ActionMovie);
    EXPECT_EQ(op, G_ActionMovie::OperatorPlay);
    EXPECT_EQ(dt, G_Dest::DestXYZ);
    EXPECT_EQ(std::string(ActionTypeToString(m.ActionType).c_str()), "Movie");
    EXPECT_EQ(sizeof(m.EventType), 4u);
    EXPECT_EQ(sizeof(m.ActionType), 4u);
    EXPECT_EQ(sizeof(d.DestType), 4u);
}

}  // namespace
