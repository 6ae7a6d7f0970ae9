// Outline generation from a text extraction's catalogue, and outline removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "zrofdapi/G_Navigation.h"
#include "zrofdapi/G_TreeNode.h"

using zrtest::FakeDocument;
using Lines = std::vector<std::string>;

namespace {

// Node texts in the form "a(b c) d".
std::string Shape(const G_TreeNode* node) {
    std::string out;
    for (int i = 0; i < node->SubNodeCount(); ++i) {
        const G_TreeNode* sub = node->SubNode(i);
        EXPECT_EQ(sub->Level(), node->Level() + 1);
        if (!out.empty()) out += ' ';
        out += sub->NodeText().c_str();
        if (!sub->IsLeaf()) out += "(" + Shape(sub) + ")";
    }
    return out;
}

// A catalogue of items named a, b, c ... with these levels.
std::string Catalog(const std::vector<std::string>& levels, const std::string& flags = "") {
    std::string out = "{" + flags + (flags.empty() ? "" : ",") + "\"catalog\":[";
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i) out += ',';
        out += "{\"text\":\"" + std::string(1, static_cast<char>('a' + i)) + "\",\"lvl\":" + levels[i] + "}";
    }
    return out + "]}";
}

ZRSharedPtr<const ZRJson> Json(const std::string& text) { return ZRJsonFactory::Parse(text.c_str()); }

class OutlinesTest : public ::testing::Test {
protected:
    ZRErrorCode Generate(const std::string& options) { return doc.GenerateOutlines(Json(options)); }
    std::string Outline() { return doc.outlineRoot ? Shape(doc.outlineRoot.get()) : "<none>"; }
    void Existing() {
        ASSERT_EQ(Generate(Catalog({"\"1\"", "\"2\""})), ZR_OK);
        ASSERT_EQ(Outline(), "a(b)");
    }

    FakeDocument doc;
};

TEST_F(OutlinesTest, NullOptionsAskNothing) {
    EXPECT_EQ(doc.GenerateOutlines(ZRSharedPtr<const ZRJson>()), 41u);
    EXPECT_EQ(doc.outlinesCalls, 0);
    EXPECT_EQ(doc.createOutlinesCalls, 0);
}

TEST_F(OutlinesTest, ResultsCarryNoClassBit) {
    EXPECT_EQ(ZR_OUTLINE_BAD_CATALOG, 41u);
    EXPECT_EQ(ZR_OUTLINE_NO_ROOT, 42u);
    EXPECT_EQ(ZR_OUTLINE_BAD_CATALOG & 0x3000000u, 0u);
    EXPECT_EQ(ZR_OUTLINE_NO_ROOT & 0x3000000u, 0u);
}

TEST_F(OutlinesTest, WithoutARootThatCanBeMade) {
    doc.createOutlinesResult = false;
    EXPECT_EQ(Generate(Catalog({"\"1\""})), 42u);
    doc.createOutlinesResult = true;
    doc.createOutlinesMakesRoot = false;
    EXPECT_EQ(Generate(Catalog({"\"1\""})), 42u);
    EXPECT_EQ(doc.createOutlinesCalls, 2);
    EXPECT_EQ(Outline(), "<none>");
}

TEST_F(OutlinesTest, LevelSequences) {
    const struct {
        std::vector<std::string> levels;
        const char* shape;
    } rows[] = {
        {{"\"1\"", "\"2\"", "\"2\"", "\"1\"", "\"3\""}, "a(b c) d(e)"},
        {{"\"1\"", "\"1\"", "\"1\""}, "a b c"},
        {{"\"1\"", "\"2\"", "\"3\"", "\"2\"", "\"1\""}, "a(b(c) d) e"},
        {{"\"2\"", "\"1\""}, "a b"},
        {{"\"1\"", "\"3\"", "\"2\""}, "a(b c)"},
        {{"\"1\"", "\"2\"", "\"3\"", "\"1\"", "\"3\""}, "a(b(c)) d(e)"},
        {{"\"0\"", "\"-1\"", "\"+2\""}, "a b(c)"},
    };
    for (const auto& r : rows) {
        FakeDocument d;
        EXPECT_EQ(d.GenerateOutlines(Json(Catalog(r.levels))), ZR_OK);
        ASSERT_TRUE(d.outlineRoot);
        EXPECT_EQ(Shape(d.outlineRoot.get()), r.shape) << Catalog(r.levels);
    }
}

TEST_F(OutlinesTest, FlagsOnAnOutlineWithItems) {
    Existing();
    EXPECT_EQ(Generate(Catalog({"\"1\""})), 42u);
    EXPECT_EQ(Outline(), "a(b)");
    // Appended at the root level, then placed as usual.
    EXPECT_EQ(Generate(Catalog({"\"2\"", "\"3\"", "\"2\""}, "\"IsEndInsert\":true")), ZR_OK);
    EXPECT_EQ(Outline(), "a(b) a(b) c");
    EXPECT_EQ(Generate(Catalog({"\"1\"", "\"1\""}, "\"IsSwap\":true")), ZR_OK);
    EXPECT_EQ(Outline(), "a b");
    EXPECT_EQ(Generate(Catalog({"\"3\"", "\"4\""}, "\"IsSwap\":true,\"IsEndInsert\":true")), ZR_OK);
    EXPECT_EQ(Outline(), "a(b)");
    EXPECT_EQ(doc.createOutlinesCalls, 1);
}

TEST_F(OutlinesTest, RefusedCataloguesLeaveTheOutlineAsItWas) {
    Existing();
    const std::string swap = "{\"IsSwap\":true,";
    for (const std::string& options :
         {std::string("{\"IsSwap\":true}"), swap + "\"catalog\":[]}", swap + "\"catalog\":{}}",
          swap + "\"catalog\":[{\"text\":\"x\",\"lvl\":\"1\"},null]}", swap + "\"catalog\":[{\"text\":\"x\",\"lvl\":\"1\"},3]}",
          swap + "\"catalog\":[{\"text\":\"x\"}]}", swap + "\"catalog\":[{\"lvl\":1}]}",
          swap + "\"catalog\":[{\"lvl\":\"1a\"}]}", swap + "\"catalog\":[{\"lvl\":\"\"}]}",
          swap + "\"catalog\":[{\"lvl\":\"-\"}]}", swap + "\"catalog\":[{\"lvl\":\" 1\"}]}",
          swap + "\"catalog\":[{\"lvl\":\"1.0\"}]}", swap + "\"catalog\":[{\"lvl\":\"99999999999\"}]}",
          swap + "\"catalog\":[{\"lvl\":\"1\\u00002\"}]}"}) {
        EXPECT_EQ(Generate(options), 41u) << options;
        EXPECT_EQ(Outline(), "a(b)") << options;
    }
}

// A derived tree that makes nodes of its own class and refuses a node once its
// budget of new nodes (shared by the whole tree; -1: none) is spent.
class BudgetNode : public G_TreeNode {
public:
    explicit BudgetNode(int* budget, Lines* removed, G_NodeData* data = nullptr)
        : G_TreeNode(data), m_budget(budget), m_removed(removed) {}

protected:
    G_TreeNode* _AddSubNode(int, G_NodeData* data) override {
        if (*m_budget == 0) {
            delete data;
            return nullptr;
        }
        if (*m_budget > 0) --*m_budget;
        return new BudgetNode(m_budget, m_removed, data);
    }
    void _RemoveSubNode(int index) override { m_removed->push_back(SubNode(index)->NodeText().c_str()); }

private:
    int* m_budget;
    Lines* m_removed;
};

TEST_F(OutlinesTest, ARefusedNodeTakesBackWhatTheCallAdded) {
    const std::string existing = "{\"catalog\":[{\"text\":\"x\",\"lvl\":\"1\"},{\"text\":\"y\",\"lvl\":\"2\"}]}";
    const struct {
        const char* name;
        bool withItems;  // the outline holds x(y) before
        int budget;
        std::string options;
        Lines removed;  // in the order the tree is told
    } rows[] = {
        {"Empty", false, 1, Catalog({"\"1\"", "\"2\""}), {"a"}},
        {"Swap", true, 2, Catalog({"\"1\"", "\"2\"", "\"1\""}, "\"IsSwap\":true"), {"b", "a"}},
        {"SwapDeep", true, 2, Catalog({"\"1\"", "\"2\"", "\"3\""}, "\"IsSwap\":true"), {"b", "a"}},
        {"EndInsert", true, 3, Catalog({"\"1\"", "\"1\"", "\"2\"", "\"2\""}, "\"IsEndInsert\":true"),
         {"c", "b", "a"}},
        {"FirstRefused", true, 0, Catalog({"\"1\""}, "\"IsSwap\":true,\"IsEndInsert\":true"), {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        FakeDocument d;
        int budget = -1;
        Lines removed;
        d.outlineRoot.reset(new BudgetNode(&budget, &removed));
        if (r.withItems) {
            ASSERT_EQ(d.GenerateOutlines(Json(existing)), ZR_OK);
        }
        const std::string before = Shape(d.outlineRoot.get());
        budget = r.budget;
        EXPECT_EQ(d.GenerateOutlines(Json(r.options)), ZR_OUTLINE_BAD_CATALOG);
        EXPECT_EQ(Shape(d.outlineRoot.get()), before);
        EXPECT_EQ(removed, r.removed);
        // Once the tree takes nodes again the same call succeeds.
        budget = -1;
        EXPECT_EQ(d.GenerateOutlines(Json(r.options)), ZR_OK);
    }
}

TEST_F(OutlinesTest, ItemsCarryTheirTitleAndDestination) {
    ASSERT_EQ(Generate(R"({"catalog":[{"text":"Intro","lvl":"1","pageIndex":4,)"
                       R"("rect":{"left":1.5,"top":2,"right":30,"bottom":40.25}},{"lvl":"1"}]})"),
              ZR_OK);
    const G_TreeNode* node = doc.outlineRoot->SubNode(0);
    auto* item = dynamic_cast<const G_OutlineItem*>(node->NodeData());
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->Title.c_str(), "Intro");
    EXPECT_STREQ(item->Text.c_str(), "Intro");
    EXPECT_TRUE(item->Expanded);
    ASSERT_EQ(item->Actions.GetSize(), 1);
    auto* go = dynamic_cast<const G_ActionGoto*>(item->Actions[0]);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Dest->DestType, G_Dest::DestXYZ);
    EXPECT_EQ(go->Dest->PageIndex, 4);
    EXPECT_EQ(go->Dest->PageID, 5u);
    EXPECT_EQ(go->Dest->Left, 1.5f);
    EXPECT_EQ(go->Dest->Top, 2.0f);
    EXPECT_EQ(go->Dest->Right, 30.0f);
    EXPECT_EQ(go->Dest->Bottom, 40.25f);
    EXPECT_EQ(go->Dest->Zoom, 1.0f);
    auto* bare = dynamic_cast<const G_OutlineItem*>(doc.outlineRoot->SubNode(1)->NodeData());
    EXPECT_STREQ(bare->Title.c_str(), "");
    auto* bareGo = dynamic_cast<const G_ActionGoto*>(bare->Actions[0]);
    EXPECT_EQ(bareGo->Dest->PageIndex, 0);
    EXPECT_EQ(bareGo->Dest->PageID, 1u);
    EXPECT_EQ(bareGo->Dest->Left, 0.0f);
}

TEST_F(OutlinesTest, TitlesAreCutToAHundredUnitsNeverInsideACharacter) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: two units
    const std::string han = "\xE4\xB8\xAD";         // one unit, three bytes
    const struct {
        std::string text;
        std::string title;
    } rows[] = {
        {std::string(150, 'x'), std::string(100, 'x')},
        {std::string(99, 'x') + emoji + "y", std::string(99, 'x')},
        {std::string(98, 'x') + emoji + "y", std::string(98, 'x') + emoji},
        {std::string(98, 'x') + emoji, std::string(98, 'x') + emoji},
        {[&] { std::string s; for (int i = 0; i < 120; ++i) s += han; return s; }(),
         [&] { std::string s; for (int i = 0; i < 100; ++i) s += han; return s; }()},
    };
    for (const auto& r : rows) {
        FakeDocument d;
        ASSERT_EQ(d.GenerateOutlines(Json("{\"catalog\":[{\"text\":\"" + r.text + "\",\"lvl\":\"1\"}]}")), ZR_OK);
        EXPECT_EQ(std::string(d.outlineRoot->SubNode(0)->NodeText().c_str()), r.title);
    }
}

TEST_F(OutlinesTest, DeepChainIsBuiltEmptiedAndDestroyed) {
    const int kDepth = 100000;
    std::string options = "{\"catalog\":[";
    for (int i = 1; i <= kDepth; ++i) options += (i > 1 ? ",{\"lvl\":\"" : "{\"lvl\":\"") + std::to_string(i) + "\"}";
    options += "]}";
    ASSERT_EQ(Generate(options), ZR_OK);
    const G_TreeNode* node = doc.outlineRoot.get();
    int depth = 0;
    while (!node->IsLeaf()) {
        ASSERT_EQ(node->SubNodeCount(), 1);
        node = node->SubNode(0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(node->Level(), kDepth);
    // Emptied by IsSwap, then built again; the document deletes the chain.
    ASSERT_EQ(Generate("{\"IsSwap\":true," + options.substr(1)), ZR_OK);
    doc.RemoveAllOutlines(doc.outlineRoot.get());
    EXPECT_EQ(doc.outlineRoot->SubNodeCount(), 0);
    ASSERT_EQ(Generate(options), ZR_OK);
}

// Records the removal hook of every node.
class RemovalLog : public G_TreeNode {
public:
    explicit RemovalLog(Lines* lines, G_NodeData* data = nullptr) : G_TreeNode(data), m_lines(lines) {}

protected:
    G_TreeNode* _AddSubNode(int, G_NodeData* data) override { return new RemovalLog(m_lines, data); }
    void _RemoveSubNode(int index) override {
        m_lines->push_back(std::string(NodeText().c_str()) + ":" + std::to_string(index) + ":" +
                           SubNode(index)->NodeText().c_str());
    }

private:
    Lines* m_lines;
};

G_OutlineItem* Named(const char* text) {
    auto* item = new G_OutlineItem;
    item->Text = text;
    return item;
}

TEST_F(OutlinesTest, RemoveAllOutlinesEmptiesDeepestFirst) {
    Lines lines;
    RemovalLog root(&lines, Named("R"));
    G_TreeNode* a = root.AddSubNode(-1, Named("A"));
    a->AddSubNode(-1, Named("a1"))->AddSubNode(-1, Named("x"));
    a->AddSubNode(-1, Named("a2"));
    root.AddSubNode(-1, Named("B"));
    doc.RemoveAllOutlines(nullptr);
    doc.RemoveAllOutlines(&root);
    EXPECT_EQ(lines, (Lines{"a1:0:x", "A:0:a1", "A:0:a2", "R:0:A", "R:0:B"}));
    EXPECT_EQ(root.SubNodeCount(), 0);
    EXPECT_STREQ(root.NodeText().c_str(), "R");
}

}  // namespace
