// Page table and page cache of a document.
//
// Lock order: the page-table lock before the page-cache lock (LoadPage ->
// GetCachePage, ClosePage -> CachePage), never the reverse.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <vector>

#include "api/ZRLog.h"
#include "model/Document_Private.h"
#include "model/OnceState.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrutility/ZRProcessMemory.h"

namespace {

// Both are struct types of Document_Private: a PageRef is the counted holder of one page, and a
// CacheNode is the list link that carries a PageRef while it is cached.
typedef Document_Private::PageRef PageRef;
typedef Document_Private::CacheNode CacheNode;

// Memory pressure: a working set at or above this, measured after a page has
// entered the cache, starts a clearing by score.
constexpr long long kClearCacheWorkingSet = 0x40000000LL;  // 1 GiB
// Clearing evicts batches while the working set stays at or above this.
constexpr long long kEvictWorkingSet = 0x33333333LL;  // 0.8 GiB
// When a clearing lowered the working set by this much or less, it is trimmed.
constexpr double kTrimDrop = 107374182.4;  // 0.1 GiB
// A trim and a fresh reading follow each batch, so a smaller batch stops nearer to the limit but
// trims more often.
constexpr int kEvictBatch = 10;
// Score of a cached page: idle milliseconds weigh for it, loads against it.
constexpr float kIdleWeight = 0.6f;
constexpr float kUseWeight = 0.4f;
// State of a signature load that failed.
constexpr int32_t kSignatureLoadFailed = 0x200000D;

// The steady clock never runs backwards, so the idle time of a page, a difference of two readings,
// cannot turn negative under it.
int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One clock for all documents of the process; null selects SteadyMilliseconds.
std::atomic<Document_Private::Clock> g_clock{nullptr};

// The weight a page brings into the cache.
int Weight(const PageRef* ref) { return ref->page ? ref->page->ParsedObjCount() : 0; }

// The working set in bytes, 0 when it cannot be read.
long long ReadWorkingSet() {
    uint64_t bytes = 0;
    if (!ZRGetProcessWorkingSet(&bytes)) {
        ZRLOG_ERROR("Error getting memory information.");
        // With 0, CachePage starts no clearing, and a clearing under way stops after its current
        // batch.
        return 0;
    }
    ZRLOG_TRACE("Physical Memory Usage (in bytes): : %lld", static_cast<long long>(bytes));
    return static_cast<long long>(bytes);
}

// The cache list of a document: node blocks, free list and linking. The caller
// holds the page-cache lock.
class CacheList {
public:
    // Holds no state but the reference: head, tail, counts and index live in Document_Private, so
    // short-lived instances can be made wherever the lock is held.
    explicit CacheList(Document_Private& d) : m_d(d) {}

    // Appends at the tail; false when no node could be allocated.
    bool Append(PageRef* ref) {
        // The node is obtained before anything is linked, so a failure leaves the list as it was
        // and the reference still belongs to the caller.
        CacheNode* node = TakeFree();
        if (!node) return false;
        node->ref = ref;
        // The key is the index under which the node enters the map. The page may be renumbered
        // later, so Unlink searches by this key and not by the page's present index.
        node->key = ref->page ? ref->page->PageIndex() : -1;
        node->weighted = Weight(ref) != 0;
        Index(node);
        // Nodes are added only at the tail, so a new node becomes the first weighted one only when
        // there is none yet.
        if (node->weighted && !m_d.m_pFirstWeighted) m_d.m_pFirstWeighted = node;
        node->pNext = nullptr;
        node->pPrev = m_d.m_pCacheTail;
        if (m_d.m_pCacheTail)
            m_d.m_pCacheTail->pNext = node;
        else
            m_d.m_pCacheHead = node;
        m_d.m_pCacheTail = node;
        ++m_d.m_cacheCount;
        return true;
    }

    // Unlinks the node, gives it back and answers its reference.
    PageRef* Unlink(CacheNode* node) {
        PageRef* ref = node->ref;
        auto it = m_d.m_cacheIndex.find(node->key);
        // Two cached pages can answer the same index while the map holds one of them, so the entry
        // is erased only when it belongs to this very node.
        if (it != m_d.m_cacheIndex.end() && it->second == node) {
            // m_cacheCount still includes this node, so the count less one is what remains. With
            // nodes for pages 4, 4 and 7 the map has two entries; unlinking the indexed 4 leaves
            // one entry for two nodes, and the index is marked for a rebuild.
            m_d.m_cacheIndex.erase(it);
            // Another node of the same index is now unindexed.
            if (m_d.m_cacheIndex.size() != static_cast<size_t>(m_d.m_cacheCount - 1)) m_d.MarkCacheIndexStale();
        }
        if (node == m_d.m_pFirstWeighted) {
            // Nodes before this one are not weighted, so the search for the successor only has to
            // look forward.
            CacheNode* next = node->pNext;
            while (next && !next->weighted) next = next->pNext;
            m_d.m_pFirstWeighted = next;
        }
        if (node->pPrev)
            node->pPrev->pNext = node->pNext;
        else
            m_d.m_pCacheHead = node->pNext;
        if (node->pNext)
            node->pNext->pPrev = node->pPrev;
        else
            m_d.m_pCacheTail = node->pPrev;
        node->ref = nullptr;
        node->pPrev = nullptr;
        // The node goes to the front of the free list and its pNext now links free nodes. A loop
        // that unlinks while walking must read the next node beforehand.
        node->pNext = m_d.m_pCacheFree;
        m_d.m_pCacheFree = node;
        // The last node takes all blocks with it, so no node pointer may be used after the cache
        // has become empty.
        if (--m_d.m_cacheCount == 0) ReleaseBlocks();
        return ref;
    }

    // Unlinks the node, takes its weight off the cache and answers its reference.
    PageRef* Take(CacheNode* node) {
        // The weight must be read before Unlink, which clears the node's reference and may release
        // its memory.
        m_d.m_cacheWeight -= Weight(node->ref);
        return Unlink(node);
    }

    // The cached node of a page index, null when none.
    CacheNode* Find(int index) {
        // The flag is cleared before the rebuild, so an insertion that fails during it sets the
        // flag again and the next Find makes another attempt.
        if (m_d.m_cacheIndexStale.exchange(false, std::memory_order_relaxed)) Reindex();
        auto it = m_d.m_cacheIndex.find(index);
        if (it == m_d.m_cacheIndex.end()) return nullptr;
        const PageRef* ref = it->second->ref;
        // The page is asked once more: if it was renumbered since it was indexed, the answer is
        // null and not a page of another position.
        return ref->page && ref->page->PageIndex() == index ? it->second : nullptr;
    }

private:
    // Indexes the node unless an older node holds its index; a failed insertion
    // leaves the index to be rebuilt.
    void Index(CacheNode* node) {
        try {
            // emplace leaves an existing entry alone. As nodes arrive at the tail and Reindex
            // walks from the head, the oldest node of an index wins.
            m_d.m_cacheIndex.emplace(node->key, node);
        } catch (const std::bad_alloc&) {
            m_d.MarkCacheIndexStale();
        }
    }

    // Walks the whole list and renews each key from the page's present index, so that Unlink finds
    // the entry under the new key afterwards.
    void Reindex() {
        m_d.m_cacheIndex.clear();
        for (CacheNode* node = m_d.m_pCacheHead; node; node = node->pNext) {
            node->key = node->ref->page ? node->ref->page->PageIndex() : -1;
            Index(node);
        }
    }

    // Takes the first free node, adding a block when there is none. The links it returns are
    // leftovers, which Append overwrites.
    CacheNode* TakeFree() {
        if (!m_d.m_pCacheFree) {
            CCA_Plex* block =
                CCA_Plex::Create(m_d.m_pCacheBlocks, Document_Private::kCacheBlockSize, sizeof(CacheNode));
            if (!block) return nullptr;
            CacheNode* nodes = static_cast<CacheNode*>(block->data());
            // Pushing from the last node to the first leaves node 0 at the front, so nodes are
            // handed out in memory order.
            for (int i = Document_Private::kCacheBlockSize - 1; i >= 0; --i) {
                nodes[i].pNext = m_d.m_pCacheFree;
                nodes[i].pPrev = nullptr;
                nodes[i].ref = nullptr;
                m_d.m_pCacheFree = nodes + i;
            }
        }
        CacheNode* node = m_d.m_pCacheFree;
        m_d.m_pCacheFree = node->pNext;
        return node;
    }

    // Runs when no node is in use. The map, the list ends, the first weighted node and the free
    // list all point into the blocks, so they are reset together with them.
    void ReleaseBlocks() {
        m_d.m_cacheIndex.clear();
        m_d.m_pFirstWeighted = nullptr;
        m_d.m_pCacheHead = m_d.m_pCacheTail = nullptr;
        m_d.m_pCacheFree = nullptr;
        if (m_d.m_pCacheBlocks) m_d.m_pCacheBlocks->FreeDataChain();
        m_d.m_pCacheBlocks = nullptr;
    }

    Document_Private& m_d;
};

}  // namespace

// ---- Document_Private

int64_t Document_Private::Now() {
    // The pointer is read once, so the null test and the call see the same clock even if SetClock
    // runs in between.
    Clock clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock() : SteadyMilliseconds();
}

// Null brings back the steady clock. Times already stamped in lastUse stay on the old clock's
// scale, so a change while pages are cached distorts their idle times.
void Document_Private::SetClock(Clock clock) { g_clock.store(clock, std::memory_order_release); }

// The count starts at 1 for the caller that asked for the page. InsertPage passes a null page and
// fills it in later. On null, the page still belongs to the caller.
Document_Private::PageRef* Document_Private::NewRef(IG_Page* page, int32_t useCount, int64_t lastUse) {
    auto* ref = new (std::nothrow) PageRef;
    if (!ref) return nullptr;
    ref->owned = true;
    ref->refCount = 1;
    ref->page = page;
    ref->lastUse = lastUse;
    ref->useCount = useCount;
    ref->freeOnClose = false;
    return ref;
}

// Deletes the page only when the reference owns it, then the reference itself, whatever its count.
// Null is accepted because callers pass empty table slots.
void Document_Private::FreeRef(PageRef* ref) {
    if (!ref) return;
    if (ref->owned && ref->page) delete ref->page;
    ref->page = nullptr;
    ref->refCount = 0;
    delete ref;
}

void Document_Private::ClosePageAtItsIndex(IG_Document* document, IG_Page* page, bool free) {
    // The lock spans both the question for the index and the close, so no edit can renumber the
    // page in between. ClosePage takes the same lock again, so it has to be recursive.
    CCA_MutexLock lock(&document->m_pPrivate->m_pageTableLock);
    document->ClosePage(page->PageIndex(), free);
}

// Takes over the reference in every case and may free it before returning, so the caller must not
// touch it or its page afterwards.
void Document_Private::CachePage(PageRef* ref) {
    if (!ref) return;
    CCA_MutexLock lock(&m_cacheLock);
    // A limit of zero or less switches the cache off: closed pages are freed at once.
    if (m_maxCacheWeight <= 0) {
        FreeRef(ref);
        return;
    }
    CacheList list(*this);
    if (!list.Append(ref)) {
        // No node for it: the page cannot be kept.
        FreeRef(ref);
        return;
    }
    // With a limit of 100 and cached weights 60 and 30, a new page of 40 makes 130; evicting the
    // 60 leaves 70 and stops. A page heavier than the limit by itself is evicted too, after the
    // weighted pages before it.
    m_cacheWeight += Weight(ref);

    // Evict from the oldest while over the limit; weightless pages stay.
    for (CacheNode* node = m_pFirstWeighted; node && m_cacheWeight > m_maxCacheWeight;) {
        // Read before Take, which turns pNext into a link of the free list.
        CacheNode* next = node->pNext;
        if (Weight(node->ref) != 0) FreeRef(list.Take(node));
        node = next;
    }

    const long long workingSet = ReadWorkingSet();
    if (workingSet >= kClearCacheWorkingSet) ClearCache(workingSet);
}

Document_Private::PageRef* Document_Private::GetCachePage(int index) {
    CCA_MutexLock lock(&m_cacheLock);
    CacheList list(*this);
    CacheNode* node = list.Find(index);
    if (!node) return nullptr;
    // The page leaves the cache and the caller owns the reference: it must go into the table, back
    // through CachePage, or be freed.
    PageRef* ref = list.Take(node);
    ++ref->useCount;
    ref->lastUse = Now();
    return ref;
}

// Lets callers pass a document that is null or has no private part yet.
void Document_Private::MarkCacheIndexStale(IG_Document* document) {
    if (document && document->m_pPrivate) document->m_pPrivate->MarkCacheIndexStale();
}

void Document_Private::ClearCache(long long workingSet) {
    ZRLOG_TRACE("Document_Private::ClearCache");
    // CachePage calls this with the lock already held, which again relies on a recursive lock.
    CCA_MutexLock lock(&m_cacheLock);

    // Candidates by score, highest first; equal scores keep their cache order.
    struct Candidate {
        float score;
        CacheNode* node;
    };
    std::vector<Candidate> candidates;
    const int64_t now = Now();
    for (CacheNode* node = m_pCacheHead; node; node = node->pNext) {
        const PageRef* ref = node->ref;
        if (ref->refCount != 0) continue;
        const float idle = static_cast<float>(now - ref->lastUse);
        // A page idle for 10000 ms and loaded 5 times scores 6000 - 2 = 5998. Loads therefore
        // decide only between pages with nearly equal idle times.
        candidates.push_back({idle * kIdleWeight - static_cast<float>(ref->useCount) * kUseWeight, node});
    }
    if (candidates.empty()) return;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    // Freed memory shows in the reading only once it is trimmed; a batch that
    // does not lower the reading ends the clearing rather than emptying the cache.
    long long last = workingSet;
    if (workingSet >= kEvictWorkingSet) {
        CacheList list(*this);
        size_t next = 0;
        long long previous = workingSet;
        for (;;) {
            // With 25 candidates the batches are 10, 10 and 5. The stored node pointers stay valid
            // because the lock is held and each node is taken once.
            for (int n = 0; n < kEvictBatch && next < candidates.size(); ++n) FreeRef(list.Take(candidates[next++].node));
            ZRTrimProcessWorkingSet();
            last = ReadWorkingSet();
            // Readings of 1.10, 0.95 and 0.96 GiB end here after the second batch: the mark of 0.8
            // is not reached, but the last batch brought no drop.
            if (next >= candidates.size() || last < kEvictWorkingSet || last >= previous) break;
            previous = last;
        }
    }
    // When the eviction above was skipped, last equals workingSet, so the drop is 0 and the trim
    // takes place.
    if (static_cast<double>(workingSet - last) <= kTrimDrop) ZRTrimProcessWorkingSet();
}

void Document_Private::ResetCacheSize(int count) {
    std::vector<PageRef*> evicted;
    {
        CCA_MutexLock lock(&m_cacheLock);
        // Stored atomically because MaxCacheCount reads it without the lock.
        zr::AtomicStore(m_maxCacheWeight, count);
        // Unlike CachePage, this takes every page from the head, weightless ones included. For
        // weights 0, 40 and 30 and a limit of 50, the first two go and 30 remains.
        CacheList list(*this);
        while (m_cacheWeight > m_maxCacheWeight && m_pCacheHead) evicted.push_back(list.Take(m_pCacheHead));
    }
    // Pages are deleted outside the lock: their destructors are the plugin's.
    for (PageRef* ref : evicted) FreeRef(ref);
}

void Document_Private::CloseAllPage() {
    // The cache lock is released before the table lock is taken, so the two are never nested here
    // in the wrong order.
    std::vector<PageRef*> freed;
    {
        CCA_MutexLock lock(&m_cacheLock);
        CacheList list(*this);
        while (m_pCacheHead) freed.push_back(list.Unlink(m_pCacheHead));
        // Unlink leaves the weight alone, so it is reset once for the whole list.
        m_cacheWeight = 0;
    }
    for (PageRef* ref : freed) FreeRef(ref);

    CCA_MutexLock lock(&m_pageTableLock);
    for (int i = 0; i < m_pageTable.GetSize(); ++i) {
        PageRef* ref = m_pageTable[i];
        // The slot is emptied before the page is deleted, so the table never holds a dead
        // reference. Counts and unsaved changes are ignored, so page pointers still held by
        // callers become invalid; the table keeps its length.
        m_pageTable[i] = nullptr;
        FreeRef(ref);
    }
}

// ---- Document_Private: page edits

void Document_Private::FixTableIndices(int from, int to, int delta) {
    // The range is inclusive and clamped to the table, so callers may pass a start behind the last
    // page, which does nothing. Only the number each page answers changes, not its slot.
    const int end = std::min(to, m_pageTable.GetSize() - 1);
    for (int i = std::max(from, 0); i <= end; ++i)
        if (PageRef* ref = m_pageTable[i])
            if (ref->page) ref->page->FixIndex(delta);
}

void Document_Private::FixCachedIndices(int low, int high, int delta) {
    CCA_MutexLock lock(&m_cacheLock);
    for (CacheNode* node = m_pCacheHead; node; node = node->pNext) {
        IG_Page* page = node->ref->page;
        if (!page) continue;
        // The range is compared with the page's own index, as the list is in order of caching and
        // not of pages.
        const int index = page->PageIndex();
        if (index >= low && index <= high) page->FixIndex(delta);
    }
}

void Document_Private::SwapCachedIndices(int a, int b) {
    CCA_MutexLock lock(&m_cacheLock);
    for (CacheNode* node = m_pCacheHead; node; node = node->pNext) {
        IG_Page* page = node->ref->page;
        if (!page) continue;
        // Read once per page, so a page just moved from a to b is not moved back. For a = 2 and b
        // = 5 the shifts are +3 and -3.
        const int index = page->PageIndex();
        if (index == a)
            page->FixIndex(b - a);
        else if (index == b)
            page->FixIndex(a - b);
    }
}

void Document_Private::RemoveEntries(int first, int last) {
    // Cached pages still carry the old numbers, so they are compared with the old length. Table
    // pages behind the gap are not renumbered here; RemovePage and RemovePages do that themselves.
    const int oldCount = m_pageTable.GetSize();
    const int count = last - first + 1;
    std::vector<PageRef*> removed(m_pageTable.GetData() + first, m_pageTable.GetData() + last + 1);
    m_pageTable.RemoveAt(first, count);
    {
        CCA_MutexLock lock(&m_cacheLock);
        CacheList list(*this);
        for (CacheNode* node = m_pCacheHead; node;) {
            CacheNode* next = node->pNext;
            if (IG_Page* page = node->ref->page) {
                const int index = page->PageIndex();
                // Removing pages 3 to 5 sends a cached page 4 to slot 1 of the removed ones, while
                // a cached page 7 becomes 4.
                if (index >= first && index <= last) {
                    // The first cached page of an index whose table entry was empty.
                    PageRef*& slot = removed[static_cast<size_t>(index - first)];
                    if (!slot) slot = list.Take(node);
                } else if (index > last && index < oldCount) {
                    page->FixIndex(-count);
                }
            }
            node = next;
        }
    }
    // Freed after the cache lock is released, so page destructors do not run under it.
    for (int i = count - 1; i >= 0; --i) FreeRef(removed[static_cast<size_t>(i)]);
}

void Document_Private::MoveEntries(int from, int to) {
    // Moving 2 to 5 shifts pages 3 to 5 by -1 and the moved page by +3; moving 5 to 2 shifts pages
    // 2 to 4 by +1. MovePage relies on this symmetry to undo a refused move.
    const int delta = to > from ? -1 : 1;
    const int low = to > from ? from + 1 : to;
    const int high = to > from ? to : from - 1;
    // Works on table positions, so it must run before the rotation, as must the lookup of the
    // moved entry.
    FixTableIndices(low, high, delta);
    PageRef** entries = m_pageTable.GetData();
    if (PageRef* moved = entries[from])
        if (moved->page) moved->page->FixIndex(to - from);
    // One step of rotation moves the entry and closes the gap: A B C D becomes B C D A when moving
    // down the table, and D A B C when moving up.
    if (to > from)
        std::rotate(entries + from, entries + from + 1, entries + to + 1);
    else
        std::rotate(entries + to, entries + from, entries + from + 1);

    // Taken out before the neighbours shift: after a move from 2 to 5 the old page 3 answers 2 and
    // could be mistaken for it. It returns at the tail as the newest page, with one more use
    // counted.
    PageRef* cached = GetCachePage(from);
    FixCachedIndices(low, high, delta);
    if (cached) {
        if (cached->page) cached->page->FixIndex(to - from);
        CachePage(cached);
    }
}

// ---- IG_Document: parsing, signatures, pages

ZRErrorCode IG_Document::ParseDocument() {
    ZRLOG_TRACE("IG_Document::ParseDocument");
    Document_Private* d = m_pPrivate;
    return static_cast<ZRErrorCode>(zr::RunOnce(d->m_parseState, d->m_parseLock, ZR_E_PARSE_DOCUMENT, [&] {
        ZRLOG_TRACE("%s, %s", "IG_Document::ParseDocument", "Real");
        // A refusal ends the run before the table is touched.
        if (!_ParseDocument()) return false;
        // The table is ready before the state says "parsed".
        const int count = _PageCount();
        if (count > 0) {
            // This lock is taken inside the parse, so callers must enter ParseDocument without
            // holding it.
            CCA_MutexLock lock(&d->m_pageTableLock);
            if (d->m_pageTable.SetSize(count)) {
                // Empty slots only reserve the positions; LoadPage fills them on demand.
                for (int i = 0; i < count; ++i) d->m_pageTable[i] = nullptr;
            } else {
                ZRLOG_ERROR("%s, pageCount(%d): out of memory", "IG_Document::ParseDocument", count);
            }
        }
        return true;
    }, "IG_Document::ParseDocument"));
}

int IG_Document::PageCount() const {
    ZRLOG_TRACE("IG_Document::PageCount");
    CCA_MutexLock lock(&m_pPrivate->m_pageTableLock);
    // The length of the table is the count, not the plugin's _PageCount(), so it follows the page
    // edits.
    return m_pPrivate->m_pageTable.GetSize();
}

IG_Page* IG_Document::LoadPage(int index) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Document::LoadPage", index);
    Document_Private* d = m_pPrivate;
    CCA_MutexLock lock(&d->m_pageTableLock);
    if (index < 0 || index >= d->m_pageTable.GetSize()) return nullptr;

    // An entry may stand at count 0, kept for its changes; loading it again simply raises the
    // count to 1.
    if (PageDataRef<IG_Page>* ref = d->m_pageTable[index]) {
        ++ref->refCount;
        ++ref->useCount;
        ref->lastUse = Document_Private::Now();
        return ref->page;
    }
    if (PageDataRef<IG_Page>* ref = d->GetCachePage(index)) {
        // Only the holder is counted here, as GetCachePage has already updated the uses and the
        // time.
        ++ref->refCount;
        d->m_pageTable[index] = ref;
        return ref->page;
    }
    // The plugin loads under the table lock, so two threads asking for the same page cannot both
    // load it.
    IG_Page* page =
        zr::Guard("IG_Document::LoadPage", static_cast<IG_Page*>(nullptr), [this, index] { return _LoadPage(index); });
    if (!page) return nullptr;
    PageDataRef<IG_Page>* ref = Document_Private::NewRef(page, 1, Document_Private::Now());
    if (!ref) {
        // No entry holds the page yet, so it has to be deleted here.
        delete page;
        return nullptr;
    }
    d->m_pageTable[index] = ref;
    return page;
}

IG_Page* IG_Document::LoadPageByID(unsigned pageID) {
    ZRLOG_TRACE("%s, pageID(%u)", "IG_Document::LoadPageByID", pageID);
    // Counts as a normal load, so it needs a matching ClosePage.
    return LoadPage(PageIndexByID(pageID));
}

void IG_Document::ClosePage(int index, bool free) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Document::ClosePage", index);
    Document_Private* d = m_pPrivate;
    CCA_MutexLock lock(&d->m_pageTableLock);
    if (index < 0 || index >= d->m_pageTable.GetSize()) return;
    PageDataRef<IG_Page>* ref = d->m_pageTable[index];
    // Nothing to give back: an unknown page, or one kept at count 0 for its changes.
    if (!ref || ref->refCount <= 0) return;

    --ref->refCount;
    // The wish to free is remembered until the last holder leaves: with two holders, a first close
    // with free and a second without still delete the page.
    if (free) ref->freeOnClose = true;
    // A modified page stays in its slot at count 0, so its changes survive until it is loaded
    // again.
    if (ref->refCount != 0 || (ref->page && ref->page->IsModified())) return;

    // Emptied first, because both branches below give the reference away.
    d->m_pageTable[index] = nullptr;
    if (ref->freeOnClose)
        Document_Private::FreeRef(ref);
    else
        d->CachePage(ref);
}

bool IG_Document::SignatureIsLoaded() const {
    ZRLOG_TRACE("IG_Document::SignatureIsLoaded");
    // Tells that a load was attempted: a failed one also leaves the unset state.
    return zr::AtomicLoad(m_pPrivate->m_signatureState) != zr::kStateUnset;
}

ZRErrorCode IG_Document::LoadSignature(int force) {
    ZRLOG_TRACE("IG_Document::LoadSignature");
    Document_Private* d = m_pPrivate;
    // A forced load runs the hook again whatever the stored state is and replaces that state;
    // without force, the hook goes through RunOnce.
    if (force != 0) {
        CCA_MutexLock lock(&d->m_parseLock);
        const bool loaded = zr::Guard("IG_Document::LoadSignature", false, [this] { return _LoadSignature(); });
        zr::AtomicStore(d->m_signatureState, loaded ? 0 : kSignatureLoadFailed);
        return static_cast<ZRErrorCode>(zr::AtomicLoad(d->m_signatureState));
    }
    return static_cast<ZRErrorCode>(
        zr::RunOnce(d->m_signatureState, d->m_parseLock, kSignatureLoadFailed, [&] { return _LoadSignature(); },
                    "IG_Document::LoadSignature"));
}

void IG_Document::SetMaxCacheCount(int count) {
    ZRLOG_TRACE("%s, cacheCount(%d)", "IG_Document::SetMaxCacheCount", count);
    // The limit is compared with the sum of parsed object counts, not with a number of pages.
    // Negative values become 0, which disables caching.
    m_pPrivate->ResetCacheSize(count < 0 ? 0 : count);
}

int IG_Document::MaxCacheCount() const {
    ZRLOG_TRACE("IG_Document::MaxCacheCount");
    return zr::AtomicLoad(m_pPrivate->m_maxCacheWeight);
}

CCA_MutexObject* IG_Document::GetMutexSave() {
    ZRLOG_TRACE("IG_Document::GetMutexSave");
    // The lock belongs to the document and must not be used after it is gone.
    return &m_pPrivate->m_saveLock;
}

void IG_Document::CloseAllPage() {
    ZRLOG_TRACE("IG_Document::CloseAllPage");
    m_pPrivate->CloseAllPage();
}

bool IG_Document::IsPointOnChar(const CCA_GPoint& point, int pageIndex) {
    // Gives the page back on every return below. As free is false, it can go to the cache for the
    // next query.
    IG_PageManager borrowed(this, pageIndex, false);
    IG_Page* page = borrowed.GetPage();
    if (!page) return false;
    if (!page->IsParsed()) page->ParseContent();
    IG_TextPage* textPage = page->TextPage(page->TextPageParseParam());
    if (!textPage) return false;
    // Text is prepared on the first query only; later ones find it ready.
    if (!textPage->IsPrepared() && !textPage->Prepare()) return false;
    return !textPage->CharBoxAtPoint(point, -1.0f).IsEmpty();
}

// ---- IG_PageManager

IG_PageManager::IG_PageManager(IG_Document* document, int index, bool free)
    : m_document(document), m_page(document ? document->LoadPage(index) : nullptr), m_index(index), m_free(free) {}

// The page is closed where it is now: an edit during the borrow may have moved it.
IG_PageManager::~IG_PageManager() {
    // Nothing is closed when the load failed, since no reference was counted.
    if (m_document && m_page) Document_Private::ClosePageAtItsIndex(m_document, m_page, m_free);
}

// Null when the page could not be loaded. The pointer is borrowed and should not outlive the
// manager.
IG_Page* IG_PageManager::GetPage() { return m_page; }
