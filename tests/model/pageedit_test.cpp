// Page edits of a document (insert, remove, swap, move) over its page table and
// cache, and the undo/redo stacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "SteadyMemory.h"
#include "model/Document_Private.h"

using zrtest::FakeDocument;
using zrtest::FakeJournal;
using zrtest::FakePage;
using zrtest::Level;

namespace {

// Labels of inserted pages start well above the ten starting indices, so a label alone tells an
// inserted page from an original one. Some tests below write 100 and 101 out as literals and
// depend on this value.
constexpr int kFirstInsertedLabel = 100;

// A fake document whose hooks can look at the document while they run.
class HookedDocument : public FakeDocument {
public:
    HookedDocument(FakeJournal* journal) : FakeDocument(nullptr, 0, 0, 1, journal) {}
    // Runs at the start of the four overridden hooks, before the base class acts, so it sees the
    // document exactly as the library left it for the plugin. Insertion is not overridden here and
    // does not call it. May stay empty.
    std::function<void()> duringHook;
    bool insertWithoutIndex = false;  // the plugin makes inserted pages with index -1

protected:
    void _RemovePage(int index) override {
        if (duringHook) duringHook();
        FakeDocument::_RemovePage(index);
    }
    void _RemovePages(int first, int last) override {
        if (duringHook) duringHook();
        FakeDocument::_RemovePages(first, last);
    }
    void _SwapPage(int first, int second) override {
        if (duringHook) duringHook();
        FakeDocument::_SwapPage(first, second);
    }
    bool _MovePage(int from, int to) override {
        if (duringHook) duringHook();
        return FakeDocument::_MovePage(from, to);
    }
};

// A document of `count` pages with some pages held, cached and modified, and the
// plugin's page order as labels: a loaded page is labelled with the index it was
// loaded at, inserted pages from kFirstInsertedLabel up.
struct Scene {
    // The page factory stored in the document captures this Scene by address, so a Scene has to
    // stay where it was built.
    explicit Scene(int count = 10) : doc(new HookedDocument(&journal)) {
        doc->pageCount = count;
        // One factory serves both loads and inserts.
        doc->pageFactory = [this](FakeDocument& d, int index) -> IG_Page* {
            // An insert is recognised by the plugin's insert counter having moved since the last
            // page was made. The counter must therefore be remembered on each call, or the next
            // plain load would be taken for an insert and get a label from 100 up.
            const bool inserting = d.insertPageCalls != inserts;
            inserts = d.insertPageCalls;
            const int label = inserting ? nextLabel++ : index;
            auto* page = new FakePage(&d, label, &journal);
            const int made = inserting && doc->insertWithoutIndex ? -1 : index;
            // The page is built with its label as its index, and FixIndex shifts that by a
            // difference. Label 100 made for position 3 is shifted by 3 - 100 = -97 and answers 3;
            // with insertWithoutIndex the shift is -101 and it answers -1.
            page->FixIndex(made - label);
            // The weight is read when the page is made, so a test has to fill `weights` before it
            // loads anything. Asking count() first keeps absent labels out of the map and gives
            // them 1 rather than 0.
            page->SetParsedObjCount(weights.count(label) ? weights[label] : 1);
            ++pagesMade;
            return page;
        };
        for (int i = 0; i < count; ++i) order.push_back(i);
    }

    FakePage* Load(int index) { return static_cast<FakePage*>(doc->LoadPage(index)); }

    // Holds `loaded` once each, caches `cached`, keeps `modified` in the table at count 0.
    void Arrange(const std::vector<int>& loaded, const std::vector<int>& cached, const std::vector<int>& modified) {
        // The three lists must not overlap: a page closed into the cache and then loaded again
        // would be held, not cached. Cached pages are closed in list order, which makes the first
        // one listed the head of the cache.
        doc->ParseDocument();
        for (int i : cached) {
            pages[i] = Load(i);
            doc->ClosePage(i, false);
        }
        for (int i : modified) {
            pages[i] = Load(i);
            // Must be set before the close, because the close decides between the cache and the
            // table.
            pages[i]->modified = true;
            doc->ClosePage(i, false);
        }
        for (int i : loaded) pages[i] = Load(i);
        // Tests compare whole journals, so the lines written by the parse and the loads are
        // dropped here.
        journal.Clear();
    }

    // Inserts and keeps the page it answers under its label.
    bool Insert(int index) {
        // The page comes back with one reference that stays open; a test that wants it cached has
        // to close it. The index is passed on unchanged, negative values included.
        auto* page = static_cast<FakePage*>(doc->InsertPage(index, 210.0f, 297.0f));
        if (page) pages[page->id] = page;
        return page != nullptr;
    }

    // Reads the journal and not the page, so it works after the page is gone and even after the
    // document is destroyed.
    int Freed(int label) const { return journal.Count("~FakePage(" + std::to_string(label) + ")"); }
    int CacheWeight() const { return doc->PrivateData()->m_cacheWeight; }

    // Every kept page answers its position in `order` and is handed out again by
    // LoadPage without the plugin; every kept page that left `order` was freed once.
    void ExpectConsistent(const std::string& what) {
        // A failed ASSERT leaves this helper but not the calling test, which carries on with its
        // next statement.
        ASSERT_EQ(doc->PageCount(), static_cast<int>(order.size())) << what;
        // Taken before the lookups and compared at the end: if a kept page had been lost from both
        // table and cache, LoadPage would ask the plugin for a new one and the counter would rise.
        const int loads = doc->loadPageCalls;
        for (const auto& kept : pages) {
            const int label = kept.first;
            auto it = std::find(order.begin(), order.end(), label);
            // The label has left the order, so the stored pointer dangles. Only the label may be
            // used from here on.
            if (it == order.end()) {
                EXPECT_EQ(Freed(label), 1) << what << ": page " << label;
                continue;
            }
            const int position = static_cast<int>(it - order.begin());
            EXPECT_EQ(Freed(label), 0) << what << ": page " << label;
            EXPECT_EQ(kept.second->PageIndex(), position) << what << ": page " << label;
            // The load is paired with a close at the same position, so held pages keep their
            // reference count and cached pages go back to the cache. The close can change a page's
            // place in the eviction order, though.
            EXPECT_EQ(doc->LoadPage(position), kept.second) << what << ": page " << label;
            doc->ClosePage(position, false);
        }
        EXPECT_EQ(doc->loadPageCalls, loads) << what;
    }

    // Declared before `doc` so that it is destroyed after it: pages freed by the document's
    // destructor still write their lines here.
    FakeJournal journal;
    std::unique_ptr<HookedDocument> doc;
    // Pointers are borrowed; the document owns the pages. Entries remain after a page is freed,
    // because its label is still needed to count the free.
    std::map<int, FakePage*> pages;  // by label
    std::vector<int> order;          // labels by position
    std::map<int, int> weights;      // parsed objects by label (1 when absent)
    int nextLabel = kFirstInsertedLabel;
    // The plugin's insert count as of the last page made; see the factory.
    int inserts = 0;
    // Counts loads and inserts alike, for comparison with the number of destructor lines.
    int pagesMade = 0;
};

class PageEditTest : public ::testing::Test {
protected:
    // The process log is shared between tests, so lines left by an earlier one would spoil the
    // counts.
    void SetUp() override { zrtest::ProcessLog().Clear(); }
    zrtest::SteadyMemory memory;
};

// Both ends are included, hence the + 1: Erase(o, 3, 5) drops three labels.
void Erase(std::vector<int>& order, int first, int last) { order.erase(order.begin() + first, order.begin() + last + 1); }
// `to` is the position after the label has been taken out, so the label ends exactly there. On
// 0..9, Move(o, 0, 3) gives 1, 2, 3, 0, 4 and so on; Move(o, 8, 1) gives 0, 8, 1, 2 and so on.
void Move(std::vector<int>& order, int from, int to) {
    const int label = order[static_cast<size_t>(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, label);
}

// ---- edits on a ten-page document with pages held, cached and modified

struct EditRow {
    // Also steers the test: rows whose name begins with "move" get the cache weight check.
    // "remove" does not match, since the prefix is compared at position 0.
    const char* name;
    std::function<bool(Scene&)> edit;
    std::function<void(std::vector<int>&)> model;  // what the edit does to the page order
    bool result;
    // Has no influence on rows that do not move a page.
    bool moveHook;  // the _MovePage answer
};

// Each row runs on its own scene with pages 0, 1, 4, 9 held, 2, 3, 5, 7 cached, 6 modified and 8
// never loaded, so an edit meets pages in each state. For "remove 3 to 5", cached 3 and 5 and held
// 4 must be freed once, and modified 6 must then answer 3.
TEST_F(PageEditTest, EveryHeldPageAnswersItsPositionAfterEachEdit) {
    auto insertAt = [](int position) {
        return [position](std::vector<int>& o) { o.insert(o.begin() + position, kFirstInsertedLabel); };
    };
    auto append = [](std::vector<int>& o) { o.push_back(kFirstInsertedLabel); };
    // For refused moves: the order must be exactly as before, even if the library had already
    // shifted pages when the plugin said no.
    auto same = [](std::vector<int>&) {};
    const std::vector<EditRow> rows = {
        {"insert at 0 (cached page 3 answers 4)", [](Scene& s) { return s.Insert(0); }, insertAt(0), true, true},
        {"insert at 5", [](Scene& s) { return s.Insert(5); }, insertAt(5), true, true},
        {"insert at -5 appends", [](Scene& s) { return s.Insert(-5); }, append, true, true},
        {"insert at the count appends", [](Scene& s) { return s.Insert(10); }, append, true, true},
        {"insert at -1 appends", [](Scene& s) { return s.Insert(-1); }, append, true, true},
        {"remove held 4", [](Scene& s) { return s.doc->RemovePage(4); }, [](auto& o) { Erase(o, 4, 4); }, true, true},
        {"remove cached 5", [](Scene& s) { return s.doc->RemovePage(5); }, [](auto& o) { Erase(o, 5, 5); }, true,
         true},
        {"remove modified 6", [](Scene& s) { return s.doc->RemovePage(6); }, [](auto& o) { Erase(o, 6, 6); }, true,
         true},
        {"remove unloaded 8", [](Scene& s) { return s.doc->RemovePage(8); }, [](auto& o) { Erase(o, 8, 8); }, true,
         true},
        {"remove the last page", [](Scene& s) { return s.doc->RemovePage(9); }, [](auto& o) { Erase(o, 9, 9); },
         true, true},
        {"remove 2 to -1 leaves two", [](Scene& s) { return s.doc->RemovePages(2, -1); },
         [](auto& o) { Erase(o, 2, 9); }, true, true},
        {"remove 3 to 5", [](Scene& s) { return s.doc->RemovePages(3, 5); }, [](auto& o) { Erase(o, 3, 5); }, true,
         true},
        {"remove all", [](Scene& s) { return s.doc->RemovePages(0, 9); }, [](auto& o) { Erase(o, 0, 9); }, true,
         true},
        {"swap held 0 with cached 5", [](Scene& s) { return s.doc->SwapPage(0, 5); },
         [](auto& o) { std::swap(o[0], o[5]); }, true, true},
        {"swap unloaded 8 with modified 6", [](Scene& s) { return s.doc->SwapPage(8, 6); },
         [](auto& o) { std::swap(o[8], o[6]); }, true, true},
        {"move 0 to 3", [](Scene& s) { return s.doc->MovePage(0, 3); }, [](auto& o) { Move(o, 0, 3); }, true, true},
        {"move 8 to 1", [](Scene& s) { return s.doc->MovePage(8, 1); }, [](auto& o) { Move(o, 8, 1); }, true, true},
        {"move cached 2 to 9", [](Scene& s) { return s.doc->MovePage(2, 9); }, [](auto& o) { Move(o, 2, 9); }, true,
         true},
        {"move 0 to 3 refused by the plugin", [](Scene& s) { return s.doc->MovePage(0, 3); }, same, false, false},
        {"move cached 3 to 0 refused by the plugin", [](Scene& s) { return s.doc->MovePage(3, 0); }, same, false,
         false},
    };
    for (const EditRow& row : rows) {
        Scene s;
        s.Arrange({0, 1, 4, 9}, {2, 3, 5, 7}, {6});
        s.doc->movePageResult = row.moveHook;
        // Four cached pages of weight 1 each. A move, granted or refused, may reorder the cache
        // but must not add or lose weight.
        const int weight = s.CacheWeight();
        EXPECT_EQ(row.edit(s), row.result) << row.name;
        // Applied to the expected order after the real edit, so the check that follows compares
        // the library with an independent model.
        row.model(s.order);
        s.ExpectConsistent(row.name);
        if (std::string(row.name).rfind("move", 0) == 0) {
            EXPECT_EQ(s.CacheWeight(), weight) << row.name;
        }
    }
}

// The three negative indices and the index equal to the count all reach the plugin as -1, giving
// four equal hook lines. Labels 100 to 103 then sit at 10 to 13, behind the ten original pages.
TEST_F(PageEditTest, AppendsNormaliseTheIndexForThePlugin) {
    Scene s;
    s.doc->ParseDocument();
    for (int index : {-5, -1, -100}) EXPECT_TRUE(s.Insert(index)) << index;
    EXPECT_TRUE(s.Insert(s.doc->PageCount()));
    EXPECT_EQ(s.journal.Count("_InsertPage(-1)"), 4);
    for (int label = 100; label < 104; ++label) EXPECT_EQ(s.pages[label]->PageIndex(), label - 100 + 10);
}

TEST_F(PageEditTest, InsertedPageIsParsedHeldAndAnswersItsPosition) {
    Scene s;
    s.doc->ParseDocument();
    s.journal.Clear();
    // The library has to set the position itself. Inserting at 3 makes eleven pages, so the append
    // that follows lands at 11.
    s.doc->insertWithoutIndex = true;  // the plugin does not know the position
    ASSERT_TRUE(s.Insert(3));
    ASSERT_TRUE(s.Insert(-1));
    FakePage* middle = s.pages[100];
    FakePage* last = s.pages[101];
    EXPECT_EQ(middle->PageIndex(), 3);
    EXPECT_EQ(last->PageIndex(), 11);
    EXPECT_EQ(middle->parseCalls, 1);
    EXPECT_TRUE(middle->IsParsed());
    EXPECT_EQ(s.journal.Lines(), (std::vector<std::string>{"_InsertPage(3)", "_ParseContent(100)",
                                                             "_InsertPage(-1)", "_ParseContent(101)"}));
    // One reference each: the first close caches the page.
    s.doc->ClosePage(3, false);
    EXPECT_EQ(s.doc->PrivateData()->m_cacheCount, 1);
    // The same pointer with no plugin load shows that the page came out of the cache. Had the
    // insert left two references, the close above would not have cached it.
    EXPECT_EQ(s.doc->LoadPage(3), middle);
    EXPECT_EQ(s.doc->loadPageCalls, 0);
    s.doc->ClosePage(3, false);
}

// A null page from the plugin must leave the page count alone, or the table would have a slot the
// plugin knows nothing about.
TEST_F(PageEditTest, PluginThatMakesNoPageInsertsNothing) {
    Scene s;
    s.doc->ParseDocument();
    s.doc->pageFactory = [](FakeDocument&, int) -> IG_Page* { return nullptr; };
    EXPECT_EQ(s.doc->InsertPage(0, 1, 1), nullptr);
    EXPECT_EQ(s.doc->PageCount(), 10);
}

// ---- refusals

struct NamedEdit {
    const char* name;
    std::function<bool(IG_Document&)> edit;
};

// Indices 0 and 1 are valid on a ten-page document, so a refusal of one of these comes from the
// document's state and not from the arguments. The list is built on the first call and lives until
// the program ends, so the reference stays valid.
const std::vector<NamedEdit>& AllEdits() {
    static const std::vector<NamedEdit> edits = {
        {"InsertPage", [](IG_Document& d) { return d.InsertPage(0, 10, 10) != nullptr; }},
        {"RemovePage", [](IG_Document& d) { return d.RemovePage(0); }},
        {"RemovePages", [](IG_Document& d) { return d.RemovePages(0, 1); }},
        {"SwapPage", [](IG_Document& d) { return d.SwapPage(0, 1); }},
        {"MovePage", [](IG_Document& d) { return d.MovePage(0, 1); }},
    };
    return edits;
}

// Hook lines of the journal (those of the document's own parse aside).
std::vector<std::string> Hooks(const FakeJournal& journal) {
    std::vector<std::string> hooks;
    // Hook lines start with an underscore and destructor lines with a tilde. A page's
    // _ParseContent line also counts here.
    for (const std::string& line : journal.Lines())
        if (line[0] == '_' && line != "_ParseDocument") hooks.push_back(line);
    return hooks;
}

// A forbidding plugin is asked before the parse; a failed parse ends the edit too.
TEST_F(PageEditTest, NoEditWhenForbiddenOrUnparsable) {
    struct Refusal {
        const char* why;
        bool canModify;
        bool parses;
        int parseCalls;
    };
    // The last number is the expected count of plugin parses: 0 when the plugin forbids edits,
    // since it is asked first, and 1 when the parse is tried and fails.
    for (const Refusal& r : {Refusal{"forbidden", false, true, 0}, Refusal{"parse fails", true, false, 1}}) {
        for (const NamedEdit& e : AllEdits()) {
            Scene s;
            s.doc->canModifyPages = r.canModify;
            s.doc->parseResult = r.parses;
            // With the plugin willing to move, a false from MovePage can only come from the
            // library's own refusal.
            s.doc->movePageResult = true;
            EXPECT_FALSE(e.edit(*s.doc)) << r.why << ": " << e.name;
            EXPECT_EQ(s.doc->parseCalls, r.parseCalls) << r.why << ": " << e.name;
            EXPECT_TRUE(Hooks(s.journal).empty()) << r.why << ": " << e.name;
            EXPECT_EQ(s.doc->PageCount(), 0) << r.why << ": " << e.name;
        }
    }
}

TEST_F(PageEditTest, EditOfAnUnparsedDocumentParsesFirstAndStands) {
    for (const NamedEdit& e : AllEdits()) {
        Scene s;
        s.doc->movePageResult = true;
        EXPECT_TRUE(e.edit(*s.doc)) << e.name;
        EXPECT_EQ(s.journal.Lines().front(), "_ParseDocument") << e.name;
        // Read before the second parse call: 11 after the insert, 9 and 8 after the removals, 10
        // after a swap or move. A second plugin parse would bring back the ten pages.
        const int count = s.doc->PageCount();
        EXPECT_EQ(s.doc->ParseDocument(), ZR_OK);
        EXPECT_EQ(s.doc->parseCalls, 1) << e.name;
        EXPECT_EQ(s.doc->PageCount(), count) << e.name;  // not wiped by a later parse
    }
}

// Valid indices run from 0 to 9. As the end of a range -1 means the last page, but -2 is refused.
// The count itself is a valid place to insert but not to move to. An empty journal shows that
// neither a hook nor a free took place.
TEST_F(PageEditTest, IndicesOutsideTheTableAreRefusedWithoutTheHook) {
    const std::vector<NamedEdit> refused = {
        {"RemovePage(-1)", [](IG_Document& d) { return d.RemovePage(-1); }},
        {"RemovePage(10)", [](IG_Document& d) { return d.RemovePage(10); }},
        {"RemovePages(-1, 3)", [](IG_Document& d) { return d.RemovePages(-1, 3); }},
        {"RemovePages(3, 2)", [](IG_Document& d) { return d.RemovePages(3, 2); }},
        {"RemovePages(0, 10)", [](IG_Document& d) { return d.RemovePages(0, 10); }},
        {"RemovePages(2, -2)", [](IG_Document& d) { return d.RemovePages(2, -2); }},
        {"SwapPage(4, 4)", [](IG_Document& d) { return d.SwapPage(4, 4); }},
        {"SwapPage(-1, 2)", [](IG_Document& d) { return d.SwapPage(-1, 2); }},
        {"SwapPage(0, 10)", [](IG_Document& d) { return d.SwapPage(0, 10); }},
        {"MovePage(3, 3)", [](IG_Document& d) { return d.MovePage(3, 3); }},
        {"MovePage(-1, 2)", [](IG_Document& d) { return d.MovePage(-1, 2); }},
        {"MovePage(0, PageCount())", [](IG_Document& d) { return d.MovePage(0, d.PageCount()); }},
        {"MovePage(10, 0)", [](IG_Document& d) { return d.MovePage(10, 0); }},
    };
    for (const NamedEdit& e : refused) {
        Scene s;
        s.Arrange({0, 9}, {3}, {});
        s.doc->movePageResult = true;
        EXPECT_FALSE(e.edit(*s.doc)) << e.name;
        EXPECT_TRUE(s.journal.Lines().empty()) << e.name;
        s.ExpectConsistent(e.name);
    }
}

TEST_F(PageEditTest, RemovingPagesOfAnEmptyDocumentIsRefused) {
    Scene s(0);
    s.doc->ParseDocument();
    // With no pages, -1 has no last page to stand for, so the range is empty and is refused.
    EXPECT_FALSE(s.doc->RemovePages(0, -1));
    EXPECT_FALSE(s.doc->RemovePage(0));
    EXPECT_TRUE(s.Insert(0));  // appends the first page
    EXPECT_EQ(s.pages[100]->PageIndex(), 0);
}

// ---- hooks and frees

TEST_F(PageEditTest, HooksRunFirstAndRemovedPagesAreFreedLastToFirst) {
    Scene s;
    s.Arrange({2, 4}, {3}, {});
    EXPECT_TRUE(s.doc->RemovePages(2, 4));
    // All hooks come before the first free, so the plugin can still reach the pages while it
    // updates its own order.
    EXPECT_EQ(s.journal.Lines(), (std::vector<std::string>{"_RemovePage(4)", "_RemovePage(3)", "_RemovePage(2)",
                                                             "~FakePage(4)", "~FakePage(3)", "~FakePage(2)"}));
    // Seven pages are left: 0, 1, 5, 6, 7, 8, 9. Old page 8 was never loaded, so it is made now
    // and labelled with its current index, which is why the journal says 5.
    FakePage* held = s.Load(5);  // old page 8
    s.journal.Clear();
    EXPECT_TRUE(s.doc->RemovePage(5));
    EXPECT_EQ(s.journal.Lines(), (std::vector<std::string>{"_RemovePage(5)", "~FakePage(5)"}));
    (void)held;  // freed with its reference: the caller must not use it
    s.journal.Clear();
    EXPECT_TRUE(s.doc->SwapPage(1, 2));
    s.doc->movePageResult = true;
    EXPECT_TRUE(s.doc->MovePage(0, 4));
    EXPECT_EQ(s.journal.Lines(), (std::vector<std::string>{"_SwapPage(1,2)", "_MovePage(0,4)"}));
}

TEST_F(PageEditTest, EachHookSeesTheOrderOfItsStep) {
    Scene s;
    s.Arrange({3, 6}, {}, {});
    FakePage* three = s.pages[3];
    FakePage* six = s.pages[6];
    std::vector<int> seen;
    // Overwritten at each call, so after an edit with several hook calls it holds what the last
    // one saw.
    s.doc->duringHook = [&] { seen = {three->PageIndex(), six->PageIndex(), s.doc->PageCount()}; };
    s.doc->movePageResult = true;

    EXPECT_TRUE(s.doc->RemovePage(4));  // before the hook: nothing moved yet
    EXPECT_EQ(seen, (std::vector<int>{3, 6, 10}));
    // After the first removal the pages stand at 3 and 5 of nine. The range removal has already
    // moved them to 1 and 3 when the hook looks, while the count still says 9; a single removal
    // shows the untouched order instead.
    EXPECT_TRUE(s.doc->RemovePages(0, 1));  // later pages renumbered before the hook
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 9}));
    EXPECT_TRUE(s.doc->SwapPage(1, 3));  // after the exchange
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 7}));
    // Taking the page from 3 to 0 pushes the other from 1 to 2.
    EXPECT_TRUE(s.doc->MovePage(3, 0));  // after the move
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 7}));
}

// Removal frees a page in spite of its open reference, so the late close must find nothing to
// release, and destroying the document must not free the page again.
TEST_F(PageEditTest, InsertedPageRemovedBeforeItsCloseIsFreedOnce) {
    Scene s;
    s.doc->ParseDocument();
    ASSERT_TRUE(s.Insert(2));
    EXPECT_TRUE(s.doc->RemovePage(2));
    EXPECT_EQ(s.Freed(100), 1);
    s.doc->ClosePage(2, false);  // the page now at 2 is not loaded: nothing happens
    s.doc.reset();
    EXPECT_EQ(s.Freed(100), 1);
}

TEST_F(PageEditTest, EveryPageMadeIsFreedExactlyOnce) {
    Scene s;
    s.Arrange({0, 1, 4, 9}, {2, 3, 5, 7}, {6});
    s.doc->movePageResult = true;
    ASSERT_TRUE(s.Insert(3));
    EXPECT_TRUE(s.doc->MovePage(3, 8));
    EXPECT_TRUE(s.doc->SwapPage(0, 2));
    EXPECT_TRUE(s.doc->RemovePage(1));
    // By now the order is 2, 0, 3, 4, 5, 6, 7, 100, 8, 9, so this frees cached 5 and 7 and
    // modified 6; the removal before it took held 1. The remaining loaded pages are left to the
    // destructor.
    EXPECT_TRUE(s.doc->RemovePages(4, 6));
    s.doc.reset();
    int freed = 0;
    for (const std::string& line : s.journal.Lines()) freed += line.rfind("~FakePage(", 0) == 0 ? 1 : 0;
    // Ten pages in all: nine from Arrange and the inserted one.
    EXPECT_EQ(freed, s.pagesMade);
    for (const auto& kept : s.pages) EXPECT_EQ(s.Freed(kept.first), 1) << kept.first;
}

TEST_F(PageEditTest, CacheWeightFollowsARemovalAndAMovedPageReentersAtTheTail) {
    Scene s;
    // Set before Arrange, because pages take their weight when they are made.
    s.weights = {{1, 10}, {2, 20}, {3, 30}};
    s.Arrange({}, {1, 2, 3}, {});
    EXPECT_EQ(s.CacheWeight(), 60);
    EXPECT_TRUE(s.doc->RemovePage(2));
    EXPECT_EQ(s.CacheWeight(), 40);
    EXPECT_EQ(s.doc->PrivateData()->m_cacheCount, 2);
    const int limit = Document_Private::kDefaultMaxCacheWeight;
    // Despite its name the limit is measured in weight, not in pages.
    EXPECT_EQ(s.doc->MaxCacheCount(), limit);

    s.doc->movePageResult = true;
    EXPECT_TRUE(s.doc->MovePage(1, 5));  // page 1 leaves the head of the cache for its tail
    EXPECT_EQ(s.CacheWeight(), 40);
    EXPECT_EQ(s.doc->PrivateData()->m_cacheCount, 2);
    EXPECT_EQ(s.pages[3]->PageIndex(), 1);
    EXPECT_EQ(s.pages[1]->PageIndex(), 5);

    // The two pages weigh 40, over the limit of 30. Evicting page 3 from the head leaves 10. Had
    // page 1 stayed at the head, it would have gone first, and the 30 left would have fitted.
    s.doc->SetMaxCacheCount(30);  // evicts from the head: page 3 first
    EXPECT_EQ(s.Freed(3), 1);
    EXPECT_EQ(s.Freed(1), 0);
    EXPECT_EQ(s.CacheWeight(), 10);
}

// The guard must close by the page's current index, not by the 3 it was opened with. The swap
// takes the page to 5 and the move to 7; a close at 3 would leave it held in slot 7.
TEST_F(PageEditTest, BorrowedPageIsClosedWhereItIsNow) {
    Scene s;
    s.doc->ParseDocument();
    s.doc->movePageResult = true;
    FakePage* page = nullptr;
    {
        IG_PageManager borrowed(s.doc.get(), 3, false);
        page = static_cast<FakePage*>(borrowed.GetPage());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(s.doc->SwapPage(3, 5));
        EXPECT_TRUE(s.doc->MovePage(5, 7));
    }
    EXPECT_EQ(page->PageIndex(), 7);
    EXPECT_EQ(s.doc->PrivateData()->m_pageTable[7], nullptr);  // given back: cached
    EXPECT_EQ(s.doc->PrivateData()->m_cacheCount, 1);
    EXPECT_EQ(s.doc->LoadPage(7), page);
    // Still the one load made by the guard, so the page came from the cache.
    EXPECT_EQ(s.doc->loadPageCalls, 1);
    s.doc->ClosePage(7, false);
}

// ---- trace lines

TEST_F(PageEditTest, EachEditTracesItsArguments) {
    // Arguments are traced as the caller gave them, before -3 becomes an append or -1 the last
    // page. Both sizes are exact in a float, so the six printed decimals are stable.
    const std::vector<std::pair<std::string, std::function<void(IG_Document&)>>> cases = {
        {"IG_Document::InsertPage, index(-3), pageSize(210.500000, 297.000000)",
         [](IG_Document& d) { d.InsertPage(-3, 210.5f, 297.0f); }},
        {"IG_Document::RemovePage, index(4)", [](IG_Document& d) { d.RemovePage(4); }},
        {"IG_Document::RemovePages, startIndex(2), endIndex(-1)", [](IG_Document& d) { d.RemovePages(2, -1); }},
        {"IG_Document::SwapPage, firstIndex(0), secondIndex(5)", [](IG_Document& d) { d.SwapPage(0, 5); }},
        {"IG_Document::MovePage, fromIndex(0), toIndex(3)", [](IG_Document& d) { d.MovePage(0, 3); }},
    };
    for (bool allowed : {true, false}) {
        for (const auto& c : cases) {
            Scene s;
            s.doc->canModifyPages = allowed;
            // Both passes expect the same text, so a line left over from the first would make the
            // second count 2.
            zrtest::ProcessLog().Clear();
            c.second(*s.doc);
            EXPECT_EQ(zrtest::ProcessLog().Count(Level::Trace, c.first), 1) << c.first;
        }
    }
}

// ---- undo and redo

class CountedAction : public UndoRedoAction {
public:
    // Keeps a reference to the map, which therefore has to outlive the action.
    CountedAction(std::map<std::string, int>& deleted, std::string name)
        : m_deleted(deleted), m_name(std::move(name)) {}
    ~CountedAction() override { ++m_deleted[m_name]; }

private:
    std::map<std::string, int>& m_deleted;
    std::string m_name;
};

TEST_F(PageEditTest, UndoAndRedoStacksAreLastInFirstOut) {
    std::map<std::string, int> deleted;
    FakeDocument doc;
    EXPECT_EQ(doc.PopUndo(), nullptr);
    EXPECT_EQ(doc.PopRedo(), nullptr);
    auto* a = new CountedAction(deleted, "a");
    auto* b = new CountedAction(deleted, "b");
    auto* r = new CountedAction(deleted, "r");
    doc.PushUndo(a);
    // A stored null would come out between b and a in the pops below.
    doc.PushUndo(nullptr);  // ignored
    doc.PushUndo(b);
    doc.PushRedo(r);
    doc.PushRedo(nullptr);
    EXPECT_EQ(doc.PopUndo(), b);
    EXPECT_EQ(doc.PopUndo(), a);
    EXPECT_EQ(doc.PopUndo(), nullptr);
    EXPECT_EQ(doc.PopRedo(), r);
    EXPECT_EQ(doc.PopRedo(), nullptr);
    // Popped actions are the caller's: clearing does not touch them.
    doc.ClearUndoRedo();
    // Still empty because the stacks gave up a, b and r when they were popped; the test has to
    // delete them itself.
    EXPECT_TRUE(deleted.empty());
    delete a;
    delete b;
    delete r;
}

TEST_F(PageEditTest, ClearingDeletesEveryActionOnceAndTheDocumentDeletesNone) {
    std::map<std::string, int> deleted;
    auto doc = std::make_unique<FakeDocument>();
    for (const char* name : {"u1", "u2"}) doc->PushUndo(new CountedAction(deleted, name));
    doc->PushRedo(new CountedAction(deleted, "r1"));
    doc->ClearUndoRedo();
    // A count of 1 for each name rules out a double delete. The map is sorted by name, so the
    // order of deletion is not checked.
    EXPECT_EQ(deleted, (std::map<std::string, int>{{"r1", 1}, {"u1", 1}, {"u2", 1}}));
    EXPECT_EQ(doc->PopUndo(), nullptr);
    EXPECT_EQ(doc->PopRedo(), nullptr);
    // Clearing empty stacks must do nothing, so no further name appears.
    doc->ClearUndoRedo();
    EXPECT_EQ(deleted.size(), 3u);

    // The destructor frees the stacks, not the actions in them.
    auto* kept = new CountedAction(deleted, "kept");
    doc->PushUndo(kept);
    doc.reset();
    // count() is used because operator[] would create the entry it is looking for. Whoever pushed
    // the action must keep the pointer or call ClearUndoRedo before the document goes.
    EXPECT_EQ(deleted.count("kept"), 0u);
    delete kept;
    EXPECT_EQ(deleted["kept"], 1);
}

}  // namespace
