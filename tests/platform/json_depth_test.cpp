// Value trees far deeper than any parsed text (built through the setters): copy,
// print, compare and destroy take no stack depth of their own.
#include <gtest/gtest.h>

#include <string>

#include "api/ZRApiConfig_Impl.h"
#include "zrutility/ZRJson.h"

namespace {

const int kDepth = 100000;

// {"k":{"k":...{"k":[1]}...}}, or arrays [[...[1]...]] when `arrays`.
ZRSharedPtr<ZRJson> Deep(bool arrays) {
    ZRSharedPtr<ZRJson> root = arrays ? ZRJsonFactory::CreateArray() : ZRJsonFactory::CreateObject();
    ZRJson* node = root.get();
    for (int k = 0; k < kDepth; ++k) node = arrays ? node->AppendArray() : node->ObjectMember("k");
    node->SetInt("leaf", 1);
    return root;
}

std::string ExpectedText(bool arrays) {
    const std::string open = arrays ? "[" : "{\"k\":";
    const std::string close = arrays ? "]" : "}";
    std::string text = open;
    for (int k = 1; k < kDepth; ++k) text += open;
    text += "{\"leaf\":1}";
    for (int k = 0; k < kDepth; ++k) text += close;
    return text;
}

class DeepTree : public ::testing::TestWithParam<bool> {};

TEST_P(DeepTree, CopyPrintCompareAndDestroy) {
    const bool arrays = GetParam();
    ZRSharedPtr<ZRJson> tree = Deep(arrays);
    ZRSharedPtr<ZRJson> copy = ZRJsonFactory::Copy(tree.get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Equals(*tree));
    EXPECT_EQ(std::string(ZRJsonFactory::Print(tree.get()).c_str()), ExpectedText(arrays));

    // A change at the bottom is seen by the comparison.
    ZRJson* node = copy.get();
    for (int k = 0; k < kDepth; ++k) node = arrays ? node->At(0) : node->Member("k");
    node->SetInt("leaf", 2);
    EXPECT_FALSE(copy->Equals(*tree));

    // Assignment and insertion copy the whole tree too.
    ZRJson assigned;
    assigned = *tree;
    EXPECT_TRUE(assigned.Equals(*tree));
    ZRJson holder(ZRJsonType_Array);
    holder.Append(*tree);
    EXPECT_TRUE(holder.At(0)->Equals(*tree));
    // Replacing a deep member frees the old tree.
    holder.SetEmptyObject();
    EXPECT_EQ(holder.Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(ObjectsAndArrays, DeepTree, ::testing::Bool());

TEST(DeepTree, ConfigurationKeyOfManySegments) {
    std::string key;
    for (int k = 0; k < kDepth; ++k) key += "a/";
    key += "value";
    {
        ZRApiConfig_Impl config;
        ASSERT_TRUE(config.SetInt(key.c_str(), 7));
        EXPECT_EQ(config.GetInt(key.c_str()), 7);
    }  // the store's destruction frees the chain of 100,000 objects
}

}  // namespace
