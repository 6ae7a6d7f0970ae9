#include <gtest/gtest.h>

#include <string>

#include "records/Converters.h"
#include "zrofdapi/G_Action.h"
#include "zrofdapi/G_Object.h"

namespace {

std::string S(const CCA_String& s) { return s.c_str(); }

TEST(Converters, ActionTypes) {
    const struct {
        int value;
        const char* name;
    } names[] = {{1, "Goto"}, {2, "URI"}, {3, "Sound"}, {4, "Movie"}, {5, "GotoA"}, {6, "Script"},
                 {7, "Goto3DView"}, {8, "ResetForm"}, {9, "SubmitForm"}, {11, "Rendition"}};
    for (const auto& n : names) {
        EXPECT_EQ(ActionTypeFromString(n.name), n.value) << n.name;
        EXPECT_EQ(S(ActionTypeToString(static_cast<enum G_Action::ActionType>(n.value))), n.name);
    }
    for (const char* other : {"goto", "", "GOTO", "Goto ", "GoToView", "Rendition2"})
        EXPECT_EQ(ActionTypeFromString(other), G_Action::ActionGoto) << other;
    for (int value : {10, 0, 12, -1})
        EXPECT_EQ(S(ActionTypeToString(static_cast<enum G_Action::ActionType>(value))), "Goto") << value;
}

TEST(Converters, EventTypes) {
    const char* const names[] = {"DO", "PO", "CLICK", "DBCLICK", "RELEASE", "CHANGE", "ENTER", "LEAVE"};
    for (int v = 1; v <= 8; ++v) {
        EXPECT_EQ(EventTypeFromString(names[v - 1]), v);
        EXPECT_EQ(S(EventTypeToString(static_cast<enum G_Action::EventType>(v))), names[v - 1]);
    }
    for (const char* other : {"click", "", "Leave"}) EXPECT_EQ(EventTypeFromString(other), 1) << other;
    for (int value : {0, 9, -3}) EXPECT_EQ(S(EventTypeToString(static_cast<enum G_Action::EventType>(value))), "DO");
}

TEST(Converters, AnnotTypesSearchSubstrings) {
    const struct {
        uint32_t bit;
        const char* read;
        const char* written;
    } names[] = {{0x1, "Link", "Link"},           {0x2, "Path", "Path"},           {0x4, "Highlight", "Highlight"},
                 {0x8, "Stamp", "Stamp"},         {0x10, "Watermark", "Watermark"}, {0x20, "UnderLine", "Underline"},
                 {0x40, "StrikeOut", "Strikeout"}, {0x80, "Squiggly", "Squiggly"},   {0x200, "Seal", "Seal"},
                 {0x400, "SignaturePen", "SignaturePen"}, {0x800, "Pencil", "Pencil"}, {0x1000, "Form", "Form"},
                 {0x2000, "Caret", "Caret"},      {0x4000, "Mask", "Mask"},         {0x8000, "FreeText", "FreeText"}};
    for (const auto& n : names) {
        EXPECT_EQ(AnnotTypeFromString(n.read), n.bit) << n.read;
        EXPECT_EQ(S(AnnotTypeToString(static_cast<G_AnnotType>(n.bit))), n.written);
    }
    EXPECT_EQ(S(AnnotTypeToString(G_AnnotType_PreSeal)), "PreSeal");
    const struct {
        const char* text;
        uint32_t mask;
    } rows[] = {
        {"PreSeal", 0x300},  {"Link,Path,FreeText", 0x8003}, {"", 0},      {"Underline", 0},
        {"Strikeout", 0},    {"LinkHighlight", 0x5},         {"link", 0},  {"Link|Link", 0x1},
        {"xxStampyy", 0x8},
    };
    for (const auto& r : rows) EXPECT_EQ(AnnotTypeFromString(r.text), r.mask) << r.text;
    for (uint32_t other : {0x0u, 0x3u, 0x10000u, 0x8001u, 0xFFFFFFFFu})
        EXPECT_EQ(S(AnnotTypeToString(static_cast<G_AnnotType>(other))), "Unknown") << other;
}

TEST(Converters, PageObjTypes) {
    const struct {
        G_PageObjType value;
        const char* name;
    } names[] = {{G_PageObjType_Image, "Image"}, {G_PageObjType_Path, "Path"}, {G_PageObjType_Text, "Text"},
                 {G_PageObjType_Composite, "Composite"}, {G_PageObjType_Video, "Video"}, {G_PageObjType_SVG, "SVG"}};
    for (const auto& n : names) {
        EXPECT_EQ(PageObjTypeFromString(n.name), n.value);
        EXPECT_EQ(S(PageObjTypeToString(n.value)), n.name);
    }
    for (const char* other : {"svg", "", "Images", "text"}) EXPECT_EQ(PageObjTypeFromString(other), 0) << other;
    for (int other : {0, 16, 3, 128}) EXPECT_EQ(S(PageObjTypeToString(static_cast<G_PageObjType>(other))), "Unknown");
}

}  // namespace
