#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <numeric>
#include <string>

#include "FixDocLayout/FixDocLayout.h"

namespace GapText {

namespace {

// Lines: a glyph joins a line whose baseline is within half the smaller
// height, looking back over this many lines.
constexpr double kBaselineShare = 0.5;
constexpr size_t kLineWindow = 8;
// Lines on one row: overlapping vertically by this share of the smaller height.
constexpr double kLineOverlap = 0.5;
// Superscripts and subscripts: glyphs at most this share of the line's height,
// raised or lowered at most these shares of it.
constexpr double kScriptShare = 0.75;
constexpr double kScriptRise = 0.1;
constexpr double kScriptDrop = 0.3;
// A line joins the paragraph above when the gap is at most this share of the line
// height and the heights differ by at most this share.
constexpr double kJoinGap = 0.8;
constexpr double kJoinHeightTolerance = 0.2;
// Header and footer bands: this share of the page height at the top and bottom.
constexpr double kMarginBand = 0.07;
// End notes: characters at most this share of the body height.
constexpr double kEndNoteHeight = 0.85;
// Headings: at most this many characters on one line; unnumbered ones at least
// this multiple of the body height.
constexpr int kMaxTitleChars = 50;
constexpr double kUnnumberedTitleHeight = 1.5;
// Continuation: the paragraph ends in this lowest share of the page.
constexpr double kContinuationBand = 0.25;
// Table rules (millimetres): at most this thick, at least this long; ends and
// positions match within the tolerance.
constexpr double kRuleMaxThickness = 1.0;
constexpr double kRuleMinLength = 2.0;
constexpr double kRuleTolerance = 0.5;
// Rules of one page looked at for tables; more are left alone.
constexpr size_t kMaxRules = 4000;

typedef LayoutChar Glyph;  // box in millimetres, y down

// A run of glyphs held elsewhere.
struct GlyphSpan {
    Glyph* first = nullptr;
    Glyph* last = nullptr;
    Glyph* begin() const { return first; }
    Glyph* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
    bool empty() const { return first == last; }
    const Glyph& front() const { return *first; }
};

// Class of a line of text drawn at an angle.
constexpr int kRotatedClass = 3;

struct LineData {
    GlyphSpan glyphs;  // while lines are built: in the page's glyph list
    // Where the characters are read once the lines are placed: in a record or in the
    // parser's lists.
    const uint32_t* codes = nullptr;
    const CCA_GRect* boxes = nullptr;
    size_t count = 0;
    CCA_GRect box;
    double size = 0;  // typical glyph height
    int cls = 0;      // 0 body, 1 header, 2 footer, kRotatedClass
    double Height() const { return box.bottom - box.top; }
};

bool IsBlank(uint32_t c) { return c <= 32 || c == 0xA0 || c == 0x3000; }

bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsTerminal(wchar_t c) {
    static const wchar_t kTerminal[] = L"。．.！!？?；;…」』”’\"'";
    return std::wcschr(kTerminal, c) != nullptr && c != 0;
}

bool IsVisible(uint32_t code, const CCA_GRect& box) { return !IsBlank(code) && (box.Width() > 0 || box.Height() > 0); }
bool IsVisible(const Glyph& g) { return IsVisible(g.code, g.box); }

// All four edges finite, tested without a branch for each.
bool Finite(const CCA_GRect& b) {
    return (int{std::isfinite(b.left)} & int{std::isfinite(b.top)} & int{std::isfinite(b.right)} &
            int{std::isfinite(b.bottom)}) != 0;
}

// A record drawn at an angle (or mirrored): its unit direction along the baseline
// in `dx`, `dy`.
bool Rotated(const CCA_Matrix& m, float& dx, float& dy) {
    if (m.b == 0 && m.a > 0) return false;  // upright, the common case
    const double norm = std::hypot(m.a, m.b);
    if (!(std::isfinite(norm) && norm > 0 && (std::fabs(m.b) > 1e-3 * norm || m.a < 0))) return false;
    dx = static_cast<float>(m.a / norm);
    dy = static_cast<float>(m.b / norm);
    return true;
}

// A box that is finite and has its edges in order, so that the layout uses it as it is.
bool Ready(const CCA_GRect& b) {
    const auto ordered = [](float lo, float hi) { return lo < hi || (lo == hi && std::signbit(lo) == std::signbit(hi)); };
    return (int{Finite(b)} & int{ordered(b.left, b.right)} & int{ordered(b.top, b.bottom)}) != 0;
}

// A record whose glyphs lie in one band (the top and bottom of the first), with lefts
// and rights that never decrease, every box finite and wider than nothing, the last
// right not zero; `visible` gets the number of its glyphs that are not blank.
bool OneBand(const uint32_t* codes, const CCA_GRect* boxes, size_t n, size_t& visible) {
    // Read in the order the records lie in memory: codes, then boxes.
    size_t shown = 0;
    for (size_t i = 0; i < n; ++i) shown += !IsBlank(codes[i]);
    const CCA_GRect& f = boxes[0];
    if (!(Finite(f) && f.left < f.right && f.top <= f.bottom)) return false;
    if (f.top == f.bottom && std::signbit(f.top) != std::signbit(f.bottom)) return false;
    const float inf = std::numeric_limits<float>::infinity();
    unsigned ok = 1;
    for (size_t i = 1; i < n; ++i) {
        const CCA_GRect& b = boxes[i];
        const CCA_GRect& p = boxes[i - 1];
        ok &= (b.top == f.top) & (b.bottom == f.bottom) & (b.left >= p.left) & (b.right >= p.right) &
              (b.left < b.right) & (b.right < inf);
    }
    if (!ok || boxes[n - 1].right == 0) return false;
    visible = shown;
    return true;
}

// Asks for the first kilobyte or so of a record's codes and boxes ahead of their use.
void Prefetch(const ShadowTextObjectData& t) {
    const char* codes = reinterpret_cast<const char*>(t.codes.data());
    const char* boxes = reinterpret_cast<const char*>(t.boxes.data());
    const size_t c = std::min<size_t>(t.codes.size() * sizeof(uint32_t), 256);
    const size_t b = std::min<size_t>(t.boxes.size() * sizeof(CCA_GRect), 1024);
    for (size_t i = 0; i < c; i += 64) __builtin_prefetch(codes + i);
    for (size_t i = 0; i < b; i += 64) __builtin_prefetch(boxes + i);
}

// Walking text records, a record is asked for this many places ahead, its glyphs
// (whose addresses are in it) this many.
constexpr size_t kRecordAhead = 6, kGlyphsAhead = 3;

// Asks for the start of the pages after the `i`th of `pages`: the record list of the
// page after next and the first records of the next, so that a page's walk does not
// wait for them.
template <typename Pages>
void PrefetchPagesAfter(const Pages& pages, size_t i, size_t end) {
    if (i + 2 < end) {
        const ShadowTextList& texts = pages[i + 2].texts;
        const char* list = reinterpret_cast<const char*>(texts.data());
        const size_t bytes = std::min<size_t>(texts.size(), 4 * kRecordAhead) * sizeof(texts[0]);
        for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(list + b);
    }
    if (i + 1 < end) {
        const ShadowTextList& texts = pages[i + 1].texts;
        for (size_t r = 0; r < std::min(texts.size(), kRecordAhead); ++r) __builtin_prefetch(texts[r].get());
    }
}

bool IsChineseNumeral(wchar_t c) { return std::wcschr(L"〇零一二三四五六七八九十百千两", c) != nullptr && c != 0; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Length of the heading number at the start of `t` and its level; 0 when none.
size_t MatchHeadingNumber(const std::wstring& t, int& level) {
    const size_t n = t.size();
    size_t i = 0;
    auto numerals = [&](size_t from, bool digits) {
        size_t k = from;
        while (k < n && (IsChineseNumeral(t[k]) || (digits && IsDigit(t[k])))) ++k;
        return k;
    };
    if (n > 2 && t[0] == L'第') {
        i = numerals(1, true);
        if (i > 1 && i < n && (t[i] == L'章' || t[i] == L'节')) {
            level = t[i] == L'章' ? 1 : 2;
            return i + 1;
        }
        return 0;
    }
    if (n > 1 && (t[0] == L'（' || t[0] == L'(')) {
        i = numerals(1, false);
        if (i > 1 && i < n && (t[i] == L'）' || t[i] == L')')) {
            level = 2;
            return i + 1;
        }
        return 0;
    }
    i = numerals(0, false);
    if (i > 0) {
        if (i < n && t[i] == L'、') {
            level = 1;
            return i + 1;
        }
        return 0;
    }
    int groups = 0;
    while (true) {
        size_t k = i;
        while (k < n && IsDigit(t[k])) ++k;
        if (k == i) return 0;
        ++groups;
        i = k;
        if (i + 1 < n && t[i] == L'.' && IsDigit(t[i + 1])) {
            ++i;
            continue;
        }
        break;
    }
    if (groups < 2 || groups > 3) return 0;
    level = groups == 2 ? 2 : 3;
    return i;
}

std::wstring Trimmed(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(static_cast<uint32_t>(s[a]))) ++a;
    while (b > a && IsBlank(static_cast<uint32_t>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// The text of a placed line.
std::wstring LineText(const LineData& line) { return std::wstring(line.codes, line.codes + line.count); }

// Appends `next` to `text`, with a blank between them unless both sides are CJK.
void JoinText(std::wstring& text, const std::wstring& next) {
    if (!text.empty() && !next.empty() &&
        !(IsCjk(static_cast<uint32_t>(text.back())) && IsCjk(static_cast<uint32_t>(next.front()))))
        text += L' ';
    text += next;
}

// Sorts stably by `less`; input mostly comes in order already.
template <typename It, typename Less>
void SortStable(It first, It last, Less less) {
    if (!std::is_sorted(first, last, less)) std::stable_sort(first, last, less);
}

// What one line of glyphs holds while lines are formed.
struct LineKey {
    double base = 0;  // the baseline of its first glyph
    double size = 0;  // and that glyph's height: the line's typical height
    CCA_GRect box;
    float lastLeft = 0;
    bool byX = true;     // its glyphs came in order of x
    uint32_t into = 0;   // itself, or the line that took it over
    size_t count = 0;    // glyphs
};

void Grow(CCA_GRect& box, const CCA_GRect& b) {
    box.left = std::min(box.left, b.left);
    box.top = std::min(box.top, b.top);
    box.right = std::max(box.right, b.right);
    box.bottom = std::max(box.bottom, b.bottom);
}

double Baseline(const CCA_GRect& b) { return b.bottom - kGlyphDescent * b.Height(); }

uint32_t Root(const std::vector<LineKey>& keys, uint32_t k) {
    while (keys[k].into != k) k = keys[k].into;
    return k;
}

// A line of smaller glyphs beside a line, within its band (raised or lowered a
// little), is its superscript or subscript and joins it.
void MergeScripts(std::vector<LineKey>& keys) {
    double least = 0, most = 0;
    for (const LineKey& k : keys) {
        least = &k == &keys.front() ? k.size : std::min(least, k.size);
        most = std::max(most, k.size);
    }
    if (!(least < kScriptShare * most)) return;  // no line is small beside another
    for (uint32_t i = 0; i < keys.size(); ++i) {
        LineKey& s = keys[i];
        const uint32_t lo = i > kLineWindow ? i - static_cast<uint32_t>(kLineWindow) : 0;
        const uint32_t hi = std::min<uint32_t>(static_cast<uint32_t>(keys.size()), i + kLineWindow + 1);
        for (uint32_t j = lo; j < hi; ++j) {
            const LineKey& b = keys[j];
            if (j == i || b.into != j || !(s.size <= kScriptShare * b.size)) continue;
            const double gap = std::max<double>(s.box.left - b.box.right, b.box.left - s.box.right);
            if (gap > s.size || s.box.top < b.box.top - kScriptRise * b.size ||
                s.box.bottom > b.box.bottom + kScriptDrop * b.size)
                continue;
            s.into = j;
            Grow(keys[j].box, s.box);
            keys[j].byX = false;
            break;
        }
    }
}

// Forms the lines of glyphs given in order of their middles, in runs of one band
// (same top and bottom): a run's first glyph joins a line whose baseline lies within
// a share of the smaller of the two heights, looking back over a few lines, or opens
// one; the rest of the run joins that line, whose sides alone grow.
class LineMaker {
public:
    // The line of a run being added, as it grows.
    struct Run {
        size_t line;
        float left, right, lastLeft;
        bool byX;
        size_t count = 0;  // glyphs after the first
        void Add(const CCA_GRect& g) {
            left = std::min(left, g.left);
            right = std::max(right, g.right);
            byX = byX && !(g.left < lastLeft);
            lastLeft = g.left;
            ++count;
        }
        // The same as Add for each of `n` boxes whose lefts and rights never decrease,
        // the last right not zero (so that ties of signed zeros cannot arise).
        void AddInOrder(const CCA_GRect* boxes, size_t n) {
            if (n == 0) return;
            left = std::min(left, boxes[0].left);
            right = std::max(right, boxes[n - 1].right);
            byX = byX && !(boxes[0].left < lastLeft);
            lastLeft = boxes[n - 1].left;
            count += n;
        }
    };

    explicit LineMaker(std::vector<LineKey>& keys) : m_keys(keys) { keys.clear(); }

    // The run opened by a glyph of box `b`.
    Run Open(const CCA_GRect& b) {
        std::vector<LineKey>& keys = m_keys;
        size_t k = keys.size();
        const double h = b.Height();
        const double base = Baseline(b);
        for (size_t j = keys.size(); j-- > 0 && keys.size() - j <= kLineWindow;)
            if (std::fabs(keys[j].base - base) <= kBaselineShare * std::min(keys[j].size, h)) {
                k = j;
                break;
            }
        if (k == keys.size()) {
            LineKey key;
            key.base = base;
            key.size = h;
            key.box = b;
            key.lastLeft = b.left;
            key.into = static_cast<uint32_t>(k);
            key.count = 1;
            keys.push_back(key);
        } else {
            LineKey& key = keys[k];
            ++key.count;
            Grow(key.box, b);
            key.byX = key.byX && !(b.left < key.lastLeft);
            key.lastLeft = b.left;
            m_contiguous = m_contiguous && k + 1 == keys.size();
        }
        const LineKey& key = keys[k];
        return Run{k, key.box.left, key.box.right, key.lastLeft, key.byX};
    }
    // Ends `run`; its line.
    size_t Close(const Run& run) {
        LineKey& key = m_keys[run.line];
        key.box.left = run.left;
        key.box.right = run.right;
        key.byX = run.byX;
        key.lastLeft = run.lastLeft;
        key.count += run.count;
        m_contiguous = m_contiguous && run.line + 1 == m_keys.size();
        return run.line;
    }
    // Every glyph joined the line opened last: the lines are runs of the glyphs.
    bool Contiguous() const { return m_contiguous; }

private:
    std::vector<LineKey>& m_keys;
    bool m_contiguous = true;
};

// Puts the lines of `keys` (those not taken over by another) in `order`: top to
// bottom, lines side by side on one row left to right. True when that is the order
// of the keys and each line's glyphs came in order of x.
bool OrderLines(std::vector<LineKey>& keys, std::vector<uint32_t>& order) {
    MergeScripts(keys);
    // Lines top to bottom.
    order.clear();
    for (uint32_t k = 0; k < keys.size(); ++k)
        if (keys[k].into == k) order.push_back(k);
    const auto byTop = [&](uint32_t a, uint32_t b) { return keys[a].box.top < keys[b].box.top; };
    bool inOrder = order.size() == keys.size() && std::is_sorted(order.begin(), order.end(), byTop);
    if (!inOrder) std::stable_sort(order.begin(), order.end(), byTop);
    // Lines side by side on one row (overlapping the row's first line by half the
    // smaller height) are read left to right.
    for (size_t r = 0; r < order.size();) {
        const LineKey& head = keys[order[r]];
        size_t e = r + 1;
        while (e < order.size()) {
            const LineKey& k = keys[order[e]];
            const double overlap = std::min(head.box.bottom, k.box.bottom) - std::max(head.box.top, k.box.top);
            if (!(overlap >= kLineOverlap * std::min(head.size, k.size)) || !(k.size > 0 && head.size > 0)) break;
            ++e;
        }
        if (e - r > 1) {
            const auto byLeft = [&](uint32_t a, uint32_t b) { return keys[a].box.left < keys[b].box.left; };
            if (!std::is_sorted(order.begin() + static_cast<long>(r), order.begin() + static_cast<long>(e), byLeft)) {
                std::stable_sort(order.begin() + static_cast<long>(r), order.begin() + static_cast<long>(e), byLeft);
                inOrder = false;
            }
        }
        r = e;
    }
    for (const LineKey& key : keys) inOrder = inOrder && key.byX;
    return inOrder;
}

// Appends a line for each key, the keys' glyphs following each other in key order:
// `read(line, start, count)` says where the characters of glyphs `start` to
// `start + count - 1` are read.
template <typename Read>
void LinesOfRuns(const std::vector<LineKey>& keys, std::vector<LineData>& lines, Read read) {
    size_t start = 0;
    for (const LineKey& key : keys) {
        LineData& line = lines.emplace_back();
        line.box = key.box;
        line.size = key.size;
        read(line, start, key.count);
        start += key.count;
    }
}

// Groups the glyphs of [first, last) into lines appended to `lines`: top to
// bottom, each line's characters by x. A glyph joins a line whose baseline lies
// within a share of the smaller of the two heights, so a tall glyph never draws
// the next row into its line. The glyphs are reordered in place; each line is a
// run of them.
void BuildLines(Glyph* first, Glyph* last, std::vector<LineData>& lines) {
    const auto byMiddle = [](const Glyph& a, const Glyph& b) {
        return a.box.top + a.box.bottom < b.box.top + b.box.bottom;
    };
    SortStable(first, last, byMiddle);
    const size_t n = static_cast<size_t>(last - first);
    // Working lists, kept by the thread between calls.
    thread_local std::vector<LineKey> keyList;
    thread_local std::vector<uint32_t> lineList, orderList, rankList;
    std::vector<LineKey>& keys = keyList;
    std::vector<uint32_t>& lineOf = lineList;
    std::vector<uint32_t>& order = orderList;
    std::vector<uint32_t>& rank = rankList;
    LineMaker maker(keys);
    lineOf.resize(n);
    for (size_t i = 0; i < n;) {
        const CCA_GRect& b = first[i].box;
        LineMaker::Run run = maker.Open(b);
        size_t end = i + 1;
        for (; end < n && first[end].box.top == b.top && first[end].box.bottom == b.bottom; ++end)
            run.Add(first[end].box);
        const size_t k = maker.Close(run);
        std::fill(lineOf.begin() + static_cast<long>(i), lineOf.begin() + static_cast<long>(end),
                  static_cast<uint32_t>(k));
        i = end;
    }
    if (!OrderLines(keys, order) || !maker.Contiguous()) {
        rank.resize(keys.size());
        for (uint32_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
        // Glyphs by line, then by x.
        std::vector<uint32_t> index(n);
        std::iota(index.begin(), index.end(), 0);
        std::vector<uint32_t> lineRank(n);
        for (size_t i = 0; i < n; ++i) lineRank[i] = rank[Root(keys, lineOf[i])];
        std::stable_sort(index.begin(), index.end(), [&](uint32_t a, uint32_t b) {
            return lineRank[a] != lineRank[b] ? lineRank[a] < lineRank[b] : first[a].box.left < first[b].box.left;
        });
        std::vector<Glyph> sorted(n);
        for (size_t i = 0; i < n; ++i) sorted[i] = first[index[i]];
        std::copy(sorted.begin(), sorted.end(), first);
        for (size_t i = 0; i < n; ++i) lineOf[i] = lineRank[index[i]];
    } else {
        // Already by line and by x: each line is the run of its glyphs.
        LinesOfRuns(keys, lines, [&](LineData& line, size_t start, size_t count) {
            line.glyphs = GlyphSpan{first + start, first + start + count};
        });
        return;
    }
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && lineOf[j] == lineOf[i]) ++j;
        const LineKey& key = keys[order[lineOf[i]]];
        LineData& line = lines.emplace_back();
        line.glyphs = GlyphSpan{first + i, first + j};
        line.box = key.box;
        line.size = key.size;
        i = j;
    }
}

// Glyphs of text drawn at an angle: `dx`, `dy` is the unit vector along their baseline.
struct RotatedGlyph {
    Glyph glyph;
    float dx = 1, dy = 0;
};

// Lines of rotated glyphs, appended to `glyphs` and `lines` (whose room the caller
// has reserved): glyphs of one direction whose centres lie within a share of their
// size across it form a line, in order along it.
void BuildRotatedLines(std::vector<RotatedGlyph>& rotated, std::vector<Glyph>& glyphs, std::vector<LineData>& lines) {
    if (rotated.empty()) return;
    struct Key {
        double angle, across, along, size;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(rotated.size());
    for (size_t i = 0; i < rotated.size(); ++i) {
        const RotatedGlyph& t = rotated[i];
        const CCA_GPoint c = t.glyph.box.Center();
        const double extent = std::min(t.glyph.box.Width(), t.glyph.box.Height());
        const double spread = std::fabs(t.dx) + std::fabs(t.dy);
        keys.push_back(Key{std::round(std::atan2(t.dy, t.dx) * 1000) / 1000, c.y * t.dx - c.x * t.dy,
                           c.x * t.dx + c.y * t.dy, spread > 0 ? extent / spread : 0, i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.angle != b.angle ? a.angle < b.angle : a.across < b.across;
    });
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j].angle == keys[i].angle &&
               keys[j].across - keys[i].across <= kBaselineShare * std::min(keys[i].size, keys[j].size))
            ++j;
        std::stable_sort(keys.begin() + static_cast<long>(i), keys.begin() + static_cast<long>(j),
                         [](const Key& a, const Key& b) { return a.along < b.along; });
        const size_t start = glyphs.size();
        CCA_GRect box = rotated[keys[i].index].glyph.box;
        for (size_t k = i; k < j; ++k) {
            glyphs.push_back(rotated[keys[k].index].glyph);
            Grow(box, glyphs.back().box);
        }
        LineData& line = lines.emplace_back();
        line.glyphs = GlyphSpan{glyphs.data() + start, glyphs.data() + glyphs.size()};
        line.box = box;
        line.size = keys[i].size;
        line.cls = kRotatedClass;
        i = j;
    }
}

std::wstring LinesText(std::vector<Glyph>& glyphs) {
    std::vector<LineData> lines;
    BuildLines(glyphs.data(), glyphs.data() + glyphs.size(), lines);
    std::wstring text;
    std::wstring line;
    for (const LineData& l : lines) {
        line.clear();
        for (const Glyph& g : l.glyphs) line += static_cast<wchar_t>(g.code);
        JoinText(text, line);
    }
    return text;
}

// The median of a list holding each value of `counted` as many times as counted: the
// value at the middle position (the upper one of two) in order; 0 for none.
double CountedMedian(std::vector<std::pair<float, size_t>>& counted) {
    size_t total = 0;
    for (const auto& c : counted) total += c.second;
    if (total == 0) return 0;
    std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t mid = total / 2;
    size_t below = 0;
    for (const auto& c : counted) {
        below += c.second;
        if (mid < below) return c.first;
    }
    return counted.back().first;
}

// The same for the list `values`, counted in `counted` run by run (most pages hold a
// few heights, in long runs).
double Median(const std::vector<float>& values, std::vector<std::pair<float, size_t>>& counted) {
    counted.clear();
    for (size_t i = 0; i < values.size();) {
        size_t end = i + 1;
        while (end < values.size() && values[end] == values[i]) ++end;
        counted.emplace_back(values[i], end - i);
        i = end;
    }
    return CountedMedian(counted);
}

// Positions within the tolerance of each other merged, in order.
std::vector<double> MergedPositions(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::vector<double> out;
    for (double v : values)
        if (out.empty() || v - out.back() > kRuleTolerance) out.push_back(v);
    return out;
}

int CellIndex(const std::vector<double>& edges, double v) {
    const auto it = std::upper_bound(edges.begin(), edges.end(), v);
    const int i = static_cast<int>(it - edges.begin()) - 1;
    return std::clamp(i, 0, static_cast<int>(edges.size()) - 2);
}

struct Grid {
    std::vector<double> xs, ys;
};

// A rule: at `pos` (y of a horizontal one, x of a vertical one) from `from` to `to`.
struct Rule {
    double pos, from, to;
};

// Rules on one line that touch or overlap become one.
std::vector<Rule> MergedRules(std::vector<Rule> rules) {
    std::sort(rules.begin(), rules.end(),
              [](const Rule& a, const Rule& b) { return a.pos != b.pos ? a.pos < b.pos : a.from < b.from; });
    std::vector<Rule> out;
    for (const Rule& r : rules) {
        bool merged = false;
        for (size_t k = out.size(); k-- > 0 && r.pos - out[k].pos <= kRuleTolerance;)
            if (r.from <= out[k].to + kRuleTolerance && r.to >= out[k].from - kRuleTolerance) {
                out[k].from = std::min(out[k].from, r.from);
                out[k].to = std::max(out[k].to, r.to);
                merged = true;
                break;
            }
        if (!merged) out.push_back(r);
    }
    return out;
}

// True when one of `rules` lies at `pos` and runs from `from` to `to`.
bool Covered(const std::vector<Rule>& rules, double pos, double from, double to) {
    for (const Rule& r : rules)
        if (std::fabs(r.pos - pos) <= kRuleTolerance && r.from <= from + kRuleTolerance && r.to >= to - kRuleTolerance)
            return true;
    return false;
}

// Ruled tables: bands between two horizontal rules that vertical rules cross in
// full, at least two columns wide; neighbouring bands of the same columns are the
// rows of one table. A rule that stops inside a band leaves the band out. A table
// of one band takes its rows from its text lines.
std::vector<Grid> FindGrids(const ShadowPathList& paths) {
    std::vector<Rule> hs, vs;
    for (const auto& p : paths) {
        if (!p) continue;
        CCA_GRect r = p->boundary;
        r.Normalize();
        if (!Finite(r)) continue;
        if (r.Height() <= kRuleMaxThickness && r.Width() >= kRuleMinLength)
            hs.push_back(Rule{r.Center().y, r.left, r.right});
        else if (r.Width() <= kRuleMaxThickness && r.Height() >= kRuleMinLength)
            vs.push_back(Rule{r.Center().x, r.top, r.bottom});
    }
    std::vector<Grid> grids;
    if (hs.size() < 2 || vs.size() < 3 || hs.size() + vs.size() > kMaxRules) return grids;
    hs = MergedRules(std::move(hs));
    vs = MergedRules(std::move(vs));
    std::vector<double> ys, xs;
    for (const Rule& r : hs) ys.push_back(r.pos);
    for (const Rule& r : vs) xs.push_back(r.pos);
    ys = MergedPositions(ys);
    xs = MergedPositions(xs);
    Grid open;
    auto close = [&]() {
        if (open.ys.size() >= 2) grids.push_back(std::move(open));
        open = Grid();
    };
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const double top = ys[i], bottom = ys[i + 1];
        std::vector<double> columns;
        for (double x : xs)
            if (Covered(vs, x, top, bottom)) columns.push_back(x);
        const bool band = columns.size() >= 3 && Covered(hs, top, columns.front(), columns.back()) &&
                          Covered(hs, bottom, columns.front(), columns.back());
        if (!band) {
            close();
            continue;
        }
        // A partial rule inside the band's columns spoils it.
        bool clean = true;
        for (const Rule& v : vs)
            if (v.pos > columns.front() + kRuleTolerance && v.pos < columns.back() - kRuleTolerance &&
                v.from < bottom - kRuleTolerance && v.to > top + kRuleTolerance && !Covered(vs, v.pos, top, bottom))
                clean = false;
        if (!clean) {
            close();
            continue;
        }
        const bool same = !open.ys.empty() && open.xs.size() == columns.size() &&
                          std::equal(columns.begin(), columns.end(), open.xs.begin(),
                                     [](double a, double b) { return std::fabs(a - b) <= kRuleTolerance; });
        if (!same) {
            close();
            open.xs = columns;
            open.ys.push_back(top);
        }
        open.ys.push_back(bottom);
    }
    close();
    return grids;
}

}  // namespace

// Builds a parser's results from its records. One builder serves the pages of a
// run in turn and keeps its working lists between them.
class LayoutBuilder {
public:
    void Run(PageParser& parser, const extractParamas& params) {
        m_p = &parser;
        m_params = &params;
        m_lines.clear();
        m_glyphs.clear();
        m_rotated.clear();
        m_pieces.clear();
        std::vector<Grid> grids;
        if (m_params->tables) grids = FindGrids(m_p->m_page.paths);
        if (!LinesInPlace(grids)) {
            m_lines.clear();
            Collect();
            if (!grids.empty() && TakeTables(grids)) {
                m_heights.clear();
                for (const Glyph& g : m_glyphs)
                    if (IsVisible(g)) m_heights.push_back(g.box.Height());
            }
            m_p->m_bodyHeight = Median(m_heights, m_counted);
            // Upright lines first, text at an angle after them; the list has room for
            // both, so the runs stay where they are.
            m_glyphs.reserve(m_glyphs.size() + m_rotated.size());
            BuildLines(m_glyphs.data(), m_glyphs.data() + m_glyphs.size(), m_lines);
        }
        BuildRotatedLines(m_rotated, m_glyphs, m_lines);
        m_rotated.clear();
        Place();
        m_glyphs.clear();
        Classify();
        FormParagraphs();
        if (m_params->titles) CompleteNumberOnlyTitles();
        if (m_params->endNotes) MarkEndNotes();
        Emit();
    }

    static bool RunsOn(const PageParser& a, PageParser& b);
    // Sets whether `a` runs on to `b` (null: to no page).
    static void Link(PageParser& a, PageParser* b) {
        const bool on = b && RunsOn(a, *b);
        a.m_continuesNext = on;
        if (b)
            if (TextLayout::Paragraph* p = b->FirstBody()) p->m_continuation = on;
    }

private:
    // A record's upright glyphs, numbered on from `start` in page order.
    struct Piece {
        const uint32_t* codes;
        const CCA_GRect* boxes;
        size_t start, count;
    };

    // Walks the text records from `from` on, each asked for ahead of its use: those
    // drawn at an angle go to the rotated glyphs, the others' glyphs (codes, boxes,
    // count) to `upright`, which stops the walk by returning false. Gives the record
    // it stopped at, the number of records when it went through.
    template <typename Upright>
    size_t WalkTexts(size_t from, Upright upright) {
        const auto& texts = m_p->m_page.texts;
        for (size_t r = from; r < std::min(texts.size(), from + kGlyphsAhead); ++r)
            if (texts[r]) Prefetch(*texts[r]);
        for (size_t r = from; r < std::min(texts.size(), from + kRecordAhead); ++r) __builtin_prefetch(texts[r].get());
        for (size_t r = from; r < texts.size(); ++r) {
            if (r + kRecordAhead < texts.size()) __builtin_prefetch(texts[r + kRecordAhead].get());
            if (r + kGlyphsAhead < texts.size() && texts[r + kGlyphsAhead]) Prefetch(*texts[r + kGlyphsAhead]);
            const ShadowTextObjectData* t = texts[r].get();
            if (!t) continue;
            float dx, dy;
            if (Rotated(t->ctm, dx, dy)) {
                AddRotated(*t, dx, dy);
                continue;
            }
            const size_t n = std::min(t->codes.size(), t->boxes.size());
            if (n != 0 && !upright(t->codes.data(), t->boxes.data(), n)) return r;
        }
        return texts.size();
    }

    // The upright lines of a page whose glyphs need no reordering, read from the
    // records in place: no areas to leave out, no ruled table, every box finite with
    // its edges in order, the glyphs already by middle and each line a run of them by
    // x. Gives the same lines as Collect and BuildLines. False for any other page, with
    // the records walked so far in the pieces and m_walked the first one not walked.
    bool LinesInPlace(const std::vector<Grid>& grids) {
        m_walked = 0;
        if (!m_params->ignoreAreas.empty() || !grids.empty()) return false;
        m_counted.clear();
        LineMaker maker(m_keys);
        LineMaker::Run run{};
        CCA_GRect band;  // the box of the open run's first glyph
        bool open = false;
        size_t visible = 0, total = 0;
        const auto close = [&] {
            maker.Close(run);
            if (visible == 0) return;
            if (!m_counted.empty() && m_counted.back().first == band.Height())
                m_counted.back().second += visible;
            else
                m_counted.emplace_back(band.Height(), visible);
        };
        // A glyph that opens a run after another run: false when it lies above that
        // run's middle.
        const auto opens = [&](const CCA_GRect& b) {
            if (open) {
                close();
                if (b.top + b.bottom < band.top + band.bottom) return false;  // not by middle
            }
            band = b;
            run = maker.Open(b);
            open = true;
            visible = 0;
            return true;
        };
        const auto upright = [&](const uint32_t* codes, const CCA_GRect* boxes, size_t n) {
            size_t shown = 0;
            if (OneBand(codes, boxes, n, shown)) {
                // The whole record at once: it goes on with the open run or opens one.
                const CCA_GRect& b = boxes[0];
                if (open && b.top == band.top && b.bottom == band.bottom) {
                    run.AddInOrder(boxes, n);
                } else {
                    if (!opens(b)) return false;
                    run.AddInOrder(boxes + 1, n - 1);
                }
                visible += shown;
            } else {
                bool ready = true;
                for (size_t i = 0; i < n; ++i) {
                    const CCA_GRect& b = boxes[i];
                    ready = ready & Ready(b);
                    if (open && b.top == band.top && b.bottom == band.bottom)
                        run.Add(b);
                    else if (!ready || !opens(b))
                        return false;
                    visible += IsVisible(codes[i], b);
                }
                if (!ready) return false;
            }
            m_pieces.push_back(Piece{codes, boxes, total, n});
            total += n;
            return true;
        };
        m_walked = WalkTexts(0, upright);
        if (m_walked < m_p->m_page.texts.size()) return false;
        if (open) close();
        if (!OrderLines(m_keys, m_order) || !maker.Contiguous()) return false;
        m_p->m_bodyHeight = CountedMedian(m_counted);
        LinesFromPieces();
        // Room for the text at an angle, so its runs stay where they are.
        m_glyphs.reserve(m_rotated.size());
        return true;
    }

    // Where glyph `at` of the walked records lies; `at` never goes back.
    struct PieceCursor {
        const Piece* piece;
        const Piece& Seek(size_t at) {
            while (piece->start + piece->count <= at) ++piece;
            return *piece;
        }
    };

    // The lines of the keys, whose glyphs follow each other through the pieces: a line
    // within one piece reads its characters there, one over several gets a copy in the
    // parser's lists, which keep room for the text at an angle after the copies, so
    // that these stay where they are.
    void LinesFromPieces() {
        size_t copied = 0, start = 0;
        PieceCursor count{m_pieces.data()};
        for (const LineKey& key : m_keys) {
            const Piece& piece = count.Seek(start);
            if (start - piece.start + key.count > piece.count) copied += key.count;
            start += key.count;
        }
        std::vector<uint32_t>& codes = m_p->m_codes;
        std::vector<CCA_GRect>& boxes = m_p->m_boxes;
        if (copied > 0) {
            codes.reserve(copied + m_rotated.size());
            boxes.reserve(copied + m_rotated.size());
        }
        PieceCursor cursor{m_pieces.data()};
        LinesOfRuns(m_keys, m_lines, [&](LineData& line, size_t start, size_t n) {
            const Piece& piece = cursor.Seek(start);
            const size_t offset = start - piece.start;
            line.count = n;
            if (offset + n <= piece.count) {
                line.codes = piece.codes + offset;
                line.boxes = piece.boxes + offset;
                return;
            }
            line.codes = codes.data() + codes.size();
            line.boxes = boxes.data() + boxes.size();
            for (size_t done = 0; done < n;) {
                const Piece& from = cursor.Seek(start + done);
                const size_t at = start + done - from.start;
                const size_t take = std::min(n - done, from.count - at);
                codes.insert(codes.end(), from.codes + at, from.codes + at + take);
                boxes.insert(boxes.end(), from.boxes + at, from.boxes + at + take);
                done += take;
            }
        });
    }

    // Lines whose glyphs are in the glyph list get copies of them in the parser's lists,
    // after the lines copied there already (for which the lists keep room).
    void Place() {
        size_t copied = 0;
        for (const LineData& line : m_lines)
            if (!line.codes) copied += line.glyphs.size();
        std::vector<uint32_t>& codes = m_p->m_codes;
        std::vector<CCA_GRect>& boxes = m_p->m_boxes;
        size_t at = codes.size();
        codes.resize(at + copied);
        boxes.resize(at + copied);
        for (LineData& line : m_lines) {
            if (line.codes) continue;
            line.codes = codes.data() + at;
            line.boxes = boxes.data() + at;
            line.count = line.glyphs.size();
            for (const Glyph& g : line.glyphs) {
                codes[at] = g.code;
                boxes[at] = g.box;
                ++at;
            }
        }
    }

    // The page's upright glyphs in the glyph list, with the heights of the visible
    // ones: the records that LinesInPlace walked from its pieces (whose boxes are
    // finite and ordered, with no areas to leave out), the rest from the records.
    void Collect() {
        m_glyphs.clear();
        m_heights.clear();
        const bool ignore = !m_params->ignoreAreas.empty();
        size_t total = 0;
        for (const auto& t : m_p->m_page.texts) total += t ? t->codes.size() : 0;
        m_glyphs.reserve(total);
        m_heights.reserve(total);
        for (const Piece& piece : m_pieces)
            for (size_t i = 0; i < piece.count; ++i) {
                const Glyph& g = m_glyphs.emplace_back(Glyph{piece.codes[i], piece.boxes[i]});
                if (IsVisible(g)) m_heights.push_back(g.box.Height());
            }
        WalkTexts(m_walked, [&](const uint32_t* codes, const CCA_GRect* boxes, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                const CCA_GRect& b = boxes[i];
                if (!Finite(b)) continue;
                // Written in place: a glyph built aside and copied in stalls on its stores.
                Glyph& g = m_glyphs.emplace_back();
                g.code = codes[i];
                g.box.left = std::min(b.left, b.right);
                g.box.top = std::min(b.top, b.bottom);
                g.box.right = std::max(b.left, b.right);
                g.box.bottom = std::max(b.top, b.bottom);
                if (ignore && Ignored(g.box.Center())) {
                    m_glyphs.pop_back();
                    continue;
                }
                if (IsVisible(g)) m_heights.push_back(g.box.Height());
            }
            return true;
        });
    }

    // The glyphs of a record drawn at an angle, kept apart from upright text.
    void AddRotated(const ShadowTextObjectData& t, float dx, float dy) {
        const size_t n = std::min(t.codes.size(), t.boxes.size());
        for (size_t i = 0; i < n; ++i) {
            CCA_GRect b = t.boxes[i];
            if (!Finite(b)) continue;
            b.Normalize();
            if (!m_params->ignoreAreas.empty() && Ignored(b.Center())) continue;
            m_rotated.push_back(RotatedGlyph{Glyph{t.codes[i], b}, dx, dy});
        }
    }

    bool Ignored(const CCA_GPoint& c) const {
        for (const CCA_GRect& area : m_params->ignoreAreas)
            if (area.Contains(c)) return true;
        return false;
    }

    // The rows of a table of one ruled band: one for each row of text lines in it
    // (lines overlapping vertically share one). False when it holds fewer than two.
    bool RowsFromText(Grid& grid) const {
        std::vector<Glyph> inside;
        for (const Glyph& g : m_glyphs) {
            const CCA_GPoint c = g.box.Center();
            if (c.x >= grid.xs.front() && c.x <= grid.xs.back() && c.y >= grid.ys.front() && c.y <= grid.ys.back())
                inside.push_back(g);
        }
        std::vector<LineData> lines;
        BuildLines(inside.data(), inside.data() + inside.size(), lines);
        std::sort(lines.begin(), lines.end(), [](const LineData& a, const LineData& b) { return a.box.top < b.box.top; });
        std::vector<double> edges{grid.ys.front()};
        double bottom = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0 && lines[i].box.top >= bottom - kLineOverlap * lines[i].size)
                edges.push_back((bottom + lines[i].box.top) / 2);
            bottom = i > 0 ? std::max<double>(bottom, lines[i].box.bottom) : lines[i].box.bottom;
        }
        if (edges.size() < 2) return false;
        edges.push_back(grid.ys.back());
        grid.ys = std::move(edges);
        return true;
    }

    // True when some glyphs went to tables.
    bool TakeTables(std::vector<Grid>& grids) {
        const size_t before = m_glyphs.size();
        for (Grid& grid : grids) {
            if (grid.ys.size() == 2 && !RowsFromText(grid)) continue;
            const int rows = static_cast<int>(grid.ys.size()) - 1, cols = static_cast<int>(grid.xs.size()) - 1;
            std::vector<std::vector<Glyph>> cells(static_cast<size_t>(rows * cols));
            std::vector<Glyph> rest;
            for (const Glyph& g : m_glyphs) {
                const CCA_GPoint c = g.box.Center();
                if (c.x < grid.xs.front() || c.x > grid.xs.back() || c.y < grid.ys.front() || c.y > grid.ys.back()) {
                    rest.push_back(g);
                    continue;
                }
                cells[static_cast<size_t>(CellIndex(grid.ys, c.y) * cols + CellIndex(grid.xs, c.x))].push_back(g);
            }
            m_glyphs.swap(rest);
            CTable table;
            table.m_rows = rows;
            table.m_cols = cols;
            for (auto& cell : cells) table.m_cells.emplace_back(LinesText(cell));
            m_p->m_tables.push_back(std::move(table));
        }
        return m_glyphs.size() != before;
    }

    void Classify() {
        const double h = m_p->m_page.height;
        bool any = false;
        for (LineData& line : m_lines) {
            if (line.cls == kRotatedClass) continue;
            if (m_params->headerFooter && line.box.bottom <= kMarginBand * h)
                line.cls = 1;
            else if (m_params->headerFooter && line.box.top >= (1 - kMarginBand) * h)
                line.cls = 2;
            if (line.cls != 0) continue;
            m_p->m_bodyLeft = any ? std::min<double>(m_p->m_bodyLeft, line.box.left) : line.box.left;
            m_p->m_bodyRight = any ? std::max<double>(m_p->m_bodyRight, line.box.right) : line.box.right;
            any = true;
        }
    }

    bool Joins(const LineData& prev, const LineData& cur) const {
        const double h = prev.Height();
        return prev.cls == cur.cls && cur.cls != kRotatedClass && cur.box.top - prev.box.bottom <= kJoinGap * h &&
               std::fabs(prev.Height() - cur.Height()) <= kJoinHeightTolerance * std::max(prev.Height(), cur.Height()) &&
               std::fabs(cur.box.left - prev.box.left) <= h && prev.box.right >= m_p->m_bodyRight - h;
    }

    // A paragraph: the run of lines `first` to `last` - 1.
    struct Para {
        size_t first = 0, last = 0;
        bool titleCompleted = false;
        bool endNote = false;
        size_t LineCount() const { return last - first; }
    };

    void FormParagraphs() {
        m_paras.clear();
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_paras.empty() || !Joins(m_lines[i - 1], m_lines[i])) m_paras.push_back(Para{i, i});
            m_paras.back().last = i + 1;
        }
    }

    int Class(const Para& p) const { return m_lines[p.first].cls; }

    // A body line of only a heading number takes the next line as its title.
    void CompleteNumberOnlyTitles() {
        for (size_t i = 0; i + 1 < m_paras.size(); ++i) {
            Para& p = m_paras[i];
            const Para& next = m_paras[i + 1];
            if (p.LineCount() != 1 || next.LineCount() != 1 || Class(p) != 0 || Class(next) != 0) continue;
            const std::wstring t = Trimmed(LineText(m_lines[p.first]));
            int level = 0;
            if (t.empty() || MatchHeadingNumber(t, level) != t.size()) continue;
            p.last = next.last;
            p.titleCompleted = true;
            m_paras.erase(m_paras.begin() + static_cast<long>(i) + 1);
        }
    }

    double MaxGlyphHeight(const Para& p) const {
        double h = 0;
        for (size_t l = p.first; l < p.last; ++l) {
            const LineData& line = m_lines[l];
            for (size_t i = 0; i < line.count; ++i)
                if (IsVisible(line.codes[i], line.boxes[i])) h = std::max<double>(h, line.boxes[i].Height());
        }
        return h;
    }

    // The line, leading blanks left out, starts with a note mark.
    static bool StartsNote(const LineData& line) {
        const auto at = [&](size_t i) { return static_cast<wchar_t>(line.codes[i]); };
        const size_t n = line.count;
        size_t a = 0;
        while (a < n && IsBlank(line.codes[a])) ++a;
        if (a == n) return false;
        if (at(a) == L'注' || (at(a) >= 0x2460 && at(a) <= 0x2473)) return true;
        if (at(a) != L'[') return false;
        size_t i = a + 1;
        while (i < n && IsDigit(at(i))) ++i;
        return i > a + 1 && i < n && at(i) == L']';
    }

    // The trailing run of small, marked body paragraphs.
    void MarkEndNotes() {
        for (size_t i = m_paras.size(); i-- > 0;) {
            Para& p = m_paras[i];
            if (Class(p) != 0) continue;
            if (!StartsNote(m_lines[p.first]) ||
                MaxGlyphHeight(p) > kEndNoteHeight * m_p->m_bodyHeight)
                break;
            p.endNote = true;
        }
    }

    std::wstring ParaText(const Para& p, size_t chars) const {
        std::wstring text(chars + p.LineCount(), L'\0');
        wchar_t* out = &text[0];
        wchar_t* const start = out;
        for (size_t l = p.first; l < p.last; ++l) {
            const LineData& line = m_lines[l];
            if (line.count == 0) continue;
            if (out != start && !(IsCjk(static_cast<uint32_t>(out[-1])) && IsCjk(line.codes[0]))) *out++ = L' ';
            out = std::copy(line.codes, line.codes + line.count, out);
        }
        text.resize(static_cast<size_t>(out - start));
        return text;
    }

    LayoutRect FromBottom(const CCA_GRect& r, double scale) const {
        const double h = m_p->m_page.height;
        return LayoutRect{r.left * scale, (h - r.top) * scale, r.right * scale, (h - r.bottom) * scale};
    }

    void Title(const Para& p, TextLayout::Paragraph& out) const {
        if (Class(p) != 0 || p.endNote || !(p.LineCount() == 1 || p.titleCompleted)) return;
        const std::wstring text = Trimmed(out.m_text.str());
        if (text.empty() || text.size() > size_t(kMaxTitleChars)) return;
        int level = 0;
        const size_t len = MatchHeadingNumber(text, level);
        if (len > 0) {
            out.m_level = level;
            out.m_outlineTitle = true;
            const std::wstring rest = Trimmed(text.substr(len));
            out.m_numberedTitle = CCA_WString(text.substr(0, len) + (rest.empty() ? L"" : L" " + rest));
            out.m_titleCompleted = p.titleCompleted;
        } else if (m_lines[p.first].size >= kUnnumberedTitleHeight * m_p->m_bodyHeight && m_p->m_bodyHeight > 0) {
            out.m_level = 1;
        }
    }

    // Upright paragraphs make one block, those of text at an angle another after it.
    void Emit() {
        TextLayout::Block block;
        block.m_paragraphs.reserve(m_paras.size());
        for (const Para& p : m_paras) {
            if (Class(p) == kRotatedClass && !block.m_paragraphs.empty() &&
                !block.m_paragraphs.back().m_rotated) {
                m_p->m_blocks.push_back(std::move(block));
                block = TextLayout::Block();
            }
            TextLayout::Paragraph& out = block.m_paragraphs.emplace_back();
            out.m_rotated = Class(p) == kRotatedClass;
            CCA_GRect box = m_lines[p.first].box;
            bool visible = false;
            size_t chars = 0;
            out.m_lines.reserve(p.LineCount());
            for (size_t l = p.first; l < p.last; ++l) {
                const LineData& line = m_lines[l];
                box.Union(line.box);
                TextLayout::Line& ol = out.m_lines.emplace_back();
                ol.m_box = FromBottom(line.box, kPointsPerMm);
                ol.m_codes = line.codes;
                ol.m_boxes = line.boxes;
                ol.m_count = static_cast<int>(line.count);
                ol.m_pageHeight = m_p->m_page.height;
                chars += line.count;
                for (size_t i = 0; i < line.count && !visible; ++i) visible = IsVisible(line.codes[i], line.boxes[i]);
            }
            out.m_text = CCA_WString(ParaText(p, chars));
            out.m_box = FromBottom(box, 1.0);
            out.m_header = Class(p) == 1;
            out.m_footer = Class(p) == 2;
            out.m_endNote = p.endNote;
            out.m_skipped = m_params->skipHidden && !visible;
            if (m_params->titles && !out.m_skipped) Title(p, out);
        }
        if (!block.m_paragraphs.empty()) m_p->m_blocks.push_back(std::move(block));
    }

    PageParser* m_p = nullptr;
    const extractParamas* m_params = nullptr;
    std::vector<Glyph> m_glyphs;
    std::vector<RotatedGlyph> m_rotated;
    std::vector<float> m_heights;
    std::vector<LineData> m_lines;
    std::vector<Para> m_paras;
    std::vector<Piece> m_pieces;
    size_t m_walked = 0;  // the first record that LinesInPlace did not walk
    std::vector<LineKey> m_keys;
    std::vector<uint32_t> m_order;
    std::vector<std::pair<float, size_t>> m_counted;  // heights of visible glyphs, with their numbers
};

bool LayoutBuilder::RunsOn(const PageParser& a, PageParser& b) {
    const TextLayout::Paragraph* last = a.LastBody();
    TextLayout::Paragraph* first = b.FirstBody();
    if (!last || !first || last->m_lines.empty() || first->m_lines.empty()) return false;
    const CCA_WString& text = last->m_text;
    if (text.IsEmpty() || IsTerminal(text[text.GetLength() - 1]) || last->GetLevel() != kBodyLevel) return false;
    const LayoutRect end = last->m_lines.back().Box();
    const double endHeight = (end.top - end.bottom) / kPointsPerMm;
    if (end.right / kPointsPerMm < a.m_bodyRight - endHeight) return false;
    if (last->GetBottom() > kContinuationBand * a.m_page.height) return false;  // above the lowest quarter
    const LayoutRect start = first->m_lines.front().Box();
    const double startHeight = (start.top - start.bottom) / kPointsPerMm;
    return first->GetLevel() == kBodyLevel && start.left / kPointsPerMm <= b.m_bodyLeft + startHeight;
}

// ---- text layout results

uint32_t TextLayout::Line::CharCode(int index) const {
    return index >= 0 && index < CharCount() ? m_codes[index] : 0;
}
namespace {
// A glyph box in millimetres from the top to points from the bottom of a page `h` high.
LayoutRect ToPoints(const CCA_GRect& r, double h) {
    const double k = kPointsPerMm;
    return LayoutRect{r.left * k, (h - r.top) * k, r.right * k, (h - r.bottom) * k};
}
}  // namespace
LayoutRect TextLayout::Line::CharBox(int index) const {
    return index >= 0 && index < CharCount() ? ToPoints(m_boxes[index], m_pageHeight) : LayoutRect();
}
void TextLayout::Line::CharBoxes(LayoutRect* out) const {
    for (int i = 0; i < m_count; ++i) out[i] = ToPoints(m_boxes[i], m_pageHeight);
}
CCA_WString TextLayout::Line::GetText() const {
    return CCA_WString(std::wstring(m_codes, m_codes + m_count));
}

TextLayout::Paragraph::Paragraph(const Paragraph& other)
    : m_lines(other.m_lines),
      m_text(other.m_text),
      m_box(other.m_box),
      m_level(other.m_level),
      m_numberedTitle(other.m_numberedTitle),
      m_titleCompleted(other.m_titleCompleted),
      m_header(other.m_header),
      m_footer(other.m_footer),
      m_endNote(other.m_endNote),
      m_skipped(other.m_skipped),
      m_continuation(other.m_continuation),
      m_outlineTitle(other.m_outlineTitle),
      m_rotated(other.m_rotated) {
    const size_t chars = CharCount();
    m_codes.reserve(chars);
    m_boxes.reserve(chars);
    for (Line& line : m_lines) {
        const uint32_t* codes = line.m_codes;
        const CCA_GRect* boxes = line.m_boxes;
        line.m_codes = m_codes.data() + m_codes.size();
        line.m_boxes = m_boxes.data() + m_boxes.size();
        m_codes.insert(m_codes.end(), codes, codes + line.m_count);
        m_boxes.insert(m_boxes.end(), boxes, boxes + line.m_count);
    }
}

TextLayout::Paragraph& TextLayout::Paragraph::operator=(const Paragraph& other) {
    if (this != &other) {
        Paragraph copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CCA_String TextLayout::Paragraph::GetTextA() const {
    return CCA_StringConverter::unicode_to_valid_utf8(m_text.c_str(), m_text.GetLength());
}
// The lines' codes are in the text, between blanks only: dropping its blanks gives them
// without reading the lines again. The converter encodes unit by unit, and a blank
// (below U+0021, U+00A0, U+3000) as bytes that no other unit gives, so the blanks are
// dropped from its UTF-8.
CCA_String TextLayout::Paragraph::GetTextANoBlank() const {
    const CCA_String utf8 = GetTextA();
    const std::string& in = utf8.str();
    const size_t n = in.size();
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(in[i]); };
    std::string out(n, '\0');
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = byte(i);
        if (c >= 0x80) {
            if (c == 0xC2 && i + 1 < n && byte(i + 1) == 0xA0) {
                i += 1;
                continue;
            }
            if (c == 0xE3 && i + 2 < n && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
                i += 2;
                continue;
            }
        }
        out[kept] = static_cast<char>(c);
        kept += c > 0x20;
    }
    out.resize(kept);
    return CCA_String(std::move(out));
}
size_t TextLayout::Paragraph::CharCount() const {
    size_t chars = 0;
    for (const Line& line : m_lines) chars += static_cast<size_t>(line.m_count);
    return chars;
}
// The boxes lie apart, line by line: the next line's are fetched while one is converted.
void TextLayout::Paragraph::CharBoxes(LayoutRect* out) const {
    for (size_t l = 0; l < m_lines.size(); ++l) {
        if (l + 1 < m_lines.size()) {
            const char* next = reinterpret_cast<const char*>(m_lines[l + 1].m_boxes);
            const size_t bytes = static_cast<size_t>(m_lines[l + 1].m_count) * sizeof(CCA_GRect);
            for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(next + b);
        }
        m_lines[l].CharBoxes(out);
        out += m_lines[l].m_count;
    }
}
const TextLayout::Line* TextLayout::Paragraph::GetLine(int index) const {
    return index >= 0 && index < GetLinesCount() ? &m_lines[static_cast<size_t>(index)] : nullptr;
}

TextLayout::Paragraph* TextLayout::Block::GetParagraph(int index) {
    return index >= 0 && index < ParagraphCount() ? &m_paragraphs[static_cast<size_t>(index)] : nullptr;
}
const TextLayout::Paragraph* TextLayout::Block::GetParagraph(int index) const {
    return index >= 0 && index < ParagraphCount() ? &m_paragraphs[static_cast<size_t>(index)] : nullptr;
}

CCA_WString CTable::GetCellText(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return CCA_WString();
    return m_cells[static_cast<size_t>(row * m_cols + col)];
}

// ---- parser

PageParser::PageParser(const ShadowPageData& page, const extractParamas& params)
    : PageParser(ShadowPageData(page), params) {}
PageParser::PageParser(ShadowPageData&& page, const extractParamas& params) : m_page(std::move(page)) {
    LayoutBuilder().Run(*this, params);
}
PageParser::PageParser(ShadowPageData&& page, const extractParamas& params, LayoutBuilder& builder)
    : m_page(std::move(page)) {
    builder.Run(*this, params);
}
PageParser::~PageParser() = default;

void PageParser::Clear() {
    m_blocks.clear();
    m_codes.clear();
    m_boxes.clear();
    m_tables.clear();
    m_page = ShadowPageData();
    m_continuesNext = false;
}

TextLayout::Block* PageParser::GetBlock(int index) {
    return index >= 0 && index < BlockCount() ? &m_blocks[static_cast<size_t>(index)] : nullptr;
}
const TextLayout::Block* PageParser::GetBlock(int index) const {
    return index >= 0 && index < BlockCount() ? &m_blocks[static_cast<size_t>(index)] : nullptr;
}
const CTable* PageParser::GetTable(int index) const {
    return index >= 0 && index < TableCount() ? &m_tables[static_cast<size_t>(index)] : nullptr;
}

namespace {
bool IsBody(const TextLayout::Paragraph& p) {
    return !p.IsHeader() && !p.IsFooter() && !p.IsEndNote() && !p.IsSkipped() && !p.IsRotated();
}
}  // namespace

const TextLayout::Paragraph* PageParser::LastBody() const {
    for (auto b = m_blocks.rbegin(); b != m_blocks.rend(); ++b)
        for (int i = b->ParagraphCount(); i-- > 0;)
            if (IsBody(*b->GetParagraph(i))) return b->GetParagraph(i);
    return nullptr;
}
TextLayout::Paragraph* PageParser::FirstBody() {
    for (auto& b : m_blocks)
        for (int i = 0; i < b.ParagraphCount(); ++i)
            if (IsBody(*b.GetParagraph(i))) return b.GetParagraph(i);
    return nullptr;
}

// ---- document

FixDocLayout::FixDocLayout() = default;
FixDocLayout::~FixDocLayout() = default;

namespace {

// Appends a parser for each page of the range, each made from `take(page)`, and
// links them.
template <typename Document, typename Take>
void ParseRange(Document& document, const extractParamas& params, std::vector<PageParser*>& parsers, int first,
                int count, bool linkPages, Take take) {
    if (first < 0 || count <= 0 || static_cast<size_t>(first) >= document.size()) return;
    const size_t end = std::min(document.size(), static_cast<size_t>(first) + static_cast<size_t>(count));
    const size_t start = parsers.size();
    for (size_t i = static_cast<size_t>(first); i < end; ++i) {
        PrefetchPagesAfter(document, i, end);
        parsers.push_back(take(document[i]));
    }
    if (!linkPages || !params.continuation) return;
    for (size_t i = start; i + 1 < parsers.size(); ++i) LayoutBuilder::Link(*parsers[i], parsers[i + 1]);
}

}  // namespace

void FixDocLayout::docmentOFDParser(const ShadowDocumentData& document, const extractParamas& params,
                                    std::vector<PageParser*>& parsers, int first, int count, bool linkPages,
                                    bool /*reserved*/) {
    LayoutBuilder builder;
    ParseRange(document, params, parsers, first, count, linkPages, [&](const ShadowPageData& page) {
        return new PageParser(ShadowPageData(page), params, builder);
    });
}

void FixDocLayout::docmentOFDParser(ShadowDocumentData&& document, const extractParamas& params,
                                    std::vector<PageParser*>& parsers, int first, int count, bool linkPages,
                                    bool /*reserved*/) {
    LayoutBuilder builder;
    ParseRange(document, params, parsers, first, count, linkPages, [&](ShadowPageData& page) {
        return new PageParser(std::move(page), params, builder);
    });
}

void FixDocLayout::ConjointAnalysis(const std::vector<PageParser*>& parsers) {
    for (size_t i = 0; i < parsers.size(); ++i) {
        if (parsers[i]) LayoutBuilder::Link(*parsers[i], i + 1 < parsers.size() ? parsers[i + 1] : nullptr);
    }
}

}  // namespace GapText
