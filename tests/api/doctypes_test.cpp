// Document types: the tables, content detection, the type test and the lookups.
#include <gtest/gtest.h>

#include "TestData.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordingLogger.h"
#include "TempDir.h"
#include "ZipBuilder.h"
#include "api/DocTypes.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IZRApi.h"
#include "zrutility/ZRJson.h"

namespace {

// ---------------------------------------------------------------- tables

class DocTypeTablesTest : public ::testing::Test {
protected:
    void SetUp() override { tables.Build(); }
    ZRDocTypeTables tables;
};

TEST(DocTypeTablesEmpty, LookupsBeforeBuildFindNothing) {
    ZRDocTypeTables tables;
    EXPECT_FALSE(tables.IsBuilt());
    EXPECT_STREQ(tables.Name(ZRDocType_PDF), "Unknown");
    EXPECT_EQ(tables.ByName("PDF"), ZRDocType_Unknown);
    EXPECT_EQ(tables.ByExt(".pdf"), ZRDocType_Unknown);
    EXPECT_EQ(tables.FromFileName("a.pdf"), ZRDocType_Unknown);
}

TEST_F(DocTypeTablesTest, NamesRoundTrip) {
    const char* const names[] = {"Unknown", "ANY", "OFD", "PDF", "CEB", "CEBX", "HTML", "SEP", "DOC", "PPT", "XLS",
                                 "S2", "PS", "IMAGE", "AFT", "OPG", "SVG", "CAJ", "EDC", "AIP", "JSON"};
    static_assert(sizeof names / sizeof names[0] == ZRDocTypeCount, "one name per type");
    for (int i = 0; i < ZRDocTypeCount; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(tables.Name(static_cast<ZRDocType>(i)), names[i]);
        EXPECT_EQ(tables.ByName(names[i]), static_cast<ZRDocType>(i));
    }
    tables.Build();  // a second build changes nothing
    EXPECT_STREQ(tables.Name(ZRDocType_JSON), "JSON");
    EXPECT_EQ(tables.ByName("JSON"), ZRDocType_JSON);
}

TEST_F(DocTypeTablesTest, NamesOutsideTheRange) {
    for (int v : {21, 22, -1, 1000})
        EXPECT_STREQ(tables.Name(static_cast<ZRDocType>(v)), "Unknown") << v;
}

TEST_F(DocTypeTablesTest, NameLookupIsExact) {
    for (const char* name : {static_cast<const char*>(nullptr), "", "pdf", "Pdf", " PDF", "PDF ", "OFDX", "unknown"})
        EXPECT_EQ(tables.ByName(name), ZRDocType_Unknown) << (name ? name : "(null)");
}

TEST_F(DocTypeTablesTest, EveryExtension) {
    struct Row {
        const char* ext;
        ZRDocType type;
    };
    const Row rows[] = {
        {".OFD", ZRDocType_OFD},   {".MFD", ZRDocType_OFD},   {".PDF", ZRDocType_PDF},   {".PS", ZRDocType_PS},
        {".DOCX", ZRDocType_DOC},  {".DOC", ZRDocType_DOC},   {".CEB", ZRDocType_CEB},   {".CEBX", ZRDocType_CEBX},
        {".HTML", ZRDocType_HTML}, {".SEP", ZRDocType_SEP},   {".GD", ZRDocType_SEP},    {".GW", ZRDocType_SEP},
        {".BMP", ZRDocType_IMAGE}, {".JPEG", ZRDocType_IMAGE}, {".JPE", ZRDocType_IMAGE}, {".JPG", ZRDocType_IMAGE},
        {".JP2", ZRDocType_IMAGE}, {".PNG", ZRDocType_IMAGE}, {".TIFF", ZRDocType_IMAGE}, {".TIF", ZRDocType_IMAGE},
        {".GIF", ZRDocType_IMAGE}, {".S2", ZRDocType_S2},     {".S72", ZRDocType_S2},    {".S92", ZRDocType_S2},
        {".S10", ZRDocType_S2},    {".PS2", ZRDocType_S2},    {".MPS", ZRDocType_S2},    {".NPS", ZRDocType_S2},
        {".EDC", ZRDocType_EDC},   {".BDC", ZRDocType_EDC},   {".AFT", ZRDocType_AFT},   {".OPG", ZRDocType_OPG},
        {".SVG", ZRDocType_SVG},   {".CAJ", ZRDocType_CAJ},   {".PPT", ZRDocType_PPT},   {".PPTX", ZRDocType_PPT},
        {".XLS", ZRDocType_XLS},   {".AIP", ZRDocType_AIP},   {".JSON", ZRDocType_JSON},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ext);
        EXPECT_EQ(tables.ByExt(r.ext), r.type);
        std::string lower(r.ext);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(tables.ByExt(lower.c_str()), r.type);
    }
}

TEST_F(DocTypeTablesTest, ExtensionCaseAndMisses) {
    EXPECT_EQ(tables.ByExt(".MfD"), ZRDocType_OFD);
    EXPECT_EQ(tables.ByExt(".pDf"), ZRDocType_PDF);
    for (const char* ext : {static_cast<const char*>(nullptr), "", ".", "PDF", "pdf", ".XLSX", ".HTM", ".pdf ",
                            ". PDF", ".TXT"})
        EXPECT_EQ(tables.ByExt(ext), ZRDocType_Unknown) << (ext ? ext : "(null)");
}

TEST_F(DocTypeTablesTest, TypeFromFileName) {
    struct Row {
        const char* name;
        ZRDocType type;
    };
    const Row rows[] = {
        {"report.pdf", ZRDocType_PDF},
        {"a.b.c.ofd", ZRDocType_OFD},
        {"invoice.2024.final.MfD", ZRDocType_OFD},
        {"/data/v1.2/scan.tiff", ZRDocType_IMAGE},
        {"C:\\docs\\old.version\\letter.Docx", ZRDocType_DOC},
        {"archive.pdf.zip", ZRDocType_Unknown},
        {"archive.tar.gz", ZRDocType_Unknown},
        {"/data/folder.pdf/readme", ZRDocType_Unknown},
        {"C:\\folder.ofd\\noext", ZRDocType_Unknown},
        {"noext", ZRDocType_Unknown},
        {"trailing.", ZRDocType_Unknown},
        {"", ZRDocType_Unknown},
        {nullptr, ZRDocType_Unknown},
    };
    for (const Row& r : rows) EXPECT_EQ(tables.FromFileName(r.name), r.type) << (r.name ? r.name : "(null)");
}

// ---------------------------------------------------------------- content detection

using Bytes = std::string;

Bytes B(std::initializer_list<int> bytes) {
    Bytes b;
    for (int v : bytes) b += static_cast<char>(v);
    return b;
}

// `lead` followed by filler text up to `size` bytes.
Bytes Padded(const Bytes& lead, size_t size = 64) {
    Bytes b = lead;
    while (b.size() < size) b += "lorem ipsum dolor sit amet "[b.size() % 27];
    return b.substr(0, std::max(size, lead.size()));
}

// `unit` repeated up to `size` bytes.
Bytes Repeat(const Bytes& unit, size_t size) {
    Bytes b;
    while (b.size() < size) b += unit;
    return b.substr(0, size);
}

// `text` placed at `offset` inside filler of `size` bytes.
Bytes At(const Bytes& text, size_t offset, size_t size) {
    Bytes b = Padded("", size);
    b.replace(offset, text.size(), text);
    return b;
}

std::unique_ptr<ICA_StreamReader> Reader(const Bytes& b) {
    return std::unique_ptr<ICA_StreamReader>(
        CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(b.data()), b.size(), false));
}

const unsigned char* Data(const Bytes& b) { return reinterpret_cast<const unsigned char*>(b.data()); }

// A stored archive whose entries have these names.
Bytes Zip(const std::vector<std::string>& names) {
    zrtest::ZipBuilder zip;
    for (const std::string& name : names) zip.add(name, "<x>" + name + "</x>");
    return zip.build();
}

const Bytes kPng = B({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'});
const Bytes kSepHeader = "<FileHeader DocType = \"SEP2__SUREXML\"";
constexpr size_t kMiB = 0x100000;

struct DetectCase {
    const char* label;
    Bytes bytes;
    ZRDocType type;
};

std::vector<DetectCase> DetectCases() {
    return {
        {"C8 alone", Padded(B({0xC8})), ZRDocType_CAJ},
        {"HN", Padded("HN"), ZRDocType_CAJ},
        {"KDH", Padded("KDH"), ZRDocType_CAJ},
        {"CAJ", Padded("CAJ"), ZRDocType_CAJ},
        {"%PDF", Padded("%PDF-1.7"), ZRDocType_PDF},
        {"%!PS", Padded("%!PS-Adobe-3.0"), ZRDocType_PS},
        {"@XDA", Padded("@XDA"), ZRDocType_CEBX},
        {"CEB mark", Padded("Founder CEB"), ZRDocType_CEB},
        {"EDC mark", Padded(B({0x71, 0x5E, 0x18})), ZRDocType_EDC},
        {"03 80", Padded(B({0x03, 0x80})), ZRDocType_S2},
        {"S2 mark 1", Padded(B({0xB1, 0xB1, 0xB4, 0xF3, 0xB6, 0xFE, 0xC9, 0xA8})), ZRDocType_S2},
        {"S2 mark 2", Padded(B({0xBB, 0xAA, 0xB9, 0xE2, 0xB6, 0xFE, 0xC9, 0xA8})), ZRDocType_S2},
        // Near misses of the leading marks fall through to the SEP test and the scan.
        {"%PD", Padded("%PD!"), ZRDocType_Unknown},
        {"CEB mark cut", Padded("Founder CE"), ZRDocType_Unknown},
        {"KD", Padded("KD"), ZRDocType_Unknown},
        {"S2 mark 2 cut", Padded(B({0xBB, 0xAA, 0xB9, 0xE2, 0xB6, 0xFE, 0xC9})), ZRDocType_Unknown},
        // SEP marks; the one starting 03 80 is S2 by its leading bytes, and the first
        // S2 mark shares its six bytes with a SEP mark.
        {"SEP mark 1", Padded(B({0xC7, 0xE5, 0xBB, 0xAA, 0xB6, 0xFE})), ZRDocType_SEP},
        {"SEP mark 2", Padded(B({0xCA, 0xE9, 0xC9, 0xFA, 0xB3, 0xF6})), ZRDocType_SEP},
        {"SEP mark Chines", Padded("Chinese"), ZRDocType_SEP},
        {"SEP mark 03 80", Padded(B({0x03, 0x80, 0xF4, 0x17, 0x03, 0x80})), ZRDocType_S2},
        {"SEP mark B1", Padded(B({0xB1, 0xB1, 0xB4, 0xF3, 0xB6, 0xFE, 0x00, 0x00})), ZRDocType_SEP},
        {"SEP mark 6", Padded(B({0xCA, 0xE9, 0xC9, 0xFA, 0xB5, 0xE7})), ZRDocType_SEP},
        {"SEP mark 7", Padded(B({0xCA, 0xE9, 0xC9, 0xFA, 0xCA, 0xFD})), ZRDocType_SEP},
        {"SEP mark 8", Padded(B({0xBC, 0xD3, 0xC3, 0xDC, 0xB9, 0xAB})), ZRDocType_SEP},
        {"SEP header at 0", Padded(kSepHeader), ZRDocType_SEP},
        {"SEP header at 11", At(kSepHeader, 11, 64), ZRDocType_SEP},
        {"SEP header ending at 48", At(kSepHeader, 11, 48), ZRDocType_SEP},
        {"SEP header past 48", At(kSepHeader, 12, 64), ZRDocType_Unknown},
        {"SEP header after a zero", At(B({0}) + kSepHeader, 2, 64), ZRDocType_Unknown},
        {"SEP header cut", Padded(kSepHeader.substr(0, 36)), ZRDocType_Unknown},
        // Archives.
        {"deflated zip OFD.xml", zrtest::ZipBuilder(zrtest::ZipBuilder::Method::Deflated)
                                     .add("Doc_0/Document.xml", Padded("<ofd:Document/>", 4000))
                                     .add("OFD.xml", Padded("<ofd:OFD/>", 2000))
                                     .build(),
         ZRDocType_OFD},
        {"zip OFD.xml not first", Zip({"Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml", "OFD.xml"}),
         ZRDocType_OFD},
        {"zip EncryptList.xml", Zip({"a.txt", "EncryptList.xml"}), ZRDocType_OFD},
        {"zip Envelope.xml", Zip({"Envelope.xml"}), ZRDocType_OFD},
        {"zip OPG.xml", Zip({"OPG.xml", "data.bin"}), ZRDocType_OPG},
        {"zip OPG.xml and OFD.xml", Zip({"OPG.xml", "OFD.xml"}), ZRDocType_OFD},
        {"zip word and OFD.xml", Zip({"OFD.xml", "word/document.xml"}), ZRDocType_DOC},
        {"zip names differ in case", Zip({"ofd.xml", "Word/Document.xml", "opg.XML"}), ZRDocType_Unknown},
        {"zip nested OFD.xml", Zip({"sub/OFD.xml"}), ZRDocType_Unknown},
        {"zip other entries", Zip({"mimetype", "content.xml"}), ZRDocType_Unknown},
        {"PK 03 04 junk", Padded(B({'P', 'K', 3, 4}) + "junk %PDF-1.4 junk", 200), ZRDocType_Unknown},
        {"PK 05 06 junk", Padded(B({'P', 'K', 5, 6}), 200), ZRDocType_Unknown},
        {"PK 07 08 junk", Padded(B({'P', 'K', 7, 8}), 200), ZRDocType_Unknown},
        {"PK 01 02 is no mark", Padded(B({'P', 'K', 1, 2}), 200), ZRDocType_Unknown},
        // Size boundary.
        {"22 bytes %PDF", Padded("%PDF-1.7", 22), ZRDocType_Unknown},
        {"23 bytes %PDF", Padded("%PDF-1.7", 23), ZRDocType_PDF},
        {"empty", Bytes(), ZRDocType_Unknown},
        // Fallback scan.
        {"%PDF at 1000", At("%PDF-1.5", 1000, 4000), ZRDocType_PDF},
        {"%PDF in the last four bytes", At("%PDF", 996, 1000), ZRDocType_PDF},
        {"%PDF cut at the end", At("%PD", 997, 1000), ZRDocType_Unknown},
        {"%PDF at the end of the first MiB", At("%PDF", kMiB - 4, kMiB + 100), ZRDocType_PDF},
        {"%PDF across the MiB boundary", At("%PDF", kMiB - 3, kMiB + 100), ZRDocType_Unknown},
        {"%PDF beyond 1 MiB", At("%PDF-1.5", kMiB + 10, kMiB + 100), ZRDocType_Unknown},
        {"zip mark at 500", At(B({'P', 'K', 3, 4}), 500, 2000), ZRDocType_OFD},
        {"zip mark before %PDF", At(B({'P', 'K', 7, 8}), 500, 2000).replace(1500, 4, "%PDF"), ZRDocType_OFD},
        {"%PDF before zip mark", At(B({'P', 'K', 5, 6}), 1500, 2000).replace(500, 4, "%PDF"), ZRDocType_PDF},
        {"zip mark just before %PDF", At(B({'P', 'K', 3, 4}) + "%PDF", 130, 2000), ZRDocType_OFD},
        {"%PDF just before zip mark", At("%PDF" + B({'P', 'K', 3, 4}), 130, 2000), ZRDocType_PDF},
        {"%PDF across a 64-byte edge", At("%PDF", 62, 2000), ZRDocType_PDF},
        {"zip mark across a 64-byte edge", At(B({'P', 'K', 5, 6}), 127, 2000), ZRDocType_OFD},
        {"PK without mark", At("PKPK", 500, 2000), ZRDocType_Unknown},
        {"near misses only", Repeat("xPK%PD%PPK\x03\x05%PDx", 5000), ZRDocType_Unknown},
        // Images, whatever their size.
        {"PNG", Padded(kPng, 100), ZRDocType_IMAGE},
        {"PNG short", kPng, ZRDocType_IMAGE},
    };
}

TEST(DocTypeDetection, TableOfBuffers) {
    for (const DetectCase& c : DetectCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DocTypeOfBuffer(Data(c.bytes), static_cast<int>(c.bytes.size())), c.type);
        // The stream keeps its position.
        std::unique_ptr<ICA_StreamReader> r = Reader(c.bytes);
        ASSERT_TRUE(r);
        const int64_t pos = c.bytes.size() > 5 ? 5 : 0;
        ASSERT_TRUE(r->SetPosition(pos));
        EXPECT_EQ(DocTypeOfContent(r.get()), c.type);
        EXPECT_EQ(r->GetPosition(), pos);
        // The position does not change the answer.
        ASSERT_TRUE(r->SetPosition(static_cast<int64_t>(c.bytes.size())));
        EXPECT_EQ(DocTypeOfContent(r.get()), c.type);
        EXPECT_EQ(r->GetPosition(), static_cast<int64_t>(c.bytes.size()));
    }
}

TEST(DocTypeDetection, NullInput) {
    EXPECT_EQ(DocTypeOfContent(nullptr), ZRDocType_Unknown);
    EXPECT_EQ(DocTypeOfBuffer(nullptr, 100), ZRDocType_Unknown);
    const Bytes pdf = Padded("%PDF-1.7");
    EXPECT_EQ(DocTypeOfBuffer(Data(pdf), -1), ZRDocType_Unknown);
    EXPECT_EQ(AnalyseSEPFile(nullptr), ZRDocType_Unknown);
    EXPECT_FALSE(IsDocTypeOfStream(nullptr, ZRDocType_PDF));
    EXPECT_FALSE(IsDocTypeOfBuffer(nullptr, 100, ZRDocType_PDF));
    EXPECT_FALSE(IsDocTypeOfFile(nullptr, ZRDocType_PDF));
}

TEST(DocTypeDetection, HostileArchivesGiveUnknown) {
    const Bytes good = Zip({"OFD.xml", "Doc_0/Document.xml"});
    std::vector<Bytes> bad;
    bad.push_back(good.substr(0, good.size() - 10));        // end record cut
    bad.push_back(good.substr(0, good.size() / 2));         // central directory gone
    Bytes wrongCount = good;                                  // entry count beyond the directory
    wrongCount[good.size() - 12] = '\xFF';
    wrongCount[good.size() - 11] = '\xFF';
    wrongCount[good.size() - 14] = '\xFF';
    wrongCount[good.size() - 13] = '\xFF';
    bad.push_back(wrongCount);
    Bytes wrongOffset = good;                                 // directory offset beyond the end
    wrongOffset.replace(good.size() - 6, 4, B({0xF0, 0xFF, 0xFF, 0x7F}));
    bad.push_back(wrongOffset);
    Bytes hugeName = good;                                    // first name length far beyond the file
    const size_t cd = good.find(B({'P', 'K', 1, 2}));
    ASSERT_NE(cd, Bytes::npos);
    hugeName.replace(cd + 28, 2, B({0xFF, 0xFF}));
    bad.push_back(hugeName);
    Bytes endRecords = good;                                  // the end record repeated many times
    for (int i = 0; i < 2000; ++i) endRecords += good.substr(good.size() - 22);
    bad.push_back(endRecords);
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<ICA_StreamReader> r = Reader(bad[i]);
        ASSERT_TRUE(r->SetPosition(3));
        EXPECT_EQ(DocTypeOfContent(r.get()), ZRDocType_Unknown);
        EXPECT_EQ(r->GetPosition(), 3);
    }
}

TEST(DocTypeDetection, SepTestReadsFromThePosition) {
    const Bytes b = "twelve bytes" + Padded(kSepHeader, 60);
    std::unique_ptr<ICA_StreamReader> r = Reader(b);
    EXPECT_EQ(AnalyseSEPFile(r.get()), ZRDocType_Unknown);  // the text ends at byte 49
    EXPECT_EQ(r->GetPosition(), 0);
    ASSERT_TRUE(r->SetPosition(12));
    EXPECT_EQ(AnalyseSEPFile(r.get()), ZRDocType_SEP);
    EXPECT_EQ(r->GetPosition(), 12);
    // Fewer than 48 bytes left: only those are searched.
    const Bytes shortText = kSepHeader + "!";
    std::unique_ptr<ICA_StreamReader> s = Reader(shortText);
    EXPECT_EQ(AnalyseSEPFile(s.get()), ZRDocType_SEP);
    ASSERT_TRUE(s->SetPosition(1));
    EXPECT_EQ(AnalyseSEPFile(s.get()), ZRDocType_Unknown);
    ASSERT_TRUE(s->SetPosition(static_cast<int64_t>(shortText.size())));
    EXPECT_EQ(AnalyseSEPFile(s.get()), ZRDocType_Unknown);
}

// ---------------------------------------------------------------- type test

struct TypeTestCase {
    const char* label;
    Bytes bytes;
    std::vector<ZRDocType> yes;  // the types the test answers true for; false for every other
};

std::vector<TypeTestCase> TypeTestCases() {
    return {
        {"KDH", Padded("KDH"), {}},
        {"HN", Padded("HN"), {}},
        {"CAJ", Padded("CAJ"), {ZRDocType_CAJ}},
        {"%PDF", Padded("%PDF-1.7"), {ZRDocType_PDF}},
        {"%PDF at 1000", At("%PDF", 1000, 3000), {ZRDocType_PDF}},
        {"%PDF beyond 1 MiB", At("%PDF", kMiB, kMiB + 64), {}},
        {"%!PS", Padded("%!PS"), {ZRDocType_PS}},
        {"@XDA", Padded("@XDA"), {ZRDocType_CEBX}},
        {"CEB", Padded("Founder CEB"), {ZRDocType_CEB}},
        {"03 80", Padded(B({0x03, 0x80})), {ZRDocType_S2}},
        {"S2 mark 1", Padded(B({0xB1, 0xB1, 0xB4, 0xF3, 0xB6, 0xFE, 0xC9, 0xA8})), {ZRDocType_S2}},
        {"S2 mark 2", Padded(B({0xBB, 0xAA, 0xB9, 0xE2, 0xB6, 0xFE, 0xC9, 0xA8})), {ZRDocType_S2}},
        {"EDC", Padded(B({0x71, 0x5E, 0x18})), {}},
        {"SEP", Padded(kSepHeader), {}},
        {"zip OFD.xml", Zip({"Doc_0/Document.xml", "OFD.xml"}), {ZRDocType_OFD}},
        {"zip word and OFD.xml", Zip({"OFD.xml", "word/document.xml"}), {ZRDocType_OFD, ZRDocType_DOC}},
        {"zip word", Zip({"word/document.xml", "[Content_Types].xml"}), {ZRDocType_DOC}},
        {"zip OPG.xml", Zip({"OPG.xml"}), {ZRDocType_OPG}},
        {"zip other", Zip({"readme.txt"}), {}},
        // An unreadable archive is OFD by the scan for a zip mark (it finds the one at 0).
        {"PK junk", Padded(B({'P', 'K', 3, 4}), 200), {ZRDocType_OFD}},
        {"zip mark at 700", At(B({'P', 'K', 3, 4}), 700, 2000), {ZRDocType_OFD}},
        {"22 bytes %PDF", Padded("%PDF", 22), {}},
        {"PNG", Padded(kPng, 100), {ZRDocType_IMAGE}},
        {"PNG short", kPng, {ZRDocType_IMAGE}},
    };
}

TEST(DocTypeTest, TableOfBuffersAndTypes) {
    for (const TypeTestCase& c : TypeTestCases()) {
        std::unique_ptr<ICA_StreamReader> r = Reader(c.bytes);
        ASSERT_TRUE(r);
        for (int t = 0; t < ZRDocTypeCount; ++t) {
            const ZRDocType type = static_cast<ZRDocType>(t);
            SCOPED_TRACE(std::string(c.label) + " as type " + std::to_string(t));
            const bool expected = std::find(c.yes.begin(), c.yes.end(), type) != c.yes.end();
            EXPECT_EQ(IsDocTypeOfBuffer(Data(c.bytes), static_cast<int>(c.bytes.size()), type), expected);
            ASSERT_TRUE(r->SetPosition(1));
            EXPECT_EQ(IsDocTypeOfStream(r.get(), type), expected);
            EXPECT_EQ(r->GetPosition(), 1);
        }
    }
}

// ---------------------------------------------------------------- files

class DocTypeFileTest : public ::testing::Test {
protected:
    std::wstring Write(const std::string& name, const Bytes& content) {
        dir.write(name, content);
        return dir.wpath(name);
    }
    zrtest::TempDir dir;
};

TEST_F(DocTypeFileTest, TypeTestOnFiles) {
    const std::wstring ofd = Write("a.bin", Zip({"OFD.xml"}));
    EXPECT_TRUE(IsDocTypeOfFile(ofd.c_str(), ZRDocType_OFD));
    EXPECT_FALSE(IsDocTypeOfFile(ofd.c_str(), ZRDocType_PDF));
    const std::wstring pdf = Write("b.bin", At("%PDF-1.4", 300, 1000));
    EXPECT_TRUE(IsDocTypeOfFile(pdf.c_str(), ZRDocType_PDF));
    const std::wstring missing = dir.wpath("missing.pdf");
    EXPECT_FALSE(IsDocTypeOfFile(missing.c_str(), ZRDocType_PDF));
}

TEST_F(DocTypeFileTest, RealOfdPackages) {
    ZR_REQUIRE_TESTDATA();
    const char* const names[] = {"helloworld.ofd", "helloworld_with_pageblock.ofd", "chineseDir.ofd", "keyword2.ofd",
                                 "Page5.ofd", "page3.ofd", "AddAttachment.ofd", "SESV4SignDoc.ofd"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = std::string(ZR_TESTDATA_DIR) + "/ofd/" + name;
        const std::wstring wpath(path.begin(), path.end());
        std::unique_ptr<ICA_StreamReader> r(CreateFileStreamReader(wpath.c_str()));
        ASSERT_TRUE(r);
        EXPECT_EQ(DocTypeOfContent(r.get()), ZRDocType_OFD);
        EXPECT_EQ(r->GetPosition(), 0);
        EXPECT_TRUE(IsDocTypeOfFile(wpath.c_str(), ZRDocType_OFD));
        EXPECT_FALSE(IsDocTypeOfFile(wpath.c_str(), ZRDocType_DOC));
    }
}

// ---------------------------------------------------------------- through the root object

// The process keeps the last logger given to ZRApi_Create, so this one outlives every test.
zrtest::RecordingLogger& Logger() {
    static zrtest::RecordingLogger* logger = new zrtest::RecordingLogger();
    return *logger;
}

class RootLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        api = ZRApi_Create(&Logger());
        ASSERT_NE(api, nullptr);
        // No core components in an empty folder: Init fails there, the type tables are built anyway.
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", dir.path("nocore").c_str());
        api->Init(param);
        Logger().Clear();
    }
    void TearDown() override { ZRApi_Destroy(api); }

    static ZRSharedPtr<ZRJson> Options(const char* json) { return ZRJsonFactory::Parse(json); }

    zrtest::TempDir dir;
    IZRApi* api = nullptr;
};

TEST_F(RootLookupTest, RootOperationsUseTheTables) {
    EXPECT_STREQ(api->GetDocTypeName(ZRDocType_OFD), "OFD");
    EXPECT_STREQ(api->GetDocTypeName(static_cast<ZRDocType>(21)), "Unknown");
    EXPECT_EQ(api->GetDocTypeByName("CEBX"), ZRDocType_CEBX);
    EXPECT_EQ(api->GetDocTypeByName("cebx"), ZRDocType_Unknown);
    EXPECT_EQ(api->GetDocTypeByExt(".cebx"), ZRDocType_CEBX);
    EXPECT_EQ(api->GetDocTypeFromFileName("x.y.MfD"), ZRDocType_OFD);
    const Bytes pdf = Padded("%PDF-1.7");
    EXPECT_EQ(api->GetDocTypeFromBuffer(Data(pdf), static_cast<int>(pdf.size())), ZRDocType_PDF);
    std::unique_ptr<ICA_StreamReader> r = Reader(pdf);
    EXPECT_EQ(api->GetDocTypeFromStream(r.get()), ZRDocType_PDF);
    IZRApi_Dev* dev = static_cast<IZRApi_Dev*>(api);
    EXPECT_TRUE(dev->IsDocTypeBuffer(Data(pdf), static_cast<int>(pdf.size()), ZRDocType_PDF));
    EXPECT_TRUE(dev->IsDocTypeStream(r.get(), ZRDocType_PDF));
    EXPECT_FALSE(dev->IsDocTypeFile(dir.wpath("missing.pdf").c_str(), ZRDocType_PDF));
}

TEST_F(RootLookupTest, TypeFromOption) {
    struct Row {
        const char* json;
        const char* key;
        ZRDocType type;
    };
    const Row rows[] = {
        {"{\"DocType\":\"PDF\"}", "DocType", ZRDocType_PDF},
        {"{\"DocType\":\"OFD\",\"Other\":\"PDF\"}", "Other", ZRDocType_PDF},
        {"{\"DocType\":\"pdf\"}", "DocType", ZRDocType_Unknown},
        {"{\"DocType\":3}", "DocType", ZRDocType_Unknown},
        {"{\"DocType\":\"\"}", "DocType", ZRDocType_Unknown},
        {"{}", "DocType", ZRDocType_Unknown},
        {"[\"PDF\"]", "DocType", ZRDocType_Unknown},
        {"\"PDF\"", "DocType", ZRDocType_Unknown},
    };
    for (const Row& r : rows) {
        ZRSharedPtr<ZRJson> options = Options(r.json);
        ASSERT_TRUE(options) << r.json;
        EXPECT_EQ(DocTypeFromOption(api, options.get(), r.key), r.type) << r.json;
    }
    ZRSharedPtr<ZRJson> options = Options("{\"DocType\":\"PDF\"}");
    EXPECT_EQ(DocTypeFromOption(api, nullptr, "DocType"), ZRDocType_Unknown);
    EXPECT_EQ(DocTypeFromOption(api, options.get(), nullptr), ZRDocType_Unknown);
    EXPECT_EQ(DocTypeFromOption(nullptr, options.get(), "DocType"), ZRDocType_Unknown);
}

TEST_F(RootLookupTest, StreamTypeOptionFirstThenContent) {
    const Bytes ofd = Zip({"OFD.xml"});
    std::unique_ptr<ICA_StreamReader> r = Reader(ofd);
    ASSERT_TRUE(r->SetPosition(9));
    EXPECT_EQ(DocTypeOfStream(api, r.get(), Options("{\"DocType\":\"PDF\"}").get(), "DocType"), ZRDocType_PDF);
    EXPECT_EQ(DocTypeOfStream(api, r.get(), Options("{\"DocType\":\"nope\"}").get(), "DocType"), ZRDocType_OFD);
    EXPECT_EQ(DocTypeOfStream(api, r.get(), nullptr, "DocType"), ZRDocType_OFD);
    EXPECT_EQ(r->GetPosition(), 9);
    EXPECT_EQ(DocTypeOfStream(api, nullptr, nullptr, "DocType"), ZRDocType_Unknown);
}

TEST_F(RootLookupTest, FileTypeOptionThenNameThenContent) {
    const std::string ofdNoExt = dir.write("package", Zip({"Doc_0/Document.xml", "OFD.xml"}));
    const std::string textPdf = dir.write("misnamed.pdf", Padded("plain text, not a PDF", 200));
    const std::string missingPdf = dir.path("missing.pdf");
    const std::string missingOfd = dir.path("missing.MfD");
    const std::string missing = dir.path("missing");
    ZRSharedPtr<ZRJson> none;
    ZRSharedPtr<ZRJson> asOfd = Options("{\"DocType\":\"OFD\"}");
    struct Row {
        std::string path;
        const ZRJson* options;
        bool probe;
        ZRDocType type;
    };
    const Row rows[] = {
        {missingPdf, none.get(), true, ZRDocType_PDF},  // by extension, without reading
        {missingOfd, none.get(), true, ZRDocType_OFD},
        {textPdf, none.get(), true, ZRDocType_PDF},     // the extension wins over the content
        {textPdf, asOfd.get(), true, ZRDocType_OFD},    // the option wins over the extension
        {ofdNoExt, none.get(), true, ZRDocType_OFD},    // content
        {ofdNoExt, none.get(), false, ZRDocType_Unknown},
        {missing, none.get(), true, ZRDocType_Unknown},
        {missing, asOfd.get(), false, ZRDocType_OFD},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path + (r.probe ? " probed" : ""));
        EXPECT_EQ(DocTypeOfFile(api, r.path.c_str(), r.options, "DocType", r.probe), r.type);
        const std::wstring wide(r.path.begin(), r.path.end());
        EXPECT_EQ(DocTypeOfFileW(api, wide.c_str(), r.options, "DocType", r.probe), r.type);
    }
    EXPECT_EQ(DocTypeOfFile(api, nullptr, nullptr, "DocType", true), ZRDocType_Unknown);
    EXPECT_EQ(DocTypeOfFileW(api, nullptr, nullptr, "DocType", true), ZRDocType_Unknown);
    EXPECT_EQ(DocTypeOfFile(nullptr, missingPdf.c_str(), nullptr, "DocType", true), ZRDocType_Unknown);
}

TEST_F(RootLookupTest, NonAsciiFileNames) {
    const std::string utf8Name = "\xE6\x96\x87\xE6\xA1\xA3";  // two CJK characters
    const std::string path = dir.write(utf8Name, Zip({"OFD.xml"}));
    const std::wstring wide = dir.wpath(utf8Name);
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(DocTypeOfFile(api, path.c_str(), nullptr, "DocType", true), ZRDocType_OFD);
    EXPECT_EQ(DocTypeOfFileW(api, wide.c_str(), nullptr, "DocType", true), ZRDocType_OFD);
    EXPECT_EQ(DocTypeOfFileW(api, dir.wpath(utf8Name + ".pdf").c_str(), nullptr, "DocType", false), ZRDocType_PDF);
}

TEST_F(RootLookupTest, SepHeaderOffsetIsTraced) {
    const Bytes b = At(kSepHeader, 11, 64);
    EXPECT_EQ(api->GetDocTypeFromBuffer(Data(b), static_cast<int>(b.size())), ZRDocType_SEP);
    EXPECT_TRUE(Logger().Has(zrtest::Level::Trace, "AnalyseSEPFile, nPos(11)"));
}

}  // namespace
