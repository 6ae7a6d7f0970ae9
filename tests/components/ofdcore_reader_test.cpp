// The OFD core component's package reader on generated and real packages.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "TestData.h"

#include "OfdReader.h"
#include "OfdWriter.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"

using namespace ofdcore;
using zrtest::OfdWriter;

namespace {

std::unique_ptr<ICA_StreamReader> MemoryReader(const std::string& bytes) {
    auto* buf = static_cast<uint8_t*>(CA_AllocMemory(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
    return std::unique_ptr<ICA_StreamReader>(CreateMemoryStreamReader(buf, bytes.size(), true));
}

std::unique_ptr<OfdPackageReader> Open(const std::string& bytes, OfdError& err) {
    return OfdPackageReader::Open(MemoryReader(bytes), err);
}

// Reads the only page of a one-page package whose page content is `pageXml`.
bool ReadOnlyPage(const std::string& pageXml, OfdPageData& page, OfdError& err) {
    auto pkg = Open(OfdWriter::Simple().setEntry(OfdWriter::PageEntry(0, 0), pageXml).build(), err);
    OfdDocumentData doc;
    return pkg && pkg->ReadDocument(0, doc, err) && !doc.pages.empty() && pkg->ReadPage(doc.pages[0], page, err);
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A file of the shared test data, opened.
std::unique_ptr<OfdPackageReader> OpenReal(const std::string& file, OfdError& err) {
    return OfdPackageReader::OpenFile(
        CCA_StringConverter::utf8_to_unicode((std::string(ZR_TESTDATA_DIR) + "/ofd/" + file).c_str()).str(), err);
}

// The whole package read: every document and page, as a readable outline.
struct Outline {
    int documents = 0;
    std::vector<int> pages;            // per document
    std::vector<OfdBox> areas;         // per document
    std::vector<std::string> texts;    // every page, in order
    std::vector<bool> ownArea;         // every page, in order
};

Outline ReadAll(OfdPackageReader& pkg) {
    Outline o;
    o.documents = pkg.DocumentCount();
    for (int d = 0; d < o.documents; ++d) {
        OfdDocumentData doc;
        OfdError err;
        EXPECT_TRUE(pkg.ReadDocument(d, doc, err)) << err.message;
        o.pages.push_back(static_cast<int>(doc.pages.size()));
        o.areas.push_back(doc.pageArea.value_or(OfdBox()));
        for (const OfdPageRef& ref : doc.pages) {
            OfdPageData page;
            EXPECT_TRUE(pkg.ReadPage(ref, page, err)) << err.message;
            o.texts.push_back(page.Text());
            o.ownArea.push_back(page.area.has_value());
        }
    }
    return o;
}

}  // namespace

TEST(OfdEntryPath, Resolution) {
    struct Case {
        const char* base;
        const char* ref;
        const char* expected;  // null: refused
    } cases[] = {
        {"Doc_0/", "Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        {"Doc_0/", "/Doc_0/Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        {"", "/Doc_0/Document.xml", "Doc_0/Document.xml"},
        {"", "Doc_0/Document.xml", "Doc_0/Document.xml"},
        {"Doc_0/", "./Pages//Page_1/./Content.xml", "Doc_0/Pages/Page_1/Content.xml"},
        {"Doc_0/", "../Doc_1/Document.xml", "Doc_1/Document.xml"},
        {"Doc_0/", "Pages\\Page_0\\Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        {"Doc_0/", "  Pages/Page_0/Content.xml  ", "Doc_0/Pages/Page_0/Content.xml"},
        {"Doc_0/", "../../etc/passwd", nullptr},
        {"", "..", nullptr},
        {"", "", nullptr},
        {"Doc_0/", "/", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        bool ok = ResolveEntryPath(c.base, c.ref, out);
        if (c.expected) {
            EXPECT_TRUE(ok) << c.ref;
            EXPECT_EQ(out, c.expected) << c.ref;
        } else {
            EXPECT_FALSE(ok) << c.ref << " -> " << out;
        }
    }
}

TEST(OfdReader, RealPackages) {
    ZR_REQUIRE_TESTDATA();
    struct Case {
        const char* file;
        int pages;
        const char* firstLine;
    } cases[] = {
        {"helloworld.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"helloworld_with_pageblock.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"chineseDir.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"keyword2.ofd", 2, "你好呀，OFD Reader&Writer！"},
        {"Page5.ofd", 5, ""},
        {"page3.ofd", 1, "3"},
        {"AddAttachment.ofd", 1, "这是一个带有附件的OFD文件"},
        {"SESV4SignDoc.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"invoice.ofd", 1, "电子凭证"},  // its top row in reading order, not its first text object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OfdError err;
        auto pkg = OpenReal(c.file, err);
        ASSERT_TRUE(pkg) << err.message;
        Outline o = ReadAll(*pkg);
        ASSERT_EQ(o.documents, 1);
        EXPECT_EQ(o.pages[0], c.pages);
        EXPECT_DOUBLE_EQ(o.areas[0].w, 210);
        EXPECT_DOUBLE_EQ(o.areas[0].h, 297);
        ASSERT_FALSE(o.texts.empty());
        EXPECT_EQ(FirstLine(o.texts[0]), c.firstLine);
    }
}

TEST(OfdReader, TextLinesFollowBaselines) {
    ZR_REQUIRE_TESTDATA();
    // keyword2: one text object on the first line, then four on one baseline.
    OfdError err;
    auto pkg = OpenReal("keyword2.ofd", err);
    ASSERT_TRUE(pkg) << err.message;
    Outline o = ReadAll(*pkg);
    EXPECT_EQ(o.texts[0], "你好呀，OFD Reader&Writer！\n    重庆市马上融资担保有限公司");
}

// helloworld places "OFD" by DeltaX at 43.7 to 48.2 mm, on the baseline 28.4.
TEST(OfdReader, HelloWorldGlyphsWhereTheFilePutsThem) {
    ZR_REQUIRE_TESTDATA();
    OfdError err;
    auto pkg = OpenReal("helloworld.ofd", err);
    ASSERT_TRUE(pkg) << err.message;
    OfdDocumentData doc;
    OfdPageData page;
    ASSERT_TRUE(pkg->ReadDocument(0, doc, err) && pkg->ReadPage(doc.pages[0], page, err)) << err.message;
    const std::vector<OfdRun> runs = page.Runs();
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_GE(runs[0].chars.size(), 7u);
    const OfdChar& o = runs[0].chars[4];
    const OfdChar& d = runs[0].chars[6];
    EXPECT_EQ(o.code, static_cast<uint32_t>('O'));
    EXPECT_NEAR(o.x, 43.7, 1e-4);
    EXPECT_NEAR(d.x + d.w, 48.2, 1e-4);
    EXPECT_NEAR(o.y + o.h, 28.4 + 0.6, 1e-4);  // a fifth of the size 3 below the baseline
    EXPECT_NEAR(o.h, 3, 1e-4);
}

TEST(OfdReader, GeneratedPackages) {
    OfdWriter w;
    w.addDocument(210, 297);
    w.addPage();
    w.addText("Hello <&> \"OFD\"", 10, 10);
    w.addText("second line", 10, 30);
    w.addPage(297, 210).inPageBlock = true;
    w.addText("横向页面", 10, 10);
    w.addDocument(100, 50);
    w.addPage();

    struct Variant {
        const char* name;
        bool absolutePaths;
        bool ofdXmlLast;
        zrtest::ZipBuilder::Method method;
    } variants[] = {
        {"relative, OFD.xml first, deflated", false, false, zrtest::ZipBuilder::Method::Deflated},
        {"absolute, OFD.xml last, stored", true, true, zrtest::ZipBuilder::Method::Stored},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        w.absolutePaths = v.absolutePaths;
        w.ofdXmlLast = v.ofdXmlLast;
        OfdError err;
        auto pkg = Open(w.build(v.method), err);
        ASSERT_TRUE(pkg) << err.message;
        Outline o = ReadAll(*pkg);
        ASSERT_EQ(o.documents, 2);
        EXPECT_EQ(o.pages, (std::vector<int>{2, 1}));
        EXPECT_DOUBLE_EQ(o.areas[1].w, 100);
        EXPECT_DOUBLE_EQ(o.areas[1].h, 50);
        ASSERT_EQ(o.texts.size(), 3u);
        EXPECT_EQ(o.texts[0], "Hello <&> \"OFD\"\nsecond line");
        EXPECT_EQ(o.texts[1], "横向页面");
        EXPECT_EQ(o.texts[2], "");
        EXPECT_EQ(o.ownArea, (std::vector<bool>{false, true, false}));
    }
}

TEST(OfdReader, PageIdsAndOwnArea) {
    OfdWriter w;
    w.addPage().id = 7;
    w.addPage(148, 105).id = 4000000000u;
    OfdError err;
    auto pkg = Open(w.build(), err);
    ASSERT_TRUE(pkg) << err.message;
    OfdDocumentData doc;
    ASSERT_TRUE(pkg->ReadDocument(0, doc, err)) << err.message;
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0].id, 7u);
    EXPECT_EQ(doc.pages[1].id, 4000000000u);
    EXPECT_EQ(doc.pages[1].entry, "Doc_0/Pages/Page_1/Content.xml");
    OfdPageData page;
    ASSERT_TRUE(pkg->ReadPage(doc.pages[1], page, err)) << err.message;
    ASSERT_TRUE(page.area.has_value());
    EXPECT_DOUBLE_EQ(page.area->w, 148);
    EXPECT_DOUBLE_EQ(page.area->h, 105);
}

// Damaged packages: where the failure shows (opening, reading the document or a
// page), its code and a part of its message.
TEST(OfdReader, BadPackages) {
    enum Stage { AtOpen, AtDocument, AtPage };
    const std::string doc0 = OfdWriter::DocumentEntry(0);
    const std::string page0 = OfdWriter::PageEntry(0, 0);
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        Stage stage;
        ZRErrorCode code;
        const char* message;
    } cases[] = {
        {"not a zip", [] { return std::string(200, 'x'); }, AtOpen, ZR_E_PARSE_DOCUMENT, "no zip archive"},
        {"empty archive", [] { return zrtest::ZipBuilder().build(); }, AtOpen, ZR_E_PARSE_DOCUMENT,
         "Entry document(OFD.xml) is not in the package"},
        {"no OFD.xml", [] { return OfdWriter::Simple().removeEntry("OFD.xml").build(); }, AtOpen,
         ZR_E_PARSE_DOCUMENT, "Entry document(OFD.xml) is not in the package"},
        {"malformed OFD.xml", [] { return OfdWriter::Simple().setEntry("OFD.xml", "<ofd:OFD><ofd:DocBody>").build(); },
         AtOpen, ZR_E_PARSE_DOCUMENT, "Malformed XML in OFD.xml"},
        {"wrong root", [] { return OfdWriter::Simple().setEntry("OFD.xml", "<Other/>").build(); }, AtOpen,
         ZR_E_PARSE_DOCUMENT, "OFD.xml has the root element Other instead of OFD"},
        {"no DocBody", [] { return OfdWriter::Simple().setEntry("OFD.xml", "<ofd:OFD xmlns:ofd='x'/>").build(); },
         AtOpen, ZR_E_PARSE_DOCUMENT, "OFD.xml holds no DocBody"},
        {"huge OFD.xml",
         [] {
             return OfdWriter::Simple()
                 .setEntry("OFD.xml", "<OFD>" + std::string(size_t(17) << 20, ' ') + "</OFD>")
                 .build();
         },
         AtOpen, ZR_E_PARSE_DOCUMENT, "Entry document(OFD.xml) is larger than 16 MiB"},
        {"DocBody without DocRoot",
         [] { return OfdWriter::Simple().setEntry("OFD.xml", "<OFD><DocBody><DocInfo/></DocBody></OFD>").build(); },
         AtDocument, ZR_E_PARSE_DOCUMENT, "DocBody 0 of OFD.xml has no DocRoot"},
        {"DocRoot points nowhere",
         [] {
             return OfdWriter::Simple()
                 .setEntry("OFD.xml", "<OFD><DocBody><DocRoot>Doc_9/Document.xml</DocRoot></DocBody></OFD>")
                 .build();
         },
         AtDocument, ZR_E_PARSE_DOCUMENT, "DocRoot(Doc_9/Document.xml) is not in the package"},
        {"DocRoot leaves the package",
         [] {
             return OfdWriter::Simple()
                 .setEntry("OFD.xml", "<OFD><DocBody><DocRoot>../Document.xml</DocRoot></DocBody></OFD>")
                 .build();
         },
         AtDocument, ZR_E_PARSE_DOCUMENT, "DocRoot(../Document.xml) of document 0 is not a path inside the package"},
        {"malformed Document.xml", [doc0] { return OfdWriter::Simple().setEntry(doc0, "<Document><Pages>").build(); },
         AtDocument, ZR_E_PARSE_DOCUMENT, "Malformed XML in Doc_0/Document.xml"},
        {"invalid page area",
         [doc0] {
             return OfdWriter::Simple()
                 .setEntry(doc0, "<Document><CommonData><PageArea><PhysicalBox>0 0 210</PhysicalBox></PageArea>"
                                 "</CommonData></Document>")
                 .build();
         },
         AtDocument, ZR_E_PARSE_DOCUMENT, "Invalid PhysicalBox(0 0 210) in Doc_0/Document.xml"},
        {"page without BaseLoc",
         [doc0] { return OfdWriter::Simple().setEntry(doc0, "<Document><Pages><Page ID='1'/></Pages></Document>").build(); },
         AtDocument, ZR_E_PARSE_DOCUMENT, "Page 0 of Doc_0/Document.xml has no BaseLoc"},
        {"page entry missing", [page0] { return OfdWriter::Simple().removeEntry(page0).build(); }, AtPage,
         ZR_E_LOAD_PAGE, "Page content(Doc_0/Pages/Page_0/Content.xml) is not in the package"},
        {"malformed page", [page0] { return OfdWriter::Simple().setEntry(page0, "<Page><Content>").build(); }, AtPage,
         ZR_E_PARSE_PAGE, "Malformed XML in Doc_0/Pages/Page_0/Content.xml"},
        {"invalid page area",
         [page0] {
             return OfdWriter::Simple()
                 .setEntry(page0, "<Page><Area><PhysicalBox>0 0 -5 nan</PhysicalBox></Area></Page>")
                 .build();
         },
         AtPage, ZR_E_PARSE_PAGE, "Invalid PhysicalBox(0 0 -5 nan) in Doc_0/Pages/Page_0/Content.xml"},
        {"page area too large for the model",
         [page0] {
             return OfdWriter::Simple()
                 .setEntry(page0, "<Page><Area><PhysicalBox>0 0 1e308 297</PhysicalBox></Area></Page>")
                 .build();
         },
         AtPage, ZR_E_PARSE_PAGE, "Invalid PhysicalBox(0 0 1e308 297) in Doc_0/Pages/Page_0/Content.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfdError err;
        auto pkg = Open(c.bytes(), err);
        if (c.stage == AtOpen) {
            EXPECT_FALSE(pkg);
        } else {
            ASSERT_TRUE(pkg) << err.message;
            OfdDocumentData doc;
            bool docOk = pkg->ReadDocument(0, doc, err);
            if (c.stage == AtDocument) {
                EXPECT_FALSE(docOk);
            } else {
                ASSERT_TRUE(docOk) << err.message;
                ASSERT_EQ(doc.pages.size(), 1u);
                OfdPageData page;
                EXPECT_FALSE(pkg->ReadPage(doc.pages[0], page, err));
            }
        }
        EXPECT_EQ(err.code, c.code);
        EXPECT_NE(err.message.find(c.message), std::string::npos) << err.message;
    }
}

TEST(OfdReader, DocumentIndexOutOfRange) {
    OfdError err;
    auto pkg = Open(OfdWriter::Simple().build(), err);
    ASSERT_TRUE(pkg);
    OfdDocumentData doc;
    EXPECT_FALSE(pkg->ReadDocument(1, doc, err));
    EXPECT_EQ(err.code, ZR_E_INVALID_PARAM);
    EXPECT_FALSE(pkg->ReadDocument(-1, doc, err));
}

TEST(OfdReader, CountsAreBounded) {
    std::string pages = "<Document><Pages>";
    for (int i = 0; i <= kMaxPages; ++i) pages += "<Page BaseLoc='p.xml'/>";
    pages += "</Pages></Document>";
    std::string texts = "<Page><Content><Layer>";
    for (int i = 0; i <= kMaxTextObjects; ++i) texts += "<TextObject/>";
    texts += "</Layer></Content></Page>";
    std::string bodies = "<OFD>";
    for (int i = 0; i <= kMaxDocuments; ++i) bodies += "<DocBody/>";
    bodies += "</OFD>";

    OfdError err;
    EXPECT_FALSE(Open(OfdWriter::Simple().setEntry("OFD.xml", bodies).build(), err));
    EXPECT_NE(err.message.find("OFD.xml holds more than 1024 documents"), std::string::npos) << err.message;

    auto pkg = Open(OfdWriter::Simple()
                        .setEntry(OfdWriter::DocumentEntry(0), pages)
                        .build(),
                    err);
    ASSERT_TRUE(pkg);
    OfdDocumentData doc;
    EXPECT_FALSE(pkg->ReadDocument(0, doc, err));
    EXPECT_NE(err.message.find("lists more than 100000 pages"), std::string::npos) << err.message;

    pkg = Open(OfdWriter::Simple().setEntry(OfdWriter::PageEntry(0, 0), texts).build(), err);
    ASSERT_TRUE(pkg);
    ASSERT_TRUE(pkg->ReadDocument(0, doc, err));
    OfdPageData page;
    EXPECT_FALSE(pkg->ReadPage(doc.pages[0], page, err));
    EXPECT_EQ(err.code, ZR_E_PARSE_PAGE);
    EXPECT_NE(err.message.find("holds more than 100000 text objects"), std::string::npos) << err.message;

    // The text of a page, whatever its objects: a deflated entry of a few kilobytes
    // may hold megabytes of characters.
    const std::string longText = "<Page><Content><Layer><TextObject Boundary='0 0 100 5'><TextCode X='0' Y='4'>" +
                                 std::string(static_cast<size_t>(kMaxTextChars) / 2, 'a') + "</TextCode></TextObject>"
                                 "<TextObject Boundary='0 10 100 5'><TextCode X='0' Y='4'>" +
                                 std::string(static_cast<size_t>(kMaxTextChars) / 2 + 1, 'b') +
                                 "</TextCode></TextObject></Layer></Content></Page>";
    pkg = Open(OfdWriter::Simple().setEntry(OfdWriter::PageEntry(0, 0), longText).build(), err);
    ASSERT_TRUE(pkg);
    ASSERT_TRUE(pkg->ReadDocument(0, doc, err));
    EXPECT_FALSE(pkg->ReadPage(doc.pages[0], page, err));
    EXPECT_EQ(err.code, ZR_E_PARSE_PAGE);
    EXPECT_NE(err.message.find("holds more than 1000000 characters of text"), std::string::npos) << err.message;
}

TEST(OfdReader, DeepNestingCostsNoStack) {
    const int depth = 200000;
    std::string xml = "<Page><Content><Layer>";
    for (int i = 0; i < depth; ++i) xml += "<PageBlock>";
    xml += "<TextObject Boundary='0 0 10 10'><TextCode X='0' Y='3'>deep</TextCode></TextObject>";
    for (int i = 0; i < depth; ++i) xml += "</PageBlock>";
    xml += "</Layer></Content></Page>";
    OfdError err;
    OfdPageData page;
    ASSERT_TRUE(ReadOnlyPage(xml, page, err)) << err.message;
    EXPECT_EQ(page.Text(), "deep");
}

// Many text codes on one baseline make one long line, built in time linear in its
// length (the line's box grows with each glyph instead of being measured anew).
TEST(OfdReader, LongLineOfManyCodes) {
    const int codes = 100000;
    std::string xml = "<Page><Content><Layer><TextObject Boundary='10 20 100 5'>";
    for (int i = 0; i < codes; ++i) xml += "<TextCode X='" + std::to_string(i % 100) + "' Y='4'>a</TextCode>";
    xml += "</TextObject></Layer></Content></Page>";
    OfdError err;
    OfdPageData page;
    ASSERT_TRUE(ReadOnlyPage(xml, page, err)) << err.message;
    EXPECT_EQ(page.Runs().size(), static_cast<size_t>(codes));
    EXPECT_EQ(page.Text(), std::string(codes, 'a'));
}

// A text object's boundary with numbers the model's rectangles cannot hold is
// taken as none; its text is still read.
TEST(OfdReader, BoundaryBeyondFloatRangeCountsAsNone) {
    const std::string xml =
        "<Page><Content><Layer><TextObject Boundary='1e300 0 1e300 5'><TextCode X='0' Y='4'>far</TextCode>"
        "</TextObject></Layer></Content></Page>";
    OfdError err;
    OfdPageData page;
    ASSERT_TRUE(ReadOnlyPage(xml, page, err)) << err.message;
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_DOUBLE_EQ(page.texts[0].boundary.x, 0);
    EXPECT_DOUBLE_EQ(page.texts[0].boundary.w, 0);
    EXPECT_EQ(page.Text(), "far");
}

TEST(OfdReader, NoDtdNorExternalEntities) {
    const std::string xml =
        "<?xml version='1.0'?><!DOCTYPE Page [<!ENTITY ext SYSTEM 'file:///etc/passwd'>"
        "<!ENTITY big 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>]>"
        "<Page><Content><Layer><TextObject Boundary='0 0 1 1'><TextCode X='0' Y='1'>a&ext;&big;b</TextCode>"
        "</TextObject></Layer></Content></Page>";
    OfdError err;
    OfdPageData page;
    ASSERT_TRUE(ReadOnlyPage(xml, page, err)) << err.message;
    EXPECT_EQ(page.Text().find("root:"), std::string::npos);
    EXPECT_EQ(page.Text().find("xxxx"), std::string::npos);
}

TEST(OfdReader, CopyWritesThePackageUnchanged) {
    const std::string bytes = OfdWriter::Simple(3).build();
    OfdError err;
    auto pkg = Open(bytes, err);
    ASSERT_TRUE(pkg);
    std::unique_ptr<ICA_StreamWriter> out(CreateMemoryStreamWriter());
    ASSERT_TRUE(pkg->CopyTo(out.get(), err)) << err.message;
    ASSERT_EQ(out->GetSize(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(std::memcmp(out->GetBuffer(), bytes.data(), bytes.size()), 0);
    // The reader still works after the copy.
    OfdDocumentData doc;
    EXPECT_TRUE(pkg->ReadDocument(0, doc, err)) << err.message;
    EXPECT_EQ(doc.pages.size(), 3u);
}

TEST(OfdReader, TruncatedPartsNeverCrash) {
    OfdWriter w = OfdWriter::Simple(1);
    w.addText("more text", 30, 40);
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"OFD.xml", w.ofdXml()},
        {OfdWriter::DocumentEntry(0), w.documentXml(0)},
        {OfdWriter::PageEntry(0, 0), w.pageXml(0, 0)},
    };
    for (const auto& part : parts) {
        for (size_t cut = 0; cut < part.second.size(); cut += 7) {
            OfdWriter damaged = w;
            damaged.setEntry(part.first, part.second.substr(0, cut));
            OfdError err;
            auto pkg = Open(damaged.build(zrtest::ZipBuilder::Method::Stored), err);
            if (!pkg) {
                EXPECT_TRUE(ZRFailed(err.code)) << part.first << " cut " << cut;
                continue;
            }
            OfdDocumentData doc;
            if (!pkg->ReadDocument(0, doc, err)) {
                EXPECT_TRUE(ZRFailed(err.code)) << part.first << " cut " << cut;
                continue;
            }
            for (const OfdPageRef& ref : doc.pages) {
                OfdPageData page;
                if (!pkg->ReadPage(ref, page, err)) {
                    EXPECT_TRUE(ZRFailed(err.code));
                }
            }
        }
    }
}

TEST(OfdReader, PagesReadFromSeveralThreads) {
    OfdWriter w;
    for (int i = 0; i < 8; ++i) {
        w.addPage();
        w.addText("page " + std::to_string(i));
    }
    OfdError err;
    auto pkg = Open(w.build(), err);
    ASSERT_TRUE(pkg);
    OfdDocumentData doc;
    ASSERT_TRUE(pkg->ReadDocument(0, doc, err));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const int i = (t + round) % 8;
                OfdPageData page;
                OfdError e;
                if (!pkg->ReadPage(doc.pages[static_cast<size_t>(i)], page, e) || page.Text() != "page " + std::to_string(i))
                    ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A bad unit of UTF-8 in a text code becomes U+FFFD; the rest of the code stays.
TEST(OfdReader, InvalidTextUnitsBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"valid", "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80", "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80"},
        {"stray continuation", "a\x80z", "a" + r + "z"},
        {"lone lead byte", "a\xC3z", "a" + r + "z"},
        {"truncated at the end", "ab\xE4\xBD", "ab" + r},
        {"overlong", "a\xC0\xAFz", "a" + r + r + "z"},
        {"surrogate", "a\xED\xA0\x80z", "a" + r + "z"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80z", "a" + r + r + r + r + "z"},
        {"invalid byte", "\xFF\xFE", r + r},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.name;

    // A surrogate character reference and a bad byte through a page.
    const std::string xml =
        "<Page><Content><Layer><TextObject Boundary='0 0 50 5'>"
        "<TextCode X='0' Y='4'>left&#xD800;right</TextCode>"
        "<TextCode X='40' Y='4'>x\xC3y</TextCode>"
        "</TextObject></Layer></Content></Page>";
    OfdError err;
    OfdPageData page;
    ASSERT_TRUE(ReadOnlyPage(xml, page, err)) << err.message;
    EXPECT_EQ(page.Text(), "left" + r + "right" + "x" + r + "y");
    const std::vector<OfdRun> runs = page.Runs();
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].chars.size(), 10u);
    EXPECT_EQ(runs[0].chars[4].code, 0xFFFDu);
    EXPECT_EQ(runs[1].chars[1].code, 0xFFFDu);
}

// Pages that name one content entry share what was read of it, its failure too,
// and its bytes count once against the package's bound; distinct entries beyond
// the bound are refused with a message naming the setting.
TEST(OfdReader, SharedContentIsReadOnce) {
    const std::string big = "<Page><Content><Layer><TextObject Boundary='0 0 50 5'><TextCode X='0' Y='4'>shared"
                            "</TextCode></TextObject><!--" + std::string(600 << 10, ' ') + "--></Layer></Content></Page>";
    OfdWriter w = OfdWriter::Simple(3);
    w.setEntry(OfdWriter::PageEntry(0, 0), big).setEntry(OfdWriter::PageEntry(0, 1), big);
    std::string docXml = w.documentXml(0);
    const std::string second = "Pages/Page_1/Content.xml", first = "Pages/Page_0/Content.xml";
    for (size_t at; (at = docXml.find(second)) != std::string::npos;) docXml.replace(at, second.size(), first);
    w.setEntry(OfdWriter::DocumentEntry(0), docXml);
    OfdLimits limits;
    limits.maxParsedBytes = 1 << 20;
    OfdError err;
    auto pkg = OfdPackageReader::Open(MemoryReader(w.build()), err, limits);
    ASSERT_TRUE(pkg) << err.message;
    auto doc = pkg->ReadDocument(0, err);
    ASSERT_TRUE(doc) << err.message;
    ASSERT_EQ(doc->pages.size(), 3u);
    ASSERT_EQ(doc->pages[0].entry, doc->pages[1].entry);
    auto a = pkg->ReadPage(doc->pages[0], err);
    auto b = pkg->ReadPage(doc->pages[1], err);
    ASSERT_TRUE(a && b) << err.message;
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->Text(), "shared");
    EXPECT_TRUE(pkg->ReadPage(doc->pages[2], err)) << err.message;

    // A second big entry passes the bound.
    OfdWriter two = OfdWriter::Simple(2);
    two.setEntry(OfdWriter::PageEntry(0, 0), big).setEntry(OfdWriter::PageEntry(0, 1), big + " ");
    pkg = OfdPackageReader::Open(MemoryReader(two.build()), err, limits);
    ASSERT_TRUE(pkg) << err.message;
    doc = pkg->ReadDocument(0, err);
    ASSERT_TRUE(doc) << err.message;
    EXPECT_TRUE(pkg->ReadPage(doc->pages[0], err)) << err.message;
    EXPECT_FALSE(pkg->ReadPage(doc->pages[1], err));
    EXPECT_EQ(err.code, ZR_E_PARSE_PAGE);
    EXPECT_EQ(err.message, "The package holds more than 1 MiB of XML to read (setting OFDCore/MaxParsedMiB)");

    // A shared entry that fails is not read again: the same error, once.
    OfdWriter bad = OfdWriter::Simple(2);
    bad.setEntry(OfdWriter::PageEntry(0, 0), "<Page><Content>");
    docXml = bad.documentXml(0);
    for (size_t at; (at = docXml.find(second)) != std::string::npos;) docXml.replace(at, second.size(), first);
    bad.setEntry(OfdWriter::DocumentEntry(0), docXml);
    pkg = OfdPackageReader::Open(MemoryReader(bad.build()), err);
    ASSERT_TRUE(pkg) << err.message;
    doc = pkg->ReadDocument(0, err);
    ASSERT_TRUE(doc) << err.message;
    OfdError first1, first2;
    EXPECT_FALSE(pkg->ReadPage(doc->pages[0], first1));
    EXPECT_FALSE(pkg->ReadPage(doc->pages[1], first2));
    EXPECT_EQ(first1.code, ZR_E_PARSE_PAGE);
    EXPECT_EQ(first1.message, first2.message);
}

// Each page's text counts once against the package's bound of characters.
TEST(OfdReader, TextOfEachPageCountsOnce) {
    OfdLimits limits;
    limits.maxTextChars = 100;
    OfdError err;
    auto pkg = OfdPackageReader::Open(MemoryReader(OfdWriter::Simple(1).build()), err, limits);
    ASSERT_TRUE(pkg) << err.message;
    EXPECT_TRUE(pkg->ChargeText(1, 60, err));
    EXPECT_TRUE(pkg->ChargeText(1, 60, err));
    EXPECT_TRUE(pkg->ChargeText(2, 40, err));
    EXPECT_FALSE(pkg->ChargeText(3, 1, err));
    EXPECT_EQ(err.code, ZR_E_PARSE_PAGE);
    EXPECT_EQ(err.message, "The package's pages hold more than 100 characters of text (setting OFDCore/MaxTextChars)");
}

// Glyph boxes from the text code's X and Y (the baseline), DeltaX and DeltaY,
// the object's CTM and Size, against positions computed by hand. Boundary
// "10 20 100 10", Size 4: a glyph reaches 3.2 above its baseline and 0.8 below;
// without DeltaX a Latin glyph advances by 2, a CJK one by 4.
TEST(OfdGlyphs, BoxesFollowTheFilesPositions) {
    struct Box {
        double x, y, w, h;
    };
    struct Case {
        const char* name;
        const char* objectAttrs;  // besides Boundary and Size
        const char* codeAttrs;
        const char* text;
        std::vector<Box> boxes;
    } cases[] = {
        {"DeltaX", "", "X='1' Y='5' DeltaX='2 3'", "abc", {{11, 21.8, 2, 4}, {13, 21.8, 3, 4}, {16, 21.8, 2, 4}}},
        {"DeltaX with g groups", "", "X='1' Y='5' DeltaX='g 2 2.5 1'", "abcd",
         {{11, 21.8, 2.5, 4}, {13.5, 21.8, 2.5, 4}, {16, 21.8, 1, 4}, {17, 21.8, 2, 4}}},
        {"shorter DeltaX: own advances after it", "", "X='0' Y='5' DeltaX='3'", "a中b",
         {{10, 21.8, 3, 4}, {13, 21.8, 4, 4}, {17, 21.8, 2, 4}}},
        {"DeltaY stacks the glyphs", "", "X='0' Y='4' DeltaY='5 g 1 6'", "中文字",
         {{10, 20.8, 4, 4}, {10, 25.8, 4, 4}, {10, 31.8, 4, 4}}},
        {"CTM that scales", "CTM='2 0 0 2 0 0'", "X='1' Y='5'", "ab", {{12, 23.6, 4, 8}, {16, 23.6, 4, 8}}},
        {"CTM that rotates a quarter turn", "CTM='0 1 -1 0 0 0'", "X='0' Y='0'", "ab",
         {{9.2, 20, 4, 2}, {9.2, 22, 4, 2}}},
        {"CTM that moves", "CTM='1 0 0 1 5 -2'", "X='0' Y='4'", "a", {{15, 18.8, 2, 4}}},
        {"code past its object's boundary", "", "X='120' Y='14'", "ab", {{130, 30.8, 2, 4}, {132, 30.8, 2, 4}}},
        {"malformed DeltaX ends at the bad token", "", "X='0' Y='4' DeltaX='3 x 9'", "abc",
         {{10, 20.8, 3, 4}, {13, 20.8, 2, 4}, {15, 20.8, 2, 4}}},
        {"a group count beyond the characters", "", "X='0' Y='4' DeltaX='g 1000000000000 1.5'", "abc",
         {{10, 20.8, 1.5, 4}, {11.5, 20.8, 1.5, 4}, {13, 20.8, 2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = std::string("<Page><Content><Layer><TextObject Boundary='10 20 100 10' Size='4' ") +
                                c.objectAttrs + "><TextCode " + c.codeAttrs + ">" + c.text +
                                "</TextCode></TextObject></Layer></Content></Page>";
        OfdError err;
        OfdPageData page;
        ASSERT_TRUE(ReadOnlyPage(xml, page, err)) << err.message;
        const std::vector<OfdRun> runs = page.Runs();
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_EQ(runs[0].chars.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            SCOPED_TRACE(i);
            const OfdChar& g = runs[0].chars[i];
            EXPECT_NEAR(g.x, c.boxes[i].x, 1e-4);
            EXPECT_NEAR(g.y, c.boxes[i].y, 1e-4);
            EXPECT_NEAR(g.w, c.boxes[i].w, 1e-4);
            EXPECT_NEAR(g.h, c.boxes[i].h, 1e-4);
        }
    }
}

// Straight strokes of path objects: lines, and a closed rectangle's four sides,
// under the CTM from the boundary's origin; curves draw no straight stroke.
TEST(OfdGlyphs, PathStrokes) {
    const std::string xml =
        "<Page><Content><Layer>"
        "<PathObject Boundary='10 20 50 30' LineWidth='0.4'><AbbreviatedData>M 0 1 L 50 1</AbbreviatedData></PathObject>"
        "<PathObject Boundary='0 0 10 10' CTM='2 0 0 2 1 1'><AbbreviatedData>M 0 0 L 4 0 L 4 3 L 0 3 C"
        "</AbbreviatedData></PathObject>"
        "<PathObject Boundary='0 0 10 10'><AbbreviatedData>M 0 0 B 1 1 2 2 3 3 Q 4 4 5 5 A 1 1 0 0 1 6 6 L 6 9"
        "</AbbreviatedData></PathObject>"
        "</Layer></Content></Page>";
    OfdError err;
    OfdPageData page;
    ASSERT_TRUE(ReadOnlyPage(xml, page, err)) << err.message;
    std::vector<std::string> strokes;
    for (const OfdRule& r : page.rules) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%g %g %g %g / %g", r.x0, r.y0, r.x1, r.y1, r.width);
        strokes.push_back(buf);
    }
    EXPECT_EQ(strokes, (std::vector<std::string>{"10 21 60 21 / 0.4", "1 1 9 1 / 0.353", "9 1 9 7 / 0.353",
                                                 "9 7 1 7 / 0.353", "1 7 1 1 / 0.353", "6 6 6 9 / 0.353"}));
}

namespace {

std::string WithoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

}  // namespace

// Every text code of two or more characters of every real file appears whole and
// in order in one line of its page's text, and the text holds nothing else.
TEST(OfdReader, RealTextCodesStayWhole) {
    ZR_REQUIRE_TESTDATA();
    int files = 0, codes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZR_TESTDATA_DIR "/ofd")) {
        if (entry.path().extension() != ".ofd") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        OfdError err;
        auto pkg = OpenReal(entry.path().filename().string(), err);
        ASSERT_TRUE(pkg) << err.message;
        OfdDocumentData doc;
        ASSERT_TRUE(pkg->ReadDocument(0, doc, err)) << err.message;
        for (const OfdPageRef& ref : doc.pages) {
            OfdPageData page;
            ASSERT_TRUE(pkg->ReadPage(ref, page, err)) << err.message;
            std::vector<std::string> lines;
            std::string all;
            const std::string text = page.Text();
            for (size_t at = 0; at <= text.size();) {
                const size_t end = std::min(text.find('\n', at), text.size());
                lines.push_back(WithoutBlanks(text.substr(at, end - at)));
                all += lines.back();
                at = end + 1;
            }
            std::string codesText;
            for (const OfdTextObject& t : page.texts)
                for (const OfdTextCode& c : t.codes) {
                    const std::string whole = WithoutBlanks(c.text);
                    codesText += whole;
                    const auto chars = std::count_if(c.text.begin(), c.text.end(),
                                                     [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; });
                    if (chars < 2 || whole.empty()) continue;
                    ++codes;
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                            [&](const std::string& l) { return l.find(whole) != std::string::npos; }))
                        << whole << "\nin\n" << text;
                }
            EXPECT_EQ(all.size(), codesText.size());
        }
    }
    EXPECT_EQ(files, 9);
    EXPECT_GT(codes, 60);  // the invoice alone has more
}
