// Provisional bodies of model operations whose real bodies live elsewhere in the
// library (page table and cache, page base, comparison, character hit test).
//
// Each one is a weak definition: a real definition anywhere in the library
// replaces it at link time. Until then an operation here does nothing and reports
// failure (null, false, 0, -1 or ZR_E_NOT_IMPLEMENTED); none of them pretends to
// work. Remove a body here once its real one exists, and the file with the last.
#include "model/Document_Private.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"

#define ZR_PENDING __attribute__((weak))

// ---- IG_Document: page table, page cache, signatures, page edits

ZR_PENDING void IG_Document::SetMaxCacheCount(int) {}
ZR_PENDING int IG_Document::MaxCacheCount() const { return 0; }
ZR_PENDING ZRErrorCode IG_Document::ParseDocument() { return ZR_E_NOT_IMPLEMENTED; }
ZR_PENDING int IG_Document::PageCount() const { return 0; }
ZR_PENDING IG_Page* IG_Document::LoadPage(int) { return nullptr; }
ZR_PENDING IG_Page* IG_Document::LoadPageByID(unsigned) { return nullptr; }
ZR_PENDING void IG_Document::ClosePage(int, bool) {}
ZR_PENDING bool IG_Document::SignatureIsLoaded() const { return false; }
ZR_PENDING ZRErrorCode IG_Document::LoadSignature(int) { return ZR_E_NOT_IMPLEMENTED; }
ZR_PENDING IG_Page* IG_Document::InsertPage(int, float, float) { return nullptr; }
ZR_PENDING bool IG_Document::RemovePage(int) { return false; }
ZR_PENDING bool IG_Document::RemovePages(int, int) { return false; }
ZR_PENDING bool IG_Document::SwapPage(int, int) { return false; }
ZR_PENDING bool IG_Document::MovePage(int, int) { return false; }
ZR_PENDING void IG_Document::CloseAllPage() {}
ZR_PENDING CCA_MutexObject* IG_Document::GetMutexSave() { return &m_pPrivate->m_saveLock; }

// ---- IG_Document: comparison and character hit test

ZR_PENDING ZRDocDiffResultType IG_Document::DiffDocument(IG_Document*, CCA_ArrayTemplate<ZRDocDiffResult>&,
                                                         ZRSharedPtr<const ZRJson>, IG_TaskMonitor*) {
    return ZRDocDiffResult_NoDocument;
}
ZR_PENDING bool IG_Document::IsPointOnChar(const CCA_GPoint&, int) { return false; }

// ---- IG_Page

ZR_PENDING IG_Page::IG_Page(IG_Document*, int) {}
ZR_PENDING IG_Page::~IG_Page() {}
ZR_PENDING int IG_Page::PageIndex() const { return -1; }
ZR_PENDING IG_Document* IG_Page::Document() { return nullptr; }
ZR_PENDING const IG_Document* IG_Page::Document() const { return nullptr; }
ZR_PENDING bool IG_Page::IsParsed() const { return false; }
ZR_PENDING ZRErrorCode IG_Page::ParseContent() { return ZR_E_NOT_IMPLEMENTED; }
ZR_PENDING int IG_Page::TemplatePageCount() { return 0; }
ZR_PENDING unsigned IG_Page::TemplatePageID(int) { return 0; }
ZR_PENDING int IG_Page::LayerCount() const { return 0; }
ZR_PENDING IG_Layer* IG_Page::Layer(int) { return nullptr; }
ZR_PENDING IG_Layer* IG_Page::InsertLayer(int, bool) { return nullptr; }
ZR_PENDING bool IG_Page::RemoveLayer(int) { return false; }
ZR_PENDING bool IG_Page::AnnotIsLoaded() const { return false; }
ZR_PENDING ZRErrorCode IG_Page::LoadAnnot() { return ZR_E_NOT_IMPLEMENTED; }
ZR_PENDING int IG_Page::AnnotCount() const { return 0; }
ZR_PENDING IG_Annot* IG_Page::Annot(int) const { return nullptr; }
ZR_PENDING IG_Annot* IG_Page::AnnotByID(unsigned) const { return nullptr; }
ZR_PENDING IG_Annot* IG_Page::SealAnnotByID(unsigned) const { return nullptr; }
ZR_PENDING IG_Annot* IG_Page::InsertAnnot(IG_Annot*, int) { return nullptr; }
ZR_PENDING IG_Annot* IG_Page::InsertAnnot(G_AnnotType, const CCA_String&, int, bool, ZRSharedPtr<const ZRJson>) {
    return nullptr;
}
ZR_PENDING IG_Annot* IG_Page::RemoveAnnot(int, bool) { return nullptr; }
ZR_PENDING IG_Annot* IG_Page::RemoveAnnotByID(unsigned, bool) { return nullptr; }
ZR_PENDING void IG_Page::AnnotsByPoint(CCA_ArrayTemplate<IG_Annot*>&, const CCA_GPoint&, float, float, unsigned,
                                       const CCA_String&, ZRSharedPtr<const ZRJson>) {}
ZR_PENDING void IG_Page::AnnotsByRect(CCA_ArrayTemplate<IG_Annot*>&, const CCA_GRect&, unsigned, const CCA_String&,
                                      ZRSharedPtr<const ZRJson>) {}
ZR_PENDING void IG_Page::FormObjectsByPoint(CCA_ArrayTemplate<IG_FormObject*>&, const CCA_GPoint&, unsigned,
                                            ZRSharedPtr<const ZRJson>) {}
ZR_PENDING void IG_Page::FormObjectsByRect(CCA_ArrayTemplate<IG_FormObject*>&, const CCA_GRect&, unsigned,
                                           ZRSharedPtr<const ZRJson>) {}
ZR_PENDING void IG_Page::PageObjectsByPoint(CCA_ArrayTemplate<IG_PageObject*>&, const CCA_GPoint&, float, float,
                                            unsigned, ZRSharedPtr<const ZRJson>) {}
ZR_PENDING void IG_Page::PageObjectsByRect(CCA_ArrayTemplate<IG_PageObject*>&, const CCA_GRect&, unsigned,
                                           ZRSharedPtr<const ZRJson>) {}
ZR_PENDING bool IG_Page::RemovePageObject(IG_PageObject*) { return false; }
ZR_PENDING IG_TextPage* IG_Page::TextPage(ZRSharedPtr<const ZRJson>) { return nullptr; }
ZR_PENDING void IG_Page::UnloadTextPage() {}
ZR_PENDING IG_TextPage* IG_Page::TextEditPage(ZRSharedPtr<const ZRJson>) { return nullptr; }
ZR_PENDING void IG_Page::UnloadTextEditPage() {}
ZR_PENDING CCA_ArrayTemplate<G_Action*> IG_Page::Actions() { return CCA_ArrayTemplate<G_Action*>(); }
ZR_PENDING void IG_Page::SetPageSize(float, float, float, float) {}
ZR_PENDING void IG_Page::ChangePageSize(float, float, PageAlainType) {}
ZR_PENDING void IG_Page::SelectTextObjectIDs(const CCA_GRect&, CCA_ArrayTemplate<unsigned>&) {}
ZR_PENDING void IG_Page::SplitTextObjectsByRect(const CCA_GRect&, const CCA_ArrayTemplate<unsigned>&,
                                                CCA_ArrayTemplate<unsigned>&) {}
ZR_PENDING bool IG_Page::AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&, CC_TextParagraphData&,
                                 ZRSharedPtr<const ZRJson>) {
    return false;
}
ZR_PENDING void IG_Page::ParagraphFromPoint(const CCA_GPoint&, CC_TextParagraphData&) {}
ZR_PENDING bool IG_Page::EditParagraphText(const CCA_GRect&, CC_TextParagraphData&, ZRSharedPtr<const ZRJson>) {
    return false;
}
ZR_PENDING IG_TextEdit* IG_Page::CreateTextEdit(const CCA_GPoint&) { return nullptr; }
ZR_PENDING IG_TextEdit* IG_Page::CreateTextEdit(const CCA_GRect&) { return nullptr; }
ZR_PENDING bool IG_Page::CustomTagByPoint(float, float, G_TreeNode*&, G_PageObjInfo*&) { return false; }
ZR_PENDING bool IG_Page::FlushToPackage() { return false; }
ZR_PENDING bool IG_Page::InsertTextPage(IG_TextPage*, CCA_GRect, CCA_Matrix, ZRSharedPtr<const ZRJson>) {
    return false;
}
ZR_PENDING bool IG_Page::InsertOCRResult(IG_OCRResult*, CCA_GRect, CCA_GRect, CCA_Matrix, ZRSharedPtr<const ZRJson>) {
    return false;
}
ZR_PENDING bool IG_Page::CropProtectedContent(const CCA_GRect&, ZRSharedPtr<const ZRJson>) { return false; }
ZR_PENDING void IG_Page::ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>&, bool, const CCA_WString&,
                                         CCA_ObjArrayTemplate<CCA_GRect>&) {}
ZR_PENDING bool IG_Page::JudgeObjVisible(IG_PageObject*) { return false; }
ZR_PENDING GisHandler* IG_Page::GetGeoHandler(const CCA_GPoint&) { return nullptr; }
ZR_PENDING bool IG_Page::ErasePageContents(const CCA_ObjArrayTemplate<CCA_GPoint>&, ZRSharedPtr<const ZRJson>) {
    return false;
}
ZR_PENDING bool IG_Page::GetAlignedPoint(const CCA_GPoint&, float, G_AlignedPoint&, G_AlignedPointType) {
    return false;
}
ZR_PENDING CCA_GRect IG_Page::GetContentBox(const float&) { return CCA_GRect(); }
ZR_PENDING bool IG_Page::IsDoubleLayer() { return false; }
ZR_PENDING bool IG_Page::IsObjectExisted(G_PageObjType) { return false; }
ZR_PENDING CCA_ArrayTemplate<IG_Annot*> IG_Page::SealAnnots() const { return CCA_ArrayTemplate<IG_Annot*>(); }
ZR_PENDING void IG_Page::ResetLoadAnnotFlag(bool) {}
ZR_PENDING IG_Layer* IG_Page::_InsertLayer(int, bool) { return nullptr; }
ZR_PENDING bool IG_Page::_RemoveLayer(int) { return false; }
ZR_PENDING int IG_Page::_AnnotCount() const { return 0; }
ZR_PENDING IG_Annot* IG_Page::_Annot(int) const { return nullptr; }
ZR_PENDING IG_Annot* IG_Page::_InsertAnnot(IG_Annot*, int, ZRSharedPtr<const ZRJson>) { return nullptr; }
ZR_PENDING IG_Annot* IG_Page::_InsertAnnot(G_AnnotType, const CCA_String&, int, bool, ZRSharedPtr<const ZRJson>) {
    return nullptr;
}
ZR_PENDING IG_Annot* IG_Page::_RemoveAnnot(int, bool) { return nullptr; }
ZR_PENDING IG_TextPage* IG_Page::_TextPage(TextpageParseParam, const bool&, const bool&) { return nullptr; }
ZR_PENDING void IG_Page::_ChangePageSize(float, float, PageAlainType) {}
ZR_PENDING int IG_Page::ClearPageInvisibleObject(G_PageObjType) { return 0; }
