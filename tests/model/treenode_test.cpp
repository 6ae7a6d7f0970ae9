// Tree nodes: placement, removal, moves and copies within and between trees, range
// copies by index paths, and trees far deeper than the call stack.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "zrofdapi/G_Navigation.h"
#include "zrofdapi/G_TreeNode.h"

namespace {

using Lines = std::vector<std::string>;

static_assert(!std::is_copy_constructible<G_TreeNode>::value, "nodes are not copied");
static_assert(!std::is_copy_assignable<G_TreeNode>::value, "nodes are not assigned");

G_OutlineItem* Item(const std::string& text) {
    auto* item = new G_OutlineItem;
    item->Text = text.c_str();
    item->Title = text.c_str();
    return item;
}

// "A(a1 a2(x)) B" under `node`: each name an outline item.
void Fill(G_TreeNode* node, const std::string& shape, size_t& pos) {
    while (pos < shape.size() && shape[pos] != ')') {
        if (shape[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < shape.size() && shape[end] != ' ' && shape[end] != '(' && shape[end] != ')') ++end;
        G_TreeNode* child = node->AddSubNode(-1, Item(shape.substr(pos, end - pos)));
        pos = end;
        if (pos < shape.size() && shape[pos] == '(') {
            ++pos;
            Fill(child, shape, pos);
            ++pos;  // ')'
        }
    }
}

std::unique_ptr<G_TreeNode> Tree(const std::string& shape) {
    std::unique_ptr<G_TreeNode> root(G_TreeNode::CreateRoot());
    size_t pos = 0;
    Fill(root.get(), shape, pos);
    return root;
}

// The subtree in the same form; a node without payload is "_". Checks the index,
// parent and level of every node on the way.
std::string Shape(const G_TreeNode* node) {
    std::string out;
    for (int i = 0; i < node->SubNodeCount(); ++i) {
        const G_TreeNode* sub = node->SubNode(i);
        EXPECT_EQ(sub->Index(), i) << sub->NodeText().c_str();
        EXPECT_EQ(sub->ParentNode(), node);
        EXPECT_EQ(sub->Level(), node->Level() + 1) << sub->NodeText().c_str();
        if (!out.empty()) out += ' ';
        out += sub->NodeData() ? sub->NodeText().c_str() : "_";
        if (!sub->IsLeaf()) out += "(" + Shape(sub) + ")";
    }
    return out;
}

// A tree whose nodes record every hook call in one shared list; `failAfter` makes
// _AddSubNode answer null after that many more nodes.
struct HookLog {
    Lines calls;
    int failAfter = -1;
};

class RecordingNode : public G_TreeNode {
public:
    RecordingNode(HookLog* log, G_NodeData* data = nullptr) : G_TreeNode(data), m_log(log) {}

protected:
    G_TreeNode* _AddSubNode(int index, G_NodeData* data) override {
        m_log->calls.push_back("_AddSubNode(" + std::to_string(index) + "," +
                               (data ? data->Text.c_str() : "null") + ")");
        if (m_log->failAfter == 0) {
            delete data;
            return nullptr;
        }
        if (m_log->failAfter > 0) --m_log->failAfter;
        return new RecordingNode(m_log, data);
    }
    void _RemoveSubNode(int index) override {
        m_log->calls.push_back("_RemoveSubNode(" + std::to_string(index) + "," + SubNode(index)->NodeText().c_str() +
                               ")");
    }
    void _SetValue(G_NodeData* data) override { m_log->calls.push_back(std::string("_SetValue(") + data->Text.c_str() + ")"); }

private:
    HookLog* m_log;
};

// A plugin's payload: an outline item with a member of its own.
struct PluginItem : G_OutlineItem {
    int extra = 42;
};

// A payload of no known class.
struct OtherData : G_NodeData {
    OtherData() : G_NodeData("Other", "other", nullptr) {}
};

// ---- placement and removal

TEST(TreeNode, RootsAndNewNodes) {
    std::unique_ptr<G_TreeNode> root(G_TreeNode::CreateRoot());
    EXPECT_EQ(root->Level(), 0);
    EXPECT_TRUE(root->IsRoot());
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->NodeData(), nullptr);
    EXPECT_STREQ(root->NodeText().c_str(), "");
    G_TreeNode loose(Item("x"));
    EXPECT_EQ(loose.Level(), -1);
    EXPECT_EQ(loose.Index(), -1);
    EXPECT_STREQ(loose.NodeType().c_str(), "Outline");
    EXPECT_STREQ(loose.NodeText().c_str(), "x");
}

TEST(TreeNode, AddSubTreeNodeAppendsOutsideTheRangeAndRenumbers) {
    for (int index : {-1, 99, 3}) {
        auto root = Tree("A B C");
        ASSERT_TRUE(root->AddSubTreeNode(index, new G_TreeNode(Item("N"))));
        EXPECT_EQ(Shape(root.get()), "A B C N");
    }
    auto root = Tree("A B C");
    auto* n = new G_TreeNode(Item("N"));
    size_t pos = 0;
    Fill(n, "n1(n2)", pos);
    ASSERT_TRUE(root->AddSubTreeNode(1, n));
    EXPECT_EQ(Shape(root.get()), "A N(n1(n2)) B C");
    EXPECT_EQ(n->SubNode(0)->SubNode(0)->Level(), 3);
}

TEST(TreeNode, AddSubTreeNodeRefusals) {
    auto root = Tree("A(a1 a2) B");
    G_TreeNode* a = root->SubNode(0);
    EXPECT_FALSE(root->AddSubTreeNode(0, nullptr));
    EXPECT_FALSE(root->AddSubTreeNode(0, a->SubNode(1)));  // listed under a parent
    EXPECT_FALSE(a->AddSubTreeNode(0, a));                 // itself
    EXPECT_FALSE(a->SubNode(0)->AddSubTreeNode(0, root.get()));  // an ancestor
    EXPECT_FALSE(a->SubNode(0)->AddSubTreeNode(0, a));
    EXPECT_EQ(Shape(root.get()), "A(a1 a2) B");
}

TEST(TreeNode, RemoveSubNodeRenumbersAndDeletes) {
    auto root = Tree("A(a1(x) a2) B C");
    EXPECT_FALSE(root->RemoveSubNode(-1));
    EXPECT_FALSE(root->RemoveSubNode(3));
    EXPECT_TRUE(root->RemoveSubNode(0));
    EXPECT_EQ(Shape(root.get()), "B C");
    EXPECT_TRUE(root->RemoveSubNode("C"));
    EXPECT_FALSE(root->RemoveSubNode("c"));
    EXPECT_FALSE(root->RemoveSubNode(static_cast<const char*>(nullptr)));
    EXPECT_EQ(Shape(root.get()), "B");
}

TEST(TreeNode, SubNodeByTextIsExact) {
    auto root = Tree("Alpha Beta alpha");
    const G_TreeNode& constRoot = *root;
    EXPECT_EQ(root->SubNode("alpha")->Index(), 2);
    EXPECT_EQ(constRoot.SubNode("Alpha")->Index(), 0);
    EXPECT_EQ(root->SubNode("ALPHA"), nullptr);
    EXPECT_EQ(root->SubNode(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(constRoot.SubNode(3), nullptr);
    EXPECT_EQ(constRoot.SubNode(-1), nullptr);
}

TEST(TreeNode, SetNodeDataReplacesAndIgnoresNullAndTheCurrentPayload) {
    HookLog log;
    RecordingNode node(&log, Item("old"));
    node.SetNodeData(nullptr);
    node.SetNodeData(node.NodeData());
    EXPECT_TRUE(log.calls.empty());
    node.SetNodeData(Item("new"));
    EXPECT_EQ(log.calls, Lines{"_SetValue(new)"});
    EXPECT_STREQ(node.NodeText().c_str(), "new");
}

// ---- moves within one node

TEST(TreeNode, MovesWithinOneNode) {
    const struct {
        const char* tree;
        int index;
        int toIndex;
        bool remove;
        const char* after;
    } rows[] = {
        {"A(a) B C D", 0, 2, true, "B C A(a) D"},
        {"A B C D", 3, 1, true, "A D B C"},
        {"A B C D", 0, 2, true, "B C A D"},
        {"A(a) B C D", 3, 0, true, "D A(a) B C"},
        {"A(a) B C", 0, 0, true, "A(a) B C"},
        {"A(a) B C", 0, 3, true, "B C A(a)"},
        {"A(a) B C", 0, 1, false, "A(a) B A(a) C"},
        {"A(a) B C", 2, 0, false, "C A(a) B C"},
        {"A B C", 0, 2, false, "A B C A"},
        {"A B C", 1, 1, false, "A B B C"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.tree) + " " + std::to_string(r.index) + "->" + std::to_string(r.toIndex));
        auto root = Tree(r.tree);
        EXPECT_TRUE(G_TreeNode::MoveSubNode(root.get(), r.index, root.get(), r.toIndex, r.remove));
        EXPECT_EQ(Shape(root.get()), r.after);
    }
}

TEST(TreeNode, MoveWithinOneNodeFollowsTheHookOrder) {
    HookLog log;
    RecordingNode root(&log);
    for (const char* t : {"A", "B", "C"}) root.AddSubNode(-1, Item(t));
    root.SubNode(0)->AddSubNode(-1, Item("a"));
    log.calls.clear();
    // A leaf moved: removed, then placed with its own payload.
    G_NodeData* payload = root.SubNode(2)->NodeData();
    ASSERT_TRUE(G_TreeNode::MoveSubNode(&root, 2, &root, 0, true));
    EXPECT_EQ(log.calls, (Lines{"_RemoveSubNode(2,C)", "_AddSubNode(0,C)"}));
    EXPECT_EQ(root.SubNode(0)->NodeData(), payload);
    // A node with sub-nodes moved: copied behind the target, payloads handed over, source removed.
    log.calls.clear();
    payload = root.SubNode(1)->NodeData();
    ASSERT_TRUE(G_TreeNode::MoveSubNode(&root, 1, &root, 3, true));
    EXPECT_EQ(log.calls, (Lines{"_AddSubNode(4,A)", "_AddSubNode(0,a)", "_SetValue(A)", "_SetValue(a)",
                                "_RemoveSubNode(1,A)"}));
    EXPECT_EQ(Shape(&root), "C B A(a)");
    EXPECT_EQ(root.SubNode(2)->NodeData(), payload);
}

// ---- copies and moves between trees

TEST(TreeNode, CopyBetweenTreesClonesByClassAndLeavesTheSource) {
    auto source = Tree("A(a1 a2) B");
    G_TreeNode* a = source->SubNode(0);
    a->SubNode(1)->SetNodeData(new OtherData);
    a->SubNode(0)->SetNodeData(new PluginItem);
    static_cast<G_OutlineItem*>(static_cast<PluginItem*>(a->SubNode(0)->NodeData()))->Text = "p";
    auto target = Tree("X");
    ASSERT_TRUE(G_TreeNode::MoveSubNode(source.get(), 0, target.get(), 0, false));
    EXPECT_EQ(Shape(source.get()), "A(p other) B");
    EXPECT_EQ(Shape(target.get()), "A(p _) X");
    G_TreeNode* copy = target->SubNode(0);
    EXPECT_NE(copy->NodeData(), a->NodeData());
    EXPECT_EQ(dynamic_cast<PluginItem*>(copy->SubNode(0)->NodeData()), nullptr) << "cloned as the known class";
    EXPECT_NE(dynamic_cast<G_OutlineItem*>(copy->SubNode(0)->NodeData()), nullptr);
    source.reset();
    EXPECT_EQ(Shape(target.get()), "A(p _) X");
}

TEST(TreeNode, CloneGoesByClassNotByTypeText) {
    auto* bookmark = new G_Bookmark;
    bookmark->FromString(R"({"Type":"Outline","Text":"b"})");
    EXPECT_STREQ(bookmark->Type.c_str(), "Outline");
    std::unique_ptr<G_NodeData> clone(G_TreeNode::CloneNodeData(bookmark));
    EXPECT_NE(dynamic_cast<G_Bookmark*>(clone.get()), nullptr);
    EXPECT_STREQ(clone->Type.c_str(), "Bookmark");
    delete static_cast<G_NodeData*>(bookmark);
    G_CustomTagItem source;
    std::unique_ptr<G_NodeData> tag(G_TreeNode::CloneNodeData(&source));
    EXPECT_NE(dynamic_cast<G_CustomTagItem*>(tag.get()), nullptr);
    OtherData other;
    EXPECT_EQ(G_TreeNode::CloneNodeData(&other), nullptr);
    EXPECT_EQ(G_TreeNode::CloneNodeData(nullptr), nullptr);
}

TEST(TreeNode, MoveBetweenTreesKeepsTheOriginalPayloads) {
    HookLog log;
    RecordingNode from(&log);
    RecordingNode to(&log);
    auto* item = new PluginItem;
    item->Text = "A";
    item->Actions.Add(new G_ActionScript);
    from.AddSubNode(-1, item);
    from.SubNode(0)->AddSubNode(-1, Item("a1"));
    from.SubNode(0)->AddSubNode(-1, Item("a2"));
    from.AddSubNode(-1, Item("B"));
    to.AddSubNode(-1, Item("X"));
    log.calls.clear();

    ASSERT_TRUE(G_TreeNode::MoveSubNode(&from, 0, &to, 0, true));
    EXPECT_EQ(log.calls, (Lines{"_AddSubNode(0,A)", "_AddSubNode(0,a2)", "_AddSubNode(0,a1)", "_SetValue(A)",
                                "_SetValue(a2)", "_SetValue(a1)", "_RemoveSubNode(0,A)"}));
    EXPECT_EQ(Shape(&from), "B");
    EXPECT_EQ(Shape(&to), "A(a1 a2) X");
    EXPECT_EQ(to.SubNode(0)->NodeData(), static_cast<G_NodeData*>(item));
    EXPECT_EQ(item->extra, 42);
    ASSERT_EQ(item->Actions.GetSize(), 1);
    EXPECT_EQ(item->Actions[0]->ActionType, G_Action::ActionScript);
}

TEST(TreeNode, MoveRefusals) {
    auto root = Tree("A(a1(x)) B");
    G_TreeNode* a = root->SubNode(0);
    EXPECT_FALSE(G_TreeNode::MoveSubNode(nullptr, 0, root.get(), 0, false));
    EXPECT_FALSE(G_TreeNode::MoveSubNode(root.get(), 0, nullptr, 0, false));
    EXPECT_FALSE(G_TreeNode::MoveSubNode(root.get(), 2, root.get(), 0, false));
    EXPECT_FALSE(G_TreeNode::MoveSubNode(root.get(), -1, root.get(), 0, true));
    EXPECT_FALSE(G_TreeNode::MoveSubNode(root.get(), 0, a, 0, false));  // into itself
    EXPECT_FALSE(G_TreeNode::MoveSubNode(root.get(), 0, a->SubNode(0)->SubNode(0), 0, true));  // its subtree
    EXPECT_EQ(Shape(root.get()), "A(a1(x)) B");
}

TEST(TreeNode, FailedCopyTakesBackWhatItAdded) {
    HookLog log;
    RecordingNode from(&log);
    RecordingNode to(&log);
    from.AddSubNode(-1, Item("A"));
    from.SubNode(0)->AddSubNode(-1, Item("a1"));
    from.SubNode(0)->AddSubNode(-1, Item("a2"));
    to.AddSubNode(-1, Item("X"));
    for (bool remove : {false, true}) {
        log.failAfter = 2;  // A and a2 are made, a1 is not
        EXPECT_FALSE(G_TreeNode::MoveSubNode(&from, 0, &to, 1, remove));
        EXPECT_EQ(Shape(&from), "A(a1 a2)");
        EXPECT_EQ(Shape(&to), "X");
    }
}

// ---- range copies

TEST(TreeNode, CopyNodesInRange) {
    const struct {
        const char* start;
        const char* end;
        const char* copied;
    } rows[] = {
        {"[1]", "[3]", "B(b0 b1 b2) C(c0 c1)"},
        {"[1]", "[-1]", "B(b0 b1 b2) C(c0 c1) D(d0 d1) E"},
        {"[1]", "[2,1]", "B(b0 b1 b2) C(c0)"},
        {"[1,2]", "[3]", "b2 C(c0 c1)"},
        {"[0]", "[0]", ""},
        {"[4]", "[9]", "E"},
        {"[]", "[]", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.start) + " " + r.end);
        auto source = Tree("A(a0) B(b0 b1 b2) C(c0 c1) D(d0 d1) E");
        const std::string before = Shape(source.get());
        auto target = Tree("");
        source->CopyNodesInRange(ZRJsonFactory::Parse(r.start), ZRJsonFactory::Parse(r.end), 0, target.get());
        EXPECT_EQ(Shape(source.get()), before);
        EXPECT_EQ(Shape(target.get()), r.copied);
    }
}

TEST(TreeNode, CopyNodesInRangeRefusalsAndSelfCopies) {
    auto root = Tree("A B(b) C");
    root->CopyNodesInRange(ZRJsonFactory::Parse("[0]"), ZRJsonFactory::Parse("[-1]"), 0, nullptr);
    root->CopyNodesInRange(ZRJsonFactory::Parse("{}"), ZRJsonFactory::Parse("[-1]"), 0, root.get());
    root->CopyNodesInRange(ZRJsonFactory::Parse("[0]"), ZRSharedPtr<const ZRJson>(), 0, root.get());
    EXPECT_EQ(Shape(root.get()), "A B(b) C");
    // Into itself: copies are appended, the walk stops at the entry count.
    root->CopyNodesInRange(ZRJsonFactory::Parse("[0]"), ZRJsonFactory::Parse("[-1]"), 0, root.get());
    EXPECT_EQ(Shape(root.get()), "A B(b) C A B(b) C");
    // Into a node it copies whole: that copy is skipped.
    auto tree = Tree("A(a) B");
    G_TreeNode* a = tree->SubNode(0);
    tree->CopyNodesInRange(ZRJsonFactory::Parse("[0]"), ZRJsonFactory::Parse("[-1]"), 0, a);
    EXPECT_EQ(Shape(tree.get()), "A(a B) B");
}

// ---- deep trees

TEST(TreeNode, DeepChainsAreFixedCopiedAndDeletedWithoutRecursion) {
    const int kDepth = 100000;
    auto* top = new G_TreeNode(Item("n0"));
    G_TreeNode* node = top;
    for (int i = 1; i < kDepth; ++i) node = node->AddSubNode(-1, Item("n"));
    auto root = Tree("A");
    ASSERT_TRUE(root->AddSubTreeNode(1, top));
    EXPECT_EQ(node->Level(), kDepth);
    ASSERT_TRUE(G_TreeNode::MoveSubNode(root.get(), 1, root.get(), 0, false));
    const G_TreeNode* walk = root->SubNode(0);
    int depth = 1;
    while (!walk->IsLeaf()) {
        walk = walk->SubNode(0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(walk->Level(), kDepth);
    ASSERT_TRUE(G_TreeNode::MoveSubNode(root.get(), 0, root.get(), 3, true));
    EXPECT_EQ(root->SubNodeCount(), 3);
    root->CopyNodesInRange(ZRJsonFactory::Parse("[1,0,0,0]"), ZRJsonFactory::Parse("[1,0,0,0,0,0,0,0]"), 0,
                           root.get());
    root.reset();  // deletes three chains of 100,000
}

}  // namespace
