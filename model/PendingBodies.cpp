// Provisional bodies of model operations whose real bodies live elsewhere in the
// library (page edits, comparison).
//
// Each one is a weak definition: a real definition anywhere in the library
// replaces it at link time. Until then an operation here does nothing and reports
// failure (null, false, 0, -1 or ZR_E_NOT_IMPLEMENTED); none of them pretends to
// work. Remove a body here once its real one exists, and the file with the last.
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"

#define ZR_PENDING __attribute__((weak))

// ---- IG_Document: page edits

ZR_PENDING IG_Page* IG_Document::InsertPage(int, float, float) { return nullptr; }
ZR_PENDING bool IG_Document::RemovePage(int) { return false; }
ZR_PENDING bool IG_Document::RemovePages(int, int) { return false; }
ZR_PENDING bool IG_Document::SwapPage(int, int) { return false; }
ZR_PENDING bool IG_Document::MovePage(int, int) { return false; }

// ---- IG_Document: comparison

ZR_PENDING ZRDocDiffResultType IG_Document::DiffDocument(IG_Document*, CCA_ArrayTemplate<ZRDocDiffResult>&,
                                                         ZRSharedPtr<const ZRJson>, IG_TaskMonitor*) {
    return ZRDocDiffResult_NoDocument;
}
