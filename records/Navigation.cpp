#include "records/ActionCopy.h"
#include "records/RecordJson.h"
#include "zrofdapi/G_Navigation.h"
#include "zrutility/ZRJsonHelper.h"

namespace {

// "Type" and "Text", which every tree payload starts with.
zr::JsonOut NodeOut(const G_NodeData& node) {
    zr::JsonOut out;
    out.String("Type", node.Type).String("Text", node.Text);
    return out;
}

void ReadNode(G_NodeData& node, const zr::JsonIn& in) {
    node.Type = in.String("Type");
    node.Text = in.String("Text");
}

}  // namespace

// ---- G_NodeData

G_NodeData::G_NodeData(const char* type, const char* text, void*) : Type(type), Text(text) {}
G_NodeData::~G_NodeData() = default;

// ---- G_PageObjRef

G_PageObjRef::~G_PageObjRef() = default;

void G_PageObjRef::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    PageID = in.UInt("PageID");
    in.EachElement("ObjRef", [this](const ZRSharedPtr<const ZRJson>& e) { ObjRef.Add(e->AsUInt(0)); });
}

ZRSharedPtr<ZRJson> G_PageObjRef::ToJson() const {
    zr::JsonOut out;
    out.UInt("PageID", PageID);
    ZRJson* ids = out.Array("ObjRef");
    for (uint32_t id : ObjRef) ids->AppendUInt(id);
    return out.Result();
}

// ---- G_PageObjInfo

G_PageObjInfo::~G_PageObjInfo() = default;

void G_PageObjInfo::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    PageIndex = in.Int("PageIndex");
    ObjType = PageObjTypeFromString(in.String("ObjType"));
}

ZRSharedPtr<ZRJson> G_PageObjInfo::ToJson() const {
    zr::JsonOut out;
    out.Int("PageIndex", PageIndex).String("ObjType", PageObjTypeToString(ObjType));
    if (!PathData.IsEmpty()) out.Node()->Set("PathData", *ZRJsonHelper::FromPath(PathData));
    return out.Result();
}

// ---- G_Bookmark

G_Bookmark::G_Bookmark() : G_NodeData("Bookmark", "", nullptr), Dest(new G_Dest) {}

G_Bookmark::G_Bookmark(const G_Bookmark& other)
    : G_Object(other),
      G_NodeData(other),
      BookmarkName(other.BookmarkName),
      Dest(other.Dest ? new G_Dest(*other.Dest) : new G_Dest) {
    Type = "Bookmark";
}

G_Bookmark& G_Bookmark::operator=(const G_Bookmark& other) {
    if (this == &other) return *this;
    G_NodeData::operator=(other);
    BookmarkName = other.BookmarkName;
    if (!Dest) Dest = new G_Dest;
    *Dest = other.Dest ? *other.Dest : G_Dest();
    return *this;
}

G_Bookmark::~G_Bookmark() { delete Dest; }

void G_Bookmark::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadNode(*this, in);
    BookmarkName = in.String("BookmarkName");
    if (!Dest) Dest = new G_Dest;
    in.Record("Dest", *Dest);
}

ZRSharedPtr<ZRJson> G_Bookmark::ToJson() const {
    zr::JsonOut out = NodeOut(*this);
    out.String("BookmarkName", BookmarkName).Record("Dest", Dest ? *Dest : G_Dest());
    return out.Result();
}

// ---- G_OutlineItem

G_OutlineItem::G_OutlineItem() : G_NodeData("Outline", "", nullptr) {}

G_OutlineItem::G_OutlineItem(const G_OutlineItem& other)
    : G_Object(other), G_NodeData(other), Title(other.Title), Count(other.Count), Expanded(other.Expanded) {
    Type = "Outline";
    CopyActions(other);
}

G_OutlineItem& G_OutlineItem::operator=(const G_OutlineItem& other) {
    if (this == &other) return *this;
    G_NodeData::operator=(other);
    Title = other.Title;
    Count = other.Count;
    Expanded = other.Expanded;
    DeleteActions();
    CopyActions(other);
    return *this;
}

G_OutlineItem::~G_OutlineItem() { DeleteActions(); }

void G_OutlineItem::CopyActions(const G_OutlineItem& other) {
    for (const G_Action* a : other.Actions)
        if (G_Action* copy = zr::CopyOutlineAction(a)) Actions.Add(copy);
}

void G_OutlineItem::DeleteActions() {
    for (G_Action* a : Actions) delete a;
    Actions.RemoveAll();
}

void G_OutlineItem::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadNode(*this, in);
    Title = in.String("Title");
    Count = in.Int("Count");
    Expanded = in.Bool("Expanded");
    in.EachElement("Actions", [this](const ZRSharedPtr<const ZRJson>& e) {
        G_Action* action = zr::NewOutlineAction(ActionTypeFromString(zr::JsonIn::StringOf(e->Member("ActionType"))));
        if (!action) return;
        action->FromJson(e);
        Actions.Add(action);
    });
}

ZRSharedPtr<ZRJson> G_OutlineItem::ToJson() const {
    zr::JsonOut out = NodeOut(*this);
    out.String("Title", Title).Int("Count", Count).Bool("Expanded", Expanded);
    ZRJson* actions = out.Array("Actions");
    for (const G_Action* a : Actions)
        if (a) zr::JsonOut::AppendRecord(actions, *a);
    return out.Result();
}

// ---- G_CustomTagItem

G_CustomTagItem::G_CustomTagItem() : G_NodeData("CustomTag", "", nullptr) {}

G_CustomTagItem::G_CustomTagItem(const G_CustomTagItem& other)
    : G_Object(other),
      G_NodeData(other),
      CustomTagName(other.CustomTagName),
      ObjData(other.ObjData),
      ContextRef(other.ContextRef) {
    Type = "CustomTag";
    CopyRefs(other);
}

G_CustomTagItem& G_CustomTagItem::operator=(const G_CustomTagItem& other) {
    if (this == &other) return *this;
    G_NodeData::operator=(other);
    CustomTagName = other.CustomTagName;
    ObjData = other.ObjData;
    ContextRef = other.ContextRef;
    DeleteRefs();
    CopyRefs(other);
    return *this;
}

G_CustomTagItem::~G_CustomTagItem() { DeleteRefs(); }

void G_CustomTagItem::CopyRefs(const G_CustomTagItem& other) {
    for (const G_PageObjRef* r : other.PageObjRef)
        if (r) PageObjRef.Add(new G_PageObjRef(*r));
}

void G_CustomTagItem::DeleteRefs() {
    for (G_PageObjRef* r : PageObjRef) delete r;
    PageObjRef.RemoveAll();
}

void G_CustomTagItem::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadNode(*this, in);
    ContextRef = in.String("ContextRef");
    CustomTagName = in.String("CustomTagName");
    in.EachElement("ObjData", [this](const ZRSharedPtr<const ZRJson>& e) { ObjData.Add(zr::JsonIn::StringOf(e.get())); });
    in.EachElement("PageObjRef", [this](const ZRSharedPtr<const ZRJson>& e) {
        auto* ref = new G_PageObjRef;
        ref->FromJson(e);
        PageObjRef.Add(ref);
    });
}

ZRSharedPtr<ZRJson> G_CustomTagItem::ToJson() const {
    zr::JsonOut out = NodeOut(*this);
    out.String("ContextRef", ContextRef).String("CustomTagName", CustomTagName);
    ZRJson* data = out.Array("ObjData");
    for (const CCA_String& s : ObjData) zr::JsonOut::AppendString(data, s);
    ZRJson* refs = out.Array("PageObjRef");
    for (const G_PageObjRef* r : PageObjRef)
        if (r) zr::JsonOut::AppendRecord(refs, *r);
    return out.Result();
}
