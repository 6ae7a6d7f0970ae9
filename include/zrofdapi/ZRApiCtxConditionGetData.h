// Condition search: text lines of a context's document that satisfy a list of
// conditions, and three lookups built on it (text in a rectangle, the value after
// a key word, the box of a string inside an area).
//
// It works through the document's plugin: its text search object and the text
// pages of its pages. A text page is taken over from its page (built once per
// page and object, deleted with the object), so:
//   - the object must not outlive the context's document;
//   - it must not run beside other users of the same document's text pages
//     (rendering, comparison, character hit tests on another thread): a page
//     hands one text page to all its callers.
//
// Doubles compare with eps = 1e-5 on d = observed - value: greater d > eps, less
// d < -eps, equal |d| <= eps, greater or equal d >= -eps, less or equal d <= eps
// (a value exactly at an "or equal" bound matches).
#pragma once

#include <cstdint>
#include <vector>

#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;

// One condition on a text line.
struct ZR_API JUDGE_DATA {
    // What is tested.
    enum Code {
        kLeft = 51,          // left of the line box (double)
        kTop = 52,           // top of the line box (double)
        kRight = 53,         // right of the line box (double)
        kBottom = 54,        // bottom of the line box (double)
        kCharInt = 55,       // Ints[1] of the first non-blank character (unsigned)
        kHeight = 56,        // bottom - top of the line box (double)
        kText = 58,          // line text, ":" -> "：" and "," -> "，" (wide string)
        kPage = 59,          // page selection (integer), not a line test
        kCharByte = 60,      // Bytes[0] of the first non-blank character (integer)
        kStopAtFirst = 61,   // stop after the first page with a match, not a line test
        kTextBytes = 62,     // UTF-8 bytes of the line text without blanks (integer)
        kCharFlag1 = 63,     // Bytes[1] of the first non-blank character (unsigned)
        kCharFlag2 = 64,     // Bytes[2]
        kCharFlag3 = 65,     // Bytes[3]
    };
    enum Operator {
        kGreater = 11,
        kLess = 12,
        kEqual = 13,
        kGreaterOrEqual = 14,
        kLessOrEqual = 15,
        kContains = 16,
        kNotContains = 17,
        kAllCharsIn = 18,  // every character of the observed text occurs in the value
        kNotEqual = 19,
    };
    enum ValueType { kInt = 1, kDouble = 2, kNarrow = 3, kWide = 4, kUnsigned = 5 };

    int code = 0;
    int op = 0;
    int valueType = 0;
    int intValue = 0;        // for kInt
    int secondIntValue = 0;  // for kUnsigned (compared as unsigned)
    double doubleValue = 0;  // for kDouble
    CCA_String text;         // for kNarrow (UTF-8)
    CCA_WString wtext;       // for kWide

    static JUDGE_DATA Int(int code, int op, int value);
    static JUDGE_DATA Unsigned(int code, int op, unsigned value);
    static JUDGE_DATA Double(int code, int op, double value);
    static JUDGE_DATA Narrow(int code, int op, const CCA_String& value);
    static JUDGE_DATA Wide(int code, int op, const CCA_WString& value);
};

// One feature: conditions that a line must all satisfy.
struct ZR_API FEATURE_JUDGE_DATA {
    std::vector<JUDGE_DATA> judges;
    int pageIndex = -1;  // the page being evaluated (set by the search)
};

// One matched line.
struct ZR_API ConditionLineResult {
    CCA_WString text;  // with the replacements of code 58
    float left = 0, top = 0, right = 0, bottom = 0;
    int pageIndex = -1;
    IG_TextChar firstChar;  // the line's first character
};

// The result of a search.
struct ZR_API OFD_OfficalData {
    bool found = false;
    std::vector<ConditionLineResult> lines;
};

class ConditionGetData_Private;

class ZR_API ZRApiCtxConditionGetData {
public:
    // A null context or one without a document gives an object that finds nothing.
    explicit ZRApiCtxConditionGetData(IZRApiContext* context);
    // A copy works on the same context with its own search object and cache.
    ZRApiCtxConditionGetData(const ZRApiCtxConditionGetData& other);
    ZRApiCtxConditionGetData& operator=(const ZRApiCtxConditionGetData& other);
    virtual ~ZRApiCtxConditionGetData();

    // Empties the result, runs each feature in order; true when a line was found.
    bool GetTextDataFromVJudgeData(std::vector<FEATURE_JUDGE_DATA>& features, OFD_OfficalData* result,
                                   bool ascending);
    // UTF-8 text of a page inside `rect`.
    CCA_String GetTextByRect(const CCA_GRect& rect, int pageIndex);
    // The lines of a page inside `rect`.
    bool GetTextByRect(const CCA_GRect& rect, int pageIndex, OFD_OfficalData* result);
    // The text after `key` in the topmost line that contains it. Options: "PageIndex"
    // (0), "DelKey" (true), bounds "MinTop", "MinLeft", "MaxRight", "MaxBottom".
    bool GetVInfoByWstring(const CCA_WString& key, CCA_String& out, ZRSharedPtr<const ZRJson> options);
    // The box of the first occurrence of `text` on the page that lies inside `area`.
    bool SearchDataStrGRect(const CCA_WString& text, CCA_GRect& outBox, const CCA_GRect& area, int pageIndex);

    IZRApiContext* Context() const { return m_context; }

protected:
    void FreePrivate();

private:
    void InitPrivate();
    IG_TextPage* TextPageOf(int pageIndex);
    void DealWithJudgeData(FEATURE_JUDGE_DATA& feature, OFD_OfficalData* result, bool ascending);
    void TextPageJudgeData(IG_TextPage* textPage, FEATURE_JUDGE_DATA& feature, OFD_OfficalData* result);
    bool TextLineJudgeData(IG_TextPage* textPage, const IG_TextLine* line, const JUDGE_DATA& judge);
    bool JudgeLineAttr(const IG_TextLine* line, const JUDGE_DATA& judge, int code);

    IZRApiContext* m_context;
    ConditionGetData_Private* m_pPrivate;
};
