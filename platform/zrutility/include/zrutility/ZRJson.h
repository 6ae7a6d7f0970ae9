// JSON values of the utility library: a typed value tree (members keep their
// insertion order) with a factory that parses and prints compact JSON text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zrbase/CCA_String.h"
#include "zrutility/ZRSharedPtr.h"
#include "zrutility/ZRUtilityExport.h"

// Stored types. The numbers are fixed (the configuration store tests them).
enum ZRJsonType : int {
    ZRJsonType_Null = 0,
    ZRJsonType_Int = 1,
    ZRJsonType_UInt = 2,
    ZRJsonType_Int64 = 3,
    ZRJsonType_UInt64 = 4,
    ZRJsonType_Float = 5,
    ZRJsonType_Double = 6,
    ZRJsonType_String = 7,
    ZRJsonType_Bool = 8,
    ZRJsonType_Array = 9,
    ZRJsonType_Object = 10,
};

// A value node. Copying, printing, comparing and destroying a tree take no stack
// depth of their own, however deep it is. Child nodes are owned by their tree: they live
// in blocks that the tree's root holds, so adding a value costs no heap allocation of
// its own, and the whole tree is freed with its root. Pointers to children stay valid
// until that child is removed or replaced, or its root is destroyed. A child
// is handed on as a shared pointer with ZRSharedPtr's aliasing constructor
// (ZRSharedPtr<const ZRJson>(tree, tree->Member("key"))), never by wrapping it alone.
//
// Getters never fail: an absent key, an index out of range or a value of another
// kind gives the default. Integer getters accept every integer type whose value
// fits; float and double getters accept any number (a float getter answers the
// largest float of the sign for a number beyond the float range, never an infinity);
// bool and string getters accept only their own type. Setters replace a value of another type.
class ZRUTILITY_API ZRJson {
public:
    ZRJson();
    explicit ZRJson(ZRJsonType type);
    ZRJson(const ZRJson& other);
    ZRJson& operator=(const ZRJson& other);
    virtual ~ZRJson();

    // Root nodes made with new; children are placed in their tree's blocks.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    ZRJsonType GetType() const { return m_type; }
    bool IsNull() const { return m_type == ZRJsonType_Null; }
    bool IsObject() const { return m_type == ZRJsonType_Object; }
    bool IsArray() const { return m_type == ZRJsonType_Array; }
    bool IsString() const { return m_type == ZRJsonType_String; }
    bool IsBool() const { return m_type == ZRJsonType_Bool; }
    bool IsNumber() const;
    bool IsInteger() const;

    // ---- this node's own value
    int AsInt(int def = 0) const;
    unsigned AsUInt(unsigned def = 0) const;
    int64_t AsInt64(int64_t def = 0) const;
    uint64_t AsUInt64(uint64_t def = 0) const;
    float AsFloat(float def = 0) const;
    double AsDouble(double def = 0) const;
    bool AsBool(bool def = false) const;
    const char* AsString(const char* def = "") const;
    size_t AsStringLength() const;

    void SetNullValue();
    void SetIntValue(int v);
    void SetUIntValue(unsigned v);
    void SetInt64Value(int64_t v);
    void SetUInt64Value(uint64_t v);
    void SetFloatValue(float v);
    void SetDoubleValue(double v);
    void SetBoolValue(bool v);
    void SetStringValue(const char* v);
    void SetStringValue(const char* v, size_t len);
    // Becomes an empty object / array (whatever it held before).
    void SetEmptyObject();
    void SetEmptyArray();

    // ---- object members
    int MemberCount() const;
    const char* MemberName(int index) const;
    ZRJson* MemberValue(int index);
    const ZRJson* MemberValue(int index) const;
    bool HasMember(const char* key) const;
    ZRJson* Member(const char* key);
    const ZRJson* Member(const char* key) const;
    bool RemoveMember(const char* key);

    int GetInt(const char* key, int def = 0) const;
    unsigned GetUInt(const char* key, unsigned def = 0) const;
    int64_t GetInt64(const char* key, int64_t def = 0) const;
    uint64_t GetUInt64(const char* key, uint64_t def = 0) const;
    float GetFloat(const char* key, float def = 0) const;
    double GetDouble(const char* key, double def = 0) const;
    bool GetBool(const char* key, bool def = false) const;
    const char* GetString(const char* key, const char* def = "") const;
    // The member when it is an object / array, else null.
    ZRJson* GetObject(const char* key);
    const ZRJson* GetObject(const char* key) const;
    ZRJson* GetArray(const char* key);
    const ZRJson* GetArray(const char* key) const;

    // Setters on members; a node that is not an object becomes an empty object first.
    // Each answers the member node.
    ZRJson* SetNull(const char* key);
    ZRJson* SetInt(const char* key, int v);
    ZRJson* SetUInt(const char* key, unsigned v);
    ZRJson* SetInt64(const char* key, int64_t v);
    ZRJson* SetUInt64(const char* key, uint64_t v);
    ZRJson* SetFloat(const char* key, float v);
    ZRJson* SetDouble(const char* key, double v);
    ZRJson* SetBool(const char* key, bool v);
    ZRJson* SetString(const char* key, const char* v);
    ZRJson* Set(const char* key, const ZRJson& value);  // deep copy
    // The member object / array, created (or replacing a value of another kind) on demand.
    ZRJson* ObjectMember(const char* key);
    ZRJson* ArrayMember(const char* key);

    // ---- array elements
    int Size() const;  // elements of an array, members of an object, else 0
    ZRJson* At(int index);
    const ZRJson* At(int index) const;
    int GetIntAt(int index, int def = 0) const;
    unsigned GetUIntAt(int index, unsigned def = 0) const;
    float GetFloatAt(int index, float def = 0) const;
    double GetDoubleAt(int index, double def = 0) const;
    bool GetBoolAt(int index, bool def = false) const;
    const char* GetStringAt(int index, const char* def = "") const;

    // Inserts a deep copy at `index` (-1 or beyond the end appends, 0 prepends); a node
    // that is not an array becomes an empty array first. Answers the new element.
    ZRJson* Insert(int index, const ZRJson& value);
    ZRJson* Append(const ZRJson& value) { return Insert(-1, value); }
    ZRJson* AppendInt(int v);
    ZRJson* AppendUInt(unsigned v);
    ZRJson* AppendDouble(double v);
    ZRJson* AppendFloat(float v);
    ZRJson* AppendBool(bool v);
    ZRJson* AppendString(const char* v);
    ZRJson* AppendObject();
    ZRJson* AppendArray();
    // Appends `count` doubles (a node that is not an array becomes an empty array
    // first), as many AppendDouble calls would, with room made once. An array that
    // starts this way keeps its numbers packed, 8 bytes each, until an element's node
    // is asked for.
    void AppendDoubles(const double* values, size_t count);
    bool RemoveAt(int index);

    // Removes every member or element (the type stays).
    void Clear();
    ZRJson* Clone() const;
    // Compact JSON text, keys in insertion order.
    CCA_String ToString() const;
    bool Equals(const ZRJson& other) const;

private:
    friend class ZRJsonBuilder;
    class Arena;
    struct Slot;  // an object member: its name and its value

    // The blocks of this node's tree, made on first need by a root.
    Arena* Tree();
    // Frees what the node holds (its string, its descendants) and makes it `type`.
    void Reset(ZRJsonType type);
    void ReleaseChildren();
    // Takes over the value of `copy`, a detached node of the same tree, and frees its node.
    void Adopt(ZRJson* copy);
    void SetString(Arena* arena, const char* v, size_t len);
    ZRJson* FindMember(const char* key) const;
    ZRJson* EnsureMember(const char* key);
    ZRJson* AppendNew(ZRJsonType type);
    // Room for `more` children (or numbers of a run) at the end.
    void Reserve(Arena* arena, size_t slotSize, size_t more = 1);
    void PlaceAt(int index, ZRJson* child);
    void RemoveChild(size_t index, size_t slotSize);
    const char* Str() const;
    size_t StrLength() const;
    // An array filled by AppendDoubles keeps its numbers in one run of doubles until
    // something asks for an element's node; a reader through a const tree gets nodes
    // made beside the run, a writer turns the run into ordinary children.
    bool IsRun() const { return m_type == ZRJsonType_Array && m_small == kRun; }
    // A run none of whose nodes has been handed out yet.
    bool IsBareRun() const;
    size_t KidsBytes() const;
    ZRJson* const* RunNodes() const;
    // The elements' nodes for a writer: a run becomes ordinary children first.
    ZRJson** Unpack();
    void Unrun();
    // Element `index`; an element of a run is given as `scratch`, filled with its number.
    const ZRJson* Element(int index, ZRJson& scratch) const;
    // `as` of element `index`, `def` when there is none.
    template <class T>
    T ElementAs(int index, T (ZRJson::*as)(T) const, T def) const;

    Arena* m_arena;
    union Value {
        int32_t i;
        uint32_t u;
        int64_t i64;
        uint64_t u64;
        float f;
        double d;
        bool b;
        struct { char* data; size_t length; } str;          // a long string, in the tree's blocks
        char small[16];                                        // a short string, NUL-terminated
        struct { void* data; uint32_t count; uint32_t capacity; } kids;  // ZRJson* or Slot
    } m_v;
    ZRJsonType m_type;
    uint8_t m_small;  // length of a string kept in m_v.small, kLongString when it is not; kRun for a run
    bool m_root;      // owns m_arena
    static const uint8_t kRun = 1;  // m_small of an array whose elements are a run of doubles
};

class ZRUTILITY_API ZRJsonFactory {
public:
    // Maximum nesting depth of parsed text; deeper documents are refused.
    static const int kMaxDepth = 512;

    // Parses JSON text; null pointer on any error. A length of (size_t)-1 reads up to
    // the terminating NUL.
    static ZRSharedPtr<ZRJson> Parse(const char* text);
    static ZRSharedPtr<ZRJson> Parse(const char* text, size_t length);
    // The forms the value records call: a negative length reads up to the terminating NUL.
    static ZRSharedPtr<ZRJson> ParseJsonString(const char* text, int length = -1);
    static CCA_String BuildJsonString(const ZRJson* value);
    static ZRSharedPtr<ZRJson> CreateObject();
    static ZRSharedPtr<ZRJson> CreateArray();
    static ZRSharedPtr<ZRJson> Create(ZRJsonType type);
    // Deep copy; null in, null out.
    static ZRSharedPtr<ZRJson> Copy(const ZRJson* value);
    static CCA_String Print(const ZRJson* value);
};

// Fixed lower-case type names: "null", "bool", "int", "uint", "int64", "uint64",
// "float", "double", "string", "array", "object".
ZRUTILITY_API const char* GetJsonTypeString(ZRJsonType type);
ZRUTILITY_API const char* GetJsonTypeString(const ZRJson* value);
