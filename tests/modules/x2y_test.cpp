// The conversion module through real conversion plugins: routes walked hop by hop
// over temporary files, memory streams and documents, the default bodies of the
// plugin side, the task monitor, failures and the refusals of the proxy.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestData.h"

#include "FakeModel.h"
#include "api/ZRApiContext_Impl.h"
#include "api/ZRApi_Impl.h"
#include "ApiTestSupport.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IG_TaskMonitor.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiX2Y.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"

using namespace zrtest;

namespace {

typedef ZRSharedPtr<ZRJson> Json;

// Converts UTF-8 to the wide form. The result is a temporary, so its c_str() is good for the one
// call expression in which it is written.
std::wstring W(const std::string& s) { return std::wstring(CCA_StringConverter::utf8_to_unicode(s.c_str()).c_str()); }

// A final line break adds no empty line, while an empty line in the middle is kept: "a\n\nb\n"
// gives "a", "", "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        // Without a further line break nl is npos. The count is then larger than what is left, and
        // substr cuts it at the end of the text.
        out.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

// Every entry below `dir` (files and folders), recursively.
void Entries(const std::string& dir, std::vector<std::string>& out) {
    DIR* d = opendir(dir.c_str());
    // Also ends the recursion: the function is called for plain files too, and opendir fails on
    // them.
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // These two names lead back to the folder itself and its parent, so following them would
        // make the recursion run in circles.
        if (name == "." || name == "..") continue;
        out.push_back(dir + "/" + name);
        Entries(dir + "/" + name, out);
    }
    closedir(d);
}

bool Exists(const std::string& path) {
    struct stat st;
    // Follows symbolic links, so a link whose target is gone counts as missing.
    return stat(path.c_str(), &st) == 0;
}

std::string ReadWriter(ICA_StreamWriter* w) {
    const uint8_t* b = w->GetBuffer();
    // A writer without a buffer reads as empty text, since a std::string must not be built from a
    // null pointer.
    return b ? std::string(reinterpret_cast<const char*>(b), static_cast<size_t>(w->GetSize())) : std::string();
}

ICA_StreamReader* MemoryReader(const std::string& s) {
    // One byte more than the text, so an empty string still asks for a block of nonzero size.
    uint8_t* b = static_cast<uint8_t*>(CA_AllocMemory(s.size() + 1));
    std::memcpy(b, s.data(), s.size());
    // The true flag hands the block over to the reader, which is why it isn't freed here. The
    // caller owns the reader itself.
    return CreateMemoryStreamReader(b, s.size(), true);
}

// A monitor that counts what the conversion tells it.
class RecordingMonitor : public IG_TaskMonitor {
public:
    // Joins the arguments with bars so that one comparison checks all four: title "Convert", empty
    // text and the range 0 to 100 give "Convert||0|100".
    void Start(const CCA_String& title, const CCA_String& text, int min, int max) override {
        starts.push_back(std::string(title.c_str()) + "|" + text.c_str() + "|" + std::to_string(min) + "|" +
                         std::to_string(max));
    }
    void Progress(int, const CCA_String&, int) override { ++progress; }
    void Finish() override { ++finishes; }
    bool IsCancelled() override { return cancelled; }

    std::vector<std::string> starts;
    int progress = 0;
    int finishes = 0;
    // Set by the test to act as a user who cancels. The monitor never changes it.
    bool cancelled = false;
};

// A document whose content lives in the metadata "X2YContent" (what the test
// plugin reads and writes).
class ContentDocument : public FakeDocument {
public:
    // The type is set in the document because a conversion from or to a document takes that end's
    // type from it, without an option.
    ContentDocument(ZRDocType type, const std::string& content) {
        docType = type;
        m_content = content;
    }
    CCA_String Metadata(const CCA_String& key) override {
        // Other keys give an empty string, so a plugin that asked for the wrong one would produce
        // a result without the content.
        return std::string(key.c_str()) == "X2YContent" ? CCA_String(m_content) : CCA_String();
    }
    void SetMetadata(const CCA_String& key, const CCA_String& value) override {
        if (std::string(key.c_str()) == "X2YContent") m_content = value.c_str();
    }
    const std::string& content() const { return m_content; }

private:
    std::string m_content;
};

// A root object with one conversion plugin ("p/x2y.so"), a context, and TMPDIR
// pointed at a folder of the test so that every temporary file can be seen.
class X2YTest : public ApiTest {
protected:
    // Called from SetUp, when the object is complete, so the override of a derived fixture takes
    // effect. A call from the constructor would miss it.
    virtual const char* Plugin() const { return "zr_x2y_chain"; }
    // The test variant of the OFD core component ("" for the real one).
    virtual const char* OfdCore() const { return ""; }

    void SetUp() override {
        ApiTest::SetUp();
        const char* tmp = getenv("TMPDIR");
        // A variable that was not set must be removed again later, which an empty saved string
        // could not express, hence the separate flag.
        m_hadTmp = tmp != nullptr;
        if (tmp) m_oldTmp = tmp;
        m_tmp = m_work.path("tmp");
        MakeDirs(m_tmp);
        // Set before the library starts and before a conversion runs, so that temporary files land
        // in the observed folder.
        setenv("TMPDIR", m_tmp.c_str(), 1);

        m_folder.AddCore("ofdcore", OfdCore());
        m_folder.AddCore("pdfcore");
        m_folder.AddPlugin("p", Plugin(), "x2y");
        Json param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", m_folder.path().c_str());
        param->ArrayMember("PluginDir")->AppendString(m_folder.path("p").c_str());
        Json result = m_api->Init(param);
        ASSERT_TRUE(result);
        // The default of 1 makes a result without "ErrorCode" count as a failure.
        ASSERT_EQ(result->GetUInt("ErrorCode", 1), 0u) << result->ToString().c_str();
        x2y = m_api->GetX2Y();
        ASSERT_NE(x2y, nullptr);
        ctx = m_api->NewContext(0);
        ASSERT_NE(ctx, nullptr);
        // RTLD_NOLOAD gives a handle only if Init has already loaded this library. The journal is
        // then the one that the running plugin writes, and a plugin that was not loaded shows up
        // as a null handle.
        m_plugin = dlopen(m_folder.path("p/x2y.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(m_plugin, nullptr);
        m_journal = reinterpret_cast<const char* (*)()>(dlsym(m_plugin, "X2YJournal"));
        m_journalClear = reinterpret_cast<void (*)()>(dlsym(m_plugin, "X2YJournalClear"));
        ASSERT_TRUE(m_journal && m_journalClear);
        // The journal lives in the plugin library, not in the fixture, so it is emptied before
        // each test body.
        m_journalClear();
    }
    // Runs even when SetUp stopped at an assertion, hence the null checks. The context goes first
    // because the root object that destroys it must still exist. TMPDIR is restored last, which
    // also undoes a value set by a test body.
    void TearDown() override {
        if (ctx) m_api->DestroyContext(ctx);
        if (m_plugin) dlclose(m_plugin);
        ApiTest::TearDown();
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // One line per plugin call, such as "OFD>PDF 1 file:a file:b": the hop, the number of the
    // method that ran, the source and the target. The lines add up over a test, so a later check
    // sees the earlier conversions too.
    std::vector<std::string> Journal() const { return Lines(m_journal()); }
    std::vector<std::string> TempEntries() const {
        std::vector<std::string> out;
        Entries(m_tmp, out);
        return out;
    }
    // The file `name` of the work folder with `content`; answers its path.
    std::string File(const std::string& name, const std::string& content) { return m_work.write(name, content); }
    std::string Path(const std::string& name) const { return m_work.path(name); }
    std::string Read(const std::string& name) const { return m_work.read(name); }
    // Turns a null message into an empty string, so it can be compared without a check.
    std::string Message() const { return ctx->GetErrorMessage() ? ctx->GetErrorMessage() : ""; }
    // Goes past the proxy to the plugin's interface. The result is null when no such pair is
    // registered or the object has another type.
    IZRApiX2Y_Dev* Dev(ZRDocType x, ZRDocType y) const {
        return dynamic_cast<IZRApiX2Y_Dev*>(dev()->GetX2YInterface(x, y));
    }
    static Json Options(const std::string& text = "{}") { return ParseJson(text); }

    IZRApiX2Y* x2y = nullptr;
    IZRApiContext* ctx = nullptr;
    TempDir m_work;
    std::string m_tmp;

private:
    ApiFolder m_folder;
    bool m_hadTmp = false;
    std::string m_oldTmp;
    void* m_plugin = nullptr;
    // Points into the plugin library, so it may be called only while the handle in m_plugin is
    // open.
    const char* (*m_journal)() = nullptr;
    void (*m_journalClear)() = nullptr;
};

// The same chain with file to file only: every intermediate is a temporary file.
class X2YFilesTest : public X2YTest {
protected:
    const char* Plugin() const override { return "zr_x2y_files"; }
};

// An OFD core component that registers CEB -> SVG and then fails its init.
class X2YFailingCoreTest : public X2YTest {
protected:
    const char* OfdCore() const override { return "x2yfail"; }
};

// ---------------------------------------------------------------- routes walked

TEST_F(X2YTest, FileToFileThroughATemporaryFile) {
    const std::string src = File("in.ceb", "text");
    const std::string dst = Path("out.pdf");
    Json options = Options(R"({"Keep":1})");
    ASSERT_TRUE(x2y->Convert(ctx, W(src).c_str(), W(dst).c_str(), options)) << Message();
    EXPECT_EQ(ctx->GetErrorCode(), 0u);
    // Each hop adds its own mark to the content, so the text shows the route and its order as well
    // as the success.
    EXPECT_EQ(Read("out.pdf"), "text|CEB>OFD|OFD>PDF");

    // CEB -> OFD through the default body over stream to stream, into a temporary
    // ".OFD" file of a private folder under TMPDIR; OFD -> PDF file to file.
    const std::vector<std::string> j = Journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0], "CEB>OFD 4 stream stream");
    const std::string prefix = "OFD>PDF 1 file:" + m_tmp + "/";
    ASSERT_EQ(j[1].compare(0, prefix.size(), prefix), 0) << j[1];
    // Cuts off the hop and method part and leaves "<source> file:<target>". The text up to the
    // first blank is the source, which works as long as the temporary path holds no blank.
    const std::string between = j[1].substr(std::string("OFD>PDF 1 file:").size());
    const std::string tempPath = between.substr(0, between.find(' '));
    EXPECT_EQ(tempPath.substr(tempPath.size() - 4), ".OFD");
    EXPECT_FALSE(Exists(tempPath));
    EXPECT_TRUE(TempEntries().empty());
    // The last hop's source type stays in the caller's options.
    EXPECT_STREQ(options->GetString("DocType"), "OFD");
    EXPECT_EQ(options->GetInt("Keep"), 1);
}

// Streams have no extension, and "abc" has no content that tells a type, so both types come from
// the options.
TEST_F(X2YTest, StreamToStreamStaysInMemory) {
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("abc"));
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    ASSERT_TRUE(x2y->Convert(ctx, reader.get(), writer.get(), Options(R"({"XDocType":"CEB","YDocType":"HTML"})")))
        << Message();
    EXPECT_EQ(ReadWriter(writer.get()), "abc|CEB>OFD|OFD>PDF|PDF>HTML");
    // Method 4 in all three lines: no hop falls back to files when both ends are streams.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"CEB>OFD 4 stream stream", "OFD>PDF 4 stream stream",
                                                   "PDF>HTML 4 stream stream"}));
    EXPECT_TRUE(TempEntries().empty());
}

// Only one end is a stream here, so the other type comes from the extension: ".ceb" for the source
// in the first call, ".html" for the target in the second. The first hop still reports streams,
// because the default body opens the file for it.
TEST_F(X2YTest, FileToStreamAndStreamToFileThroughDefaultBodies) {
    const std::string src = File("in.ceb", "f2s");
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), writer.get(), Options(R"({"YDocType":"PDF"})"))) << Message();
    EXPECT_EQ(ReadWriter(writer.get()), "f2s|CEB>OFD|OFD>PDF");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"CEB>OFD 4 stream stream", "OFD>PDF 4 stream stream"}));

    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("s2f"));
    ASSERT_TRUE(x2y->Convert(ctx, reader.get(), Path("out.html").c_str(), Options(R"({"XDocType":"CEB"})")))
        << Message();
    EXPECT_EQ(Read("out.html"), "s2f|CEB>OFD|OFD>PDF|PDF>HTML");
    EXPECT_TRUE(TempEntries().empty());
}

// The extension ".bin" says nothing about the source, so the option supplies OFD. With one hop
// there is no intermediate, and the journal shows the caller's own source path.
TEST_F(X2YTest, OneHopUsesTheCallersOwnSourceAndTarget) {
    const std::string src = File("in.ofd.bin", "one");
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), Options(R"({"XDocType":"OFD"})")))
        << Message();
    EXPECT_EQ(Read("out.pdf"), "one|OFD>PDF");
    const std::vector<std::string> j = Journal();
    // Writing in the same folder keeps the final rename inside one file system. The name still
    // ends in ".pdf", so a plugin that looks at the extension sees the right one.
    ASSERT_EQ(j.size(), 1u);
    // The target is written beside itself and moved over it.
    const std::string prefix = "OFD>PDF 1 file:" + src + " file:" + m_work.path() + "/.zr";
    EXPECT_EQ(j[0].compare(0, prefix.size(), prefix), 0) << j[0];
    EXPECT_EQ(j[0].substr(j[0].size() - 4), ".pdf");
    std::vector<std::string> left;
    Entries(m_work.path(), left);
    // A leftover working file would be the fourth entry.
    EXPECT_EQ(left.size(), 3u);  // tmp, the source and the target
}

TEST_F(X2YTest, SourceTypedByContent) {
    ZR_REQUIRE_TESTDATA();
    const std::string ofd = std::string(ZR_TESTDATA_DIR) + "/ofd/helloworld.ofd";
    std::unique_ptr<ICA_StreamReader> reader(CreateFileStreamReader(W(ofd).c_str()));
    ASSERT_NE(reader, nullptr);
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    ASSERT_TRUE(x2y->Convert(ctx, reader.get(), writer.get(), Options(R"({"YDocType":"PDF"})"))) << Message();
    const std::string out = ReadWriter(writer.get());
    // "|OFD>PDF" has eight characters. It is the mark of the single hop and shows that the source
    // was taken as OFD although no XDocType was given.
    EXPECT_EQ(out.substr(out.size() - 8), "|OFD>PDF");
    // An OFD file is a ZIP archive, which begins with "PK". Finding it at the start proves that
    // the typing did not use up the first bytes of the stream.
    EXPECT_EQ(out.substr(0, 2), "PK");

    // A file without a known extension is typed by its content too.
    CopyFile(ofd, Path("noext"));
    ASSERT_TRUE(x2y->Convert(ctx, Path("noext").c_str(), Path("out.pdf").c_str(), Options())) << Message();
    EXPECT_EQ(Read("out.pdf").substr(0, 2), "PK");
}

// An object gets the key "DocType" written into it during the walk. An array has no keys, so it
// must come back unchanged, and missing options must not stop the conversion either.
TEST_F(X2YTest, OptionsThatAreNoObjectStayAsTheyWere) {
    const std::string src = File("in.ceb", "x");
    Json array = Options("[1,2]");
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), array)) << Message();
    EXPECT_EQ(std::string(array->ToString().c_str()), "[1,2]");
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), Path("out2.pdf").c_str(), Json())) << Message();
    EXPECT_EQ(Read("out2.pdf"), "x|CEB>OFD|OFD>PDF");
}

TEST_F(X2YTest, MonitorIsStartedAndFinished) {
    RecordingMonitor monitor;
    // False leaves the ownership here, which is needed for a monitor on the stack.
    ctx->SetTaskMonitor(&monitor, false);
    const std::string src = File("in.ceb", "m");
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), Options()));
    EXPECT_EQ(monitor.starts, std::vector<std::string>{"Convert||0|100"});
    EXPECT_EQ(monitor.finishes, 1);
    EXPECT_EQ(monitor.progress, 0);

    // A failing conversion finishes too; a cancelled monitor is not finished.
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), Options(R"({"FailAt":"OFD"})")));
    EXPECT_EQ(monitor.finishes, 2);
    // Cancelling doesn't stop the conversion: it succeeds, and Start comes a third time. What
    // changes is that Finish is left out, so the count stays at 2.
    monitor.cancelled = true;
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), Options()));
    EXPECT_EQ(monitor.starts.size(), 3u);
    EXPECT_EQ(monitor.finishes, 2);
    // A refused call starts nothing.
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), Path("out.ceb").c_str(), Options()));
    EXPECT_EQ(monitor.starts.size(), 3u);
    // The context lives until TearDown, longer than the local monitor, so it gets another one
    // before this one goes out of scope.
    ctx->SetTaskMonitor(CreateEmptyTaskMonitor(), true);
}

// All threads share one conversion module, while each has a context, streams and targets of its
// own.
TEST_F(X2YTest, ConcurrentConversionsOnSeveralContexts) {
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            IZRApiContext* c = m_api->NewContext(t);
            for (int k = 0; k < 10; ++k) {
                // Unique per thread and round, "3.7" for instance, so data mixed up between
                // threads would give a wrong text.
                const std::string text = std::to_string(t) + "." + std::to_string(k);
                std::unique_ptr<ICA_StreamReader> reader(MemoryReader(text));
                std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
                const bool ok = x2y->Convert(c, reader.get(), writer.get(),
                                             Options(R"({"XDocType":"CEB","YDocType":"HTML"})"));
                if (ok && ReadWriter(writer.get()) == text + "|CEB>OFD|OFD>PDF|PDF>HTML") ++done;
                const std::string path = m_work.path("c" + text + ".pdf");
                // The options name HTML although the path ends in ".pdf", and the option wins: by
                // extension this would be PDF to PDF, which is refused. Success is counted, the
                // content is not looked at.
                if (x2y->Convert(c, reader.get(), path.c_str(), Options(R"({"XDocType":"PDF","YDocType":"HTML"})")))
                    ++done;
            }
            m_api->DestroyContext(c);
        });
    for (std::thread& t : threads) t.join();
    // 6 threads, 10 rounds and 2 conversions per round make 120.
    EXPECT_EQ(done.load(), 120);
    EXPECT_TRUE(TempEntries().empty());
}

// ---------------------------------------------------------------- documents

TEST_F(X2YTest, DocumentsAtEitherEnd) {
    ContentDocument ofd(ZRDocType_OFD, "doc");

    // Document to stream: OFD -> PDF (own).
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    ASSERT_TRUE(x2y->Convert(ctx, &ofd, writer.get(), Options(R"({"YDocType":"PDF"})"))) << Message();
    EXPECT_EQ(ReadWriter(writer.get()), "doc|OFD>PDF");

    // Document to file: OFD document -> PDF stream -> HTML file (default body).
    ASSERT_TRUE(x2y->Convert(ctx, &ofd, Path("out.html").c_str(), Options())) << Message();
    EXPECT_EQ(Read("out.html"), "doc|OFD>PDF|PDF>HTML");

    // Stream to document and file to document: CEB -> OFD (own).
    ContentDocument target(ZRDocType_OFD, "");
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("s"));
    ASSERT_TRUE(x2y->Convert(ctx, reader.get(), &target, Options(R"({"XDocType":"CEB"})"))) << Message();
    EXPECT_EQ(target.content(), "s|CEB>OFD");
    ASSERT_TRUE(x2y->Convert(ctx, File("in.ceb", "f").c_str(), &target, Options())) << Message();
    EXPECT_EQ(target.content(), "f|CEB>OFD");

    // Document to document: OFD -> PDF (own).
    ContentDocument pdf(ZRDocType_PDF, "");
    ASSERT_TRUE(x2y->Convert(ctx, &ofd, &pdf, Options())) << Message();
    EXPECT_EQ(pdf.content(), "doc|OFD>PDF");
    // Six lines for five conversions, because document to HTML takes two hops. The methods differ
    // by the ends: 8 and 9 start from a document, 5 and 7 end in one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OFD>PDF 8 doc stream", "OFD>PDF 8 doc stream",
                                                   "PDF>HTML 4 stream stream", "CEB>OFD 7 stream doc",
                                                   "CEB>OFD 5 file:" + Path("in.ceb") + " doc", "OFD>PDF 9 doc doc"}));
    EXPECT_TRUE(TempEntries().empty());
}

// A null document is a silent stop: the call returns false and the error from before stays as it
// was, unlike the null streams and paths in Refusals, which record a message.
TEST_F(X2YTest, NullDocumentsEndTheCallWithNothingRecorded) {
    ContentDocument ofd(ZRDocType_OFD, "doc");
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("s"));
    const std::string src = File("in.ceb", "f");
    // Names both types, so a call can't stop merely because a type is unknown.
    const Json y = Options(R"({"XDocType":"CEB","YDocType":"PDF"})");
    // The casts choose the overload, since a bare null pointer would fit several of them.
    const std::vector<std::function<bool()>> calls = {
        [&] { return x2y->Convert(ctx, static_cast<IG_Document*>(nullptr), writer.get(), y); },
        [&] { return x2y->Convert(ctx, reader.get(), static_cast<IG_Document*>(nullptr), y); },
        [&] { return x2y->Convert(ctx, static_cast<IG_Document*>(nullptr), Path("o.pdf").c_str(), y); },
        [&] { return x2y->Convert(ctx, static_cast<IG_Document*>(nullptr), W(Path("o.pdf")).c_str(), y); },
        [&] { return x2y->Convert(ctx, static_cast<IG_Document*>(nullptr), &ofd, y); },
        [&] { return x2y->Convert(ctx, &ofd, static_cast<IG_Document*>(nullptr), y); },
    };
    for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        // Set again in every round, so a call that cleared or replaced the record is caught by
        // itself.
        ctx->SetError(ZR_E_INVALID_PARAM, "earlier");
        EXPECT_FALSE(calls[k]());
        EXPECT_EQ(ctx->GetErrorCode(), ZR_E_INVALID_PARAM);
        EXPECT_EQ(Message(), "earlier");
    }
    // File to document finds the source type first (clearing the record), then stops.
    ctx->SetError(ZR_E_INVALID_PARAM, "earlier");
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), static_cast<IG_Document*>(nullptr), y));
    EXPECT_EQ(ctx->GetErrorCode(), 0u);
    EXPECT_TRUE(Journal().empty());
}

// ---------------------------------------------------------------- failures

TEST_F(X2YFilesTest, ThreeHopsOverTwoTemporaryFiles) {
    const std::string src = File("in.ceb", "abc");
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), Path("out.html").c_str(), Options())) << Message();
    EXPECT_EQ(Read("out.html"), "abc|CEB>OFD|OFD>PDF|PDF>HTML");
    // Hop 2 reads hop 1's file while it writes its own: both files were alive.
    const std::vector<std::string> j = Journal();
    ASSERT_EQ(j.size(), 3u);
    // The last "file:" in a line marks the target, and 5 skips that word. Hop 1's target must then
    // turn up as hop 2's source.
    const std::string ofd = j[0].substr(j[0].rfind("file:") + 5);
    const std::string pdf = j[1].substr(j[1].rfind("file:") + 5);
    EXPECT_EQ(j[1], "OFD>PDF 1 file:" + ofd + " file:" + pdf);
    // "PDF>HTML 1 file:" has 16 characters and " fil" has 4, which makes the 20 beside the path.
    // The comparison ends there because the target's working name isn't known in advance.
    EXPECT_EQ(j[2].compare(0, 20 + pdf.size(), "PDF>HTML 1 file:" + pdf + " fil"), 0) << j[2];
    EXPECT_EQ(ofd.substr(ofd.size() - 4), ".OFD");
    EXPECT_EQ(pdf.substr(pdf.size() - 4), ".PDF");
    // Each temporary file gets a folder of its own, so equal file names could not collide.
    EXPECT_NE(ofd.substr(0, ofd.rfind('/')), pdf.substr(0, pdf.rfind('/')));
    EXPECT_TRUE(TempEntries().empty());
}

// The failing hop is the second of three, so there is a finished intermediate, an unfinished one,
// and a target that was never begun.
TEST_F(X2YFilesTest, SecondHopFailsAndEveryIntermediateGoes) {
    const std::string src = File("in.ceb", "abc");
    const std::string dst = Path("out.html");
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), dst.c_str(), Options(R"({"FailAt":"OFD"})")));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_EQ(Message(), "Test conversion failed");

    // Hop 1 wrote a temporary OFD file, hop 2 a partial temporary PDF file: both gone.
    const std::vector<std::string> j = Journal();
    ASSERT_EQ(j.size(), 2u);
    for (const std::string& line : j) {
        // The first match is the temporary OFD file in both lines: the target of hop 1 and the
        // source of hop 2. The PDF file is covered by the check that TMPDIR is empty.
        const size_t a = line.find("file:" + m_tmp);
        ASSERT_NE(a, std::string::npos) << line;
        const std::string rest = line.substr(a + 5);
        EXPECT_FALSE(Exists(rest.substr(0, rest.find(' ')))) << line;
    }
    EXPECT_NE(j[1].find(".PDF"), std::string::npos) << j[1];
    EXPECT_TRUE(TempEntries().empty());
    EXPECT_FALSE(Exists(dst));
    std::vector<std::string> left;
    Entries(m_work.path(), left);
    EXPECT_EQ(left.size(), 2u);  // tmp and the source
}

TEST_F(X2YFilesTest, NoTemporaryFileNoHop) {
    // Points to a folder that does not exist, so the intermediate can't be created. TearDown puts
    // the old value back.
    setenv("TMPDIR", Path("missing/tmp").c_str(), 1);
    const std::string src = File("in.ceb", "abc");
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_INVALID_PARAM);
    EXPECT_EQ(Message(), "Cannot create temporary file");
    // The temporary file is made before the plugin is called, so its failure leaves the plugin
    // unused and the target uncreated.
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(Exists(Path("out.pdf")));
    std::vector<std::string> left;
    Entries(m_work.path(), left);
    EXPECT_EQ(left.size(), 2u);  // tmp and the source
}

// On this route OFD to PDF is the last hop, the one that writes the target. The old file survives
// its failure because the hop writes to another file, which replaces the target after success.
TEST_F(X2YFilesTest, TargetThatExistedSurvivesAFailedLastHop) {
    const std::string src = File("in.ceb", "new");
    const std::string dst = File("out.pdf", "old");
    // An unusual mode, so that the check at the end can tell a kept mode from the default of a new
    // file.
    ASSERT_EQ(chmod(dst.c_str(), 0640), 0);
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), dst.c_str(), Options(R"({"FailAt":"OFD"})")));
    EXPECT_EQ(Read("out.pdf"), "old");
    std::vector<std::string> left;
    Entries(m_work.path(), left);
    EXPECT_EQ(left.size(), 3u);  // tmp, the source and the old target
    EXPECT_TRUE(TempEntries().empty());

    // A successful conversion replaces it and keeps its mode.
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), dst.c_str(), Options())) << Message();
    EXPECT_EQ(Read("out.pdf"), "new|CEB>OFD|OFD>PDF");
    struct stat st;
    ASSERT_EQ(stat(dst.c_str(), &st), 0);
    // A file moved over the target brings its own mode, so the old one has to be carried over. The
    // mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A rename onto the link's own path would put a regular file in its place and leave the real file
// old. The replacement must therefore happen at the file behind the link.
TEST_F(X2YFilesTest, TargetBehindALinkIsReplacedAndTheLinkStays) {
    const std::string src = File("in.ceb", "new");
    MakeDirs(Path("real"));
    const std::string real = File("real/out.pdf", "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const std::string link = Path("link.pdf");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);

    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), link.c_str(), Options(R"({"FailAt":"OFD"})")));
    EXPECT_EQ(Read("real/out.pdf"), "old");
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), link.c_str(), Options())) << Message();
    struct stat st;
    // lstat looks at the link itself. stat would follow it and could not tell whether it is still
    // a link.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read("real/out.pdf"), "new|CEB>OFD|OFD>PDF");
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::vector<std::string> left;
    Entries(Path("real"), left);
    // The folder of the real file must hold that file alone, with no working file left by the
    // failed or the successful run.
    EXPECT_EQ(left.size(), 1u);
}

TEST_F(X2YFilesTest, TargetThatIsAPipeIsNeverReplacedByAFile) {
    const std::string src = File("in.ceb", "piped");
    const std::string pipe = Path("out.pdf");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Held open for reading and writing, the pipe never blocks a writer. The base
    // library's file streams take regular files only, so the hop may fail; either
    // way the pipe is written in place or not at all.
    const int fd = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const bool ok = x2y->Convert(ctx, src.c_str(), pipe.c_str(), Options());
    // Zero-filled and read one byte short of its size, so the text in it always ends.
    char buf[256] = {};
    // An empty pipe makes a non-blocking read return -1, which the check below treats as no data.
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (ok) {
        EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "piped|CEB>OFD|OFD>PDF");
    }
    struct stat st;
    ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
    // Holds whether the conversion succeeded or not: a rename would have turned the path into a
    // regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::vector<std::string> left;
    Entries(m_work.path(), left);
    EXPECT_EQ(left.size(), 3u);  // tmp, the source and the pipe
    EXPECT_TRUE(TempEntries().empty());
}

TEST_F(X2YFilesTest, NewTargetGetsTheModeOfANewFile) {
    // Chosen to differ from common defaults: a new file with 0666 under mask 027 becomes 0640. A
    // working file created with a private mode would show here if its mode were kept.
    const mode_t old = umask(027);
    const std::string src = File("in.ceb", "a");
    const bool ok = x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), Options());
    // The mask belongs to the whole process, so it is restored before the assertion, which would
    // leave the function on failure.
    umask(old);
    ASSERT_TRUE(ok) << Message();
    struct stat st;
    ASSERT_EQ(stat(Path("out.pdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(X2YTest, FailedStreamHopReleasesTheMemoryBuffers) {
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("abc"));
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    EXPECT_FALSE(x2y->Convert(ctx, reader.get(), writer.get(),
                              Options(R"({"XDocType":"CEB","YDocType":"HTML","FailAt":"OFD"})")));
    EXPECT_EQ(Message(), "Test conversion failed");
    // The failing hop writes its line too, so two lines mean that the walk stopped at hop 2.
    EXPECT_EQ(Journal().size(), 2u);
    // Intermediate results go to buffers of the walk. The caller's writer belongs to the third
    // hop, which never ran, so it stays empty.
    EXPECT_EQ(writer->GetSize(), 0);
}

TEST_F(X2YTest, HopWithoutInterface) {
    // The graph keeps its edges when an interface is unregistered.
    IZRApi_DevInterface* ofdPdf = dev()->GetX2YInterface(ZRDocType_OFD, ZRDocType_PDF);
    ASSERT_NE(ofdPdf, nullptr);
    // The route is still found afterwards, so the gap shows only when the walk reaches the second
    // hop. One journal line and an empty TMPDIR prove that hop 1 ran and that its result was
    // removed.
    ASSERT_EQ(dev()->UnregisterInterface(ofdPdf), ZR_OK);
    const std::string src = File("in.ceb", "abc");
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), Path("out.pdf").c_str(), Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_EQ(Message(), "Not support OFD to PDF");
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_TRUE(TempEntries().empty());
    EXPECT_FALSE(Exists(Path("out.pdf")));
    // Puts the plugin's interface back, so the registry is complete again when the fixture is
    // taken down.
    ASSERT_EQ(dev()->RegisterInterface(ofdPdf), ZR_OK);
}

// ---------------------------------------------------------------- refusals

TEST_F(X2YTest, Refusals) {
    const std::string ceb = File("in.ceb", "c");
    const std::string odd = File("in.xyz", "nothing known");
    struct Case {
        const char* name;
        std::function<bool()> call;
        ZRErrorCode code;
        std::string message;
    };
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("s"));
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    const std::string missing = Path("missing.ceb");
    // The calls run later, in the loop, so a file made inside a lambda appears at that time.
    // "o.bin" holds a PDF header and is still unknown: a target is typed by option or extension,
    // since its content is about to be replaced.
    const std::vector<Case> cases = {
        {"missing source", [&] { return x2y->Convert(ctx, missing.c_str(), Path("o.pdf").c_str(), Options()); },
         ZR_E_INVALID_PARAM, "xFilePath(" + missing + ") is incorrect"},
        {"null source",
         [&] { return x2y->Convert(ctx, static_cast<const wchar_t*>(nullptr), W(Path("o.pdf")).c_str(), Options()); },
         ZR_E_INVALID_PARAM, "xFilePath(nullptr) is incorrect"},
        {"folder as source", [&] { return x2y->Convert(ctx, m_work.path().c_str(), writer.get(), Options()); },
         ZR_E_INVALID_PARAM, "xFilePath(" + m_work.path() + ") is incorrect"},
        {"unknown source type", [&] { return x2y->Convert(ctx, odd.c_str(), Path("o.pdf").c_str(), Options()); },
         ZR_E_NOT_SUPPORTED, "Unknown x doc type"},
        {"unknown stream type", [&] { return x2y->Convert(ctx, reader.get(), writer.get(), Options()); },
         ZR_E_NOT_SUPPORTED, "Unknown x doc type"},
        {"unknown target type", [&] { return x2y->Convert(ctx, ceb.c_str(), Path("o.xyz").c_str(), Options()); },
         ZR_E_NOT_SUPPORTED, "Unknown y doc type"},
        {"stream target without YDocType", [&] { return x2y->Convert(ctx, ceb.c_str(), writer.get(), Options()); },
         ZR_E_NOT_SUPPORTED, "Unknown y doc type"},
        {"target extension unknown, content never read",
         [&] { return x2y->Convert(ctx, ceb.c_str(), File("o.bin", "%PDF-1.7").c_str(), Options()); },
         ZR_E_NOT_SUPPORTED, "Unknown y doc type"},
        {"equal types", [&] { return x2y->Convert(ctx, ceb.c_str(), Path("o.ceb").c_str(), Options()); },
         ZR_E_INVALID_PARAM, "XDocType(CEB) == YDocType(CEB)"},
        {"equal types by option",
         [&] { return x2y->Convert(ctx, reader.get(), writer.get(), Options(R"({"XDocType":"OFD","YDocType":"OFD"})")); },
         ZR_E_INVALID_PARAM, "XDocType(OFD) == YDocType(OFD)"},
        {"no route", [&] { return x2y->Convert(ctx, ceb.c_str(), Path("o.svg").c_str(), Options()); },
         ZR_E_NOT_SUPPORTED, "Cannot find convert path"},
        {"no route backwards",
         [&] { return x2y->Convert(ctx, File("in.html", "h").c_str(), Path("o.ceb").c_str(), Options()); },
         ZR_E_NOT_SUPPORTED, "Cannot find convert path"},
        {"ANY is a type without routes",
         [&] { return x2y->Convert(ctx, reader.get(), writer.get(), Options(R"({"XDocType":"ANY","YDocType":"PDF"})")); },
         ZR_E_NOT_SUPPORTED, "Cannot find convert path"},
        {"null target path with YDocType",
         [&] { return x2y->Convert(ctx, ceb.c_str(), static_cast<const char*>(nullptr), Options(R"({"YDocType":"PDF"})")); },
         ZR_E_INVALID_PARAM, "Invalid destfile(nullptr)"},
        {"empty target path with YDocType",
         [&] { return x2y->Convert(ctx, ceb.c_str(), "", Options(R"({"YDocType":"PDF"})")); },
         ZR_E_INVALID_PARAM, "Invalid destfile()"},
        {"null target path without YDocType",
         [&] { return x2y->Convert(ctx, ceb.c_str(), static_cast<const char*>(nullptr), Options()); },
         ZR_E_NOT_SUPPORTED, "Unknown y doc type"},
        {"null source stream",
         [&] { return x2y->Convert(ctx, static_cast<ICA_StreamReader*>(nullptr), writer.get(), Options(R"({"XDocType":"CEB","YDocType":"PDF"})")); },
         ZR_E_INVALID_PARAM, "Invalid src stream"},
        {"null target stream",
         [&] { return x2y->Convert(ctx, ceb.c_str(), static_cast<ICA_StreamWriter*>(nullptr), Options(R"({"YDocType":"PDF"})")); },
         ZR_E_INVALID_PARAM, "Invalid dest stream"},
        {"target folder missing",
         [&] { return x2y->Convert(ctx, ceb.c_str(), Path("none/o.pdf").c_str(), Options()); },
         ZR_E_INVALID_PARAM, "Invalid destfile(" + Path("none/o.pdf") + ")"},
        {"invalid UTF-8 source", [&] { return x2y->Convert(ctx, "\xff\xfe.ceb", Path("o.pdf").c_str(), Options()); },
         ZR_E_INVALID_PARAM, "xFilePath() is incorrect"},
    };
    RecordingMonitor monitor;
    ctx->SetTaskMonitor(&monitor, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects this code, so a refusal that recorded nothing would be noticed.
        ctx->SetError(ZR_E_DOCUMENT_EXISTS, "earlier");
        EXPECT_FALSE(c.call());
        EXPECT_EQ(ctx->GetErrorCode(), c.code);
        EXPECT_EQ(Message(), c.message);
    }
    // One check for the whole table: a monitor started by a single refused call would leave an
    // entry.
    EXPECT_TRUE(monitor.starts.empty());
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(Exists(Path("o.pdf")));
    ctx->SetTaskMonitor(CreateEmptyTaskMonitor(), true);

    // A null context: false, nothing else.
    EXPECT_FALSE(x2y->Convert(nullptr, ceb.c_str(), Path("o.pdf").c_str(), Options()));
    EXPECT_FALSE(x2y->Convert(nullptr, reader.get(), writer.get(), Options()));
}

TEST_F(X2YTest, ASuccessfulCallClearsAnEarlierError) {
    ctx->SetError(ZR_E_INVALID_PARAM, "earlier");
    ASSERT_TRUE(x2y->Convert(ctx, File("in.ceb", "c").c_str(), Path("o.pdf").c_str(), Options()));
    EXPECT_EQ(ctx->GetErrorCode(), 0u);
    EXPECT_EQ(Message(), "");
}

// ---------------------------------------------------------------- plugin side and registry

TEST_F(X2YTest, SupportQueriesAnswerTheRegisteredFlags) {
    EXPECT_TRUE(x2y->IsSupportMethod(ZRDocType_OFD, ZRDocType_PDF, IZRApiX2Y_Dev::FileToFile));
    EXPECT_TRUE(x2y->IsSupportMethod(ZRDocType_OFD, ZRDocType_PDF, IZRApiX2Y_Dev::DocToDoc));
    EXPECT_FALSE(x2y->IsSupportMethod(ZRDocType_OFD, ZRDocType_PDF, IZRApiX2Y_Dev::FileToStream));
    EXPECT_FALSE(x2y->IsSupportMethod(ZRDocType_PDF, ZRDocType_OFD, IZRApiX2Y_Dev::FileToFile));
    EXPECT_FALSE(x2y->IsSupportMethod(ZRDocType_OFD, ZRDocType_PDF, ZRMethodNone));
    EXPECT_FALSE(x2y->IsSupportMethod(ZRDocType_Unknown, ZRDocType_PDF, IZRApiX2Y_Dev::FileToFile));
    EXPECT_FALSE(x2y->IsSupportMethod(static_cast<ZRDocType>(21), ZRDocType_PDF, IZRApiX2Y_Dev::FileToFile));
}

// Lists whole routes, not just registered pairs: CEB to HTML appears as "CEB,OFD,PDF,HTML" though
// no plugin does it in one step. HTML has no entry of its own because nothing starts from it.
TEST_F(X2YTest, SupportedConversionsOfThePlugin) {
    Json r = m_api->GetSupportedConversions();
    ASSERT_TRUE(r);
    EXPECT_EQ(std::string(r->ToString().c_str()),
              R"({"OFD":{"PDF":"OFD,PDF","HTML":"OFD,PDF,HTML"},"PDF":{"HTML":"PDF,HTML"},)"
              R"("CEB":{"OFD":"CEB,OFD","PDF":"CEB,OFD,PDF","HTML":"CEB,OFD,PDF,HTML"}})");
}

// The core had registered its pair before it failed, so both the interface and the edge in the
// route graph must be withdrawn. If the edge stayed, the walk would choose a hop that nobody can
// serve.
TEST_F(X2YFailingCoreTest, ConversionsOfACoreThatFailedItsInitAreGone) {
    EXPECT_EQ(dev()->GetX2YInterface(ZRDocType_CEB, ZRDocType_SVG), nullptr);
    EXPECT_FALSE(x2y->IsSupportMethod(ZRDocType_CEB, ZRDocType_SVG, IZRApiX2Y_Dev::FileToFile));
    // Only the plugin's conversions are listed, none to SVG.
    Json r = m_api->GetSupportedConversions();
    ASSERT_TRUE(r);
    EXPECT_EQ(std::string(r->ToString().c_str()),
              R"({"OFD":{"PDF":"OFD,PDF","HTML":"OFD,PDF,HTML"},"PDF":{"HTML":"PDF,HTML"},)"
              R"("CEB":{"OFD":"CEB,OFD","PDF":"CEB,OFD,PDF","HTML":"CEB,OFD,PDF,HTML"}})");
    // And the walk finds no route instead of a hop without an interface.
    EXPECT_FALSE(x2y->Convert(ctx, File("in.ceb", "c").c_str(), Path("out.svg").c_str(), Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_EQ(Message(), "Cannot find convert path");
}

// Calls the plugin interfaces directly, without the proxy. A form without a body of its own is
// served through stream to stream if it has a file end, and reported as not implemented if it has
// a document end.
TEST_F(X2YTest, DefaultBodiesOfThePluginSide) {
    IZRApiX2Y_Dev* cebOfd = Dev(ZRDocType_CEB, ZRDocType_OFD);  // own 4, 5, 7; flags 1..5, 7
    IZRApiX2Y_Dev* ofdPdf = Dev(ZRDocType_OFD, ZRDocType_PDF);  // own 1, 4, 6, 8, 9; no flag 2, 3
    ASSERT_TRUE(cebOfd && ofdPdf);
    ContentDocument doc(ZRDocType_CEB, "d");
    const std::string src = File("in.ceb", "c");
    const std::wstring wsrc = W(src);
    const std::wstring missing = W(Path("missing.ceb"));
    const std::wstring badTarget = W(Path("none/out.ofd"));
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("s"));
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    const Json o = Options(R"({"DocType":"CEB"})");
    struct Case {
        const char* name;
        std::function<bool()> call;
        ZRErrorCode code;
        std::string message;
    };
    // Where both ends could be wrong, the source is checked first: a missing source with a good
    // target names the source. A null reader is found before the target file is made.
    const std::vector<Case> cases = {
        {"doc to doc", [&] { return cebOfd->Convert(ctx, &doc, &doc, o); }, ZR_E_NOT_IMPLEMENTED,
         "CONVERT_DOC_TO_DOC isn't implemented"},
        {"doc to stream", [&] { return cebOfd->Convert(ctx, &doc, writer.get(), o); }, ZR_E_NOT_IMPLEMENTED,
         "CONVERT_DOC_TO_STREAM isn't implemented"},
        {"doc to file", [&] { return cebOfd->Convert(ctx, &doc, wsrc.c_str(), o); }, ZR_E_NOT_IMPLEMENTED,
         "CONVERT_DOC_TO_FILE isn't implemented"},
        {"stream to doc", [&] { return ofdPdf->Convert(ctx, reader.get(), &doc, o); }, ZR_E_NOT_IMPLEMENTED,
         "CONVERT_STREAM_TO_DOC isn't implemented"},
        {"file to doc", [&] { return ofdPdf->Convert(ctx, wsrc.c_str(), &doc, o); }, ZR_E_NOT_IMPLEMENTED,
         "CONVERT_FILE_TO_DOC isn't implemented"},
        {"null reader", [&] { return cebOfd->Convert(ctx, static_cast<ICA_StreamReader*>(nullptr), wsrc.c_str(), o); },
         ZR_E_INVALID_PARAM, "Invalid src stream"},
        {"target cannot be made", [&] { return cebOfd->Convert(ctx, reader.get(), badTarget.c_str(), o); },
         ZR_E_INVALID_PARAM, "Invalid destfile(" + Path("none/out.ofd") + ")"},
        {"source cannot be read", [&] { return cebOfd->Convert(ctx, missing.c_str(), writer.get(), o); },
         ZR_E_INVALID_PARAM, "Invalid srcfile(" + Path("missing.ceb") + ")"},
        {"null writer",
         [&] { return cebOfd->Convert(ctx, wsrc.c_str(), static_cast<ICA_StreamWriter*>(nullptr), o); },
         ZR_E_INVALID_PARAM, "Invalid dest stream"},
        {"file to file, source cannot be read", [&] { return cebOfd->Convert(ctx, missing.c_str(), wsrc.c_str(), o); },
         ZR_E_INVALID_PARAM, "Invalid srcfile(" + Path("missing.ceb") + ")"},
        {"file to file, target cannot be made",
         [&] { return cebOfd->Convert(ctx, wsrc.c_str(), badTarget.c_str(), o); }, ZR_E_INVALID_PARAM,
         "Invalid destfile(" + Path("none/out.ofd") + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No proxy clears the record between these calls, so the test does it through the
        // implementation class. Otherwise a case could pass on the message of the one before.
        static_cast<ZRApiContext_Impl*>(ctx)->ClearLastError();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(ctx->GetErrorCode(), c.code);
        EXPECT_EQ(Message(), c.message);
    }
    EXPECT_TRUE(Journal().empty());
    // The same file was the target in several refused cases. Its unchanged content shows that a
    // target isn't opened or emptied before the source has proved good.
    EXPECT_EQ(Read("in.ceb"), "c");

    // Without the stream-to-stream flag the file bodies are not implemented either.
    ofdPdf->SetSupportMethod(IZRApiX2Y_Dev::StreamToStream, false);
    EXPECT_FALSE(ofdPdf->Convert(ctx, wsrc.c_str(), writer.get(), o));
    EXPECT_EQ(Message(), "CONVERT_FILE_TO_STREAM isn't implemented");
    EXPECT_FALSE(ofdPdf->Convert(ctx, reader.get(), wsrc.c_str(), o));
    EXPECT_EQ(Message(), "CONVERT_STREAM_TO_FILE isn't implemented");
    // The interface belongs to the plugin, not to the test, so the flag is set back.
    ofdPdf->SetSupportMethod(IZRApiX2Y_Dev::StreamToStream, true);

    // With it, each serves through stream to stream.
    ASSERT_TRUE(cebOfd->Convert(ctx, wsrc.c_str(), writer.get(), o)) << Message();
    EXPECT_EQ(ReadWriter(writer.get()), "c|CEB>OFD");
    ASSERT_TRUE(cebOfd->Convert(ctx, reader.get(), W(Path("s.ofd")).c_str(), o)) << Message();
    EXPECT_EQ(Read("s.ofd"), "s|CEB>OFD");
    // Both file forms arrive at the plugin as method 4 with two streams. The refused calls above
    // left no line.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"CEB>OFD 4 stream stream", "CEB>OFD 4 stream stream"}));
}

TEST(X2YDevInterface, ConstructionAndCopies) {
    struct Dev : IZRApiX2Y_Dev {
        // The local type makes an interface without any body or flag of its own, so what is tested
        // is the base class.
        Dev() : IZRApiX2Y_Dev(ZRDocType_CEB, ZRDocType_PDF) {}
    };
    Dev a;
    EXPECT_EQ(a.GetInterfaceType(), ZRInterfaceType_CONVERT);
    EXPECT_EQ(a.GetXDocType(), ZRDocType_CEB);
    EXPECT_EQ(a.GetYDocType(), ZRDocType_PDF);
    // A new interface supports nothing until a flag is set, and this holds for every number from 0
    // to 254.
    for (int m = 0; m < 255; ++m) EXPECT_FALSE(a.CheckSupportMethod(static_cast<unsigned char>(m)));
    a.SetSupportMethod(IZRApiX2Y_Dev::StreamToStream);
    a.SetSupportMethod(254);
    // A copy must carry the types and the flags. 254, the last number of the loop above, checks
    // that the table is copied to its end.
    Dev b(a);
    EXPECT_EQ(b.GetXDocType(), ZRDocType_CEB);
    EXPECT_EQ(b.GetYDocType(), ZRDocType_PDF);
    EXPECT_TRUE(b.CheckSupportMethod(IZRApiX2Y_Dev::StreamToStream));
    EXPECT_TRUE(b.CheckSupportMethod(254));
    EXPECT_FALSE(b.CheckSupportMethod(IZRApiX2Y_Dev::FileToFile));
    // Default bodies tolerate a null context.
    EXPECT_FALSE(b.Convert(nullptr, static_cast<IG_Document*>(nullptr), static_cast<IG_Document*>(nullptr),
                           ZRSharedPtr<ZRJson>()));
    EXPECT_FALSE(b.Convert(nullptr, static_cast<const wchar_t*>(nullptr), static_cast<const wchar_t*>(nullptr),
                           ZRSharedPtr<ZRJson>()));
}

// Works without the fixture, so no plugin folder is given and Init gets null parameters. The
// module exists after that, but it has no routes.
TEST(X2YRoot, NoModuleBeforeInitAndOneAfter) {
    RecordingLogger log;
    IZRApi* api = ZRApi_Create(&log);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->GetX2Y(), nullptr);
    api->Init(ZRSharedPtr<ZRJson>());
    IZRApiX2Y* x2y = api->GetX2Y();
    EXPECT_NE(x2y, nullptr);
    EXPECT_EQ(std::string(api->GetSupportedConversions()->ToString().c_str()), "{}");
    IZRApiContext* ctx = api->NewContext(0);
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("s"));
    std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter(-1));
    // Both types are known and the streams are good, so the refusal can come only from the empty
    // set of routes.
    EXPECT_FALSE(x2y->Convert(ctx, reader.get(), writer.get(), ParseJson(R"({"XDocType":"CEB","YDocType":"PDF"})")));
    EXPECT_STREQ(ctx->GetErrorMessage(), "Cannot find convert path");
    EXPECT_TRUE(log.Has(Level::Trace, "ZRApiX2Y_Proxy::Convert"));
    // The context is destroyed through the root object, so it has to go first.
    api->DestroyContext(ctx);
    ZRApi_Destroy(api);
}

}  // namespace

// The last hop replaces a target file whole whatever the source's media: a
// read-only target is refused, a failed hop leaves the old file, and a target
// name at the file name limit can be written.
TEST_F(X2YFilesTest, TargetFilesAreReplacedWholeOrRefused) {
    const std::string src = File("in.ceb", "new");
    const std::string readOnly = File("ro.pdf", "keep");
    // Replacing a file by rename asks for rights on the folder, not on the file. The read-only
    // mode must therefore be checked on purpose, or the file would be replaced all the same.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(x2y->Convert(ctx, src.c_str(), readOnly.c_str(), Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_INVALID_PARAM);
    EXPECT_EQ(Message(), "Invalid destfile(" + readOnly + ")");
    EXPECT_EQ(Read("ro.pdf"), "keep");
    // The target is checked before the first hop, so no work is done for a result that can't be
    // stored.
    EXPECT_TRUE(Journal().empty());

    const std::string old = File("old.pdf", "old");
    std::unique_ptr<ICA_StreamReader> reader(MemoryReader("s2f"));
    // The source is a stream this time, and the second hop fails while it writes the target. The
    // old file must survive here just as it does with a file as source.
    EXPECT_FALSE(x2y->Convert(ctx, reader.get(), old.c_str(), Options(R"({"XDocType":"CEB","FailAt":"OFD"})")));
    EXPECT_EQ(Read("old.pdf"), "old");

    // 251 characters and ".pdf" make 255, the longest name that common Linux file systems allow.
    // The working file beside the target can't be named by adding something to the target's name,
    // since that would be too long.
    const std::string longName = std::string(251, 'n') + ".pdf";
    ASSERT_TRUE(x2y->Convert(ctx, src.c_str(), Path(longName).c_str(), Options())) << Message();
    EXPECT_EQ(Read(longName), "new|CEB>OFD|OFD>PDF");
    std::vector<std::string> left;
    Entries(m_work.path(), left);
    EXPECT_EQ(left.size(), 5u);  // tmp, the source, the read-only and old targets, the new one
    EXPECT_TRUE(TempEntries().empty());
}
