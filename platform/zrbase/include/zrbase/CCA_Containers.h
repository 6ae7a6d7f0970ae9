// Containers of the base library:
//   CCA_ArrayTemplate<T>     array of plain elements or pointers (byte copies, zero-filled);
//   CCA_ObjArrayTemplate<T>  array of objects constructed and destroyed in place;
//   CCA_ObjMapObj<K, V>      hash map from a key object to a value.
//
// Locking rule. Every container is a recursive CCA_MutexObject. Each operation that
// changes a container (resize, append, insert, remove, copy, clear, map update)
// holds the container's own lock for its whole length; copying also locks the
// source. Reading an element, the size or a map entry takes no lock. So:
//   - a reader that can run while another thread changes the container takes the
//     container's lock (Lock()/Unlock() or CCA_MutexLock) around its reads;
//   - a compound step (look up, then remove; read the size, then index) is atomic
//     only while the caller holds that lock;
//   - element references and GetData() are valid only until the next change.
//
// Arrays grow by an eighth of their size (at least 4, at most 1024 elements a step)
// unless a fixed grow-by is set. Exactly the elements [0, size) of an object array
// are constructed: shrinking destroys the ones beyond the new size. A failed
// allocation leaves an array unchanged and is reported (false, or -1 for an index).
//
// Maps start with 17 buckets (allocated at the first insertion) and allocate their
// associations in blocks of 10; once the count reaches the bucket count the bucket
// array grows to CalcHashTableSize(count * 1.5). Iteration runs bucket by bucket,
// each chain from its head; a copy keeps the bucket count and every chain's order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Mutex.h"
#include "zrbase/CCA_Plex.h"

// Iteration position of a map; null at the end.
typedef struct CA_PositionTag* CA_POSITION;

namespace zrbase_detail {

// Holds the locks of two containers, taken in address order so that copies in
// opposite directions cannot deadlock.
class PairLock {
public:
    PairLock(const CCA_MutexObject* a, const CCA_MutexObject* b) {
        if (std::less<const CCA_MutexObject*>()(b, a)) std::swap(a, b);
        m_first = a;
        m_second = (b == a) ? nullptr : b;
        m_first->Lock();
        if (m_second) m_second->Lock();
    }
    ~PairLock() {
        if (m_second) m_second->Unlock();
        m_first->Unlock();
    }
    PairLock(const PairLock&) = delete;
    PairLock& operator=(const PairLock&) = delete;

private:
    const CCA_MutexObject* m_first;
    const CCA_MutexObject* m_second;
};

// Storage and rules shared by both array templates; kObjects selects in-place
// construction and destruction instead of zero-filling and byte copies.
template <class T, bool kObjects>
class ArrayCore : public CCA_MutexObject {
public:
    ArrayCore() = default;
    ArrayCore(const ArrayCore& src) : CCA_MutexObject() { Copy(src); }
    ArrayCore& operator=(const ArrayCore& src) {
        Copy(src);
        return *this;
    }
    ~ArrayCore() override { SetSize(0, -1); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetCapacity() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }
    int GetElementSize() const { return m_nElementSize; }

    // No range check: callers check the index against the size.
    const T& GetAt(int index) const { return m_pData[index]; }
    T& ElementAt(int index) { return m_pData[index]; }
    const T& operator[](int index) const { return m_pData[index]; }
    T& operator[](int index) { return m_pData[index]; }
    const T* GetData() const { return m_pData; }
    T* GetData() { return m_pData; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_nSize; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_nSize; }

    // Stores the element at an index in range; false outside it.
    bool SetAt(int index, const T& elem) {
        CCA_MutexLock lock(this);
        if (index < 0 || index >= m_nSize) return false;
        m_pData[index] = elem;
        return true;
    }

    // Resizes to `newSize` (0 or less empties and frees the storage). A grow-by other
    // than -1 becomes the array's grow-by (0: automatic). False, with the array
    // unchanged, when memory runs out.
    bool SetSize(int newSize, int growBy = -1) {
        CCA_MutexLock lock(this);
        const int oldGrowBy = m_nGrowBy;
        if (growBy != -1) m_nGrowBy = growBy;
        if (newSize <= 0) {
            DestroyRange(0, m_nSize);
            CA_FreeMemory(m_pData);
            m_pData = nullptr;
            m_nSize = m_nMaxSize = 0;
            return true;
        }
        if (newSize > MaxElements()) {
            m_nGrowBy = oldGrowBy;
            return false;
        }
        if (!m_pData) {
            T* p = static_cast<T*>(CA_AllocMemory(Bytes(newSize)));
            if (!p) {
                m_nGrowBy = oldGrowBy;
                return false;
            }
            m_pData = p;
            InitRange(0, newSize);
            m_nSize = m_nMaxSize = newSize;
            return true;
        }
        if (newSize > m_nMaxSize) {
            int64_t step = m_nGrowBy;
            if (step == 0) step = std::min<int64_t>(1024, std::max<int64_t>(4, m_nSize / 8));
            int64_t newMax = std::max<int64_t>(newSize, static_cast<int64_t>(m_nMaxSize) + step);
            newMax = std::min<int64_t>(newMax, MaxElements());
            if (!Reallocate(static_cast<int>(newMax))) {
                m_nGrowBy = oldGrowBy;
                return false;
            }
            InitRange(m_nSize, newSize);
            m_nMaxSize = static_cast<int>(newMax);
            m_nSize = newSize;
            return true;
        }
        if (newSize > m_nSize)
            InitRange(m_nSize, newSize);
        else
            DestroyRange(newSize, m_nSize);
        m_nSize = newSize;
        return true;
    }

    // Appends; the new element's index, or -1 when growing failed.
    int Add(const T& elem) {
        CCA_MutexLock lock(this);
        if (Aliases(elem)) {
            T copy(elem);
            return Add(copy);
        }
        const int index = m_nSize;
        if (!SetSize(index + 1, -1)) return -1;
        m_pData[index] = elem;
        return index;
    }

    // Inserts before `index`; -1 (or any index outside 0..size) appends. The index
    // where the element now is, or -1 when growing failed.
    int InsertAt(int index, const T& elem) {
        CCA_MutexLock lock(this);
        if (Aliases(elem)) {
            T copy(elem);
            return InsertAt(index, copy);
        }
        const int oldSize = m_nSize;
        if (index < 0 || index > oldSize) index = oldSize;
        if (!SetSize(oldSize + 1, -1)) return -1;
        if constexpr (kObjects) {
            for (int i = oldSize; i > index; --i) m_pData[i] = std::move(m_pData[i - 1]);
        } else if (oldSize > index) {
            std::memmove(static_cast<void*>(m_pData + index + 1), static_cast<const void*>(m_pData + index),
                         Bytes(oldSize - index));
        }
        m_pData[index] = elem;
        return index;
    }

    // Removes `count` elements from `index`, moving the later ones down (pointers
    // are not deleted). False, with nothing changed, when the range is not inside
    // the array.
    bool RemoveAt(int index, int count = 1) {
        CCA_MutexLock lock(this);
        if (index < 0 || count < 1 || static_cast<int64_t>(index) + count > m_nSize) return false;
        const int tail = m_nSize - index - count;
        if constexpr (kObjects) {
            for (int i = 0; i < tail; ++i) m_pData[index + i] = std::move(m_pData[index + count + i]);
            DestroyRange(m_nSize - count, m_nSize);
        } else if (tail > 0) {
            std::memmove(static_cast<void*>(m_pData + index), static_cast<const void*>(m_pData + index + count),
                         Bytes(tail));
        }
        m_nSize -= count;
        return true;
    }

    void RemoveAll() { SetSize(0, -1); }

    // Makes this array a copy of `src` (size, grow-by and every element; pointers
    // are copied, not what they point to). False, with this array unchanged, when
    // memory runs out. Copying an array onto itself does nothing.
    bool Copy(const ArrayCore& src) {
        if (&src == this) return true;
        PairLock lock(this, &src);
        if (!SetSize(src.m_nSize, src.m_nGrowBy)) return false;
        if constexpr (kObjects) {
            for (int i = 0; i < src.m_nSize; ++i) m_pData[i] = src.m_pData[i];
        } else if (src.m_nSize > 0) {
            std::memcpy(static_cast<void*>(m_pData), static_cast<const void*>(src.m_pData), Bytes(src.m_nSize));
        }
        return true;
    }

    // Appends every element of `src`; false, with this array unchanged, when
    // memory runs out.
    bool Append(const ArrayCore& src) {
        PairLock lock(this, &src);
        const int oldSize = m_nSize;
        const int n = src.m_nSize;
        if (n == 0) return true;
        if (static_cast<int64_t>(oldSize) + n > MaxElements()) return false;
        if (!SetSize(oldSize + n, -1)) return false;
        // src may be this array: its elements stay at [0, n).
        for (int i = 0; i < n; ++i) m_pData[oldSize + i] = m_pData == src.m_pData ? m_pData[i] : src.m_pData[i];
        return true;
    }

    // Index of the first element equal to `elem` at or after `start`, -1 when none.
    int Find(const T& elem, int start = 0) const {
        for (int i = std::max(start, 0); i < m_nSize; ++i)
            if (m_pData[i] == elem) return i;
        return -1;
    }

private:
    static int MaxElements() {
        constexpr size_t bySize = std::numeric_limits<size_t>::max() / sizeof(T);
        constexpr size_t byInt = static_cast<size_t>(std::numeric_limits<int32_t>::max());
        return static_cast<int>(std::min(bySize, byInt));
    }
    static size_t Bytes(int count) { return static_cast<size_t>(count) * sizeof(T); }

    bool Aliases(const T& elem) const {
        std::less<const T*> lt;
        return m_pData && !lt(&elem, m_pData) && lt(&elem, m_pData + m_nSize);
    }

    // Elements [from, to) of the storage are raw: construct or zero-fill them.
    void InitRange(int from, int to) {
        if (to <= from) return;
        if constexpr (kObjects) {
            for (int i = from; i < to; ++i) new (static_cast<void*>(m_pData + i)) T();
        } else {
            std::memset(static_cast<void*>(m_pData + from), 0, Bytes(to - from));
        }
    }

    // Destroys the constructed elements [from, to), last first.
    void DestroyRange(int from, int to) {
        if constexpr (kObjects) {
            for (int i = to - 1; i >= from; --i) m_pData[i].~T();
        } else {
            (void)from;
            (void)to;
        }
    }

    // Moves the storage to a block of `newMax` elements; false (storage untouched)
    // when memory runs out. Objects are moved one by one: they may hold pointers into
    // themselves, so their bytes are never relocated.
    bool Reallocate(int newMax) {
        if constexpr (kObjects && !std::is_trivially_copyable_v<T>) {
            T* p = static_cast<T*>(CA_AllocMemory(Bytes(newMax)));
            if (!p) return false;
            for (int i = 0; i < m_nSize; ++i) {
                new (static_cast<void*>(p + i)) T(std::move(m_pData[i]));
                m_pData[i].~T();
            }
            CA_FreeMemory(m_pData);
            m_pData = p;
        } else {
            T* p = static_cast<T*>(CA_ReallocMemory(m_pData, Bytes(newMax)));
            if (!p) return false;
            m_pData = p;
        }
        return true;
    }

    T* m_pData = nullptr;
    int32_t m_nSize = 0;
    int32_t m_nElementSize = static_cast<int32_t>(sizeof(T));
    int32_t m_nMaxSize = 0;
    int32_t m_nGrowBy = 0;
};

}  // namespace zrbase_detail

// Array of plain elements or pointers: new elements are zero-filled, copies are byte
// copies, a removed pointer is not deleted.
template <class T>
class CCA_ArrayTemplate : public zrbase_detail::ArrayCore<T, false> {
    static_assert(std::is_trivially_copyable_v<T>, "CCA_ArrayTemplate holds plain elements; use CCA_ObjArrayTemplate");
};

// Array of objects: new elements are default-constructed in place, copies use the
// element's assignment, elements are destroyed last first.
template <class T>
class CCA_ObjArrayTemplate : public zrbase_detail::ArrayCore<T, true> {};

// Hash map from a key object to a value. Keys compare with ==; HashKey(key) gives
// their hash. Values of pointer type are stored and copied as pointers.
template <class K, class V>
class CCA_ObjMapObj : public CCA_MutexObject {
public:
    struct CAssoc {
        CAssoc* pNext;
        uint32_t nHashValue;
        K key;
        V value;
    };

    CCA_ObjMapObj() = default;
    CCA_ObjMapObj(const CCA_ObjMapObj& src) : CCA_MutexObject() { Copy(src); }
    CCA_ObjMapObj& operator=(const CCA_ObjMapObj& src) {
        Copy(src);
        return *this;
    }
    ~CCA_ObjMapObj() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    int GetHashTableSize() const { return m_nHashTableSize; }
    int GetBlockSize() const { return m_nBlockSize; }

    // The association of the key, null when absent.
    const CAssoc* GetAssocAt(const K& key) const { return Find(key, HashKey(key)); }
    CAssoc* GetAssocAt(const K& key) { return Find(key, HashKey(key)); }

    bool Lookup(const K& key, V& value) const {
        const CAssoc* a = GetAssocAt(key);
        if (!a) return false;
        value = a->value;
        return true;
    }

    // The value of the key, added (value-initialised) when absent. Throws
    // std::bad_alloc when memory runs out; SetAt reports that instead.
    V& operator[](const K& key) {
        CCA_MutexLock lock(this);
        CAssoc* a = FindOrAdd(key);
        if (!a) throw std::bad_alloc();
        return a->value;
    }

    // Stores the value under the key (replacing an existing one); false when memory
    // runs out.
    bool SetAt(const K& key, const V& value) {
        CCA_MutexLock lock(this);
        CAssoc* a = FindOrAdd(key);
        if (!a) return false;
        a->value = value;
        return true;
    }

    // Removes the key; false when it is absent. A pointer value is not deleted.
    bool RemoveKey(const K& key) {
        CCA_MutexLock lock(this);
        if (!m_pHashTable) return false;
        const uint32_t hash = HashKey(key);
        CAssoc** link = &m_pHashTable[hash % static_cast<uint32_t>(m_nHashTableSize)];
        for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
            if (a->nHashValue == hash && a->key == key) {
                *link = a->pNext;
                FreeAssoc(a);
                return true;
            }
        }
        return false;
    }

    // Destroys every key and value and frees the buckets and blocks; the bucket
    // count stays.
    void RemoveAll() {
        CCA_MutexLock lock(this);
        if (m_pHashTable) {
            for (int b = 0; b < m_nHashTableSize; ++b)
                for (CAssoc* a = m_pHashTable[b]; a;) {
                    CAssoc* next = a->pNext;
                    a->~CAssoc();
                    a = next;
                }
            CA_FreeMemory(m_pHashTable);
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
        m_pFreeList = nullptr;
        if (m_pBlocks) m_pBlocks->FreeDataChain();
        m_pBlocks = nullptr;
    }

    // Makes this map a copy of `src` with the same bucket count, block size and
    // chain order. False when memory runs out (this map is then empty). Copying a
    // map onto itself does nothing.
    bool Copy(const CCA_ObjMapObj& src) {
        if (&src == this) return true;
        zrbase_detail::PairLock lock(this, &src);
        RemoveAll();
        m_nHashTableSize = src.m_nHashTableSize;
        m_nBlockSize = src.m_nBlockSize;
        if (src.m_nCount == 0 || !src.m_pHashTable) return true;
        if (!AllocTable(m_nHashTableSize)) return false;
        for (int b = 0; b < m_nHashTableSize; ++b) {
            CAssoc** tail = &m_pHashTable[b];
            for (const CAssoc* s = src.m_pHashTable[b]; s; s = s->pNext) {
                CAssoc* a = TakeFree();
                if (!a) {
                    RemoveAll();
                    return false;
                }
                new (static_cast<void*>(a)) CAssoc{nullptr, s->nHashValue, s->key, s->value};
                ++m_nCount;
                *tail = a;
                tail = &a->pNext;
            }
        }
        return true;
    }

    // Iteration: bucket by bucket, each chain from its head.
    CA_POSITION GetStartPosition() const {
        if (m_nCount == 0 || !m_pHashTable) return nullptr;
        return ToPos(NextInBuckets(0));
    }

    // The association at `pos`; moves `pos` on (null after the last).
    const CAssoc* GetNextAssoc(CA_POSITION& pos) const {
        const CAssoc* a = reinterpret_cast<const CAssoc*>(pos);
        if (!a) return nullptr;
        const CAssoc* next = a->pNext;
        if (!next) next = NextInBuckets(static_cast<int>(a->nHashValue % static_cast<uint32_t>(m_nHashTableSize)) + 1);
        pos = ToPos(next);
        return a;
    }

    void GetNextAssoc(CA_POSITION& pos, K& key, V& value) const {
        const CAssoc* a = GetNextAssoc(pos);
        if (!a) return;
        key = a->key;
        value = a->value;
    }

private:
    static_assert(alignof(CAssoc) <= alignof(std::max_align_t), "over-aligned map entries");

    static CA_POSITION ToPos(const CAssoc* a) { return reinterpret_cast<CA_POSITION>(const_cast<CAssoc*>(a)); }

    const CAssoc* NextInBuckets(int from) const {
        for (int b = from; b < m_nHashTableSize; ++b)
            if (m_pHashTable[b]) return m_pHashTable[b];
        return nullptr;
    }

    CAssoc* Find(const K& key, uint32_t hash) const {
        if (!m_pHashTable) return nullptr;
        for (CAssoc* a = m_pHashTable[hash % static_cast<uint32_t>(m_nHashTableSize)]; a; a = a->pNext)
            if (a->nHashValue == hash && a->key == key) return a;
        return nullptr;
    }

    bool AllocTable(int size) {
        void* p = CA_AllocMemory(static_cast<size_t>(size) * sizeof(CAssoc*));
        if (!p) return false;
        std::memset(p, 0, static_cast<size_t>(size) * sizeof(CAssoc*));
        m_pHashTable = static_cast<CAssoc**>(p);
        return true;
    }

    // Grows the bucket array once the count has reached the bucket count. A failed
    // allocation keeps the current buckets (longer chains, still correct).
    void GrowTableIfFull() {
        if (m_nCount < m_nHashTableSize) return;
        const int64_t want = static_cast<int64_t>(m_nCount) + m_nCount / 2;
        if (want > std::numeric_limits<int32_t>::max() / 2) return;
        const int newSize = CalcHashTableSize(static_cast<int>(want));
        if (newSize <= m_nHashTableSize) return;
        void* p = CA_ReallocMemory(m_pHashTable, static_cast<size_t>(newSize) * sizeof(CAssoc*));
        if (!p) return;
        CAssoc** table = static_cast<CAssoc**>(p);
        // Collect every association (in bucket order) before clearing the buckets.
        CAssoc* all = nullptr;
        for (int b = 0; b < m_nHashTableSize; ++b) {
            CAssoc* a = table[b];
            while (a) {
                CAssoc* next = a->pNext;
                a->pNext = all;
                all = a;
                a = next;
            }
        }
        std::memset(static_cast<void*>(table), 0, static_cast<size_t>(newSize) * sizeof(CAssoc*));
        m_pHashTable = table;
        m_nHashTableSize = newSize;
        while (all) {
            CAssoc* next = all->pNext;
            CAssoc*& head = table[all->nHashValue % static_cast<uint32_t>(newSize)];
            all->pNext = head;
            head = all;
            all = next;
        }
    }

    // A raw association from the free list, allocating a block when it is empty.
    CAssoc* TakeFree() {
        if (!m_pFreeList) {
            CCA_Plex* block = CCA_Plex::Create(m_pBlocks, static_cast<size_t>(m_nBlockSize), sizeof(CAssoc));
            if (!block) return nullptr;
            CAssoc* nodes = static_cast<CAssoc*>(block->data());
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                CAssoc** link = reinterpret_cast<CAssoc**>(static_cast<void*>(nodes + i));
                *link = m_pFreeList;
                m_pFreeList = nodes + i;
            }
        }
        CAssoc* a = m_pFreeList;
        m_pFreeList = *reinterpret_cast<CAssoc**>(static_cast<void*>(a));
        return a;
    }

    void FreeAssoc(CAssoc* a) {
        a->~CAssoc();
        *reinterpret_cast<CAssoc**>(static_cast<void*>(a)) = m_pFreeList;
        m_pFreeList = a;
        if (--m_nCount == 0) RemoveAll();
    }

    CAssoc* FindOrAdd(const K& key) {
        const uint32_t hash = HashKey(key);
        if (CAssoc* a = Find(key, hash)) return a;
        if (!m_pHashTable) {
            const int size = CalcHashTableSize(m_nHashTableSize);
            if (!AllocTable(size)) return nullptr;
            m_nHashTableSize = size;
        }
        GrowTableIfFull();
        CAssoc* a = TakeFree();
        if (!a) return nullptr;
        new (static_cast<void*>(a)) CAssoc{nullptr, hash, key, V()};
        CAssoc*& head = m_pHashTable[hash % static_cast<uint32_t>(m_nHashTableSize)];
        a->pNext = head;
        head = a;
        ++m_nCount;
        return a;
    }

    CAssoc** m_pHashTable = nullptr;
    int32_t m_nHashTableSize = 17;
    CAssoc* m_pFreeList = nullptr;
    CCA_Plex* m_pBlocks = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nBlockSize = 10;
};
