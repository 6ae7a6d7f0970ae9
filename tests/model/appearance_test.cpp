// Appearances, layers and page-object handles: index rules, moves, the JSON form of
// a container, the page-text mark of layers, and concurrent use of one container.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakeModel.h"
#include "FakeObjects.h"

using zrtest::FakeAppearance;
using zrtest::FakeDocument;
using zrtest::FakeLayer;
using zrtest::FakePage;
using zrtest::FakeTextPage;
using zrtest::ImplOf;
using zrtest::Level;
using zrtest::MakeFakeObject;
using Lines = std::vector<std::string>;

namespace {

// These tests call the public methods of an appearance (the container of page objects) or of a
// layer in front of it, then compare three things: the hook calls that the fake container
// recorded, the trace lines in the process log, and the ids left in order. The hook lines show
// what got past the argument checks and with which values. The process log is shared between
// tests, so it has to be cleared before a check that depends on it. The last test edits one
// container from several threads and counts the objects afterwards.
ZRSharedPtr<const ZRJson> Json(const char* text) { return ZRJsonFactory::Parse(text); }

class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { zrtest::ProcessLog().Clear(); }

    // [A B C D] as the ids 1 2 3 4, hooks cleared.
    void FillFour() {
        // The id of an object is its index plus one here, which the tests below use to name what
        // moved or went. The hooks are cleared last, so that the filling does not show up in the
        // expected lines.
        for (unsigned id = 1; id <= 4; ++id) box.Add(id, G_PageObjType_Path);
        box.hooks.Clear();
    }
    bool Logged(const std::string& line) { return zrtest::ProcessLog().Has(Level::Trace, line); }

    FakeAppearance box;
};

// ---- index rules

TEST_F(AppearanceTest, InsertNormalisesTheIndex) {
    // An index from 0 to count - 1 reaches the hook unchanged, and anything else arrives as -1.
    // With three objects, 2 stays 2, while 3, 6 and -5 become -1. In an empty container even 0
    // becomes -1.
    const struct {
        int existing;
        int index;
        int hookIndex;
    } rows[] = {{3, -5, -1}, {3, -1, -1}, {3, 3, -1}, {3, 6, -1}, {0, 0, -1}, {3, 1, 1}, {3, 0, 0}, {3, 2, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.existing) + " " + std::to_string(r.index));
        const std::string hookIndex = std::to_string(r.hookIndex);
        // The two overloads need a container each. In a shared one the first insertion would raise
        // the count from 3 to 4, and index 3 would then be in range for the second.
        FakeAppearance byObject;
        FakeAppearance byType;
        for (int i = 0; i < r.existing; ++i) {
            byObject.Add(static_cast<unsigned>(i + 1), G_PageObjType_Path);
            byType.Add(static_cast<unsigned>(i + 1), G_PageObjType_Path);
        }
        // The rows {0, 0} and {3, 0} log the same text, so without this the count of 2 below would
        // find lines of an earlier row.
        zrtest::ProcessLog().Clear();
        IG_PageObject* object = MakeFakeObject(9, G_PageObjType_Image, CCA_GRect(), &byObject);
        EXPECT_EQ(byObject.InsertPageObject(object, r.index), object);
        EXPECT_EQ(byObject.hooks.Lines(), Lines{"_InsertPageObject(#9," + hookIndex + ")"});
        IG_PageObject* made = byType.InsertPageObject(G_PageObjType_Text, r.index, true);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsRuntime());
        // The type overload hands its hook the type, the normalised index and the runtime flag: 4
        // is the text type and 1 is the true passed above.
        EXPECT_EQ(byType.hooks.Lines(), Lines{"_InsertPageObject(4," + hookIndex + ",1)"});
        // The trace carries the index as the caller gave it, before it is normalised. The two
        // lines come from the two overloads.
        EXPECT_EQ(zrtest::ProcessLog().Count(Level::Trace,
                                             "IG_Appearance::InsertPageObject, index(" + std::to_string(r.index) + ")"),
                  2);
    }
}

TEST_F(AppearanceTest, NullObjectNeverReachesTheHook) {
    EXPECT_EQ(box.InsertPageObject(nullptr, 0), nullptr);
    EXPECT_TRUE(box.hooks.Lines().empty());
}

// With three objects, -1 is passed on to the hook, which finds nothing, while 3 and -2 are
// answered with null before the hook is called. A refused look-up is still traced.
TEST_F(AppearanceTest, LookupsPassMinusOneOnAndRefuseTheRest) {
    box.Add(1, G_PageObjType_Path);
    box.Add(2, G_PageObjType_Text);
    box.Add(3, G_PageObjType_Path);
    box.hooks.Clear();
    EXPECT_EQ(box.PageObject(-1), nullptr);
    EXPECT_EQ(box.hooks.Lines(), Lines{"_PageObject(-1)"});
    box.hooks.Clear();
    EXPECT_EQ(box.PageObject(3), nullptr);
    EXPECT_EQ(box.PageObject(-2), nullptr);
    EXPECT_TRUE(box.hooks.Lines().empty());
    EXPECT_EQ(box.PageObject(1)->PageObjectID(), 2u);
    EXPECT_TRUE(Logged("IG_Appearance::PageObject, index(-2)"));
    EXPECT_EQ(box.PageObjectCount(), 3);

    EXPECT_EQ(box.PageObjectByID(3)->PageObjectID(), 3u);
    EXPECT_EQ(box.PageObjectByID(4294967295u), nullptr);
    // The largest 32-bit id is printed as a signed number, hence -1 in the trace.
    EXPECT_TRUE(Logged("IG_Appearance::PageObjectByID, id(-1)"));
}

TEST_F(AppearanceTest, RemovalsCheckTheRangeAndPassTheKeepFlag) {
    FillFour();
    // Removal is stricter than look-up: -1 is refused here as well. With four objects, 4 is the
    // first index past the end.
    for (int index : {-1, 4, 9}) EXPECT_EQ(box.RemovePageObject(index, true), nullptr);
    EXPECT_EQ(box.RemovePageObjectByID(77, true), nullptr);
    EXPECT_EQ(box.Ids(), "1 2 3 4");
    // Looking for an id goes through the look-up hook, so some lines are expected here. Only the
    // removal hook must stay silent.
    for (const std::string& line : box.hooks.Lines()) EXPECT_EQ(line.find("_RemovePageObject"), std::string::npos);
    EXPECT_TRUE(Logged("IG_Appearance::RemovePageObject, index(-1)"));
    EXPECT_TRUE(Logged("IG_Appearance::RemovePageObjectByID, id(77)"));

    box.hooks.Clear();
    // With the keep flag set, the container gives the object up and the caller owns it, so the
    // test holds it in a unique_ptr.
    std::unique_ptr<IG_PageObject> kept(box.RemovePageObject(1, true));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->PageObjectID(), 2u);
    // Without the flag the hook deletes the object and the call returns null. A null result
    // therefore does not mean that the removal failed.
    EXPECT_EQ(box.RemovePageObject(0, false), nullptr);
    EXPECT_EQ(box.hooks.Lines(), (Lines{"_PageObject(1)", "_RemovePageObject(1,1)", "_PageObject(0)",
                                        "_RemovePageObject(0,0)"}));
    box.hooks.Clear();
    EXPECT_EQ(box.RemovePageObjectByID(4, false), nullptr);
    // Ids 3 and 4 are left at this point. The search asks index 0, finds id 4 at index 1 and
    // removes there.
    EXPECT_EQ(box.hooks.Lines(), (Lines{"_PageObject(0)", "_PageObject(1)", "_RemovePageObject(1,0)"}));
    // Id 2 is missing from the list because it was kept, not deleted.
    EXPECT_EQ(box.Deleted(), (std::vector<unsigned>{1, 4}));
    EXPECT_EQ(box.Ids(), "3");
}

// ---- moves

TEST_F(AppearanceTest, MoveLandsBeforeTheObjectAtTheSourceIndex) {
    // The source index counts positions before the removal. Moving forward, the target is one
    // less, because taking the object out shifts the rest down: for {0, 2}, 1 leaves "2 3 4" and
    // goes in at 1, giving "2 1 3 4". Moving backward or onto itself, the target is the source
    // index. A source index equal to the count, as in {0, 4}, means the end.
    const struct {
        int cur;
        int src;
        const char* order;
        int target;
    } rows[] = {
        {0, 2, "2 1 3 4", 1}, {0, 4, "2 3 4 1", 3}, {3, 0, "4 1 2 3", 0}, {1, 2, "1 2 3 4", 1},
        {2, 4, "1 2 4 3", 3}, {3, 3, "1 2 3 4", 3}, {1, 1, "1 2 3 4", 1}, {3, 4, "1 2 3 4", 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.cur) + "->" + std::to_string(r.src));
        FakeAppearance a;
        for (unsigned id = 1; id <= 4; ++id) a.Add(id, G_PageObjType_Path);
        a.hooks.Clear();
        EXPECT_TRUE(a.MovePageObjectToIndex(r.cur, r.src));
        EXPECT_EQ(a.Ids(), r.order);
        // The target goes to the insertion hook as it is, without the rule of InsertPageObject.
        // For {0, 4} the hook gets 3 with three objects left, not -1. The 1 in the removal line is
        // the keep flag, without which the object would be deleted before it could go back in.
        EXPECT_EQ(a.hooks.Lines(), (Lines{"_RemovePageObject(" + std::to_string(r.cur) + ",1)",
                                          "_InsertPageObject(#" + std::to_string(r.cur + 1) + "," +
                                              std::to_string(r.target) + ")"}));
        EXPECT_TRUE(a.Deleted().empty());
    }
}

TEST_F(AppearanceTest, MoveRefusesIndicesOutOfRange) {
    FillFour();
    // The two limits differ. The current index must name an object, so 4 is refused, while the
    // source index may equal the count, so 5 is the first one refused.
    const std::pair<int, int> rows[] = {{0, 5}, {-1, 0}, {4, 0}, {0, -1}, {-3, 9}};
    for (const auto& r : rows) {
        zrtest::ProcessLog().Clear();
        EXPECT_FALSE(box.MovePageObjectToIndex(r.first, r.second));
        const std::string call = "IG_Appearance::MovePageObjectToIndex, curIndex(" + std::to_string(r.first) +
                                 "), srcIndex(" + std::to_string(r.second) + ")";
        // The call is traced with its raw arguments even when it is refused, and a second trace
        // line reports the refusal.
        EXPECT_TRUE(Logged(call));
        EXPECT_TRUE(Logged("IG_Appearance::MovePageObjectToIndex \xE8\xB6\x85\xE5\x87\xBA\xE8\xBE\xB9\xE7\x95\x8C"
                           "\xE8\x8C\x83\xE5\x9B\xB4"));
    }
    // Both indices are checked before anything is taken out, so a refused move has nothing to
    // undo.
    EXPECT_TRUE(box.hooks.Lines().empty());
    EXPECT_EQ(box.Ids(), "1 2 3 4");
}

TEST_F(AppearanceTest, MoveWhoseRemovalFailsInsertsNothing) {
    FillFour();
    // The removal at index 1 is made to fail. The move must stop there, since it has no object to
    // insert, and the order stays as it was.
    box.failRemoveAt = {1};
    EXPECT_FALSE(box.MovePageObjectToIndex(1, 3));
    EXPECT_EQ(box.hooks.Lines(), Lines{"_RemovePageObject(1,1)"});
    EXPECT_EQ(box.Ids(), "1 2 3 4");
}

TEST_F(AppearanceTest, MoveWhoseInsertionFailsPutsTheObjectBack) {
    FillFour();
    // Only the first insertion is refused. Source index 4 gives target 3, and after the refusal
    // the object goes back in at its old index 1. The move reports failure, but the order is
    // intact.
    box.insertObjectFailures = 1;
    EXPECT_FALSE(box.MovePageObjectToIndex(1, 4));
    EXPECT_EQ(box.hooks.Lines(), (Lines{"_RemovePageObject(1,1)", "_InsertPageObject(#2,3)", "_InsertPageObject(#2,1)"}));
    EXPECT_EQ(box.Ids(), "1 2 3 4");
}

TEST_F(AppearanceTest, MoveRefusedTwiceDeletesTheObject) {
    FillFour();
    // Both the insertion at the target and the one that puts the object back are refused. Nobody
    // owns the object then, so the move has to delete it. The false returned here goes with a
    // changed container, unlike the failures above.
    box.insertObjectFailures = 2;
    EXPECT_FALSE(box.MovePageObjectToIndex(0, 2));
    EXPECT_EQ(box.hooks.Lines(), (Lines{"_RemovePageObject(0,1)", "_InsertPageObject(#1,1)", "_InsertPageObject(#1,0)"}));
    EXPECT_EQ(box.Ids(), "2 3 4");  // and the leak checker sees no lost object
}

// ---- JSON form

TEST_F(AppearanceTest, FromJsonOfAnythingButAnArrayChangesNothing) {
    FillFour();
    // These parse to an object, a null, a number and a string that merely contains brackets. The
    // kind of value is checked before the old objects are removed, otherwise bad input would empty
    // the container.
    for (const char* text : {"{\"Type\":\"Text\"}", "null", "3", "\"[]\""}) box.FromJson(Json(text));
    box.FromJson(ZRSharedPtr<const ZRJson>());
    EXPECT_TRUE(box.hooks.Lines().empty());
    EXPECT_EQ(box.Ids(), "1 2 3 4");
}

TEST_F(AppearanceTest, FromJsonRemovesEverythingLastFirst) {
    box.Add(1, G_PageObjType_Path);
    box.Add(2, G_PageObjType_Path);
    // This puts a null at index 2, between ids 2 and 3. It is removed through the hook like the
    // others but leaves no id in the deleted list.
    box.Put({nullptr});
    box.Add(3, G_PageObjType_Path);
    box.hooks.Clear();
    box.FromJson(Json("[]"));
    // Going from the last index down keeps the lower indices valid while the container shrinks.
    // The 0 flag has the hook delete the objects.
    EXPECT_EQ(box.hooks.Lines(), (Lines{"_RemovePageObject(3,0)", "_RemovePageObject(2,0)", "_RemovePageObject(1,0)",
                                        "_RemovePageObject(0,0)"}));
    EXPECT_EQ(box.PageObjectCount(), 0);
    EXPECT_EQ(box.Deleted(), (std::vector<unsigned>{3, 2, 1}));
}

TEST_F(AppearanceTest, FromJsonMakesAnObjectPerElementThatReadsIt) {
    box.Add(1, G_PageObjType_Path);
    box.hooks.Clear();
    // Insertion of an image will return null, so the second element of the array is skipped and
    // the reading goes on with the next.
    box.failTypes = {G_PageObjType_Image};
    ZRSharedPtr<const ZRJson> json =
        Json(R"([{"Type":"Text","RunTime":true,"Name":"a"},{"Type":"Image","Name":"skipped"},)"
             R"({"Type":"Path","RunTime":"yes","Name":"b"},{"Type":"text"},{},5])");
    box.FromJson(json);
    // The old object goes first, then each element is appended with index -1. The runtime flag is
    // 1 only for a JSON true, so the string "yes" gives 0. The lower-case "text", the empty object
    // and the bare number have no known type and are inserted as type 0.
    EXPECT_EQ(box.hooks.Lines(),
              (Lines{"_RemovePageObject(0,0)", "_InsertPageObject(4,-1,1)", "_InsertPageObject(1,-1,0)",
                     "_InsertPageObject(2,-1,0)", "_InsertPageObject(0,-1,0)", "_InsertPageObject(0,-1,0)",
                     "_InsertPageObject(0,-1,0)"}));
    const std::vector<IG_PageObject*> made = box.Objects();
    ASSERT_EQ(made.size(), 5u);
    // These are the array positions behind the five objects made. Position 1 is the refused image.
    const int elements[] = {0, 2, 3, 4, 5};
    for (size_t i = 0; i < made.size(); ++i) {
        zrtest::FakeObjectImpl& impl = ImplOf(*made[i]);
        EXPECT_EQ(impl.fromJsonCalls, 1);
        // The pointers are compared, not the contents: an object is handed the element inside the
        // parsed array, not a copy of it.
        EXPECT_EQ(impl.lastJson.get(), json->At(elements[i])) << i;
    }
    EXPECT_EQ(made[0]->PageObjectType(), G_PageObjType_Text);
    EXPECT_TRUE(made[0]->IsRuntime());
    EXPECT_EQ(made[1]->PageObjectType(), G_PageObjType_Path);
    EXPECT_FALSE(made[1]->IsRuntime());
    EXPECT_EQ(made[2]->PageObjectType(), 0);

    // Each element shares the array's owner: it outlives the caller's pointer.
    json = ZRSharedPtr<const ZRJson>();
    EXPECT_STREQ(ImplOf(*made[0]).lastJson->GetString("Name"), "a");
    EXPECT_STREQ(ImplOf(*made[1]).lastJson->GetString("Name"), "b");
}

TEST_F(AppearanceTest, ToJsonSkipsNullObjectsAndEmptyForms) {
    box.Add(1, G_PageObjType_Text)->SetName("first");
    box.Put({nullptr});
    // This object will answer with an empty form. It is left out of the array just as the null is,
    // so only ids 1 and 3 appear.
    ImplOf(*box.Add(2, G_PageObjType_Path)).emptyJson = true;
    box.Add(3, G_PageObjType_Image);
    EXPECT_STREQ(box.ToJson()->ToString().c_str(),
                 R"([{"Type":"Text","RunTime":false,"ID":1,"Name":"first"},)"
                 R"({"Type":"Image","RunTime":false,"ID":3,"Name":""}])");
    // An empty container gives an empty array, not a null pointer.
    EXPECT_STREQ(FakeAppearance().ToJson()->ToString().c_str(), "[]");
}

TEST_F(AppearanceTest, ToJsonThenFromJsonReproducesTheObjects) {
    box.Add(1, G_PageObjType_Text)->SetName("t");
    box.Add(2, G_PageObjType_Path)->SetName("p");
    box.Add(3, G_PageObjType_SVG);
    // The new object goes in at index 1, between ids 1 and 2, so the round trip also has to keep
    // an order that does not follow the insertions.
    box.InsertPageObject(G_PageObjType_Composite, 1, true)->SetName("c");
    const ZRSharedPtr<ZRJson> json = box.ToJson();
    FakeAppearance copy;
    copy.FromJson(json);
    EXPECT_EQ(copy.Ids(), box.Ids());
    // Comparing the text of a second pass covers types, names, ids and runtime flags at once.
    EXPECT_EQ(copy.ToJson()->ToString(), json->ToString());
    EXPECT_TRUE(copy.PageObject(1)->IsRuntime());
}

TEST_F(AppearanceTest, HandlesFindTheirIndex) {
    FillFour();
    EXPECT_EQ(box.PageObject(2)->PageObjectIndex(), 2);
    // This object names the box as its container without being in it. The index is found by
    // comparing ids, so it gets the position of the real object 3.
    std::unique_ptr<IG_PageObject> loose(MakeFakeObject(3, G_PageObjType_Path, CCA_GRect(), &box));
    EXPECT_EQ(loose->PageObjectIndex(), 2) << "the first object with its id";
    std::unique_ptr<IG_PageObject> stranger(MakeFakeObject(8, G_PageObjType_Path, CCA_GRect(), &box));
    EXPECT_EQ(stranger->PageObjectIndex(), -1);
    // Id 1 exists in the box, but this object has no container to search, so the answer is -1.
    std::unique_ptr<IG_PageObject> detached(MakeFakeObject(1, G_PageObjType_Path));
    EXPECT_EQ(detached->PageObjectIndex(), -1);
}

// ---- layers

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zrtest::ProcessLog().Clear();
        page.textPageFactory = [](const TextpageParseParam&) -> IG_TextPage* { return new FakeTextPage; };
        layer.Objects().Add(1, G_PageObjType_Text);
        layer.Objects().Add(2, G_PageObjType_Path);
        // The first request is spent here, so that later answers of Rebuilt depend only on what a
        // test did.
        Rebuilt();
    }
    // Whether the page rebuilt its text page since the last call.
    bool Rebuilt() {
        // Asking for the text page builds it when the page is marked, and that uses the mark up.
        // The question is therefore not repeatable: a second call straight after a true answer
        // gives false.
        const int before = page.textPageCalls;
        page.TextPage(ZRSharedPtr<const ZRJson>());
        return page.textPageCalls != before;
    }

    // The page points to the document and the layer to the page. Members are destroyed in reverse
    // order, so this order keeps the pointers valid.
    FakeDocument doc;
    FakePage page{&doc, 0};
    FakeLayer layer{&page};
};

TEST_F(LayerTest, TextInsertsAndRemovalsMarkThePageWhateverTheOutcome) {
    struct Row {
        const char* name;
        std::function<void(FakeLayer&)> op;
        bool marks;
    };
    // The mark follows the type of the object, not the result: a refused text insertion or removal
    // still marks. Where no object is found, as with index 2 or id 9, there is no type to go by
    // and no mark. A move does not mark, even for text.
    const Row rows[] = {
        {"insert text object", [](FakeLayer& l) { l.InsertPageObject(MakeFakeObject(5, G_PageObjType_Text, {}, &l.Objects()), 0); }, true},
        {"insert path object", [](FakeLayer& l) { l.InsertPageObject(MakeFakeObject(6, G_PageObjType_Path, {}, &l.Objects()), 0); }, false},
        {"insert text object refused",
         [](FakeLayer& l) {
             l.Objects().insertObjectFailures = 1;
             // A refused insertion leaves the object with the caller, so the test must own it.
             std::unique_ptr<IG_PageObject> o(MakeFakeObject(5, G_PageObjType_Text));
             EXPECT_EQ(l.InsertPageObject(o.get(), 0), nullptr);
         },
         true},
        {"insert null", [](FakeLayer& l) { EXPECT_EQ(l.InsertPageObject(nullptr, 0), nullptr); }, false},
        {"insert text type", [](FakeLayer& l) { EXPECT_NE(l.InsertPageObject(G_PageObjType_Text, 0, false), nullptr); }, true},
        {"insert text type refused",
         [](FakeLayer& l) {
             l.Objects().failTypes = {G_PageObjType_Text};
             EXPECT_EQ(l.InsertPageObject(G_PageObjType_Text, 0, false), nullptr);
         },
         true},
        {"insert path type", [](FakeLayer& l) { l.InsertPageObject(G_PageObjType_Path, -1, false); }, false},
        {"remove text by index", [](FakeLayer& l) { EXPECT_EQ(l.RemovePageObject(0, false), nullptr); }, true},
        {"remove path by index", [](FakeLayer& l) { l.RemovePageObject(1, false); }, false},
        {"remove text by index refused",
         [](FakeLayer& l) {
             l.Objects().failRemoveAt = {0};
             EXPECT_EQ(l.RemovePageObject(0, false), nullptr);
         },
         true},
        {"remove out of range", [](FakeLayer& l) { EXPECT_EQ(l.RemovePageObject(2, false), nullptr); }, false},
        {"remove text by id", [](FakeLayer& l) { delete l.RemovePageObjectByID(1, true); }, true},
        {"remove path by id", [](FakeLayer& l) { l.RemovePageObjectByID(2, false); }, false},
        {"remove unknown id", [](FakeLayer& l) { EXPECT_EQ(l.RemovePageObjectByID(9, false), nullptr); }, false},
        {"move text", [](FakeLayer& l) { EXPECT_TRUE(l.MovePageObjectToIndex(0, 2)); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The mark belongs to the shared page, while the operations change the layer. Each row
        // therefore gets new objects, and the call of Rebuilt below clears what an earlier row
        // left.
        FakeLayer fresh(&page);
        fresh.Objects().Add(1, G_PageObjType_Text);
        fresh.Objects().Add(2, G_PageObjType_Path);
        Rebuilt();
        r.op(fresh);
        EXPECT_EQ(Rebuilt(), r.marks);
    }
}

TEST_F(LayerTest, RemovalByIndexLooksUpAndRemovesTheSameObject) {
    layer.Objects().hooks.Clear();
    EXPECT_EQ(layer.RemovePageObject(0, false), nullptr);
    // The first look-up is the layer finding out the type, which it must do while the object still
    // exists. The second is the check of the appearance before it removes.
    EXPECT_EQ(layer.Objects().hooks.Lines(), (Lines{"_PageObject(0)", "_PageObject(0)", "_RemovePageObject(0,0)"}));
    EXPECT_EQ(layer.Objects().Deleted(), std::vector<unsigned>{1});
}

TEST_F(LayerTest, ForwardsLookupsMovesAndReloads) {
    // The const reference makes sure that the look-ups can be called on a const layer.
    const FakeLayer& constLayer = layer;
    EXPECT_EQ(constLayer.PageObjectCount(), 2);
    EXPECT_EQ(constLayer.PageObject(1)->PageObjectID(), 2u);
    EXPECT_EQ(constLayer.PageObjectByID(1)->PageObjectID(), 1u);
    EXPECT_EQ(constLayer.PageObject(-1), nullptr);
    EXPECT_TRUE(layer.MovePageObjectToIndex(1, 0));
    EXPECT_EQ(layer.Objects().Ids(), "2 1");
    layer.Objects().hooks.Clear();
    layer.ReloadPageObject();
    EXPECT_EQ(layer.Objects().hooks.Lines(), Lines{"_ReloadPageObject"});
}

TEST_F(LayerTest, LayerWithoutAppearanceAnswersNothingAndMarksNothing) {
    FakeLayer empty(&page, nullptr);
    std::unique_ptr<IG_PageObject> text(MakeFakeObject(5, G_PageObjType_Text));
    EXPECT_EQ(empty.InsertPageObject(text.get(), 0), nullptr);
    EXPECT_EQ(empty.InsertPageObject(G_PageObjType_Text, 0, false), nullptr);
    EXPECT_EQ(empty.RemovePageObject(0, false), nullptr);
    EXPECT_EQ(empty.RemovePageObjectByID(5, false), nullptr);
    EXPECT_FALSE(empty.MovePageObjectToIndex(0, 0));
    EXPECT_EQ(empty.PageObject(0), nullptr);
    EXPECT_EQ(empty.PageObjectByID(5), nullptr);
    EXPECT_EQ(empty.PageObjectCount(), 0);
    empty.ReloadPageObject();
    // A text insertion without an appearance leaves no mark, unlike one that an existing
    // appearance refuses.
    EXPECT_FALSE(Rebuilt());
}

TEST_F(LayerTest, DeletingALayerDeletesItsAppearance) {
    auto* doomed = new FakeLayer(&page);
    doomed->Objects().Add(1, G_PageObjType_Text);
    zrtest::ProcessLog().Clear();
    delete doomed;  // the leak checker sees the appearance and its object go
    EXPECT_EQ(zrtest::ProcessLog().Count(Level::Trace, "IG_Appearance::~IG_Appearance"), 1);
}

// ---- threads

TEST_F(AppearanceTest, ConcurrentEditsKeepTheContainerConsistent) {
    for (unsigned id = 1; id <= 20; ++id) box.Add(id, G_PageObjType_Path);
    constexpr int kWriters = 4;
    constexpr int kRounds = 200;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // The writer number is captured by value, because the loop changes the variable while the
        // threads run.
        threads.emplace_back([&, w] {
            for (int i = 0; i < kRounds; ++i) {
                // The indices run from -2 to 22 here and from 0 to 29 in the removal, so the
                // threads hit the ends and the refused range as well as the middle.
                box.InsertPageObject(G_PageObjType_Text, (i * 7 + w) % 25 - 2, false);
                box.RemovePageObject((i * 3 + w) % 30, false);
                box.MovePageObjectToIndex(i % 20, (i * 5) % 21);
                if (i % 20 == 0) box.ToJson();
            }
        });
    }
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                // Writers may change the container right after this, so the count is only a hint,
                // and the look-ups below must cope with indices that have gone out of range.
                const int count = box.PageObjectCount();
                // Only the look-ups: an object a writer removes is freed at once, so
                // a reader may not use what it found.
                for (int i = -1; i <= count; ++i) (void)box.PageObject(i);
                box.PageObjectByID(5);
                box.ToJson();
            }
        });
    }
    // The writers finish first and only then are the readers told to stop. Joining a reader before
    // the flag is set would wait for ever.
    for (int w = 0; w < kWriters; ++w) threads[static_cast<size_t>(w)].join();
    stop = true;
    for (size_t t = kWriters; t < threads.size(); ++t) threads[t].join();

    // Every object made is either in the container or was deleted by the hook, once.
    const std::vector<IG_PageObject*> left = box.Objects();
    std::set<unsigned> ids;
    for (IG_PageObject* o : left) {
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(ids.insert(o->PageObjectID()).second);
        // One id is added per object, so the size of the set minus one is the position in the
        // list.
        EXPECT_EQ(o->PageObjectIndex(), static_cast<int>(ids.size()) - 1);
    }
    const std::vector<unsigned> deleted = box.Deleted();
    // The set already holds the ids still in the container, so an id that is both present and
    // deleted, or deleted twice, fails here.
    for (unsigned id : deleted) EXPECT_TRUE(ids.insert(id).second) << id;
    // The total is 20 + 4 * 200 = 820: the objects added at the start and one insertion per writer
    // and round. A smaller number means a lost object.
    EXPECT_EQ(ids.size(), 20u + kWriters * kRounds);
    EXPECT_EQ(box.ToJson()->Size(), static_cast<int>(left.size()));
}

}  // namespace
