// The reader on the document model: package, document, page and text page of OFD.
// Read-only: pages cannot be edited and nothing is ever modified.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FixDocLayout/FixDocLayout.h"
#include "OfdReader.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"

class IZRApiContext;

namespace ofdcore {

// Records an error in the context (when there is one); the second form answers false.
void RecordError(IZRApiContext* ctx, const OfdError& err);
bool RecordError(IZRApiContext* ctx, ZRErrorCode code, const std::string& message);

class OfdDocument;

// One opened package. Errors of later loads (documents, pages) go to the context
// that opened it, which owns the package from then on.
class OfdPackage : public IG_Package {
public:
    OfdPackage(std::unique_ptr<OfdPackageReader> reader, IZRApiContext* ctx, const CCA_String& filePath);
    ~OfdPackage() override;

    OfdPackageReader& Reader() { return *m_reader; }
    IZRApiContext* Context() const { return m_ctx; }
    const CCA_String& FilePath() const { return m_filePath; }

protected:
    IG_Document* _LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options) override;
    IG_Document* _AddDocument(int docIndex) override;

private:
    std::unique_ptr<OfdPackageReader> m_reader;
    IZRApiContext* m_ctx;
    CCA_String m_filePath;  // UTF-8; empty for a package read from a stream
};

class OfdDocument : public IG_Document {
public:
    OfdDocument(OfdPackage* package, int docIndex);
    ~OfdDocument() override;

    ZRDocType DocType() override { return ZRDocType_OFD; }
    IG_Package* Package() override { return m_package; }
    int VersionCount() override { return 1; }
    CCA_String FilePath() override { return m_package->FilePath(); }
    unsigned PageID(int pageIndex) override;
    int PageIndexByID(unsigned pageID) override;
    IG_TextSearch* CreateSearch(const IG_TextSearchOptions& options, ZRSharedPtr<const ZRJson> textPageOptions) override;
    bool CanModifyPages() override { return false; }
    bool IsModified() override { return false; }
    void FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>& objects, unsigned pageID) override;

    OfdPackage* OfdPackageOf() const { return m_package; }

protected:
    bool _ParseDocument() override;
    bool _LoadSignature() override { return true; }  // signatures are not read
    int _PageCount() override { return m_data ? static_cast<int>(m_data->pages.size()) : 0; }
    IG_Page* _LoadPage(int index) override;

private:
    OfdPackage* m_package;
    std::shared_ptr<const OfdDocumentData> m_data;  // set by the parse
};

class OfdPage : public IG_Page {
public:
    OfdPage(OfdDocument* document, int pageIndex, unsigned pageID, const OfdBox& box,
            std::shared_ptr<const OfdPageData> data);
    ~OfdPage() override;

    float Width() override { return static_cast<float>(m_box.w); }
    float Height() override { return static_cast<float>(m_box.h); }
    int Rotation() override { return 0; }
    CCA_GRect PageBox() override;
    unsigned PageID() override { return m_pageID; }
    bool IsModified() override { return false; }
    bool IsValid() override { return true; }

    // The page's box in millimetres, as read.
    const OfdBox& Box() const { return m_box; }
    const OfdPageData& Data() const { return *m_data; }
    // The text of the page's text objects, lines joined with "\n"; false (with the
    // error recorded) when the package's bound of text is reached.
    bool Text(std::string& out);
    // Counts the page's text against the package's bound; records the error.
    bool ChargeText();

protected:
    bool _ParseContent() override { return true; }  // read with the page
    bool _LoadAnnot() override { return true; }     // annotations are not read
    IG_TextPage* _TextPage(TextpageParseParam param, const bool& ignoreTemplatePage,
                           const bool& ignoreCropBox) override;

private:
    OfdDocument* m_document;
    int m_pageNumber;  // the index it was loaded at (pages never move)
    unsigned m_pageID;
    OfdBox m_box;
    std::shared_ptr<const OfdPageData> m_data;  // shared by the pages of one entry
};

class OfdTextLine;

// The text of a page as the layout library sees it: its blocks, each with the
// lines of its paragraphs in reading order. A line continues its paragraph when a
// further line of the paragraph follows, or when the layout links the paragraph
// to the next page.
class OfdTextPage : public IG_TextPage {
public:
    OfdTextPage(const OfdPageData& data, const OfdBox& pageBox);
    ~OfdTextPage() override;

    bool IsPrepared() const override { return true; }
    bool Prepare() override { return true; }
    int BlockCount() const override { return static_cast<int>(m_blocks.size()); }
    int LineCount(int block) const override;
    const IG_TextLine* Line(int block, int line) const override;
    CCA_GRect CharBoxAtPoint(const CCA_GPoint& point, float tolerance) override;
    CCA_WString TextInRect(const CCA_GRect& rect) override;
    GapText::PageParser* LayoutParser() override { return m_parser.get(); }

private:
    template <typename Visit>
    void ForEachLine(Visit visit) const;

    std::unique_ptr<GapText::PageParser> m_parser;
    std::vector<std::vector<std::unique_ptr<OfdTextLine>>> m_blocks;
};

}  // namespace ofdcore
