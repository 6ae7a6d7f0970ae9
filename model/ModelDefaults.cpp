// Default bodies of model operations whose full behaviour comes with later work:
// annotations.
//
// The plain forwards and lookups behave as they will; every other operation here
// does nothing and reports failure (null, false, 0, -1 or "no document"), so that
// none of them pretends to work. Replace a body here when its real one is written.
#include "model/IdLookup.h"
#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_PageObject.h"

// ---- IG_Annot

IG_Annot::~IG_Annot() {}
int IG_Annot::AnnotIndex() const {
    IG_Page* page = Page();
    if (!page) return -1;
    return zr::FindByID(page->AnnotCount(), ID(), [page](int i) { return page->Annot(i); }).first;
}
bool IG_Annot::GetControlPoints(CCA_ObjArrayTemplate<CCA_GPoint>&) { return false; }
void IG_Annot::applyAnnotProperties() {}
ZRSharedPtr<ZRJson> IG_Annot::ToJson(bool) { return ZRSharedPtr<ZRJson>(); }
void IG_Annot::FromJson(ZRSharedPtr<const ZRJson>) {}
void IG_Annot::UpdateAppearance(ZRSharedPtr<const ZRJson>) {}
