#include "zrutility/ZRGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

struct Pt {
    double x;
    double y;
};

// Walks the path as straight edges, calling `edge` for every stroked segment and
// `close` for the closing edge of each figure that the path leaves open (needed
// only for filling).
class EdgeWalker {
public:
    template <class Edge, class Close>
    static void Walk(const CCA_Path& path, Edge edge, Close close) {
        const int n = path.GetPointCount();
        bool open = false;        // a figure is being drawn
        bool hasCurrent = false;  // there is a current point
        Pt start{0, 0}, cur{0, 0};
        auto endFigure = [&](bool closedByFlag) {
            if (open && !closedByFlag) close(cur, start);
            open = false;
        };
        // A segment without a preceding move starts its figure at the current point,
        // or, with none, at its own first point.
        auto beginFigure = [&](const Pt& first) {
            if (!hasCurrent) cur = first;
            start = cur;
            open = hasCurrent = true;
        };
        for (int i = 0; i < n; ++i) {
            const CA_PathPoint& p = path.GetPoint(i);
            const Pt q{p.x, p.y};
            bool closes = p.ClosesFigure();
            if (p.Type() == CA_PATHPOINT_MOVETO) {
                endFigure(false);
                start = cur = q;
                open = hasCurrent = true;
            } else if (p.Type() == CA_PATHPOINT_BEZIERTO && i + 2 < n) {
                const CA_PathPoint& p2 = path.GetPoint(i + 1);
                const CA_PathPoint& p3 = path.GetPoint(i + 2);
                if (!open) beginFigure(q);
                const Pt end{p3.x, p3.y};
                FlattenCubic(cur, q, Pt{p2.x, p2.y}, end, edge);
                cur = end;
                closes = p3.ClosesFigure();
                i += 2;
            } else {
                if (!open) beginFigure(q);
                edge(cur, q);
                cur = q;
            }
            if (closes && open) {
                edge(cur, start);
                cur = start;
                endFigure(true);
            }
        }
        endFigure(false);
    }

private:
    template <class Edge>
    static void FlattenCubic(const Pt& p0, const Pt& p1, const Pt& p2, const Pt& p3, Edge& edge) {
        const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                           std::hypot(p3.x - p2.x, p3.y - p2.y);
        // Clamped before the conversion: a huge length does not fit an int.
        const int steps = std::isfinite(len) ? static_cast<int>(std::clamp(std::ceil(std::sqrt(len) * 4), 8.0, 256.0)) : 8;
        Pt prev = p0;
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps, u = 1 - t;
            const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
            const Pt q{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
            edge(prev, q);
            prev = q;
        }
    }
};

double DistanceToSegment(const Pt& p, const Pt& a, const Pt& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Signed crossing of the horizontal ray from p to the right by edge a-b.
int Crossing(const Pt& p, const Pt& a, const Pt& b) {
    if ((a.y <= p.y) == (b.y <= p.y)) return 0;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x <= p.x) return 0;
    return b.y > a.y ? 1 : -1;
}

}  // namespace

bool JudgePointOnPath(const CCA_GPoint& point, float tolerance, const CCA_Path& path, float lineWidth, bool fill,
                      CA_FillMode fillMode) {
    if (path.IsEmpty() || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    const Pt p{point.x, point.y};
    const double reach = std::max(0.0f, std::isfinite(tolerance) ? tolerance : 0.0f) +
                         std::max(0.0f, std::isfinite(lineWidth) ? lineWidth : 0.0f) / 2;
    bool onStroke = false;
    int winding = 0, crossings = 0;
    auto edge = [&](const Pt& a, const Pt& b) {
        if (!onStroke && DistanceToSegment(p, a, b) <= reach) onStroke = true;
        const int c = Crossing(p, a, b);
        winding += c;
        crossings += c != 0;
    };
    auto close = [&](const Pt& a, const Pt& b) {
        const int c = Crossing(p, a, b);
        winding += c;
        crossings += c != 0;
    };
    EdgeWalker::Walk(path, edge, close);
    if (onStroke) return true;
    if (!fill) return false;
    return fillMode == CA_FILL_ALTERNATE ? (crossings % 2) != 0 : winding != 0;
}
