// The comparison step: paragraphs aligned on their matching texts, then each run
// of unmatched paragraphs compared by characters; every maximal run of edits
// between matched characters is one difference.
#include <clocale>
#include <cwctype>
#include <locale.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "services/DocDiff.h"
#include "services/EditScript.h"

namespace {

// The one locale object of character classes and case (the process locale is
// left alone).
locale_t CharLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}

bool IsWhite(uint32_t c) { return c <= 32 || c == 0xA0 || c == 0x3000; }

// A hash of keys in four interleaved lanes (no chain of multiplications over the
// whole paragraph).
uint64_t HashKeys(const uint32_t* keys, size_t n) {
    const uint64_t prime = 1099511628211ull;
    uint64_t h[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (size_t k = 0; k < 4; ++k) h[k] = (h[k] ^ keys[i + k]) * prime;
    for (; i < n; ++i) h[0] = (h[0] ^ keys[i]) * prime;
    return ((h[0] * 31 + h[1]) * 31 + h[2]) * 31 + h[3] + n;
}

class Matching {
public:
    explicit Matching(const ZRDiffOptions& o) : m_case(o.caseSensitive), m_punct(o.ignorePunctuation), m_loc(CharLocale()) {
        for (uint32_t c = 0; c < 128; ++c) m_ascii[c] = Slow(c);
    }

    // The character's key for matching; 0 for a character that is ignored.
    uint32_t Key(uint32_t c) const { return c < 128 ? m_ascii[c] : Slow(c); }
    bool Ignored(uint32_t c) const { return Key(c) == 0; }

private:
    uint32_t Slow(uint32_t c) const {
        if (IsWhite(c)) return 0;
        const bool punct = c < 128 ? (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
                                         (c >= 123 && c <= 126)
                                   : c <= 0x10FFFF && iswpunct_l(static_cast<wint_t>(c), m_loc);
        if (m_punct && punct) return 0;
        if (m_case) return c;
        if (c < 128) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
        return c <= 0x10FFFF ? static_cast<uint32_t>(towlower_l(static_cast<wint_t>(c), m_loc)) : c;
    }

    bool m_case, m_punct;
    locale_t m_loc;
    uint32_t m_ascii[128];
};

// The characters of one side that take part in matching, in order, as keys;
// where each lies is found again from its line only for the differing ones.
struct SideText {
    const Matching& matching;
    std::vector<uint32_t> keys;
    std::vector<const ZRDiffTextLine*> lines;
    std::vector<int32_t> lineParagraph;
    std::vector<int> lineStart;       // per line, and the end
    std::vector<int> paragraphStart;  // per paragraph, and the end
    std::vector<uint64_t> paragraphHash;

    SideText(const ZRDiffSide& side, const Matching& m) : matching(m) {
        size_t total = 0;
        for (const auto& l : side.lines) total += l->chars.size();
        keys.reserve(total);
        lines.reserve(side.lines.size());
        lineStart.reserve(side.lines.size() + 1);
        for (int p = 0; p < side.paragraphs.GetSize(); ++p) {
            const size_t first = keys.size();
            paragraphStart.push_back(static_cast<int>(first));
            for (const ZRDiffTextLine* l : side.paragraphs[p]->lines) {
                lines.push_back(l);
                lineParagraph.push_back(p);
                lineStart.push_back(static_cast<int>(keys.size()));
                for (const ZRDiffChar& ch : l->chars) {
                    const uint32_t key = matching.Key(ch.code);
                    if (key != 0) keys.push_back(key);
                }
            }
            paragraphHash.push_back(HashKeys(keys.data() + first, keys.size() - first));
        }
        paragraphStart.push_back(static_cast<int>(keys.size()));
        lineStart.push_back(static_cast<int>(keys.size()));
    }
    int Paragraphs() const { return static_cast<int>(paragraphHash.size()); }
    int Size(int p) const { return paragraphStart[static_cast<size_t>(p) + 1] - paragraphStart[static_cast<size_t>(p)]; }
    // The line (its position in `lines`) of the key at `k`.
    size_t LineOf(int k) const {
        return static_cast<size_t>(std::upper_bound(lineStart.begin(), lineStart.end() - 1, k) - lineStart.begin()) - 1;
    }
    // The column in its line of the line's `n`-th matched character.
    int32_t Column(size_t line, int n) const {
        const std::vector<ZRDiffChar>& chars = lines[line]->chars;
        for (size_t c = 0; c < chars.size(); ++c)
            if (!matching.Ignored(chars[c].code) && n-- == 0) return static_cast<int32_t>(c);
        return 0;
    }
};

bool SameParagraph(const SideText& a, int i, const SideText& b, int j) {
    if (a.paragraphHash[static_cast<size_t>(i)] != b.paragraphHash[static_cast<size_t>(j)] || a.Size(i) != b.Size(j))
        return false;
    return std::equal(a.keys.begin() + a.paragraphStart[static_cast<size_t>(i)],
                      a.keys.begin() + a.paragraphStart[static_cast<size_t>(i) + 1],
                      b.keys.begin() + b.paragraphStart[static_cast<size_t>(j)]);
}

class Differences {
public:
    Differences(const SideText& a, const SideText& b, CCA_ArrayTemplate<ZRDocDiffResult>& out)
        : m_sides{&a, &b}, m_out(out) {}

    // The characters a[a0..a1) and b[b0..b1) differ (either range may be empty).
    void Add(int a0, int a1, int b0, int b1) {
        if (a0 >= a1 && b0 >= b1) return;
        const int32_t type = a0 < a1 && b0 < b1 ? ZRDocDiffType_Changed
                             : a0 < a1         ? ZRDocDiffType_OnlyThis
                                               : ZRDocDiffType_OnlyOther;
        Records(0, a0, a1, type);
        Records(1, b0, b1, type);
        ++m_group;
    }

    // Compares the characters of two runs of paragraphs.
    void CompareRun(int a0, int a1, int b0, int b1) {
        const SideText& a = *m_sides[0];
        const SideText& b = *m_sides[1];
        std::vector<std::pair<int, int>> matches;
        const bool found = zr::ShortestEditMatches(
            a1 - a0, b1 - b0, kMaxDiffEdits,
            [&](int i, int j) { return a.keys[static_cast<size_t>(a0 + i)] == b.keys[static_cast<size_t>(b0 + j)]; },
            matches);
        if (!found) {
            Add(a0, a1, b0, b1);
            return;
        }
        int i = a0, j = b0;
        for (const auto& m : matches) {
            Add(i, a0 + m.first, j, b0 + m.second);
            i = a0 + m.first + 1;
            j = b0 + m.second + 1;
        }
        Add(i, a1, j, b1);
    }

private:
    // One record per line of side `doc`'s characters [c0, c1).
    void Records(int doc, int c0, int c1, int32_t type) {
        const SideText& s = *m_sides[doc];
        for (int c = c0; c < c1;) {
            const size_t li = s.LineOf(c);
            const int last = std::min(c1, s.lineStart[li + 1]) - 1;
            const ZRDiffTextLine* line = s.lines[li];
            const int32_t first = s.Column(li, c - s.lineStart[li]), end = s.Column(li, last - s.lineStart[li]);
            ZRDocDiffResult r;
            r.Type = type;
            r.Group = m_group;
            r.Document = doc;
            r.PageIndex = line->pageIndex;
            r.Line = line->lineOnPage;
            r.Column = first;
            r.Paragraph = s.lineParagraph[li];
            r.Start = line->firstChar + first;
            r.Count = end - first + 1;
            r.Rect = line->chars[static_cast<size_t>(first)].box;
            for (int32_t k = first + 1; k <= end; ++k) r.Rect.Union(line->chars[static_cast<size_t>(k)].box);
            m_out.Add(r);
            c = last + 1;
        }
    }

    const SideText* m_sides[2];
    CCA_ArrayTemplate<ZRDocDiffResult>& m_out;
    int32_t m_group = 0;
};

}  // namespace

void CompareDiffSides(const ZRDiffSide& self, const ZRDiffSide& other, const ZRDiffOptions& options,
                      CCA_ArrayTemplate<ZRDocDiffResult>& results) {
    const Matching matching(options);
    const SideText a(self, matching), b(other, matching);
    CCA_ArrayTemplate<ZRDocDiffResult> out;
    Differences diff(a, b, out);

    std::vector<std::pair<int, int>> matches;
    const auto paragraphs = [&](int i, int j) { return SameParagraph(a, i, b, j); };
    if (!zr::ShortestEditMatches(a.Paragraphs(), b.Paragraphs(), kMaxDiffEdits, paragraphs, matches)) matches.clear();
    // Runs of unmatched paragraphs between matched ones, compared by characters.
    int i = 0, j = 0;
    const auto run = [&](int i1, int j1) {
        diff.CompareRun(a.paragraphStart[static_cast<size_t>(i)], a.paragraphStart[static_cast<size_t>(i1)],
                        b.paragraphStart[static_cast<size_t>(j)], b.paragraphStart[static_cast<size_t>(j1)]);
    };
    for (const auto& m : matches) {
        run(m.first, m.second);
        i = m.first + 1;
        j = m.second + 1;
    }
    run(a.Paragraphs(), b.Paragraphs());
    results.Copy(out);
}
