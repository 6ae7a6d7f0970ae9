// Ordered container of the page objects of a layer or an annotation.
#pragma once

#include "zrbase/CCA_Mutex.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_PageObject;

namespace apicorecommon {
class TextEdit_TextParagraphData;
}

// The library part: index rules, the container lock and the JSON form. The plugin
// derives the real container and keeps (and owns) the objects behind the hooks.
//
// Threads: lookups and changes hold the container lock (PageObjectCount takes
// none), so they may run on several threads at once; an object a lookup answered
// may be removed, and freed, by another thread before the caller uses it.
class ZR_API IG_Appearance {
public:
    virtual ~IG_Appearance();
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    // The number of objects (no lock).
    virtual int PageObjectCount();
    // The first object with this id, null when none.
    virtual IG_PageObject* PageObjectByID(unsigned id);
    // Null below -1 and at or beyond the count; -1 is passed on to the hook.
    virtual IG_PageObject* PageObject(int index);

protected:
    virtual void _ReloadPageObject();

public:
    virtual void ProcessTextForUnderlineAndRC(const apicorecommon::TextEdit_TextParagraphData& paragraph);

protected:
    virtual int _PageObjectCount();
    virtual IG_PageObject* _PageObject(int index);
    virtual IG_PageObject* _InsertPageObject(IG_PageObject* object, int index);
    virtual IG_PageObject* _InsertPageObject(G_PageObjType type, int index, bool runtime);
    // `keep` true: the hook hands the removed object over; false: it discards it.
    virtual IG_PageObject* _RemovePageObject(int index, bool keep);

public:
    // An index below -1 or at or beyond the count appends (-1). The hook answers
    // null when it did not take the object; a null object never reaches it.
    IG_PageObject* InsertPageObject(IG_PageObject* object, int index);
    IG_PageObject* InsertPageObject(G_PageObjType type, int index, bool runtime);
    // Null outside 0 to count - 1.
    IG_PageObject* RemovePageObject(int index, bool keep);
    IG_PageObject* RemovePageObjectByID(unsigned id, bool keep);
    // Moves the object at curIndex in front of the one at srcIndex (to the end when
    // srcIndex is the count): _RemovePageObject(curIndex, true), then
    // _InsertPageObject(object, srcIndex - 1 when curIndex < srcIndex, else srcIndex).
    // False for indices out of range, when the removal gives null, and when the
    // insertion gives null: the object is then put back at curIndex (and deleted
    // when that is refused too).
    bool MovePageObjectToIndex(int curIndex, int srcIndex);
    // Replaces every object with those of a JSON array (each element's "Type" and
    // "RunTime" make the object, which then reads the element); anything else
    // changes nothing. Objects are removed last first, with keep false.
    void FromJson(ZRSharedPtr<const ZRJson> json);
    // A JSON array of the objects' own forms; null objects and empty forms are skipped.
    ZRSharedPtr<ZRJson> ToJson();

protected:
    IG_Appearance() = default;
    // A copy gets a lock of its own.
    IG_Appearance(const IG_Appearance&) = default;
    IG_Appearance& operator=(const IG_Appearance&) = default;

    CCA_MutexObject m_lock;

    friend class IG_Layer;
};
