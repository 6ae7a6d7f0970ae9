// Page edits of a document and its undo/redo stacks.
//
// Every edit asks CanModifyPages and parses the document before it takes the
// page-table lock (the parse takes that lock itself), then runs its hook and keeps
// the table and the cache in step under the lock: each loaded or cached page
// answers its position from PageIndex(). A hook that throws counts as one that
// did nothing: the table stays as it was.

#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "model/Document_Private.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"

namespace {

typedef Document_Private::PageRef PageRef;

// True when the document may be edited now: the plugin allows it and the table
// is parsed (an edit of an unparsed table would be wiped by the later parse).
bool MayEdit(IG_Document& document) { return document.CanModifyPages() && document.ParseDocument() == ZR_OK; }

// Two different pages of a table of `count`.
bool TwoPages(int a, int b, int count) { return a != b && a >= 0 && a < count && b >= 0 && b < count; }

}  // namespace

IG_Page* IG_Document::InsertPage(int index, float width, float height) {
    ZRLOG_TRACE("%s, index(%d), pageSize(%f, %f)", "IG_Document::InsertPage", index, static_cast<double>(width),
                static_cast<double>(height));
    if (!MayEdit(*this)) return nullptr;
    Document_Private* d = m_pPrivate;
    CCA_MutexLock lock(&d->m_pageTableLock);
    const int count = d->m_pageTable.GetSize();
    if (index < -1 || index >= count) index = -1;

    // Room for the entry first: once the plugin has made its page, it must find its place.
    PageRef* ref = Document_Private::NewRef(nullptr, 0, 0);
    if (!ref || !d->m_pageTable.SetSize(count + 1)) {
        delete ref;
        ZRLOG_ERROR("%s, pageCount(%d): out of memory", "IG_Document::InsertPage", count);
        return nullptr;
    }
    d->m_pageTable.SetSize(count);

    IG_Page* page = zr::Guard("IG_Document::InsertPage", static_cast<IG_Page*>(nullptr),
                              [&] { return _InsertPage(index, width, height); });
    if (!page) {
        delete ref;
        return nullptr;
    }
    ref->page = page;
    const int position = index == -1 ? count : index;
    d->m_pageTable.InsertAt(position, ref);
    if (index != -1) {
        d->FixTableIndices(index + 1, count, 1);
        d->FixCachedIndices(index, count, 1);
    }
    // The plugin may have made the page with another index (-1 on append).
    if (page->PageIndex() != position) page->FixIndex(position - page->PageIndex());
    page->ParseContent();
    return page;
}

bool IG_Document::RemovePage(int index) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Document::RemovePage", index);
    if (!MayEdit(*this)) return false;
    Document_Private* d = m_pPrivate;
    CCA_MutexLock lock(&d->m_pageTableLock);
    if (index < 0 || index >= d->m_pageTable.GetSize()) return false;
    // The page is still in the table.
    if (!zr::GuardVoid("IG_Document::RemovePage", [&] { _RemovePage(index); })) return false;
    d->RemoveEntries(index, index);
    d->FixTableIndices(index, d->m_pageTable.GetSize() - 1, -1);
    return true;
}

bool IG_Document::RemovePages(int first, int last) {
    ZRLOG_TRACE("%s, startIndex(%d), endIndex(%d)", "IG_Document::RemovePages", first, last);
    if (!MayEdit(*this)) return false;
    Document_Private* d = m_pPrivate;
    CCA_MutexLock lock(&d->m_pageTableLock);
    const int count = d->m_pageTable.GetSize();
    if (last == -1) last = count - 1;
    if (first < 0 || first > last || last >= count) return false;
    d->FixTableIndices(last + 1, count - 1, first - last - 1);
    if (!zr::GuardVoid("IG_Document::RemovePages", [&] { _RemovePages(first, last); })) {
        d->FixTableIndices(last + 1, count - 1, last + 1 - first);  // the numbers they had
        return false;
    }
    d->RemoveEntries(first, last);
    return true;
}

bool IG_Document::SwapPage(int first, int second) {
    ZRLOG_TRACE("%s, firstIndex(%d), secondIndex(%d)", "IG_Document::SwapPage", first, second);
    if (!MayEdit(*this)) return false;
    Document_Private* d = m_pPrivate;
    CCA_MutexLock lock(&d->m_pageTableLock);
    if (!TwoPages(first, second, d->m_pageTable.GetSize())) return false;
    const auto swap = [d, first, second] {
        PageRef* a = d->m_pageTable[first];
        PageRef* b = d->m_pageTable[second];
        d->m_pageTable[first] = b;
        d->m_pageTable[second] = a;
        if (b && b->page) b->page->FixIndex(first - second);
        if (a && a->page) a->page->FixIndex(second - first);
        d->SwapCachedIndices(first, second);
    };
    swap();
    if (zr::GuardVoid("IG_Document::SwapPage", [&] { _SwapPage(first, second); })) return true;
    swap();  // back to the order the plugin still has
    return false;
}

bool IG_Document::MovePage(int from, int to) {
    ZRLOG_TRACE("%s, fromIndex(%d), toIndex(%d)", "IG_Document::MovePage", from, to);
    if (!MayEdit(*this)) return false;
    Document_Private* d = m_pPrivate;
    CCA_MutexLock lock(&d->m_pageTableLock);
    if (!TwoPages(from, to, d->m_pageTable.GetSize())) return false;
    // The hook sees the new order; when it refuses, the old order comes back, so the
    // library and the plugin never disagree on it.
    d->MoveEntries(from, to);
    if (zr::Guard("IG_Document::MovePage", false, [&] { return _MovePage(from, to); })) return true;
    d->MoveEntries(to, from);
    return false;
}

// ---- undo and redo

namespace {

void Push(std::deque<UndoRedoAction*>& stack, UndoRedoAction* action) {
    if (action) stack.push_back(action);
}

UndoRedoAction* Pop(std::deque<UndoRedoAction*>& stack) {
    if (stack.empty()) return nullptr;
    UndoRedoAction* action = stack.back();
    stack.pop_back();
    return action;
}

void Clear(std::deque<UndoRedoAction*>& stack) {
    while (UndoRedoAction* action = Pop(stack)) delete action;
}

}  // namespace

void IG_Document::PushUndo(UndoRedoAction* action) { Push(m_undoStack, action); }
UndoRedoAction* IG_Document::PopUndo() { return Pop(m_undoStack); }
void IG_Document::PushRedo(UndoRedoAction* action) { Push(m_redoStack, action); }
UndoRedoAction* IG_Document::PopRedo() { return Pop(m_redoStack); }

void IG_Document::ClearUndoRedo() {
    Clear(m_undoStack);
    Clear(m_redoStack);
}
