#include "zrbase/CCA_Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Widens `r` so that it holds the point.
void Extend(CCA_GRect& r, float x, float y) {
    r.left = std::min(r.left, x);
    r.right = std::max(r.right, x);
    r.top = std::min(r.top, y);
    r.bottom = std::max(r.bottom, y);
}

}  // namespace

void CCA_GRect::Normalize() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

void CCA_GRect::Intersect(const CCA_GRect& other) {
    CCA_GRect r(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom));
    *this = (r.left <= r.right && r.top <= r.bottom) ? r : CCA_GRect();
}

CCA_GRect CCA_Matrix::TransformRect(const CCA_GRect& r) const {
    CCA_GPoint p[4] = {Transform(CCA_GPoint(r.left, r.top)), Transform(CCA_GPoint(r.right, r.top)),
                       Transform(CCA_GPoint(r.right, r.bottom)), Transform(CCA_GPoint(r.left, r.bottom))};
    CCA_GRect out(p[0].x, p[0].y, p[0].x, p[0].y);
    for (const CCA_GPoint& q : p) Extend(out, q.x, q.y);
    return out;
}

void CCA_Matrix::Concat(const CCA_Matrix& m, bool prepend) {
    const CCA_Matrix& l = prepend ? m : *this;
    const CCA_Matrix& r = prepend ? *this : m;
    CCA_Matrix out(l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c, l.c * r.b + l.d * r.d,
                   l.e * r.a + l.f * r.c + r.e, l.e * r.b + l.f * r.d + r.f);
    *this = out;
}

void CCA_Matrix::Rotate(float radians, bool prepend) {
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    Concat(CCA_Matrix(cs, sn, -sn, cs, 0, 0), prepend);
}

bool CCA_Matrix::GetInverse(CCA_Matrix& out) const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double ie = -(e * ia + f * ic), iff = -(e * ib + f * id);
    out = CCA_Matrix(static_cast<float>(ia), static_cast<float>(ib), static_cast<float>(ic), static_cast<float>(id),
                     static_cast<float>(ie), static_cast<float>(iff));
    return true;
}

void CCA_Path::BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    AddPoint(x1, y1, CA_PATHPOINT_BEZIERTO);
    AddPoint(x2, y2, CA_PATHPOINT_BEZIERTO);
    AddPoint(x3, y3, CA_PATHPOINT_BEZIERTO);
}

void CCA_Path::ClosePath() {
    if (!m_points.empty()) m_points.back().flag |= CA_PATHPOINT_CLOSEFIGURE;
}

void CCA_Path::AppendRect(const CCA_GRect& r) {
    MoveTo(r.left, r.top);
    LineTo(r.right, r.top);
    LineTo(r.right, r.bottom);
    LineTo(r.left, r.bottom);
    ClosePath();
}

void CCA_Path::AppendPath(const CCA_Path& other) {
    if (&other == this) {
        std::vector<CA_PathPoint> copy(m_points);
        m_points.insert(m_points.end(), copy.begin(), copy.end());
        return;
    }
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
}

void CCA_Path::Transform(const CCA_Matrix& m) {
    for (CA_PathPoint& p : m_points) m.TransformPoint(p.x, p.y);
}

CCA_GRect CCA_Path::GetBoundary() const {
    if (m_points.empty()) return CCA_GRect();
    CCA_GRect r(m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y);
    for (const CA_PathPoint& p : m_points) Extend(r, p.x, p.y);
    return r;
}

bool CCA_Path::operator==(const CCA_Path& o) const {
    if (m_points.size() != o.m_points.size()) return false;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const CA_PathPoint& p = m_points[i];
        const CA_PathPoint& q = o.m_points[i];
        if (p.x != q.x || p.y != q.y || p.flag != q.flag) return false;
    }
    return true;
}
