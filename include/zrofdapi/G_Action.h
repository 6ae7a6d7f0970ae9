// Action and destination records: what a document element does when an event
// occurs on it, and a place in a document.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/ZRExport.h"

// Members share their names with their enumeration types; where the member hides
// the type, name the type with `enum` (`enum G_Action::ActionType`).

// A place in a document: a page (by id or by index) and how it is positioned.
class ZR_API G_Dest : public G_Object {
public:
    enum DestType : int32_t {
        DestXYZ = 0,
        DestFit = 1,
        DestFitH = 2,
        DestFitV = 3,
        DestFitR = 4,
    };

    G_Dest() = default;
    G_Dest(const G_Dest&) = default;
    G_Dest& operator=(const G_Dest&) = default;
    ~G_Dest() override;

    // "DestType", "PageID", "PageIndex", "Left", "Right", "Top", "Bottom", "Zoom".
    // A missing "PageIndex" reads as 0; an unknown type name as "XYZ".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    // False without a page (id 0 and index -1) or when the five numbers are all
    // below 0.0001 in size.
    bool IsValid();

    enum DestType DestType = DestXYZ;
    uint32_t PageID = 0;
    int32_t PageIndex = -1;
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;
    float Zoom = 0.0f;
};

// Base of the eleven action kinds. JSON: "EventType" and "ActionType" (names),
// then the kind's keys. FromJson never changes the kind; a missing or unknown
// event name reads as "DO". `Region` has no JSON form.
class ZR_API G_Action : public G_Object {
public:
    enum EventType : int32_t {
        EventDO = 1,
        EventPO = 2,
        EventClick = 3,
        EventDbClick = 4,
        EventRelease = 5,
        EventChange = 6,
        EventEnter = 7,
        EventLeave = 8,
    };
    enum ActionType : int32_t {
        ActionGoto = 1,
        ActionURI = 2,
        ActionSound = 3,
        ActionMovie = 4,
        ActionGotoA = 5,
        ActionScript = 6,
        ActionGoTo3DView = 7,
        ActionResetForm = 8,
        ActionSubmitForm = 9,
        ActionGoToView = 10,  // has no name of its own: written as "Goto"
        ActionRendition = 11,
    };

    G_Action(const G_Action&) = default;
    G_Action& operator=(const G_Action&) = default;
    ~G_Action() override;

    enum EventType EventType = EventClick;
    enum ActionType ActionType;
    CCA_Path Region;

protected:
    explicit G_Action(enum ActionType type) : ActionType(type) {}
};

// Exact names in value order; any other text gives 1 ("Goto").
ZR_API enum G_Action::ActionType ActionTypeFromString(const CCA_String& text);
// 10 and values outside the table give "Goto".
ZR_API CCA_String ActionTypeToString(const enum G_Action::ActionType& type);

// Go to a destination or a named bookmark. Owns its destination (never null);
// assignment copies the values into its own destination.
class ZR_API G_ActionGoto : public G_Action {
public:
    G_ActionGoto();
    G_ActionGoto(const G_ActionGoto& other);
    G_ActionGoto& operator=(const G_ActionGoto& other);
    ~G_ActionGoto() override;
    // "Dest" (object), "BookmarkName"; "Dest" is read only when it holds an object.
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    G_Dest* Dest;
    CCA_String BookmarkName;
};

class ZR_API G_ActionURI : public G_Action {
public:
    G_ActionURI() : G_Action(ActionURI) {}
    ~G_ActionURI() override;
    // "URI", "Base".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String URI;
    CCA_String Base;
};

class ZR_API G_ActionSound : public G_Action {
public:
    G_ActionSound() : G_Action(ActionSound) {}
    ~G_ActionSound() override;
    // "ResourceID", "Volume" (missing: 0), "Repeat", "Synchronous".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    uint32_t ResourceID = 0;
    int32_t Volume = 100;
    bool Repeat = false;
    bool Synchronous = false;
};

class ZR_API G_ActionMovie : public G_Action {
public:
    enum Operator : int32_t {
        OperatorPlay = 0,
        OperatorStop = 1,
        OperatorPause = 2,
        OperatorResume = 3,
    };

    G_ActionMovie() : G_Action(ActionMovie) {}
    ~G_ActionMovie() override;
    // "ResourceID", "Operator" (a missing or unknown name reads as "Play").
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    uint32_t ResourceID = 0;
    enum Operator Operator = OperatorPlay;
};

// Open an attachment (the AttachID of an attachment record).
class ZR_API G_ActionGotoA : public G_Action {
public:
    G_ActionGotoA() : G_Action(ActionGotoA) {}
    ~G_ActionGotoA() override;
    // "AttachID", "NewWindow".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    uint32_t AttachID = 0;
    bool NewWindow = false;
};

class ZR_API G_ActionScript : public G_Action {
public:
    G_ActionScript() : G_Action(ActionScript) {}
    ~G_ActionScript() override;
    // "Type", "Script".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String Type;
    CCA_String Script;
};

class ZR_API G_ActionGoTo3DView : public G_Action {
public:
    G_ActionGoTo3DView() : G_Action(ActionGoTo3DView) {}
    ~G_ActionGoTo3DView() override;
    // "ResourceID", "FormFiledID", "Type", "Value".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    uint32_t ResourceID = 0;
    uint32_t FormFiledID = 0;
    CCA_String Type;
    CCA_String Value;
};

// Reset a form: only the two base keys.
class ZR_API G_ActionRestForm : public G_Action {
public:
    G_ActionRestForm() : G_Action(ActionResetForm) {}
    ~G_ActionRestForm() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;
};

// Submit a form: only the two base keys.
class ZR_API G_ActionSubmitForm : public G_Action {
public:
    G_ActionSubmitForm() : G_Action(ActionSubmitForm) {}
    ~G_ActionSubmitForm() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;
};

// Go to a view; written with "ActionType" "Goto".
class ZR_API G_ActionGoToView : public G_Action {
public:
    G_ActionGoToView() : G_Action(ActionGoToView) {}
    ~G_ActionGoToView() override;
    // "ResourceID", "Type".
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    uint32_t ResourceID = 0;
    CCA_String Type;
};

class ZR_API G_ActionRendition : public G_Action {
public:
    G_ActionRendition() : G_Action(ActionRendition) {}
    ~G_ActionRendition() override;
    // "FileName", "ResourceID", "RepeatCount" (missing: 1.0).
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_String FileName;
    uint32_t ResourceID = 0;
    float RepeatCount = 1.0f;
};
