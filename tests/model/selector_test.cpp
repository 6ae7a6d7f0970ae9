#include <gtest/gtest.h>

#include <memory>

#include "zrofdapi/IG_PointSelector.h"
#include "zrutility/ZRGeometry.h"

namespace {

TEST(DefaultSelector, AnswersLikeJudgePointOnPathOnASquare) {
    std::unique_ptr<IG_PointSelector> selector(CreateDefaultSelector());
    ASSERT_TRUE(selector);
    CCA_Path square;
    square.AppendRect(CCA_GRect(0, 0, 100, 100));

    struct Case {
        CCA_GPoint point;
        float tolerance, lineWidth;
        bool flag;
        CA_FillMode mode;
        bool expected;
    };
    const Case cases[] = {
        {{50, 0}, 0, 0, false, CA_FILL_WINDING, true},
        {{50, 2}, 1, 2, false, CA_FILL_WINDING, true},
        {{50, 2.5f}, 1, 2, false, CA_FILL_WINDING, false},
        {{50, 50}, 1, 1, false, CA_FILL_WINDING, false},
        {{50, 50}, 0, 0, true, CA_FILL_WINDING, true},
        {{50, 50}, 0, 0, true, CA_FILL_ALTERNATE, true},
        {{150, 50}, 0, 0, true, CA_FILL_ALTERNATE, false},
        {{-3, 100}, 3, 0, false, CA_FILL_WINDING, true},
    };
    for (const Case& c : cases) {
        const bool judged = JudgePointOnPath(c.point, c.tolerance, square, c.lineWidth, c.flag, c.mode);
        EXPECT_EQ(judged, c.expected) << c.point.x << "," << c.point.y;
        EXPECT_EQ(selector->IsPointOnPath(c.point, c.tolerance, &square, c.lineWidth, c.flag, c.mode), judged)
            << c.point.x << "," << c.point.y;
    }
}

TEST(DefaultSelector, NullPathIsNeverHit) {
    std::unique_ptr<IG_PointSelector> selector(CreateDefaultSelector());
    EXPECT_FALSE(selector->IsPointOnPath(CCA_GPoint(0, 0), 100, nullptr, 100, true, CA_FILL_WINDING));
}

}  // namespace
