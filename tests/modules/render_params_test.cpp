// The render parameters read from JSON options and from a call's contents bits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zrofdapi/RenderParams.h"

namespace {

// Starts from a fresh RenderParams each time. That matters because parsing adds to the lists and
// does not empty them first.
RenderParams FromJson(const char* text) {
    RenderParams p;
    parseRenderParams(p, ZRJsonFactory::Parse(text));
    return p;
}

TEST(RenderParamsJson, AnEmptyObjectGivesFourEmptyLists) {
    const RenderParams p = FromJson("{}");
    EXPECT_TRUE(p.AnnotFilters.empty() && p.ObjectFilters.empty() && p.TemplatePageFilters.empty() &&
                p.SealFilters.empty());
    RenderParams none;
    // A null pointer is accepted and, like the empty object, leaves the lists empty.
    parseRenderParams(none, ZRSharedPtr<ZRJson>());
    EXPECT_TRUE(none.AnnotFilters.empty());
}

TEST(RenderParamsJson, AFilterThatHidesWatermarks) {
    // IsRemaining has to be false here, or the Type list would not be read. RenderFlag is left out
    // of the text and is expected to be 0.
    const RenderParams p = FromJson(R"({"RenderAnnot": [{"IsRemaining": false, "Type": [16], "IsRender": false}]})");
    ASSERT_EQ(p.AnnotFilters.size(), 1u);
    const AnnotFilter& f = p.AnnotFilters[0];
    EXPECT_FALSE(f.IsRender);
    EXPECT_FALSE(f.IsRemaining);
    EXPECT_EQ(f.RenderFlag, 0);
    EXPECT_EQ(f.TypeList, std::vector<uint32_t>{16});
    EXPECT_TRUE(f.IDList.empty() && f.SubTypeList.empty() && f.CreatorList.empty());
}

TEST(RenderParamsJson, ListsAreReadOnlyWhenNotRemaining) {
    // The first element leaves IsRemaining out, so it counts as true and its ID and Creator lists
    // are ignored. The second sets it to false and both lists are read.
    const RenderParams p = FromJson(R"({"RenderSeal": [{"ID": [1, 2], "Creator": ["a"]},
                                                        {"IsRemaining": false, "ID": [1, 2.9, "x", -1, true],
                                                         "Creator": ["a", 5, null], "RenderFlag": 3}]})");
    ASSERT_EQ(p.SealFilters.size(), 2u);
    EXPECT_TRUE(p.SealFilters[0].IsRemaining);
    EXPECT_TRUE(p.SealFilters[0].IDList.empty());
    EXPECT_TRUE(p.SealFilters[0].CreatorList.empty());
    // Each element keeps its place, whatever its kind: 2.9 is cut to 2, the text and the boolean
    // become 0, and -1 wraps to the largest 32-bit value.
    EXPECT_EQ(p.SealFilters[1].IDList, (std::vector<uint32_t>{1, 2, 0, 0xFFFFFFFFu, 0}));
    ASSERT_EQ(p.SealFilters[1].CreatorList.size(), 3u);
    EXPECT_EQ(p.SealFilters[1].CreatorList[0].str(), "a");
    // The number 5 is not a string and becomes an empty one, so the list still has three entries.
    EXPECT_EQ(p.SealFilters[1].CreatorList[1].str(), "");
    EXPECT_EQ(p.SealFilters[1].RenderFlag, 3);
}

TEST(RenderParamsJson, WrongKindsAddNothingAndNonObjectElementsAreSkipped) {
    const RenderParams p = FromJson(R"({"RenderAnnot": {"IsRender": true}, "RenderObject": [1, "x", {}, null, []],
                                        "RenderTemplatepage": [{"IsRemaining": false, "ID": 5, "Type": [7]}]})");
    EXPECT_TRUE(p.AnnotFilters.empty());
    // Of the five elements, just the empty object makes a filter.
    EXPECT_EQ(p.ObjectFilters.size(), 1u);
    ASSERT_EQ(p.TemplatePageFilters.size(), 1u);
    EXPECT_TRUE(p.TemplatePageFilters[0].IDList.empty()) << "a list that is not an array";
    EXPECT_EQ(p.TemplatePageFilters[0].TypeList, std::vector<uint32_t>{7});
    EXPECT_TRUE(FromJson("[]").ObjectFilters.empty());
}

TEST(RenderParamsJson, ASecondCallAppends) {
    RenderParams p;
    const ZRSharedPtr<ZRJson> json = ZRJsonFactory::Parse(R"({"RenderObject": [{}]})");
    parseRenderParams(p, json);
    parseRenderParams(p, json);
    EXPECT_EQ(p.ObjectFilters.size(), 2u);
    parseRenderParams(p, IZRApiRender::RenderContents_Seals, IZRApiRender::RenderFlag_None);
    parseRenderParams(p, IZRApiRender::RenderContents_Seals, IZRApiRender::RenderFlag_None);
    EXPECT_EQ(p.SealFilters.size(), 2u);
    // Two filters come from the JSON and one from each of the two contents calls, which makes
    // four. The seal list had none from the JSON and holds two.
    EXPECT_EQ(p.ObjectFilters.size(), 4u);
}

TEST(RenderParamsContents, SixStandardFilters) {
    RenderParams p;
    // Two contents bits are set, and two of the six filters end up rendering: the one for objects
    // and the one for watermarks. The flag value 9 must reach the filter unchanged.
    parseRenderParams(p, static_cast<IZRApiRender::RenderContents>(0x1 | 0x40), static_cast<IZRApiRender::RenderFlag>(9));
    ASSERT_EQ(p.ObjectFilters.size(), 1u);
    ASSERT_EQ(p.AnnotFilters.size(), 3u);
    ASSERT_EQ(p.TemplatePageFilters.size(), 1u);
    ASSERT_EQ(p.SealFilters.size(), 1u);
    EXPECT_TRUE(p.ObjectFilters[0].IsRender);
    EXPECT_EQ(p.ObjectFilters[0].RenderFlag, 9);
    EXPECT_FALSE(p.AnnotFilters[0].IsRender);
    EXPECT_TRUE(p.AnnotFilters[1].IsRender) << "watermarks";
    EXPECT_FALSE(p.AnnotFilters[1].IsRemaining);
    EXPECT_EQ(p.AnnotFilters[1].TypeList, std::vector<uint32_t>{16});
    EXPECT_FALSE(p.AnnotFilters[2].IsRender);
    // The third annotation filter picks its targets by subtype, not by type, and hides both kinds
    // of mask here.
    ASSERT_EQ(p.AnnotFilters[2].SubTypeList.size(), 2u);
    EXPECT_EQ(p.AnnotFilters[2].SubTypeList[0].str(), "RectMask");
    EXPECT_EQ(p.AnnotFilters[2].SubTypeList[1].str(), "PageMask");
    EXPECT_FALSE(p.TemplatePageFilters[0].IsRender);
    EXPECT_FALSE(p.SealFilters[0].IsRender);
}

}  // namespace
