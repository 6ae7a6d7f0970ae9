// Payloads of the navigation trees (bookmarks, outline items, custom tags) and the
// page-object locators they refer to.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Action.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/ZRExport.h"

// Second base of the tree payloads: the node's type name and text, as G_TreeNode
// reports them.
class ZR_API G_NodeData {
public:
    G_NodeData(const G_NodeData&) = default;
    G_NodeData& operator=(const G_NodeData&) = default;
    virtual ~G_NodeData();

    CCA_String Type;
    CCA_String Text;

protected:
    // The third argument is not used.
    G_NodeData(const char* type, const char* text, void* reserved);
};

// A page and the ids of page objects on it.
class ZR_API G_PageObjRef : public G_Object {
public:
    G_PageObjRef() = default;
    G_PageObjRef(const G_PageObjRef&) = default;
    G_PageObjRef& operator=(const G_PageObjRef&) = default;
    ~G_PageObjRef() override;
    // "PageID", "ObjRef" (array of unsigned integers, appended).
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    uint32_t PageID = 0;
    CCA_ArrayTemplate<uint32_t> ObjRef;
};

// Where a page object lies: page, kind and outline.
class ZR_API G_PageObjInfo : public G_Object {
public:
    G_PageObjInfo() = default;
    G_PageObjInfo(const G_PageObjInfo&) = default;
    G_PageObjInfo& operator=(const G_PageObjInfo&) = default;
    ~G_PageObjInfo() override;
    // "PageIndex" (missing: 0), "ObjType" (name); "PathData" is never read.
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    // "PathData" (ZRJsonHelper::FromPath) only when the path is not empty.
    ZRSharedPtr<ZRJson> ToJson() const override;

    int32_t PageIndex = -1;
    G_PageObjType ObjType = static_cast<G_PageObjType>(0);
    CCA_Path PathData;
};

// Copies made by construction take the class's own type name; assignment copies
// the type name as well. FromJson reads "Type" like any string.

// A named bookmark with its owned destination (never null).
class ZR_API G_Bookmark : public G_Object, public G_NodeData {
public:
    G_Bookmark();
    G_Bookmark(const G_Bookmark& other);
    G_Bookmark& operator=(const G_Bookmark& other);
    ~G_Bookmark() override;
    // "Type", "Text", "BookmarkName", "Dest" (read only when it holds an object).
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String BookmarkName;
    G_Dest* Dest;
};

// An outline item. It owns its actions; reading and copying keep those of the
// kinds 1 to 5 (go-to, URI, sound, movie, go-to attachment), writing and deleting
// take any kind. Null entries are passed over.
class ZR_API G_OutlineItem : public G_Object, public G_NodeData {
public:
    G_OutlineItem();
    G_OutlineItem(const G_OutlineItem& other);
    G_OutlineItem& operator=(const G_OutlineItem& other);
    ~G_OutlineItem() override;
    // "Type", "Text", "Title", "Count", "Expanded" (missing: false), "Actions"
    // (appended; elements naming kinds 6 to 11 are skipped, others read as the
    // kind their "ActionType" names, "Goto" when none).
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String Title;
    int32_t Count = 0;
    bool Expanded = true;
    CCA_ArrayTemplate<G_Action*> Actions;

private:
    void CopyActions(const G_OutlineItem& other);
    void DeleteActions();
};

// A custom tag with the page objects it refers to (owned).
class ZR_API G_CustomTagItem : public G_Object, public G_NodeData {
public:
    G_CustomTagItem();
    G_CustomTagItem(const G_CustomTagItem& other);
    G_CustomTagItem& operator=(const G_CustomTagItem& other);
    ~G_CustomTagItem() override;
    // "Type", "Text", "ContextRef", "CustomTagName", "ObjData" (strings, appended),
    // "PageObjRef" (objects, appended).
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String CustomTagName;
    CCA_ObjArrayTemplate<CCA_String> ObjData;
    CCA_ArrayTemplate<G_PageObjRef*> PageObjRef;
    CCA_String ContextRef;

private:
    void CopyRefs(const G_CustomTagItem& other);
    void DeleteRefs();
};
