/*
 * Checks rectangles, matrices, paths and the point-on-path test against values worked out by hand.
 * Square supplies the closed figure that the path and hit tests build on. Results that floats hold
 * exactly are compared for equality, while inverses and rotations get a small margin. The hit
 * tests go from strokes and fills of a square to nested and open figures, then curves and
 * degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zrbase/CCA_Geometry.h"
#include "zrutility/ZRGeometry.h"

namespace {

// The rectangle becomes four points: a move, then lines, the last of which closes the figure.
CCA_Path Square(float l, float t, float r, float b) {
    CCA_Path p;
    p.AppendRect(CCA_GRect(l, t, r, b));
    return p;
}

TEST(Geometry, RectangleTests) {
    EXPECT_TRUE(CCA_GRect().IsEmpty());
    EXPECT_TRUE(CCA_GRect(5, 0, 5, 10).IsEmpty());
    EXPECT_TRUE(CCA_GRect(10, 0, 0, 10).IsEmpty());
    // Every comparison with NaN is false, so a plain "right <= left" style of test would miss it;
    // a NaN edge has to count as empty.
    EXPECT_TRUE(CCA_GRect(0, std::nanf(""), 1, 1).IsEmpty());
    CCA_GRect inverted(10, 10, 0, 0);
    inverted.Normalize();
    EXPECT_EQ(inverted, CCA_GRect(0, 0, 10, 10));
    EXPECT_FALSE(inverted.IsEmpty());

    const CCA_GRect area(0, 0, 100, 50);
    EXPECT_TRUE(area.RectInRect(CCA_GRect(10, 10, 20, 20)));
    // Edges are inclusive: a rectangle lies within itself, and the corner (100, 50) is contained
    // below.
    EXPECT_TRUE(area.RectInRect(area));
    EXPECT_FALSE(area.RectInRect(CCA_GRect(90, 10, 110, 20)));
    EXPECT_FALSE(CCA_GRect(10, 10, 20, 20).RectInRect(area));
    EXPECT_TRUE(area.Intersects(CCA_GRect(90, 10, 110, 20)));
    EXPECT_FALSE(area.Intersects(CCA_GRect(101, 10, 110, 20)));
    EXPECT_TRUE(area.Contains(CCA_GPoint(100, 50)));
    EXPECT_FALSE(area.Contains(CCA_GPoint(100.5f, 50)));

    CCA_GRect r = area;
    r.Intersect(CCA_GRect(50, 25, 200, 200));
    EXPECT_EQ(r, CCA_GRect(50, 25, 100, 50));
    // With no common area the result is the default rectangle, not one with its edges crossed.
    r.Intersect(CCA_GRect(500, 500, 600, 600));
    EXPECT_EQ(r, CCA_GRect());
    r.Union(CCA_GRect(1, 2, 3, 4));
    r.Union(CCA_GRect(-1, 0, 2, 8));
    EXPECT_EQ(r, CCA_GRect(-1, 0, 3, 8));
}

TEST(Geometry, MatrixAndPathTransforms) {
    CCA_Matrix m;
    EXPECT_TRUE(m.IsIdentity());
    // Order matters: scaling first gives 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23. Moving first would
    // give (22, 63).
    m.Scale(2, 3);
    m.Translate(10, 20);
    EXPECT_EQ(m.Transform(CCA_GPoint(1, 1)), CCA_GPoint(12, 23));
    CCA_Matrix inv;
    ASSERT_TRUE(m.GetInverse(inv));
    const CCA_GPoint back = inv.Transform(CCA_GPoint(12, 23));
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse and the output keeps its old
    // values.
    CCA_Matrix flat(1, 2, 2, 4, 0, 0), untouched(9, 9, 9, 9, 9, 9);
    EXPECT_FALSE(flat.GetInverse(untouched));
    EXPECT_EQ(untouched.a, 9);

    CCA_Matrix rot;
    // A quarter turn takes (x, y) to (-y, x), so the corner (10, 5) lands on (-5, 10).
    rot.Rotate(static_cast<float>(M_PI / 2));
    CCA_GRect box = rot.TransformRect(CCA_GRect(0, 0, 10, 5));
    EXPECT_NEAR(box.left, -5, 1e-4);
    EXPECT_NEAR(box.right, 0, 1e-4);
    EXPECT_NEAR(box.top, 0, 1e-4);
    EXPECT_NEAR(box.bottom, 10, 1e-4);

    CCA_Path p = Square(0, 0, 10, 10);
    ASSERT_EQ(p.GetPointCount(), 4);
    EXPECT_EQ(p.GetPoint(0).Type(), CA_PATHPOINT_MOVETO);
    EXPECT_TRUE(p.GetPoint(3).ClosesFigure());
    // The boundary counts control points: the curve itself never reaches x = 12, yet the box does.
    p.BezierTo(12, 0, 12, 10, 10, 10);
    EXPECT_EQ(p.GetBoundary(), CCA_GRect(0, 0, 12, 10));
    p.Transform(m);
    // The right edge is 12 * 2 + 10 = 34 and the bottom 10 * 3 + 20 = 50.
    EXPECT_EQ(p.GetBoundary(), CCA_GRect(10, 20, 34, 50));
    EXPECT_TRUE(CCA_Path().IsEmpty());
    EXPECT_EQ(CCA_Path().GetBoundary(), CCA_GRect());
}

TEST(JudgePointOnPath, SquareStrokeAndFill) {
    const CCA_Path square = Square(0, 0, 10, 10);
    struct Case {
        float x, y, tolerance, lineWidth;
        bool fill;
        bool expected;
    };
    // The reach is the tolerance plus half the line width, and a point exactly at that distance is
    // a hit: 0.5 + 0.5 reaches y = -1.0 but not -1.1.
    const Case cases[] = {
        {5, 0, 0, 0, false, true},        // on an edge
        {0, 0, 0, 0, false, true},        // on a corner
        {0, 5, 0, 0, false, true},        // on the closing edge
        {5, -0.5f, 0.5f, 0, false, true}, // within the tolerance
        {5, -0.6f, 0.5f, 0, false, false},
        {5, -1.0f, 0.5f, 1, false, true}, // tolerance plus half the width
        {5, -1.1f, 0.5f, 1, false, false},
        {11, 11, 1, 0, false, false},     // diagonal distance 1.41
        {5, 5, 1, 1, false, false},       // inside, not filled
        {5, 5, 0, 0, true, true},         // inside, filled
        {15, 5, 0, 0, true, false},       // outside, filled
        {5, -2, -4, -4, false, false},    // negative tolerance and width count as 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgePointOnPath(CCA_GPoint(c.x, c.y), c.tolerance, square, c.lineWidth, c.fill, CA_FILL_WINDING),
                  c.expected)
            << c.x << "," << c.y << " tol " << c.tolerance << " width " << c.lineWidth << " fill " << c.fill;
}

TEST(JudgePointOnPath, FillModesDifferOnNestedFigures) {
    CCA_Path ring = Square(0, 0, 30, 30);
    ring.AppendPath(Square(10, 10, 20, 20));  // same direction: winding 2 inside the hole
    // A ray from the hole crosses two outlines, an even number, so the alternate rule puts it
    // outside while its winding number of 2 is not zero.
    const CCA_GPoint hole(15, 15), band(5, 15);
    EXPECT_TRUE(JudgePointOnPath(hole, 0, ring, 0, true, CA_FILL_WINDING));
    EXPECT_FALSE(JudgePointOnPath(hole, 0, ring, 0, true, CA_FILL_ALTERNATE));
    EXPECT_TRUE(JudgePointOnPath(band, 0, ring, 0, true, CA_FILL_ALTERNATE));

    // An open figure: the stroke has no closing edge, the fill closes it.
    CCA_Path open;
    open.MoveTo(0, 0);
    open.LineTo(10, 0);
    open.LineTo(10, 10);
    // (5, 5) lies on the line that would close the triangle, 5 away from both drawn edges.
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(5, 5), 0.1f, open, 0, false, CA_FILL_WINDING));
    // The closing line is y = x, so (7, 3) is inside the filled triangle and (3, 7) beyond it.
    EXPECT_TRUE(JudgePointOnPath(CCA_GPoint(7, 3), 0, open, 0, true, CA_FILL_WINDING));
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(3, 7), 0, open, 0, true, CA_FILL_WINDING));
}

TEST(JudgePointOnPath, CurvesAndDegenerateInput) {
    CCA_Path arc;
    arc.MoveTo(0, 0);
    arc.BezierTo(0, 10, 10, 10, 10, 0);  // peaks at y = 7.5 for x = 5
    EXPECT_TRUE(JudgePointOnPath(CCA_GPoint(5, 7.5f), 0.05f, arc, 0, false, CA_FILL_WINDING));
    // The point is 1.5 above the peak and 1 below the line through the control points; neither is
    // within 0.5.
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(5, 9), 0.5f, arc, 0, false, CA_FILL_WINDING));
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(5, 5), 0.5f, arc, 0, false, CA_FILL_WINDING));
    // Filling closes the arc along y = 0, which puts (5, 5) inside.
    EXPECT_TRUE(JudgePointOnPath(CCA_GPoint(5, 5), 0, arc, 0, true, CA_FILL_WINDING));

    const CCA_Path square = Square(0, 0, 10, 10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(0, 0), 1, CCA_Path(), 1, true, CA_FILL_WINDING));
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(nan, 0), 1, square, 1, true, CA_FILL_WINDING));
    // A NaN tolerance counts as 0, so a point right on the edge is still hit, whereas a NaN
    // coordinate above never is.
    EXPECT_TRUE(JudgePointOnPath(CCA_GPoint(0, 5), nan, square, 0, false, CA_FILL_WINDING));

    // A curve spanning the float range is flattened with a bounded number of steps.
    CCA_Path huge;
    // The curve's width of 6e38 is more than a float can hold, though each coordinate fits.
    huge.MoveTo(-3e38f, 0);
    huge.BezierTo(0, 3e38f, 3e38f, -3e38f, 3e38f, 3e38f);
    EXPECT_TRUE(JudgePointOnPath(CCA_GPoint(-3e38f, 0), 0, huge, 0, false, CA_FILL_WINDING));
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(-3e38f, 3e38f), 0, huge, 0, false, CA_FILL_WINDING));

    // Lines without a leading move start at their first point; a truncated curve is a line.
    CCA_Path loose;
    loose.LineTo(0, 0);
    loose.LineTo(10, 0);
    // A curve needs three points and only one is given, so it is taken as a line from (10, 0) to
    // (20, 0), which (15, 0) lies on.
    loose.AddPoint(20, 0, CA_PATHPOINT_BEZIERTO);
    EXPECT_TRUE(JudgePointOnPath(CCA_GPoint(15, 0), 0, loose, 0, false, CA_FILL_WINDING));
    EXPECT_FALSE(JudgePointOnPath(CCA_GPoint(5, 1), 0.5f, loose, 0, false, CA_FILL_WINDING));
}

}  // namespace
