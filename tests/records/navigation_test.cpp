#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zrofdapi/G_Navigation.h"
#include "zrofdapi/G_Records.h"

namespace {

const std::string kDest =
    "{\"DestType\":\"XYZ\",\"PageID\":0,\"PageIndex\":-1,\"Left\":0.0,\"Right\":0.0,\"Top\":0.0,\"Bottom\":0.0,"
    "\"Zoom\":0.0}";

std::string Text(const G_Object& r) { return r.ToString().c_str(); }

// One row per record: how to make it, its form new and after FromString("{}"), and
// values other than the defaults in every member that the JSON form carries.
struct Row {
    const char* name;
    std::function<G_Object*()> make;
    std::string fresh;
    std::string fromEmpty;
    std::function<void(G_Object&)> fill;
};

template <class T>
T& As(G_Object& o) {
    return dynamic_cast<T&>(o);
}

std::vector<Row> Rows() {
    return {
        {"Bookmark", [] { return new G_Bookmark; },
         "{\"Type\":\"Bookmark\",\"Text\":\"\",\"BookmarkName\":\"\",\"Dest\":" + kDest + "}",
         "{\"Type\":\"\",\"Text\":\"\",\"BookmarkName\":\"\",\"Dest\":" + kDest + "}",
         [](G_Object& o) {
             auto& b = As<G_Bookmark>(o);
             b.Text = "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0";
             b.BookmarkName = "bm";
             b.Dest->PageIndex = 4;
             b.Dest->Zoom = 2.5f;
         }},
        {"Outline", [] { return new G_OutlineItem; },
         "{\"Type\":\"Outline\",\"Text\":\"\",\"Title\":\"\",\"Count\":0,\"Expanded\":true,\"Actions\":[]}",
         "{\"Type\":\"\",\"Text\":\"\",\"Title\":\"\",\"Count\":0,\"Expanded\":false,\"Actions\":[]}",
         [](G_Object& o) {
             auto& item = As<G_OutlineItem>(o);
             item.Text = "t";
             item.Title = "title";
             item.Count = -3;
             auto* go = new G_ActionGoto;
             go->Dest->PageID = 7;
             item.Actions.Add(go);
             auto* uri = new G_ActionURI;
             uri->URI = "http://127.0.0.1/";
             item.Actions.Add(uri);
             item.Actions.Add(new G_ActionSound);
             item.Actions.Add(new G_ActionMovie);
             item.Actions.Add(new G_ActionGotoA);
         }},
        {"CustomTag", [] { return new G_CustomTagItem; },
         "{\"Type\":\"CustomTag\",\"Text\":\"\",\"ContextRef\":\"\",\"CustomTagName\":\"\",\"ObjData\":[],"
         "\"PageObjRef\":[]}",
         "{\"Type\":\"\",\"Text\":\"\",\"ContextRef\":\"\",\"CustomTagName\":\"\",\"ObjData\":[],\"PageObjRef\":[]}",
         [](G_Object& o) {
             auto& tag = As<G_CustomTagItem>(o);
             tag.Text = "x";
             tag.ContextRef = "ctx";
             tag.CustomTagName = "Name";
             tag.ObjData.Add("a");
             tag.ObjData.Add("b");
             auto* ref = new G_PageObjRef;
             ref->PageID = 3;
             ref->ObjRef.Add(10);
             ref->ObjRef.Add(4294967295u);
             tag.PageObjRef.Add(ref);
         }},
        {"PageObjRef", [] { return new G_PageObjRef; }, "{\"PageID\":0,\"ObjRef\":[]}", "{\"PageID\":0,\"ObjRef\":[]}",
         [](G_Object& o) {
             As<G_PageObjRef>(o).PageID = 9;
             As<G_PageObjRef>(o).ObjRef.Add(1);
         }},
        {"PageObjInfo", [] { return new G_PageObjInfo; }, "{\"PageIndex\":-1,\"ObjType\":\"Unknown\"}",
         "{\"PageIndex\":0,\"ObjType\":\"Unknown\"}",
         [](G_Object& o) {
             As<G_PageObjInfo>(o).PageIndex = 2;
             As<G_PageObjInfo>(o).ObjType = G_PageObjType_Text;
         }},
        {"MetaDatas", [] { return new G_MetaDatas; },
         "{\"DocID\":\"\",\"Title\":\"\",\"Author\":\"\",\"Subject\":\"\",\"Abstract\":\"\",\"CreationDate\":\"\","
         "\"ModDate\":\"\",\"DocUsage\":\"Normal\",\"Cover\":\"\",\"Creator\":\"\",\"CreatorVersion\":\"\","
         "\"Keywords\":\"\",\"CustomMetaDatas\":{}}",
         "{\"DocID\":\"\",\"Title\":\"\",\"Author\":\"\",\"Subject\":\"\",\"Abstract\":\"\",\"CreationDate\":\"\","
         "\"ModDate\":\"\",\"DocUsage\":\"\",\"Cover\":\"\",\"Creator\":\"\",\"CreatorVersion\":\"\","
         "\"Keywords\":\"\",\"CustomMetaDatas\":{}}",
         [](G_Object& o) {
             auto& m = As<G_MetaDatas>(o);
             CCA_String* fields[] = {&m.DocID, &m.Title, &m.Author, &m.Subject, &m.Abstract, &m.CreationDate,
                                     &m.ModDate, &m.DocUsage, &m.Cover, &m.Creator, &m.CreatorVersion, &m.Keywords};
             int n = 0;
             for (CCA_String* f : fields) *f = ("v" + std::to_string(n++)).c_str();
             m.CustomMetaDatas.SetAt("k", "\xE5\x80\xBC");
         }},
        {"AttachmentInfo", [] { return new G_AttachmentInfo; },
         "{\"Name\":\"\",\"Format\":\"\",\"CreationDate\":\"\",\"Size\":0.0,\"FileSize\":0.0,\"FileLoc\":\"\","
         "\"AttachID\":0,\"Visible\":true}",
         "{\"Name\":\"\",\"Format\":\"\",\"CreationDate\":\"\",\"Size\":0.0,\"FileSize\":0.0,\"FileLoc\":\"\","
         "\"AttachID\":0,\"Visible\":false}",
         [](G_Object& o) {
             auto& a = As<G_AttachmentInfo>(o);
             a.Name = "n";
             a.Format = "pdf";
             a.CreationDate = "2024";
             a.Size = 1.5f;
             a.FileSize = 2048.0f;
             a.FileLoc = "/att/1";
             a.AttachID = 3000000000u;
         }},
        {"MultiMediaInfo", [] { return new G_MultiMediaInfo; }, "{\"Type\":\"Image\",\"Format\":\"\",\"FileLoc\":\"\"}",
         "{\"Type\":\"Image\",\"Format\":\"\",\"FileLoc\":\"\"}",
         [](G_Object& o) {
             As<G_MultiMediaInfo>(o).Type = G_MultiMediaInfo::MediaVideo;
             As<G_MultiMediaInfo>(o).Format = "mp4";
             As<G_MultiMediaInfo>(o).FileLoc = "res/v.mp4";
         }},
        {"Font", [] { return new G_Font; },
         "{\"FontName\":\"\",\"FamilyName\":\"\",\"Charset\":\"unicode\",\"Serif\":false,\"Bold\":false,"
         "\"Italic\":false,\"FixedWidth\":false,\"FontFile\":\"\",\"FontID\":\"\"}",
         "{\"FontName\":\"\",\"FamilyName\":\"\",\"Charset\":\"\",\"Serif\":false,\"Bold\":false,"
         "\"Italic\":false,\"FixedWidth\":false,\"FontFile\":\"\",\"FontID\":\"\"}",
         [](G_Object& o) {
             auto& f = As<G_Font>(o);
             f.FontName = "F";
             f.FamilyName = "Fam";
             f.Charset = "gbk";
             f.Serif = f.Bold = f.Italic = f.FixedWidth = true;
             f.FontFile = "f.ttf";
             f.FontID = "12";
         }},
    };
}

TEST(NavigationRecords, NewAndEmptyForms) {
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<G_Object> o(r.make());
        EXPECT_EQ(Text(*o), r.fresh);
        o->FromString("{}");
        EXPECT_EQ(Text(*o), r.fromEmpty);
    }
}

TEST(NavigationRecords, RoundTripThroughTheirText) {
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<G_Object> o(r.make());
        r.fill(*o);
        const std::string text = Text(*o);
        EXPECT_NE(text, r.fresh);
        std::unique_ptr<G_Object> back(r.make());
        back->FromString(text.c_str());
        EXPECT_EQ(Text(*back), text);
    }
}

TEST(NavigationRecords, InputThatIsNotAnObjectChangesNothing) {
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<G_Object> o(r.make());
        r.fill(*o);
        const std::string before = Text(*o);
        for (const char* t : {"[]", "null", "7", "{", "\"x\""}) o->FromString(t);
        o->FromString(nullptr);
        EXPECT_EQ(Text(*o), before);
    }
}

TEST(NavigationRecords, ListsOnlyFromArraysMapsOnlyFromObjects) {
    G_CustomTagItem tag;
    tag.FromString(R"({"ObjData":{"a":"b"},"PageObjRef":{"PageID":1}})");
    EXPECT_EQ(tag.ObjData.GetSize(), 0);
    EXPECT_EQ(tag.PageObjRef.GetSize(), 0);
    G_MetaDatas meta;
    meta.FromString(R"({"CustomMetaDatas":["a","b"]})");
    EXPECT_EQ(meta.CustomMetaDatas.GetCount(), 0);
    G_OutlineItem item;
    item.FromString(R"({"Actions":{"ActionType":"URI"}})");
    EXPECT_EQ(item.Actions.GetSize(), 0);
    G_PageObjRef ref;
    ref.FromString(R"({"ObjRef":[1,"two",-3,4]})");
    ASSERT_EQ(ref.ObjRef.GetSize(), 4);
    EXPECT_EQ(ref.ObjRef[1], 0u);
    EXPECT_EQ(ref.ObjRef[2], 0u);
    EXPECT_EQ(ref.ObjRef[3], 4u);
}

TEST(NavigationRecords, OutlineReadsTheFiveKindsAndAppends) {
    G_OutlineItem item;
    const char* text = R"({"Actions":[{"ActionType":"URI","URI":"u"},{"ActionType":"Script"},{}]})";
    item.FromString(text);
    ASSERT_EQ(item.Actions.GetSize(), 2);
    EXPECT_EQ(item.Actions[0]->ActionType, G_Action::ActionURI);
    EXPECT_STREQ(dynamic_cast<G_ActionURI*>(item.Actions[0])->URI.c_str(), "u");
    EXPECT_EQ(item.Actions[1]->ActionType, G_Action::ActionGoto);
    item.FromString(text);
    EXPECT_EQ(item.Actions.GetSize(), 4);
    // Writing takes every kind.
    item.Actions.Add(new G_ActionRendition);
    item.Actions.Add(nullptr);
    EXPECT_NE(Text(item).find("\"ActionType\":\"Rendition\""), std::string::npos);
}

TEST(NavigationRecords, OutlineCopiesKeepTheFiveKindsWithOwnDestinations) {
    auto* src = new G_OutlineItem;
    src->Type = "Renamed";
    auto* go = new G_ActionGoto;
    go->Dest->PageID = 11;
    src->Actions.Add(go);
    src->Actions.Add(new G_ActionURI);
    src->Actions.Add(new G_ActionRendition);
    src->Actions.Add(nullptr);
    G_OutlineItem copy(*src);
    G_OutlineItem assigned;
    assigned.Actions.Add(new G_ActionScript);
    assigned = *src;
    EXPECT_STREQ(copy.Type.c_str(), "Outline");
    EXPECT_STREQ(assigned.Type.c_str(), "Renamed");
    for (G_OutlineItem* c : {&copy, &assigned}) {
        ASSERT_EQ(c->Actions.GetSize(), 2);
        EXPECT_EQ(c->Actions[0]->ActionType, G_Action::ActionGoto);
        EXPECT_EQ(c->Actions[1]->ActionType, G_Action::ActionURI);
        EXPECT_NE(dynamic_cast<G_ActionGoto*>(c->Actions[0])->Dest, go->Dest);
    }
    delete static_cast<G_NodeData*>(src);
    EXPECT_EQ(dynamic_cast<G_ActionGoto*>(copy.Actions[0])->Dest->PageID, 11u);
    EXPECT_EQ(dynamic_cast<G_ActionGoto*>(assigned.Actions[0])->Dest->PageID, 11u);

    G_OutlineItem& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.Actions.GetSize(), 2);
}

TEST(NavigationRecords, CustomTagCopiesOwnTheirReferences) {
    auto* src = new G_CustomTagItem;
    src->ContextRef = "c";
    src->ObjData.Add("d");
    auto* ref = new G_PageObjRef;
    ref->PageID = 5;
    ref->ObjRef.Add(8);
    src->PageObjRef.Add(ref);
    G_CustomTagItem copy(*src);
    G_CustomTagItem assigned;
    assigned.PageObjRef.Add(new G_PageObjRef);
    assigned = *src;
    delete static_cast<G_Object*>(src);
    for (G_CustomTagItem* c : {&copy, &assigned}) {
        EXPECT_STREQ(c->ContextRef.c_str(), "c");
        ASSERT_EQ(c->ObjData.GetSize(), 1);
        ASSERT_EQ(c->PageObjRef.GetSize(), 1);
        EXPECT_EQ(c->PageObjRef[0]->PageID, 5u);
        EXPECT_EQ(c->PageObjRef[0]->ObjRef[0], 8u);
    }
    G_CustomTagItem& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.PageObjRef.GetSize(), 1);
}

TEST(NavigationRecords, BookmarkCopiesOwnTheirDestination) {
    auto* src = new G_Bookmark;
    src->Type = "Other";
    src->Dest->PageIndex = 6;
    G_Bookmark copy(*src);
    G_Bookmark assigned;
    G_Dest* own = assigned.Dest;
    assigned = *src;
    EXPECT_STREQ(copy.Type.c_str(), "Bookmark");
    EXPECT_STREQ(assigned.Type.c_str(), "Other");
    EXPECT_EQ(assigned.Dest, own);
    delete static_cast<G_NodeData*>(src);
    EXPECT_EQ(copy.Dest->PageIndex, 6);
    EXPECT_EQ(assigned.Dest->PageIndex, 6);
    G_Bookmark& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.Dest->PageIndex, 6);
}

TEST(NavigationRecords, PageObjInfoWritesThePathOnlyWhenThereIsOne) {
    G_PageObjInfo info;
    info.ObjType = G_PageObjType_Path;
    EXPECT_EQ(info.ToJson()->MemberCount(), 2);
    info.PathData.MoveTo(1, 2);
    info.PathData.LineTo(3.5f, 4);
    info.PathData.ClosePath();
    EXPECT_EQ(Text(info),
              "{\"PageIndex\":-1,\"ObjType\":\"Path\",\"PathData\":{\"Points\":[{\"X\":1.0,\"Y\":2.0,\"Type\":\"MoveTo\","
              "\"Close\":false},{\"X\":3.5,\"Y\":4.0,\"Type\":\"LineTo\",\"Close\":true}]}}");
    G_PageObjInfo copy(info);
    info.FromString(R"({"ObjType":"Text","PathData":{"Points":[]}})");
    EXPECT_EQ(info.PathData, copy.PathData) << "the path is never read";
    EXPECT_EQ(info.PageIndex, 0);
    EXPECT_EQ(info.ObjType, G_PageObjType_Text);
}

TEST(NavigationRecords, FontSetFontAndEmbedding) {
    G_Font f;
    EXPECT_FALSE(f.IsEmbedFont());
    f.SetFont("Bold", "TRUE");
    EXPECT_FALSE(f.Bold);
    f.SetFont("Bold", "true");
    EXPECT_TRUE(f.Bold);
    f.SetFont("Bold", "yes");
    EXPECT_FALSE(f.Bold);
    const std::string before = Text(f);
    f.SetFont("bold", "true");
    f.SetFont("Weight", "700");
    EXPECT_EQ(Text(f), before);
    f.SetFont("FontFile", "a.ttf");
    f.SetFont("Charset", "gbk");
    EXPECT_TRUE(f.IsEmbedFont());
    EXPECT_STREQ(f.Charset.c_str(), "gbk");
    G_Font copy(f);
    EXPECT_EQ(Text(copy), Text(f));
}

TEST(NavigationRecords, MetadataMapEntriesAreReplacedOrKept) {
    G_MetaDatas m;
    m.CustomMetaDatas.SetAt("keep", "1");
    m.CustomMetaDatas.SetAt("swap", "old");
    m.FromString("{}");
    EXPECT_EQ(m.CustomMetaDatas.GetCount(), 2);
    m.FromString(R"({"CustomMetaDatas":{"swap":"new","num":5}})");
    CCA_String v;
    ASSERT_TRUE(m.CustomMetaDatas.Lookup("swap", v));
    EXPECT_STREQ(v.c_str(), "new");
    ASSERT_TRUE(m.CustomMetaDatas.Lookup("keep", v));
    EXPECT_STREQ(v.c_str(), "1");
    ASSERT_TRUE(m.CustomMetaDatas.Lookup("num", v));
    EXPECT_STREQ(v.c_str(), "");
    G_MetaDatas copy(m);
    m.CustomMetaDatas.RemoveAll();
    EXPECT_EQ(copy.CustomMetaDatas.GetCount(), 3);
}

TEST(NavigationRecords, MediaTypeNames) {
    G_MultiMediaInfo m;
    for (const char* name : {"Image", "Audio", "Video"}) {
        m.FromString(("{\"Type\":\"" + std::string(name) + "\"}").c_str());
        EXPECT_NE(Text(m).find(std::string("\"Type\":\"") + name + "\""), std::string::npos);
    }
    m.FromString("{\"Type\":\"video\"}");
    EXPECT_EQ(m.Type, G_MultiMediaInfo::MediaImage);
    m.Type = static_cast<enum G_MultiMediaInfo::MediaType>(0);
    EXPECT_NE(Text(m).find("\"Type\":\"Image\""), std::string::npos);
}

TEST(NavigationRecords, PlainRecordsKeepTheirDefaults) {
    const G_Preferences p;
    EXPECT_EQ(p.Value1, 0);
    EXPECT_EQ(p.Value2, 1);
    EXPECT_TRUE(p.Flag1 && p.Flag2 && p.Flag3 && p.Flag4);
    G_Permissions a;
    G_Permissions b;
    a = b;
    (void)a;
}

}  // namespace
