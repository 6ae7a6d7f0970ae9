// The context's document operations (open, create, extract, switch, close, save)
// against the in-process DOM interfaces of the test kit and real files.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeModel.h"
#include "OfdWriter.h"
#include "TempDir.h"
#include "TestDomInterface.h"
#include "api/ZRApiContext_Impl.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IG_TaskMonitor.h"
#include "zrofdapi/IZRApi.h"

namespace zrtest {
namespace {

typedef ZRSharedPtr<const ZRJson> Options;

Options Opts(const char* json) {
    ZRSharedPtr<ZRJson> parsed = ZRJsonFactory::Parse(json);
    EXPECT_TRUE(parsed) << json;
    return parsed;
}

std::wstring Wide(const std::string& utf8) { return CCA_StringConverter::utf8_to_unicode(utf8.c_str()).str(); }

const std::string kPdfBytes = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
const std::string kTextBytes = "Plain text that is no document of any known type at all.\n";

// A reader over its own copy of some bytes that counts its deletions.
class CountingReader : public ICA_StreamReader {
public:
    CountingReader(const std::string& bytes, int* deletions)
        : m_bytes(bytes),
          m_inner(CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(m_bytes.data()), m_bytes.size(), false)),
          m_deletions(deletions) {}
    ~CountingReader() override {
        delete m_inner;
        ++*m_deletions;
    }
    int64_t GetSize() override { return m_inner->GetSize(); }
    int64_t GetPosition() override { return m_inner->GetPosition(); }
    bool SetPosition(int64_t pos) override { return m_inner->SetPosition(pos); }
    bool ReadBlock(void* buffer, int size) override { return m_inner->ReadBlock(buffer, size); }
    ICA_StreamReader* Clone() override { return nullptr; }

private:
    std::string m_bytes;
    ICA_StreamReader* m_inner;
    int* m_deletions;
};

// Bytes allocated as a free flag expects them.
void* Allocate(const std::string& bytes, int freeFlag) {
    void* p = freeFlag == ZRApiContext_Impl::kBufferDelete ? static_cast<void*>(new unsigned char[bytes.size()])
                                                          : std::malloc(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

void Release(void* p, int freeFlag) {
    if (freeFlag == ZRApiContext_Impl::kBufferDelete)
        delete[] static_cast<unsigned char*>(p);
    else
        std::free(p);
}

class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessLog().Clear();
        m_api = ZRApi_Create(&ProcessLog());
        ASSERT_NE(m_api, nullptr);
        // No core components in the folder: Init fails, but the type tables are built.
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", m_apiDir.path().c_str());
        m_api->Init(param);
        m_plugin.reset(new TestDomPlugin(m_api));
        ASSERT_TRUE(m_plugin->registered());
        m_ctx = static_cast<ZRApiContext_Impl*>(m_api->NewContext(7));

        m_ofdPath = m_files.path("doc.ofd");
        ASSERT_TRUE(OfdWriter::Simple(1).writeFile(m_ofdPath));
        m_pdfPath = m_files.write("doc.pdf", kPdfBytes);
        m_ofdBytes = m_files.read("doc.ofd");
    }
    void TearDown() override {
        if (m_ctx) {
            m_ctx->Close();
            IZRApiContext* ctx = m_ctx;
            m_api->DestroyContext(ctx);
        }
        m_plugin.reset();
        if (m_api) ZRApi_Destroy(m_api);
    }

    TestDomInterface& ofd() { return m_plugin->ofd; }
    TestDomInterface& pdf() { return m_plugin->pdf; }

    IG_Document* OpenOfd() {
        IG_Document* doc = m_ctx->OpenFromFile(m_ofdPath.c_str(), Options());
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    // The calling thread's record, emptied.
    void Clear() { m_ctx->ClearLastError(); }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        while (const char* m = m_ctx->NextMessage()) out.push_back(m);
        return out;
    }
    void ExpectError(ZRErrorCode code, const std::string& message) {
        EXPECT_EQ(m_ctx->GetErrorCode(), code);
        EXPECT_EQ(std::string(m_ctx->GetErrorMessage()), message);
    }
    void ExpectQueued(const std::string& message) {
        EXPECT_EQ(m_ctx->GetErrorCode(), ZR_W_NOT_SAVED);
        EXPECT_STREQ(m_ctx->GetErrorMessage(), "");
        EXPECT_EQ(Messages(), std::vector<std::string>{message});
    }
    void ExpectNothingRecorded() {
        EXPECT_EQ(m_ctx->GetErrorCode(), ZR_OK);
        EXPECT_STREQ(m_ctx->GetErrorMessage(), "");
        EXPECT_EQ(m_ctx->NextMessage(), nullptr);
    }

    TempDir m_apiDir;
    TempDir m_files;
    IZRApi* m_api = nullptr;
    std::unique_ptr<TestDomPlugin> m_plugin;
    ZRApiContext_Impl* m_ctx = nullptr;
    std::string m_ofdPath;
    std::string m_pdfPath;
    std::string m_ofdBytes;
};

// ---- opening

TEST_F(ContextTest, OpensFilesByBothPathFormsThroughTheInterfaceOfTheirType) {
    IG_Document* doc = m_ctx->OpenFromFile(Wide(m_pdfPath).c_str(), Options());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_ctx->GetDocument(), doc);
    EXPECT_EQ(doc->DocType(), ZRDocType_PDF);
    ASSERT_EQ(pdf().Count("OpenPackage"), 1);
    EXPECT_EQ(pdf().Last("OpenPackage")->path, Wide(m_pdfPath));
    EXPECT_EQ(pdf().Last("OpenPackage")->options, "{}");  // null options become an object
    EXPECT_EQ(pdf().streamContent, kPdfBytes);
    EXPECT_EQ(ofd().calls.size(), 0u);
    EXPECT_TRUE(ProcessLog().Has(Level::Trace, "ZRApiContext_Impl::OpenFromFile"));
    EXPECT_TRUE(m_ctx->Close());
    EXPECT_EQ(m_ctx->GetDocument(), nullptr);
    EXPECT_EQ(pdf().livePackages, 0);

    doc = m_ctx->OpenFromFile(m_ofdPath.c_str(), Opts("{\"Password\":\"x\"}"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->DocType(), ZRDocType_OFD);
    EXPECT_EQ(ofd().Last("OpenPackage")->path, Wide(m_ofdPath));
    EXPECT_EQ(ofd().Last("OpenPackage")->options, "{\"Password\":\"x\"}");
    EXPECT_EQ(std::string(doc->FilePath().c_str()), m_ofdPath);
    EXPECT_EQ(ofd().livePackages, 1);
}

TEST_F(ContextTest, TypeComesFromTheOptionThenTheExtensionThenTheContent) {
    // The option wins over the extension.
    ASSERT_NE(m_ctx->OpenFromFile(m_ofdPath.c_str(), Opts("{\"DocType\":\"PDF\"}")), nullptr);
    EXPECT_EQ(pdf().Count("OpenPackage"), 1);
    ASSERT_TRUE(m_ctx->Close());
    // Without an extension the content decides.
    const std::string noExt = m_files.write("noext", kPdfBytes);
    ASSERT_NE(m_ctx->OpenFromFile(noExt.c_str(), Options()), nullptr);
    EXPECT_EQ(pdf().Count("OpenPackage"), 2);
}

TEST_F(ContextTest, LoadsTheDocumentAndVersionTheOptionsName) {
    ofd().documentCount = 2;
    ofd().versionCounts = {1, 3};
    IG_Document* doc = m_ctx->OpenFromFile(m_ofdPath.c_str(), Opts("{\"DocIndex\":1,\"VersionIndex\":0}"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->DocumentIndex(), 1);
    EXPECT_EQ(doc->VersionIndex(), 0);
    EXPECT_TRUE(ofd().journal.Has("_LoadDocument(1,0)"));
    ASSERT_TRUE(ofd().lastPackage->lastOptions);
    EXPECT_EQ(std::string(ofd().lastPackage->lastOptions->ToString().c_str()), "{\"DocIndex\":1,\"VersionIndex\":0}");
    ASSERT_TRUE(m_ctx->Close());

    // Defaults: document 0, the latest version.
    ofd().versionCounts = {2};
    doc = m_ctx->OpenFromFile(m_ofdPath.c_str(), Options());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(ofd().journal.Has("_LoadDocument(0,-1)"));
    EXPECT_EQ(doc->VersionIndex(), 1);
}

TEST_F(ContextTest, FilePathRefusals) {
    const std::string missing = m_files.path("missing.ofd");
    const std::string badName = m_files.write("bad\xff.ofd", m_ofdBytes);
    struct Case {
        const char* name;
        std::function<IG_Document*()> open;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"null wide", [&] { return m_ctx->OpenFromFile(static_cast<const wchar_t*>(nullptr), Options()); },
         "File path(nullptr) is incorrect"},
        {"null utf8", [&] { return m_ctx->OpenFromFile(static_cast<const char*>(nullptr), Options()); },
         "File path(nullptr) is incorrect"},
        {"missing wide", [&] { return m_ctx->OpenFromFile(Wide(missing).c_str(), Options()); },
         "File path(" + missing + ") is incorrect"},
        {"missing utf8", [&] { return m_ctx->OpenFromFile(missing.c_str(), Options()); },
         "File path(" + missing + ") is incorrect"},
        {"folder", [&] { return m_ctx->OpenFromFile(m_files.path().c_str(), Options()); },
         "File path(" + m_files.path() + ") is incorrect"},
        // The path check passes an existing file whose name is not UTF-8; the
        // conversion refuses the encoding. A missing one fails the path check first.
        {"not utf8", [&] { return m_ctx->OpenFromFile(badName.c_str(), Options()); },
         "File path(" + badName + ") is not valid utf8 encoded"},
        {"missing not utf8", [&] { return m_ctx->OpenFromFile(m_files.path("gone\xff.ofd").c_str(), Options()); },
         "File path(" + m_files.path("gone\xff.ofd") + ") is incorrect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        EXPECT_EQ(c.open(), nullptr);
        ExpectError(ZR_E_INVALID_PARAM, c.message);
    }
    EXPECT_EQ(ofd().calls.size(), 0u);
}

TEST_F(ContextTest, UnknownTypesAndMissingInterfacesAreRefused) {
    const std::string text = m_files.write("notes.txt", kTextBytes);
    const std::string cebx = m_files.write("doc.cebx", kTextBytes);
    Clear();
    EXPECT_EQ(m_ctx->OpenFromFile(text.c_str(), Options()), nullptr);
    ExpectError(ZR_E_NOT_SUPPORTED, "Document type is unknown");
    Clear();
    EXPECT_EQ(m_ctx->OpenFromFile(cebx.c_str(), Options()), nullptr);
    ExpectError(ZR_E_NOT_SUPPORTED, "Absent plugin interface, interfaceType(DOM), docType(CEBX)");
    Clear();
    EXPECT_EQ(m_ctx->OpenFromFile(m_ofdPath.c_str(), Opts("{\"DocType\":\"CEB\"}")), nullptr);
    ExpectError(ZR_E_NOT_SUPPORTED, "Absent plugin interface, interfaceType(DOM), docType(CEB)");
    EXPECT_EQ(ofd().calls.size() + pdf().calls.size(), 0u);
}

TEST_F(ContextTest, OptionsThatAreNotAnObjectAreRefusedByEveryOperationThatPreparesThem) {
    FakeDocument source;
    source.docType = ZRDocType_OFD;
    int deletions = 0;
    struct Case {
        const char* name;
        std::function<IG_Document*(Options)> call;
    };
    const std::vector<Case> cases = {
        {"file", [&](Options o) { return m_ctx->OpenFromFile(m_ofdPath.c_str(), o); }},
        {"wide file", [&](Options o) { return m_ctx->OpenFromFile(Wide(m_ofdPath).c_str(), o); }},
        {"stream", [&](Options o) { return m_ctx->OpenFromStream(new CountingReader(m_ofdBytes, &deletions), true, o); }},
        {"create target", [&](Options o) { return m_ctx->CreateDocument(static_cast<void*>(nullptr), o); }},
        {"create path", [&](Options o) { return m_ctx->CreateDocument(m_files.path("new.ofd").c_str(), o); }},
        {"extract", [&](Options o) { return m_ctx->ExtractDocument(&source, o); }},
    };
    const std::vector<std::pair<const char*, const char*>> values = {
        {"[1,2]", "array"}, {"\"OFD\"", "string"}, {"3", "int"}, {"true", "bool"}};
    for (const Case& c : cases) {
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(c.name) + " " + v.first);
            Clear();
            EXPECT_EQ(c.call(Opts(v.first)), nullptr);
            ExpectError(ZR_E_INVALID_PARAM, std::string("Invalid jsonType(") + v.second + "), expect a object");
        }
    }
    // The owned readers were taken over and deleted once each.
    EXPECT_EQ(deletions, static_cast<int>(values.size()));
    EXPECT_EQ(ofd().calls.size(), 0u);
}

TEST_F(ContextTest, EveryOpenFormRefusesASecondDocument) {
    IG_Document* first = OpenOfd();
    std::vector<unsigned char> caller(m_ofdBytes.begin(), m_ofdBytes.end());
    int deletions = 0;
    CountingReader reader(m_ofdBytes, &deletions);  // stays the caller's, owned or not
    int handle = 0;
    struct Case {
        const char* name;
        std::function<IG_Document*()> open;
    };
    const std::vector<Case> cases = {
        {"wide file", [&] { return m_ctx->OpenFromFile(Wide(m_pdfPath).c_str(), Options()); }},
        {"utf8 file", [&] { return m_ctx->OpenFromFile(m_pdfPath.c_str(), Options()); }},
        {"buffer kept", [&] { return m_ctx->OpenFromBuffer(caller.data(), static_cast<int>(caller.size()), 0, Options()); }},
        {"buffer free", [&] { return m_ctx->OpenFromBuffer(caller.data(), static_cast<int>(caller.size()), 1, Options()); }},
        {"buffer delete", [&] { return m_ctx->OpenFromBuffer(caller.data(), static_cast<int>(caller.size()), 2, Options()); }},
        {"stream", [&] { return m_ctx->OpenFromStream(&reader, false, Options()); }},
        {"owned stream", [&] { return m_ctx->OpenFromStream(&reader, true, Options()); }},
        {"net stream", [&] { return m_ctx->OpenFromNetStream(&handle, Options()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        EXPECT_EQ(c.open(), nullptr);
        ExpectError(ZR_E_DOCUMENT_EXISTS, "Document already exists");
        EXPECT_EQ(m_ctx->GetDocument(), first);
    }
    EXPECT_EQ(ofd().Count("OpenPackage"), 1);
    EXPECT_EQ(ofd().calls.size() + pdf().calls.size(), 1u);
    EXPECT_EQ(deletions, 0);
}

TEST_F(ContextTest, PackageWithoutDocumentIsDeletedAndPluginErrorsStay) {
    ofd().failLoad = true;
    Clear();
    EXPECT_EQ(m_ctx->OpenFromFile(m_ofdPath.c_str(), Options()), nullptr);
    EXPECT_EQ(ofd().livePackages, 0);
    EXPECT_TRUE(ofd().journal.Has("~TestDomPackage"));
    EXPECT_EQ(m_ctx->GetDocument(), nullptr);

    ofd().failLoad = false;
    ofd().failPackage = true;
    Clear();
    EXPECT_EQ(m_ctx->OpenFromFile(m_ofdPath.c_str(), Options()), nullptr);
    ExpectError(ZR_E_PARSE_DOCUMENT, "Test package failed");
    EXPECT_EQ(m_ctx->GetDocument(), nullptr);
}

// ---- buffers and streams: who releases what

TEST_F(ContextTest, BufferFreeFlagsOnSuccess) {
    for (int flag : {0, 1, 2, 7}) {
        SCOPED_TRACE(flag);
        const bool released = flag == 1 || flag == 2;
        std::vector<unsigned char> kept(m_ofdBytes.begin(), m_ofdBytes.end());
        void* buffer = released ? Allocate(m_ofdBytes, flag) : kept.data();
        Clear();
        IG_Document* doc = m_ctx->OpenFromBuffer(buffer, static_cast<int>(m_ofdBytes.size()), flag, Options());
        ASSERT_NE(doc, nullptr);
        if (flag == 7) {
            // Recorded, and the open goes on as with flag 0.
            ExpectError(ZR_E_INVALID_PARAM, "Free flag is unknown");
        } else {
            ExpectNothingRecorded();
        }
        EXPECT_EQ(ofd().streamContent, m_ofdBytes);
        ofd().streamContent.clear();
        ASSERT_TRUE(m_ctx->Close());
        // The plugin still read the bytes while it closed.
        EXPECT_EQ(ofd().streamContent, m_ofdBytes);
        // Kept buffers are untouched (the sanitizers see a wrong release).
        if (!released) {
            EXPECT_EQ(std::string(kept.begin(), kept.end()), m_ofdBytes);
        }
    }
}

TEST_F(ContextTest, BufferFreeFlagsOnFailure) {
    // Content of no known type: the reader and a released buffer go at once.
    for (int flag : {0, 1, 2, 7}) {
        SCOPED_TRACE(flag);
        const bool released = flag == 1 || flag == 2;
        std::vector<unsigned char> kept(kTextBytes.begin(), kTextBytes.end());
        void* buffer = released ? Allocate(kTextBytes, flag) : kept.data();
        Clear();
        EXPECT_EQ(m_ctx->OpenFromBuffer(buffer, static_cast<int>(kTextBytes.size()), flag, Options()), nullptr);
        ExpectError(ZR_E_NOT_SUPPORTED, "Document type is unknown");
        if (!released) {
            EXPECT_EQ(std::string(kept.begin(), kept.end()), kTextBytes);
        }
    }
    // A package without a document fails the same way.
    ofd().failLoad = true;
    EXPECT_EQ(m_ctx->OpenFromBuffer(Allocate(m_ofdBytes, 1), static_cast<int>(m_ofdBytes.size()), 1, Options()),
              nullptr);
    EXPECT_EQ(ofd().livePackages, 0);
    // The context keeps nothing: a later open and close release only their own.
    ofd().failLoad = false;
    ASSERT_NE(m_ctx->OpenFromBuffer(Allocate(m_ofdBytes, 2), static_cast<int>(m_ofdBytes.size()), 2, Options()),
              nullptr);
    EXPECT_TRUE(m_ctx->Close());
}

TEST_F(ContextTest, EarlyBufferRefusalsReleaseNothing) {
    void* buffer = Allocate(m_ofdBytes, 1);
    Clear();
    EXPECT_EQ(m_ctx->OpenFromBuffer(buffer, 0, 1, Options()), nullptr);
    ExpectError(ZR_E_INVALID_PARAM, "Buffer is empty");
    Clear();
    EXPECT_EQ(m_ctx->OpenFromBuffer(buffer, -5, 1, Options()), nullptr);
    ExpectError(ZR_E_INVALID_PARAM, "Buffer is empty");
    Clear();
    EXPECT_EQ(m_ctx->OpenFromBuffer(nullptr, 10, 1, Options()), nullptr);
    ExpectError(ZR_E_INVALID_PARAM, "Buffer is empty");
    OpenOfd();
    EXPECT_EQ(m_ctx->OpenFromBuffer(buffer, static_cast<int>(m_ofdBytes.size()), 1, Options()), nullptr);
    // Still the caller's.
    Release(buffer, 1);
}

TEST_F(ContextTest, StreamOwnership) {
    int deletions = 0;
    // Owned, success: deleted at close, not before.
    Clear();
    ASSERT_NE(m_ctx->OpenFromStream(new CountingReader(m_ofdBytes, &deletions), true, Options()), nullptr);
    ExpectNothingRecorded();
    EXPECT_EQ(deletions, 0);
    ASSERT_TRUE(m_ctx->Close());
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(ofd().streamContent, m_ofdBytes);

    // Owned, failure: deleted at once.
    EXPECT_EQ(m_ctx->OpenFromStream(new CountingReader(kTextBytes, &deletions), true, Options()), nullptr);
    EXPECT_EQ(deletions, 2);
    ofd().failPackage = true;
    EXPECT_EQ(m_ctx->OpenFromStream(new CountingReader(m_ofdBytes, &deletions), true, Options()), nullptr);
    EXPECT_EQ(deletions, 3);
    ofd().failPackage = false;

    // Not owned: never deleted by the context.
    {
        CountingReader reader(kPdfBytes, &deletions);
        ASSERT_NE(m_ctx->OpenFromStream(&reader, false, Options()), nullptr);
        EXPECT_EQ(pdf().Last("OpenPackageFromStream")->object, &reader);
        ASSERT_TRUE(m_ctx->Close());
        EXPECT_EQ(m_ctx->OpenFromStream(&reader, false, Opts("{\"DocType\":\"CEB\"}")), nullptr);
        EXPECT_EQ(deletions, 3);
    }
    EXPECT_EQ(deletions, 4);

    Clear();
    EXPECT_EQ(m_ctx->OpenFromStream(nullptr, true, Options()), nullptr);
    ExpectError(ZR_E_INVALID_PARAM, "OpenFromStream error , streamreader is null .");
}

TEST_F(ContextTest, StreamTypeComesFromTheOptionThenTheContent) {
    ICA_StreamReader* reader =
        CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(kPdfBytes.data()), kPdfBytes.size(), false);
    ASSERT_TRUE(reader->SetPosition(5));
    ASSERT_NE(m_ctx->OpenFromStream(reader, true, Options()), nullptr);
    EXPECT_EQ(pdf().Count("OpenPackageFromStream"), 1);
    EXPECT_EQ(reader->GetPosition(), 5);  // detection put the position back
    ASSERT_TRUE(m_ctx->Close());

    reader = CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(kPdfBytes.data()), kPdfBytes.size(), false);
    ASSERT_NE(m_ctx->OpenFromStream(reader, true, Opts("{\"DocType\":\"OFD\"}")), nullptr);
    EXPECT_EQ(ofd().Count("OpenPackageFromStream"), 1);
    EXPECT_EQ(ofd().Last("OpenPackageFromStream")->options, "{\"DocType\":\"OFD\"}");
}

TEST_F(ContextTest, NetStreamTypeIsAnIntegerOption) {
    int handle = 0;
    struct Case {
        const char* options;  // null: no options
        TestDomInterface* expected;
        std::string error;
    };
    const std::vector<Case> cases = {
        {nullptr, &ofd(), ""},
        {"{}", &ofd(), ""},
        {"{\"DocType\":3}", &pdf(), ""},
        {"{\"DocType\":2,\"DocIndex\":0}", &ofd(), ""},
        // Options are not tested for being an object: an array has no "DocType".
        {"[1]", &ofd(), ""},
        {"{\"DocType\":\"PDF\"}", nullptr, "OpenFromNetStream Document type is unknown"},
        {"{\"DocType\":0}", nullptr, "OpenFromNetStream Document type is unknown"},
        {"{\"DocType\":4}", nullptr, "Absent plugin interface, interfaceType(DOM), docType(CEB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options ? c.options : "null");
        ofd().Reset();
        pdf().Reset();
        Clear();
        IG_Document* doc = m_ctx->OpenFromNetStream(&handle, c.options ? Opts(c.options) : Options());
        if (c.expected) {
            ASSERT_NE(doc, nullptr);
            ExpectNothingRecorded();
            ASSERT_EQ(c.expected->Count("OpenPackageFromNetStream"), 1);
            const DomCall* call = c.expected->Last("OpenPackageFromNetStream");
            EXPECT_EQ(call->object, &handle);
            EXPECT_EQ(call->options, c.options ? c.options : "{}");
            EXPECT_TRUE(m_ctx->Close());
        } else {
            EXPECT_EQ(doc, nullptr);
            ExpectError(ZR_E_NOT_SUPPORTED, c.error);
            EXPECT_EQ(ofd().calls.size() + pdf().calls.size(), 0u);
        }
    }
    Clear();
    EXPECT_EQ(m_ctx->OpenFromNetStream(nullptr, Options()), nullptr);
    ExpectError(ZR_E_INVALID_PARAM, "OpenFromNetStream error , handle is null .");
}

// ---- close

TEST_F(ContextTest, CloseOnAnEmptyContextQueuesAMessage) {
    Clear();
    EXPECT_TRUE(m_ctx->Close());
    EXPECT_EQ(m_ctx->GetErrorCode(), ZR_OK);  // a message, not an error
    EXPECT_EQ(Messages(), std::vector<std::string>{"Document not open"});
    EXPECT_EQ(ofd().Count("Close"), 0);
}

TEST_F(ContextTest, CloseRefusedByThePluginKeepsTheDocument) {
    IG_Document* doc = OpenOfd();
    ofd().closeResult = false;
    EXPECT_FALSE(m_ctx->Close());
    EXPECT_EQ(m_ctx->GetDocument(), doc);
    EXPECT_EQ(ofd().livePackages, 1);
    ofd().closeResult = true;
    EXPECT_TRUE(m_ctx->Close());
    EXPECT_EQ(ofd().Count("Close"), 2);
    EXPECT_EQ(ofd().Last("Close")->ctx, m_ctx);
    EXPECT_EQ(ofd().livePackages, 0);
    EXPECT_TRUE(ofd().journal.Has("~FakeDocument(0,0)"));
    // Empty again: the next open is accepted.
    EXPECT_NE(m_ctx->OpenFromFile(m_pdfPath.c_str(), Options()), nullptr);
}

// ---- save

TEST_F(ContextTest, SaveFamilyWithoutDocument) {
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter());
    const std::vector<std::function<bool()>> calls = {
        [&] { return m_ctx->Save(Options()); },
        [&] { return m_ctx->SaveAs(L"", Options()); },
        [&] { return m_ctx->SaveAs("", Options()); },
        [&] { return m_ctx->SaveToFile(static_cast<const wchar_t*>(nullptr), Options()); },
        [&] { return m_ctx->SaveToFile(static_cast<const char*>(nullptr), Options()); },
        [&] { return m_ctx->SaveToStream(nullptr, Options()); },
        [&] { return m_ctx->SaveToStream(writer.get(), Options()); },
    };
    for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        Clear();
        EXPECT_FALSE(calls[k]());
        ExpectQueued("Document not open");
    }
}

TEST_F(ContextTest, SaveToPathChecksInOrder) {
    OpenOfd();
    const std::string target = m_files.path("out.ofd");
    std::string backslashed = m_ofdPath;
    for (char& ch : backslashed)
        if (ch == '/') ch = '\\';
    const std::string missingFolder = m_files.path("nowhere");
    const std::string badName = m_files.path("bad\xff.ofd");
    struct Case {
        const char* name;
        std::string path;  // given in UTF-8 and, where it converts, wide
        bool utf8Only;
        bool supported;
        ZRErrorCode code;
        std::string message;  // the error message, or the queued message
    };
    const std::string same =
        "The file path to be saved is the same as the current file path(" + m_ofdPath + ")";
    const std::vector<Case> cases = {
        {"empty", "", false, true, ZR_E_INVALID_PARAM, "File path is empty"},
        // Checks before the support test come first.
        {"empty unsupported", "", false, false, ZR_E_INVALID_PARAM, "File path is empty"},
        {"same path", m_ofdPath, false, true, ZR_E_INVALID_PARAM, same},
        {"same path with backslashes", backslashed, false, true, ZR_E_INVALID_PARAM, same},
        {"missing folder", missingFolder + "/out.ofd", false, true, ZR_E_INVALID_PARAM,
         "Invalid file path(" + missingFolder + ")"},
        {"bare name", "out.ofd", false, true, ZR_E_INVALID_PARAM, "Invalid file path(out.ofd)"},
        // The folder is checked before the encoding.
        {"not utf8 in missing folder", missingFolder + "/bad\xff.ofd", true, true, ZR_E_INVALID_PARAM,
         "Invalid file path(" + missingFolder + ")"},
        {"not utf8", badName, true, true, ZR_W_NOT_SAVED, "Filepath(" + badName + ") is not valid utf8 encoded"},
        {"not utf8 unsupported", badName, true, false, ZR_W_NOT_SAVED,
         "Filepath(" + badName + ") is not valid utf8 encoded"},
        {"unsupported", target, false, false, ZR_W_NOT_SAVED, "The interface of OFD not support the method(%s)"},
    };
    for (const bool toFile : {false, true}) {
        const char* method = toFile ? "SaveToFile" : "SaveAs";
        const unsigned char index = toFile ? IZRApiDom_Dev::kSaveToFile : IZRApiDom_Dev::kSaveAs;
        for (const Case& c : cases) {
            for (const bool wideForm : {false, true}) {
                if (wideForm && c.utf8Only) continue;
                SCOPED_TRACE(std::string(method) + " " + c.name + (wideForm ? " wide" : " utf8"));
                ofd().SetSupportMethod(index, c.supported);
                Clear();
                const std::wstring wide = Wide(c.path);
                bool result;
                if (toFile)
                    result = wideForm ? m_ctx->SaveToFile(wide.c_str(), Options()) : m_ctx->SaveToFile(c.path.c_str(), Options());
                else
                    result = wideForm ? m_ctx->SaveAs(wide.c_str(), Options()) : m_ctx->SaveAs(c.path.c_str(), Options());
                EXPECT_FALSE(result);
                std::string message = c.message;
                const size_t pos = message.find("%s");
                if (pos != std::string::npos) message.replace(pos, 2, method);
                if (c.code == ZR_W_NOT_SAVED)
                    ExpectQueued(message);
                else
                    ExpectError(c.code, message);
            }
        }
        ofd().SetSupportMethod(index, true);
    }
    EXPECT_EQ(ofd().Count("SaveAs") + ofd().Count("SaveToFile"), 0);
}

TEST_F(ContextTest, SaveToPathReachesThePlugin) {
    OpenOfd();
    const std::string asPath = m_files.path("as.ofd");
    Clear();
    EXPECT_TRUE(m_ctx->SaveAs(asPath.c_str(), Opts("{\"Flag\":1}")));
    EXPECT_TRUE(m_ctx->SaveToFile(Wide(m_files.path("to.ofd")).c_str(), Options()));
    ExpectNothingRecorded();
    ASSERT_EQ(ofd().Count("SaveAs"), 1);
    EXPECT_EQ(ofd().Last("SaveAs")->path, Wide(asPath));
    EXPECT_EQ(ofd().Last("SaveAs")->options, "{\"Flag\":1}");
    // Options are passed as received: a null pointer stays null.
    EXPECT_TRUE(ofd().Last("SaveToFile")->nullOptions);
    EXPECT_EQ(m_files.read("as.ofd"), "saved");
    EXPECT_EQ(m_files.read("to.ofd"), "saved");
    // The plugin's answer is returned unchanged.
    ofd().saveResult = false;
    EXPECT_FALSE(m_ctx->SaveAs(asPath.c_str(), Options()));
    EXPECT_TRUE(ProcessLog().Has(Level::Trace, "ZRApiContext_Impl::SaveAs"));
}

TEST_F(ContextTest, SaveAndSaveToStream) {
    OpenOfd();
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter());
    Clear();
    EXPECT_TRUE(m_ctx->Save(Opts("{\"Compress\":true}")));
    EXPECT_EQ(ofd().Last("Save")->options, "{\"Compress\":true}");
    EXPECT_TRUE(m_ctx->SaveToStream(writer.get(), Options()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer->GetBuffer()), static_cast<size_t>(writer->GetSize())),
              "saved");
    ExpectNothingRecorded();

    Clear();
    EXPECT_FALSE(m_ctx->SaveToStream(nullptr, Options()));
    ExpectQueued("Invalid streamwriter");

    ofd().SetSupportMethod(IZRApiDom_Dev::kSave, false);
    ofd().SetSupportMethod(IZRApiDom_Dev::kSaveToStream, false);
    Clear();
    EXPECT_FALSE(m_ctx->Save(Options()));
    ExpectQueued("The interface of OFD not support the method(Save)");
    Clear();
    EXPECT_FALSE(m_ctx->SaveToStream(writer.get(), Options()));
    ExpectQueued("The interface of OFD not support the method(SaveToStream)");
    // The writer check comes before the support test.
    Clear();
    EXPECT_FALSE(m_ctx->SaveToStream(nullptr, Options()));
    ExpectQueued("Invalid streamwriter");
    EXPECT_EQ(ofd().Count("Save"), 1);
    EXPECT_EQ(ofd().Count("SaveToStream"), 1);
}

TEST_F(ContextTest, SavingAStreamDocumentNeedsNoPathCheckAgainstItsOwn) {
    int deletions = 0;
    ASSERT_NE(m_ctx->OpenFromStream(new CountingReader(m_ofdBytes, &deletions), true, Options()), nullptr);
    // The stream document has no file path of its own.
    static_cast<FakeDocument*>(m_ctx->GetDocument())->filePath = "";
    Clear();
    EXPECT_TRUE(m_ctx->SaveAs(m_files.path("copy.ofd").c_str(), Options()));
    ExpectNothingRecorded();
    // Closed here: the owned reader counts its deletion in a local of this test.
    ASSERT_TRUE(m_ctx->Close());
    EXPECT_EQ(deletions, 1);
}

// ---- create

TEST_F(ContextTest, CreateAtPath) {
    const std::string ofdTarget = m_files.path("new.ofd");
    Clear();
    IG_Document* doc = m_ctx->CreateDocument(ofdTarget.c_str(), Opts("{\"Author\":\"me\"}"));
    ASSERT_NE(doc, nullptr);
    ExpectNothingRecorded();
    ASSERT_EQ(ofd().Count("CreatePackageAtPath"), 1);
    EXPECT_EQ(ofd().Last("CreatePackageAtPath")->path, Wide(ofdTarget));
    // The plugin is given no options.
    EXPECT_TRUE(ofd().Last("CreatePackageAtPath")->nullOptions);
    EXPECT_TRUE(ofd().journal.Has("_AddDocument(0)"));
    EXPECT_EQ(std::string(doc->FilePath().c_str()), ofdTarget);
    EXPECT_TRUE(ProcessLog().Has(Level::Trace, "ZRApiContext_Impl::CreateDocument"));

    // A document is open: null, nothing recorded, no plugin call.
    Clear();
    EXPECT_EQ(m_ctx->CreateDocument(Wide(m_files.path("other.pdf")).c_str(), Options()), nullptr);
    EXPECT_EQ(m_ctx->CreateDocument(m_files.path("other.pdf").c_str(), Options()), nullptr);
    EXPECT_EQ(m_ctx->CreateDocument(static_cast<void*>(nullptr), Options()), nullptr);
    ExpectNothingRecorded();
    ASSERT_TRUE(m_ctx->Close());

    // The wide form; the option names the type.
    doc = m_ctx->CreateDocument(Wide(m_files.path("new.bin")).c_str(), Opts("{\"DocType\":\"PDF\"}"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->DocType(), ZRDocType_PDF);
    EXPECT_EQ(pdf().Last("CreatePackageAtPath")->path, Wide(m_files.path("new.bin")));
}

TEST_F(ContextTest, CreateAtPathRefusals) {
    const std::string missingFolder = m_files.path("nowhere");
    const std::string badName = m_files.path("bad\xff.ofd");
    struct Case {
        const char* name;
        std::string path;
        bool utf8Only;
        const char* options;
        ZRErrorCode code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty", "", false, nullptr, ZR_E_INVALID_PARAM, "File path is empty"},
        {"bare name", "new.ofd", false, nullptr, ZR_E_INVALID_PARAM, "Invalid file path(new.ofd)"},
        {"missing folder", missingFolder + "/new.ofd", false, nullptr, ZR_E_INVALID_PARAM,
         "Invalid file path(" + missingFolder + ")"},
        {"backslashes", missingFolder + "\\new.ofd", false, nullptr, ZR_E_INVALID_PARAM,
         "Invalid file path(" + missingFolder + ")"},
        // The folder comes before the options.
        {"missing folder, bad options", missingFolder + "/new.ofd", false, "[]", ZR_E_INVALID_PARAM,
         "Invalid file path(" + missingFolder + ")"},
        {"bad options", m_files.path("new.ofd"), false, "[]", ZR_E_INVALID_PARAM,
         "Invalid jsonType(array), expect a object"},
        // No content probing: an unknown extension is an unknown type.
        {"unknown extension", m_files.path("new.xyz"), false, nullptr, ZR_E_NOT_SUPPORTED,
         "Document type is unknown"},
        {"no interface", m_files.path("new.cebx"), false, nullptr, ZR_E_NOT_SUPPORTED,
         "Absent plugin interface, interfaceType(DOM), docType(CEBX)"},
        {"not utf8", badName, true, nullptr, ZR_W_NOT_SAVED, "Filepath(" + badName + ") is not valid utf8 encoded"},
    };
    for (const Case& c : cases) {
        for (const bool wideForm : {false, true}) {
            if (wideForm && c.utf8Only) continue;
            SCOPED_TRACE(std::string(c.name) + (wideForm ? " wide" : " utf8"));
            Clear();
            const Options options = c.options ? Opts(c.options) : Options();
            const std::wstring wide = Wide(c.path);
            EXPECT_EQ(wideForm ? m_ctx->CreateDocument(wide.c_str(), options)
                               : m_ctx->CreateDocument(c.path.c_str(), options),
                      nullptr);
            if (c.code == ZR_W_NOT_SAVED)
                ExpectQueued(c.message);
            else
                ExpectError(c.code, c.message);
        }
    }
    Clear();
    EXPECT_EQ(m_ctx->CreateDocument(static_cast<const char*>(nullptr), Options()), nullptr);
    ExpectError(ZR_E_INVALID_PARAM, "File path is empty");
    EXPECT_EQ(m_ctx->CreateDocument(static_cast<const wchar_t*>(nullptr), Options()), nullptr);
    ExpectError(ZR_E_INVALID_PARAM, "File path is empty");
    EXPECT_EQ(ofd().calls.size() + pdf().calls.size(), 0u);
}

TEST_F(ContextTest, CreateFromATarget) {
    int target = 0;
    // Default OFD; the target reaches the plugin unchanged, without options.
    IG_Document* doc = m_ctx->CreateDocument(static_cast<void*>(&target), Opts("{\"Title\":\"t\"}"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ofd().Last("CreatePackage")->object, &target);
    EXPECT_TRUE(ofd().Last("CreatePackage")->nullOptions);
    EXPECT_EQ(doc->DocType(), ZRDocType_OFD);
    EXPECT_EQ(std::string(doc->FilePath().c_str()), "");
    ASSERT_TRUE(m_ctx->Close());

    doc = m_ctx->CreateDocument(static_cast<void*>(nullptr), Opts("{\"DocType\":\"PDF\"}"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(pdf().Count("CreatePackage"), 1);
    ASSERT_TRUE(m_ctx->Close());

    // A name of no type counts as OFD; a type without an interface is refused.
    ASSERT_NE(m_ctx->CreateDocument(static_cast<void*>(nullptr), Opts("{\"DocType\":\"pdf\"}")), nullptr);
    EXPECT_EQ(ofd().Count("CreatePackage"), 2);
    ASSERT_TRUE(m_ctx->Close());
    Clear();
    EXPECT_EQ(m_ctx->CreateDocument(static_cast<void*>(nullptr), Opts("{\"DocType\":\"CEB\"}")), nullptr);
    ExpectError(ZR_E_NOT_SUPPORTED, "Absent plugin interface, interfaceType(DOM), docType(CEB)");
}

TEST_F(ContextTest, CreateWithoutDocumentDeletesThePackage) {
    ofd().failAdd = true;
    EXPECT_EQ(m_ctx->CreateDocument(static_cast<void*>(nullptr), Options()), nullptr);
    EXPECT_EQ(ofd().livePackages, 0);
    EXPECT_EQ(m_ctx->CreateDocument(m_files.path("new.ofd").c_str(), Options()), nullptr);
    EXPECT_EQ(ofd().livePackages, 0);
    EXPECT_EQ(ofd().journal.Count("~TestDomPackage"), 2);
    EXPECT_EQ(m_ctx->GetDocument(), nullptr);
}

// ---- extract

TEST_F(ContextTest, ExtractDocument) {
    FakeDocument source;
    source.docType = ZRDocType_PDF;
    Clear();
    EXPECT_EQ(m_ctx->ExtractDocument(nullptr, Options()), nullptr);
    ExpectNothingRecorded();

    IG_Document* doc = m_ctx->ExtractDocument(&source, Opts("{\"Pages\":\"1-2\"}"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_ctx->GetDocument(), doc);
    EXPECT_EQ(pdf().Last("ExtractDocument")->object, &source);
    EXPECT_EQ(pdf().Last("ExtractDocument")->options, "{\"Pages\":\"1-2\"}");
    EXPECT_TRUE(ProcessLog().Has(Level::Trace, "ZRApiContext_Impl::ExtractDocument"));

    // Into a context that holds a document: refused like the opens.
    Clear();
    EXPECT_EQ(m_ctx->ExtractDocument(&source, Options()), nullptr);
    ExpectError(ZR_E_DOCUMENT_EXISTS, "Document already exists");
    EXPECT_EQ(m_ctx->GetDocument(), doc);
    EXPECT_EQ(pdf().Count("ExtractDocument"), 1);
    // The extracted document closes through the interface that made it.
    ASSERT_TRUE(m_ctx->Close());
    EXPECT_EQ(pdf().Count("Close"), 1);
    EXPECT_EQ(pdf().livePackages, 0);

    pdf().failPackage = true;
    Clear();
    EXPECT_EQ(m_ctx->ExtractDocument(&source, Options()), nullptr);
    ExpectError(ZR_E_PARSE_DOCUMENT, "Test package failed");
    source.docType = ZRDocType_CEB;
    Clear();
    EXPECT_EQ(m_ctx->ExtractDocument(&source, Options()), nullptr);
    ExpectError(ZR_E_NOT_SUPPORTED, "Absent plugin interface, interfaceType(DOM), docType(CEB)");
}

// ---- switch

TEST_F(ContextTest, SwitchDocument) {
    EXPECT_EQ(m_ctx->SwitchDocument(0, 0, false), nullptr);

    ofd().documentCount = 2;
    ofd().versionCounts = {2, 1};
    IG_Document* first = m_ctx->OpenFromFile(m_ofdPath.c_str(), Opts("{\"VersionIndex\":1}"));
    ASSERT_NE(first, nullptr);
    FakePackage* package = ofd().lastPackage;
    ASSERT_EQ(package->loadCalls, 1);

    // The current indices: the same document, nothing loaded.
    EXPECT_EQ(m_ctx->SwitchDocument(0, 1, false), first);
    EXPECT_EQ(package->loadCalls, 1);

    // A version that does not exist: nothing changes.
    EXPECT_EQ(m_ctx->SwitchDocument(0, 5, false), first);
    EXPECT_EQ(m_ctx->GetDocument(), first);

    // -1 names the current (latest) version: the same document, its count unchanged.
    EXPECT_EQ(m_ctx->SwitchDocument(0, -1, false), first);

    // Another document: loaded, and the old one handed back (and freed).
    IG_Document* second = m_ctx->SwitchDocument(1, 0, false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->DocumentIndex(), 1);
    EXPECT_EQ(m_ctx->GetDocument(), second);
    EXPECT_TRUE(ofd().journal.Has("~FakeDocument(0,1)"));

    // With keep the old one stays loaded in the package.
    IG_Document* back = m_ctx->SwitchDocument(0, 0, true);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(ofd().journal.Has("~FakeDocument(1,0)"));
    EXPECT_EQ(package->Document(1, 0), second);
    // The last reference given back frees the kept document.
    package->CloseDocument(second, false);
    EXPECT_TRUE(ofd().journal.Has("~FakeDocument(1,0)"));
    // Close frees the package and the current document.
    EXPECT_FALSE(ofd().journal.Has("~FakeDocument(0,0)"));
    EXPECT_TRUE(m_ctx->Close());
    EXPECT_TRUE(ofd().journal.Has("~FakeDocument(0,0)"));
    EXPECT_EQ(ofd().livePackages, 0);
}

// ---- the other context values

TEST_F(ContextTest, CreateValueUserValueAndTaskMonitor) {
    EXPECT_EQ(m_ctx->GetCreateValue(), 7);
    EXPECT_EQ(m_ctx->GetUserValue(), 0);
    m_ctx->SetUserValue(-3);
    EXPECT_EQ(m_ctx->GetUserValue(), -3);
    EXPECT_EQ(m_ctx->GetApi(), static_cast<IZRApi_Dev*>(m_api));
    IG_TaskMonitor* initial = m_ctx->GetTaskMonitor();
    ASSERT_NE(initial, nullptr);
    IG_TaskMonitor* mine = CreateEmptyTaskMonitor();
    m_ctx->SetTaskMonitor(mine, false);
    EXPECT_EQ(m_ctx->GetTaskMonitor(), mine);
    m_ctx->SetTaskMonitor(nullptr, true);
    EXPECT_EQ(m_ctx->GetTaskMonitor(), mine);
    m_ctx->SetTaskMonitor(CreateEmptyTaskMonitor(), true);  // the context deletes it
    delete mine;
}

}  // namespace
}  // namespace zrtest
