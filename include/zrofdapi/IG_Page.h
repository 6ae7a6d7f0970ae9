// The abstract page that document-type plugins derive from.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Annot;
class IG_Document;
class IG_FormObject;
class IG_Layer;
class IG_OCRResult;
class IG_PageObject;
class IG_TextEdit;
class IG_TextPage;
class G_Action;
class G_AlignedPoint;
class G_PageObjInfo;
class G_TextUnit;
class G_TreeNode;
class CC_TextParagraphData;
class GisHandler;
class Page_Private;

// Options of a text-page analysis, passed to the plugin's _TextPage hook.
struct TextpageParseParam {
    bool IsMerge = false;
    bool IsRightToLeft = false;
    bool IsDeleteRepetitiveChar = false;
    bool Flag = true;  // always true
    int32_t Reserved = 0;
    bool IsStrictSplit = false;
};

// A page of a document. The library keeps its index and document, once-only
// parsing and annotation loading, the layer list, hit tests and the cached text
// pages; the plugin supplies the content through the pure operations and hooks.
// Pages are made by their document's _LoadPage or _InsertPage hook and live in the
// document's page table and cache.
//
// Threads: parsing, annotations and layers each have their own lock, so those
// calls may run on several threads at once; but LayerCount, the page-object hit
// tests and ClearPageInvisibleObject walk the layers without the layer lock and
// must not run beside InsertLayer or RemoveLayer. Ownership: the page belongs to its
// document; annotations, layers and text pages it returns belong to the page.
class ZR_API IG_Page {
public:
    virtual ~IG_Page();
    virtual float Width() = 0;
    virtual float Height() = 0;
    // Degrees.
    virtual int Rotation() = 0;
    virtual void Reserved1() {}
    virtual int PageIndex() const;
    virtual IG_Document* Document();
    virtual const IG_Document* Document() const;
    virtual bool IsParsed() const;
    // Once-only parse of the content: 0 or ZR_E_PARSE_PAGE.
    virtual ZRErrorCode ParseContent();
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual int TemplatePageCount();
    virtual unsigned TemplatePageID(int index);

    // Layers in drawing order.
    virtual int LayerCount() const;
    virtual IG_Layer* Layer(int index);
    virtual IG_Layer* InsertLayer(int index, bool flag);
    virtual bool RemoveLayer(int index);

    // Annotations.
    virtual bool AnnotIsLoaded() const;
    // Once-only load: 0 or ZR_E_LOAD_ANNOT.
    virtual ZRErrorCode LoadAnnot();
    virtual int AnnotCount() const;
    virtual IG_Annot* Annot(int index) const;
    virtual IG_Annot* AnnotByID(unsigned id) const;
    virtual IG_Annot* SealAnnotByID(unsigned id) const;
    virtual IG_Annot* InsertAnnot(IG_Annot* annot, int index);
    virtual IG_Annot* InsertAnnot(G_AnnotType type, const CCA_String& subType, int index, bool flag,
                                  ZRSharedPtr<const ZRJson> options);
    virtual IG_Annot* RemoveAnnot(int index, bool flag);
    virtual IG_Annot* RemoveAnnotByID(unsigned id, bool flag);

    // Hit tests; results are appended. `types` is a mask of kinds.
    virtual void AnnotsByPoint(CCA_ArrayTemplate<IG_Annot*>& out, const CCA_GPoint& point, float tolerance1,
                               float tolerance2, unsigned types, const CCA_String& subType,
                               ZRSharedPtr<const ZRJson> options);
    virtual void AnnotsByRect(CCA_ArrayTemplate<IG_Annot*>& out, const CCA_GRect& rect, unsigned types,
                              const CCA_String& subType, ZRSharedPtr<const ZRJson> options);
    virtual void FormObjectsByPoint(CCA_ArrayTemplate<IG_FormObject*>& out, const CCA_GPoint& point, unsigned types,
                                    ZRSharedPtr<const ZRJson> options);
    virtual void FormObjectsByRect(CCA_ArrayTemplate<IG_FormObject*>& out, const CCA_GRect& rect, unsigned types,
                                   ZRSharedPtr<const ZRJson> options);
    virtual void PageObjectsByPoint(CCA_ArrayTemplate<IG_PageObject*>& out, const CCA_GPoint& point, float tolerance1,
                                    float tolerance2, unsigned types, ZRSharedPtr<const ZRJson> options);
    virtual void PageObjectsByRect(CCA_ArrayTemplate<IG_PageObject*>& out, const CCA_GRect& rect, unsigned types,
                                   ZRSharedPtr<const ZRJson> options);

    virtual void Reserved4() {}
    virtual bool RemovePageObject(IG_PageObject* object);
    // Unsaved changes.
    virtual bool IsModified() = 0;
    // The page is usable.
    virtual bool IsValid() = 0;

    // Cached text pages; the page keeps ownership and deletes the ones it still
    // holds when it is destroyed (an unloaded one is the caller's).
    virtual IG_TextPage* TextPage(ZRSharedPtr<const ZRJson> options);
    virtual void UnloadTextPage();
    virtual IG_TextPage* TextEditPage(ZRSharedPtr<const ZRJson> options);
    virtual void UnloadTextEditPage();

    virtual CCA_ArrayTemplate<G_Action*> Actions();
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void SetPageSize(float width, float height, float x, float y);
    // Nothing for a width or height of 0 or less; respects the rotation.
    virtual void ChangePageSize(float width, float height, PageAlainType align);
    virtual CCA_GRect PageBox() = 0;
    virtual void Reserved7() {}
    virtual unsigned PageID() = 0;

    // Editing and content operations (defaults do nothing).
    virtual void SelectTextObjectIDs(const CCA_GRect& rect, CCA_ArrayTemplate<unsigned>& ids);
    virtual void SplitTextObjectsByRect(const CCA_GRect& rect, const CCA_ArrayTemplate<unsigned>& ids,
                                        CCA_ArrayTemplate<unsigned>& newIds);
    virtual bool AddText(const CCA_GRect& rect, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                         CC_TextParagraphData& paragraph, ZRSharedPtr<const ZRJson> options);
    virtual void ParagraphFromPoint(const CCA_GPoint& point, CC_TextParagraphData& paragraph);
    virtual bool EditParagraphText(const CCA_GRect& rect, CC_TextParagraphData& paragraph,
                                   ZRSharedPtr<const ZRJson> options);
    virtual IG_TextEdit* CreateTextEdit(const CCA_GPoint& point);
    virtual IG_TextEdit* CreateTextEdit(const CCA_GRect& rect);
    virtual void Reserved8() {}
    virtual bool CustomTagByPoint(float x, float y, G_TreeNode*& node, G_PageObjInfo*& info);
    virtual bool FlushToPackage();
    virtual bool InsertTextPage(IG_TextPage* textPage, CCA_GRect rect, CCA_Matrix matrix,
                                ZRSharedPtr<const ZRJson> options);
    virtual bool InsertOCRResult(IG_OCRResult* result, CCA_GRect rect1, CCA_GRect rect2, CCA_Matrix matrix,
                                 ZRSharedPtr<const ZRJson> options);
    virtual bool CropProtectedContent(const CCA_GRect& rect, ZRSharedPtr<const ZRJson> options);
    virtual void ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>& areas, bool flag, const CCA_WString& text,
                                 CCA_ObjArrayTemplate<CCA_GRect>& replaced);
    virtual bool JudgeObjVisible(IG_PageObject* object);
    virtual GisHandler* GetGeoHandler(const CCA_GPoint& point);
    virtual bool ErasePageContents(const CCA_ObjArrayTemplate<CCA_GPoint>& points, ZRSharedPtr<const ZRJson> options);
    virtual bool GetAlignedPoint(const CCA_GPoint& point, float tolerance, G_AlignedPoint& aligned,
                                 G_AlignedPointType type);
    virtual CCA_GRect GetContentBox(const float& margin);
    virtual bool IsDoubleLayer();
    virtual bool IsObjectExisted(G_PageObjType type);
    virtual CCA_ArrayTemplate<IG_Annot*> SealAnnots() const;

protected:
    // Sets the annotation state to loaded (true) or failed (false).
    virtual void ResetLoadAnnotFlag(bool loaded);
    virtual bool _ParseContent() = 0;
    virtual IG_Layer* _InsertLayer(int index, bool flag);
    virtual bool _RemoveLayer(int index);
    virtual bool _LoadAnnot() = 0;
    virtual int _AnnotCount() const;
    virtual IG_Annot* _Annot(int index) const;
    virtual IG_Annot* _InsertAnnot(IG_Annot* annot, int index, ZRSharedPtr<const ZRJson> options);
    virtual IG_Annot* _InsertAnnot(G_AnnotType type, const CCA_String& subType, int index, bool flag,
                                   ZRSharedPtr<const ZRJson> options);
    virtual IG_Annot* _RemoveAnnot(int index, bool flag);
    virtual IG_TextPage* _TextPage(TextpageParseParam param, const bool& ignoreTemplatePage,
                                   const bool& ignoreCropBox);
    virtual void _ChangePageSize(float width, float height, PageAlainType align);

public:
    // Page objects the plugin has parsed; the page cache weighs the page by it.
    int ParsedObjCount() const { return m_parsedObjCount; }
    // Removes the invisible page objects of one kind; answers how many.
    int ClearPageInvisibleObject(G_PageObjType type);
    // Marks the page's text changed (the cached text pages are rebuilt).
    void SetIsChangeText(bool changed);
    void SetTextPageParseParam(ZRSharedPtr<ZRJson> param);
    // A new object with "IsMerge", "IsRightToLeft" and "IsDeleteRepetitiveChar".
    ZRSharedPtr<ZRJson> TextPageParseParam();
    TextpageParseParam RebuildTextPageParseParam(ZRSharedPtr<const ZRJson> options);

    // A copy would free the private data twice.
    IG_Page(const IG_Page&) = delete;
    IG_Page& operator=(const IG_Page&) = delete;

protected:
    IG_Page(IG_Document* document, int pageIndex);
    // Adds `delta` to the page index (the document renumbers its pages).
    void FixIndex(int delta);

    int32_t m_parsedObjCount = 0;
    CCA_ArrayTemplate<IG_Layer*> m_layers;  // filled by the plugin; not owned by the base

private:
    Page_Private* m_pPrivate = nullptr;
    ZRSharedPtr<ZRJson> m_textPageParam;
    bool m_textChanged = false;
    bool m_textEditChanged = false;

    friend class IG_Document;
    friend class Document_Private;
};
