// The comparison step: paragraphs aligned on their matching texts (those found on
// one side only left out of the search), then each run of unmatched paragraphs
// compared by characters; edits between matched characters make the differences,
// joined where the matches between them are very short or no longer than the
// edits around them.
#include <cwctype>
#include <locale.h>
#include <stdlib.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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

class Matching {
public:
    explicit Matching(const ZRDiffOptions& o) : m_case(o.caseSensitive), m_punct(o.ignorePunctuation), m_loc(CharLocale()) {
        for (uint32_t c = 0; c < 128; ++c) m_ascii[c] = Slow(c);
    }

    // The character's key for matching; 0 for a character that is ignored.
    uint32_t Key(uint32_t c) const { return c < 128 ? m_ascii[c] : Wide(c); }
    bool Ignored(uint32_t c) const { return Key(c) == 0; }
    // True when each of the codes that `codes` tells is its own key.
    bool KeysAreCodes(uint8_t codes) const {
        return codes == ZRDiffCodes_Lower || (codes == ZRDiffCodes_Cased && m_case);
    }
    // How many of the paragraphs that `codes[0..n)` tell (ZRDiffCodes) lead with
    // keys that are their codes.
    size_t LeadingKeysAreCodes(const uint8_t* codes, size_t n) const {
        const auto first = [&](uint8_t value) {
            const void* at = n > 0 ? std::memchr(codes, value, n) : nullptr;
            return at ? static_cast<size_t>(static_cast<const uint8_t*>(at) - codes) : n;
        };
        const size_t other = first(ZRDiffCodes_Other);
        return m_case ? other : std::min(other, first(ZRDiffCodes_Cased));
    }

private:
    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;

    // Keys of the basic plane are looked up once each.
    uint32_t Wide(uint32_t c) const {
        if (c >= 0x10000) return Slow(c);
        if (!m_plane) {
            m_plane.reset(new uint32_t[0x10000]);
            std::fill(m_plane.get(), m_plane.get() + 0x10000, kUnknown);
        }
        uint32_t& key = m_plane[c];
        if (key == kUnknown) key = Slow(c);
        return key;
    }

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
    mutable std::unique_ptr<uint32_t[]> m_plane;
};

// The paragraphs of one side with the hash of their keys and where their keys
// start; the side's own arrays where every paragraph's keys are its codes.
struct SideText {
    const ZRDiffSide& side;
    const Matching& matching;
    const uint64_t* hash = nullptr;       // per paragraph
    const int32_t* keyStart = nullptr;  // per paragraph its first key over the side's keys, and the end

    SideText(const ZRDiffSide& s, const Matching& m) : side(s), matching(m) {
        const size_t paragraphs = static_cast<size_t>(Paragraphs());
        const bool hashed = s.paragraphHash.size() == paragraphs && s.paragraphCodes.size() == paragraphs;
        const auto own = [&](size_t p) { return hashed && matching.KeysAreCodes(s.paragraphCodes[p]); };
        size_t p = hashed ? matching.LeadingKeysAreCodes(s.paragraphCodes.data(), paragraphs) : 0;
        if (p == paragraphs) {  // hashed as they were written
            hash = s.paragraphHash.data();
            keyStart = s.paragraphChar.data();
            return;
        }
        m_hash.resize(paragraphs);
        m_keyStart.resize(paragraphs + 1);
        std::vector<uint32_t> keys;
        int32_t at = 0;
        s.codes.Visit([&](const auto* codes) {
            for (p = 0; p < paragraphs; ++p) {
                m_keyStart[p] = at;
                const auto* code = codes + s.paragraphChar[p];
                const size_t count = static_cast<size_t>(s.paragraphChar[p + 1] - s.paragraphChar[p]);
                if (own(p)) {
                    m_hash[p] = s.paragraphHash[p];
                    at += static_cast<int32_t>(count);
                    continue;
                }
                if (keys.size() < count) keys.resize(2 * count);
                uint32_t* out = keys.data();
                size_t n = 0;
                for (size_t c = 0; c < count; ++c) {
                    const uint32_t key = matching.Key(code[c]);
                    out[n] = key;
                    n += key != 0;
                }
                ZRDiffHash h;
                h.Add(keys.data(), n);
                m_hash[p] = h.Value();
                at += static_cast<int32_t>(n);
            }
        });
        m_keyStart[paragraphs] = at;
        hash = m_hash.data();
        keyStart = m_keyStart.data();
    }
    int Paragraphs() const { return side.paragraphs.GetSize(); }
    // The keys of paragraphs [p0, p1).
    int Keys(int p0, int p1) const { return keyStart[p1] - keyStart[p0]; }
    // The first character of paragraph `p` and the end.
    int32_t First(int p) const { return side.paragraphChar[static_cast<size_t>(p)]; }
    int32_t End(int p) const { return side.paragraphChar[static_cast<size_t>(p) + 1]; }

private:
    ZRDiffVector<uint64_t> m_hash;
    ZRDiffVector<int32_t> m_keyStart;
};

// Calls `fn` with the codes of both sides as arrays of their units.
template <typename Fn>
bool BothCodes(const ZRDiffSide& a, const ZRDiffSide& b, Fn fn) {
    return a.codes.Visit([&](const auto* x) { return b.codes.Visit([&](const auto* y) { return fn(x, y); }); });
}

// True when x[0..n) and y[0..m) have the same keys.
template <typename X, typename Y>
bool SameKeys(const Matching& k, const X* x, size_t n, const Y* y, size_t m) {
    if (n == m && std::equal(x, x + n, y)) return true;
    // The same keys from different characters: walk both, skipping the ignored ones.
    for (size_t p = 0, q = 0;; ++p, ++q) {
        while (p < n && k.Ignored(x[p])) ++p;
        while (q < m && k.Ignored(y[q])) ++q;
        if (p == n || q == m) return p == n && q == m;
        if (k.Key(x[p]) != k.Key(y[q])) return false;
    }
}

bool SameParagraph(const SideText& a, int i, const SideText& b, int j) {
    if (a.hash[i] != b.hash[j] || a.Keys(i, i + 1) != b.Keys(j, j + 1)) return false;
    const size_t n = static_cast<size_t>(a.End(i) - a.First(i)), m = static_cast<size_t>(b.End(j) - b.First(j));
    return BothCodes(a.side, b.side, [&](const auto* x, const auto* y) {
        return SameKeys(a.matching, x + a.First(i), n, y + b.First(j), m);
    });
}

// True when paragraphs a[i] and b[j] have the same characters in the same lines.
bool Identical(const ZRDiffSide& a, size_t i, const ZRDiffSide& b, size_t j) {
    const int32_t la = a.paragraphLine[i], lb = b.paragraphLine[j];
    const int32_t lines = a.paragraphLine[i + 1] - la;
    if (lines != b.paragraphLine[j + 1] - lb) return false;
    for (int32_t l = 1; l <= lines; ++l)
        if (a.lineChar[static_cast<size_t>(la + l)] - a.lineChar[static_cast<size_t>(la)] !=
            b.lineChar[static_cast<size_t>(lb + l)] - b.lineChar[static_cast<size_t>(lb)])
            return false;
    return BothCodes(a, b, [&](const auto* x, const auto* y) {
        return std::equal(x + a.paragraphChar[i], x + a.paragraphChar[i + 1], y + b.paragraphChar[j]);
    });
}

// The keys of a run of one side's paragraphs, and where each of its lines starts
// among them; where a key lies is found again from its line only for differing ones.
struct RunText {
    const Matching* matching = nullptr;
    const ZRDiffCodeArray* codes = nullptr;
    std::vector<uint32_t> keys;
    const int32_t* lineChar = nullptr;
    std::vector<size_t> lines;  // the side's lines
    std::vector<int32_t> lineParagraph;
    std::vector<int> lineStart;  // per line of the run, and the end

    void Set(const SideText& s, int p0, int p1) {
        matching = &s.matching;
        codes = &s.side.codes;
        lineChar = s.side.lineChar.data();
        keys.clear();
        lines.clear();
        lineParagraph.clear();
        lineStart.clear();
        const size_t total = static_cast<size_t>(s.Keys(p0, p1));
        keys.resize(total);
        uint32_t* out = keys.data();
        size_t n = 0;
        codes->Visit([&](const auto* units) {
            for (int p = p0; p < p1; ++p) {
                const size_t end = static_cast<size_t>(s.side.paragraphLine[static_cast<size_t>(p) + 1]);
                for (size_t l = static_cast<size_t>(s.side.paragraphLine[static_cast<size_t>(p)]); l < end; ++l) {
                    lines.push_back(l);
                    lineParagraph.push_back(p);
                    lineStart.push_back(static_cast<int>(n));
                    const auto* code = units + lineChar[l];
                    const size_t count = static_cast<size_t>(lineChar[l + 1] - lineChar[l]);
                    for (size_t c = 0; c < count; ++c) {
                        const uint32_t key = matching->Key(code[c]);
                        if (n < total) out[n] = key;  // the last characters may all be ignored
                        n += key != 0;
                    }
                }
            }
        });
        lineStart.push_back(static_cast<int>(n));
    }
    int Size() const { return static_cast<int>(keys.size()); }
    // The run's line of the key at `k`.
    size_t LineOf(int k) const {
        return static_cast<size_t>(std::upper_bound(lineStart.begin(), lineStart.end() - 1, k) - lineStart.begin()) - 1;
    }
    // The column in the run's line `line` of its `n`-th matched character (counted
    // from whichever end is nearer).
    int32_t Column(size_t line, int n) const {
        const int32_t first = lineChar[lines[line]];
        const int count = lineChar[lines[line] + 1] - first;
        const int matched = lineStart[line + 1] - lineStart[line];
        return codes->Visit([&](const auto* units) {
            const auto* code = units + first;
            if (n < matched / 2) {
                for (int c = 0, left = n; c < count; ++c)
                    if (!matching->Ignored(code[c]) && left-- == 0) return c;
            } else {
                for (int c = count - 1, back = matched - 1 - n; c >= 0; --c)
                    if (!matching->Ignored(code[c]) && back-- == 0) return c;
            }
            return 0;
        });
    }
};

// One id per distinct hash of paragraph keys over the paragraphs [begin[s], end[s])
// of both sides (the first paragraph with it: p on the first side, paragraphs of
// the first side + p on the second), and on which sides each id occurs. Texts are
// not compared here: a match of ids is checked against the texts where it is used.
class ParagraphIds {
public:
    ZRDiffVector<int32_t> ids[2];  // per paragraph from begin[s]

    ParagraphIds(const SideText& a, const SideText& b, const int begin[2], const int end[2]) : m_a(a), m_b(b) {
        constexpr int kAhead = 16;
        const SideText* text[2] = {&a, &b};
        const int na = a.Paragraphs();
        Resize(static_cast<size_t>(end[0] - begin[0]) + static_cast<size_t>(end[1] - begin[1]));
        m_sides.resize((2 * (static_cast<size_t>(na) + static_cast<size_t>(b.Paragraphs())) + 63) / 64);
        for (int s = 0; s < 2; ++s) {
            const uint64_t* hash = text[s]->hash;
            ids[s].resize(static_cast<size_t>(end[s] - begin[s]));
            int32_t* id = ids[s].data() - begin[s];
            // The first side's paragraph after the last one found: where the next one
            // most likely is, tried before the table (whose slots are met in no order).
            int next = begin[0];
            bool found = false;
            for (int p = begin[s]; p < end[s]; ++p) {
                if (s == 1 && next < end[0] && a.hash[next] == hash[p]) {
                    id[p] = ids[0][static_cast<size_t>(next++ - begin[0])];
                    Occurs(id[p], 1);
                    found = true;
                    continue;
                }
                if (!found && p + kAhead < end[s])  // ask for the slots early
                    __builtin_prefetch(&m_table[Home(hash[p + kAhead])]);
                found = false;
                const uint64_t h = hash[p];
                for (size_t at = Home(h);; at = at + 1 == m_table.size() ? 0 : at + 1) {
                    const uint64_t slot = m_table[at];
                    if (slot == 0) {
                        id[p] = p + (s == 0 ? 0 : na);
                        m_table[at] = Slot(h, id[p]);
                        if (++m_used * 4 > m_table.size() * 3) Resize(m_used * 2);
                        break;
                    }
                    const int32_t other = static_cast<int32_t>(static_cast<uint32_t>(slot)) - 1;
                    if ((slot >> 32) == static_cast<uint32_t>(h) && Hash(other) == h) {
                        id[p] = other;
                        if (other < na && other >= begin[0]) next = other + 1;
                        break;
                    }
                }
                Occurs(id[p], s);
            }
        }
    }

    // True when the id occurs on side `s`.
    bool On(int32_t id, int s) const {
        const size_t bit = 2 * static_cast<size_t>(id) + static_cast<size_t>(s);
        return (m_sides[bit >> 6] >> (bit & 63)) & 1;
    }

private:
    // A slot: the low half of the id's hash and the id + 1 (0 when free); the high
    // half places it.
    static uint64_t Slot(uint64_t hash, int32_t id) { return hash << 32 | static_cast<uint32_t>(id + 1); }
    size_t Home(uint64_t hash) const { return static_cast<size_t>(((hash >> 32) * m_table.size()) >> 32); }
    uint64_t Hash(int32_t id) const { return id < m_a.Paragraphs() ? m_a.hash[id] : m_b.hash[id - m_a.Paragraphs()]; }

    // A table of half as many slots again as `entries`, holding the ids placed so far.
    void Resize(size_t entries) {
        ZRDiffVector<uint64_t> old(std::max<size_t>(16, entries + entries / 2));
        old.swap(m_table);
        for (const uint64_t slot : old) {
            if (slot == 0) continue;
            size_t at = Home(Hash(static_cast<int32_t>(static_cast<uint32_t>(slot)) - 1));
            while (m_table[at] != 0) at = at + 1 == m_table.size() ? 0 : at + 1;
            m_table[at] = slot;
        }
    }

    void Occurs(int32_t id, int s) {
        const size_t bit = 2 * static_cast<size_t>(id) + static_cast<size_t>(s);
        m_sides[bit >> 6] |= 1ull << (bit & 63);
    }

    const SideText& m_a;
    const SideText& m_b;
    ZRDiffVector<uint64_t> m_table;
    size_t m_used = 0;
    ZRDiffVector<uint64_t> m_sides;
};

// Positions of a sequence kept for the search, one bit each, and the walk from a
// position among the kept ones to its place in the sequence (in rising order).
class KeptPlaces {
public:
    void Reset(size_t n) { m_bits.assign((n + 63) / 64, 0); }
    void Keep(size_t p) { m_bits[p >> 6] |= 1ull << (p & 63); }
    // The place of the `k`-th kept position; `k` never falls between calls.
    int Place(int k) {
        for (; m_k < k; ++m_k) Step();
        return m_p;
    }

private:
    void Step() {
        ++m_p;
        size_t word = static_cast<size_t>(m_p) >> 6;
        uint64_t bits = m_bits[word] & (~0ull << (m_p & 63));
        while (bits == 0) bits = m_bits[++word];
        m_p = static_cast<int>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
    }

    ZRDiffVector<uint64_t> m_bits;
    int m_k = -1, m_p = -1;
};

// Rolling hashes of `kGram` keys, of which those picked by their value stand for
// the text; the same picks on both sides make a cheap test of shared text.
class GramSample {
public:
    static constexpr int kGram = 8;

    explicit GramSample(const Matching& matching) : m_matching(matching) {
        for (uint32_t code = 0; code < 256; ++code) m_byte[code] = code < 128 ? Mixed(code) : kUnknown;
    }

    // Calls `fn` with the picked hashes of the keys of `codes[0..count)`.
    template <typename Code, typename Fn>
    void Each(const Code* codes, size_t count, Fn fn) {
        if constexpr (sizeof(Code) == 1)
            Each(codes, count, [this](Code c) { return m_byte[c]; }, fn);
        else
            Each(codes, count, [this](Code c) { return Mixed(c); }, fn);
    }

private:
    static constexpr uint64_t kMix = 0x9e3779b97f4a7c15ull;
    static constexpr uint64_t kKept = 1ull << 32;
    static constexpr uint64_t kUnknown = 1;  // a byte not looked up yet

    // The code's key mixed into its low 32 bits, with kKept set; 0 when ignored.
    uint64_t Mixed(uint32_t code) const {
        const uint32_t key = m_matching.Key(code);
        return key == 0 ? 0 : ((key * kMix) >> 32 | kKept);
    }

    // Looks up a byte not met yet (only bytes are ever unknown).
    uint64_t Learn(uint32_t code) { return code < 256 ? (m_byte[code] = Mixed(code)) : Mixed(code); }

    template <typename Code, typename Mix, typename Fn>
    void Each(const Code* codes, size_t count, Mix mix, Fn fn) {
        uint64_t h = 0;
        size_t n = 0;
        for (size_t c = 0; c < count; ++c) {
            uint64_t mixed = mix(codes[c]);
            if (mixed < kKept) {
                if (mixed == 0) continue;
                mixed = Learn(codes[c]);
                if (mixed == 0) continue;
            }
            // Each key moves the others 64 / kGram bits up: h holds the last kGram.
            h = h << (64 / kGram) ^ static_cast<uint32_t>(mixed);
            if (++n >= kGram && (h >> 60) == 0) fn(h * kMix);
        }
    }

    const Matching& m_matching;
    uint64_t m_byte[256];
};

// The keys and codes of paragraphs [p0, p1) of a side.
struct Span {
    const SideText& side;
    int p0, p1;
    int Keys() const { return side.Keys(p0, p1); }
    // Calls `fn` with the picked grams of the span's codes, or where it has more
    // than `most` codes, of windows of them spread evenly that hold `most` in all.
    template <typename Fn>
    void Grams(size_t most, Fn fn) const {
        constexpr size_t kWindow = 4096;
        const size_t first = static_cast<size_t>(side.side.paragraphChar[static_cast<size_t>(p0)]);
        const size_t count = static_cast<size_t>(side.side.paragraphChar[static_cast<size_t>(p1)]) - first;
        const size_t windows = count > most ? std::max<size_t>(1, most / kWindow) : 1;
        const size_t width = windows > 1 ? kWindow : count, step = windows > 1 ? count / windows : count;
        GramSample sample(side.matching);
        side.side.codes.Visit([&](const auto* codes) {
            for (size_t w = 0; w < windows; ++w) sample.Each(codes + first + w * step, width, fn);
        });
    }
};

// True when two long runs share almost no text (an eighth of the sampled grams of
// the second, or of an even sample of its codes, or less), so that comparing their
// characters would only match noise.
bool Unrelated(const Span& a, int n, const Span& b, int m) {
    constexpr size_t kSample = 1 << 17;  // codes of the second run sampled at most
    constexpr int kLongRun = 4096;
    if (n < kLongRun || m < kLongRun) return false;
    int bits = 12;
    while (bits < 28 && (1 << bits) < n) ++bits;  // about 16 bits a sampled gram
    ZRDiffVector<uint64_t> seen(static_cast<size_t>(1) << (bits - 6));
    const int shift = 64 - bits;
    a.Grams(SIZE_MAX, [&](uint64_t g) {
        const uint64_t bit = (g << 4) >> shift;
        seen[bit >> 6] |= 1ull << (bit & 63);
    });
    int sampled = 0, shared = 0;
    b.Grams(kSample, [&](uint64_t g) {
        const uint64_t bit = (g << 4) >> shift;
        ++sampled;
        shared += (seen[bit >> 6] >> (bit & 63)) & 1;
    });
    return shared * 8 <= sampled;
}

// Matches of at most this many characters between two edits join them.
constexpr int kNoiseMatch = 2;

// The cost bound of a run's characters: a run that needs more edits than a
// sixteenth of its characters differs mostly, and a good alignment short of the
// shortest does.
int RunCutoff(int n, int m) { return std::min(kMaxDiffEdits, std::max(8, (n + m) / 16)); }

// Records written straight into the caller's array, which grows in place (its
// old records are overwritten); empty when it cannot grow.
class ResultSink {
public:
    explicit ResultSink(CCA_ArrayTemplate<ZRDocDiffResult>& results) : m_results(results) {}
    // The record's place in the array, -1 when it cannot grow.
    int Add(const ZRDocDiffResult& r) {
        if (m_count == m_results.GetSize() && !Grow()) return -1;
        m_results.GetData()[m_count] = r;
        return m_count++;
    }
    ZRDocDiffResult& At(int record) { return m_results.GetData()[record]; }
    // Room for `more` records at least (the array grows to it at once).
    void Reserve(int more) {
        const int64_t need = static_cast<int64_t>(m_count) + more;
        if (need > m_results.GetSize() && !m_failed &&
            !m_results.SetSize(static_cast<int>(std::min<int64_t>(need, INT32_MAX))))
            m_failed = true;
    }
    // Cuts the array to the records written.
    void Finish() { m_results.SetSize(m_failed ? 0 : m_count); }

private:
    bool Grow() {
        const int64_t size = std::max<int64_t>(64, 2 * static_cast<int64_t>(m_count));
        if (!m_failed && !m_results.SetSize(static_cast<int>(std::min<int64_t>(size, INT32_MAX)))) m_failed = true;
        return !m_failed && m_count < m_results.GetSize();
    }

    CCA_ArrayTemplate<ZRDocDiffResult>& m_results;
    int m_count = 0;
    bool m_failed = false;
};

class Differences {
public:
    Differences(const SideText& a, const SideText& b, ResultSink& out) : m_sides{&a, &b}, m_out(out) {}

    // Queues the runs of paragraphs a[pa0..pa1) and b[pb0..pb1) for CompareRun,
    // which takes them kQueue runs later, once what they read was asked for.
    void Queue(int pa0, int pa1, int pb0, int pb1) {
        const Run run{{pa0, pb0}, {pa1, pb1}};
        Ask(run, 0);
        if (m_queued >= kQueue / 2) Ask(m_queue[(m_queued - kQueue / 2) % kQueue], 1);
        Run& slot = m_queue[m_queued % kQueue];
        if (m_queued >= kQueue) CompareRun(slot);
        slot = run;
        ++m_queued;
    }
    // Compares the runs still queued and fills the boxes still pending.
    void Flush() {
        for (size_t k = m_queued > kQueue ? m_queued - kQueue : 0; k < m_queued; ++k) CompareRun(m_queue[k % kQueue]);
        m_queued = 0;
        FillPending();
    }

private:
    static constexpr size_t kQueue = 8;
    struct Run {
        int p0[2], p1[2];
    };

    // Asks for what CompareRun reads first of the run: its paragraphs' first lines
    // and codes, then (stage 1) where its first line starts.
    void Ask(const Run& run, int stage) const {
        for (int s = 0; s < 2; ++s) {
            if (run.p0[s] >= run.p1[s]) continue;
            const ZRDiffSide& side = m_sides[s]->side;
            const size_t p = static_cast<size_t>(run.p0[s]);
            if (stage == 0) {
                __builtin_prefetch(&side.paragraphLine[p]);
                side.codes.Visit([&](const auto* codes) { __builtin_prefetch(codes + side.paragraphChar[p]); });
            } else {
                const size_t line = static_cast<size_t>(side.paragraphLine[p]);
                __builtin_prefetch(&side.lineChar[line]);
            }
        }
    }

    void CompareRun(const Run& run) { CompareRun(run.p0[0], run.p1[0], run.p0[1], run.p1[1]); }

    // Compares the characters of the runs of paragraphs a[pa0..pa1) and b[pb0..pb1).
    void CompareRun(int pa0, int pa1, int pb0, int pb1) {
        const Span sa{*m_sides[0], pa0, pa1}, sb{*m_sides[1], pb0, pb1};
        const int keysA = sa.Keys(), keysB = sb.Keys();
        if (keysA == 0 || keysB == 0 || Unrelated(sa, keysA, sb, keysB)) {
            if (keysA == 0 && keysB == 0) return;
            const int32_t type = keysA == 0 ? ZRDocDiffType_OnlyOther
                                 : keysB == 0 ? ZRDocDiffType_OnlyThis
                                              : ZRDocDiffType_Changed;
            m_out.Reserve(Lines(sa) + Lines(sb));
            Whole(sa, 0, type);
            Whole(sb, 1, type);
            ++m_group;
            return;
        }
        m_run[0].Set(*m_sides[0], pa0, pa1);
        m_run[1].Set(*m_sides[1], pb0, pb1);
        const int n = m_run[0].Size(), m = m_run[1].Size();
        const uint32_t* ka = m_run[0].keys.data();
        const uint32_t* kb = m_run[1].keys.data();
        m_diagonals.clear();
        m_script.Run(zr::SameElements<uint32_t>{ka, kb}, n, m, RunCutoff(n, m), m_diagonals);
        m_diagonals.push_back(zr::EditDiagonal{n, m, 0});
        // The pending difference [g0, g1) x [h0, h1), the matches after it up to (i, j).
        int g0 = 0, g1 = 0, h0 = 0, h1 = 0, i = 0, j = 0;
        for (const zr::EditDiagonal& d : m_diagonals) {
            if (d.a > i || d.b > j) {  // edits before this diagonal
                const int matched = i - g1;
                if (g1 > g0 || h1 > h0) {
                    if (matched > kNoiseMatch &&
                        (matched > std::max(g1 - g0, h1 - h0) || matched > std::max(d.a - i, d.b - j))) {
                        Add(g0, g1, h0, h1);
                        g0 = i, h0 = j;
                    }
                } else {
                    g0 = i, h0 = j;
                }
                g1 = d.a, h1 = d.b;
            }
            i = d.a + d.length;
            j = d.b + d.length;
        }
        Add(g0, g1, h0, h1);
    }

    // The run's keys a[a0..a1) and b[b0..b1) differ (either range may be empty).
    void Add(int a0, int a1, int b0, int b1) {
        if (a0 >= a1 && b0 >= b1) return;
        const int32_t type = a0 < a1 && b0 < b1 ? ZRDocDiffType_Changed
                             : a0 < a1         ? ZRDocDiffType_OnlyThis
                                               : ZRDocDiffType_OnlyOther;
        Records(0, a0, a1, type);
        Records(1, b0, b1, type);
        ++m_group;
    }

    // One record per line of side `doc`'s run keys [c0, c1).
    void Records(int doc, int c0, int c1, int32_t type) {
        const RunText& run = m_run[doc];
        for (int c = c0; c < c1;) {
            const size_t li = run.LineOf(c);
            const int last = std::min(c1, run.lineStart[li + 1]) - 1;
            Record(doc, run.lines[li], run.lineParagraph[li], run.Column(li, c - run.lineStart[li]),
                   run.Column(li, last - run.lineStart[li]), type, false);
            c = last + 1;
        }
    }

    static int Lines(const Span& span) {
        const ZRDiffSide& side = span.side.side;
        return side.paragraphLine[static_cast<size_t>(span.p1)] - side.paragraphLine[static_cast<size_t>(span.p0)];
    }

    // One record for each line of the span with keys, from its first to its last.
    void Whole(const Span& span, int doc, int32_t type) {
        const ZRDiffSide& side = span.side.side;
        const Matching& matching = span.side.matching;
        side.codes.Visit([&](const auto* codes) {
            for (int p = span.p0; p < span.p1; ++p) {
                const size_t end = static_cast<size_t>(side.paragraphLine[static_cast<size_t>(p) + 1]);
                for (size_t l = static_cast<size_t>(side.paragraphLine[static_cast<size_t>(p)]); l < end; ++l) {
                    const auto* code = codes + side.lineChar[l];
                    int first = 0, last = side.lineChar[l + 1] - side.lineChar[l] - 1;
                    while (first <= last && matching.Ignored(code[first])) ++first;
                    while (last > first && matching.Ignored(code[last])) --last;
                    if (first <= last) Record(doc, l, p, first, last, type, true);
                }
            }
        });
    }

    // The record of the characters [first, end] of side `doc`'s line `l` in the
    // current group. Its place on the page and its box are filled later, with
    // others, unless `inOrder` (lines met one after another) tells that they are
    // read at once from the next line places.
    void Record(int doc, size_t l, int32_t paragraph, int32_t first, int32_t end, int32_t type, bool inOrder) {
        const ZRDiffSide& side = m_sides[doc]->side;
        ZRDocDiffResult r;
        r.Type = type;
        r.Group = m_group;
        r.Document = doc;
        r.Column = first;
        r.Paragraph = paragraph;
        r.Start = side.lineChar[l] + first;
        r.Count = end - first + 1;
        const bool whole = first == 0 && end + 1 == side.lineChar[l + 1] - side.lineChar[l];
        if (inOrder && whole) {
            const ZRDiffLinePlace& place = side.linePlaces[l];
            r.PageIndex = place.pageIndex;
            r.Line = place.lineOnPage;
            r.Rect = place.charsBox;
            m_out.Add(r);
            return;
        }
        const int at = m_out.Add(r);
        if (at < 0) return;
        m_pending[m_pendingCount++] = Pending{at, doc, whole, l, first, end};
        if (m_pendingCount == kPending) FillPending();
    }

    // Records waiting for their places and boxes, filled kPending at a time: each
    // stage of the batch (line place, then its characters' boxes) is one loop of
    // loads that do not wait on each other.
    struct Pending {
        int record, doc;
        bool whole;
        size_t line;
        int32_t first, end;  // in the line
    };
    static constexpr size_t kPending = 64;

    void FillPending() {
        const size_t n = m_pendingCount;
        const ZRDiffChar* chars[kPending];
        for (size_t k = 0; k < n; ++k) {
            const Pending& p = m_pending[k];
            const ZRDiffLinePlace& place = m_sides[p.doc]->side.linePlaces[p.line];
            ZRDocDiffResult& r = m_out.At(p.record);
            r.PageIndex = place.pageIndex;
            r.Line = place.lineOnPage;
            if (p.whole) r.Rect = place.charsBox;
            chars[k] = p.whole ? nullptr : place.chars;
            if (chars[k]) __builtin_prefetch(chars[k] + p.first);
        }
        for (size_t k = 0; k < n; ++k)
            if (chars[k]) m_out.At(m_pending[k].record).Rect = ZRDiffCharsBox(chars[k], m_pending[k].first, m_pending[k].end);
        m_pendingCount = 0;
    }

    const SideText* m_sides[2];
    ResultSink& m_out;
    RunText m_run[2];
    zr::EditScript<zr::SameElements<uint32_t>> m_script;
    std::vector<zr::EditDiagonal> m_diagonals;
    int32_t m_group = 0;
    Run m_queue[kQueue];
    size_t m_queued = 0;
    Pending m_pending[kPending];
    size_t m_pendingCount = 0;
};

// A gap in the walk over both sides is bridged by a pair of equal paragraphs of at
// least kBridgeKeys keys (likely found once) at most kBridge paragraphs ahead on
// both sides together.
constexpr int kBridge = 16;
constexpr int kBridgeKeys = 8;

// Walks both sides in step from (i, j) up to `end`, calling `match` for equal
// paragraphs and bridging each gap by the nearest pair that may; stops at a gap
// that none bridges.
template <typename Match>
void Walk(const SideText& a, const SideText& b, int i, int j, const int end[2], Match& match) {
    constexpr int kBlock = 64;
    while (i < end[0] && j < end[1]) {
        // Paragraphs of equal hashes and lengths in a row, their codes compared at once.
        int k = 0;
        while (k < kBlock && i + k < end[0] && j + k < end[1] && a.hash[i + k] == b.hash[j + k] &&
               a.End(i + k) - a.First(i + k) == b.End(j + k) - b.First(j + k))
            ++k;
        if (k > 1 && BothCodes(a.side, b.side, [&](const auto* x, const auto* y) {
                return std::equal(x + a.First(i), x + a.End(i + k - 1), y + b.First(j));
            })) {
            for (const int last = i + k; i < last; ++i, ++j) match(i, j);
            continue;
        }
        if (a.hash[i] == b.hash[j]) {
            if (SameParagraph(a, i, b, j)) match(i, j);
            ++i, ++j;
            continue;
        }
        bool bridged = false;
        for (int ahead = 1; ahead <= kBridge && !bridged; ++ahead)
            for (int x = i + ahead, y = j; x >= i && !bridged; --x, ++y) {
                if (x >= end[0] || y >= end[1] || a.hash[x] != b.hash[y] || a.Keys(x, x + 1) < kBridgeKeys ||
                    !SameParagraph(a, x, b, y))
                    continue;
                match(x, y);
                i = x + 1, j = y + 1;
                bridged = true;
            }
        if (!bridged) return;
    }
}

}  // namespace

void* ZRDiffAllocate(size_t bytes) {
    constexpr size_t kHugePage = size_t{2} << 20;
    if (bytes < kHugePage / 2) return malloc(bytes ? bytes : 1);
    if (bytes > SIZE_MAX - kHugePage) return nullptr;
    const size_t size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* block = nullptr;
    if (posix_memalign(&block, kHugePage, size) != 0) return nullptr;
    madvise(block, size, MADV_HUGEPAGE);  // a request: small pages where it is refused
    return block;
}

void ZRDiffFree(void* block) { free(block); }

CCA_GRect ZRDiffCharsBox(const ZRDiffChar* c, int first, int end) {
    CCA_GRect r = c[first].box;
    for (int k = first + 1; k <= end; ++k) r.Union(c[k].box);
    return r;
}

void CompareDiffSides(const ZRDiffSide& self, const ZRDiffSide& other, const ZRDiffOptions& options,
                      CCA_ArrayTemplate<ZRDocDiffResult>& results) {
    const Matching matching(options);
    const SideText a(self, matching), b(other, matching);
    ResultSink out(results);
    Differences diff(a, b, out);

    // The paragraphs both sides begin and end with match; of the others, those found
    // on one side only can match nothing, and the search runs on the rest.
    // Identical paragraphs first, so that matching ones (of fewer keys) taken at one
    // end leave those at the other end matched too.
    const int na = a.Paragraphs(), nb = b.Paragraphs(), shorter = std::min(na, nb);
    int head = 0, tail = 0;
    while (head < shorter && Identical(self, head, other, head)) ++head;
    while (tail < shorter - head && Identical(self, na - 1 - tail, other, nb - 1 - tail)) ++tail;
    while (head < shorter - tail && SameParagraph(a, head, b, head)) ++head;
    while (tail < shorter - head && SameParagraph(a, na - 1 - tail, b, nb - 1 - tail)) ++tail;

    // Runs of unmatched paragraphs between matched ones, compared by characters.
    int i = head, j = head;
    const auto match = [&](int pi, int pj) {
        if (pi > i || pj > j) diff.Queue(i, pi, j, pj);
        i = pi + 1;
        j = pj + 1;
    };
    const int end[2] = {na - tail, nb - tail};
    Walk(a, b, head, head, end, match);
    const int begin[2] = {i, j};
    if (begin[0] < end[0] && begin[1] < end[1]) {
        // The rest from where the walk stopped, aligned by the search.
        ParagraphIds ids(a, b, begin, end);
        // The ids of the paragraphs kept for the search move to the front of ids[s].
        KeptPlaces places[2];
        size_t keptCount[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            ZRDiffVector<int32_t>& id = ids.ids[s];
            places[s].Reset(id.size());
            size_t& n = keptCount[s];
            for (size_t k = 0; k < id.size(); ++k) {
                if (!ids.On(id[k], 1 - s)) continue;
                id[n++] = id[k];
                places[s].Keep(k);
            }
        }
        std::vector<zr::EditDiagonal> diagonals;
        zr::EditScript<zr::SameElements<int32_t>>().Run(
            zr::SameElements<int32_t>{ids.ids[0].data(), ids.ids[1].data()}, static_cast<int>(keptCount[0]),
            static_cast<int>(keptCount[1]), kMaxDiffEdits, diagonals);
        // A match of ids whose texts differ is no match.
        for (const zr::EditDiagonal& d : diagonals)
            for (int t = 0; t < d.length; ++t) {
                const int pi = begin[0] + places[0].Place(d.a + t), pj = begin[1] + places[1].Place(d.b + t);
                if (SameParagraph(a, pi, b, pj)) match(pi, pj);
            }
    }
    match(end[0], end[1]);  // the last run, up to the common end
    diff.Flush();
    out.Finish();
}
