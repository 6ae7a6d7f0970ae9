// Rectangles to and from JSON: the four edges round-trip exactly, through the tree
// and through the text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "zrutility/ZRJsonHelper.h"

namespace {

TEST(JsonRect, FiniteRectanglesRoundTripExactly) {
    const CCA_GRect rects[] = {
        CCA_GRect(), CCA_GRect(0.1f, -2.5f, 1e-38f, 7.0f), CCA_GRect(-FLT_MAX, FLT_MAX, FLT_MIN, -0.0f),
        CCA_GRect(std::nextafter(1.0f, 2.0f), 1e-45f, 123456.789f, 3.0f),  // inverted too
    };
    for (const CCA_GRect& r : rects) {
        const ZRSharedPtr<ZRJson> json = ZRJsonHelper::FromRectF(r);
        const ZRSharedPtr<ZRJson> reparsed = ZRJsonFactory::ParseJsonString(json->ToString().c_str());
        for (const ZRJson* form : {json.get(), reparsed.get()}) {
            CCA_GRect back(9, 9, 9, 9);
            ASSERT_TRUE(ZRJsonHelper::ToRectF(form, back)) << json->ToString().str();
            EXPECT_EQ(back, r) << json->ToString().str();
            EXPECT_EQ(std::signbit(back.bottom), std::signbit(r.bottom));
        }
    }
}

TEST(JsonRect, OtherFormsAreRefused) {
    const char* forms[] = {
        "[1,2,3,4]",
        "{\"Left\":1,\"Top\":2,\"Right\":3}",
        "{\"Left\":1,\"Top\":2,\"Right\":3,\"Bottom\":\"4\"}",
        "{\"Left\":1,\"Top\":2,\"Right\":3,\"Bottom\":null}",
        "{\"Left\":1,\"Top\":2,\"Right\":3,\"Bottom\":1e39}",
        "{\"Left\":-3.5e38,\"Top\":2,\"Right\":3,\"Bottom\":4}",
        "{\"X\":1,\"Y\":2,\"Width\":3,\"Height\":4}",
        "5",
    };
    for (const char* text : forms) {
        const ZRSharedPtr<ZRJson> json = ZRJsonFactory::ParseJsonString(text);
        CCA_GRect r(1, 2, 3, 4);
        EXPECT_FALSE(ZRJsonHelper::ToRectF(json.get(), r)) << text;
        EXPECT_EQ(r, CCA_GRect(1, 2, 3, 4)) << text;
    }
    CCA_GRect r;
    EXPECT_FALSE(ZRJsonHelper::ToRectF(nullptr, r));
}

TEST(JsonRect, IntegersAreRead) {
    CCA_GRect r;
    ASSERT_TRUE(ZRJsonHelper::ToRectF(
        ZRJsonFactory::ParseJsonString("{\"Bottom\":4,\"Right\":3,\"Top\":2,\"Left\":1}").get(), r));
    EXPECT_EQ(r, CCA_GRect(1, 2, 3, 4));
}

}  // namespace
