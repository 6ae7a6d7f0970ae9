#include <new>
#include <utility>
#include <vector>

#include "zrofdapi/G_Navigation.h"
#include "zrofdapi/G_TreeNode.h"

struct G_TreeNode::CopyLog {
    std::vector<std::pair<G_TreeNode*, G_TreeNode*>> pairs;  // source, copy
};

G_TreeNode::G_TreeNode(G_NodeData* data) : m_level(-1), m_index(-1), m_data(data), m_parent(nullptr) {}

G_TreeNode::~G_TreeNode() {
    delete m_data;
    m_data = nullptr;
    // Detach each node's sub-nodes before deleting it, so no destructor recurses.
    std::vector<G_TreeNode*> pending(m_subNodes.begin(), m_subNodes.end());
    m_subNodes.RemoveAll();
    while (!pending.empty()) {
        G_TreeNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        pending.insert(pending.end(), node->m_subNodes.begin(), node->m_subNodes.end());
        node->m_subNodes.RemoveAll();
        delete node;
    }
}

G_TreeNode* G_TreeNode::_AddSubNode(int index, G_NodeData* data) {
    G_TreeNode* node = new (std::nothrow) G_TreeNode(data);
    if (!node) {
        delete data;
        return nullptr;
    }
    node->m_parent = this;
    node->m_level = m_level + 1;
    node->m_index = index;
    return node;
}

void G_TreeNode::_RemoveSubNode(int) {}
void G_TreeNode::_SetValue(G_NodeData*) {}

G_TreeNode* G_TreeNode::CreateRoot() {
    auto* root = new G_TreeNode;
    root->m_level = 0;
    return root;
}

CCA_String G_TreeNode::NodeText() const { return m_data ? m_data->Text : CCA_String(); }
CCA_String G_TreeNode::NodeType() const { return m_data ? m_data->Type : CCA_String(); }

G_TreeNode* G_TreeNode::SubNode(int index) {
    return index >= 0 && index < m_subNodes.GetSize() ? m_subNodes[index] : nullptr;
}

const G_TreeNode* G_TreeNode::SubNode(int index) const { return const_cast<G_TreeNode*>(this)->SubNode(index); }

G_TreeNode* G_TreeNode::SubNode(const char* text) {
    if (!text) return nullptr;
    for (G_TreeNode* node : m_subNodes)
        if (node && node->m_data && node->m_data->Text == text) return node;
    return nullptr;
}

const G_TreeNode* G_TreeNode::SubNode(const char* text) const { return const_cast<G_TreeNode*>(this)->SubNode(text); }

bool G_TreeNode::IsListed() const {
    if (!m_parent) return false;
    for (const G_TreeNode* node : m_parent->m_subNodes)
        if (node == this) return true;
    return false;
}

bool G_TreeNode::Contains(const G_TreeNode* node) const {
    for (const G_TreeNode* n = node; n; n = n->m_parent)
        if (n == this) return true;
    return false;
}

G_TreeNode* G_TreeNode::AddSubNode(int index, G_NodeData* data) {
    G_TreeNode* node = _AddSubNode(index, data);
    if (!node) return nullptr;
    if (AddSubTreeNode(index, node)) return node;
    delete node;
    return nullptr;
}

bool G_TreeNode::AddSubTreeNode(int index, G_TreeNode* node) {
    if (!node || node == this || node->IsListed()) return false;
    // An ancestor has sub-nodes: a leaf needs no walk up (deep trees are built leaf by leaf).
    if (!node->IsLeaf())
        for (const G_TreeNode* n = m_parent; n; n = n->m_parent)
            if (n == node) return false;
    const int count = m_subNodes.GetSize();
    if (index < 0 || index >= count) index = count;
    if (m_subNodes.InsertAt(index, node) < 0) return false;
    node->m_index = index;
    node->m_parent = this;
    FixLevel(node, m_level + 1);
    FixSubNodeIndex(index + 1, 1);
    return true;
}

G_TreeNode* G_TreeNode::TakeOut(int index) {
    G_TreeNode* node = m_subNodes[index];
    m_subNodes.RemoveAt(index);
    FixSubNodeIndex(index, -1);
    if (node) {
        node->m_parent = nullptr;
        node->m_index = -1;
    }
    return node;
}

bool G_TreeNode::RemoveSubNode(int index) {
    if (index < 0 || index >= m_subNodes.GetSize()) return false;
    _RemoveSubNode(index);
    if (index >= m_subNodes.GetSize()) return false;
    delete TakeOut(index);
    return true;
}

bool G_TreeNode::RemoveSubNode(const char* text) {
    G_TreeNode* node = SubNode(text);
    return node && RemoveSubNode(node->m_index);
}

void G_TreeNode::SetNodeData(G_NodeData* data) {
    if (!data || data == m_data) return;
    _SetValue(data);
    delete m_data;
    m_data = data;
}

void G_TreeNode::FixLevel(G_TreeNode* node, int level) {
    std::vector<std::pair<G_TreeNode*, int>> pending{{node, level}};
    while (!pending.empty()) {
        const std::pair<G_TreeNode*, int> item = pending.back();
        pending.pop_back();
        if (!item.first) continue;
        item.first->m_level = item.second;
        for (G_TreeNode* sub : item.first->m_subNodes) pending.emplace_back(sub, item.second + 1);
    }
}

void G_TreeNode::FixSubNodeIndex(int from, int delta) {
    for (int k = from < 0 ? 0 : from; k < m_subNodes.GetSize(); ++k)
        if (G_TreeNode* node = m_subNodes[k]) node->m_index += delta;
}

G_NodeData* G_TreeNode::CloneNodeData(const G_NodeData* data) {
    if (auto* outline = dynamic_cast<const G_OutlineItem*>(data)) return new G_OutlineItem(*outline);
    if (auto* bookmark = dynamic_cast<const G_Bookmark*>(data)) return new G_Bookmark(*bookmark);
    if (auto* tag = dynamic_cast<const G_CustomTagItem*>(data)) return new G_CustomTagItem(*tag);
    return nullptr;
}

G_TreeNode* G_TreeNode::CopySubtree(const G_TreeNode* node, G_TreeNode* target, int position, CopyLog* log) {
    struct Job {
        const G_TreeNode* source;
        G_TreeNode* parent;
        int position;
    };
    // Last in, first out: a node's last sub-node is copied (with its subtree) first,
    // each to position 0, which keeps the order.
    std::vector<Job> jobs{{node, target, position}};
    G_TreeNode* top = nullptr;
    while (!jobs.empty()) {
        const Job job = jobs.back();
        jobs.pop_back();
        G_TreeNode* made = job.parent->_AddSubNode(job.position, CloneNodeData(job.source->m_data));
        if (made && !job.parent->AddSubTreeNode(job.position, made)) {
            delete made;
            made = nullptr;
        }
        if (!made) {
            if (top) delete target->TakeOut(top->m_index);
            return nullptr;
        }
        if (!top) top = made;
        if (log) log->pairs.emplace_back(const_cast<G_TreeNode*>(job.source), made);
        for (const G_TreeNode* sub : job.source->m_subNodes)
            if (sub) jobs.push_back(Job{sub, made, 0});
    }
    return top;
}

bool G_TreeNode::MoveSubNode(G_TreeNode* from, int index, G_TreeNode* to, int toIndex, bool remove) {
    if (!from || !to) return false;
    G_TreeNode* child = from->SubNode(index);
    if (!child || child->Contains(to)) return false;

    if (from == to && remove && child->IsLeaf()) {
        from->_RemoveSubNode(index);
        if (from->SubNode(index) != child) return false;
        from->TakeOut(index);
        G_NodeData* payload = child->m_data;
        child->m_data = nullptr;
        delete child;
        return from->AddSubNode(toIndex, payload) != nullptr;
    }

    const int position = from == to && index < toIndex ? toIndex + 1 : toIndex;
    CopyLog log;
    if (!CopySubtree(child, to, position, remove ? &log : nullptr)) return false;
    if (!remove) return true;
    // The copies take the original payloads; the sources, about to go, keep the clones.
    for (const auto& pair : log.pairs) {
        G_TreeNode* source = pair.first;
        G_TreeNode* copy = pair.second;
        G_NodeData* original = source->m_data;
        source->m_data = copy->m_data;
        copy->m_data = nullptr;
        copy->SetNodeData(original);
    }
    from->RemoveSubNode(child->m_index);
    return true;
}

namespace {

enum class Step { Skip, Whole, Descend };

// Which of the three a sub-node at position i and this depth takes.
struct RangeRules {
    const ZRJson* start;
    const ZRJson* end;
    int sLen;
    int eLen;
    int e0;

    Step Decide(int i, int depth) const {
        const int s = start->GetIntAt(depth, 0);
        const int e = end->GetIntAt(depth, 0);
        const bool lastS = depth == sLen - 1;
        const bool lastE = depth == eLen - 1;
        if (sLen < eLen) {
            if (i > e || i < s || (lastE && i == e)) return Step::Skip;
            return i < e ? Step::Whole : Step::Descend;
        }
        if (sLen > eLen) {
            if ((i > e && e != -1 && depth < eLen) || i < s || (lastE && i == e)) return Step::Skip;
            if (i >= e && e != -1 && lastS) return Step::Whole;
            if (e0 == -1 && i == s && lastS) return Step::Whole;
            return i <= s ? Step::Descend : Step::Whole;
        }
        if ((i > e && e != -1) || i < s || (lastE && i == e)) return Step::Skip;
        if ((i < e && e != -1 && lastE) || e0 == -1) return Step::Whole;
        return Step::Descend;
    }

    bool IsHolder(int i, int depth) const {
        const int s = start->GetIntAt(depth, 0);
        const int e = end->GetIntAt(depth, 0);
        const bool lastS = depth == sLen - 1;
        return ((lastS && i >= s) || depth >= sLen) && depth < eLen && (i <= e || e == -1);
    }
};

}  // namespace

void G_TreeNode::CopyNodesInRange(ZRSharedPtr<const ZRJson> start, ZRSharedPtr<const ZRJson> end, int depth,
                                  G_TreeNode* target) {
    if (!target || !start || !end || !start->IsArray() || !end->IsArray()) return;
    const RangeRules rules{start.get(), end.get(), start->Size(), end->Size(), end->GetIntAt(0, 0)};
    struct Frame {
        G_TreeNode* node;
        int depth;
        G_TreeNode* target;
        int next;
        int count;  // taken on entry
    };
    std::vector<Frame> frames{{this, depth, target, 0, SubNodeCount()}};
    while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.next >= top.count) {
            frames.pop_back();
            continue;
        }
        const int i = top.next++;
        const Frame frame = top;
        G_TreeNode* sub = frame.node->SubNode(i);
        if (!sub) continue;
        switch (rules.Decide(i, frame.depth)) {
            case Step::Skip: break;
            case Step::Whole:
                if (!sub->Contains(frame.target))
                    CopySubtree(sub, frame.target, frame.target->SubNodeCount(), nullptr);
                break;
            case Step::Descend:
                if (rules.IsHolder(i, frame.depth)) {
                    G_TreeNode* holder =
                        frame.target->AddSubNode(frame.target->SubNodeCount(), CloneNodeData(sub->m_data));
                    if (holder) frames.push_back(Frame{sub, frame.depth + 1, holder, 0, sub->SubNodeCount()});
                } else {
                    frames.push_back(Frame{sub, frame.depth + 1, frame.target, 0, sub->SubNodeCount()});
                }
                break;
        }
    }
}
