// Conversion test plugin. Each conversion X -> Y reads its source in full and
// writes it with "|X>Y" appended (documents keep their content in the metadata
// "X2YContent"). It checks that the option "DocType" names X; when the option
// "FailAt" names X it writes "partial" to its target and fails with 0x2000005
// "Test conversion failed". Operations it does not implement itself go to the
// default bodies of IZRApiX2Y_Dev.
//
//   X2Y_KIND_CHAIN   CEB -> OFD, OFD -> PDF, PDF -> HTML with the methods and flags below
//   X2Y_KIND_FILES   CEB -> OFD, OFD -> PDF, PDF -> HTML   own and flags: FileToFile
//
// Every call is noted in a journal that tests read through the exported
// X2YJournal (and empty with X2YJournalClear), one line per call:
// "<X>><Y> <method> <source> <target>", a source or target being "file:<path>",
// "stream" or "doc".
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"

// Performs conversions as plain text edits, so the result itself shows which route a chain took.
// ZRInitPlugin stores the API pointer and registers one Converter per edge; each Convert overload
// goes either to Hop, which journals, checks, reads and writes, or to the base class. Describe,
// Read and Write are overloaded by endpoint kind, which lets one Hop template serve all nine
// pairings of file, stream and document. The mutex guards only the journal; the API pointer is set
// before any converter exists and is read without a lock.
#define X2Y_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char kContentKey[] = "X2YContent";

std::mutex g_mutex;
std::string g_journal;
IZRApi_Dev* g_api = nullptr;

void Note(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_journal += line + "\n";
}

std::string Describe(const wchar_t* path) {
    // A null path is noted as "file:null", because building a string from it would not be
    // possible.
    return "file:" + (path ? CCA_StringConverter::unicode_to_utf8(path).str() : std::string("null"));
}
std::string Describe(ICA_StreamReader*) { return "stream"; }
std::string Describe(ICA_StreamWriter*) { return "stream"; }
std::string Describe(IG_Document*) { return "doc"; }

bool ReadAll(ICA_StreamReader* r, std::string& out) {
    if (!r) return false;
    // Reading starts at the current position, not at the beginning: a reader of size 10 standing
    // at 4 yields 6 bytes. A position past the end counts as a failure.
    const int64_t left = r->GetSize() - r->GetPosition();
    if (left < 0) return false;
    out.assign(static_cast<size_t>(left), '\0');
    // An empty remainder succeeds without calling ReadBlock, so an empty source is valid input.
    return left == 0 || r->ReadBlock(&out[0], static_cast<int>(left));
}
bool Read(const wchar_t* path, std::string& out) {
    std::unique_ptr<ICA_StreamReader> r(CreateFileStreamReader(path));
    // If no reader could be created, ReadAll gets null and returns false, so there is no separate
    // check here.
    return ReadAll(r.get(), out);
}
bool Read(ICA_StreamReader* r, std::string& out) { return ReadAll(r, out); }
bool Read(IG_Document* d, std::string& out) {
    if (!d) return false;
    out = d->Metadata(CCA_String(kContentKey)).str();
    return true;
}

bool Write(const wchar_t* path, const std::string& s) {
    std::unique_ptr<ICA_StreamWriter> w(CreateFileStreamWriter(path));
    return w && w->WriteBlock(s.data(), static_cast<int>(s.size()));
}
bool Write(ICA_StreamWriter* w, const std::string& s) {
    return w && w->WriteBlock(s.data(), static_cast<int>(s.size()));
}
bool Write(IG_Document* d, const std::string& s) {
    if (!d) return false;
    d->SetMetadata(CCA_String(kContentKey), CCA_String(s));
    return true;
}

class Converter : public IZRApiX2Y_Dev {
public:
    Converter(ZRDocType x, ZRDocType y, std::initializer_list<int> own, std::initializer_list<int> flags)
        : IZRApiX2Y_Dev(x, y) {
        // Two separate sets: "own" marks the methods that run Hop, one bit per method number
        // (number 3 sets bit value 8), while "flags" is what the interface advertises. A method
        // may be advertised and still run the base class body. Numbers must stay below 32 to fit
        // the mask.
        for (int m : own) m_own |= 1u << m;
        for (int m : flags) SetSupportMethod(static_cast<unsigned char>(m));
    }

    bool Convert(IZRApiContext* ctx, IG_Document* s, IG_Document* t, Options o) override {
        // All the overloads follow this pattern. The base call is qualified, which bypasses the
        // override and prevents endless recursion. Only Hop writes to the journal, so handing a
        // call to the base class leaves no line by itself.
        return Own(DocToDoc) ? Hop(ctx, DocToDoc, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, IG_Document* s, ICA_StreamWriter* t, Options o) override {
        return Own(DocToStream) ? Hop(ctx, DocToStream, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, ICA_StreamReader* s, IG_Document* t, Options o) override {
        return Own(StreamToDoc) ? Hop(ctx, StreamToDoc, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, IG_Document* s, const wchar_t* t, Options o) override {
        return Own(DocToFile) ? Hop(ctx, DocToFile, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, const wchar_t* s, IG_Document* t, Options o) override {
        return Own(FileToDoc) ? Hop(ctx, FileToDoc, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, ICA_StreamReader* s, ICA_StreamWriter* t, Options o) override {
        return Own(StreamToStream) ? Hop(ctx, StreamToStream, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, ICA_StreamReader* s, const wchar_t* t, Options o) override {
        return Own(StreamToFile) ? Hop(ctx, StreamToFile, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, const wchar_t* s, ICA_StreamWriter* t, Options o) override {
        return Own(FileToStream) ? Hop(ctx, FileToStream, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }
    bool Convert(IZRApiContext* ctx, const wchar_t* s, const wchar_t* t, Options o) override {
        return Own(FileToFile) ? Hop(ctx, FileToFile, s, t, o) : IZRApiX2Y_Dev::Convert(ctx, s, t, o);
    }

private:
    bool Own(Method m) const { return (m_own >> m) & 1u; }

    template <class S, class T>
    bool Hop(IZRApiContext* ctx, Method m, S source, T target, const Options& options) {
        const std::string x = g_api->GetDocTypeName(GetXDocType());
        const std::string y = g_api->GetDocTypeName(GetYDocType());
        // Noted before any check, so refused and failed conversions appear in the journal too. The
        // method is written as its enum number.
        Note(x + ">" + y + " " + std::to_string(m) + " " + Describe(source) + " " + Describe(target));
        // Missing options are refused here, which lets the FailAt lookup below use them without a
        // check.
        if (!options || x != options->GetString("DocType")) {
            ctx->SetError(ZR_E_INVALID_PARAM, "Wrong DocType option");
            return false;
        }
        std::string content;
        // The source is read before FailAt is looked at, so an unreadable source reports the read
        // error even when this hop is scripted to fail.
        if (!Read(source, content)) {
            ctx->SetError(ZR_E_INVALID_PARAM, "Test conversion cannot read");
            return false;
        }
        if (x == options->GetString("FailAt")) {
            // The result of this write is ignored because the call fails either way.
            Write(target, "partial");
            ctx->SetError(ZR_E_NOT_SUPPORTED, "Test conversion failed");
            return false;
        }
        // Each hop adds its own mark behind the earlier ones. If the API names the types CEB, OFD
        // and PDF, the content "a" leaves two hops as "a|CEB>OFD|OFD>PDF".
        if (!Write(target, content + "|" + x + ">" + y)) {
            ctx->SetError(ZR_E_INVALID_PARAM, "Test conversion cannot write");
            return false;
        }
        return true;
    }

    uint32_t m_own = 0;
};

struct Plugin : IZRApiPluginCommon {
    explicit Plugin(IZRApi_Dev* api) : IZRApiPluginCommon(api, "x2y") {}
    // Takes over the pointer: an interface whose registration fails is deleted here, so the caller
    // must not use it after the call.
    void Add(IZRApi_DevInterface* i) {
        if (RegisterInterface(i) & ZR_FAILURE_BIT) delete i;
    }
};

using M = IZRApiX2Y_Dev;

}  // namespace

X2Y_EXPORT ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    if (!api || !plugin) return ZR_E_INVALID_PARAM;
    // Must be set before a converter can run, since Hop calls through it without a null check.
    g_api = api;
    Plugin* p = new Plugin(api);
#if defined(X2Y_KIND_CHAIN)
    // Three methods are advertised here without being owned: FileToFile, FileToStream and
    // StreamToFile. They exercise the base class bodies.
    p->Add(new Converter(ZRDocType_CEB, ZRDocType_OFD, {M::StreamToStream, M::FileToDoc, M::StreamToDoc},
                         {M::FileToFile, M::FileToStream, M::StreamToFile, M::StreamToStream, M::FileToDoc,
                          M::StreamToDoc}));
    // Owned and advertised sets are equal, so no advertised method of this edge depends on a
    // default body.
    p->Add(new Converter(ZRDocType_OFD, ZRDocType_PDF,
                         {M::FileToFile, M::StreamToStream, M::DocToFile, M::DocToStream, M::DocToDoc},
                         {M::FileToFile, M::StreamToStream, M::DocToFile, M::DocToStream, M::DocToDoc}));
    // Only StreamToStream is owned; the three advertised methods that involve a file run the base
    // class bodies.
    p->Add(new Converter(ZRDocType_PDF, ZRDocType_HTML, {M::StreamToStream},
                         {M::FileToFile, M::FileToStream, M::StreamToFile, M::StreamToStream}));
#elif defined(X2Y_KIND_FILES)
    // With FileToFile as the sole method on every edge, neighbouring hops can only be joined
    // through a file.
    p->Add(new Converter(ZRDocType_CEB, ZRDocType_OFD, {M::FileToFile}, {M::FileToFile}));
    p->Add(new Converter(ZRDocType_OFD, ZRDocType_PDF, {M::FileToFile}, {M::FileToFile}));
    p->Add(new Converter(ZRDocType_PDF, ZRDocType_HTML, {M::FileToFile}, {M::FileToFile}));
#endif
    *plugin = p;
    return ZR_OK;
}

X2Y_EXPORT void ZRUninitPlugin(IZRApiPlugin* plugin) {
    if (!plugin) return;
    plugin->UnregisterAllInterface();
    delete plugin;
}

X2Y_EXPORT const char* X2YJournal() {
    std::lock_guard<std::mutex> lock(g_mutex);
    static std::string copy;
    // The text is copied into a static string so that the returned pointer stays valid after the
    // lock is released. It lasts until the next X2YJournal call; clearing the journal does not
    // touch it.
    copy = g_journal;
    return copy.c_str();
}

X2Y_EXPORT void X2YJournalClear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_journal.clear();
}
