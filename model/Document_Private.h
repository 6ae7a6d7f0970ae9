// Private data of a document: page table, page cache, once-only states and locks.
#pragma once

#include "api/ZRInternal.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Mutex.h"
#include "zrbase/CCA_Plex.h"
#include "zrofdapi/ZRExport.h"

class IG_Document;
class IG_Page;

// One loaded or cached page. Freeing a reference deletes the page when `owned` is
// set, clears the page and the count, and releases the reference.
template <class T>
struct PageDataRef {
    bool owned = true;
    int32_t refCount = 0;        // outstanding LoadPage results
    T* page = nullptr;
    int64_t lastUse = 0;         // Document_Private::Now() at the last load
    int32_t useCount = 0;        // number of loads
    bool freeOnClose = false;    // set by ClosePage(index, true), never cleared
};

class ZR_INTERNAL_API Document_Private {
public:
    typedef PageDataRef<IG_Page> PageRef;

    // A node of the page cache (doubly linked, oldest at the head). Nodes come in
    // blocks of kCacheBlockSize and are kept on a free list; every block is given
    // back when the list becomes empty. `key` is the page index under which the
    // node is found in the cache index.
    struct CacheNode {
        CacheNode* pNext;
        CacheNode* pPrev;
        PageRef* ref;
        int32_t key;
        bool weighted;  // its page had parsed objects when it entered the cache
    };
    static const int kCacheBlockSize = 10;
    static const int kDefaultMaxCacheWeight = 100000;

    Document_Private() = default;
    // Frees the table storage and the cache's node blocks, not the references:
    // the document's owner calls CloseAllPage first.
    ~Document_Private() {
        m_pageTable.RemoveAll();
        if (m_pCacheBlocks) m_pCacheBlocks->FreeDataChain();
    }
    Document_Private(const Document_Private&) = delete;
    Document_Private& operator=(const Document_Private&) = delete;

    // Puts a reference whose count has reached 0 into the cache.
    void CachePage(PageRef* ref);
    // Takes the cached page of that index out of the cache, or null.
    PageRef* GetCachePage(int index);
    // Evicts by score under memory pressure.
    void ClearCache(long long workingSet);
    // Sets a new maximum cache weight and evicts down to it.
    void ResetCacheSize(int count);
    // Frees every cached page and every page in the table.
    void CloseAllPage();

    // A new reference (owned, count 1, free-on-close false), or null when memory runs out.
    static PageRef* NewRef(IG_Page* page, int32_t useCount, int64_t lastUse);
    // Deletes the page when owned, clears the page and the count, releases the reference.
    static void FreeRef(PageRef* ref);
    // Closes a page at its current index, read under the document's page-table lock,
    // so that a borrow spanning a page edit gives back the right page.
    static void ClosePageAtItsIndex(IG_Document* document, IG_Page* page, bool free);

    // Page edits. The caller holds the page-table lock; cached pages are renumbered
    // under the page-cache lock.
    // Pages loaded in the table at positions [from, to] get FixIndex(delta).
    void FixTableIndices(int from, int to, int delta);
    // Cached pages whose PageIndex() lies in [low, high] get FixIndex(delta).
    void FixCachedIndices(int low, int high, int delta);
    // Cached pages of index `a` answer `b` and those of `b` answer `a`.
    void SwapCachedIndices(int a, int b);
    // Takes the table entries [first, last] out; an empty entry takes the cached page
    // of its index instead. Cached pages after the range move down by its length, in
    // one pass over the cache. The references are freed from the last to the first.
    void RemoveEntries(int first, int last);
    // Moves the page at `from` to `to` in the table and the cache; the pages between
    // shift by one towards `from`. A cached moved page re-enters the cache at its tail.
    void MoveEntries(int from, int to);

    // A cached page may answer another index from now on (FixIndex): the cache
    // index is rebuilt from the list before its next use.
    void MarkCacheIndexStale() { m_cacheIndexStale.store(true, std::memory_order_relaxed); }
    static void MarkCacheIndexStale(IG_Document* document);

    // Milliseconds of the steady clock: the last-use times that the cache scores.
    // Tests may install a clock of their own; null restores the steady clock.
    typedef int64_t (*Clock)();
    static int64_t Now();
    static void SetClock(Clock clock);

    int32_t m_reserved = 0;
    int32_t m_docIndex = 0;
    int32_t m_maxCacheWeight = kDefaultMaxCacheWeight;  // in parsed page objects
    int32_t m_cacheWeight = 0;
    int32_t m_parseState = -1;      // -1 not parsed, 0 parsed, 0x200000E failed
    int32_t m_signatureState = -1;  // -1 not loaded, 0 loaded, 0x200000D failed
    CCA_MutexObject m_parseLock;    // guards both states

    CCA_ArrayTemplate<PageRef*> m_pageTable;  // one entry per page index, null when not loaded
    CCA_MutexObject m_pageTableLock;

    CacheNode* m_pCacheHead = nullptr;
    CacheNode* m_pCacheTail = nullptr;
    int32_t m_cacheCount = 0;
    CacheNode* m_pCacheFree = nullptr;
    CCA_Plex* m_pCacheBlocks = nullptr;
    // Page index -> the first cached node of that index in list order, so that a
    // look-up does not walk the list; kept with the list under the cache lock.
    std::unordered_map<int32_t, CacheNode*> m_cacheIndex;
    // The first weighted node in list order, where eviction by weight starts: the
    // weightless pages before it stay, and are not walked again for every page.
    CacheNode* m_pFirstWeighted = nullptr;
    std::atomic<bool> m_cacheIndexStale{false};
    CCA_MutexObject m_cacheLock;

    CCA_MutexObject m_saveLock;
    // Guards the document's stored text-page and text-extraction parameters.
    CCA_MutexObject m_paramLock;
};
