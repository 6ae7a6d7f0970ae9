#include "api/DocTypes.h"

#include <cstring>
#include <memory>

#include "api/ZRLog.h"
#include "zrbase/CA_Image.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrbase/CCA_Zip.h"
#include "zrofdapi/IZRApi.h"
#include "zrutility/ZRFileUtils.h"
#include "zrutility/ZRJson.h"

namespace {

const char* const kDocTypeNames[ZRDocTypeCount] = {
    "Unknown", "ANY", "OFD", "PDF", "CEB", "CEBX", "HTML", "SEP", "DOC", "PPT", "XLS",
    "S2", "PS", "IMAGE", "AFT", "OPG", "SVG", "CAJ", "EDC", "AIP", "JSON",
};

struct ExtEntry {
    const char* ext;
    ZRDocType type;
};

const ExtEntry kExtensions[] = {
    {".OFD", ZRDocType_OFD},   {".MFD", ZRDocType_OFD},   {".PDF", ZRDocType_PDF},
    {".PS", ZRDocType_PS},     {".DOCX", ZRDocType_DOC},  {".DOC", ZRDocType_DOC},
    {".CEB", ZRDocType_CEB},   {".CEBX", ZRDocType_CEBX}, {".HTML", ZRDocType_HTML},
    {".SEP", ZRDocType_SEP},   {".GD", ZRDocType_SEP},    {".GW", ZRDocType_SEP},
    {".BMP", ZRDocType_IMAGE}, {".JPEG", ZRDocType_IMAGE}, {".JPE", ZRDocType_IMAGE},
    {".JPG", ZRDocType_IMAGE}, {".JP2", ZRDocType_IMAGE}, {".PNG", ZRDocType_IMAGE},
    {".TIFF", ZRDocType_IMAGE}, {".TIF", ZRDocType_IMAGE}, {".GIF", ZRDocType_IMAGE},
    {".S2", ZRDocType_S2},     {".S72", ZRDocType_S2},    {".S92", ZRDocType_S2},
    {".S10", ZRDocType_S2},    {".PS2", ZRDocType_S2},    {".MPS", ZRDocType_S2},
    {".NPS", ZRDocType_S2},    {".EDC", ZRDocType_EDC},   {".BDC", ZRDocType_EDC},
    {".AFT", ZRDocType_AFT},   {".OPG", ZRDocType_OPG},   {".SVG", ZRDocType_SVG},
    {".CAJ", ZRDocType_CAJ},   {".PPT", ZRDocType_PPT},   {".PPTX", ZRDocType_PPT},
    {".XLS", ZRDocType_XLS},   {".AIP", ZRDocType_AIP},   {".JSON", ZRDocType_JSON},
};

}  // namespace

// ---- tables

void ZRDocTypeTables::Build() {
    if (m_built) return;
    for (int i = 0; i < ZRDocTypeCount; ++i) m_byName.emplace(kDocTypeNames[i], static_cast<ZRDocType>(i));
    for (const ExtEntry& e : kExtensions) m_byExt.emplace(e.ext, e.type);
    m_built = true;
}

const char* ZRDocTypeTables::Name(ZRDocType t) const {
    return kDocTypeNames[m_built && ZRIsDocType(t) ? t : ZRDocType_Unknown];
}

ZRDocType ZRDocTypeTables::ByName(const char* name) const {
    if (!name || !*name) return ZRDocType_Unknown;
    auto it = m_byName.find(name);
    return it == m_byName.end() ? ZRDocType_Unknown : it->second;
}

ZRDocType ZRDocTypeTables::ByExt(const char* ext) const {
    if (!ext || !*ext) return ZRDocType_Unknown;
    CCA_String key(ext);
    key.MakeUpper();
    auto it = m_byExt.find(key.str());
    return it == m_byExt.end() ? ZRDocType_Unknown : it->second;
}

ZRDocType ZRDocTypeTables::FromFileName(const char* fileName) const {
    if (!fileName) return ZRDocType_Unknown;
    return ByExt(GetFileExt(fileName).c_str());
}

// ---- content detection

namespace {

constexpr int64_t kMinDocumentSize = 23;    // shorter streams are no documents
constexpr int kHeadSize = 16;               // bytes read for the leading marks
constexpr int kSepHeadSize = 48;            // bytes read by the SEP test
constexpr int64_t kScanLimit = 0x100000;    // block read by the fallback scan

// A block of the base allocator, freed when it goes out of scope.
class Block {
public:
    explicit Block(size_t size) : m_p(static_cast<unsigned char*>(CA_AllocMemory(size ? size : 1))) {}
    ~Block() { CA_FreeMemory(m_p); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    unsigned char* get() const { return m_p; }

private:
    unsigned char* m_p;
};

struct LeadingMark {
    const char* bytes;
    size_t length;
    ZRDocType type;
};

// Marks at offset 0; each starts with a byte of its own (the two "%" marks differ in
// their second byte), so the order does not matter.
const LeadingMark kLeadingMarks[] = {
    {"\xC8", 1, ZRDocType_CAJ},
    {"HN", 2, ZRDocType_CAJ},
    {"KDH", 3, ZRDocType_CAJ},
    {"CAJ", 3, ZRDocType_CAJ},
    {"%PDF", 4, ZRDocType_PDF},
    {"%!PS", 4, ZRDocType_PS},
    {"\x40XDA", 4, ZRDocType_CEBX},
    {"Founder CEB", 11, ZRDocType_CEB},
    {"\x71\x5E\x18", 3, ZRDocType_EDC},
    {"\x03\x80", 2, ZRDocType_S2},
    {"\xB1\xB1\xB4\xF3\xB6\xFE\xC9\xA8", 8, ZRDocType_S2},
    {"\xBB\xAA\xB9\xE2\xB6\xFE\xC9\xA8", 8, ZRDocType_S2},
};

const unsigned char kSepMarks[][6] = {
    {0xC7, 0xE5, 0xBB, 0xAA, 0xB6, 0xFE}, {0xCA, 0xE9, 0xC9, 0xFA, 0xB3, 0xF6},
    {'C', 'h', 'i', 'n', 'e', 's'},       {0x03, 0x80, 0xF4, 0x17, 0x03, 0x80},
    {0xB1, 0xB1, 0xB4, 0xF3, 0xB6, 0xFE}, {0xCA, 0xE9, 0xC9, 0xFA, 0xB5, 0xE7},
    {0xCA, 0xE9, 0xC9, 0xFA, 0xCA, 0xFD}, {0xBC, 0xD3, 0xC3, 0xDC, 0xB9, 0xAB},
};
const char kSepHeader[] = "<FileHeader DocType = \"SEP2__SUREXML\"";
constexpr size_t kSepHeaderLength = sizeof(kSepHeader) - 1;
static_assert(kSepHeaderLength == 37, "SEP header text");

// "PK" followed by 03 04, 05 06 or 07 08 (at least 4 bytes at p).
bool IsZipMark(const unsigned char* p) {
    return p[0] == 'P' && p[1] == 'K' &&
           ((p[2] == 3 && p[3] == 4) || (p[2] == 5 && p[3] == 6) || (p[2] == 7 && p[3] == 8));
}

ZRDocType LeadingType(const unsigned char* head) {
    for (const LeadingMark& m : kLeadingMarks)
        if (head[0] == static_cast<unsigned char>(m.bytes[0]) && std::memcmp(head, m.bytes, m.length) == 0)
            return m.type;
    return ZRDocType_Unknown;
}

// What the entry list of an archive shows.
struct ZipFacts {
    bool readable = false;
    bool doc = false;  // "word/document.xml"
    bool ofd = false;  // "OFD.xml", "EncryptList.xml" or "Envelope.xml"
    bool opg = false;  // "OPG.xml"
};

ZipFacts ReadZipFacts(ICA_StreamReader* stream) {
    ZipFacts z;
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream));
    if (!zip) return z;
    z.readable = true;
    z.doc = zip->FindEntry("word/document.xml") >= 0;
    z.ofd = zip->FindEntry("OFD.xml") >= 0 || zip->FindEntry("EncryptList.xml") >= 0 ||
            zip->FindEntry("Envelope.xml") >= 0;
    z.opg = zip->FindEntry("OPG.xml") >= 0;
    return z;
}

bool IsImage(ICA_StreamReader* stream) { return CA_GetImageFormat(stream) != CA_ImageFormat_Unknown; }

ZRDocType ZipType(const ZipFacts& z) {
    if (!z.readable) return ZRDocType_Unknown;
    if (z.doc) return ZRDocType_DOC;
    if (z.ofd) return ZRDocType_OFD;
    if (z.opg) return ZRDocType_OPG;
    return ZRDocType_Unknown;
}

// The first 16 bytes of a stream long enough to be a document; false otherwise.
bool ReadHead(ICA_StreamReader* stream, unsigned char* head) {
    return stream->GetSize() >= kMinDocumentSize && stream->SetPosition(0) && stream->ReadBlock(head, kHeadSize);
}

bool IsPdfMark(const unsigned char* p) { return std::memcmp(p, "%PDF", 4) == 0; }

// The first "%PDF" (PDF) or zip mark (OFD) starting below `end`, as asked for; 0 when
// none. Four bytes are readable from every position below `end`. Each block is first
// tested as a whole (a loop without early exit, which the compiler vectorises); only
// the block holding the first mark is searched position by position.
ZRDocType FirstMark(const unsigned char* d, size_t end, bool pdf, bool zip) {
    constexpr size_t kBlock = 64;
    using u8 = unsigned char;
    const u8 wantPdf = pdf, wantZip = zip;
    for (size_t at = 0; at < end; at += kBlock) {
        const size_t stop = end - at < kBlock ? end : at + kBlock;
        u8 found = 0;
        for (size_t i = at; i < stop; ++i) {
            const u8 a = d[i], b = d[i + 1], c = d[i + 2], e = d[i + 3];
            const u8 isPdf = u8(a == '%') & u8(b == 'P') & u8(c == 'D') & u8(e == 'F');
            const u8 isZip = u8(a == 'P') & u8(b == 'K') &
                             (u8(u8(c == 3) & u8(e == 4)) | u8(u8(c == 5) & u8(e == 6)) | u8(u8(c == 7) & u8(e == 8)));
            found |= u8(u8(wantPdf & isPdf) | u8(wantZip & isZip));
        }
        if (!found) continue;
        for (size_t i = at; i < stop; ++i) {
            if (pdf && IsPdfMark(d + i)) return ZRDocType_PDF;
            if (zip && IsZipMark(d + i)) return ZRDocType_OFD;
        }
    }
    return ZRDocType_Unknown;
}

// The fallback scan over the first MiB of the stream.
ZRDocType ScanHead(ICA_StreamReader* stream, bool pdf, bool zip) {
    const int64_t size = stream->GetSize();
    const size_t n = static_cast<size_t>(size < kScanLimit ? size : kScanLimit);
    if (n < 4) return ZRDocType_Unknown;
    Block block(n);
    unsigned char* data = block.get();
    if (!data || !stream->SetPosition(0) || !stream->ReadBlock(data, static_cast<int>(n))) return ZRDocType_Unknown;
    return FirstMark(data, n - 3, pdf, zip);  // marks may start at 0 .. n-4
}

}  // namespace

ZRDocType AnalyseSEPFile(ICA_StreamReader* stream) {
    if (!stream) return ZRDocType_Unknown;
    CCA_StreamPositionKeeper keep(stream);
    const int64_t left = stream->GetSize() - stream->GetPosition();
    const int n = static_cast<int>(left < kSepHeadSize ? left : kSepHeadSize);
    unsigned char buf[kSepHeadSize];
    if (n <= 0 || !stream->ReadBlock(buf, n)) return ZRDocType_Unknown;
    if (n >= 6)
        for (const auto& mark : kSepMarks)
            if (std::memcmp(buf, mark, sizeof mark) == 0) return ZRDocType_SEP;
    const void* zero = std::memchr(buf, 0, static_cast<size_t>(n));
    const size_t textLength = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - buf)
                                   : static_cast<size_t>(n);
    if (const void* p = memmem(buf, textLength, kSepHeader, kSepHeaderLength)) {
        ZRLOG_TRACE("AnalyseSEPFile, nPos(%d)", static_cast<int>(static_cast<const unsigned char*>(p) - buf));
        return ZRDocType_SEP;
    }
    return ZRDocType_Unknown;
}

ZRDocType DocTypeOfContent(ICA_StreamReader* stream) {
    if (!stream) return ZRDocType_Unknown;
    CCA_StreamPositionKeeper keep(stream);
    if (IsImage(stream)) return ZRDocType_IMAGE;
    unsigned char head[kHeadSize];
    if (!ReadHead(stream, head)) return ZRDocType_Unknown;
    if (IsZipMark(head)) return ZipType(ReadZipFacts(stream));
    const ZRDocType leading = LeadingType(head);
    if (leading != ZRDocType_Unknown) return leading;
    if (stream->SetPosition(0) && AnalyseSEPFile(stream) == ZRDocType_SEP) return ZRDocType_SEP;
    return ScanHead(stream, true, true);
}

bool IsDocTypeOfStream(ICA_StreamReader* stream, ZRDocType type) {
    if (!stream) return false;
    CCA_StreamPositionKeeper keep(stream);
    if (type == ZRDocType_IMAGE) return IsImage(stream);
    unsigned char head[kHeadSize];
    if (!ReadHead(stream, head)) return false;
    switch (type) {
        case ZRDocType_OFD:
            if (IsZipMark(head)) {
                const ZipFacts z = ReadZipFacts(stream);
                if (z.readable) return z.ofd;
            }
            return ScanHead(stream, false, true) == ZRDocType_OFD;
        case ZRDocType_DOC:
            return IsZipMark(head) && ReadZipFacts(stream).doc;
        case ZRDocType_OPG:
            return IsZipMark(head) && ReadZipFacts(stream).opg;
        case ZRDocType_PDF:
            return IsPdfMark(head) || ScanHead(stream, true, false) == ZRDocType_PDF;
        case ZRDocType_CAJ:
            return std::memcmp(head, "CAJ", 3) == 0;
        case ZRDocType_CEB:
        case ZRDocType_CEBX:
        case ZRDocType_PS:
        case ZRDocType_S2:
            return LeadingType(head) == type;
        default:
            return false;
    }
}

namespace {

std::unique_ptr<ICA_StreamReader> BufferReader(const unsigned char* data, int size) {
    if (!data || size < 0) return nullptr;
    return std::unique_ptr<ICA_StreamReader>(CreateMemoryStreamReader(data, static_cast<size_t>(size), false));
}

}  // namespace

ZRDocType DocTypeOfBuffer(const unsigned char* data, int size) {
    std::unique_ptr<ICA_StreamReader> reader = BufferReader(data, size);
    return reader ? DocTypeOfContent(reader.get()) : ZRDocType_Unknown;
}

bool IsDocTypeOfBuffer(const unsigned char* data, int size, ZRDocType type) {
    std::unique_ptr<ICA_StreamReader> reader = BufferReader(data, size);
    return reader && IsDocTypeOfStream(reader.get(), type);
}

bool IsDocTypeOfFile(const wchar_t* path, ZRDocType type) {
    if (!path) return false;
    std::unique_ptr<ICA_StreamReader> reader(CreateFileStreamReader(path));
    return reader && IsDocTypeOfStream(reader.get(), type);
}

// ---- lookups of the context and the proxies

ZRDocType DocTypeFromOption(IZRApi* api, const ZRJson* options, const char* key) {
    if (!api || !options || !options->IsObject() || !key) return ZRDocType_Unknown;
    return api->GetDocTypeByName(options->GetString(key, ""));
}

ZRDocType DocTypeOfStream(IZRApi* api, ICA_StreamReader* stream, const ZRJson* options, const char* key) {
    ZRDocType type = DocTypeFromOption(api, options, key);
    if (type == ZRDocType_Unknown && api) type = api->GetDocTypeFromStream(stream);
    return type;
}

namespace {

// The option, else the file name, else (when asked) the content of the file. `path`
// is the wide form of `utf8Path` when the caller has one; it is made only for the content.
ZRDocType DocTypeOfPath(IZRApi* api, const char* utf8Path, const wchar_t* path, const ZRJson* options,
                        const char* key, bool probeContent) {
    if (!api) return ZRDocType_Unknown;
    ZRDocType type = DocTypeFromOption(api, options, key);
    if (type == ZRDocType_Unknown && utf8Path) type = api->GetDocTypeFromFileName(utf8Path);
    if (type == ZRDocType_Unknown && probeContent) {
        const CCA_WString converted = path ? CCA_WString() : CCA_StringConverter::utf8_to_unicode(utf8Path);
        const wchar_t* wide = path ? path : converted.c_str();
        std::unique_ptr<ICA_StreamReader> reader(*wide ? CreateFileStreamReader(wide) : nullptr);
        if (reader) type = api->GetDocTypeFromStream(reader.get());
    }
    return type;
}

}  // namespace

ZRDocType DocTypeOfFile(IZRApi* api, const char* utf8Path, const ZRJson* options, const char* key,
                        bool probeContent) {
    return DocTypeOfPath(api, utf8Path, nullptr, options, key, probeContent);
}

ZRDocType DocTypeOfFileW(IZRApi* api, const wchar_t* path, const ZRJson* options, const char* key,
                         bool probeContent) {
    const CCA_String utf8Path = CCA_StringConverter::unicode_to_utf8(path);
    return DocTypeOfPath(api, path ? utf8Path.c_str() : nullptr, path, options, key, probeContent);
}
