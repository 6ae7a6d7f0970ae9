#include <cmath>

#include "records/ActionCopy.h"
#include "records/Converters.h"
#include "records/RecordJson.h"
#include "zrofdapi/G_Action.h"

namespace {

const zr::EnumName kDestTypeRows[] = {{0, "XYZ"}, {1, "Fit"}, {2, "FitH"}, {3, "FitV"}, {4, "FitR"}};
const zr::EnumTable kDestTypeNames = zr::MakeEnumTable(kDestTypeRows, 0, "XYZ");

const zr::EnumName kOperatorRows[] = {{0, "Play"}, {1, "Stop"}, {2, "Pause"}, {3, "Resume"}};
const zr::EnumTable kOperatorNames = zr::MakeEnumTable(kOperatorRows, 0, "Play");

// The two keys every kind starts with.
zr::JsonOut ActionOut(const G_Action& action) {
    zr::JsonOut out;
    out.String("EventType", EventTypeToString(action.EventType));
    out.String("ActionType", ActionTypeToString(action.ActionType));
    return out;
}

// The event; the kind is never read.
void ReadEvent(G_Action& action, const zr::JsonIn& in) {
    action.EventType = static_cast<enum G_Action::EventType>(in.Enum("EventType", zr::kEventTypeNames));
}

}  // namespace

// ---- G_Dest

G_Dest::~G_Dest() = default;

void G_Dest::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    DestType = static_cast<enum DestType>(in.Enum("DestType", kDestTypeNames));
    PageID = in.UInt("PageID");
    PageIndex = in.Int("PageIndex");
    Left = in.Float("Left");
    Right = in.Float("Right");
    Top = in.Float("Top");
    Bottom = in.Float("Bottom");
    Zoom = in.Float("Zoom");
}

ZRSharedPtr<ZRJson> G_Dest::ToJson() const {
    zr::JsonOut out;
    out.Enum("DestType", kDestTypeNames, DestType)
        .UInt("PageID", PageID)
        .Int("PageIndex", PageIndex)
        .Float("Left", Left)
        .Float("Right", Right)
        .Float("Top", Top)
        .Float("Bottom", Bottom)
        .Float("Zoom", Zoom);
    return out.Result();
}

bool G_Dest::IsValid() {
    if (PageID == 0 && PageIndex == -1) return false;
    const float kTiny = 0.0001f;
    for (float v : {Left, Top, Right, Bottom, Zoom})
        if (std::fabs(v) >= kTiny) return true;
    return false;
}

// ---- G_Action

G_Action::~G_Action() = default;

// ---- G_ActionGoto

G_ActionGoto::G_ActionGoto() : G_Action(ActionGoto), Dest(new G_Dest) {}

G_ActionGoto::G_ActionGoto(const G_ActionGoto& other)
    : G_Action(other), Dest(other.Dest ? new G_Dest(*other.Dest) : new G_Dest), BookmarkName(other.BookmarkName) {}

G_ActionGoto& G_ActionGoto::operator=(const G_ActionGoto& other) {
    if (this == &other) return *this;
    G_Action::operator=(other);
    if (!Dest) Dest = new G_Dest;
    *Dest = other.Dest ? *other.Dest : G_Dest();
    BookmarkName = other.BookmarkName;
    return *this;
}

G_ActionGoto::~G_ActionGoto() { delete Dest; }

void G_ActionGoto::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    BookmarkName = in.String("BookmarkName");
    if (!Dest) Dest = new G_Dest;
    in.Record("Dest", *Dest);
}

ZRSharedPtr<ZRJson> G_ActionGoto::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.Record("Dest", Dest ? *Dest : G_Dest()).String("BookmarkName", BookmarkName);
    return out.Result();
}

// ---- G_ActionURI

G_ActionURI::~G_ActionURI() = default;

void G_ActionURI::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    URI = in.String("URI");
    Base = in.String("Base");
}

ZRSharedPtr<ZRJson> G_ActionURI::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.String("URI", URI).String("Base", Base);
    return out.Result();
}

// ---- G_ActionSound

G_ActionSound::~G_ActionSound() = default;

void G_ActionSound::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    ResourceID = in.UInt("ResourceID");
    Volume = in.Int("Volume");
    Repeat = in.Bool("Repeat");
    Synchronous = in.Bool("Synchronous");
}

ZRSharedPtr<ZRJson> G_ActionSound::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.UInt("ResourceID", ResourceID).Int("Volume", Volume).Bool("Repeat", Repeat).Bool("Synchronous", Synchronous);
    return out.Result();
}

// ---- G_ActionMovie

G_ActionMovie::~G_ActionMovie() = default;

void G_ActionMovie::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    ResourceID = in.UInt("ResourceID");
    Operator = static_cast<enum Operator>(in.Enum("Operator", kOperatorNames));
}

ZRSharedPtr<ZRJson> G_ActionMovie::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.UInt("ResourceID", ResourceID).Enum("Operator", kOperatorNames, Operator);
    return out.Result();
}

// ---- G_ActionGotoA

G_ActionGotoA::~G_ActionGotoA() = default;

void G_ActionGotoA::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    AttachID = in.UInt("AttachID");
    NewWindow = in.Bool("NewWindow");
}

ZRSharedPtr<ZRJson> G_ActionGotoA::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.UInt("AttachID", AttachID).Bool("NewWindow", NewWindow);
    return out.Result();
}

// ---- G_ActionScript

G_ActionScript::~G_ActionScript() = default;

void G_ActionScript::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    Type = in.String("Type");
    Script = in.String("Script");
}

ZRSharedPtr<ZRJson> G_ActionScript::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.String("Type", Type).String("Script", Script);
    return out.Result();
}

// ---- G_ActionGoTo3DView

G_ActionGoTo3DView::~G_ActionGoTo3DView() = default;

void G_ActionGoTo3DView::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    ResourceID = in.UInt("ResourceID");
    FormFiledID = in.UInt("FormFiledID");
    Type = in.String("Type");
    Value = in.String("Value");
}

ZRSharedPtr<ZRJson> G_ActionGoTo3DView::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.UInt("ResourceID", ResourceID).UInt("FormFiledID", FormFiledID).String("Type", Type).String("Value", Value);
    return out.Result();
}

// ---- G_ActionRestForm, G_ActionSubmitForm

G_ActionRestForm::~G_ActionRestForm() = default;

void G_ActionRestForm::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (in) ReadEvent(*this, in);
}

ZRSharedPtr<ZRJson> G_ActionRestForm::ToJson() const { return ActionOut(*this).Result(); }

G_ActionSubmitForm::~G_ActionSubmitForm() = default;

void G_ActionSubmitForm::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (in) ReadEvent(*this, in);
}

ZRSharedPtr<ZRJson> G_ActionSubmitForm::ToJson() const { return ActionOut(*this).Result(); }

// ---- G_ActionGoToView

G_ActionGoToView::~G_ActionGoToView() = default;

void G_ActionGoToView::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    ResourceID = in.UInt("ResourceID");
    Type = in.String("Type");
}

ZRSharedPtr<ZRJson> G_ActionGoToView::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.UInt("ResourceID", ResourceID).String("Type", Type);
    return out.Result();
}

// ---- G_ActionRendition

G_ActionRendition::~G_ActionRendition() = default;

void G_ActionRendition::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    if (!in) return;
    ReadEvent(*this, in);
    FileName = in.String("FileName");
    ResourceID = in.UInt("ResourceID");
    RepeatCount = in.Float("RepeatCount", 1.0f);
}

ZRSharedPtr<ZRJson> G_ActionRendition::ToJson() const {
    zr::JsonOut out = ActionOut(*this);
    out.String("FileName", FileName).UInt("ResourceID", ResourceID).Float("RepeatCount", RepeatCount);
    return out.Result();
}

// ---- outline actions

G_Action* zr::NewOutlineAction(enum G_Action::ActionType type) {
    switch (type) {
        case G_Action::ActionGoto: return new G_ActionGoto;
        case G_Action::ActionURI: return new G_ActionURI;
        case G_Action::ActionSound: return new G_ActionSound;
        case G_Action::ActionMovie: return new G_ActionMovie;
        case G_Action::ActionGotoA: return new G_ActionGotoA;
        default: return nullptr;
    }
}

G_Action* zr::CopyOutlineAction(const G_Action* action) {
    if (auto* a = dynamic_cast<const G_ActionGoto*>(action)) return new G_ActionGoto(*a);
    if (auto* a = dynamic_cast<const G_ActionURI*>(action)) return new G_ActionURI(*a);
    if (auto* a = dynamic_cast<const G_ActionSound*>(action)) return new G_ActionSound(*a);
    if (auto* a = dynamic_cast<const G_ActionMovie*>(action)) return new G_ActionMovie(*a);
    if (auto* a = dynamic_cast<const G_ActionGotoA*>(action)) return new G_ActionGotoA(*a);
    return nullptr;
}
