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
#include <vector>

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
constexpr int kMaxTextChars = 1000000;  // of one page: its lines take some 60 bytes a character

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

struct OfdTextCode {
    double x = 0, y = 0;
    std::string text;  // UTF-8
};

struct OfdTextObject {
    uint32_t id = 0;
    OfdBox boundary;
    std::vector<OfdTextCode> codes;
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

// One character of a text line, with an approximate box: a text code's
// characters share the rest of its object's boundary evenly.
struct OfdChar {
    uint32_t code = 0;
    OfdBox box;
};

// Text codes in file order that share one baseline.
struct OfdLine {
    std::string text;  // UTF-8
    OfdBox box;
    std::vector<OfdChar> chars;
};

// One page's content.
struct OfdPageData {
    std::optional<OfdBox> area;  // Area/PhysicalBox of the page itself
    std::vector<OfdTextObject> texts;

    // The text codes in file order; a code whose baseline differs from the one
    // before starts a new line.
    std::vector<OfdLine> Lines() const;
    // The lines joined with "\n".
    std::string Text() const;
};

// Resolves `ref` against the folder `base` ("" or ending in "/"); a leading "/"
// makes `ref` absolute from the package root. "." and ".." are resolved and "\\"
// counts as "/". False for an empty result or one that leaves the package.
bool ResolveEntryPath(const std::string& base, const std::string& ref, std::string& out);

// An opened package. Reading is serialised, so pages may be read from several threads.
class OfdPackageReader {
public:
    // Reads the archive and OFD.xml; takes the stream over (also on failure).
    static std::unique_ptr<OfdPackageReader> Open(std::unique_ptr<ICA_StreamReader> stream, OfdError& err);
    static std::unique_ptr<OfdPackageReader> OpenFile(const std::wstring& path, OfdError& err);
    ~OfdPackageReader();

    OfdPackageReader(const OfdPackageReader&) = delete;
    OfdPackageReader& operator=(const OfdPackageReader&) = delete;

    // One document per DocBody of OFD.xml.
    int DocumentCount() const { return static_cast<int>(m_docRoots.size()); }
    // Document.xml of document `index`: page area and page list.
    bool ReadDocument(int index, OfdDocumentData& out, OfdError& err);
    // The content of one page: its own area and its text objects.
    bool ReadPage(const OfdPageRef& page, OfdPageData& out, OfdError& err);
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
    // `root` (failures give `parseCode`).
    bool ReadXml(const char* what, const std::string& name, const char* root, ZRErrorCode readCode,
                 ZRErrorCode parseCode, pugi::xml_document& xml, OfdError& err);

    std::mutex m_mutex;
    std::unique_ptr<ICA_StreamReader> m_stream;
    // Size and modification time of the package's file when it was opened: a copy
    // is refused once another program has rewritten the file.
    std::optional<CCA_FileStamp> m_openStamp;
    std::unique_ptr<ICA_ZipParser> m_zip;
    std::vector<std::string> m_docRoots;  // raw DocRoot texts, empty when a DocBody lacks one
};

}  // namespace ofdcore
