// Reading of OFD packages: the zip archive, the entry document OFD.xml, each
// document's Document.xml and each page's content (size and text objects).
// Plain classes without the document model; the model classes wrap them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "FixDocLayout/FixDocLayout.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/ZRTypes.h"

class ICA_ZipParser;
namespace pugi {
class xml_document;
}

namespace ofdcore {

// Bounds of the work done on one package, whatever its content.
constexpr int64_t kMaxXmlEntryBytes = int64_t(16) << 20;
constexpr int kMaxDocuments = 1024;
constexpr int kMaxPages = 100000;
constexpr int kMaxTextObjects = 100000;
constexpr int kMaxRules = 100000;  // straight strokes of one page's paths
// Of one page. Its text lines keep 20 bytes a character and take up to some 60
// while they are built; the text page's character records are made 64 at a time,
// when they are asked for.
constexpr int kMaxTextChars = 1000000;

// Bounds of the whole package's work that a host may set in the configuration
// store (keys below; 0 or absent gives the default). Each XML entry counts once,
// however many pages share it, and each page's text counts once, however often
// it is built again.
constexpr const char kMaxParsedMiBKey[] = "OFDCore/MaxParsedMiB";
constexpr const char kMaxTextCharsKey[] = "OFDCore/MaxTextChars";
struct OfdLimits {
    int64_t maxParsedBytes = int64_t(4096) << 20;  // XML bytes parsed
    int64_t maxTextChars = int64_t(256) << 20;     // characters of page text built
};

// What went wrong: a result code and its message.
struct OfdError {
    ZRErrorCode code = ZR_OK;
    std::string message;

    bool Set(ZRErrorCode c, std::string text) {
        code = c;
        message = std::move(text);
        return false;
    }
};

// A box "x y w h" in millimetres.
struct OfdBox {
    double x = 0, y = 0, w = 0, h = 0;
};

// An affine matrix "a b c d e f": x' = a*x + c*y + e, y' = b*x + d*y + f.
struct OfdMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

struct OfdTextCode {
    double x = 0, y = 0;  // the first glyph's origin on the baseline, in the object's space
    // Offsets from each glyph to the next, "g" groups expanded; at most one fewer
    // than the characters, the rest advance by the glyphs' own widths.
    std::vector<double> deltaX, deltaY;
    std::string text;  // UTF-8
};

struct OfdTextObject {
    uint32_t id = 0;
    OfdBox boundary;  // its x and y are the origin of the object's space
    double size = 0;  // font size in millimetres
    OfdMatrix ctm;
    std::vector<OfdTextCode> codes;
};

// A straight stroke of a path object, in page millimetres.
struct OfdRule {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width = 0;  // line width
};

// One page as Document.xml lists it.
struct OfdPageRef {
    uint32_t id = 0;
    std::string entry;  // resolved entry name of the page's content in the package
};

// One document of the package.
struct OfdDocumentData {
    std::string entry;               // resolved entry name of its Document.xml
    std::optional<OfdBox> pageArea;  // CommonData/PageArea/PhysicalBox
    std::vector<OfdPageRef> pages;
};

// One glyph: its character and its box on the page (millimetres, y down).
struct OfdChar {
    uint32_t code = 0;
    float x = 0, y = 0, w = 0, h = 0;
};

// The glyphs of one text code in order, and the direction of its object's text
// (the linear part of its CTM).
struct OfdRun {
    std::vector<OfdChar> chars;
    OfdMatrix direction;
};

// One page's content.
struct OfdPageData {
    std::optional<OfdBox> area;  // Area/PhysicalBox of the page itself
    std::vector<OfdTextObject> texts;
    std::vector<OfdRule> rules;  // the straight strokes of its path objects

    // The glyphs of every text code in file order. A glyph sits at the code's X and
    // Y moved by the DeltaX and DeltaY before it, under the object's CTM; it is as
    // tall as the font size and as wide as its advance.
    std::vector<OfdRun> Runs() const;
    // The same, one run at a time (the run is reused); for the reader's own use.
    template <class F>
    void ForEachRun(F f) const;
    // Characters of all text codes.
    size_t CharCount() const;
    // The text lines in reading order, as LayOutText forms them on the page's area
    // (else A4), joined with "\n".
    std::string Text() const;
};

// Glyph boxes of one text code of `object` (appended to `out`).
void PlaceGlyphs(const OfdTextObject& object, const OfdTextCode& code, std::vector<OfdChar>& out);

// The page's records for the layout: a text record for each row of text codes of
// one direction (with that direction) and, `withRules`, a path record for each
// straight stroke.
void AddLayoutRecords(const OfdPageData& page, GapText::ShadowPageData& shadow, bool withRules);

// The page's text laid out on a page of `width` by `height` millimetres, with what
// the text extractor looks for (headers, footers, end notes, titles, continuation,
// hidden text).
std::unique_ptr<GapText::PageParser> LayOutText(const OfdPageData& page, double width, double height);

// Resolves `ref` against the folder `base` ("" or ending in "/"); a leading "/"
// makes `ref` absolute from the package root. "." and ".." are resolved and "\\"
// counts as "/". False for an empty result or one that leaves the package.
bool ResolveEntryPath(const std::string& base, const std::string& ref, std::string& out);

// Text with every unit that is no part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);

// An opened package. Reading is serialised, so pages may be read from several threads.
class OfdPackageReader {
public:
    // Reads the archive and OFD.xml; takes the stream over (also on failure).
    static std::unique_ptr<OfdPackageReader> Open(std::unique_ptr<ICA_StreamReader> stream, OfdError& err,
                                                  const OfdLimits& limits = OfdLimits());
    static std::unique_ptr<OfdPackageReader> OpenFile(const std::wstring& path, OfdError& err,
                                                      const OfdLimits& limits = OfdLimits());
    ~OfdPackageReader();

    OfdPackageReader(const OfdPackageReader&) = delete;
    OfdPackageReader& operator=(const OfdPackageReader&) = delete;

    // One document per DocBody of OFD.xml.
    int DocumentCount() const { return static_cast<int>(m_docRoots.size()); }
    // Document.xml of document `index`: page area and page list. Documents that
    // share one Document.xml share what was read of it; null on failure.
    std::shared_ptr<const OfdDocumentData> ReadDocument(int index, OfdError& err);
    bool ReadDocument(int index, OfdDocumentData& out, OfdError& err);
    // The content of one page: its own area and its text objects. An entry that
    // several pages name is read once, and so is its failure; null on failure.
    std::shared_ptr<const OfdPageData> ReadPage(const OfdPageRef& page, OfdError& err);
    bool ReadPage(const OfdPageRef& page, OfdPageData& out, OfdError& err);
    // Counts the characters of the text of page `key` against the package's bound
    // (a page counts once); false, with the error, beyond it.
    bool ChargeText(uint64_t key, size_t chars, OfdError& err);
    // Writes the package's bytes unchanged (every entry as it is).
    bool CopyTo(ICA_StreamWriter* writer, OfdError& err);
    // The same into the file `utf8Path`, through a new file beside it that replaces
    // the target only once it is complete.
    bool CopyToFile(const std::string& utf8Path, OfdError& err);

private:
    OfdPackageReader() = default;
    // False (with the error) when the package's file is no longer as it was opened.
    bool Unchanged(OfdError& err);
    // Hands the package's bytes to `sink` block by block; stops when it answers false
    // and refuses a file that has changed since it was opened.
    bool CopyBytes(const std::function<bool(const char*, int)>& sink, OfdError& err);
    // The bytes of entry `name` (an XML part, bounded in size); `what` names it in messages.
    bool ReadEntry(const char* what, const std::string& name, std::string& bytes, ZRErrorCode failCode,
                   OfdError& err);
    // Entry `name` read (failures give `readCode`) and parsed, with the root element
    // `root` (failures give `parseCode`). Its bytes count against the package's bound.
    bool ReadXml(const char* what, const std::string& name, const char* root, ZRErrorCode readCode,
                 ZRErrorCode parseCode, pugi::xml_document& xml, OfdError& err);
    bool ParseDocument(const std::string& entry, OfdDocumentData& out, OfdError& err);
    bool ParsePage(const OfdPageRef& page, OfdPageData& out, OfdError& err);

    // What was read of an entry that several documents or pages name.
    template <class T>
    struct Shared {
        std::shared_ptr<const T> data;
        OfdError err;
    };
    // `parse` run on a new T for `entry`, or what an earlier run left in `cache`
    // when more than one document or page names the entry.
    template <class T, class Parse>
    std::shared_ptr<const T> ReadShared(std::unordered_map<std::string, Shared<T>>& cache, const std::string& entry,
                                        OfdError& err, Parse parse);

    std::mutex m_mutex;
    std::unique_ptr<ICA_StreamReader> m_stream;
    // Size and modification time of the package's file when it was opened: a copy
    // is refused once another program has rewritten the file.
    std::optional<CCA_FileStamp> m_openStamp;
    std::unique_ptr<ICA_ZipParser> m_zip;
    std::vector<std::string> m_docRoots;  // raw DocRoot texts, empty when a DocBody lacks one

    // Work done on the package, under m_workMutex.
    std::mutex m_workMutex;
    OfdLimits m_limits;
    int64_t m_parsedBytes = 0;
    std::unordered_set<std::string> m_parsedEntries;
    int64_t m_textChars = 0;
    std::unordered_set<uint64_t> m_textPages;
    std::unordered_map<std::string, int> m_names;  // how many DocBodies and pages name each entry
    std::unordered_map<std::string, Shared<OfdDocumentData>> m_sharedDocuments;
    std::unordered_map<std::string, Shared<OfdPageData>> m_sharedPages;
};

}  // namespace ofdcore
