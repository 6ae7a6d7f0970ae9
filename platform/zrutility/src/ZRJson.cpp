#include "zrutility/ZRJson.h"

#include "zrbase/CA_Locale.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>

#include "rapidjson/reader.h"
#include "rapidjson/writer.h"
#include "zrbase/CA_Memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace {
const uint8_t kLongString = 0xFF;
const size_t kShortMax = 15;  // longest string kept inside the node

// A tree's first blocks are small, so that the many small trees stay small; a tree
// that outgrows them takes large ones. Requests above kMaxSmallRequest get a heap
// block of their own.
const size_t kSmallBlock = 512;
const size_t kSmallBlocks = 1024;
const size_t kLargeBlock = 64 * 1024;
const size_t kMaxSmallRequest = 256;
const size_t kClasses = kMaxSmallRequest / 8 + 1;  // free lists by size: 8, 16, ... 256 bytes

size_t Round8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }
// A decimal of at most 15 significant digits times a power of ten within 10^22:
// both are exact doubles, so one multiplication or division rounds it correctly.
// False for any other text (the general reading takes it), and at once for a text
// longer than such a decimal's plain form.
bool ReadShortDecimal(const char* p, const char* end, double& out) {
    if (end - p > 17) return false;
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t m = 0;
    int digits = 0, exp10 = 0;
    auto digit = [&](char c) {
        if (m || c != '0') {
            if (++digits > 15) return false;
            m = m * 10 + static_cast<uint64_t>(c - '0');
        }
        return true;
    };
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (!digit(*p)) return false;
    if (p < end && *p == '.')
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p, --exp10)
            if (!digit(*p)) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool minus = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        int e = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            if (e < 100000) e = e * 10 + (*p - '0');
        exp10 += minus ? -e : e;
    }
    if (p != end) return false;
    double d = 0;
    if (m) {
        if (exp10 < -22 || exp10 > 22) return false;
        d = static_cast<double>(m);
        d = exp10 < 0 ? d / kPow10[-exp10] : d * kPow10[exp10];
    }
    out = negative ? -d : d;
    return true;
}


void* HeapOrThrow(size_t n) {
    void* p = CA_AllocMemory(n);
    if (!p) throw std::bad_alloc();
    return p;
}

// A bounded per-thread list of free small blocks: parsing and freeing trees takes
// many blocks of one size. Each free block holds the next one in its first word, so
// the per-thread part (which every thread of the host carries) stays a few words.
// It has no destructor, so it stays usable while other per-thread objects are
// destroyed; the drain empties it at thread exit, and blocks freed after that go
// straight back to the heap.
struct BlockCache {
    static const size_t kMax = 512;
    void* head;
    size_t count;
    bool drainArmed;
    bool closed;
};
thread_local BlockCache t_blocks;

void* PopBlock() {
    void* block = t_blocks.head;
    ASAN_UNPOISON_MEMORY_REGION(block, kSmallBlock);
    t_blocks.head = *static_cast<void**>(block);
    --t_blocks.count;
    return block;
}

struct BlockCacheDrain {
    void Arm() {}
    ~BlockCacheDrain() {
        while (t_blocks.head) CA_FreeMemory(PopBlock());
        t_blocks.closed = true;
    }
};
thread_local BlockCacheDrain t_drain;

void* TakeSmallBlock() { return t_blocks.head ? PopBlock() : HeapOrThrow(kSmallBlock); }

void GiveSmallBlock(void* block) {
    if (t_blocks.closed || t_blocks.count >= BlockCache::kMax) {
        CA_FreeMemory(block);
        return;
    }
    if (!t_blocks.drainArmed) {
        t_drain.Arm();  // registers the drain for this thread's exit
        t_blocks.drainArmed = true;
    }
    *static_cast<void**>(block) = t_blocks.head;
    // Cached blocks stay poisoned past the link so the sanitizer still reports use after free.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), kSmallBlock - sizeof(void*));
    t_blocks.head = block;
    ++t_blocks.count;
}
}  // namespace

namespace {
// A string value of a node (`value`, `small`): a short one inside it, a long one copied
// into the tree's `arena`.
template <class Arena, class Value>
void MakeString(Arena* arena, const char* v, size_t len, Value& value, uint8_t& small) {
    if (len <= kShortMax) {
        if (len) std::memcpy(value.small, v, len);
        value.small[len] = '\0';
        small = static_cast<uint8_t>(len);
    } else {
        value.str.data = arena->CopyText(v, len);
        value.str.length = len;
        small = kLongString;
    }
}

// A run of doubles: the nodes made for const readers (null until asked), then the numbers.
struct RunHead {
    std::atomic<ZRJson**> nodes{nullptr};
};
double* RunValues(void* data) { return reinterpret_cast<double*>(static_cast<RunHead*>(data) + 1); }
size_t RunBytes(size_t capacity) { return sizeof(RunHead) + capacity * sizeof(double); }
// Serialises the making of nodes for runs read through const trees.
std::mutex g_runNodes;
}  // namespace

struct ZRJson::Slot {
    ZRJson* value;
    const char* name;
    size_t nameLength;
};

// The memory of one tree: nodes and small buffers are cut from blocks, freed ones
// wait on free lists by size for reuse,
// large buffers are heap blocks of their own. Everything goes back when the root dies.
class ZRJson::Arena {
public:
    static Arena* Make() {
        void* p = HeapOrThrow(sizeof(Arena));
        return new (p) Arena();
    }

    static void Destroy(Arena* a) {
        for (Block* b = a->m_blocks; b;) {
            Block* next = b->next;
            const bool small = b->size == kSmallBlock;
            ASAN_UNPOISON_MEMORY_REGION(b, b->size);
            if (small) GiveSmallBlock(b); else CA_FreeMemory(b);
            b = next;
        }
        for (Big* g = a->m_bigs; g;) {
            Big* next = g->next;
            CA_FreeMemory(g);
            g = next;
        }
        CA_FreeMemory(a);
    }

    void* Take(size_t n) {
        n = Round8(n ? n : 1);
        if (n > kMaxSmallRequest) return TakeBig(n);
        if (void* p = m_free[n / 8]) {
            ASAN_UNPOISON_MEMORY_REGION(p, n);
            m_free[n / 8] = *static_cast<void**>(p);
            return p;
        }
        return Bump(n);
    }

    void Give(void* p, size_t n) {
        if (!p) return;
        n = Round8(n ? n : 1);
        if (n > kMaxSmallRequest) {
            GiveBig(p);
            return;
        }
        Keep(p, n);
    }

    // A buffer of `oldBytes` (or null) grown to `newBytes`, its contents kept.
    void* Grow(void* p, size_t oldBytes, size_t newBytes) {
        if (p && Round8(oldBytes) > kMaxSmallRequest) {
            Big* g = static_cast<Big*>(p) - 1;
            Big* moved = static_cast<Big*>(CA_ReallocMemory(g, sizeof(Big) + newBytes));
            if (!moved) throw std::bad_alloc();
            if (moved->prev) moved->prev->next = moved; else m_bigs = moved;
            if (moved->next) moved->next->prev = moved;
            return moved + 1;
        }
        void* q = Take(newBytes);
        if (p) {
            std::memcpy(q, p, oldBytes);
            Give(p, oldBytes);
        }
        return q;
    }

    ZRJson* NewNode(ZRJsonType type) {
        ZRJson* node = ::new (Take(sizeof(ZRJson))) ZRJson(type);
        node->m_arena = this;
        node->m_root = false;
        return node;
    }

    // A node for each of `values`, into `out`.
    void NewDoubles(const double* values, size_t count, ZRJson** out) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = NewNode(ZRJsonType_Double);
            out[i]->m_v.d = values[i];
        }
    }

    // The node's own memory; what it held is freed by ReleaseChildren or Reset.
    void FreeNode(ZRJson* node) { Keep(node, Round8(sizeof(ZRJson))); }

    char* CopyText(const char* s, size_t len) {
        char* p = static_cast<char*>(Take(len + 1));
        if (len) std::memcpy(p, s, len);
        p[len] = '\0';
        return p;
    }

    // A detached deep copy of `from` in this tree's blocks, built level by level
    // from an explicit list so that a deep tree does not recurse.
    ZRJson* CopyTree(const ZRJson& from);

private:
    struct Block {
        Block* next;
        size_t size;
    };
    struct Big {
        Big* prev;
        Big* next;
    };

    Arena() = default;

    // Freed pieces wait by their exact size, so that a value replaced again and
    // again by one of the same size takes no new memory.
    void Keep(void* p, size_t n) {
        *static_cast<void**>(p) = m_free[n / 8];
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + sizeof(void*), n - sizeof(void*));
        m_free[n / 8] = p;
    }

    void* Bump(size_t n) {
        if (static_cast<size_t>(m_end - m_cur) < n) NewBlock();
        void* p = m_cur;
        m_cur += n;
        return p;
    }

    void NewBlock() {
        const bool small = m_blockCount < kSmallBlocks;
        Block* b = static_cast<Block*>(small ? TakeSmallBlock() : HeapOrThrow(kLargeBlock));
        b->size = small ? kSmallBlock : kLargeBlock;
        b->next = m_blocks;
        m_blocks = b;
        ++m_blockCount;
        // The rest of the old block serves later small requests.
        for (size_t tail = static_cast<size_t>(m_end - m_cur) & ~static_cast<size_t>(7); tail >= 8;) {
            const size_t piece = std::min(tail, kMaxSmallRequest);
            Keep(m_cur, piece);
            m_cur += piece;
            tail -= piece;
        }
        m_cur = reinterpret_cast<char*>(b + 1);
        m_end = reinterpret_cast<char*>(b) + b->size;
    }

    void* TakeBig(size_t n) {
        Big* g = static_cast<Big*>(HeapOrThrow(sizeof(Big) + n));
        g->prev = nullptr;
        g->next = m_bigs;
        if (m_bigs) m_bigs->prev = g;
        m_bigs = g;
        return g + 1;
    }

    void GiveBig(void* p) {
        Big* g = static_cast<Big*>(p) - 1;
        if (g->prev) g->prev->next = g->next; else m_bigs = g->next;
        if (g->next) g->next->prev = g->prev;
        CA_FreeMemory(g);
    }

    char* m_cur = nullptr;
    char* m_end = nullptr;
    Block* m_blocks = nullptr;
    size_t m_blockCount = 0;
    Big* m_bigs = nullptr;
    void* m_free[kClasses] = {};
};

void* ZRJson::operator new(size_t size) { return HeapOrThrow(size); }

void ZRJson::operator delete(void* block, size_t) { CA_FreeMemory(block); }

ZRJson::ZRJson() : ZRJson(ZRJsonType_Null) {}

ZRJson::ZRJson(ZRJsonType type) : m_arena(nullptr), m_type(type), m_small(0), m_root(true) {
    std::memset(&m_v, 0, sizeof m_v);
}

ZRJson::ZRJson(const ZRJson& o) : ZRJson() { *this = o; }

ZRJson::~ZRJson() {
    if (m_root && m_arena) Arena::Destroy(m_arena);
}

ZRJson::Arena* ZRJson::Tree() {
    if (!m_arena) m_arena = Arena::Make();
    return m_arena;
}


ZRJson* ZRJson::Arena::CopyTree(const ZRJson& from) {
    ZRJson* root = NewNode(ZRJsonType_Null);
    std::vector<std::pair<const ZRJson*, ZRJson*>> work;
    const ZRJson* src = &from;
    ZRJson* dst = root;
    for (;;) {
        dst->m_type = src->m_type;
        dst->m_small = src->m_small;
        dst->m_v = src->m_v;
        if (src->m_type == ZRJsonType_String && src->m_small == kLongString) {
            dst->m_v.str.data = CopyText(src->m_v.str.data, src->m_v.str.length);
        } else if (src->m_type == ZRJsonType_Array || src->m_type == ZRJsonType_Object) {
            const uint32_t n = src->m_v.kids.count;
            dst->m_v.kids.data = nullptr;
            dst->m_v.kids.count = dst->m_v.kids.capacity = n;
            dst->m_small = n && src->IsRun() ? kRun : 0;
            if (dst->m_small == kRun) {
                dst->m_v.kids.data = Take(RunBytes(n));
                ::new (dst->m_v.kids.data) RunHead();
                std::memcpy(RunValues(dst->m_v.kids.data), RunValues(src->m_v.kids.data), n * sizeof(double));
            } else if (n && src->m_type == ZRJsonType_Array) {
                auto* to = static_cast<ZRJson**>(Take(n * sizeof(ZRJson*)));
                dst->m_v.kids.data = to;
                const auto* of = static_cast<ZRJson* const*>(src->m_v.kids.data);
                for (uint32_t k = 0; k < n; ++k) {
                    to[k] = NewNode(ZRJsonType_Null);
                    work.emplace_back(of[k], to[k]);
                }
            } else if (n) {
                auto* to = static_cast<Slot*>(Take(n * sizeof(Slot)));
                dst->m_v.kids.data = to;
                const auto* of = static_cast<const Slot*>(src->m_v.kids.data);
                for (uint32_t k = 0; k < n; ++k) {
                    to[k] = Slot{NewNode(ZRJsonType_Null), CopyText(of[k].name, of[k].nameLength), of[k].nameLength};
                    work.emplace_back(of[k].value, to[k].value);
                }
            }
        }
        if (work.empty()) return root;
        src = work.back().first;
        dst = work.back().second;
        work.pop_back();
    }
}

void ZRJson::Adopt(ZRJson* copy) {
    Reset(ZRJsonType_Null);
    m_type = copy->m_type;
    m_small = copy->m_small;
    m_v = copy->m_v;
    m_arena->FreeNode(copy);
}

ZRJson& ZRJson::operator=(const ZRJson& o) {
    if (this == &o) return *this;
    const bool container = o.m_type == ZRJsonType_Array || o.m_type == ZRJsonType_Object;
    if ((o.m_type == ZRJsonType_String && o.m_small == kLongString) || (container && o.m_v.kids.count)) {
        // The copy is made first: `o` may be this node's ancestor or descendant.
        Adopt(Tree()->CopyTree(o));
        return *this;
    }
    const ZRJsonType type = o.m_type;
    const uint8_t small = o.m_small;
    const Value v = o.m_v;
    Reset(type);
    if (!container) {
        m_small = small;
        m_v = v;
    }
    return *this;
}

void ZRJson::ReleaseChildren() {
    if ((m_type != ZRJsonType_Array && m_type != ZRJsonType_Object) || !m_v.kids.count) return;
    // Descendants wait in a list linked through their arena field (they all share
    // this node's), so that a deep tree is freed without recursion or extra memory.
    Arena* arena = m_arena;
    ZRJson* pending = nullptr;
    auto drop = [&pending, arena](ZRJson& node) {
        if (node.m_type == ZRJsonType_String && node.m_small == kLongString) {
            arena->Give(node.m_v.str.data, node.m_v.str.length + 1);
        } else if (node.IsRun()) {
            auto& head = *static_cast<RunHead*>(node.m_v.kids.data);
            if (ZRJson** nodes = head.nodes.load(std::memory_order_relaxed)) {
                for (uint32_t k = 0; k < node.m_v.kids.count; ++k) arena->FreeNode(nodes[k]);
                arena->Give(nodes, node.m_v.kids.count * sizeof(ZRJson*));
                head.nodes.store(nullptr, std::memory_order_relaxed);
            }
        } else if (node.m_type == ZRJsonType_Array) {
            auto* kids = static_cast<ZRJson**>(node.m_v.kids.data);
            for (uint32_t k = 0; k < node.m_v.kids.count; ++k) {
                kids[k]->m_arena = reinterpret_cast<Arena*>(pending);
                pending = kids[k];
            }
        } else if (node.m_type == ZRJsonType_Object) {
            auto* kids = static_cast<Slot*>(node.m_v.kids.data);
            for (uint32_t k = 0; k < node.m_v.kids.count; ++k) {
                arena->Give(const_cast<char*>(kids[k].name), kids[k].nameLength + 1);
                kids[k].value->m_arena = reinterpret_cast<Arena*>(pending);
                pending = kids[k].value;
            }
        }
    };
    drop(*this);
    m_v.kids.count = 0;
    while (pending) {
        ZRJson* node = pending;
        pending = reinterpret_cast<ZRJson*>(node->m_arena);
        drop(*node);
        if (node->m_type == ZRJsonType_Array || node->m_type == ZRJsonType_Object)
            arena->Give(node->m_v.kids.data, node->KidsBytes());
        arena->FreeNode(node);
    }
}

void ZRJson::Reset(ZRJsonType type) {
    if (m_type == ZRJsonType_String && m_small == kLongString) {
        m_arena->Give(m_v.str.data, m_v.str.length + 1);
    } else if (m_type == ZRJsonType_Array || m_type == ZRJsonType_Object) {
        ReleaseChildren();
        if (m_v.kids.data) m_arena->Give(m_v.kids.data, KidsBytes());
    }
    m_type = type;
    m_small = 0;
    std::memset(&m_v, 0, sizeof m_v);
}

bool ZRJson::IsNumber() const {
    switch (m_type) {
        case ZRJsonType_Int: case ZRJsonType_UInt: case ZRJsonType_Int64: case ZRJsonType_UInt64:
        case ZRJsonType_Float: case ZRJsonType_Double:
            return true;
        default:
            return false;
    }
}

bool ZRJson::IsInteger() const {
    return m_type == ZRJsonType_Int || m_type == ZRJsonType_UInt || m_type == ZRJsonType_Int64 ||
           m_type == ZRJsonType_UInt64;
}

namespace {
// Integer value of an integer node as a signed/unsigned pair; false for other kinds.
bool IntegerOf(ZRJsonType t, int64_t i64, uint64_t u64, int32_t i, uint32_t u, bool& neg, uint64_t& mag) {
    switch (t) {
        case ZRJsonType_Int: neg = i < 0; mag = neg ? static_cast<uint64_t>(-static_cast<int64_t>(i)) : static_cast<uint64_t>(i); return true;
        case ZRJsonType_UInt: neg = false; mag = u; return true;
        case ZRJsonType_Int64:
            neg = i64 < 0;
            mag = neg ? static_cast<uint64_t>(0) - static_cast<uint64_t>(i64) : static_cast<uint64_t>(i64);
            return true;
        case ZRJsonType_UInt64: neg = false; mag = u64; return true;
        default: return false;
    }
}
}  // namespace

int ZRJson::AsInt(int def) const {
    bool neg; uint64_t mag;
    if (!IntegerOf(m_type, m_v.i64, m_v.u64, m_v.i, m_v.u, neg, mag)) return def;
    if (neg) return mag <= static_cast<uint64_t>(INT_MAX) + 1 ? static_cast<int>(-static_cast<int64_t>(mag)) : def;
    return mag <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(mag) : def;
}

unsigned ZRJson::AsUInt(unsigned def) const {
    bool neg; uint64_t mag;
    if (!IntegerOf(m_type, m_v.i64, m_v.u64, m_v.i, m_v.u, neg, mag)) return def;
    if (neg || mag > UINT_MAX) return def;
    return static_cast<unsigned>(mag);
}

int64_t ZRJson::AsInt64(int64_t def) const {
    bool neg; uint64_t mag;
    if (!IntegerOf(m_type, m_v.i64, m_v.u64, m_v.i, m_v.u, neg, mag)) return def;
    if (neg) return mag <= static_cast<uint64_t>(INT64_MAX) + 1 ? static_cast<int64_t>(0 - mag) : def;
    return mag <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(mag) : def;
}

uint64_t ZRJson::AsUInt64(uint64_t def) const {
    bool neg; uint64_t mag;
    if (!IntegerOf(m_type, m_v.i64, m_v.u64, m_v.i, m_v.u, neg, mag)) return def;
    return neg ? def : mag;
}

double ZRJson::AsDouble(double def) const {
    switch (m_type) {
        case ZRJsonType_Int: return m_v.i;
        case ZRJsonType_UInt: return m_v.u;
        case ZRJsonType_Int64: return static_cast<double>(m_v.i64);
        case ZRJsonType_UInt64: return static_cast<double>(m_v.u64);
        case ZRJsonType_Float: return m_v.f;
        case ZRJsonType_Double: return m_v.d;
        default: return def;
    }
}

float ZRJson::AsFloat(float def) const {
    if (m_type == ZRJsonType_Float) return m_v.f;
    if (!IsNumber()) return def;
    // Beyond the float range: the largest float of the sign, never an infinity
    // (which has no JSON form).
    const double d = AsDouble();
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(d > kMax ? kMax : d < -kMax ? -kMax : d);
}

bool ZRJson::AsBool(bool def) const { return m_type == ZRJsonType_Bool ? m_v.b : def; }

const char* ZRJson::Str() const { return m_small == kLongString ? m_v.str.data : m_v.small; }
size_t ZRJson::StrLength() const { return m_small == kLongString ? m_v.str.length : m_small; }

const char* ZRJson::AsString(const char* def) const { return m_type == ZRJsonType_String ? Str() : def; }

size_t ZRJson::AsStringLength() const { return m_type == ZRJsonType_String ? StrLength() : 0; }

void ZRJson::SetNullValue() { Reset(ZRJsonType_Null); }
void ZRJson::SetIntValue(int v) { Reset(ZRJsonType_Int); m_v.i = v; }
void ZRJson::SetUIntValue(unsigned v) { Reset(ZRJsonType_UInt); m_v.u = v; }
void ZRJson::SetInt64Value(int64_t v) { Reset(ZRJsonType_Int64); m_v.i64 = v; }
void ZRJson::SetUInt64Value(uint64_t v) { Reset(ZRJsonType_UInt64); m_v.u64 = v; }
void ZRJson::SetFloatValue(float v) { Reset(ZRJsonType_Float); m_v.f = v; }
void ZRJson::SetDoubleValue(double v) { Reset(ZRJsonType_Double); m_v.d = v; }
void ZRJson::SetBoolValue(bool v) { Reset(ZRJsonType_Bool); m_v.b = v; }
void ZRJson::SetStringValue(const char* v) { SetStringValue(v, v ? std::strlen(v) : 0); }
void ZRJson::SetStringValue(const char* v, size_t len) { SetString(len > kShortMax ? Tree() : nullptr, v, v ? len : 0); }

// `v` may be this node's own text: it is copied before the old value goes.
void ZRJson::SetString(Arena* arena, const char* v, size_t len) {
    Value value;
    std::memset(&value, 0, sizeof value);
    uint8_t small;
    MakeString(arena, v, len, value, small);
    Reset(ZRJsonType_String);
    m_v = value;
    m_small = small;
}

void ZRJson::SetEmptyObject() { Reset(ZRJsonType_Object); }
void ZRJson::SetEmptyArray() { Reset(ZRJsonType_Array); }

int ZRJson::MemberCount() const { return m_type == ZRJsonType_Object ? static_cast<int>(m_v.kids.count) : 0; }

const char* ZRJson::MemberName(int index) const {
    if (index < 0 || index >= MemberCount()) return nullptr;
    return static_cast<const Slot*>(m_v.kids.data)[index].name;
}

ZRJson* ZRJson::MemberValue(int index) {
    if (index < 0 || index >= MemberCount()) return nullptr;
    return static_cast<Slot*>(m_v.kids.data)[index].value;
}

const ZRJson* ZRJson::MemberValue(int index) const { return const_cast<ZRJson*>(this)->MemberValue(index); }

ZRJson* ZRJson::FindMember(const char* key) const {
    if (m_type != ZRJsonType_Object || !key) return nullptr;
    const size_t len = std::strlen(key);
    const Slot* slots = static_cast<const Slot*>(m_v.kids.data);
    for (uint32_t k = 0; k < m_v.kids.count; ++k)
        if (slots[k].nameLength == len && std::memcmp(slots[k].name, key, len) == 0) return slots[k].value;
    return nullptr;
}

bool ZRJson::HasMember(const char* key) const { return FindMember(key) != nullptr; }
ZRJson* ZRJson::Member(const char* key) { return FindMember(key); }
const ZRJson* ZRJson::Member(const char* key) const { return FindMember(key); }

void ZRJson::RemoveChild(size_t index, size_t slotSize) {
    char* base = static_cast<char*>(m_v.kids.data);
    ZRJson* child;
    if (m_type == ZRJsonType_Object) {
        Slot& s = reinterpret_cast<Slot*>(base)[index];
        m_arena->Give(const_cast<char*>(s.name), s.nameLength + 1);
        child = s.value;
    } else {
        child = reinterpret_cast<ZRJson**>(base)[index];
    }
    child->Reset(ZRJsonType_Null);
    m_arena->FreeNode(child);
    std::memmove(base + index * slotSize, base + (index + 1) * slotSize, (m_v.kids.count - index - 1) * slotSize);
    --m_v.kids.count;
}

bool ZRJson::RemoveMember(const char* key) {
    if (m_type != ZRJsonType_Object || !key) return false;
    const size_t len = std::strlen(key);
    const Slot* slots = static_cast<const Slot*>(m_v.kids.data);
    for (uint32_t k = 0; k < m_v.kids.count; ++k) {
        if (slots[k].nameLength == len && std::memcmp(slots[k].name, key, len) == 0) {
            RemoveChild(k, sizeof(Slot));
            return true;
        }
    }
    return false;
}

int ZRJson::GetInt(const char* key, int def) const { const ZRJson* m = FindMember(key); return m ? m->AsInt(def) : def; }
unsigned ZRJson::GetUInt(const char* key, unsigned def) const { const ZRJson* m = FindMember(key); return m ? m->AsUInt(def) : def; }
int64_t ZRJson::GetInt64(const char* key, int64_t def) const { const ZRJson* m = FindMember(key); return m ? m->AsInt64(def) : def; }
uint64_t ZRJson::GetUInt64(const char* key, uint64_t def) const { const ZRJson* m = FindMember(key); return m ? m->AsUInt64(def) : def; }
float ZRJson::GetFloat(const char* key, float def) const { const ZRJson* m = FindMember(key); return m ? m->AsFloat(def) : def; }
double ZRJson::GetDouble(const char* key, double def) const { const ZRJson* m = FindMember(key); return m ? m->AsDouble(def) : def; }
bool ZRJson::GetBool(const char* key, bool def) const { const ZRJson* m = FindMember(key); return m ? m->AsBool(def) : def; }
const char* ZRJson::GetString(const char* key, const char* def) const { const ZRJson* m = FindMember(key); return m ? m->AsString(def) : def; }

ZRJson* ZRJson::GetObject(const char* key) { ZRJson* m = FindMember(key); return m && m->IsObject() ? m : nullptr; }
const ZRJson* ZRJson::GetObject(const char* key) const { const ZRJson* m = FindMember(key); return m && m->IsObject() ? m : nullptr; }
ZRJson* ZRJson::GetArray(const char* key) { ZRJson* m = FindMember(key); return m && m->IsArray() ? m : nullptr; }
const ZRJson* ZRJson::GetArray(const char* key) const { const ZRJson* m = FindMember(key); return m && m->IsArray() ? m : nullptr; }

void ZRJson::Reserve(Arena* arena, size_t slotSize, size_t more) {
    const size_t need = static_cast<size_t>(m_v.kids.count) + more;
    if (need <= m_v.kids.capacity) return;
    if (need > UINT32_MAX) throw std::length_error("ZRJson: too many children");
    size_t cap = m_v.kids.capacity ? static_cast<size_t>(m_v.kids.capacity) * 2 : 4;
    cap = std::min<size_t>(std::max(cap, need), UINT32_MAX);
    m_v.kids.data = arena->Grow(m_v.kids.data, KidsBytes(), IsRun() ? RunBytes(cap) : cap * slotSize);
    m_v.kids.capacity = static_cast<uint32_t>(cap);
}

ZRJson* ZRJson::EnsureMember(const char* key) {
    if (m_type != ZRJsonType_Object) Reset(ZRJsonType_Object);
    const char* k = key ? key : "";
    if (ZRJson* m = FindMember(k)) return m;
    Arena* arena = Tree();
    Reserve(arena, sizeof(Slot));
    const size_t len = std::strlen(k);
    const char* name = arena->CopyText(k, len);
    ZRJson* value = arena->NewNode(ZRJsonType_Null);
    static_cast<Slot*>(m_v.kids.data)[m_v.kids.count++] = Slot{value, name, len};
    return value;
}

ZRJson* ZRJson::SetNull(const char* key) { ZRJson* m = EnsureMember(key); m->SetNullValue(); return m; }
ZRJson* ZRJson::SetInt(const char* key, int v) { ZRJson* m = EnsureMember(key); m->SetIntValue(v); return m; }
ZRJson* ZRJson::SetUInt(const char* key, unsigned v) { ZRJson* m = EnsureMember(key); m->SetUIntValue(v); return m; }
ZRJson* ZRJson::SetInt64(const char* key, int64_t v) { ZRJson* m = EnsureMember(key); m->SetInt64Value(v); return m; }
ZRJson* ZRJson::SetUInt64(const char* key, uint64_t v) { ZRJson* m = EnsureMember(key); m->SetUInt64Value(v); return m; }
ZRJson* ZRJson::SetFloat(const char* key, float v) { ZRJson* m = EnsureMember(key); m->SetFloatValue(v); return m; }
ZRJson* ZRJson::SetDouble(const char* key, double v) { ZRJson* m = EnsureMember(key); m->SetDoubleValue(v); return m; }
ZRJson* ZRJson::SetBool(const char* key, bool v) { ZRJson* m = EnsureMember(key); m->SetBoolValue(v); return m; }
ZRJson* ZRJson::SetString(const char* key, const char* v) { ZRJson* m = EnsureMember(key); m->SetStringValue(v); return m; }

ZRJson* ZRJson::Set(const char* key, const ZRJson& value) {
    // The copy is made first: value may be a descendant of this node.
    ZRJson* copy = Tree()->CopyTree(value);
    ZRJson* m = EnsureMember(key);
    m->Adopt(copy);
    return m;
}

ZRJson* ZRJson::ObjectMember(const char* key) {
    ZRJson* m = EnsureMember(key);
    if (!m->IsObject()) m->SetEmptyObject();
    return m;
}

ZRJson* ZRJson::ArrayMember(const char* key) {
    ZRJson* m = EnsureMember(key);
    if (!m->IsArray()) m->SetEmptyArray();
    return m;
}

int ZRJson::Size() const {
    return m_type == ZRJsonType_Array || m_type == ZRJsonType_Object ? static_cast<int>(m_v.kids.count) : 0;
}

ZRJson* ZRJson::At(int index) {
    if (m_type != ZRJsonType_Array || index < 0 || index >= static_cast<int>(m_v.kids.count)) return nullptr;
    return Unpack()[index];
}

const ZRJson* ZRJson::At(int index) const {
    if (m_type != ZRJsonType_Array || index < 0 || index >= static_cast<int>(m_v.kids.count)) return nullptr;
    return (IsRun() ? RunNodes() : static_cast<ZRJson* const*>(m_v.kids.data))[index];
}

const ZRJson* ZRJson::Element(int index, ZRJson& scratch) const {
    if (!IsRun() || index < 0 || index >= static_cast<int>(m_v.kids.count)) return At(index);
    scratch.m_type = ZRJsonType_Double;
    scratch.m_v.d = RunValues(m_v.kids.data)[index];
    return &scratch;
}

size_t ZRJson::KidsBytes() const {
    if (IsRun()) return RunBytes(m_v.kids.capacity);
    return m_v.kids.capacity * (m_type == ZRJsonType_Array ? sizeof(ZRJson*) : sizeof(Slot));
}

// The nodes of a run for const readers: made once, under a lock, as two threads may
// read one tree; the numbers stay as they are, so every reader of the run agrees.
ZRJson* const* ZRJson::RunNodes() const {
    auto& head = *static_cast<RunHead*>(m_v.kids.data);
    if (ZRJson** nodes = head.nodes.load(std::memory_order_acquire)) return nodes;
    std::lock_guard<std::mutex> lock(g_runNodes);
    ZRJson** nodes = head.nodes.load(std::memory_order_relaxed);
    if (nodes) return nodes;
    const uint32_t n = m_v.kids.count;
    nodes = static_cast<ZRJson**>(m_arena->Take(n * sizeof(ZRJson*)));
    m_arena->NewDoubles(RunValues(m_v.kids.data), n, nodes);
    head.nodes.store(nodes, std::memory_order_release);
    return nodes;
}

bool ZRJson::IsBareRun() const {
    return IsRun() && !static_cast<const RunHead*>(m_v.kids.data)->nodes.load(std::memory_order_relaxed);
}

ZRJson** ZRJson::Unpack() {
    if (IsRun()) Unrun();
    return static_cast<ZRJson**>(m_v.kids.data);
}

// The run becomes ordinary children, keeping the nodes already handed out.
void ZRJson::Unrun() {
    void* run = m_v.kids.data;
    const size_t runBytes = KidsBytes();
    ZRJson* const* nodes = m_v.kids.count ? RunNodes() : nullptr;
    m_small = 0;
    m_v.kids.data = const_cast<ZRJson**>(nodes);
    m_v.kids.capacity = m_v.kids.count;
    m_arena->Give(run, runBytes);
}

template <class T>
T ZRJson::ElementAs(int index, T (ZRJson::*as)(T) const, T def) const {
    ZRJson scratch;
    const ZRJson* e = Element(index, scratch);
    return e ? (e->*as)(def) : def;
}

int ZRJson::GetIntAt(int index, int def) const { return ElementAs(index, &ZRJson::AsInt, def); }
unsigned ZRJson::GetUIntAt(int index, unsigned def) const { return ElementAs(index, &ZRJson::AsUInt, def); }
float ZRJson::GetFloatAt(int index, float def) const { return ElementAs(index, &ZRJson::AsFloat, def); }
double ZRJson::GetDoubleAt(int index, double def) const { return ElementAs(index, &ZRJson::AsDouble, def); }
bool ZRJson::GetBoolAt(int index, bool def) const { return ElementAs(index, &ZRJson::AsBool, def); }
const char* ZRJson::GetStringAt(int index, const char* def) const { return ElementAs(index, &ZRJson::AsString, def); }

void ZRJson::PlaceAt(int index, ZRJson* child) {
    Unpack();
    Reserve(m_arena, sizeof(ZRJson*));
    ZRJson** kids = static_cast<ZRJson**>(m_v.kids.data);
    const uint32_t n = m_v.kids.count;
    if (index < 0 || static_cast<uint32_t>(index) >= n) {
        kids[n] = child;
    } else {
        std::memmove(kids + index + 1, kids + index, (n - static_cast<uint32_t>(index)) * sizeof(ZRJson*));
        kids[index] = child;
    }
    ++m_v.kids.count;
}

ZRJson* ZRJson::Insert(int index, const ZRJson& value) {
    // The copy is made first: value may be this node or one of its descendants.
    ZRJson* copy = Tree()->CopyTree(value);
    if (m_type != ZRJsonType_Array) Reset(ZRJsonType_Array);
    PlaceAt(index, copy);
    return copy;
}

ZRJson* ZRJson::AppendNew(ZRJsonType type) {
    Arena* arena = Tree();
    if (m_type != ZRJsonType_Array) Reset(ZRJsonType_Array);
    ZRJson* node = arena->NewNode(type);
    PlaceAt(-1, node);
    return node;
}

ZRJson* ZRJson::AppendInt(int v) { ZRJson* e = AppendNew(ZRJsonType_Int); e->m_v.i = v; return e; }
ZRJson* ZRJson::AppendUInt(unsigned v) { ZRJson* e = AppendNew(ZRJsonType_UInt); e->m_v.u = v; return e; }
ZRJson* ZRJson::AppendDouble(double v) { ZRJson* e = AppendNew(ZRJsonType_Double); e->m_v.d = v; return e; }
ZRJson* ZRJson::AppendFloat(float v) { ZRJson* e = AppendNew(ZRJsonType_Float); e->m_v.f = v; return e; }
ZRJson* ZRJson::AppendBool(bool v) { ZRJson* e = AppendNew(ZRJsonType_Bool); e->m_v.b = v; return e; }
ZRJson* ZRJson::AppendString(const char* v) {
    ZRJson* e = AppendNew(ZRJsonType_Null);
    e->SetString(m_arena, v ? v : "", v ? std::strlen(v) : 0);
    return e;
}
ZRJson* ZRJson::AppendObject() { return AppendNew(ZRJsonType_Object); }

ZRJson* ZRJson::AppendArray() { return AppendNew(ZRJsonType_Array); }

void ZRJson::AppendDoubles(const double* values, size_t count) {
    Arena* arena = Tree();
    if (m_type != ZRJsonType_Array) Reset(ZRJsonType_Array);
    if (!count) return;
    if (!IsBareRun()) Unpack();
    if (!m_v.kids.count && !IsRun()) {
        // An empty array starts a run, as long as what is asked for (past the bound,
        // Reserve below refuses it).
        const uint32_t first = count <= UINT32_MAX ? static_cast<uint32_t>(count) : 0;
        void* run = ::new (arena->Take(RunBytes(first))) RunHead();
        if (m_v.kids.data) arena->Give(m_v.kids.data, KidsBytes());
        m_v.kids.data = run;
        m_v.kids.capacity = first;
        m_small = kRun;
    }
    if (IsRun()) {
        Reserve(arena, sizeof(double), count);
        std::memcpy(RunValues(m_v.kids.data) + m_v.kids.count, values, count * sizeof(double));
        m_v.kids.count += static_cast<uint32_t>(count);
        return;
    }
    Reserve(arena, sizeof(ZRJson*), count);
    const uint32_t n = m_v.kids.count;
    arena->NewDoubles(values, count, static_cast<ZRJson**>(m_v.kids.data) + n);
    m_v.kids.count = n + static_cast<uint32_t>(count);
}

bool ZRJson::RemoveAt(int index) {
    if (m_type != ZRJsonType_Array || index < 0 || index >= static_cast<int>(m_v.kids.count)) return false;
    if (IsBareRun()) {
        double* values = RunValues(m_v.kids.data);
        std::memmove(values + index, values + index + 1, (m_v.kids.count - static_cast<uint32_t>(index) - 1) * sizeof(double));
        --m_v.kids.count;
        return true;
    }
    Unpack();
    RemoveChild(static_cast<size_t>(index), sizeof(ZRJson*));
    return true;
}

void ZRJson::Clear() { ReleaseChildren(); }

ZRJson* ZRJson::Clone() const { return new ZRJson(*this); }

bool ZRJson::Equals(const ZRJson& other) const {
    // Pairs still to compare wait in an explicit list, so that a deep tree does not recurse.
    std::vector<std::pair<const ZRJson*, const ZRJson*>> work{{this, &other}};
    while (!work.empty()) {
        const ZRJson& a = *work.back().first;
        const ZRJson& b = *work.back().second;
        work.pop_back();
        if (a.m_type != b.m_type) return false;
        switch (a.m_type) {
            case ZRJsonType_Null: break;
            case ZRJsonType_Int: if (a.m_v.i != b.m_v.i) return false; break;
            case ZRJsonType_UInt: if (a.m_v.u != b.m_v.u) return false; break;
            case ZRJsonType_Int64: if (a.m_v.i64 != b.m_v.i64) return false; break;
            case ZRJsonType_UInt64: if (a.m_v.u64 != b.m_v.u64) return false; break;
            case ZRJsonType_Float: if (a.m_v.f != b.m_v.f) return false; break;
            case ZRJsonType_Double: if (a.m_v.d != b.m_v.d) return false; break;
            case ZRJsonType_Bool: if (a.m_v.b != b.m_v.b) return false; break;
            case ZRJsonType_String:
                if (a.StrLength() != b.StrLength() || std::memcmp(a.Str(), b.Str(), a.StrLength()) != 0) return false;
                break;
            case ZRJsonType_Array: {
                if (a.m_v.kids.count != b.m_v.kids.count) return false;
                if (a.IsRun() || b.IsRun()) {
                    // A run's elements are doubles, compared here.
                    ZRJson sa, sb;
                    for (int k = 0; k < static_cast<int>(a.m_v.kids.count); ++k) {
                        const ZRJson* ea = a.Element(k, sa);
                        const ZRJson* eb = b.Element(k, sb);
                        if (ea->m_type != ZRJsonType_Double || eb->m_type != ZRJsonType_Double ||
                            ea->m_v.d != eb->m_v.d)
                            return false;
                    }
                    break;
                }
                const auto* ka = static_cast<ZRJson* const*>(a.m_v.kids.data);
                const auto* kb = static_cast<ZRJson* const*>(b.m_v.kids.data);
                for (uint32_t k = 0; k < a.m_v.kids.count; ++k) work.emplace_back(ka[k], kb[k]);
                break;
            }
            case ZRJsonType_Object: {
                if (a.m_v.kids.count != b.m_v.kids.count) return false;
                const auto* sa = static_cast<const Slot*>(a.m_v.kids.data);
                const auto* sb = static_cast<const Slot*>(b.m_v.kids.data);
                for (uint32_t k = 0; k < a.m_v.kids.count; ++k) {
                    if (sa[k].nameLength != sb[k].nameLength ||
                        std::memcmp(sa[k].name, sb[k].name, sa[k].nameLength) != 0)
                        return false;
                    work.emplace_back(sa[k].value, sb[k].value);
                }
                break;
            }
        }
    }
    return true;
}

namespace {
// Printed text: a buffer on the stack, then on the heap, grown without filling or
// copying what is not written yet; handed out at its exact size.
struct TextOut {
    typedef char Ch;
    char local[2048];
    char* buf = local;
    size_t capacity = sizeof local;
    size_t used = 0;

    TextOut() = default;
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;
    ~TextOut() {
        if (buf != local) CA_FreeMemory(buf);
    }
    void Reserve(size_t n) {
        if (capacity - used < n) Grow(n);
    }
    void Grow(size_t n) {
        const size_t want = std::max(capacity * 2, used + n);
        if (buf == local) {
            char* heap = static_cast<char*>(HeapOrThrow(want));
            std::memcpy(heap, local, used);
            buf = heap;
        } else {
            char* moved = static_cast<char*>(CA_ReallocMemory(buf, want));
            if (!moved) throw std::bad_alloc();
            buf = moved;
        }
        capacity = want;
    }
    void Put(char c) {
        Reserve(1);
        buf[used++] = c;
    }
    void PutUnsafe(char c) { buf[used++] = c; }
    void Flush() {}
    std::string Text() const { return std::string(buf, used); }
};
}  // namespace

namespace rapidjson {
template <>
inline void PutReserve(TextOut& out, size_t count) { out.Reserve(count); }
template <>
inline void PutUnsafe(TextOut& out, char c) { out.PutUnsafe(c); }
}  // namespace rapidjson

// Builds a value tree from the reader's events; refuses documents nested deeper
// than the factory's limit. Children wait on one shared stack and move into their
// container, sized exactly, when it closes.
class ZRJsonBuilder {
public:
    typedef char Ch;
    typedef ZRJson::Slot Slot;

    std::unique_ptr<ZRJson> root{new ZRJson()};

    ZRJsonBuilder() {
        m_pending.reserve(64);
        m_open.reserve(16);
    }

    bool Null() { Add(ZRJsonType_Null); return true; }
    bool Bool(bool b) { Add(ZRJsonType_Bool)->m_v.b = b; return true; }
    // Numbers arrive as their text and are read here, once. Integers take the
    // narrowest kind of their sign that holds them (beyond 64 bits they are read as
    // reals); any other number is read correctly rounded in the C locale. A number
    // beyond the range of a double has no value and fails the parse.
    bool RawNumber(const Ch* s, rapidjson::SizeType len, bool) {
        const char* end = s + len;
        const bool negative = *s == '-';
        const char* p = s + negative;
        uint64_t mag = 0;
        bool fits = true;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            const uint64_t digit = static_cast<uint64_t>(*p - '0');
            fits = fits && mag <= (UINT64_MAX - digit) / 10;
            mag = mag * 10 + digit;
        }
        if (p == end && fits) {
            if (negative) {
                if (mag <= static_cast<uint64_t>(INT_MAX) + 1) {
                    Add(ZRJsonType_Int)->m_v.i = static_cast<int32_t>(0 - static_cast<uint32_t>(mag));
                    return true;
                }
                if (mag <= static_cast<uint64_t>(INT64_MAX) + 1) {
                    Add(ZRJsonType_Int64)->m_v.i64 = static_cast<int64_t>(0 - mag);
                    return true;
                }
            } else if (mag <= static_cast<uint64_t>(INT_MAX)) {
                Add(ZRJsonType_Int)->m_v.i = static_cast<int32_t>(mag);
                return true;
            } else if (mag <= UINT_MAX) {
                Add(ZRJsonType_UInt)->m_v.u = static_cast<uint32_t>(mag);
                return true;
            } else if (mag <= static_cast<uint64_t>(INT64_MAX)) {
                Add(ZRJsonType_Int64)->m_v.i64 = static_cast<int64_t>(mag);
                return true;
            } else {
                Add(ZRJsonType_UInt64)->m_v.u64 = mag;
                return true;
            }
        }
        double d = 0;
        if (!ReadShortDecimal(s, end, d)) {
            auto r = std::from_chars(s, end, d);
            if (r.ec != std::errc() || r.ptr != end) {
                // Out of range: an underflow reads as zero or a subnormal, an overflow fails.
                const std::string text(s, end);
                char* stop = nullptr;
                d = CA_StrToDouble(text.c_str(), &stop);
                if (text.empty() || stop != text.c_str() + text.size() || std::isinf(d)) return false;
            }
        }
        Add(ZRJsonType_Double)->m_v.d = d;
        return true;
    }
    // The reader hands every number over as text.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool String(const Ch* s, rapidjson::SizeType len, bool) {
        ZRJson* v = Add(ZRJsonType_String);
        MakeString(len > kShortMax ? Arena() : nullptr, s, len, v->m_v, v->m_small);
        return true;
    }
    bool StartObject() { return Open(ZRJsonType_Object); }
    bool Key(const Ch* s, rapidjson::SizeType len, bool) {
        m_key = Arena()->CopyText(s, len);
        m_keyLength = len;
        return true;
    }
    bool EndObject(rapidjson::SizeType count) {
        auto* slots = static_cast<Slot*>(Close(count, sizeof(Slot)));
        if (count) std::memcpy(slots, &m_pending[m_pending.size() - count], count * sizeof(Slot));
        m_pending.resize(m_pending.size() - count);
        return true;
    }
    bool StartArray() { return Open(ZRJsonType_Array); }
    bool EndArray(rapidjson::SizeType count) {
        auto** kids = reinterpret_cast<ZRJson**>(Close(count, sizeof(ZRJson*)));
        const size_t first = m_pending.size() - count;
        for (size_t k = 0; k < count; ++k) kids[k] = m_pending[first + k].value;
        m_pending.resize(first);
        return true;
    }

    template <class Out>
    static void Write(rapidjson::Writer<Out>& w, const ZRJson& v);

private:
    ZRJson::Arena* Arena() { return m_arena ? m_arena : (m_arena = root->Tree()); }

    __attribute__((always_inline)) ZRJson* Add(ZRJsonType type) {
        if (m_open.empty()) {
            root->m_type = type;
            return root.get();
        }
        ZRJson* v = Arena()->NewNode(type);
        m_pending.push_back(Slot{v, m_key, m_keyLength});
        m_key = nullptr;
        m_keyLength = 0;
        return v;
    }
    bool Open(ZRJsonType t) {
        if (static_cast<int>(m_open.size()) >= ZRJsonFactory::kMaxDepth) return false;
        m_open.push_back(Add(t));
        return true;
    }
    // The closing container with room for exactly its `count` children.
    void* Close(size_t count, size_t slotSize) {
        ZRJson* node = m_open.back();
        m_open.pop_back();
        void* data = count ? Arena()->Take(count * slotSize) : nullptr;
        node->m_v.kids.data = data;
        node->m_v.kids.count = node->m_v.kids.capacity = static_cast<uint32_t>(count);
        return data;
    }

    ZRJson::Arena* m_arena = nullptr;
    std::vector<ZRJson*> m_open;
    std::vector<Slot> m_pending;
    const char* m_key = nullptr;
    size_t m_keyLength = 0;
};

namespace {
// Recursive parsing is bounded by the builder, which refuses containers beyond kMaxDepth.
// The reader works in place on a private copy of the text (strings are decoded where
// they stand) and hands numbers over as text.
const unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

// Parses `length` bytes of `text`, which the reader sees as ending at the first NUL.
// Running out of memory is a parse failure like any other: the root frees what was made.
ZRSharedPtr<ZRJson> ParseCopy(const char* text, size_t length) {
    char local[4096];
    char* copy = local;
    try {
        if (length >= sizeof local) copy = static_cast<char*>(HeapOrThrow(length + 1));
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        ZRSharedPtr<ZRJson> result;
        {
            ZRJsonBuilder b;
            rapidjson::InsituStringStream stream(copy);
            rapidjson::Reader reader;
            if (!reader.Parse<kParseFlags>(stream, b).IsError()) result = ZRSharedPtr<ZRJson>(b.root.release());
        }
        if (copy != local) CA_FreeMemory(copy);
        return result;
    } catch (const std::bad_alloc&) {
        if (copy != local) CA_FreeMemory(copy);
        return ZRSharedPtr<ZRJson>();
    }
}
}  // namespace

ZRSharedPtr<ZRJson> ZRJsonFactory::Parse(const char* text) {
    if (!text) return ZRSharedPtr<ZRJson>();
    return ParseCopy(text, std::strlen(text));
}

ZRSharedPtr<ZRJson> ZRJsonFactory::Parse(const char* text, size_t length) {
    if (!text) return ZRSharedPtr<ZRJson>();
    if (length == static_cast<size_t>(-1)) return Parse(text);
    // Text of a known length may start with the UTF-8 byte order mark, whose bytes
    // are passed over one by one.
    size_t skip = 0;
    for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu})
        if (skip < length && static_cast<unsigned char>(text[skip]) == mark) ++skip;
    return ParseCopy(text + skip, length - skip);
}

ZRSharedPtr<ZRJson> ZRJsonFactory::ParseJsonString(const char* text, int length) {
    return length < 0 ? Parse(text) : Parse(text, static_cast<size_t>(length));
}

ZRSharedPtr<ZRJson> ZRJsonFactory::CreateObject() { return ZRSharedPtr<ZRJson>(new ZRJson(ZRJsonType_Object)); }
ZRSharedPtr<ZRJson> ZRJsonFactory::CreateArray() { return ZRSharedPtr<ZRJson>(new ZRJson(ZRJsonType_Array)); }
ZRSharedPtr<ZRJson> ZRJsonFactory::Create(ZRJsonType type) {
    // Every known type starts from its zero value; anything else is null.
    const bool known = type >= ZRJsonType_Null && type <= ZRJsonType_Object;
    return ZRSharedPtr<ZRJson>(new ZRJson(known ? type : ZRJsonType_Null));
}

ZRSharedPtr<ZRJson> ZRJsonFactory::Copy(const ZRJson* value) {
    return value ? ZRSharedPtr<ZRJson>(new ZRJson(*value)) : ZRSharedPtr<ZRJson>();
}

namespace {
// The fixed form of a double that has at most 15 significant digits, at most four of
// them after the point, when that form is shorter than the exponent form; null for
// any other value. Two decimals of at most 15 digits never read as one double, so the
// decimal found is the shortest text that reads back as `x`.
char* ShortFixed(double x, char* out) {
    static const double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4};
    const uint64_t kLimit = 1000000000000000ULL;  // 10^15
    const double a = std::fabs(x);
    if (!(a > 0 && a < 1e15)) return nullptr;
    for (int k = 0; k < 5; ++k) {
        const double t = a * kScale[k];
        if (!(t < 1e15)) return nullptr;
        const uint64_t m = static_cast<uint64_t>(t + 0.5);
        if (m >= kLimit || static_cast<double>(m) / kScale[k] != a) continue;
        char digits[20];  // least significant first
        int n = 0;
        for (uint64_t v = m; v; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
        int zeros = 0;  // trailing zeros of a whole number
        while (!k && digits[zeros] == '0') ++zeros;
        const int significant = n - zeros;
        const int fixedLength = !k ? n : n > k ? n + 1 : k + 2;
        const int exponentLength = significant + (significant > 1) + 4;  // d.ddde+XX
        if (fixedLength >= exponentLength) return nullptr;
        if (x < 0) *out++ = '-';
        if (n <= k) {
            *out++ = '0';
            *out++ = '.';
            for (int z = n; z < k; ++z) *out++ = '0';
        }
        for (int i = n - 1; i >= 0; --i) {
            *out++ = digits[i];
            if (i == k && k) *out++ = '.';
        }
        return out;
    }
    return nullptr;
}

char* RealText(double x, char* out, char* end) {
    char* p = ShortFixed(x, out);
    return p ? p : std::to_chars(out, end, x).ptr;
}
char* RealText(float x, char* out, char* end) { return std::to_chars(out, end, x).ptr; }

// Shortest text that reads back exactly; a whole number keeps ".0" so that it reads
// back as a real number, not an integer. Non-finite values have no JSON form.
template <class Out, class Real>
void WriteReal(rapidjson::Writer<Out>& w, Real x) {
    if (!std::isfinite(x)) {
        w.Null();
        return;
    }
    char buf[48];
    char* end = RealText(x, buf, buf + sizeof buf - 2);
    if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        *end++ = '.';
        *end++ = '0';
    }
    w.RawValue(buf, static_cast<size_t>(end - buf), rapidjson::kNumberType);
}
}  // namespace

template <class Out>
void ZRJsonBuilder::Write(rapidjson::Writer<Out>& w, const ZRJson& root) {
    // Open containers wait in an explicit list with the index of their next child,
    // so that a deep tree does not recurse.
    struct Open {
        const ZRJson* node;
        size_t next;
    };
    std::vector<Open> open(32);
    size_t depth = 0;
    auto enter = [&open, &depth](const ZRJson* node) {
        if (depth == open.size()) open.resize(depth * 2);
        open[depth++] = Open{node, 0};
    };
    const ZRJson* v = &root;
    for (;;) {
        if (v) {
            switch (v->m_type) {
                case ZRJsonType_Null: w.Null(); break;
                case ZRJsonType_Bool: w.Bool(v->m_v.b); break;
                case ZRJsonType_Int: w.Int(v->m_v.i); break;
                case ZRJsonType_UInt: w.Uint(v->m_v.u); break;
                case ZRJsonType_Int64: w.Int64(v->m_v.i64); break;
                case ZRJsonType_UInt64: w.Uint64(v->m_v.u64); break;
                case ZRJsonType_Float: WriteReal(w, v->m_v.f); break;
                case ZRJsonType_Double: WriteReal(w, v->m_v.d); break;
                case ZRJsonType_String:
                    w.String(v->Str(), static_cast<rapidjson::SizeType>(v->StrLength()));
                    break;
                case ZRJsonType_Array:
                    w.StartArray();
                    if (v->IsRun()) {
                        const double* values = RunValues(v->m_v.kids.data);
                        for (uint32_t k = 0; k < v->m_v.kids.count; ++k) WriteReal(w, values[k]);
                        w.EndArray();
                    } else {
                        enter(v);
                    }
                    break;
                case ZRJsonType_Object: w.StartObject(); enter(v); break;
            }
            v = nullptr;
        }
        if (!depth) return;
        Open& top = open[depth - 1];
        const ZRJson& node = *top.node;
        if (top.next < node.m_v.kids.count) {
            if (node.m_type == ZRJsonType_Object) {
                const Slot& m = static_cast<const Slot*>(node.m_v.kids.data)[top.next++];
                w.Key(m.name, static_cast<rapidjson::SizeType>(m.nameLength));
                v = m.value;
            } else {
                v = static_cast<ZRJson* const*>(node.m_v.kids.data)[top.next++];
            }
        } else {
            if (node.m_type == ZRJsonType_Object) w.EndObject(); else w.EndArray();
            --depth;
        }
    }
}

CCA_String ZRJson::ToString() const {
    TextOut out;
    rapidjson::Writer<TextOut> w(out);
    ZRJsonBuilder::Write(w, *this);
    return CCA_String(out.Text());
}

CCA_String ZRJsonFactory::Print(const ZRJson* value) { return value ? value->ToString() : CCA_String("null"); }
CCA_String ZRJsonFactory::BuildJsonString(const ZRJson* value) { return Print(value); }

const char* GetJsonTypeString(ZRJsonType type) {
    switch (type) {
        case ZRJsonType_Null: return "null";
        case ZRJsonType_Bool: return "bool";
        case ZRJsonType_Int: return "int";
        case ZRJsonType_UInt: return "uint";
        case ZRJsonType_Int64: return "int64";
        case ZRJsonType_UInt64: return "uint64";
        case ZRJsonType_Float: return "float";
        case ZRJsonType_Double: return "double";
        case ZRJsonType_String: return "string";
        case ZRJsonType_Array: return "array";
        case ZRJsonType_Object: return "object";
    }
    return "unknown";
}

const char* GetJsonTypeString(const ZRJson* value) { return GetJsonTypeString(value ? value->GetType() : ZRJsonType_Null); }
