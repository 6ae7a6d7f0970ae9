#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeModel.h"
#include "PngImage.h"
#include "zrbase/CA_Base64.h"
#include "zrofdapi/G_BackgroundOption.h"
#include "zrofdapi/G_TextRecords.h"

using zrtest::Level;

namespace {

std::string Text(const G_Object& r) { return r.ToString().c_str(); }

const char* const kBackgroundTail =
    "\"Type\":0,\"Scale\":-1.0,\"Rotate\":0,\"Opacity\":1.0,\"VerticalAlign\":1,\"HorizontalAlign\":1,"
    "\"VerticalOffset\":0.0,\"HorizontalOffset\":0.0,\"Unit\":3,\"PageOddEven\":0,\"NumberRange\":\"\"}";

// ---- background option

TEST(BackgroundOption, NewOptionWritesTheColourAndEveryMember) {
    G_BackgroundOption o;
    EXPECT_EQ(Text(o), std::string("{\"ColorValue\":0,") + kBackgroundTail);
    o.ColorValue = 0xFFFFFFFFu;
    EXPECT_EQ(Text(o), std::string("{\"ColorValue\":4294967295,") + kBackgroundTail);
    const std::string before = Text(o);
    for (const char* t : {"{\"ColorValue\":5,\"Type\":2}", "[]", "null"}) o.FromString(t);
    o.FromJson(ZRSharedPtr<const ZRJson>());
    EXPECT_EQ(Text(o), before) << "FromJson reads nothing";
}

TEST(BackgroundOption, BitmapIsWrittenAsPngInsteadOfTheColour) {
    for (CA_DibFormat format : {CA_DibFormat_1bppMask, CA_DibFormat_1bppRgb, CA_DibFormat_8bppMask,
                                CA_DibFormat_8bppRgb, CA_DibFormat_Rgb, CA_DibFormat_Rgb32, CA_DibFormat_Argb}) {
        SCOPED_TRACE(format);
        G_BackgroundOption o;
        o.ColorValue = 7;
        o.BackgroundImage = new CCA_Dib(zrtest::PatternDib(format, 9, 5));
        const ZRSharedPtr<ZRJson> json = o.ToJson();
        EXPECT_FALSE(json->HasMember("ColorValue"));
        ASSERT_STREQ(json->MemberName(0), "ImageData");
        EXPECT_STREQ(json->MemberName(1), "Type");
        CCA_String png;
        ASSERT_TRUE(CA_Base64Decode(json->GetString("ImageData"), -1, png));
        zrtest::RgbaImage decoded;
        ASSERT_TRUE(zrtest::DecodePng(reinterpret_cast<const uint8_t*>(png.c_str()),
                                      static_cast<size_t>(png.GetLength()), decoded));
        EXPECT_TRUE(decoded == zrtest::ExpectedRgba(*o.BackgroundImage));
    }
}

TEST(BackgroundOption, BitmapThatCannotBeEncodedIsLoggedOnce) {
    zrtest::ProcessLog().Clear();
    G_BackgroundOption o;
    o.BackgroundImage = new CCA_Dib;  // empty
    EXPECT_EQ(Text(o), std::string("{") + kBackgroundTail);
    EXPECT_EQ(zrtest::ProcessLog().Count(Level::Error, "CreateReaderFromDIB is ERROR"), 1);
}

TEST(BackgroundOption, CopiesOwnTheirBitmap) {
    auto* src = new G_BackgroundOption;
    src->Type = 2;
    src->NumberRange = "1-3";
    src->BackgroundImage = new CCA_Dib(zrtest::PatternDib(CA_DibFormat_Argb, 6, 4));
    const zrtest::RgbaImage pixels = zrtest::ExpectedRgba(*src->BackgroundImage);
    const std::string text = Text(*src);
    G_BackgroundOption copy(*src);
    G_BackgroundOption assigned;
    assigned.BackgroundImage = new CCA_Dib(zrtest::PatternDib(CA_DibFormat_Rgb, 2, 2));  // released by the assignment
    assigned = *src;
    EXPECT_NE(copy.BackgroundImage, src->BackgroundImage);
    EXPECT_NE(assigned.BackgroundImage, src->BackgroundImage);
    delete src;
    for (G_BackgroundOption* o : {&copy, &assigned}) {
        ASSERT_NE(o->BackgroundImage, nullptr);
        EXPECT_TRUE(zrtest::ExpectedRgba(*o->BackgroundImage) == pixels);
        EXPECT_EQ(Text(*o), text);
    }
    CCA_Dib* own = assigned.BackgroundImage;
    G_BackgroundOption& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.BackgroundImage, own) << "self-assignment changes nothing";
    EXPECT_EQ(Text(assigned), text);
    G_BackgroundOption none;
    assigned = none;
    EXPECT_EQ(assigned.BackgroundImage, nullptr);
    G_BackgroundOption fromNone(none);
    EXPECT_EQ(fromNone.BackgroundImage, nullptr);
}

// ---- text code and transforms

TEST(TextCode, RoundTripWithWideText) {
    G_TextCode code;
    code.TextCode = L"A\u4E2D\u6587\U0001F600";
    code.XPos.Add(1.5f);
    code.XPos.Add(-2.0f);
    code.YPos.Add(0.25f);
    G_Transform t;
    t.CodeCount = 2;
    code.Transforms.Add(t);
    EXPECT_EQ(Text(code), "{\"TextCode\":\"A\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\",\"XPos\":[1.5,-2.0],"
                          "\"YPos\":[0.25]}");
    G_TextCode back;
    back.FromString(code.ToString());
    EXPECT_EQ(back.TextCode, code.TextCode);
    EXPECT_EQ(Text(back), Text(code));
    EXPECT_EQ(back.Transforms.GetSize(), 0);
    // Lists are appended, not replaced; the text is replaced.
    back.FromString(R"({"TextCode":"x","XPos":[3,"no"],"YPos":{}})");
    EXPECT_EQ(back.TextCode, CCA_WString(L"x"));
    ASSERT_EQ(back.XPos.GetSize(), 4);
    EXPECT_EQ(back.XPos[2], 3.0f);
    EXPECT_EQ(back.XPos[3], 0.0f);
    EXPECT_EQ(back.YPos.GetSize(), 1);
    back.FromString("{}");
    EXPECT_TRUE(back.TextCode.IsEmpty());
    EXPECT_EQ(back.XPos.GetSize(), 4);
    back.FromString("[1]");
    EXPECT_EQ(back.XPos.GetSize(), 4);
}

// A unit that is no character costs that unit only, not the whole text.
TEST(TextCode, LoneSurrogateBecomesOneReplacement) {
    G_TextCode code;
    const wchar_t text[] = {L'a', static_cast<wchar_t>(0xD800), L'\u4E2D', static_cast<wchar_t>(0x110000), 0};
    code.TextCode = text;
    code.XPos.Add(1.0f);
    EXPECT_EQ(Text(code), "{\"TextCode\":\"a\xEF\xBF\xBD\xE4\xB8\xAD\xEF\xBF\xBD\",\"XPos\":[1.0],\"YPos\":[]}");
    G_TextCode back;
    back.FromString(code.ToString());
    EXPECT_EQ(back.TextCode, CCA_WString(L"a\uFFFD\u4E2D\uFFFD"));
}

TEST(TextCode, CopiesAreIndependent) {
    auto* src = new G_TextCode;
    src->TextCode = L"t";
    src->XPos.Add(1.0f);
    G_Transform t;
    t.Glyphs.Add(9);
    src->Transforms.Add(t);
    G_TextCode copy(*src);
    G_TextCode assigned;
    assigned.Transforms.Add(G_Transform());
    assigned.Transforms.Add(G_Transform());
    assigned = *src;
    delete src;
    for (G_TextCode* c : {&copy, &assigned}) {
        EXPECT_EQ(c->TextCode, CCA_WString(L"t"));
        ASSERT_EQ(c->Transforms.GetSize(), 1);
        ASSERT_EQ(c->Transforms[0].Glyphs.GetSize(), 1);
        EXPECT_EQ(c->Transforms[0].Glyphs[0], 9);
    }
}

TEST(Transform, DefaultsAndAnEmptyForm) {
    G_Transform t;
    EXPECT_EQ(t.CodePosition, -1);
    EXPECT_EQ(t.CodeCount, 0);
    EXPECT_EQ(t.GlyphCount, 0);
    EXPECT_EQ(t.Glyphs.GetSize(), 0);
    t.CodePosition = 4;
    t.Glyphs.Add(1);
    EXPECT_EQ(Text(t), "{}");
    t.FromString(R"({"CodePosition":9})");
    t.FromString("{}");
    t.FromJson(ZRSharedPtr<const ZRJson>());
    EXPECT_EQ(t.CodePosition, 4);
    EXPECT_EQ(t.Glyphs.GetSize(), 1);
}

// ---- plain records

TEST(PlainRecords, Defaults) {
    const CCA_WString song(L"\u5B8B\u4F53");
    const G_TextUnit unit;
    EXPECT_TRUE(unit.Text1.IsEmpty() && unit.Text2.IsEmpty() && unit.Text3.IsEmpty());
    EXPECT_EQ(unit.Value1, 0u);
    EXPECT_EQ(unit.Weight, 400);
    EXPECT_FALSE(unit.Flag1);
    EXPECT_EQ(unit.Value2, 0u);
    EXPECT_EQ(unit.Value3, 0u);

    const G_TextFormat format;
    EXPECT_EQ((std::vector<bool>{format.Flag1, format.Flag2, format.Flag3, format.Flag4, format.Flag5}),
              (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(format.Size, 5.0f);
    EXPECT_EQ(format.FontName, song);
    EXPECT_EQ(format.Value1, 0u);
    EXPECT_EQ(format.Value2, 0u);

    const G_ParagraphFormat para;
    EXPECT_EQ(para.Value1 + para.Value2 + para.Value3, 0u);
    EXPECT_EQ(para.Spacing1, 1.0f);
    EXPECT_FALSE(para.Flag1);
    EXPECT_EQ(para.Spacing2, 1.0f);
    EXPECT_FALSE(para.Flag2);
    EXPECT_EQ((std::vector<bool>{para.TextFlag1, para.TextFlag2, para.TextFlag3, para.TextFlag4, para.TextFlag5}),
              (std::vector<bool>{format.Flag1, format.Flag2, format.Flag3, format.Flag4, format.Flag5}));
    EXPECT_EQ(para.TextSize, format.Size);
    EXPECT_EQ(para.FontName, format.FontName);

    const G_TEAdaptiveRule rule;
    EXPECT_FALSE(rule.Enabled);
    EXPECT_EQ(rule.Value1, static_cast<float>(1.764));
    EXPECT_EQ(rule.Value2, static_cast<float>(0.353));
    EXPECT_EQ(rule.Value3 + rule.Value4, 0u);

    const G_TextCharacter ch;
    EXPECT_EQ(ch.Value1, 0u);
    EXPECT_EQ(ch.Index, -1);
    EXPECT_EQ(ch.Rect, CCA_GRect());

    const G_FormLine line;
    EXPECT_EQ(line.Value1, 0);
    EXPECT_EQ(line.Value2, 1);
    EXPECT_EQ(line.Value3, 0);
    EXPECT_EQ(line.Width, static_cast<float>(0.353));

    const G_FormStyle style;
    EXPECT_EQ(style.Value1 + style.Value2, 0u);
    EXPECT_TRUE(style.Name.IsEmpty());
    EXPECT_EQ(style.Size, 1.0f);
    EXPECT_EQ(style.Weight, 400);
    EXPECT_FALSE(style.Flag1);
    EXPECT_EQ(style.Lines.GetSize(), 0);
}

TEST(PlainRecords, CopiesAreIndependent) {
    auto* style = new G_FormStyle;
    style->Name = "s";
    G_FormLine line;
    line.Width = 2.0f;
    style->Lines.Add(line);
    G_FormStyle copy(*style);
    G_FormStyle assigned;
    assigned.Lines.Add(G_FormLine());
    assigned.Lines.Add(G_FormLine());
    assigned = *style;
    delete style;
    for (G_FormStyle* s : {&copy, &assigned}) {
        EXPECT_STREQ(s->Name.c_str(), "s");
        ASSERT_EQ(s->Lines.GetSize(), 1);
        EXPECT_EQ(s->Lines[0].Width, 2.0f);
    }

    G_TextCharacter ch;
    ch.SetRect(CCA_GRect(1, 2, 3, 4));
    G_TextCharacter chCopy(ch);
    ch.SetRect(CCA_GRect());
    EXPECT_EQ(chCopy.Rect, CCA_GRect(1, 2, 3, 4));

    G_TEAdaptiveRule rule;
    rule.Enabled = true;
    G_TEAdaptiveRule ruleCopy(rule);
    G_TEAdaptiveRule moved;
    moved = std::move(ruleCopy);
    G_TEAdaptiveRule assignedRule;
    assignedRule = rule;
    EXPECT_TRUE(moved.Enabled && assignedRule.Enabled);

    auto* unit = new G_TextUnit;
    unit->Text1 = L"u";
    G_TextUnit unitCopy(*unit);
    delete unit;
    EXPECT_EQ(unitCopy.Text1, CCA_WString(L"u"));

    auto* para = new G_ParagraphFormat;
    para->FontName = L"f";
    G_ParagraphFormat paraCopy;
    paraCopy = *para;
    delete para;
    EXPECT_EQ(paraCopy.FontName, CCA_WString(L"f"));
}

}  // namespace
