// Structured text extraction: a document's paragraphs with their outline levels
// and boxes, tables, headers, footers, end notes and a catalogue, as one JSON
// object stored in the document (IG_Document::SetDocTextractorParam).
//
// Pages go to the layout library in batches of 200. A subclass supplies ParsePage,
// which collects one loaded page's text, image, path and SVG objects as the layout
// library's records (page units: millimetres, y down).
#pragma once

#include <vector>

#include "FixDocLayout/FixDocLayout.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Document;
class IG_ImageObject;
class IG_Page;
class IG_SvgObject;
class IG_TaskMonitor;

class ZR_API Textractor {
public:
    // The working state of one extraction: running "index" values (kept across
    // the batches of one call) and the seven arrays of the result.
    struct ZR_API JsonData {
        JsonData();
        int textIndex = 0;
        int tableIndex = 0;
        int headerIndex = 0;
        int footerIndex = 0;
        int endnodeIndex = 0;
        int lastTextIndex = -1;  // "index" of the last text entry, -1 before the first
        CCA_String buffer;
        // Holds the arrays as members "text", "table", "image", "header", "footer",
        // "endnode", "catalog"; the pointers below point into it.
        ZRSharedPtr<ZRJson> arrays;
        ZRJson* text;
        ZRJson* table;
        ZRJson* image;
        ZRJson* header;
        ZRJson* footer;
        ZRJson* endnode;
        ZRJson* catalog;

        JsonData(const JsonData&) = delete;
        JsonData& operator=(const JsonData&) = delete;
    };

    // Pages per run of the layout library.
    static const int kBatchPages = 200;

    Textractor();
    Textractor(const Textractor& other);
    Textractor& operator=(const Textractor& other);
    virtual ~Textractor();

    // Fills the four lists with the records of the loaded `page`; they become the
    // page's records for the layout. `flags` and `reserved` are 0.
    virtual void ParsePage(IG_Page* page, GapText::ShadowTextList& texts, GapText::ShadowImageList& images,
                           GapText::ShadowPathList& paths, GapText::ShadowSvgList& svgs, int flags,
                           int reserved) = 0;
    // Not called by the library.
    virtual void Reserved() = 0;

    // Extracts the structure of `doc` into `result` (a new object when null) and
    // stores it in the document. Options that are not an object count as "{}". A
    // null monitor is replaced by an empty one. Nothing happens for a null document.
    void DocumentParser(IG_Document* doc, ZRSharedPtr<ZRJson> options, ZRSharedPtr<ZRJson>& result,
                        IG_TaskMonitor* monitor);

protected:
    // Append the entries of one batch; `firstPageIndex` is the document index of
    // the batch's first page.
    void ParseTextDataDefault(std::vector<GapText::PageParser*>& parsers, ZRSharedPtr<ZRJson> options,
                              ZRSharedPtr<ZRJson>& result, JsonData& data, int firstPageIndex);
    void ParseTextDataForOFDRender(std::vector<GapText::PageParser*>& parsers, ZRSharedPtr<ZRJson> options,
                                   ZRSharedPtr<ZRJson>& result, JsonData& data, int firstPageIndex);

    // New records (the caller's) with the object's boundary and matrix; SVG records
    // also carry the fill and stroke colour values (-1 for none). Null for a null object.
    GapText::ShadowImageObjectData* ImageObjToShadowTextObj(const IG_ImageObject* object);
    GapText::ShadowSvgObjectData* SvgObjToShadowTextObj(const IG_SvgObject* object);
};
