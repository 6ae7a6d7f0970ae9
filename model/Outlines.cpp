// The outline tree made from a text extraction's catalogue, and its removal.
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "zrofdapi/G_Navigation.h"
#include "zrofdapi/G_TreeNode.h"
#include "zrofdapi/IG_Document.h"

namespace {

const int kMaxTitleUnits = 100;  // UTF-16 code units

// A whole decimal integer (an optional sign, then digits only) that fits an int.
bool ParseLevel(const ZRJson* lvl, int& level) {
    if (!lvl || !lvl->IsString()) return false;
    const char* text = lvl->AsString();
    const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
    if (*digits == '\0') return false;
    for (const char* p = digits; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    if (lvl->AsStringLength() != std::char_traits<char>::length(text)) return false;
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (errno != 0 || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    level = static_cast<int>(v);
    return true;
}

// The text cut to its first 100 UTF-16 code units, never inside a character.
CCA_String Title(const char* text) {
    if (std::char_traits<char>::length(text) <= static_cast<size_t>(kMaxTitleUnits)) return text;
    const CCA_WString wide = CCA_StringConverter::utf8_to_unicode(text);
    int units = 0;
    int chars = 0;
    for (; chars < wide.GetLength(); ++chars) {
        const int width = static_cast<unsigned>(wide[chars]) > 0xFFFF ? 2 : 1;
        if (units + width > kMaxTitleUnits) break;
        units += width;
    }
    if (chars == wide.GetLength()) return CCA_StringConverter::unicode_to_utf8(wide.c_str(), wide.GetLength());
    return CCA_StringConverter::unicode_to_utf8(wide.c_str(), chars);
}

G_OutlineItem* MakeItem(IG_Document& document, const ZRJson& element) {
    auto* item = new G_OutlineItem;
    const CCA_String title = Title(element.GetString("text", ""));
    item->Text = title;
    item->Title = title;
    item->Expanded = true;
    auto* go = new G_ActionGoto;
    go->Dest->DestType = G_Dest::DestXYZ;
    go->Dest->PageIndex = element.GetInt("pageIndex", 0);
    go->Dest->PageID = document.PageID(go->Dest->PageIndex);
    if (const ZRJson* rect = element.GetObject("rect")) {
        go->Dest->Left = rect->GetFloat("left", 0.0f);
        go->Dest->Top = rect->GetFloat("top", 0.0f);
        go->Dest->Right = rect->GetFloat("right", 0.0f);
        go->Dest->Bottom = rect->GetFloat("bottom", 0.0f);
    }
    go->Dest->Zoom = 1.0f;
    item->Actions.Add(go);
    return item;
}

}  // namespace

void IG_Document::RemoveAllOutlines(G_TreeNode* node) {
    if (!node) return;
    // Each frame empties its first sub-node (a frame of its own), then removes it, as
    // often as it had sub-nodes on entry.
    struct Frame {
        G_TreeNode* node;
        int remaining;
        bool childEmptied;
    };
    std::vector<Frame> frames{{node, node->SubNodeCount(), false}};
    while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.remaining <= 0) {
            frames.pop_back();
            continue;
        }
        if (!top.childEmptied) {
            top.childEmptied = true;
            if (G_TreeNode* first = top.node->SubNode(0)) {
                const int count = first->SubNodeCount();
                frames.push_back(Frame{first, count, false});
                continue;
            }
        }
        top.node->RemoveSubNode(0);
        --top.remaining;
        top.childEmptied = false;
    }
}

ZRErrorCode IG_Document::GenerateOutlines(ZRSharedPtr<const ZRJson> options) {
    if (!options) return ZR_OUTLINE_BAD_CATALOG;
    const bool endInsert = options->GetBool("IsEndInsert", false);
    const bool swap = options->GetBool("IsSwap", false);

    G_TreeNode* root = Outlines();
    if (!root) {
        if (!CreateOutlines()) return ZR_OUTLINE_NO_ROOT;
        root = Outlines();
        if (!root) return ZR_OUTLINE_NO_ROOT;
    } else if (!endInsert && !swap && root->SubNodeCount() > 0) {
        return ZR_OUTLINE_NO_ROOT;
    }

    // The whole catalogue is checked before anything changes.
    const ZRJson* catalog = options->GetArray("catalog");
    if (!catalog || catalog->Size() == 0) return ZR_OUTLINE_BAD_CATALOG;
    std::vector<int> levels(static_cast<size_t>(catalog->Size()));
    for (int i = 0; i < catalog->Size(); ++i) {
        const ZRJson* element = catalog->At(i);
        if (!element || !element->IsObject() || !ParseLevel(element->Member("lvl"), levels[static_cast<size_t>(i)]))
            return ZR_OUTLINE_BAD_CATALOG;
    }

    // The items there before stay until every new one is placed, so that a node the
    // tree refuses leaves the outline as it was; with IsSwap they go then, and the
    // placement does not see them.
    const int hidden = swap ? root->SubNodeCount() : 0;
    std::vector<G_TreeNode*> added;
    added.reserve(levels.size());

    G_TreeNode* parent = root;
    int depth = 0;
    int previous = 0;
    std::map<int, int> depthOfLevel;
    bool first = endInsert;
    for (int i = 0; i < catalog->Size(); ++i) {
        const int level = levels[static_cast<size_t>(i)];
        if (first) {
            depthOfLevel[level] = depth;
            first = false;
        } else if (level > previous) {
            auto held = depthOfLevel.find(level);
            const int count = parent->SubNodeCount();
            G_TreeNode* last = parent == root && count <= hidden ? nullptr : parent->SubNode(count - 1);
            if ((held == depthOfLevel.end() || held->second != depth) && last) {
                parent = last;
                ++depth;
            }
        } else if (level < previous) {
            int target = depth;
            auto held = depthOfLevel.find(level);
            if (held != depthOfLevel.end())
                target = held->second;
            else if (auto above = depthOfLevel.upper_bound(level); above != depthOfLevel.end())
                target = above->second;
            while (depth > target && parent->ParentNode()) {
                parent = parent->ParentNode();
                --depth;
            }
        }
        previous = level;
        depthOfLevel.emplace(level, depth);  // a recorded level keeps its first depth
        G_TreeNode* node = parent->AddSubNode(-1, MakeItem(*this, *catalog->At(i)));
        if (!node) {
            // Newest first: each node taken back is a leaf by then.
            for (auto it = added.rbegin(); it != added.rend(); ++it) (*it)->ParentNode()->RemoveSubNode((*it)->Index());
            return ZR_OUTLINE_BAD_CATALOG;
        }
        added.push_back(node);
    }
    for (int k = 0; k < hidden; ++k) {
        RemoveAllOutlines(root->SubNode(0));
        root->RemoveSubNode(0);
    }
    return ZR_OK;
}
