// Edit scripts in linear space (the O(ND) search with middle snakes) under a cost
// bound: the matched diagonals of two sequences compared through `eq(i, j)`.
#pragma once

#include <algorithm>
#include <vector>

namespace zr {

// A run of `length` matches a[a + t] == b[b + t].
struct EditDiagonal {
    int a = 0, b = 0, length = 0;
};

// Equality of the elements of two arrays.
template <typename T>
struct SameElements {
    const T* a;
    const T* b;
    bool operator()(int i, int j) const { return a[i] == b[j]; }
};

template <typename Eq>
class EditScript {
public:
    EditScript() : m_eq() {}

    // Appends the matched diagonals of a script turning a[0..n) into b[0..m), in
    // order. Each part of the search that needs at most `cutoff` edits gets a
    // shortest script; a costlier part is split at the farthest-reaching diagonal
    // found within the cutoff and each side searched again.
    // The script keeps its buffers for the next run.
    void Run(Eq eq, int n, int m, int cutoff, std::vector<EditDiagonal>& out) {
        m_eq = eq;
        m_cutoff = std::max(1, cutoff);
        m_out = &out;
        m_tasks.assign(1, Task{0, n, 0, m, 0});
        while (!m_tasks.empty()) {
            const Task t = m_tasks.back();
            m_tasks.pop_back();
            if (t.emit)
                Emit(t.a0, t.b0, t.emit);
            else
                Split(t);
        }
    }

private:
    struct Snake {
        int x0, y0, x1, y1;
    };
    // A region a[a0..a1) x b[b0..b1) to compare, or (emit > 0) a diagonal to append.
    struct Task {
        int a0, a1, b0, b1, emit;
    };

    void Emit(int a, int b, int length) {
        if (length <= 0) return;
        if (!m_out->empty()) {
            EditDiagonal& last = m_out->back();
            if (last.a + last.length == a && last.b + last.length == b) {
                last.length += length;
                return;
            }
        }
        m_out->push_back(EditDiagonal{a, b, length});
    }

    // Appends the region's common head at once and queues the rest in order
    // (the stack runs the last pushed first).
    void Split(Task t) {
        std::vector<Task>& tasks = m_tasks;
        int head = 0;
        while (t.a0 + head < t.a1 && t.b0 + head < t.b1 && m_eq(t.a0 + head, t.b0 + head)) ++head;
        Emit(t.a0, t.b0, head);
        t.a0 += head;
        t.b0 += head;
        int tail = 0;
        while (t.a1 - tail > t.a0 && t.b1 - tail > t.b0 && m_eq(t.a1 - 1 - tail, t.b1 - 1 - tail)) ++tail;
        const int n = t.a1 - tail - t.a0, m = t.b1 - tail - t.b0;
        if (tail > 0) tasks.push_back(Task{t.a1 - tail, 0, t.b1 - tail, 0, tail});
        if (n == 0 || m == 0) return;
        const Snake s = MiddleSnake(t.a0, n, t.b0, m);
        tasks.push_back(Task{t.a0 + s.x1, t.a0 + n, t.b0 + s.y1, t.b0 + m, 0});
        if (s.x1 > s.x0) tasks.push_back(Task{t.a0 + s.x0, 0, t.b0 + s.y0, 0, s.x1 - s.x0});
        tasks.push_back(Task{t.a0, t.a0 + s.x0, t.b0, t.b0 + s.y0, 0});
    }

    // The middle snake of a[a0..a0+n) and b[b0..b0+m) (both not empty, ends
    // differing); past the cutoff, the snake of the farthest-reaching path.
    Snake MiddleSnake(int a0, int n, int b0, int m) {
        const Eq eq = m_eq;
        const int delta = n - m;
        const bool odd = (delta & 1) != 0;
        const int maxd = std::min((n + m + 1) / 2, m_cutoff);
        const int off = maxd + 1;
        const size_t size = static_cast<size_t>(2 * maxd + 3);
        if (m_vf.size() < size) m_vf.resize(size), m_vb.resize(size);
        int* vf = m_vf.data() + off;
        int* vb = m_vb.data() + off;
        // The best snake so far each way: where it starts and where it ends, the
        // sum of its end's coordinates (the backward one counted from the far end).
        int fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0, fSum = 0;
        int bx0 = n, by0 = m, bx1 = n, by1 = m, bSum = 0;
        // Both ways in one pass over the diagonals, in the order of two passes: the
        // forward paths meet those of the last step back as they are found; the
        // paths back meet the forward ones of this step once all are there.
        for (int d = 0; d <= maxd; ++d) {
            // Below every path: the diagonals past the ends take the inner neighbour.
            vf[-d - 1] = vf[d + 1] = vb[-d - 1] = vb[d + 1] = -1;
            int farF = 0, farB = 0;  // the farthest each way in this step
            for (int k = -d; k <= d; k += 2) {
                int x = std::max(vf[k + 1], vf[k - 1] + 1);
                int y = x - k;
                const int sx = x, sy = y;
                while (x < n && y < m && eq(a0 + x, b0 + y)) ++x, ++y;
                vf[k] = x;
                farF = std::max(farF, x);
                const int kb = delta - k;
                if (odd && kb >= -(d - 1) && kb <= d - 1 && x + vb[kb] >= n) return Snake{sx, sy, x, y};
                const bool better = (x <= n) & (y <= m) & (x + y > fSum);
                fx0 = better ? sx : fx0;
                fy0 = better ? sy : fy0;
                fx1 = better ? x : fx1;
                fy1 = better ? y : fy1;
                fSum = better ? x + y : fSum;

                int u = std::max(vb[k + 1], vb[k - 1] + 1);
                int v = u - k;
                const int su = u, sv = v;
                while (u < n && v < m && eq(a0 + n - 1 - u, b0 + m - 1 - v)) ++u, ++v;
                vb[k] = u;
                farB = std::max(farB, u);
                const bool closer = (u <= n) & (v <= m) & (u + v > bSum);
                bx0 = closer ? n - u : bx0;
                by0 = closer ? m - v : by0;
                bx1 = closer ? n - su : bx1;
                by1 = closer ? m - sv : by1;
                bSum = closer ? u + v : bSum;
            }
            if (odd || farF + farB < n) continue;  // no path back meets a forward one
            for (int k = -d; k <= d; k += 2) {
                const int kf = delta - k, u = vb[k];
                if (kf >= -d && kf <= d && u + vf[kf] >= n) {
                    const int su = std::max(vb[k + 1], vb[k - 1] + 1);
                    return Snake{n - u, m - (u - k), n - su, m - (su - k)};
                }
            }
        }
        const Snake bestF{fx0, fy0, fx1, fy1}, bestB{bx0, by0, bx1, by1};
        // Cut off: split where a path got farthest, so that both sides shrink.
        const Snake& s = bestF.x1 + bestF.y1 >= (n - bestB.x0) + (m - bestB.y0) ? bestF : bestB;
        if ((s.x0 == n && s.y0 == m) || (s.x1 == 0 && s.y1 == 0)) return Snake{n / 2, m / 2, n / 2, m / 2};
        return s;
    }

    Eq m_eq;
    int m_cutoff = 1;
    std::vector<EditDiagonal>* m_out = nullptr;
    std::vector<int> m_vf, m_vb;
    std::vector<Task> m_tasks;
};

}  // namespace zr
