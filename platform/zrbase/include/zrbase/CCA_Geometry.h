// Geometry of the base library in single-precision floating point: points,
// rectangles, affine matrices and paths.
//
// Page space: x grows to the right, y grows downward, so a normalised rectangle
// has left <= right and top <= bottom.
#pragma once

#include <algorithm>

#include <cstddef>
#include <vector>

#include "zrbase/ZRBaseExport.h"

struct CCA_GPoint {
    float x = 0.0f;
    float y = 0.0f;

    constexpr CCA_GPoint() = default;
    constexpr CCA_GPoint(float px, float py) : x(px), y(py) {}

    bool operator==(const CCA_GPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CCA_GPoint& o) const { return !(*this == o); }
};

struct ZRBASE_API CCA_GRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr CCA_GRect() = default;
    constexpr CCA_GRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    void Set(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    CCA_GPoint Center() const { return CCA_GPoint((left + right) / 2, (top + bottom) / 2); }

    // True when the rectangle has no area (also for inverted or NaN edges).
    bool IsEmpty() const { return !(right > left) || !(bottom > top); }
    // Swaps inverted edges so that left <= right and top <= bottom.
    void Normalize();

    // Edges count as inside.
    bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool Contains(const CCA_GPoint& p) const { return Contains(p.x, p.y); }
    // True when `other` lies wholly inside this rectangle (edges included).
    bool RectInRect(const CCA_GRect& other) const {
        return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
    }
    // True when the two rectangles share an area or an edge.
    bool Intersects(const CCA_GRect& other) const {
        return other.left <= right && other.right >= left && other.top <= bottom && other.bottom >= top;
    }
    // This rectangle becomes its overlap with `other` (all zeros when they do not meet).
    void Intersect(const CCA_GRect& other);
    // This rectangle becomes the smallest one holding both; an empty side is ignored.
    void Union(const CCA_GRect& other) {
        if (other.IsEmpty()) return;
        if (IsEmpty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
    void Offset(float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Inflate(float dx, float dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }

    bool operator==(const CCA_GRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CCA_GRect& o) const { return !(*this == o); }
};

// Affine matrix [a b 0; c d 0; e f 1]: x' = a*x + c*y + e, y' = b*x + d*y + f.
struct ZRBASE_API CCA_Matrix {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float e = 0.0f;
    float f = 0.0f;

    constexpr CCA_Matrix() = default;
    constexpr CCA_Matrix(float ma, float mb, float mc, float md, float me, float mf)
        : a(ma), b(mb), c(mc), d(md), e(me), f(mf) {}

    void Set(float ma, float mb, float mc, float md, float me, float mf) { *this = CCA_Matrix(ma, mb, mc, md, me, mf); }
    void SetIdentity() { *this = CCA_Matrix(); }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }

    void TransformPoint(float& x, float& y) const {
        const float nx = a * x + c * y + e;
        const float ny = b * x + d * y + f;
        x = nx;
        y = ny;
    }
    CCA_GPoint Transform(const CCA_GPoint& p) const {
        CCA_GPoint r = p;
        TransformPoint(r.x, r.y);
        return r;
    }
    // The bounding box of the transformed corners.
    CCA_GRect TransformRect(const CCA_GRect& r) const;

    // This matrix followed by `m` (or `m` followed by this one when `prepend`).
    void Concat(const CCA_Matrix& m, bool prepend = false);
    void Translate(float dx, float dy, bool prepend = false) { Concat(CCA_Matrix(1, 0, 0, 1, dx, dy), prepend); }
    void Scale(float sx, float sy, bool prepend = false) { Concat(CCA_Matrix(sx, 0, 0, sy, 0, 0), prepend); }
    // Rotation by `radians`.
    void Rotate(float radians, bool prepend = false);
    // The inverse; false (and `out` unchanged) when the matrix cannot be inverted.
    bool GetInverse(CCA_Matrix& out) const;

    bool operator==(const CCA_Matrix& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f;
    }
    bool operator!=(const CCA_Matrix& o) const { return !(*this == o); }
};

// How the inside of a path is decided when it is filled.
enum CA_FillMode {
    CA_FILL_WINDING = 0,    // nonzero winding number
    CA_FILL_ALTERNATE = 1,  // even-odd
};

// Kinds of path points (low bits) and the closing flag.
enum CA_PathPointFlag {
    CA_PATHPOINT_MOVETO = 1,
    CA_PATHPOINT_LINETO = 2,
    CA_PATHPOINT_BEZIERTO = 4,  // three consecutive points: two controls and the end
    CA_PATHPOINT_TYPEMASK = 7,
    CA_PATHPOINT_CLOSEFIGURE = 8,  // the figure closes after this point
};

struct CA_PathPoint {
    float x;
    float y;
    int flag;

    int Type() const { return flag & CA_PATHPOINT_TYPEMASK; }
    bool ClosesFigure() const { return (flag & CA_PATHPOINT_CLOSEFIGURE) != 0; }
};

// A sequence of figures made of lines and cubic Bezier curves.
class ZRBASE_API CCA_Path {
public:
    bool IsEmpty() const { return m_points.empty(); }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    // No range check: callers check the index against the count.
    const CA_PathPoint& GetPoint(int index) const { return m_points[static_cast<size_t>(index)]; }
    const CA_PathPoint* GetPoints() const { return m_points.data(); }
    void Clear() { m_points.clear(); }

    void MoveTo(float x, float y) { AddPoint(x, y, CA_PATHPOINT_MOVETO); }
    void MoveTo(const CCA_GPoint& p) { MoveTo(p.x, p.y); }
    void LineTo(float x, float y) { AddPoint(x, y, CA_PATHPOINT_LINETO); }
    void LineTo(const CCA_GPoint& p) { LineTo(p.x, p.y); }
    void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3);
    // Closes the current figure (no effect on an empty path).
    void ClosePath();
    // A closed rectangular figure: the corners left-top, right-top, right-bottom, left-bottom.
    void AppendRect(const CCA_GRect& r);
    void AppendPath(const CCA_Path& other);
    void AddPoint(float x, float y, int flag) { m_points.push_back(CA_PathPoint{x, y, flag}); }

    void Transform(const CCA_Matrix& m);
    // Bounding box of every point, control points included; zeros when empty.
    CCA_GRect GetBoundary() const;

    bool operator==(const CCA_Path& o) const;
    bool operator!=(const CCA_Path& o) const { return !(*this == o); }

private:
    std::vector<CA_PathPoint> m_points;
};
