/*
 * Checks how a package keeps its table of loaded documents, using a fake plugin whose hooks write
 * to a journal. Documents are told apart by document index and version. A successful load or
 * lookup adds a reference, and a close gives one back. The document is deleted when its count
 * reaches zero, unless the caller asks to keep it or it is modified. Tests read the journal for
 * destructor and hook lines, and the process-wide log for trace lines, so both must start clean.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "FakeModel.h"
#include "zrofdapi/IG_Package.h"

using zrtest::FakeDocument;
using zrtest::FakeJournal;
using zrtest::FakePackage;

// A copy would free the private data and the owned user data twice.
static_assert(!std::is_copy_constructible<IG_Package>::value, "packages are not copied");
static_assert(!std::is_copy_assignable<IG_Package>::value, "packages are not copied");

namespace {

class PackageTest : public ::testing::Test {
protected:
    // The process log is shared by the whole test run. Lines left by an earlier test would satisfy
    // searches such as the one in TraceLines.
    void SetUp() override { zrtest::ProcessLog().Clear(); }

    // As a fixture member it outlives the packages that tests create on their stack, so destructor
    // lines still have somewhere to go.
    FakeJournal journal;
};

// The cast is unchecked, so it may be used only on documents that came from a fake package.
FakeDocument* AsFake(IG_Document* d) { return static_cast<FakeDocument*>(d); }

TEST_F(PackageTest, SetDocumentCountSizesTheTable) {
    FakePackage package(3, &journal);
    EXPECT_EQ(package.DocumentCount(), 3);
    package.SetDocumentCount(5);
    EXPECT_EQ(package.DocumentCount(), 5);
    package.SetDocumentCount(-2);
    // A negative count is taken as zero: -2 leaves an empty table.
    EXPECT_EQ(package.DocumentCount(), 0);
}

TEST_F(PackageTest, SetDocumentCountForgetsLoadedDocumentsWithoutLeakingItsRecords) {
    FakePackage package(2, &journal);
    // This document sits in slot 1, which the shrink to one slot below cuts off.
    IG_Document* doc = package.LoadDocument(1, 0, ZRSharedPtr<ZRJson>());
    ASSERT_NE(doc, nullptr);
    // The slots are emptied: the document is no longer the package's (the leak
    // checker sees a record left behind).
    package.SetDocumentCount(1);
    EXPECT_EQ(package.DocumentCount(), 1);
    EXPECT_EQ(package.Document(0, 0), nullptr);
    package.SetDocumentCount(3);
    // Growing from 1 to 3 gives fresh empty slots; the document that once sat at index 1 does not
    // come back.
    EXPECT_EQ(package.Document(1, 0), nullptr);
    EXPECT_FALSE(journal.Has("~FakeDocument(1,0)"));
    // Resizing did not delete the document, so the test is its owner now and must free it.
    delete doc;
}

// One requested version, the version the loaded document should report, and whether it should be
// read-only.
struct VersionCase {
    int requested;
    int expectedVersion;
    bool readOnly;
};

class PackageVersionTest : public PackageTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PackageVersionTest, OldVersionsAreReadOnlyTheLatestWritable) {
    const VersionCase c = GetParam();
    FakePackage package(1, &journal);
    package.versionCounts = {3};
    // Document 0 has three versions, 0 to 2. A request for -1 means the latest, so it resolves to
    // 3 - 1 = 2 and stays writable, while 0 and 1 become read-only.
    IG_Document* doc = package.LoadDocument(0, c.requested, ZRSharedPtr<ZRJson>());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->VersionIndex(), c.expectedVersion);
    EXPECT_EQ(doc->IsReadOnly(), c.readOnly);
    // The flag lives in the current authority bits.
    EXPECT_EQ((AsFake(doc)->currentAuthority & 0x4000) != 0, c.readOnly);
    // The hook receives the number as it was asked for: with -1 the journal holds
    // "_LoadDocument(0,-1)", although the document then reports version 2.
    EXPECT_TRUE(journal.Has("_LoadDocument(0," + std::to_string(c.requested) + ")"));
    package.CloseDocument(doc, false);
}

INSTANTIATE_TEST_SUITE_P(Versions, PackageVersionTest,
                         ::testing::Values(VersionCase{0, 0, true}, VersionCase{1, 1, true}, VersionCase{2, 2, false},
                                           VersionCase{-1, 2, false}));

TEST_F(PackageTest, ReloadingAnOldVersionMakesItReadOnlyAgain) {
    FakePackage package(1, &journal);
    package.versionCounts = {2};
    IG_Document* doc = package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>());
    ASSERT_NE(doc, nullptr);
    doc->SetReadOnly(false);
    EXPECT_FALSE(doc->IsReadOnly());
    // The second load finds the document already in the table, yet still applies the version rule:
    // version 0 of 2 is not the latest, so the cleared flag is set again. Two loads also mean two
    // closes below.
    EXPECT_EQ(package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>()), doc);
    EXPECT_TRUE(doc->IsReadOnly());
    package.CloseDocument(doc, false);
    package.CloseDocument(doc, false);
}

TEST_F(PackageTest, LoadsAreSharedAndClosesCounted) {
    FakePackage package(1, &journal);
    auto options = ZRJsonFactory::Parse("{\"k\":1}");
    IG_Document* first = package.LoadDocument(0, 0, options);
    // Served from the table without calling the hook, so the null options of this call do not
    // replace the ones recorded by the first.
    IG_Document* second = package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(package.loadCalls, 1);
    EXPECT_EQ(package.lastOptions.get(), options.get());

    package.CloseDocument(first, false);
    EXPECT_FALSE(journal.Has("~FakeDocument(0,0)"));
    // The count runs 2 after both loads, 1 after the close above, and 2 again through this lookup.
    // That is why two more closes are needed before the document is deleted.
    EXPECT_EQ(package.Document(0, 0), first);  // still loaded (and counted again)
    package.CloseDocument(first, false);
    EXPECT_FALSE(journal.Has("~FakeDocument(0,0)"));
    package.CloseDocument(first, false);
    EXPECT_EQ(journal.Count("~FakeDocument(0,0)"), 1);
    EXPECT_EQ(package.Document(0, 0), nullptr);
}

TEST_F(PackageTest, KeepNeverDeletesAndAClosedCountIsNotGivenBackTwice) {
    FakePackage package(1, &journal);
    IG_Document* doc = package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>());
    ASSERT_NE(doc, nullptr);
    package.CloseDocument(doc, true);  // count 1 -> 0, kept
    EXPECT_FALSE(journal.Has("~FakeDocument(0,0)"));
    package.CloseDocument(doc, false);  // count already 0: ignored
    // Had the ignored close pushed the count below zero, the load and close that follow would not
    // balance out to one deletion.
    EXPECT_FALSE(journal.Has("~FakeDocument(0,0)"));

    // A kept document stays in its slot with a count of 0. This load raises it to 1, and the next
    // close, without the keep argument, deletes it.
    EXPECT_EQ(package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>()), doc);  // found again, no new load
    EXPECT_EQ(package.loadCalls, 1);
    package.CloseDocument(doc, false);
    EXPECT_EQ(journal.Count("~FakeDocument(0,0)"), 1);
}

TEST_F(PackageTest, AModifiedDocumentStaysUntilItIsSaved) {
    FakePackage package(1, &journal);
    IG_Document* doc = package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>());
    ASSERT_NE(doc, nullptr);
    // A modified document survives a count of zero and stays in the table, so its changes are not
    // lost and a later load returns the same object.
    AsFake(doc)->modified = true;
    package.CloseDocument(doc, false);
    EXPECT_FALSE(journal.Has("~FakeDocument(0,0)"));
    EXPECT_EQ(package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>()), doc);
    EXPECT_EQ(package.loadCalls, 1);
    // Clearing the flag deletes nothing by itself; the document goes with the next close that
    // brings the count from 1 to 0.
    AsFake(doc)->modified = false;
    package.CloseDocument(doc, false);
    EXPECT_EQ(journal.Count("~FakeDocument(0,0)"), 1);
}

TEST_F(PackageTest, CloseDocumentIgnoresStrangers) {
    FakePackage package(2, &journal);
    package.CloseDocument(nullptr, false);
    // This document and the next one live on the stack. If the package deleted either of them, it
    // would be destroyed a second time at the end of the test.
    FakeDocument outside(&package, 7, 0, 1);  // index outside the table
    package.CloseDocument(&outside, false);
    FakeDocument unlisted(&package, 1, 0, 1);  // inside the table, never loaded
    package.CloseDocument(&unlisted, false);
    EXPECT_EQ(package.DocumentCount(), 2);
}

TEST_F(PackageTest, DocumentNeverLoads) {
    FakePackage package(2, &journal);
    package.versionCounts = {3, 1};
    EXPECT_EQ(package.Document(0, 0), nullptr);
    // Version -1 asks for the latest version, here 2 of 0 to 2. A lookup that misses does not fall
    // back to loading.
    EXPECT_EQ(package.Document(0, -1), nullptr);
    EXPECT_EQ(package.loadCalls, 0);

    IG_Document* old = package.LoadDocument(0, 1, ZRSharedPtr<ZRJson>());
    ASSERT_NE(old, nullptr);
    // A version is loaded, but not the latest one.
    EXPECT_EQ(package.Document(0, -1), nullptr);
    EXPECT_EQ(package.Document(0, 2), nullptr);
    // A successful lookup counts as a reference, so the old version now has two: one is given back
    // just below and the other at the end of the test.
    EXPECT_EQ(package.Document(0, 1), old);
    package.CloseDocument(old, false);

    IG_Document* latest = package.LoadDocument(0, 2, ZRSharedPtr<ZRJson>());
    EXPECT_EQ(package.Document(0, -1), latest);

    // Index 2 equals the document count and is the first one past the end.
    for (int bad : {-1, 2, 100}) EXPECT_EQ(package.Document(bad, 0), nullptr) << bad;
    EXPECT_EQ(package.Document(0, -2), nullptr);
    EXPECT_EQ(package.loadCalls, 2);
    package.CloseDocument(latest, false);
    package.CloseDocument(latest, false);
    package.CloseDocument(old, false);
    EXPECT_EQ(journal.Count("~FakeDocument(0,1)"), 1);
    EXPECT_EQ(journal.Count("~FakeDocument(0,2)"), 1);
}

TEST_F(PackageTest, LoadDocumentOutOfRangeOrFailingGivesNull) {
    FakePackage package(1, &journal);
    EXPECT_EQ(package.LoadDocument(-1, 0, ZRSharedPtr<ZRJson>()), nullptr);
    EXPECT_EQ(package.LoadDocument(1, 0, ZRSharedPtr<ZRJson>()), nullptr);
    // The range is checked before the plugin is asked, so neither bad index reaches the hook.
    EXPECT_EQ(package.loadCalls, 0);
    package.failLoad = true;
    EXPECT_EQ(package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>()), nullptr);
    EXPECT_EQ(package.loadCalls, 1);
    // A failed load leaves the slot empty; no record with a null document is kept.
    EXPECT_EQ(package.Document(0, 0), nullptr);
}

// A plugin that hands out a document it already gave before.
class CachingPackage : public FakePackage {
public:
    using FakePackage::FakePackage;
    IG_Document* cached = nullptr;

protected:
    IG_Document* _LoadDocument(int d, int v, ZRSharedPtr<ZRJson> o) override {
        // After the first call the arguments no longer matter: a request for version 1 gets the
        // document made for version 0.
        if (!cached) cached = FakePackage::_LoadDocument(d, v, o);
        return cached;
    }
};

TEST_F(PackageTest, AHookAnsweringAKnownDocumentGetsNoSecondOwner) {
    CachingPackage package(1, &journal);
    package.versionCounts = {2};
    IG_Document* doc = package.LoadDocument(0, 0, ZRSharedPtr<ZRJson>());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(package.LoadDocument(0, 1, ZRSharedPtr<ZRJson>()), doc);  // Document(0,1) misses
    package.CloseAllDocument();
    // A second record for the same pointer would make the package delete the document twice here.
    EXPECT_EQ(journal.Count("~FakeDocument(0,0)"), 1);
}

// Reads the index stored in each document rather than its slot in the table, so a test can see
// that both were moved together.
std::vector<int> Indices(const std::vector<IG_Document*>& docs) {
    std::vector<int> out;
    for (IG_Document* d : docs) out.push_back(d->DocumentIndex());
    return out;
}

// A package of three documents, each loaded once.
class AddDocumentTest : public PackageTest {
protected:
    void SetUp() override {
        // The base set-up clears the process log and would otherwise be skipped by this override.
        PackageTest::SetUp();
        package = std::make_unique<FakePackage>(3, &journal);
        for (int i = 0; i < 3; ++i) docs.push_back(package->LoadDocument(i, 0, ZRSharedPtr<ZRJson>()));
        // Drops the lines written by the three loads, so a test can compare the whole journal with
        // what AddDocument wrote.
        journal.Clear();
    }

    // Members of this class are destroyed before those of the base, so the package goes while the
    // journal still exists.
    std::unique_ptr<FakePackage> package;
    std::vector<IG_Document*> docs;
};

TEST_F(AddDocumentTest, AtZeroMovesEveryDocumentUp) {
    IG_Document* added = package->AddDocument(0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(journal.Lines(), std::vector<std::string>{"_AddDocument(0)"});
    EXPECT_EQ(package->DocumentCount(), 4);
    EXPECT_EQ(added->DocumentIndex(), 0);
    // Inserting at 0 shifts the stored indices from 0, 1, 2 to 1, 2, 3; the lookups below check
    // that the table slots moved along with them.
    EXPECT_EQ(Indices(docs), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(package->Document(1, 0), docs[0]);
    EXPECT_EQ(package->Document(3, 0), docs[2]);
    EXPECT_EQ(package->Document(0, 0), added);
    // The added document carries one reference (Document added a second one).
    package->CloseDocument(added, false);
    package->CloseDocument(added, false);
    EXPECT_EQ(journal.Count("~FakeDocument(0,0)"), 1);
}

TEST_F(AddDocumentTest, MinusOneGoesInFrontOfTheLastDocument) {
    IG_Document* added = package->AddDocument(-1);
    ASSERT_NE(added, nullptr);
    // With three documents, -1 becomes 3 - 1 = 2 before the hook is called. The new document takes
    // slot 2 and the old last one moves to 3.
    EXPECT_TRUE(journal.Has("_AddDocument(2)"));
    EXPECT_EQ(added->DocumentIndex(), 2);
    EXPECT_EQ(Indices(docs), (std::vector<int>{0, 1, 3}));
}

TEST_F(AddDocumentTest, TheCountAppends) {
    IG_Document* added = package->AddDocument(3);
    ASSERT_NE(added, nullptr);
    // An index equal to the count is still valid and moves nothing.
    EXPECT_EQ(added->DocumentIndex(), 3);
    EXPECT_EQ(Indices(docs), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(package->DocumentCount(), 4);
}

TEST_F(AddDocumentTest, OutOfRangeGivesNullWithoutAskingThePlugin) {
    // With three documents the accepted range is -1 to 3, so -2 and 4 are the nearest values
    // outside it.
    for (int bad : {-2, 4, 100}) EXPECT_EQ(package->AddDocument(bad), nullptr) << bad;
    EXPECT_EQ(package->addCalls, 0);
    EXPECT_EQ(package->DocumentCount(), 3);
    EXPECT_EQ(Indices(docs), (std::vector<int>{0, 1, 2}));
}

TEST_F(AddDocumentTest, AFailingHookLeavesNoPhantomDocument) {
    package->failAdd = true;
    EXPECT_EQ(package->AddDocument(1), nullptr);
    EXPECT_EQ(package->addCalls, 1);
    // Neither the count nor the stored indices may change until the hook has delivered a document,
    // or slot 1 would be left empty.
    EXPECT_EQ(package->DocumentCount(), 3);
    EXPECT_EQ(Indices(docs), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(package->Document(1, 0), docs[1]);
    package->CloseDocument(docs[1], false);
}

// Each document still holds the reference from its load, so this call deletes without waiting for
// the counts to reach zero.
TEST_F(AddDocumentTest, CloseAllDocumentDeletesEveryLoadedDocument) {
    package->CloseAllDocument();
    EXPECT_EQ(package->DocumentCount(), 0);
    for (const char* line : {"~FakeDocument(0,0)", "~FakeDocument(1,0)", "~FakeDocument(2,0)"})
        EXPECT_EQ(journal.Count(line), 1) << line;
}

TEST(EmptyPackage, AddDocumentMinusOneFailsWithoutAskingThePlugin) {
    FakePackage package(0);
    // In an empty package -1 would become 0 - 1 = -1, which is no valid position. Index 0 equals
    // the count and therefore appends.
    EXPECT_EQ(package.AddDocument(-1), nullptr);
    EXPECT_EQ(package.addCalls, 0);
    IG_Document* first = package.AddDocument(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(package.DocumentCount(), 1);
}

TEST_F(PackageTest, SecurityParametersHaveNoBaseStore) {
    FakePackage package(1);
    EXPECT_FALSE(package.SetSecParameter(IG_SecType_None, "name", "value"));
    EXPECT_EQ(package.GetSecParameter(IG_SecType_None, "name"), CCA_String(""));
    EXPECT_FALSE(package.RemoveSecParameter(IG_SecType_None, "name"));
}

TEST_F(PackageTest, TraceLines) {
    auto& log = zrtest::ProcessLog();
    {
        // The inner scope ends the package's life before the log is checked, so the destructor's
        // trace line is already there.
        FakePackage package(2);
        package.versionCounts = {1, 3};
        IG_Document* doc = package.LoadDocument(1, 2, ZRSharedPtr<ZRJson>());
        ASSERT_NE(doc, nullptr);
        package.Document(1, -1);
        package.CloseDocument(doc, false);
        package.CloseDocument(doc, false);
        package.AddDocument(1);
    }
    // The lines must appear in this order, but others may stand between them. One load gives two
    // of them, because it looks in the table through Document first. The version is logged as
    // requested, hence the -1.
    const std::vector<std::string> expected = {
        "IG_Package::IG_Package",
        "IG_Package::LoadDocument, docIndex(1), versionIndex(2)",
        "IG_Package::Document, docIndex(1), versionIndex(2)",
        "IG_Package::Document, docIndex(1), versionIndex(-1)",
        "IG_Package::CloseDocument, docIndex(1), versionIndex(2)",
        "IG_Package::AddDocument, docIndex(1)",
        "IG_Package::~IG_Package",
    };
    int at = 0;
    for (const auto& line : expected) {
        at = log.IndexOf(line, at);
        EXPECT_GE(at, 0) << line;
        // A failed search returns a negative position, which cannot serve as the start of the next
        // one.
        if (at < 0) break;
    }
    // The ordered search above needs just one close line; the count shows that both calls were
    // traced.
    EXPECT_EQ(log.Count(zrtest::Level::Trace, "IG_Package::CloseDocument, docIndex(1), versionIndex(2)"), 2);
}

}  // namespace
