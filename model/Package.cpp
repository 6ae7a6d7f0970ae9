#include "zrofdapi/IG_Package.h"

#include <new>

#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Mutex.h"
#include "zrofdapi/IG_Document.h"

// Table of the package's loaded document versions.
class Package_Private {
public:
    // One loaded document version with its outstanding results.
    template <class T>
    struct DataRef {
        bool owned;        // the package deletes the object when the reference goes
        int32_t refCount;  // LoadDocument/Document/AddDocument results not yet closed
        T* object;
    };
    typedef DataRef<IG_Document> DocRef;
    // The loaded versions of one document index, in load order.
    typedef CCA_ArrayTemplate<DocRef*> Slot;

    bool InRange(int docIndex) const { return docIndex >= 0 && docIndex < m_table.GetSize(); }

    // The reference of `document` in the slot, or -1.
    static int Find(const Slot& slot, const IG_Document* document) {
        for (int i = 0; i < slot.GetSize(); ++i)
            if (slot[i] && slot[i]->object == document) return i;
        return -1;
    }

    // Appends a new owned reference (count 1); false when memory runs out.
    static bool AddRef(Slot& slot, IG_Document* document) {
        DocRef* ref = new (std::nothrow) DocRef{true, 1, document};
        if (!ref) return false;
        if (slot.Add(ref) >= 0) return true;
        delete ref;
        return false;
    }

    // Frees the reference records of `table`; with `deleteOwned` also the documents
    // they own.
    static void FreeRefs(const CCA_ObjArrayTemplate<Slot>& table, bool deleteOwned) {
        for (int i = 0; i < table.GetSize(); ++i) {
            for (int j = 0; j < table[i].GetSize(); ++j) {
                DocRef* ref = table[i][j];
                if (!ref) continue;
                if (deleteOwned && ref->owned) delete ref->object;
                delete ref;
            }
        }
    }

    // Every loaded document from slot `from` on learns its new index.
    void FixIndices(int from, int delta) {
        for (int i = from; i < m_table.GetSize(); ++i) {
            const Slot& slot = m_table[i];
            for (int j = 0; j < slot.GetSize(); ++j)
                if (slot[j] && slot[j]->object) slot[j]->object->FixDocIndex(delta);
        }
    }

    int32_t m_reserved = -1;
    CCA_ObjArrayTemplate<Slot> m_table;
    CCA_MutexObject m_lock;
};

IG_Package::IG_Package() : m_pPrivate(new Package_Private) { ZRLOG_TRACE("IG_Package::IG_Package"); }

IG_Package::~IG_Package() {
    ZRLOG_TRACE("IG_Package::~IG_Package");
    {
        CCA_MutexLock lock(&m_pPrivate->m_lock);
        // The documents stay their owners' business; only the bookkeeping goes.
        Package_Private::FreeRefs(m_pPrivate->m_table, false);
        m_pPrivate->m_table.RemoveAll();
    }
    delete m_pPrivate;
}

int IG_Package::DocumentCount() const { return m_pPrivate->m_table.GetSize(); }

void IG_Package::SetDocumentCount(int count) {
    // Loaded documents are forgotten (not deleted); their records go.
    auto& table = m_pPrivate->m_table;
    Package_Private::FreeRefs(table, false);
    table.RemoveAll();
    table.SetSize(count < 0 ? 0 : count);
}

IG_Document* IG_Package::Document(int docIndex, int versionIndex) {
    ZRLOG_TRACE("%s, docIndex(%d), versionIndex(%d)", "IG_Package::Document", docIndex, versionIndex);
    Package_Private* p = m_pPrivate;
    CCA_MutexLock lock(&p->m_lock);
    if (!p->InRange(docIndex)) return nullptr;
    const Package_Private::Slot& slot = p->m_table[docIndex];
    if (slot.GetSize() == 0 || versionIndex < -1) return nullptr;
    int wanted = versionIndex;
    if (wanted == -1) {
        IG_Document* first = nullptr;
        for (int i = 0; i < slot.GetSize() && !first; ++i)
            if (slot[i] && slot[i]->object) first = slot[i]->object;
        if (!first) return nullptr;
        const int count = first->VersionCount();
        if (count <= 0) return nullptr;
        wanted = count - 1;
    }
    for (int i = 0; i < slot.GetSize(); ++i) {
        Package_Private::DocRef* ref = slot[i];
        if (ref && ref->object && ref->object->VersionIndex() == wanted) {
            ++ref->refCount;
            return ref->object;
        }
    }
    return nullptr;
}

IG_Document* IG_Package::LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options) {
    ZRLOG_TRACE("%s, docIndex(%d), versionIndex(%d)", "IG_Package::LoadDocument", docIndex, versionIndex);
    Package_Private* p = m_pPrivate;
    CCA_MutexLock lock(&p->m_lock);
    if (!p->InRange(docIndex)) return nullptr;
    IG_Document* document = Document(docIndex, versionIndex);
    if (!document) {
        document = zr::Guard("IG_Package::LoadDocument", static_cast<IG_Document*>(nullptr),
                             [&] { return _LoadDocument(docIndex, versionIndex, options); });
        if (!document) return nullptr;
        if (!p->InRange(docIndex)) {
            // The hook changed the table under the call: nowhere to keep the document.
            delete document;
            return nullptr;
        }
        Package_Private::Slot& slot = p->m_table[docIndex];
        const int known = Package_Private::Find(slot, document);
        if (known >= 0) {
            // A version the table already holds: one more reference, never a second owner.
            ++slot[known]->refCount;
        } else if (!Package_Private::AddRef(slot, document)) {
            delete document;
            return nullptr;
        }
    }
    document->SetReadOnly(document->VersionIndex() != document->VersionCount() - 1);
    return document;
}

IG_Document* IG_Package::AddDocument(int docIndex) {
    ZRLOG_TRACE("%s, docIndex(%d)", "IG_Package::AddDocument", docIndex);
    Package_Private* p = m_pPrivate;
    auto& table = p->m_table;
    if (docIndex == -1) docIndex = table.GetSize() - 1;  // in front of the last document
    if (docIndex < 0 || docIndex > table.GetSize()) return nullptr;
    if (table.InsertAt(docIndex, Package_Private::Slot()) < 0) return nullptr;
    p->FixIndices(docIndex + 1, +1);

    IG_Document* document = zr::Guard("IG_Package::AddDocument", static_cast<IG_Document*>(nullptr),
                                      [&] { return _AddDocument(docIndex); });
    if (!document) {
        // No phantom document: the inserted slot goes again unless the hook filled it.
        if (p->InRange(docIndex) && table[docIndex].GetSize() == 0) {
            table.RemoveAt(docIndex);
            p->FixIndices(docIndex, -1);
        }
        return nullptr;
    }
    if (!p->InRange(docIndex)) {
        delete document;
        return nullptr;
    }
    Package_Private::Slot& slot = table[docIndex];
    if (slot.GetSize() == 0 && !Package_Private::AddRef(slot, document)) {
        delete document;
        return nullptr;
    }
    return document;
}

void IG_Package::CloseDocument(IG_Document* document, bool keep) {
    if (!document) return;
    ZRLOG_TRACE("%s, docIndex(%d), versionIndex(%d)", "IG_Package::CloseDocument", document->DocumentIndex(),
                document->VersionIndex());
    Package_Private* p = m_pPrivate;
    CCA_MutexLock lock(&p->m_lock);
    const int docIndex = document->DocumentIndex();
    if (!p->InRange(docIndex)) return;
    Package_Private::Slot& slot = p->m_table[docIndex];
    const int at = Package_Private::Find(slot, document);
    if (at < 0) return;
    Package_Private::DocRef* ref = slot[at];
    if (ref->refCount <= 0) return;  // no reference left to give back
    const int before = ref->refCount--;
    if (keep || before != 1 || document->IsModified()) return;
    slot.RemoveAt(at);
    if (ref->owned) delete ref->object;
    delete ref;
}

void IG_Package::CloseAllDocument() {
    Package_Private* p = m_pPrivate;
    CCA_MutexLock lock(&p->m_lock);
    // Empty the table before deleting, so that a document's destructor calling
    // back into the package finds nothing of itself.
    CCA_ObjArrayTemplate<Package_Private::Slot> taken;
    taken.Copy(p->m_table);
    p->m_table.RemoveAll();
    Package_Private::FreeRefs(taken, true);
}

bool IG_Package::SetSecParameter(IG_SecType, CCA_String, CCA_String) { return false; }
CCA_String IG_Package::GetSecParameter(IG_SecType, CCA_String) { return CCA_String(); }
bool IG_Package::RemoveSecParameter(IG_SecType, CCA_String) { return false; }
