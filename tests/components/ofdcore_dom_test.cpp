// The OFD core component through the whole library: Init loads ofdcore.so from
// the library's folder, the DOM proxy opens OFD packages through the context, and
// the document model reads documents, pages, sizes and text.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestData.h"

#include "OfdCoreTest.h"
#include "OfdWriter.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiConfig.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"
#include "zrutility/ZRJson.h"

using zrtest::OfdWriter;

namespace {

std::string Utf8(const CCA_WString& w) { return CCA_StringConverter::unicode_to_utf8(w.c_str()).str(); }

ZRSharedPtr<const ZRJson> Options(const char* json) { return zrtest::ConstJson(json); }

// What the model tells about one page.
struct PageFacts {
    float width = 0, height = 0;
    unsigned id = 0;
    std::vector<std::string> lines;
};

PageFacts ReadPage(IG_Document* doc, int index) {
    PageFacts f;
    IG_PageManager borrowed(doc, index, false);
    IG_Page* page = borrowed.GetPage();
    EXPECT_NE(page, nullptr) << "page " << index;
    if (!page) return f;
    f.width = page->Width();
    f.height = page->Height();
    f.id = page->PageID();
    IG_TextPage* text = page->TextPage(ZRSharedPtr<const ZRJson>());
    EXPECT_NE(text, nullptr);
    for (int b = 0; text && b < text->BlockCount(); ++b)
        for (int l = 0; l < text->LineCount(b); ++l) f.lines.push_back(Utf8(text->Line(b, l)->Text()));
    return f;
}

using zrtest::OfdCoreTest;

OfdWriter TwoDocuments() {
    OfdWriter w;
    w.addDocument(210, 297);
    w.addPage().id = 5;
    w.addText("第一页 first page", 20, 20);
    w.addText("second line", 20, 40);
    w.addPage(297, 210).id = 6;
    w.addText("landscape", 20, 20);
    w.addPage().id = 7;
    w.addDocument(100, 50);
    w.addPage();
    w.addText("small", 5, 5);
    return w;
}

}  // namespace

TEST_F(OfdCoreTest, InitRegistersTheDomInterfaceForOfd) {
    EXPECT_EQ(m_init->GetInt("ErrorCode", -1), 0);
    EXPECT_NE(dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), nullptr);
    EXPECT_TRUE(m_dom->IsSupportMethod(ZRDocType_OFD, IZRApiDom_Dev::kOpenFromFile));
    EXPECT_TRUE(m_dom->IsSupportMethod(ZRDocType_OFD, IZRApiDom_Dev::kSaveToFile));
    EXPECT_FALSE(m_dom->IsSupportMethod(ZRDocType_OFD, IZRApiDom_Dev::kSave));
    EXPECT_FALSE(m_dom->IsSupportMethod(ZRDocType_PDF, IZRApiDom_Dev::kOpenFromFile));
}

TEST_F(OfdCoreTest, GeneratedPackageThroughTheModel) {
    IG_Document* doc = Open(Write("two.ofd", TwoDocuments()));
    ASSERT_NE(doc, nullptr) << Error();
    EXPECT_EQ(doc->DocType(), ZRDocType_OFD);
    EXPECT_EQ(doc->Package()->DocumentCount(), 2);
    EXPECT_EQ(doc->DocumentIndex(), 0);
    EXPECT_EQ(doc->VersionCount(), 1);
    EXPECT_EQ(std::string(doc->FilePath()), m_dir.path("two.ofd"));
    ASSERT_EQ(doc->PageCount(), 3);

    PageFacts p0 = ReadPage(doc, 0), p1 = ReadPage(doc, 1), p2 = ReadPage(doc, 2);
    EXPECT_FLOAT_EQ(p0.width, 210);
    EXPECT_FLOAT_EQ(p0.height, 297);
    EXPECT_EQ(p0.lines, (std::vector<std::string>{"第一页 first page", "second line"}));
    EXPECT_FLOAT_EQ(p1.width, 297);  // the page's own area
    EXPECT_FLOAT_EQ(p1.height, 210);
    EXPECT_EQ(p1.lines, (std::vector<std::string>{"landscape"}));
    EXPECT_TRUE(p2.lines.empty());
    EXPECT_EQ(p0.id, 5u);
    EXPECT_EQ(doc->PageID(2), 7u);
    EXPECT_EQ(doc->PageIndexByID(6), 1);
    EXPECT_EQ(doc->PageIndexByID(99), -1);
    EXPECT_EQ(doc->LoadPage(3), nullptr);

    // The page information of the DOM interface.
    ZRSharedPtr<ZRJson> info = m_dom->GetPageInfo(m_ctx, 1, ZRSharedPtr<const ZRJson>());
    ASSERT_TRUE(info) << Error();
    EXPECT_EQ(info->GetInt("PageID"), 6);
    EXPECT_DOUBLE_EQ(info->GetDouble("Width"), 297);
    EXPECT_DOUBLE_EQ(info->GetDouble("Height"), 210);
    EXPECT_STREQ(info->GetString("Text"), "landscape");
    EXPECT_FALSE(m_dom->GetPageInfo(m_ctx, 3, ZRSharedPtr<const ZRJson>()));
    EXPECT_EQ(m_ctx->GetErrorCode(), ZR_E_INVALID_PARAM);

    // The second document, with its own default size.
    IG_Document* second = m_ctx->SwitchDocument(1, -1, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->DocumentIndex(), 1);
    ASSERT_EQ(second->PageCount(), 1);
    PageFacts s0 = ReadPage(second, 0);
    EXPECT_FLOAT_EQ(s0.width, 100);
    EXPECT_FLOAT_EQ(s0.height, 50);
    EXPECT_EQ(s0.lines, (std::vector<std::string>{"small"}));
}

// The page's text pages, of either kind and also after a reparse, are released
// with the page (the leak checker of sanitizer builds sees the rest).
TEST_F(OfdCoreTest, TextPagesGoWithThePage) {
    IG_Document* doc = Open(Write("two.ofd", TwoDocuments()));
    ASSERT_NE(doc, nullptr) << Error();
    {
        IG_PageManager borrowed(doc, 0, false);
        IG_Page* page = borrowed.GetPage();
        ASSERT_NE(page, nullptr);
        IG_TextPage* text = page->TextPage(ZRSharedPtr<const ZRJson>());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(page->TextPage(ZRSharedPtr<const ZRJson>()), text);
        IG_TextPage* again = page->TextPage(Options("{\"ForceReparse\": true}"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->LineCount(0), 2);
        IG_TextPage* edit = page->TextEditPage(ZRSharedPtr<const ZRJson>());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(Utf8(edit->Line(0, 1)->Text()), "second line");
    }
    EXPECT_TRUE(m_dom->Close(m_ctx));
}

TEST_F(OfdCoreTest, DocIndexOptionOpensTheSecondDocument) {
    IG_Document* doc = Open(Write("two.ofd", TwoDocuments()), "{\"DocIndex\": 1}");
    ASSERT_NE(doc, nullptr) << Error();
    EXPECT_EQ(doc->DocumentIndex(), 1);
    EXPECT_EQ(doc->PageCount(), 1);
}

TEST_F(OfdCoreTest, RealPackages) {
    ZR_REQUIRE_TESTDATA();
    struct Case {
        const char* file;
        int pages;
        const char* firstLine;  // of page 1, in reading order
        float height = 297;
    } cases[] = {
        {"helloworld.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"helloworld_with_pageblock.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"chineseDir.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"keyword2.ofd", 2, "你好呀，OFD Reader&Writer！"},
        {"Page5.ofd", 5, nullptr},
        {"page3.ofd", 1, "3"},
        {"AddAttachment.ofd", 1, "这是一个带有附件的OFD文件"},
        {"SESV4SignDoc.ofd", 1, "你好呀，OFD Reader&Writer！"},
        {"invoice.ofd", 1, "电子凭证", 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IG_Document* doc = Open(std::string(ZR_TESTDATA_DIR) + "/ofd/" + c.file);
        ASSERT_NE(doc, nullptr) << Error();
        EXPECT_EQ(doc->Package()->DocumentCount(), 1);
        ASSERT_EQ(doc->PageCount(), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            PageFacts f = ReadPage(doc, i);
            EXPECT_FLOAT_EQ(f.width, 210);
            EXPECT_FLOAT_EQ(f.height, c.height);
            if (i == 0) {
                if (c.firstLine) {
                    ASSERT_FALSE(f.lines.empty());
                    EXPECT_EQ(f.lines[0], c.firstLine);
                } else {
                    EXPECT_TRUE(f.lines.empty());
                }
            }
        }
        EXPECT_TRUE(m_dom->Close(m_ctx));
    }
}

TEST_F(OfdCoreTest, SaveToFileWritesACopyThatReopens) {
    const std::string source = Write("source.ofd", TwoDocuments());
    ASSERT_NE(Open(source), nullptr) << Error();
    const std::string copy = m_dir.path("copy.ofd"), other = m_dir.path("other.ofd");
    EXPECT_TRUE(m_dom->SaveToFile(m_ctx, copy.c_str(), ZRSharedPtr<const ZRJson>())) << Error();
    EXPECT_TRUE(m_dom->SaveAs(m_ctx, other.c_str(), ZRSharedPtr<const ZRJson>())) << Error();
    EXPECT_FALSE(m_dom->Save(m_ctx, ZRSharedPtr<const ZRJson>()));
    EXPECT_EQ(m_dir.read("copy.ofd"), m_dir.read("source.ofd"));
    EXPECT_EQ(m_dir.read("other.ofd"), m_dir.read("source.ofd"));

    std::unique_ptr<ICA_StreamWriter> memory(CreateMemoryStreamWriter());
    EXPECT_TRUE(m_dom->SaveToStream(m_ctx, memory.get(), ZRSharedPtr<const ZRJson>())) << Error();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory->GetBuffer()), static_cast<size_t>(memory->GetSize())),
              m_dir.read("source.ofd"));
    ASSERT_TRUE(m_dom->Close(m_ctx));

    // No partial file is left beside the copies, and a copy opens.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        EXPECT_EQ(entry.path().extension(), ".ofd") << entry.path();
    IG_Document* doc = Open(copy);
    ASSERT_NE(doc, nullptr) << Error();
    EXPECT_EQ(doc->Package()->DocumentCount(), 2);
    ASSERT_EQ(doc->PageCount(), 3);
    EXPECT_EQ(ReadPage(doc, 1).lines, (std::vector<std::string>{"landscape"}));
}

TEST_F(OfdCoreTest, SaveToAFolderThatCannotBeWrittenFails) {
    ASSERT_NE(Open(Write("source.ofd", TwoDocuments())), nullptr) << Error();
    // A folder in place of the target file: the rename cannot replace it.
    ASSERT_FALSE(m_dir.write("target.ofd/keep", "x").empty());
    EXPECT_FALSE(m_dom->SaveToFile(m_ctx, m_dir.path("target.ofd").c_str(), ZRSharedPtr<const ZRJson>()));
    EXPECT_EQ(m_ctx->GetErrorCode(), ZR_E_INVALID_PARAM);
    EXPECT_NE(Error().find("cannot be written"), std::string::npos) << Error();
    EXPECT_TRUE(m_dir.exists("target.ofd/keep"));
}

// Saving onto the package's own file under another spelling (the context refuses
// only the same text) replaces it with the same bytes, and the open document still
// reads pages it had not loaded; a folder as the target keeps the folder, whichever
// call is used.
TEST_F(OfdCoreTest, SaveOntoItsOwnFileOrAFolderLosesNothing) {
    const std::string source = Write("source.ofd", TwoDocuments());
    const std::string bytes = m_dir.read("source.ofd");
    IG_Document* doc = Open(source);
    ASSERT_NE(doc, nullptr) << Error();
    const std::string same = m_dir.path("./source.ofd");
    EXPECT_TRUE(m_dom->SaveAs(m_ctx, same.c_str(), ZRSharedPtr<const ZRJson>())) << Error();
    EXPECT_TRUE(m_dom->SaveToFile(m_ctx, same.c_str(), ZRSharedPtr<const ZRJson>())) << Error();
    EXPECT_EQ(m_dir.read("source.ofd"), bytes);
    EXPECT_EQ(ReadPage(doc, 1).lines, (std::vector<std::string>{"landscape"}));

    ASSERT_FALSE(m_dir.write("folder.ofd/keep", "x").empty());
    EXPECT_FALSE(m_dom->SaveAs(m_ctx, m_dir.path("folder.ofd").c_str(), ZRSharedPtr<const ZRJson>()));
    EXPECT_NE(Error().find("cannot be written"), std::string::npos) << Error();
    EXPECT_FALSE(m_dom->SaveToFile(m_ctx, (m_dir.path("folder.ofd") + "/").c_str(), ZRSharedPtr<const ZRJson>()));
    EXPECT_NE(Error().find("cannot be written"), std::string::npos) << Error();
    EXPECT_TRUE(m_dir.exists("folder.ofd/keep"));
    EXPECT_EQ(m_dir.read("source.ofd"), bytes);
    ASSERT_TRUE(m_dom->Close(m_ctx));

    // Nothing is left beside the files but what was there.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.path()))
        names.push_back(entry.path().lexically_relative(m_dir.path()).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.ofd", "folder.ofd/keep", "source.ofd"}));
}

TEST_F(OfdCoreTest, OpenFromBufferAndStream) {
    const std::string bytes = TwoDocuments().build();
    IG_Document* doc = m_dom->OpenFromBuffer(m_ctx, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
                                             ZRSharedPtr<const ZRJson>());
    ASSERT_NE(doc, nullptr) << Error();
    EXPECT_EQ(doc->PageCount(), 3);
    EXPECT_EQ(std::string(doc->FilePath()), "");
    // A package read from memory is copied from memory.
    const std::string copy = m_dir.path("from-buffer.ofd");
    EXPECT_TRUE(m_dom->SaveToFile(m_ctx, copy.c_str(), ZRSharedPtr<const ZRJson>())) << Error();
    EXPECT_EQ(m_dir.read("from-buffer.ofd"), bytes);
    ASSERT_TRUE(m_dom->Close(m_ctx));

    auto* buf = static_cast<uint8_t*>(CA_AllocMemory(bytes.size()));
    std::memcpy(buf, bytes.data(), bytes.size());
    ICA_StreamReader* reader = CreateMemoryStreamReader(buf, bytes.size(), true);
    doc = m_dom->OpenFromStream(m_ctx, reader, true, ZRSharedPtr<const ZRJson>());
    ASSERT_NE(doc, nullptr) << Error();
    EXPECT_EQ(ReadPage(doc, 0).lines.size(), 2u);
}

// A host stream that cannot be cloned: the package reads a copy of its bytes, and
// the stream's position is left as it was.
TEST_F(OfdCoreTest, StreamThatCannotBeCloned) {
    class HostStream : public ICA_StreamReader {
    public:
        explicit HostStream(std::string bytes) : m_bytes(std::move(bytes)) {}
        int64_t GetSize() override { return static_cast<int64_t>(m_bytes.size()); }
        int64_t GetPosition() override { return m_pos; }
        bool SetPosition(int64_t pos) override {
            if (pos < 0 || pos > GetSize()) return false;
            m_pos = pos;
            return true;
        }
        bool ReadBlock(void* buffer, int size) override {
            if (size < 0 || m_pos + size > GetSize()) return false;
            std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(size));
            m_pos += size;
            return true;
        }
        ICA_StreamReader* Clone() override { return nullptr; }

    private:
        std::string m_bytes;
        int64_t m_pos = 0;
    };
    HostStream stream(TwoDocuments().build());
    stream.SetPosition(17);
    IG_Document* doc = m_dom->OpenFromStream(m_ctx, &stream, false, ZRSharedPtr<const ZRJson>());
    ASSERT_NE(doc, nullptr) << Error();
    EXPECT_EQ(stream.GetPosition(), 17);
    EXPECT_EQ(ReadPage(doc, 1).lines, (std::vector<std::string>{"landscape"}));
}

// Damaged packages, each with the code and message the context reports; the
// failures of pages show when the page is loaded.
TEST_F(OfdCoreTest, BadInputs) {
    enum Stage { AtOpen, AtPage };
    const std::string doc0 = OfdWriter::DocumentEntry(0), page0 = OfdWriter::PageEntry(0, 0);
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        const char* options;
        Stage stage;
        ZRErrorCode code;
        const char* message;
    } cases[] = {
        {"not a zip", [] { return std::string(300, 'z'); }, nullptr, AtOpen, ZR_E_PARSE_DOCUMENT,
         "The file is not an OFD package: no zip archive can be read from it"},
        {"no OFD.xml", [] { return OfdWriter::Simple().removeEntry("OFD.xml").build(); }, "{\"DocType\": \"OFD\"}",
         AtOpen, ZR_E_PARSE_DOCUMENT, "Entry document(OFD.xml) is not in the package"},
        {"malformed OFD.xml", [] { return OfdWriter::Simple().setEntry("OFD.xml", "<OFD><DocBody>").build(); },
         nullptr, AtOpen, ZR_E_PARSE_DOCUMENT, "Malformed XML in OFD.xml"},
        {"DocRoot points nowhere",
         [] {
             return OfdWriter::Simple()
                 .setEntry("OFD.xml", "<OFD><DocBody><DocRoot>/Doc_7/Document.xml</DocRoot></DocBody></OFD>")
                 .build();
         },
         nullptr, AtOpen, ZR_E_PARSE_DOCUMENT, "DocRoot(Doc_7/Document.xml) is not in the package"},
        {"malformed Document.xml", [doc0] { return OfdWriter::Simple().setEntry(doc0, "<Document><Pages>").build(); },
         nullptr, AtOpen, ZR_E_PARSE_DOCUMENT, "Malformed XML in Doc_0/Document.xml"},
        {"second version", [] { return OfdWriter::Simple().build(); }, "{\"VersionIndex\": 1}", AtOpen,
         ZR_E_INVALID_PARAM, "Version index(1) of document 0 is out of range"},
        {"page entry missing", [page0] { return OfdWriter::Simple().removeEntry(page0).build(); }, nullptr, AtPage,
         ZR_E_LOAD_PAGE, "Page content(Doc_0/Pages/Page_0/Content.xml) is not in the package"},
        {"malformed page", [page0] { return OfdWriter::Simple().setEntry(page0, "<Page><Content>").build(); }, nullptr,
         AtPage, ZR_E_PARSE_PAGE, "Malformed XML in Doc_0/Pages/Page_0/Content.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.write("bad.ofd", c.bytes());
        IG_Document* doc = Open(path, c.options);
        if (c.stage == AtOpen) {
            EXPECT_EQ(doc, nullptr);
        } else {
            ASSERT_NE(doc, nullptr) << Error();
            ASSERT_EQ(doc->PageCount(), 1);
            EXPECT_EQ(doc->LoadPage(0), nullptr);
        }
        EXPECT_EQ(m_ctx->GetErrorCode(), c.code);
        EXPECT_NE(Error().find(c.message), std::string::npos) << Error();
        if (c.stage == AtPage) {
            // The DOM interface reports the same failure.
            EXPECT_FALSE(m_dom->GetPageInfo(m_ctx, 0, ZRSharedPtr<const ZRJson>()));
            EXPECT_EQ(m_ctx->GetErrorCode(), c.code);
            EXPECT_NE(Error().find(c.message), std::string::npos) << Error();
        }
        m_dom->Close(m_ctx);
    }
}

// Pages of one document loaded, measured and read from several threads at once,
// each through its own borrow of the page table.
TEST_F(OfdCoreTest, PagesFromSeveralThreads) {
    OfdWriter w;
    const int pages = 6;
    for (int i = 0; i < pages; ++i) {
        w.addPage(i % 2 ? 297 : 0, i % 2 ? 210 : 0);
        w.addText("page " + std::to_string(i));
    }
    IG_Document* doc = Open(Write("many.ofd", w));
    ASSERT_NE(doc, nullptr) << Error();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 30; ++round) {
                const int i = (t * 5 + round) % pages;
                IG_PageManager borrowed(doc, i, round % 3 == 0);
                IG_Page* page = borrowed.GetPage();
                IG_TextPage* text = page ? page->TextPage(ZRSharedPtr<const ZRJson>()) : nullptr;
                if (!text || text->LineCount(0) != 1 || Utf8(text->Line(0, 0)->Text()) != "page " + std::to_string(i) ||
                    page->Width() != (i % 2 ? 297.f : 210.f))
                    ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Two root objects in one process share the component; each keeps OFD support
// until it is destroyed, in either order.
TEST(OfdCoreRoots, TwoRootObjectsShareTheComponent) {
    zrtest::TempDir dir;
    const std::string path = dir.path("one.ofd");
    ASSERT_TRUE(OfdWriter::Simple(2).writeFile(path));
    for (bool firstGoesFirst : {true, false}) {
        zrtest::RecordingLogger log(false);
        IZRApi* roots[2] = {ZRApi_Create(&log), ZRApi_Create(&log)};
        for (IZRApi* api : roots) {
            ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
            param->SetString("APIDirPath", ZR_TEST_LIBDIR);
            ASSERT_EQ(api->Init(param)->GetInt("ErrorCode", -1), 0);
        }
        ZRApi_Destroy(roots[firstGoesFirst ? 0 : 1]);
        IZRApi* left = roots[firstGoesFirst ? 1 : 0];
        IZRApiContext* ctx = left->NewContext(0);
        IG_Document* doc = left->GetDom()->OpenFromFile(ctx, path.c_str(), ZRSharedPtr<const ZRJson>());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->PageCount(), 2);
        EXPECT_TRUE(left->GetDom()->Close(ctx));
        left->DestroyContext(ctx);
        ZRApi_Destroy(left);
    }
}

// Root objects that come and go while others live: each one made later still gets
// OFD support, and the last one out releases the shared interface.
TEST(OfdCoreRoots, RootsComeAndGoWhileOthersLive) {
    zrtest::TempDir dir;
    const std::string path = dir.path("one.ofd");
    ASSERT_TRUE(OfdWriter::Simple(3).writeFile(path));
    zrtest::RecordingLogger log(false);
    auto make = [&] {
        IZRApi* api = ZRApi_Create(&log);
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", ZR_TEST_LIBDIR);
        EXPECT_EQ(api->Init(param)->GetInt("ErrorCode", -1), 0);
        return api;
    };
    auto pages = [&](IZRApi* api) {
        IZRApiContext* ctx = api->NewContext(0);
        IG_Document* doc = api->GetDom()->OpenFromFile(ctx, path.c_str(), ZRSharedPtr<const ZRJson>());
        const int n = doc ? doc->PageCount() : -1;
        api->GetDom()->Close(ctx);
        api->DestroyContext(ctx);
        return n;
    };
    IZRApi* a = make();
    IZRApi* b = make();
    ZRApi_Destroy(a);
    IZRApi* c = make();
    EXPECT_EQ(pages(c), 3);
    ZRApi_Destroy(c);
    EXPECT_EQ(pages(b), 3);
    IZRApi* d = make();
    ZRApi_Destroy(b);
    EXPECT_EQ(pages(d), 3);
    ZRApi_Destroy(d);
    IZRApi* e = make();
    EXPECT_EQ(pages(e), 3);
    ZRApi_Destroy(e);
}

// The uninit entry takes the interface out of the registry of the only root object
// that used it (and the root object's own uninit later finds nothing left to do).
TEST(OfdCoreRoots, UninitUnregistersTheInterface) {
    zrtest::RecordingLogger log(false);
    IZRApi* api = ZRApi_Create(&log);
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", ZR_TEST_LIBDIR);
    ASSERT_EQ(api->Init(param)->GetInt("ErrorCode", -1), 0);
    auto* dev = static_cast<IZRApi_Dev*>(api);
    ASSERT_NE(dev->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), nullptr);

    void* core = dlopen(ZR_TEST_LIBDIR "/ofdcore.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(core, nullptr);
    auto uninit = reinterpret_cast<void (*)()>(dlsym(core, "ZRUninitOFDCore"));
    ASSERT_NE(uninit, nullptr);
    uninit();
    EXPECT_EQ(dev->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), nullptr);
    EXPECT_TRUE(log.Has(zrtest::Level::Info, "Unregister interface success, interfaceType(DOM), docType(OFD)"));
    ZRApi_Destroy(api);
    dlclose(core);
}

// A copy is made of the package as it was opened: once another program has
// rewritten the file in place the save fails and writes nothing; a file put in
// its place by rename leaves the open package as it was, which is copied.
TEST_F(OfdCoreTest, SaveFailsOnceTheSourceWasRewritten) {
    const std::string source = Write("source.ofd", TwoDocuments());
    const std::string bytes = m_dir.read("source.ofd");
    ASSERT_NE(Open(source), nullptr) << Error();
    const std::string moved = Write("moved.ofd", OfdWriter::Simple(4));
    ASSERT_EQ(rename(moved.c_str(), source.c_str()), 0);
    EXPECT_TRUE(m_dom->SaveAs(m_ctx, m_dir.path("copy1.ofd").c_str(), ZRSharedPtr<const ZRJson>())) << Error();
    EXPECT_EQ(m_dir.read("copy1.ofd"), bytes);
    ASSERT_TRUE(m_dom->Close(m_ctx));

    for (bool sameSize : {false, true}) {
        SCOPED_TRACE(sameSize ? "same size" : "other size");
        const std::string original = m_dir.read("source.ofd");
        ASSERT_NE(Open(source), nullptr) << Error();
        std::string rewritten = sameSize ? original : OfdWriter::Simple(2).build();
        if (sameSize) rewritten[rewritten.size() / 2] ^= 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a later modification time
        const int fd = open(source.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, rewritten.data(), rewritten.size()), static_cast<ssize_t>(rewritten.size()));
        close(fd);
        EXPECT_FALSE(m_dom->SaveAs(m_ctx, m_dir.path("copy2.ofd").c_str(), ZRSharedPtr<const ZRJson>()));
        EXPECT_EQ(m_ctx->GetErrorCode(), ZR_E_PARSE_DOCUMENT);
        EXPECT_NE(Error().find("changed by another program"), std::string::npos) << Error();
        EXPECT_FALSE(m_dir.exists("copy2.ofd"));
        std::unique_ptr<ICA_StreamWriter> memory(CreateMemoryStreamWriter());
        EXPECT_FALSE(m_dom->SaveToStream(m_ctx, memory.get(), ZRSharedPtr<const ZRJson>()));
        ASSERT_TRUE(m_dom->Close(m_ctx));
    }
}

// Saving over an existing file keeps its mode and a symbolic link to it, refuses
// a read-only one and takes names up to the file name limit.
TEST_F(OfdCoreTest, SaveReplacesTargetsAsTheyAre) {
    ASSERT_NE(Open(Write("source.ofd", TwoDocuments())), nullptr) << Error();
    const std::string bytes = m_dir.read("source.ofd");
    auto save = [&](const std::string& path) {
        return m_dom->SaveToFile(m_ctx, path.c_str(), ZRSharedPtr<const ZRJson>());
    };
    const std::string secret = m_dir.write("secret.ofd", "old");
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    EXPECT_TRUE(save(secret)) << Error();
    struct stat st;
    ASSERT_EQ(stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(m_dir.read("secret.ofd"), bytes);

    ASSERT_EQ(symlink("secret.ofd", m_dir.path("link.ofd").c_str()), 0);
    m_dir.write("secret.ofd", "old");
    EXPECT_TRUE(save(m_dir.path("link.ofd"))) << Error();
    ASSERT_EQ(lstat(m_dir.path("link.ofd").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(m_dir.read("secret.ofd"), bytes);

    const std::string readOnly = m_dir.write("ro.ofd", "keep");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(save(readOnly));
    EXPECT_EQ(m_ctx->GetErrorCode(), ZR_E_INVALID_PARAM);
    EXPECT_NE(Error().find("cannot be written: Permission denied"), std::string::npos) << Error();
    EXPECT_EQ(m_dir.read("ro.ofd"), "keep");

    const std::string longName = std::string(251, 'l') + ".ofd";
    EXPECT_TRUE(save(m_dir.path(longName))) << Error();
    EXPECT_EQ(m_dir.read(longName), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()), {}), 5);
}

// The package's bound of text, set in the configuration store, refuses the text
// of pages beyond it with a clear error; a page already counted is built again.
TEST_F(OfdCoreTest, TextBoundFromTheConfiguration) {
    ASSERT_TRUE(m_api->GetConfig()->SetInt("OFDCore/MaxTextChars", 30));
    OfdWriter w;
    w.addDocument();
    w.addPage();
    w.addText(std::string(20, 'a'));
    w.addPage();
    w.addText(std::string(20, 'b'));
    IG_Document* doc = Open(Write("bound.ofd", w));
    ASSERT_NE(doc, nullptr) << Error();
    EXPECT_EQ(ReadPage(doc, 0).lines, (std::vector<std::string>{std::string(20, 'a')}));
    {
        IG_PageManager borrowed(doc, 1, false);
        ASSERT_NE(borrowed.GetPage(), nullptr);
        EXPECT_EQ(borrowed.GetPage()->TextPage(ZRSharedPtr<const ZRJson>()), nullptr);
        EXPECT_EQ(m_ctx->GetErrorCode(), ZR_E_PARSE_PAGE);
        EXPECT_EQ(Error(), "The package's pages hold more than 30 characters of text (setting OFDCore/MaxTextChars)");
    }
    EXPECT_FALSE(m_dom->GetPageInfo(m_ctx, 1, ZRSharedPtr<const ZRJson>()));
    ZRSharedPtr<ZRJson> info = m_dom->GetPageInfo(m_ctx, 0, ZRSharedPtr<const ZRJson>());
    ASSERT_TRUE(info) << Error();
    EXPECT_STREQ(info->GetString("Text"), std::string(20, 'a').c_str());
}

namespace {

// The lines of a page's text page, block by block.
std::vector<std::vector<std::string>> Blocks(IG_Document* doc, int index) {
    std::vector<std::vector<std::string>> blocks;
    IG_PageManager borrowed(doc, index, false);
    IG_TextPage* text = borrowed.GetPage() ? borrowed.GetPage()->TextPage(ZRSharedPtr<const ZRJson>()) : nullptr;
    for (int b = 0; text && b < text->BlockCount(); ++b) {
        blocks.emplace_back();
        for (int l = 0; l < text->LineCount(b); ++l) blocks.back().push_back(Utf8(text->Line(b, l)->Text()));
    }
    return blocks;
}

// A text object of `size` in a box taller than its glyphs, baseline at `baseline`.
OfdWriter::Text& Glyphs(OfdWriter& w, const std::string& text, double x, double baseline, double size,
                        const std::string& deltaX = "") {
    OfdWriter::Text& t = w.addText(text, x, baseline - 5, 60, 10);
    t.size = size;
    t.codeY = 5;
    t.deltaX = deltaX.empty() ? "g 40 " + std::to_string(size) : deltaX;
    return t;
}

}  // namespace

// Rows of generated pages: lines hold one baseline each, whatever their boxes.
TEST_F(OfdCoreTest, LinesOfGeneratedPagesFollowBaselines) {
    struct Case {
        const char* name;
        std::function<void(OfdWriter&)> page;
        std::vector<std::vector<std::string>> blocks;
    } cases[] = {
        {"rows 0.6 font sizes apart in tall boxes",
         [](OfdWriter& w) {
             Glyphs(w, "upper", 20, 30, 5);
             Glyphs(w, "lower", 30, 33, 5);
         },
         {{"upper", "lower"}}},
        {"rows that touch",
         [](OfdWriter& w) {
             Glyphs(w, "first row", 20, 30, 5);
             Glyphs(w, "second row", 20, 35, 5);
         },
         {{"first row", "second row"}}},
        {"superscript and subscript",
         [](OfdWriter& w) {
             Glyphs(w, "E=mc", 20, 30, 5, "2.5 2.5 2.5");
             Glyphs(w, "2", 30, 28, 3);
             Glyphs(w, "H", 20, 50, 5);
             Glyphs(w, "2", 22.5, 51.5, 3);
             Glyphs(w, "O", 24, 50, 5);
         },
         {{"E=mc2", "H2O"}}},
        {"a rotated watermark over body text",
         [](OfdWriter& w) {
             w.addText("CONFIDENTIAL", 60, 80, 100, 100).ctm = "0.7071 -0.7071 0.7071 0.7071 0 0";
             w.documents.back().pages.back().texts.back().size = 8;
             w.documents.back().pages.back().texts.back().deltaX = "g 11 6";
             Glyphs(w, "body line one", 20, 60, 5);
             Glyphs(w, "body line two", 20, 66, 5);
             Glyphs(w, "body line three", 20, 72, 5);
         },
         {{"body line one", "body line two", "body line three"}, {"CONFIDENTIAL"}}},
        {"a header row: a large title beside two small rows",
         [](OfdWriter& w) {
             Glyphs(w, "TITLE", 90, 13.8, 6.8);
             Glyphs(w, "code: 0330", 147, 10, 3, "g 9 1.5");
             Glyphs(w, "number: 9993", 147, 15.5, 3, "g 11 1.5");
         },
         {{"TITLE", "code: 0330", "number: 9993"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfdWriter w;
        w.addDocument();
        w.addPage();
        c.page(w);
        IG_Document* doc = Open(Write("rows.ofd", w));
        ASSERT_NE(doc, nullptr) << Error();
        EXPECT_EQ(Blocks(doc, 0), c.blocks);
        EXPECT_TRUE(m_dom->Close(m_ctx));
    }
}

// The invoice's header rows and buyer block come out line by line, labels with
// their values.
TEST_F(OfdCoreTest, InvoiceRowsAreLinesOfTheirOwn) {
    ZR_REQUIRE_TESTDATA();
    IG_Document* doc = Open(ZR_TESTDATA_DIR "/ofd/invoice.ofd");
    ASSERT_NE(doc, nullptr) << Error();
    const std::vector<std::vector<std::string>> blocks = Blocks(doc, 0);
    ASSERT_EQ(blocks.size(), 1u);
    const std::vector<std::string>& lines = blocks[0];
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"电子凭证", "发票代码：033002200211", "发票号码：99934328",
                                        "浙江增值税电子普通发票", "开票日期：2022年09月01日"}));
    for (const char* wanted : {"名        称:江苏中电创新环境科技有限公司", "开户行及账号：",
                               "价税合计（大写）ⓧ壹拾壹圆贰角（小写）¥11.20"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted;
}
