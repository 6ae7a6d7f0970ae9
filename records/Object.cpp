#include "records/Converters.h"
#include "records/RecordJson.h"
#include "zrofdapi/G_Action.h"
#include "zrofdapi/G_Object.h"

namespace {

const zr::EnumName kActionTypeRows[] = {
    {1, "Goto"}, {2, "URI"}, {3, "Sound"}, {4, "Movie"}, {5, "GotoA"},
    {6, "Script"}, {7, "Goto3DView"}, {8, "ResetForm"}, {9, "SubmitForm"}, {11, "Rendition"},
};
const zr::EnumTable kActionTypeNames = zr::MakeEnumTable(kActionTypeRows, 1, "Goto");

const zr::EnumName kEventTypeRows[] = {
    {1, "DO"}, {2, "PO"}, {3, "CLICK"}, {4, "DBCLICK"}, {5, "RELEASE"}, {6, "CHANGE"}, {7, "ENTER"}, {8, "LEAVE"},
};

// Reading order of the page-object names; writing looks the value up.
const zr::EnumName kPageObjTypeRows[] = {
    {G_PageObjType_Image, "Image"}, {G_PageObjType_Path, "Path"}, {G_PageObjType_Text, "Text"},
    {G_PageObjType_Video, "Video"}, {G_PageObjType_Composite, "Composite"}, {G_PageObjType_SVG, "SVG"},
};
const zr::EnumTable kPageObjTypeNames = zr::MakeEnumTable(kPageObjTypeRows, 0, "Unknown");

// Annotation bits with the name searched and the name written.
struct AnnotName {
    uint32_t bit;
    const char* read;
    const char* written;
};
const AnnotName kAnnotNames[] = {
    {0x1, "Link", "Link"},
    {0x2, "Path", "Path"},
    {0x4, "Highlight", "Highlight"},
    {0x8, "Stamp", "Stamp"},
    {0x10, "Watermark", "Watermark"},
    {0x20, "UnderLine", "Underline"},
    {0x40, "StrikeOut", "Strikeout"},
    {0x80, "Squiggly", "Squiggly"},
    {0x100, "PreSeal", "PreSeal"},
    {0x200, "Seal", "Seal"},
    {0x400, "SignaturePen", "SignaturePen"},
    {0x800, "Pencil", "Pencil"},
    {0x1000, "Form", "Form"},
    {0x2000, "Caret", "Caret"},
    {0x4000, "Mask", "Mask"},
    {0x8000, "FreeText", "FreeText"},
};

}  // namespace

const zr::EnumTable zr::kEventTypeNames = zr::MakeEnumTable(kEventTypeRows, 1, "DO");

G_Object::~G_Object() = default;

void G_Object::FromString(const char* text) {
    if (!text) return;
    FromJson(ZRSharedPtr<const ZRJson>(ZRJsonFactory::ParseJsonString(text, -1)));
}

CCA_String G_Object::ToString() const {
    const ZRSharedPtr<ZRJson> json = ToJson();
    return ZRJsonFactory::BuildJsonString(json.get());
}

void G_Object::ToString(CCA_String& text) const { text = ToString(); }

enum G_Action::ActionType ActionTypeFromString(const CCA_String& text) {
    return static_cast<enum G_Action::ActionType>(kActionTypeNames.FromName(text));
}

CCA_String ActionTypeToString(const enum G_Action::ActionType& type) { return kActionTypeNames.ToName(type); }

enum G_Action::EventType EventTypeFromString(const CCA_String& text) {
    return static_cast<enum G_Action::EventType>(zr::kEventTypeNames.FromName(text));
}

CCA_String EventTypeToString(enum G_Action::EventType type) { return zr::kEventTypeNames.ToName(type); }

uint32_t AnnotTypeFromString(CCA_String text) {
    uint32_t mask = 0;
    for (const AnnotName& n : kAnnotNames)
        if (text.Find(n.read) >= 0) mask |= n.bit;
    return mask;
}

CCA_String AnnotTypeToString(G_AnnotType type) {
    for (const AnnotName& n : kAnnotNames)
        if (static_cast<uint32_t>(type) == n.bit) return n.written;
    return "Unknown";
}

G_PageObjType PageObjTypeFromString(CCA_String text) {
    return static_cast<G_PageObjType>(kPageObjTypeNames.FromName(text));
}

CCA_String PageObjTypeToString(G_PageObjType type) { return kPageObjTypeNames.ToName(type); }
