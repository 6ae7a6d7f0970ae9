// The tree of a document's outline, bookmarks and custom tags.
#pragma once

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class G_NodeData;

// A node owns its payload and its sub-nodes. Sub-node k has Index k, this node as
// parent and Level one more than this node's, through the whole subtree. A tree is
// used by one thread at a time. Deep trees are fine: deletion, level fixing, copies
// and outline removal walk them without recursion.
class ZR_API G_TreeNode {
public:
    // Level -1 and Index -1 until placed; takes the payload over.
    explicit G_TreeNode(G_NodeData* data = nullptr);
    // Deletes the payload and the whole subtree (no hooks run).
    virtual ~G_TreeNode();

protected:
    // Makes the node object for a new child (not yet placed); a derived tree makes
    // nodes of its own class. Answering null means the payload was deleted.
    virtual G_TreeNode* _AddSubNode(int index, G_NodeData* data);
    // Called before the child at `index` is removed.
    virtual void _RemoveSubNode(int index);
    // Called before the payload is replaced.
    virtual void _SetValue(G_NodeData* data);

public:
    // A node without payload, Level 0.
    static G_TreeNode* CreateRoot();

    int Level() const { return m_level; }
    int Index() const { return m_index; }
    G_NodeData* NodeData() { return m_data; }
    const G_NodeData* NodeData() const { return m_data; }
    G_TreeNode* ParentNode() { return m_parent; }
    const G_TreeNode* ParentNode() const { return m_parent; }
    int SubNodeCount() const { return m_subNodes.GetSize(); }
    bool IsLeaf() const { return m_subNodes.GetSize() == 0; }
    bool IsRoot() const { return m_level == 0; }
    // The payload's Text and Type; empty without payload.
    CCA_String NodeText() const;
    CCA_String NodeType() const;

    // Null outside 0 to count - 1.
    G_TreeNode* SubNode(int index);
    const G_TreeNode* SubNode(int index) const;
    // The first sub-node whose payload text equals `text` byte for byte; null for null.
    G_TreeNode* SubNode(const char* text);
    const G_TreeNode* SubNode(const char* text) const;

    // _AddSubNode then AddSubTreeNode; null (and the new node deleted) when either fails.
    G_TreeNode* AddSubNode(int index, G_NodeData* data);
    // Places `node` at `index` (below 0 or at or beyond the count: appended), fixes
    // indices and levels. Refused (false, nothing changed) for null, for a node that
    // is listed under a parent, and for this node or one of its ancestors.
    bool AddSubTreeNode(int index, G_TreeNode* node);
    // _RemoveSubNode(index), then the child and its subtree are deleted. False
    // outside 0 to count - 1.
    bool RemoveSubNode(int index);
    bool RemoveSubNode(const char* text);
    // Null and the current payload change nothing; otherwise _SetValue(data), the old
    // payload is deleted and `data` kept.
    void SetNodeData(G_NodeData* data);

    // Copies (remove false) or moves (remove true) the child `index` of `from` with
    // its subtree to `toIndex` of `to`. False for null nodes, an index out of range,
    // a target inside the moved subtree, and when a node cannot be made (what was
    // added is then taken back without hooks).
    //
    // Copies clone every payload by its class (G_OutlineItem, G_Bookmark,
    // G_CustomTagItem; a subclass of a plugin is cloned as the class it derives
    // from, without its own members; other payloads give nodes without payload).
    // Hook sequence of a copy: `to`'s _AddSubNode(toIndex, clone) for the child, then
    // for each node made, its sub-nodes from the last to the first, each
    // _AddSubNode(0, clone) on the new parent, depth first.
    //
    // A move makes the same copy; then each new node takes the original payload
    // (SetNodeData: _SetValue runs) and its source keeps the clone; then `from`
    // runs one _RemoveSubNode for the child and deletes the old subtree. Nothing is
    // lost: the moved payloads are the originals.
    //
    // Within one node, a child with sub-nodes (or a leaf copied) goes to toIndex + 1
    // when index < toIndex, else to toIndex, and the source is then removed when
    // moving; a leaf moved runs _RemoveSubNode(index), is taken out and its own
    // payload placed with _AddSubNode(toIndex).
    static bool MoveSubNode(G_TreeNode* from, int index, G_TreeNode* to, int toIndex, bool remove);

    // Copies the sub-nodes between two index paths (JSON arrays of child indices,
    // one per level; -1 in `end` is an open end, exclusive at its last level) to the
    // end of `target`. Call with depth 0. Nothing happens for a null target or
    // paths that are not arrays; a copy into the copied subtree is skipped.
    void CopyNodesInRange(ZRSharedPtr<const ZRJson> start, ZRSharedPtr<const ZRJson> end, int depth,
                          G_TreeNode* target);

    // A clone of a payload by its class as above; null for null and other payloads.
    static G_NodeData* CloneNodeData(const G_NodeData* data);

    // A node owns its payload and subtree: copies are refused.
    G_TreeNode(const G_TreeNode&) = delete;
    G_TreeNode& operator=(const G_TreeNode&) = delete;

private:
    static void FixLevel(G_TreeNode* node, int level);
    void FixSubNodeIndex(int from, int delta);
    bool IsListed() const;
    bool Contains(const G_TreeNode* node) const;  // this node or its subtree holds `node`
    G_TreeNode* TakeOut(int index);                // without hooks
    struct CopyLog;
    // Deep copy of `node` under `target` at `position`; the new node, or null with
    // everything added taken back. `log` (may be null) gets each source with its copy.
    static G_TreeNode* CopySubtree(const G_TreeNode* node, G_TreeNode* target, int position, CopyLog* log);

    int m_level;
    int m_index;
    G_NodeData* m_data;
    G_TreeNode* m_parent;
    CCA_ArrayTemplate<G_TreeNode*> m_subNodes;
};
