// Shortest edit scripts in linear space (the O(ND) search with middle snakes):
// the matched index pairs of two sequences compared through `eq(i, j)`.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace zr {

template <typename Eq>
class EditScript {
public:
    explicit EditScript(Eq eq) : m_eq(eq) {}

    // Appends the matched pairs (i, j) of a shortest script turning a[0..n) into
    // b[0..m), in order; false (and nothing appended) when it needs more than
    // `maxEdits` insertions and deletions.
    bool Run(int n, int m, int maxEdits, std::vector<std::pair<int, int>>& matches) {
        const size_t before = matches.size();
        m_out = &matches;
        if (Compare(0, n, 0, m, maxEdits)) return true;
        matches.resize(before);
        return false;
    }

private:
    struct Snake {
        int x0, y0, x1, y1, d;
    };

    // The middle snake of a[a0..a0+n) and b[b0..b0+m) within `limit` edits.
    bool MiddleSnake(int a0, int n, int b0, int m, int limit, Snake& s) {
        const int delta = n - m;
        const bool odd = (delta & 1) != 0;
        const int maxd = std::min((n + m + 1) / 2, (limit + 1) / 2);
        const int off = maxd + 1;
        std::vector<int> vf(static_cast<size_t>(2 * maxd + 3), 0), vb(static_cast<size_t>(2 * maxd + 3), 0);
        auto at = [off](std::vector<int>& v, int k) -> int& { return v[static_cast<size_t>(k + off)]; };
        for (int d = 0; d <= maxd; ++d) {
            for (int k = -d; k <= d; k += 2) {
                int x = (k == -d || (k != d && at(vf, k - 1) < at(vf, k + 1))) ? at(vf, k + 1) : at(vf, k - 1) + 1;
                int y = x - k;
                const int sx = x, sy = y;
                while (x < n && y < m && m_eq(a0 + x, b0 + y)) ++x, ++y;
                at(vf, k) = x;
                const int kb = delta - k;
                if (odd && kb >= -(d - 1) && kb <= d - 1 && x + at(vb, kb) >= n) {
                    s = Snake{sx, sy, x, y, 2 * d - 1};
                    return true;
                }
            }
            for (int k = -d; k <= d; k += 2) {
                int x = (k == -d || (k != d && at(vb, k - 1) < at(vb, k + 1))) ? at(vb, k + 1) : at(vb, k - 1) + 1;
                int y = x - k;
                const int sx = x, sy = y;
                while (x < n && y < m && m_eq(a0 + n - 1 - x, b0 + m - 1 - y)) ++x, ++y;
                at(vb, k) = x;
                const int kf = delta - k;
                if (!odd && kf >= -d && kf <= d && x + at(vf, kf) >= n) {
                    s = Snake{n - x, m - y, n - sx, m - sy, 2 * d};
                    return true;
                }
            }
        }
        return false;
    }

    // Matches of a[a0..a1) and b[b0..b1), which need at most `limit` edits when
    // they can be compared at all.
    bool Compare(int a0, int a1, int b0, int b1, int limit) {
        while (a0 < a1 && b0 < b1 && m_eq(a0, b0)) m_out->emplace_back(a0++, b0++);
        int tail = 0;
        while (a1 - tail > a0 && b1 - tail > b0 && m_eq(a1 - 1 - tail, b1 - 1 - tail)) ++tail;
        const int n = a1 - tail - a0, m = b1 - tail - b0;
        if (n + m > limit) {
            if (n == 0 || m == 0) return false;
        }
        if (n > 0 && m > 0) {
            Snake s{};
            if (!MiddleSnake(a0, n, b0, m, limit, s)) return false;
            Compare(a0, a0 + s.x0, b0, b0 + s.y0, s.d);
            for (int i = 0; i < s.x1 - s.x0; ++i) m_out->emplace_back(a0 + s.x0 + i, b0 + s.y0 + i);
            Compare(a0 + s.x1, a1 - tail, b0 + s.y1, b1 - tail, s.d);
        }
        for (int i = tail; i > 0; --i) m_out->emplace_back(a1 - i, b1 - i);
        return true;
    }

    Eq m_eq;
    std::vector<std::pair<int, int>>* m_out = nullptr;
};

template <typename Eq>
bool ShortestEditMatches(int n, int m, int maxEdits, Eq eq, std::vector<std::pair<int, int>>& matches) {
    return EditScript<Eq>(eq).Run(n, m, maxEdits, matches);
}

}  // namespace zr
