// Document comparison inside the library: the line records and paragraphs that
// the preparation makes from each document's text pages, the layout pass over
// text pages, and the comparison step that turns two paragraph lists into
// difference records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "api/ZRInternal.h"
#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrofdapi/ZRDocDiffResult.h"

class IG_Document;
class IG_TaskMonitor;
class IG_TextPage;

// Storage of the comparison's large arrays: a block of 1 MB or more takes whole
// huge pages, asked for as such (one page fault and one TLB entry for 2 MB); a
// smaller one comes from malloc. Either is given back with ZRDiffFree.
ZR_INTERNAL_API void* ZRDiffAllocate(size_t bytes);
ZR_INTERNAL_API void ZRDiffFree(void* block);

template <typename T>
struct ZRDiffAllocator {
    using value_type = T;
    ZRDiffAllocator() = default;
    template <typename U>
    ZRDiffAllocator(const ZRDiffAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* block = ZRDiffAllocate(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { ZRDiffFree(block); }
    template <typename U>
    bool operator==(const ZRDiffAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const ZRDiffAllocator<U>&) const { return false; }
};

template <typename T>
using ZRDiffVector = std::vector<T, ZRDiffAllocator<T>>;

// A recorded character: its code and its box as the text page gives it.
struct ZRDiffChar {
    uint32_t code = 0;
    CCA_GRect box;
};
static_assert(sizeof(ZRDiffChar) == 20, "a character record is 20 bytes");

// One text line of a page.
struct ZRDiffTextLine {
    CCA_GRect rect;
    int32_t pageIndex = -1;
    int32_t flag = 0;
    bool continues = false;  // the line's paragraph goes on in the next line
    int32_t lineOnPage = 0;  // over the text page's blocks
    int32_t firstChar = 0;   // position of its first character over the side's records
    std::vector<ZRDiffChar> chars;
};

// What the differences take from a line, kept in one array apart from the line
// records (which lie far apart in memory).
struct ZRDiffLinePlace {
    int32_t pageIndex = -1;
    int32_t lineOnPage = 0;
    CCA_GRect charsBox;                 // ZRDiffCharsBox of all its characters
    const ZRDiffChar* chars = nullptr;  // the line record's characters
};
static_assert(sizeof(ZRDiffLinePlace) <= 32, "two line places to a cache line");

// The union of the boxes of `chars[first..end]` from the first one on, empty boxes
// left out (the first box itself when all are empty).
ZR_INTERNAL_API CCA_GRect ZRDiffCharsBox(const ZRDiffChar* chars, int first, int end);

// A hash of a paragraph's keys (character codes as the comparison matches them,
// ignored ones left out), fed one key at a time in four interleaved lanes.
class ZRDiffHash {
public:
    void Add(uint32_t key) {
        m_h[m_n & 3] = (m_h[m_n & 3] ^ key) * kPrime;
        ++m_n;
    }
    void Add(const uint32_t* keys, size_t n) {
        size_t i = 0;
        if ((m_n & 3) == 0)
            for (; i + 4 <= n; i += 4)
                for (size_t k = 0; k < 4; ++k) m_h[k] = (m_h[k] ^ keys[i + k]) * kPrime;
        m_n += i;
        for (; i < n; ++i) Add(keys[i]);
    }
    uint64_t Value() const { return ((m_h[0] * 31 + m_h[1]) * 31 + m_h[2]) * 31 + m_h[3] + m_n; }

private:
    static constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t m_h[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
    uint64_t m_n = 0;
};

// What a paragraph's codes hold, so that the comparison knows when its keys are its
// codes: only a-z and 0-9, also A-Z, or anything else.
enum ZRDiffCodes : uint8_t { ZRDiffCodes_Lower = 0, ZRDiffCodes_Cased = 1, ZRDiffCodes_Other = 2 };

// Every recorded character's code in order, in the narrowest units (8, 16 or 32
// bits) that hold every code so far.
class ZRDiffCodeArray {
public:
    // Calls `fn` with the codes as an array of their units and gives what it gives.
    template <typename Fn>
    decltype(auto) Visit(Fn fn) const {
        if (m_width == 1) return fn(static_cast<const uint8_t*>(m_bytes.data()));
        if (m_width == 2) return fn(static_cast<const uint16_t*>(m_units.data()));
        return fn(static_cast<const uint32_t*>(m_codes.data()));
    }
    void push_back(uint32_t code) {
        if (m_width == 1 && code <= 0xFF)
            m_bytes.push_back(static_cast<uint8_t>(code));
        else
            Wider(code);
    }
    size_t size() const { return Visit([this](const auto* codes) { return Of(codes).size(); }); }
    void clear() { *this = ZRDiffCodeArray(); }
    uint32_t operator[](size_t i) const { return Visit([i](const auto* codes) { return uint32_t{codes[i]}; }); }

private:
    const std::vector<uint8_t>& Of(const uint8_t*) const { return m_bytes; }
    const std::vector<uint16_t>& Of(const uint16_t*) const { return m_units; }
    const std::vector<uint32_t>& Of(const uint32_t*) const { return m_codes; }

    void Wider(uint32_t code) {
        if (m_width == 1) Widen(code > 0xFFFF ? 4 : 2);
        if (m_width == 2 && code > 0xFFFF) Widen(4);
        if (m_width == 2)
            m_units.push_back(static_cast<uint16_t>(code));
        else
            m_codes.push_back(code);
    }

    // Moves the codes so far into units of `width` bytes.
    void Widen(int width) {
        const auto move = [&](auto& to) {
            Visit([&](const auto* codes) {
                to.reserve(std::max(to.capacity(), Of(codes).capacity()));
                to.assign(codes, codes + Of(codes).size());
            });
        };
        if (width == 2)
            move(m_units);
        else
            move(m_codes);
        m_bytes = std::vector<uint8_t>();
        if (width == 4) m_units = std::vector<uint16_t>();
        m_width = width;
    }

    std::vector<uint8_t> m_bytes;
    std::vector<uint16_t> m_units;
    std::vector<uint32_t> m_codes;
    int m_width = 1;
};

// Line records of one document grouped into paragraphs.
struct ZRDiffTextParagraph {
    std::vector<ZRDiffTextLine*> lines;
};

// Everything the preparation made of one document; owns it all.
class ZR_INTERNAL_API ZRDiffSide {
public:
    ZRDiffSide() = default;
    ~ZRDiffSide();
    ZRDiffSide(const ZRDiffSide&) = delete;
    ZRDiffSide& operator=(const ZRDiffSide&) = delete;

    std::vector<std::unique_ptr<ZRDiffTextLine>> lines;
    ZRDiffCodeArray codes;  // a line's from its firstChar
    CCA_ArrayTemplate<ZRDiffTextParagraph*> paragraphs;
    // Per paragraph, its first line in `lines` and its first character in `codes`,
    // per line its first character, and after each the end.
    std::vector<int32_t> paragraphLine, paragraphChar, lineChar;
    std::vector<ZRDiffLinePlace> linePlaces;  // per line
    // Per paragraph, the ZRDiffHash of its codes and what they hold (ZRDiffCodes),
    // made while the codes are written.
    std::vector<uint64_t> paragraphHash;
    std::vector<uint8_t> paragraphCodes;
};

// The preparation of one document: 0, 1 (cancelled through the monitor) or 2 (no
// document or its parse failed). `side` holds the paragraphs on 0.
ZR_INTERNAL_API int32_t PrepareDiffSide(IG_Document* doc, IG_TaskMonitor* monitor, ZRDiffSide& side);

// One joint layout analysis of `pages` (in order) when each is built on the layout
// library (IG_TextPage::LayoutParser not null); none at all otherwise.
ZR_INTERNAL_API void AnalyseTextPagesForDiff(const std::vector<IG_TextPage*>& pages);

// Switches of the comparison.
struct ZRDiffOptions {
    bool caseSensitive = true;
    bool ignorePunctuation = true;
    int32_t compareType = 0;  // read, changes nothing
};

// Replaces `results` by the differences between the two sides (as PrepareDiffSide
// made them), ordered by Group, Document and Start.
ZR_INTERNAL_API void CompareDiffSides(const ZRDiffSide& self, const ZRDiffSide& other, const ZRDiffOptions& options,
                                      CCA_ArrayTemplate<ZRDocDiffResult>& results);

// The search's cost bound: edits within which a part of the alignment of paragraphs
// or characters is a shortest one; past them the part is split where the search got
// farthest and each side aligned again.
constexpr int kMaxDiffEdits = 1024;
