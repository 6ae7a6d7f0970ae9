// Writes small OFD packages for tests and samples: documents with a default page
// area, pages with an optional size of their own, text objects (with glyph
// positions and a CTM when asked) and path objects.
//
// Layout: OFD.xml with one DocBody per document, Doc_<d>/Document.xml with its
// Doc_<d>/PublicRes.xml (one font), and Doc_<d>/Pages/Page_<p>/Content.xml. Entries can be replaced, added or removed
// before the archive is built, to make damaged packages.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ZipBuilder.h"

namespace zrtest {

class OfdWriter {
public:
    struct Text {
        double x = 0, y = 0, w = 0, h = 0;  // boundary in millimetres
        std::string text;                    // UTF-8
        double size = 0;                     // font size in millimetres; 0: the height h
        // The text code's X and Y in the object's space (Y is the baseline; unset:
        // 0 and 0.8 of the size, so that glyphs as tall as the size fill the box).
        std::optional<double> codeX, codeY;
        // DeltaX and DeltaY as written ("1.5 g 3 2"). Without either, the characters
        // are spread evenly over the width (a "g" group of width / characters).
        std::string deltaX, deltaY;
        std::string ctm;  // "a b c d e f"; empty: none
    };
    // A path object: its boundary and its AbbreviatedData ("M 0 0 L 10 0").
    struct Path {
        double x = 0, y = 0, w = 0, h = 0;
        std::string data;
        std::string ctm;
        double lineWidth = 0.2;
    };
    struct Page {
        double width = 0, height = 0;  // 0: no area of its own, the document's default applies
        std::vector<Text> texts;
        std::vector<Path> paths;  // written after the text objects
        bool inPageBlock = false;  // the text objects sit inside a PageBlock of the layer
        unsigned id = 0;           // 0: numbered by the writer
    };
    struct Document {
        double width = 210, height = 297;  // CommonData/PageArea/PhysicalBox
        std::vector<Page> pages;
    };

    std::vector<Document> documents;
    // Leading "/" on DocRoot texts and BaseLoc paths absolute from the package root.
    bool absolutePaths = false;
    // OFD.xml as the last entry instead of the first.
    bool ofdXmlLast = false;

    // A writer with one document of `pages` pages of the default size; page i holds
    // one text object "Page <i+1>".
    static OfdWriter Simple(int pages = 1);
    // The sample package shipped with the example host (examples/data/sample.ofd).
    static OfdWriter Sample();

    Document& addDocument(double width = 210, double height = 297);
    // A page of the last document (a document is added when there is none).
    Page& addPage(double width = 0, double height = 0);
    // A text object on the last page.
    Text& addText(const std::string& text, double x = 20, double y = 20, double w = 100, double h = 5);
    // A path object on the last page.
    Path& addPath(const std::string& data, double x = 0, double y = 0, double w = 210, double h = 297);

    // Entry names as the writer makes them.
    static std::string DocumentEntry(int doc);
    static std::string PageEntry(int doc, int page);
    static std::string PublicResEntry(int doc);

    // Replaces (or adds) an entry's bytes; removes an entry.
    OfdWriter& setEntry(const std::string& name, const std::string& bytes);
    OfdWriter& removeEntry(const std::string& name);

    // The entries in archive order.
    std::vector<std::pair<std::string, std::string>> entries() const;
    std::string build(ZipBuilder::Method method = ZipBuilder::Method::Deflated) const;
    bool writeFile(const std::string& path, ZipBuilder::Method method = ZipBuilder::Method::Deflated) const;

    // The XML parts on their own.
    std::string ofdXml() const;
    std::string documentXml(int doc) const;
    std::string pageXml(int doc, int page) const;
    std::string publicResXml() const;

private:
    // The last page (a page is added when there is none).
    Page& lastPage();
    // Object IDs of one document, unique within it: the font is 1, then each page
    // takes its own, its layer's, its page block's, its text objects' and its path
    // objects' in turn.
    struct PageIds {
        unsigned page, layer, block, firstText;
    };
    std::vector<PageIds> numbering(int doc, unsigned* maxId) const;

    std::map<std::string, std::optional<std::string>> m_patches;  // nullopt: removed
};

// Escapes text for XML character data and attribute values.
std::string XmlEscape(const std::string& text);

}  // namespace zrtest
