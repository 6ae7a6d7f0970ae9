#include "zrofdapi/ZRApiCtxConditionGetData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IZRApiContext.h"

// ---- conditions

JUDGE_DATA JUDGE_DATA::Int(int code, int op, int value) {
    JUDGE_DATA j;
    j.code = code;
    j.op = op;
    j.valueType = kInt;
    j.intValue = value;
    return j;
}

JUDGE_DATA JUDGE_DATA::Unsigned(int code, int op, unsigned value) {
    JUDGE_DATA j = Int(code, op, 0);
    j.valueType = kUnsigned;
    j.secondIntValue = static_cast<int>(value);
    return j;
}

JUDGE_DATA JUDGE_DATA::Double(int code, int op, double value) {
    JUDGE_DATA j = Int(code, op, 0);
    j.valueType = kDouble;
    j.doubleValue = value;
    return j;
}

JUDGE_DATA JUDGE_DATA::Narrow(int code, int op, const CCA_String& value) {
    JUDGE_DATA j = Int(code, op, 0);
    j.valueType = kNarrow;
    j.text = value;
    return j;
}

JUDGE_DATA JUDGE_DATA::Wide(int code, int op, const CCA_WString& value) {
    JUDGE_DATA j = Int(code, op, 0);
    j.valueType = kWide;
    j.wtext = value;
    return j;
}

// ---- private block

class ConditionGetData_Private {
public:
    ~ConditionGetData_Private() {
        for (auto& entry : textPages) delete entry.second;
        delete search;
    }
    IG_Document* document = nullptr;
    IG_TextSearch* search = nullptr;
    int createValue = 0;
    std::map<int, IG_TextPage*> textPages;  // owned
};

namespace {

const double kEps = 1e-5;

// The line text as results and code 58 see it.
CCA_WString ReplacedText(const CCA_WString& text) {
    CCA_WString s(text);
    s.Replace(L':', L'\uFF1A');
    s.Replace(L',', L'\uFF0C');
    return s;
}

const IG_TextChar* FirstNonBlank(const IG_TextLine* line) {
    for (int i = 0; i < line->CharCount(); ++i) {
        const IG_TextChar* c = line->Char(i);
        if (c && c->Unicode != 32) return c;
    }
    return nullptr;
}

template <class T>
bool Compare(T observed, T value, int op) {
    switch (op) {
    case JUDGE_DATA::kGreater: return observed > value;
    case JUDGE_DATA::kLess: return observed < value;
    case JUDGE_DATA::kEqual: return observed == value;
    case JUDGE_DATA::kGreaterOrEqual: return observed >= value;
    case JUDGE_DATA::kLessOrEqual: return observed <= value;
    case JUDGE_DATA::kNotEqual: return observed != value;
    default: return false;
    }
}

bool CompareDouble(double observed, double value, int op) {
    const double d = observed - value;
    switch (op) {
    case JUDGE_DATA::kGreater: return d > kEps;
    case JUDGE_DATA::kLess: return d < -kEps;
    case JUDGE_DATA::kEqual: return std::fabs(d) <= kEps;
    case JUDGE_DATA::kGreaterOrEqual: return d >= -kEps;
    case JUDGE_DATA::kLessOrEqual: return d <= kEps;
    default: return false;
    }
}

bool CompareText(const std::wstring& observed, const std::wstring& value, int op) {
    switch (op) {
    case JUDGE_DATA::kEqual: return observed == value;
    case JUDGE_DATA::kContains: return observed.find(value) != std::wstring::npos;
    case JUDGE_DATA::kNotContains: return observed.find(value) == std::wstring::npos;
    case JUDGE_DATA::kAllCharsIn:
        return !observed.empty() &&
               std::all_of(observed.begin(), observed.end(),
                           [&](wchar_t c) { return value.find(c) != std::wstring::npos; });
    default: return false;
    }
}

// What a line shows for one condition code: a number or a text.
struct Observed {
    bool isText = false;
    double number = 0;
    CCA_WString text;
};

// Compares by the condition's value type; a number never matches a text value
// and a text never matches a number.
bool JudgeValue(const Observed& observed, const JUDGE_DATA& judge) {
    switch (judge.valueType) {
    case JUDGE_DATA::kInt:
        return !observed.isText && Compare<double>(observed.number, judge.intValue, judge.op);
    case JUDGE_DATA::kUnsigned:
        return !observed.isText &&
               Compare<double>(observed.number, static_cast<unsigned>(judge.secondIntValue), judge.op);
    case JUDGE_DATA::kDouble: return !observed.isText && CompareDouble(observed.number, judge.doubleValue, judge.op);
    // Text values get the line text's replacements, so that ":" and "," in them match.
    // A narrow value that is not UTF-8 converts to an empty text and matches nothing.
    case JUDGE_DATA::kNarrow: {
        if (!observed.isText) return false;
        const CCA_WString value = CCA_StringConverter::utf8_to_unicode(judge.text);
        if (value.IsEmpty() && !judge.text.IsEmpty()) return false;
        return CompareText(observed.text.str(), ReplacedText(value).str(), judge.op);
    }
    case JUDGE_DATA::kWide:
        return observed.isText && CompareText(observed.text.str(), ReplacedText(judge.wtext).str(), judge.op);
    default: return false;
    }
}

bool ObservedOf(const IG_TextLine* line, const IG_TextChar& first, int code, Observed& out) {
    const CCA_GRect box = line->Box();
    switch (code) {
    case JUDGE_DATA::kLeft: out.number = box.left; return true;
    case JUDGE_DATA::kTop: out.number = box.top; return true;
    case JUDGE_DATA::kRight: out.number = box.right; return true;
    case JUDGE_DATA::kBottom: out.number = box.bottom; return true;
    case JUDGE_DATA::kHeight: out.number = static_cast<double>(box.bottom) - box.top; return true;
    case JUDGE_DATA::kCharInt: out.number = static_cast<uint32_t>(first.Ints[1]); return true;
    case JUDGE_DATA::kCharByte: out.number = first.Bytes[0]; return true;
    case JUDGE_DATA::kCharFlag1:
    case JUDGE_DATA::kCharFlag2:
    case JUDGE_DATA::kCharFlag3: out.number = first.Bytes[code - JUDGE_DATA::kCharFlag1 + 1]; return true;
    case JUDGE_DATA::kText:
        out.isText = true;
        out.text = ReplacedText(line->Text());
        return true;
    case JUDGE_DATA::kTextBytes: {
        CCA_WString text = line->Text();
        text.Replace(L" ", L"");
        out.number = CCA_StringConverter::unicode_to_valid_utf8(text.c_str()).GetLength();
        return true;
    }
    default: return false;
    }
}

}  // namespace

// ---- object

ZRApiCtxConditionGetData::ZRApiCtxConditionGetData(IZRApiContext* context) : m_context(context), m_pPrivate(nullptr) {
    InitPrivate();
}

ZRApiCtxConditionGetData::ZRApiCtxConditionGetData(const ZRApiCtxConditionGetData& other)
    : m_context(other.m_context), m_pPrivate(nullptr) {
    InitPrivate();
}

ZRApiCtxConditionGetData& ZRApiCtxConditionGetData::operator=(const ZRApiCtxConditionGetData& other) {
    if (this == &other) return *this;
    FreePrivate();
    m_context = other.m_context;
    InitPrivate();
    return *this;
}

ZRApiCtxConditionGetData::~ZRApiCtxConditionGetData() { FreePrivate(); }

void ZRApiCtxConditionGetData::InitPrivate() {
    IG_Document* document = m_context ? m_context->GetDocument() : nullptr;
    if (!document) {
        ZRLOG_ERROR("IZRApiCtxConditionGetData::InitParam the docment is null false.%d", 400);
        return;
    }
    m_pPrivate = new ConditionGetData_Private;
    m_pPrivate->document = document;
    m_pPrivate->createValue = m_context->GetCreateValue();
    IG_TextSearchOptions options;
    options.Flags[3] = true;
    options.Value = 0;
    options.Text = L" ";
    ZRSharedPtr<ZRJson> textPageOptions = ZRJsonFactory::CreateObject();
    textPageOptions->SetBool("IsMerge", true);
    m_pPrivate->search = zr::Guard("IG_Document::CreateSearch", static_cast<IG_TextSearch*>(nullptr),
                                   [&] { return document->CreateSearch(options, textPageOptions); });
    if (!m_pPrivate->search) ZRLOG_ERROR("IZRApiCtxConditionGetData::InitParam the create search error.%d", 389);
}

void ZRApiCtxConditionGetData::FreePrivate() {
    delete m_pPrivate;
    m_pPrivate = nullptr;
}

IG_TextPage* ZRApiCtxConditionGetData::TextPageOf(int pageIndex) {
    if (!m_pPrivate) return nullptr;
    IG_Document* document = m_pPrivate->document;
    if (pageIndex < 0 || pageIndex >= document->PageCount()) return nullptr;
    auto cached = m_pPrivate->textPages.find(pageIndex);
    if (cached != m_pPrivate->textPages.end()) return cached->second;
    IG_PageManager borrow(document, pageIndex, false);
    IG_Page* page = borrow.GetPage();
    if (!page) return nullptr;
    IG_TextPage* textPage = page->TextPage(ZRJsonFactory::CreateObject());
    if (!textPage) return nullptr;
    // The cache owns it from here: the page forgets it and cannot delete it.
    page->UnloadTextPage();
    m_pPrivate->textPages[pageIndex] = textPage;
    if (!textPage->IsPrepared()) zr::Guard("IG_TextPage::Prepare", false, [&] { return textPage->Prepare(); });
    return textPage;
}

bool ZRApiCtxConditionGetData::GetTextDataFromVJudgeData(std::vector<FEATURE_JUDGE_DATA>& features,
                                                         OFD_OfficalData* result, bool ascending) {
    if (!result) return false;
    result->lines.clear();
    result->found = false;
    for (FEATURE_JUDGE_DATA& feature : features) DealWithJudgeData(feature, result, ascending);
    return !result->lines.empty();
}

void ZRApiCtxConditionGetData::DealWithJudgeData(FEATURE_JUDGE_DATA& feature, OFD_OfficalData* result,
                                                 bool ascending) {
    if (!m_pPrivate) return;
    const int count = m_pPrivate->document->PageCount();
    // Wide enough that v + 1 and v - 1 cannot overflow at the ends of the int range.
    int64_t first = 0, last = count - 1;
    std::vector<int> excluded;
    bool stop = false;
    for (const JUDGE_DATA& judge : feature.judges) {
        if (judge.code == JUDGE_DATA::kStopAtFirst) stop = true;
        if (judge.code != JUDGE_DATA::kPage) continue;
        const int64_t v = judge.intValue;
        switch (judge.op) {
        case JUDGE_DATA::kGreater: first = v + 1; break;
        case JUDGE_DATA::kLess: last = v - 1; break;
        case JUDGE_DATA::kEqual: first = last = v; break;
        case JUDGE_DATA::kGreaterOrEqual: first = v; break;
        case JUDGE_DATA::kLessOrEqual: last = v; break;
        case JUDGE_DATA::kNotEqual: excluded.push_back(judge.intValue); break;
        default: break;
        }
    }
    const int end = static_cast<int>(std::min<int64_t>(count - 1, std::max(first, last)));
    const int start = static_cast<int>(std::max<int64_t>(0, std::min(first, last)));
    if (end < 0) return;
    // Only the pages on which this feature matched stop it.
    const size_t before = result->lines.size();
    for (int i = 0; i <= end - start; ++i) {
        const int page = ascending ? start + i : end - i;
        if (std::find(excluded.begin(), excluded.end(), page) != excluded.end()) continue;
        IG_TextPage* textPage = TextPageOf(page);
        if (!textPage) continue;
        feature.pageIndex = page;
        TextPageJudgeData(textPage, feature, result);
        if (stop && result->lines.size() > before) return;
    }
}

void ZRApiCtxConditionGetData::TextPageJudgeData(IG_TextPage* textPage, FEATURE_JUDGE_DATA& feature,
                                                 OFD_OfficalData* result) {
    if (!textPage->IsPrepared()) return;
    for (int b = 0; b < textPage->BlockCount(); ++b)
        for (int l = 0; l < textPage->LineCount(b); ++l) {
            const IG_TextLine* line = textPage->Line(b, l);
            if (!line) continue;
            bool stop = false, passed = true;
            for (const JUDGE_DATA& judge : feature.judges) {
                if (judge.code == JUDGE_DATA::kPage) continue;
                if (judge.code == JUDGE_DATA::kStopAtFirst) {
                    stop = true;
                    continue;
                }
                if (!TextLineJudgeData(textPage, line, judge)) {
                    passed = false;
                    break;
                }
            }
            // A line with no characters never matches, even without line tests.
            const IG_TextChar* first = line->Char(0);
            if (!passed || !first) continue;
            result->found = true;
            ConditionLineResult record;
            record.text = ReplacedText(line->Text());
            const CCA_GRect box = line->Box();
            record.left = box.left;
            record.top = box.top;
            record.right = box.right;
            record.bottom = box.bottom;
            record.pageIndex = feature.pageIndex;
            record.firstChar = *first;
            result->lines.push_back(record);
            if (stop) return;
        }
}

bool ZRApiCtxConditionGetData::TextLineJudgeData(IG_TextPage*, const IG_TextLine* line, const JUDGE_DATA& judge) {
    return JudgeLineAttr(line, judge, judge.code);
}

bool ZRApiCtxConditionGetData::JudgeLineAttr(const IG_TextLine* line, const JUDGE_DATA& judge, int code) {
    if (line->CharCount() <= 0) return false;
    const IG_TextChar* first = FirstNonBlank(line);
    if (!first) return false;
    Observed observed;
    return ObservedOf(line, *first, code, observed) && JudgeValue(observed, judge);
}

// ---- lookups

CCA_String ZRApiCtxConditionGetData::GetTextByRect(const CCA_GRect& rect, int pageIndex) {
    IG_TextPage* textPage = TextPageOf(pageIndex);
    if (!textPage || !textPage->IsPrepared()) return CCA_String();
    const CCA_WString text = zr::Guard("IG_TextPage::TextInRect", CCA_WString(), [&] { return textPage->TextInRect(rect); });
    return CCA_StringConverter::unicode_to_valid_utf8(text.c_str());
}

bool ZRApiCtxConditionGetData::GetTextByRect(const CCA_GRect& rect, int pageIndex, OFD_OfficalData* result) {
    std::vector<FEATURE_JUDGE_DATA> features(1);
    features[0].judges = {
        JUDGE_DATA::Int(JUDGE_DATA::kPage, JUDGE_DATA::kEqual, pageIndex),
        JUDGE_DATA::Double(JUDGE_DATA::kTop, JUDGE_DATA::kGreaterOrEqual, rect.top),
        JUDGE_DATA::Double(JUDGE_DATA::kLeft, JUDGE_DATA::kGreaterOrEqual, rect.left),
        JUDGE_DATA::Double(JUDGE_DATA::kRight, JUDGE_DATA::kLessOrEqual, rect.right),
        JUDGE_DATA::Double(JUDGE_DATA::kBottom, JUDGE_DATA::kLessOrEqual, rect.bottom),
    };
    GetTextDataFromVJudgeData(features, result, true);
    return result && result->found;
}

bool ZRApiCtxConditionGetData::GetVInfoByWstring(const CCA_WString& key, CCA_String& out,
                                                 ZRSharedPtr<const ZRJson> options) {
    const ZRJson* o = options.get();
    std::vector<FEATURE_JUDGE_DATA> features(1);
    std::vector<JUDGE_DATA>& judges = features[0].judges;
    judges.push_back(JUDGE_DATA::Int(JUDGE_DATA::kPage, JUDGE_DATA::kEqual, o ? o->GetInt("PageIndex", 0) : 0));
    static const struct {
        const char* key;
        int code;
        int op;
    } kBounds[] = {
        {"MinTop", JUDGE_DATA::kTop, JUDGE_DATA::kGreaterOrEqual},
        {"MinLeft", JUDGE_DATA::kLeft, JUDGE_DATA::kGreaterOrEqual},
        {"MaxRight", JUDGE_DATA::kRight, JUDGE_DATA::kLessOrEqual},
        {"MaxBottom", JUDGE_DATA::kBottom, JUDGE_DATA::kLessOrEqual},
    };
    for (const auto& bound : kBounds)
        if (o && o->HasMember(bound.key)) judges.push_back(JUDGE_DATA::Double(bound.code, bound.op, o->GetFloat(bound.key)));
    const CCA_WString replacedKey = ReplacedText(key);
    judges.push_back(JUDGE_DATA::Wide(JUDGE_DATA::kText, JUDGE_DATA::kContains, replacedKey));
    OFD_OfficalData result;
    if (!GetTextDataFromVJudgeData(features, &result, true)) return false;
    std::stable_sort(result.lines.begin(), result.lines.end(),
                     [](const ConditionLineResult& a, const ConditionLineResult& b) { return a.top < b.top; });
    // A unit that is no character becomes U+FFFD instead of emptying the text.
    const std::string text = CCA_StringConverter::unicode_to_valid_utf8(result.lines.front().text.c_str()).c_str();
    const std::string keyText = CCA_StringConverter::unicode_to_valid_utf8(replacedKey.c_str()).c_str();
    const size_t p = text.find(keyText);
    const bool delKey = o ? o->GetBool("DelKey", true) : true;
    out = CCA_String((delKey && p != std::string::npos) ? text.substr(p + keyText.size()).c_str() : text.c_str());
    return true;
}

bool ZRApiCtxConditionGetData::SearchDataStrGRect(const CCA_WString& text, CCA_GRect& outBox, const CCA_GRect& area,
                                                  int pageIndex) {
    if (!m_pPrivate) return false;
    if (!m_pPrivate->search) {
        ZRLOG_ERROR("OFDInvoice::SearchInvoiceStrGRect get search error linenum.%d", 760);
        return false;
    }
    CCA_ObjArrayTemplate<IG_TextSearchHit> hits;
    zr::Guard("IG_TextSearch::Search", 0, [&] { return m_pPrivate->search->Search(text, pageIndex, pageIndex, hits); });
    for (int i = 0; i < hits.GetSize(); ++i) {
        CCA_GRect box;
        const CCA_ArrayTemplate<CCA_GRect>& boxes = hits[i].CharBoxes;
        for (int c = 0; c < boxes.GetSize(); ++c) box.Union(boxes[c]);
        if (!box.IsEmpty() && area.RectInRect(box)) {
            outBox = box;
            return true;
        }
    }
    return false;
}
