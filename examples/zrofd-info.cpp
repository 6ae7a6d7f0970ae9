// zrofd-info: starts the library with its installed components and tells what it
// finds in the files given: their type and, when a DOM interface serves the type,
// documents, pages, page sizes and the first line of each page's text; with
// --text also the structured text of each document (JSON).
//
//   zrofd-info [-v] [--conversions] [--text] [--api-dir DIR] FILE...
//
// Exit code: 0 when Init succeeded and every file could be read, 1 when Init failed
// or a file could not be read, 2 for a bad command line.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zrofdapi/zrofdapi.h>

#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrutility/ZRJson.h"

namespace {

// Text from files and the library as it may reach a terminal: C0 controls, DEL and
// bytes that are no part of UTF-8 as \xNN, C1 controls (U+0080 to U+009F) as
// \uNNNN, so that no text can move the cursor, clear the screen or set a title.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char buf[8];
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        for (size_t k = 1; k < len; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 0;
        if (len == 0 || c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            ++i;
        } else if (len == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
            out += buf;
            i += 2;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

// Warnings and errors go to stderr; with -v information and trace lines as well.
class StderrLogger : public ILogger {
public:
    explicit StderrLogger(bool verbose) : m_verbose(verbose) {}
    virtual ~StderrLogger() = default;

    void Error(const char* format, ...) override {
        va_list args;
        va_start(args, format);
        Write("error", format, args);
        va_end(args);
    }
    void Warning(const char* format, ...) override {
        va_list args;
        va_start(args, format);
        Write("warning", format, args);
        va_end(args);
    }
    void Info(const char* format, ...) override {
        if (!m_verbose) return;
        va_list args;
        va_start(args, format);
        Write("info", format, args);
        va_end(args);
    }
    void Trace(const char* format, ...) override {
        if (!m_verbose) return;
        va_list args;
        va_start(args, format);
        Write("trace", format, args);
        va_end(args);
    }

private:
    static void Write(const char* level, const char* format, va_list args) {
        CCA_String line;
        line.FormatV(format, args);
        std::fprintf(stderr, "[%s] %s\n", level, Printable(line.str()).c_str());
    }
    bool m_verbose;
};

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: zrofd-info [-v] [--conversions] [--text] [--api-dir DIR] FILE...\n"
                 "  -v             print information and trace lines of the library\n"
                 "  --conversions  print the conversions the loaded plugins offer\n"
                 "  --text         print the structured text of each document (JSON)\n"
                 "  --api-dir DIR  folder of the core components (default: the library's folder)\n");
}

std::string Print(const ZRJson* json) { return Printable(ZRJsonFactory::Print(json).str()); }

void PrintError(IZRApiContext* ctx, const char* indent) {
    const char* message = ctx->GetErrorMessage();
    std::printf("%serror 0x%08X: %s\n", indent, static_cast<unsigned>(ctx->GetErrorCode()),
                message && *message ? Printable(message).c_str() : "(no message)");
}

// The document's type from its content, else from its name.
ZRDocType DetectType(IZRApi* api, const std::string& path) {
    CCA_WString wide = CCA_StringConverter::utf8_to_unicode(path.c_str());
    std::unique_ptr<ICA_StreamReader> stream(wide.IsEmpty() ? nullptr : CreateFileStreamReader(wide.c_str()));
    ZRDocType type = stream ? api->GetDocTypeFromStream(stream.get()) : ZRDocType_Unknown;
    return type != ZRDocType_Unknown ? type : api->GetDocTypeFromFileName(path.c_str());
}

std::string FirstLine(IG_Page* page) {
    IG_TextPage* text = page->TextPage(ZRSharedPtr<const ZRJson>());
    for (int b = 0; text && b < text->BlockCount(); ++b)
        for (int l = 0; l < text->LineCount(b); ++l) {
            const IG_TextLine* line = text->Line(b, l);
            CCA_String utf8 = line ? CCA_StringConverter::unicode_to_utf8(line->Text().c_str()) : CCA_String();
            if (!utf8.IsEmpty()) return utf8.str();
        }
    return "";
}

// Prints the pages of one document; false when a page cannot be loaded.
bool PrintDocument(IZRApiContext* ctx, IG_Document* doc, int number) {
    const int pages = doc->PageCount();
    std::printf("  document %d: %d page%s\n", number, pages, pages == 1 ? "" : "s");
    bool ok = true;
    for (int i = 0; i < pages; ++i) {
        IG_PageManager borrowed(doc, i, true);
        IG_Page* page = borrowed.GetPage();
        if (!page) {
            std::printf("    page %d: ", i + 1);
            PrintError(ctx, "");
            ok = false;
            continue;
        }
        const std::string line = FirstLine(page);
        std::printf("    page %d: %g x %g mm: %s\n", i + 1, page->Width(), page->Height(),
                    line.empty() ? "(no text)" : Printable(line).c_str());
    }
    return ok;
}

// Prints the structured text of the context's document, every part of it asked for.
void PrintText(IZRApiDom* dom, IZRApiContext* ctx, int number) {
    ZRSharedPtr<ZRJson> options = ZRJsonFactory::Parse(
        R"({"textNode":true,"tableNode":true,"headerFooter":true,"endNode":true,"catalog":true,"image":true})");
    ZRSharedPtr<ZRJson> text = dom->DocTextractor(ctx, ZRSharedPtr<const ZRJson>(options));
    if (!text) {
        std::printf("  text of document %d: ", number);
        PrintError(ctx, "");
        return;
    }
    std::printf("  text of document %d: %s\n", number, Print(text.get()).c_str());
}

// Prints what the library tells about one file; false when it cannot be read.
bool PrintFile(IZRApi* api, IZRApiContext* ctx, const std::string& path, bool text) {
    std::printf("%s\n", Printable(path).c_str());
    const ZRDocType type = DetectType(api, path);
    std::printf("  type: %s\n", api->GetDocTypeName(type));
    IZRApiDom* dom = api->GetDom();
    if (!dom) {
        std::printf("  the library has no DOM module\n");
        return false;
    }
    if (type != ZRDocType_Unknown && !dom->IsSupportMethod(type, IZRApiDom_Dev::kOpenFromFile)) {
        std::printf("  no DOM interface serves %s\n", api->GetDocTypeName(type));
        return true;
    }
    IG_Document* doc = dom->OpenFromFile(ctx, path.c_str(), ZRSharedPtr<const ZRJson>());
    if (!doc) {
        PrintError(ctx, "  ");
        return false;
    }
    const int documents = doc->Package() ? doc->Package()->DocumentCount() : 1;
    std::printf("  documents: %d\n", documents);
    bool ok = PrintDocument(ctx, doc, 1);
    if (text) PrintText(dom, ctx, 1);
    for (int d = 1; d < documents; ++d) {
        IG_Document* next = ctx->SwitchDocument(d, -1, false);
        if (!next || next->DocumentIndex() != d) {
            std::printf("  document %d: ", d + 1);
            PrintError(ctx, "");
            ok = false;
            continue;
        }
        ok = PrintDocument(ctx, next, d + 1) && ok;
        if (text) PrintText(dom, ctx, d + 1);
    }
    dom->Close(ctx);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = false, conversions = false, text = false;
    std::string apiDir;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-v") {
            verbose = true;
        } else if (arg == "--conversions") {
            conversions = true;
        } else if (arg == "--text") {
            text = true;
        } else if (arg == "--api-dir" && i + 1 < argc) {
            apiDir = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            Usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "zrofd-info: unknown option %s\n", Printable(arg).c_str());
            Usage(stderr);
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty() && !conversions) {
        Usage(stderr);
        return 2;
    }

    StderrLogger logger(verbose);
    IZRApi* api = ZRApi_Create(&logger);
    if (!api) {
        std::fprintf(stderr, "zrofd-info: the library cannot be created\n");
        return 1;
    }
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    if (!apiDir.empty()) param->SetString("APIDirPath", apiDir.c_str());
    ZRSharedPtr<ZRJson> result = api->Init(param);
    std::printf("Init: %s\n", Print(result.get()).c_str());
    if (conversions) std::printf("Conversions: %s\n", Print(api->GetSupportedConversions().get()).c_str());

    // Without its components the library opens nothing: a failure even when no file
    // is given or the files' types have no DOM interface.
    int status = result && ZRFailed(static_cast<ZRErrorCode>(result->GetUInt("ErrorCode"))) ? 1 : 0;
    IZRApiContext* ctx = api->NewContext(0);
    for (const std::string& file : files)
        if (!PrintFile(api, ctx, file, text)) status = 1;
    api->DestroyContext(ctx);
    ZRApi_Destroy(api);
    return status;
}
