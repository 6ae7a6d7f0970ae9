// A layer of a page: owns the appearance that holds its page objects.
#pragma once

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Appearance;
class IG_Page;
class IG_PageObject;
class G_TextUnit;
class CC_TextParagraphData;

class ZR_API IG_Layer {
public:
    // Deletes the appearance.
    virtual ~IG_Layer();
    virtual void Reserved1() {}
    // The page that holds the layer.
    virtual IG_Page* Page() = 0;
    virtual const IG_Appearance* Appearance() const;
    virtual IG_Appearance* Appearance();
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual bool AddText(const CCA_GRect& rect, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                         CC_TextParagraphData& paragraph, CCA_ArrayTemplate<IG_PageObject*>& objects,
                         ZRSharedPtr<const ZRJson> options);
    virtual bool EditParagraphText(const CCA_GRect& rect, CC_TextParagraphData& paragraph,
                                   CCA_ArrayTemplate<IG_PageObject*>& objects, ZRSharedPtr<const ZRJson> options);

    // Forwarded to the appearance. Inserting or removing a text object marks the
    // page's text changed first, whatever the outcome. Without an appearance they
    // answer null, 0 or false and mark nothing.
    IG_PageObject* InsertPageObject(IG_PageObject* object, int index);
    IG_PageObject* InsertPageObject(G_PageObjType type, int index, bool runtime);
    IG_PageObject* RemovePageObject(int index, bool keep);
    IG_PageObject* RemovePageObjectByID(unsigned id, bool keep);
    bool MovePageObjectToIndex(int curIndex, int srcIndex);
    IG_PageObject* PageObject(int index) const;
    IG_PageObject* PageObjectByID(unsigned id) const;
    int PageObjectCount() const;
    void ReloadPageObject();

    // A copy would delete the appearance twice.
    IG_Layer(const IG_Layer&) = delete;
    IG_Layer& operator=(const IG_Layer&) = delete;

protected:
    // Takes ownership of the appearance.
    explicit IG_Layer(IG_Appearance* appearance);

    IG_Appearance* m_pAppearance;

private:
    // Marks the page's text changed when the kind is Text.
    void MarkText(G_PageObjType type);
};
