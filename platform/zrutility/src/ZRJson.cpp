#include "zrutility/ZRJson.h"

#include "zrbase/CA_Locale.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <new>

#include "rapidjson/encodedstream.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "zrbase/CA_Memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace {
// A bounded per-thread list of free node blocks: parsing and freeing trees makes
// many nodes of one size. Each free block holds the next one in its first word, so
// the per-thread part (which every thread of the host carries) stays a few words.
// It has no destructor, so it stays usable while other per-thread objects are
// destroyed; the drain empties it at thread exit, and blocks freed after that go
// straight back to the heap.
struct NodeCache {
    static const size_t kMax = 16384;
    void* head;
    size_t count;
    bool drainArmed;
    bool closed;
};
thread_local NodeCache t_nodes;

void* PopBlock() {
    void* block = t_nodes.head;
    t_nodes.head = *static_cast<void**>(block);
    --t_nodes.count;
    return block;
}

struct NodeCacheDrain {
    void Arm() {}
    ~NodeCacheDrain() {
        while (t_nodes.head) CA_FreeMemory(PopBlock());
        t_nodes.closed = true;
    }
};
thread_local NodeCacheDrain t_drain;
}  // namespace

void* ZRJson::operator new(size_t size) {
    if (size == sizeof(ZRJson) && t_nodes.head) {
        void* block = PopBlock();
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        return block;
    }
    void* p = CA_AllocMemory(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void ZRJson::operator delete(void* block, size_t size) {
    if (!block) return;
    if (size == sizeof(ZRJson) && !t_nodes.closed && t_nodes.count < NodeCache::kMax) {
        if (!t_nodes.drainArmed) {
            t_drain.Arm();  // registers the drain for this thread's exit
            t_nodes.drainArmed = true;
        }
        *static_cast<void**>(block) = t_nodes.head;
        // Cached blocks stay poisoned past the link so the sanitizer still reports
        // use after free (and its leak check still follows the list).
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), size - sizeof(void*));
        t_nodes.head = block;
        ++t_nodes.count;
        return;
    }
    CA_FreeMemory(block);
}

ZRJson::ZRJson() : m_type(ZRJsonType_Null) { m_v.u64 = 0; }

ZRJson::ZRJson(ZRJsonType type) : m_type(type) { m_v.u64 = 0; }

ZRJson::ZRJson(const ZRJson& o) : m_type(o.m_type), m_v(o.m_v), m_str(o.m_str) {
    // Level by level from an explicit list, so that a deep tree does not recurse.
    std::vector<std::pair<const ZRJson*, ZRJson*>> work{{&o, this}};
    while (!work.empty()) {
        const ZRJson* from = work.back().first;
        ZRJson* to = work.back().second;
        work.pop_back();
        to->m_members.reserve(from->m_members.size());
        for (const auto& m : from->m_members) {
            to->m_members.emplace_back(m.first, std::unique_ptr<ZRJson>(m.second->ShallowCopy()));
            work.emplace_back(m.second.get(), to->m_members.back().second.get());
        }
        to->m_items.reserve(from->m_items.size());
        for (const auto& e : from->m_items) {
            to->m_items.emplace_back(e->ShallowCopy());
            work.emplace_back(e.get(), to->m_items.back().get());
        }
    }
}

ZRJson* ZRJson::ShallowCopy() const {
    ZRJson* copy = New(m_type);
    copy->m_v = m_v;
    copy->m_str = m_str;
    return copy;
}

void ZRJson::MoveChildrenTo(std::vector<std::unique_ptr<ZRJson>>& out) {
    out.reserve(out.size() + m_members.size() + m_items.size());
    for (auto& m : m_members) out.push_back(std::move(m.second));
    for (auto& e : m_items) out.push_back(std::move(e));
    m_members.clear();
    m_items.clear();
}

ZRJson& ZRJson::operator=(const ZRJson& o) {
    if (this != &o) {
        ZRJson copy(o);
        m_type = copy.m_type;
        m_v = copy.m_v;
        m_str.swap(copy.m_str);
        m_members.swap(copy.m_members);
        m_items.swap(copy.m_items);
    }
    return *this;
}

ZRJson::~ZRJson() {
    // Descendants are freed from an explicit list, each one without children of its
    // own by then, so that a deep tree does not recurse. When the list cannot grow,
    // what is left is freed by its owners as usual.
    if (m_members.empty() && m_items.empty()) return;
    try {
        std::vector<std::unique_ptr<ZRJson>> pending;
        MoveChildrenTo(pending);
        while (!pending.empty()) {
            std::unique_ptr<ZRJson> node = std::move(pending.back());
            pending.pop_back();
            node->MoveChildrenTo(pending);
        }
    } catch (const std::bad_alloc&) {
    }
}

ZRJson* ZRJson::New(ZRJsonType type) { return new ZRJson(type); }

void ZRJson::Reset(ZRJsonType type) {
    m_type = type;
    m_v.u64 = 0;
    m_str.clear();
    m_members.clear();
    m_items.clear();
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

const char* ZRJson::AsString(const char* def) const { return m_type == ZRJsonType_String ? m_str.c_str() : def; }

size_t ZRJson::AsStringLength() const { return m_type == ZRJsonType_String ? m_str.size() : 0; }

void ZRJson::SetNullValue() { Reset(ZRJsonType_Null); }
void ZRJson::SetIntValue(int v) { Reset(ZRJsonType_Int); m_v.i = v; }
void ZRJson::SetUIntValue(unsigned v) { Reset(ZRJsonType_UInt); m_v.u = v; }
void ZRJson::SetInt64Value(int64_t v) { Reset(ZRJsonType_Int64); m_v.i64 = v; }
void ZRJson::SetUInt64Value(uint64_t v) { Reset(ZRJsonType_UInt64); m_v.u64 = v; }
void ZRJson::SetFloatValue(float v) { Reset(ZRJsonType_Float); m_v.f = v; }
void ZRJson::SetDoubleValue(double v) { Reset(ZRJsonType_Double); m_v.d = v; }
void ZRJson::SetBoolValue(bool v) { Reset(ZRJsonType_Bool); m_v.b = v; }
void ZRJson::SetStringValue(const char* v) { SetStringValue(v, v ? std::strlen(v) : 0); }
void ZRJson::SetStringValue(const char* v, size_t len) {
    std::string s(v ? v : "", v ? len : 0);
    Reset(ZRJsonType_String);
    m_str.swap(s);
}
void ZRJson::SetEmptyObject() { Reset(ZRJsonType_Object); }
void ZRJson::SetEmptyArray() { Reset(ZRJsonType_Array); }

int ZRJson::MemberCount() const { return m_type == ZRJsonType_Object ? static_cast<int>(m_members.size()) : 0; }

const char* ZRJson::MemberName(int index) const {
    if (index < 0 || index >= MemberCount()) return nullptr;
    return m_members[static_cast<size_t>(index)].first.c_str();
}

ZRJson* ZRJson::MemberValue(int index) {
    if (index < 0 || index >= MemberCount()) return nullptr;
    return m_members[static_cast<size_t>(index)].second.get();
}

const ZRJson* ZRJson::MemberValue(int index) const { return const_cast<ZRJson*>(this)->MemberValue(index); }

ZRJson* ZRJson::FindMember(const char* key) const {
    if (m_type != ZRJsonType_Object || !key) return nullptr;
    for (const auto& m : m_members)
        if (m.first == key) return m.second.get();
    return nullptr;
}

bool ZRJson::HasMember(const char* key) const { return FindMember(key) != nullptr; }
ZRJson* ZRJson::Member(const char* key) { return FindMember(key); }
const ZRJson* ZRJson::Member(const char* key) const { return FindMember(key); }

bool ZRJson::RemoveMember(const char* key) {
    if (m_type != ZRJsonType_Object || !key) return false;
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        if (it->first == key) {
            m_members.erase(it);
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

ZRJson* ZRJson::EnsureMember(const char* key) {
    if (m_type != ZRJsonType_Object) Reset(ZRJsonType_Object);
    const char* k = key ? key : "";
    if (ZRJson* m = FindMember(k)) return m;
    m_members.emplace_back(k, std::unique_ptr<ZRJson>(New(ZRJsonType_Null)));
    return m_members.back().second.get();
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
    ZRJson copy(value);  // value may be a descendant of this node
    ZRJson* m = EnsureMember(key);
    *m = copy;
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
    if (m_type == ZRJsonType_Array) return static_cast<int>(m_items.size());
    if (m_type == ZRJsonType_Object) return static_cast<int>(m_members.size());
    return 0;
}

ZRJson* ZRJson::At(int index) {
    if (m_type != ZRJsonType_Array || index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}
const ZRJson* ZRJson::At(int index) const { return const_cast<ZRJson*>(this)->At(index); }

int ZRJson::GetIntAt(int index, int def) const { const ZRJson* e = At(index); return e ? e->AsInt(def) : def; }
unsigned ZRJson::GetUIntAt(int index, unsigned def) const { const ZRJson* e = At(index); return e ? e->AsUInt(def) : def; }
float ZRJson::GetFloatAt(int index, float def) const { const ZRJson* e = At(index); return e ? e->AsFloat(def) : def; }
double ZRJson::GetDoubleAt(int index, double def) const { const ZRJson* e = At(index); return e ? e->AsDouble(def) : def; }
bool ZRJson::GetBoolAt(int index, bool def) const { const ZRJson* e = At(index); return e ? e->AsBool(def) : def; }
const char* ZRJson::GetStringAt(int index, const char* def) const { const ZRJson* e = At(index); return e ? e->AsString(def) : def; }

ZRJson* ZRJson::Insert(int index, const ZRJson& value) {
    std::unique_ptr<ZRJson> copy(new ZRJson(value));
    if (m_type != ZRJsonType_Array) Reset(ZRJsonType_Array);
    ZRJson* raw = copy.get();
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        m_items.push_back(std::move(copy));
    else
        m_items.insert(m_items.begin() + index, std::move(copy));
    return raw;
}

ZRJson* ZRJson::AppendInt(int v) { ZRJson j; j.SetIntValue(v); return Append(j); }
ZRJson* ZRJson::AppendUInt(unsigned v) { ZRJson j; j.SetUIntValue(v); return Append(j); }
ZRJson* ZRJson::AppendDouble(double v) { ZRJson j; j.SetDoubleValue(v); return Append(j); }
ZRJson* ZRJson::AppendFloat(float v) { ZRJson j; j.SetFloatValue(v); return Append(j); }
ZRJson* ZRJson::AppendBool(bool v) { ZRJson j; j.SetBoolValue(v); return Append(j); }
ZRJson* ZRJson::AppendString(const char* v) { ZRJson j; j.SetStringValue(v); return Append(j); }
ZRJson* ZRJson::AppendObject() { return Append(ZRJson(ZRJsonType_Object)); }
ZRJson* ZRJson::AppendArray() { return Append(ZRJson(ZRJsonType_Array)); }

bool ZRJson::RemoveAt(int index) {
    if (m_type != ZRJsonType_Array || index < 0 || index >= static_cast<int>(m_items.size())) return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

void ZRJson::Clear() {
    m_members.clear();
    m_items.clear();
}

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
            case ZRJsonType_String: if (a.m_str != b.m_str) return false; break;
            case ZRJsonType_Array:
                if (a.m_items.size() != b.m_items.size()) return false;
                for (size_t k = 0; k < a.m_items.size(); ++k) work.emplace_back(a.m_items[k].get(), b.m_items[k].get());
                break;
            case ZRJsonType_Object:
                if (a.m_members.size() != b.m_members.size()) return false;
                for (size_t k = 0; k < a.m_members.size(); ++k) {
                    if (a.m_members[k].first != b.m_members[k].first) return false;
                    work.emplace_back(a.m_members[k].second.get(), b.m_members[k].second.get());
                }
                break;
        }
    }
    return true;
}

// Builds a value tree from the reader's events; refuses documents nested deeper
// than the factory's limit. Children wait on one shared stack and move into their
// container, sized exactly, when it closes.
class ZRJsonBuilder {
public:
    typedef char Ch;

    std::unique_ptr<ZRJson> root;

    bool Null() { Add(); return true; }
    bool Bool(bool b) { Add()->SetBoolValue(b); return true; }
    bool Int(int i) { Add()->SetIntValue(i); return true; }
    bool Uint(unsigned u) {
        ZRJson* v = Add();
        if (u <= static_cast<unsigned>(INT_MAX)) v->SetIntValue(static_cast<int>(u)); else v->SetUIntValue(u);
        return true;
    }
    bool Int64(int64_t i) { Add()->SetInt64Value(i); return true; }
    bool Uint64(uint64_t u) {
        ZRJson* v = Add();
        if (u <= static_cast<uint64_t>(INT64_MAX)) v->SetInt64Value(static_cast<int64_t>(u)); else v->SetUInt64Value(u);
        return true;
    }
    bool Double(double d) { Add()->SetDoubleValue(d); return true; }
    // Every number arrives as its text (RapidJSON's own conversion misreads some).
    bool RawNumber(const Ch* s, rapidjson::SizeType len, bool) { return Number(s, len); }
    bool String(const Ch* s, rapidjson::SizeType len, bool) {
        ZRJson* v = Add();
        v->m_type = ZRJsonType_String;
        v->m_str.assign(s, len);
        return true;
    }
    bool StartObject() { return Open(ZRJsonType_Object); }
    bool Key(const Ch* s, rapidjson::SizeType len, bool) { m_key.assign(s, len); return true; }
    bool EndObject(rapidjson::SizeType count) {
        ZRJson* obj = m_open.back();
        m_open.pop_back();
        size_t first = m_pending.size() - count;
        obj->m_members.reserve(count);
        for (size_t k = first; k < m_pending.size(); ++k)
            obj->m_members.emplace_back(std::move(m_pending[k].key), std::unique_ptr<ZRJson>(m_pending[k].value));
        m_pending.resize(first);
        return true;
    }
    bool StartArray() { return Open(ZRJsonType_Array); }
    bool EndArray(rapidjson::SizeType count) {
        ZRJson* arr = m_open.back();
        m_open.pop_back();
        size_t first = m_pending.size() - count;
        arr->m_items.reserve(count);
        for (size_t k = first; k < m_pending.size(); ++k) arr->m_items.emplace_back(m_pending[k].value);
        m_pending.resize(first);
        return true;
    }

    static void Write(rapidjson::Writer<rapidjson::StringBuffer>& w, const ZRJson& v);

    ~ZRJsonBuilder() {
        // After a failed parse the values still waiting here are owned by nobody else.
        for (auto& p : m_pending) delete p.value;
    }

private:
    struct Pending {
        std::string key;
        ZRJson* value;
    };

    // Integers that fit 64 bits keep their kind (as RapidJSON would give them);
    // anything else is a double, converted in the C locale and correctly rounded.
    // A number beyond the range of a double has no value and fails the parse.
    bool Number(const Ch* s, size_t len) {
        const char* end = s + len;
        if (std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
            if (*s == '-') {
                int64_t i = 0;
                auto r = std::from_chars(s, end, i);
                if (r.ec == std::errc() && r.ptr == end)
                    return i >= INT_MIN ? Int(static_cast<int>(i)) : Int64(i);
            } else {
                uint64_t u = 0;
                auto r = std::from_chars(s, end, u);
                if (r.ec == std::errc() && r.ptr == end)
                    return u <= UINT_MAX ? Uint(static_cast<unsigned>(u)) : Uint64(u);
            }
        }
        char* stop = nullptr;
        const double d = CA_StrToDouble(s, &stop);
        if (stop != end || std::isinf(d)) return false;
        return Double(d);
    }

    ZRJson* Add() {
        std::unique_ptr<ZRJson> owned(new ZRJson());
        ZRJson* v = owned.get();
        if (m_open.empty()) {
            root = std::move(owned);
            return v;
        }
        if (m_open.back()->m_type == ZRJsonType_Object)
            m_pending.push_back(Pending{std::move(m_key), v});
        else
            m_pending.push_back(Pending{std::string(), v});
        owned.release();  // the pending list owns it now
        m_key.clear();
        return v;
    }
    bool Open(ZRJsonType t) {
        if (static_cast<int>(m_open.size()) >= ZRJsonFactory::kMaxDepth) return false;
        ZRJson* v = Add();
        v->m_type = t;
        m_open.push_back(v);
        return true;
    }

    std::vector<ZRJson*> m_open;
    std::vector<Pending> m_pending;
    std::string m_key;
};

namespace {
// Recursive parsing is bounded by the builder, which refuses containers beyond kMaxDepth.
const unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag;

// Running out of memory is a parse failure like any other: the builder frees what it made.
template <class Stream>
ZRSharedPtr<ZRJson> ParseFrom(Stream& stream) {
    try {
        ZRJsonBuilder b;
        rapidjson::Reader reader;
        if (reader.Parse<kParseFlags>(stream, b).IsError() || !b.root) return ZRSharedPtr<ZRJson>();
        return ZRSharedPtr<ZRJson>(b.root.release());
    } catch (const std::bad_alloc&) {
        return ZRSharedPtr<ZRJson>();
    }
}
}  // namespace

ZRSharedPtr<ZRJson> ZRJsonFactory::Parse(const char* text) {
    if (!text) return ZRSharedPtr<ZRJson>();
    rapidjson::StringStream ss(text);
    return ParseFrom(ss);
}

ZRSharedPtr<ZRJson> ZRJsonFactory::Parse(const char* text, size_t length) {
    if (!text) return ZRSharedPtr<ZRJson>();
    if (length == static_cast<size_t>(-1)) return Parse(text);
    rapidjson::MemoryStream ms(text, length);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> is(ms);
    return ParseFrom(is);
}

ZRSharedPtr<ZRJson> ZRJsonFactory::ParseJsonString(const char* text, int length) {
    return length < 0 ? Parse(text) : Parse(text, static_cast<size_t>(length));
}

ZRSharedPtr<ZRJson> ZRJsonFactory::CreateObject() { return ZRSharedPtr<ZRJson>(new ZRJson(ZRJsonType_Object)); }
ZRSharedPtr<ZRJson> ZRJsonFactory::CreateArray() { return ZRSharedPtr<ZRJson>(new ZRJson(ZRJsonType_Array)); }
ZRSharedPtr<ZRJson> ZRJsonFactory::Create(ZRJsonType type) {
    ZRJson* v = new ZRJson();
    switch (type) {
        case ZRJsonType_Object: v->SetEmptyObject(); break;
        case ZRJsonType_Array: v->SetEmptyArray(); break;
        case ZRJsonType_String: v->SetStringValue(""); break;
        case ZRJsonType_Int: v->SetIntValue(0); break;
        case ZRJsonType_UInt: v->SetUIntValue(0); break;
        case ZRJsonType_Int64: v->SetInt64Value(0); break;
        case ZRJsonType_UInt64: v->SetUInt64Value(0); break;
        case ZRJsonType_Float: v->SetFloatValue(0); break;
        case ZRJsonType_Double: v->SetDoubleValue(0); break;
        case ZRJsonType_Bool: v->SetBoolValue(false); break;
        default: break;
    }
    return ZRSharedPtr<ZRJson>(v);
}

ZRSharedPtr<ZRJson> ZRJsonFactory::Copy(const ZRJson* value) {
    return value ? ZRSharedPtr<ZRJson>(new ZRJson(*value)) : ZRSharedPtr<ZRJson>();
}

namespace {
// Shortest text that reads back exactly; a whole number keeps ".0" so that it reads
// back as a real number, not an integer. Non-finite values have no JSON form.
template <class Real>
void WriteReal(rapidjson::Writer<rapidjson::StringBuffer>& w, Real x) {
    if (!std::isfinite(x)) {
        w.Null();
        return;
    }
    char buf[48];
    char* end = std::to_chars(buf, buf + sizeof buf - 2, x).ptr;
    if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        *end++ = '.';
        *end++ = '0';
    }
    w.RawValue(buf, static_cast<size_t>(end - buf), rapidjson::kNumberType);
}
}  // namespace

void ZRJsonBuilder::Write(rapidjson::Writer<rapidjson::StringBuffer>& w, const ZRJson& root) {
    // Open containers wait in an explicit list with the index of their next child,
    // so that a deep tree does not recurse.
    struct Open {
        const ZRJson* node;
        size_t next;
    };
    std::vector<Open> open;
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
                    w.String(v->m_str.data(), static_cast<rapidjson::SizeType>(v->m_str.size()));
                    break;
                case ZRJsonType_Array: w.StartArray(); open.push_back(Open{v, 0}); break;
                case ZRJsonType_Object: w.StartObject(); open.push_back(Open{v, 0}); break;
            }
            v = nullptr;
        }
        if (open.empty()) return;
        Open& top = open.back();
        const ZRJson& node = *top.node;
        if (node.m_type == ZRJsonType_Object) {
            if (top.next < node.m_members.size()) {
                const auto& m = node.m_members[top.next++];
                w.Key(m.first.data(), static_cast<rapidjson::SizeType>(m.first.size()));
                v = m.second.get();
            } else {
                w.EndObject();
                open.pop_back();
            }
        } else if (top.next < node.m_items.size()) {
            v = node.m_items[top.next++].get();
        } else {
            w.EndArray();
            open.pop_back();
        }
    }
}

CCA_String ZRJson::ToString() const {
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    ZRJsonBuilder::Write(w, *this);
    return CCA_String(std::string(sb.GetString(), sb.GetSize()));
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
