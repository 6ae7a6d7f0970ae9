#include "modules/ZRApiX2Y_Proxy.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/ConvertRoutes.h"
#include "api/DocTypes.h"
#include "api/ZRLog.h"
#include "modules/ZRProxyHost.h"
#include "zrbase/CA_ReplacingFile.h"
#include "zrofdapi/IZRApi.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_TaskMonitor.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"
#include "zrutility/ZRFileUtils.h"
#include "zrutility/ZRTempFile.h"
#include "zrutility/ZRTextConv.h"

namespace {

const char kXDocType[] = "XDocType";
const char kYDocType[] = "YDocType";

using End = ZRApiX2Y_Proxy::End;

using From = ZRProxyDocType;

// Every Convert writes the same trace line; the ones with a document argument end
// silently, before clearing the error record, when that document is null. The
// rows have no method index: a conversion walks a route, and the routes are made
// from the flags of the registered conversions (ConvertRoutes).
#define ZR_X2Y_PROXY_METHODS(D, P)                              \
    D(P, kConvert, "Convert", ZRMethodNone, From::None, 0, 0, ) \
    D(P, kConvertDocument, "Convert", ZRMethodNone, From::None, 0, ZRProxy_SilentWithoutArgument, )

ZR_X2Y_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiX2Y_Proxy::")

constexpr ZRProxyMethod kX2YMethods[] = {ZR_X2Y_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_X2Y_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kX2YMethods, kListed, kListed), "the CONVERT indices are the route graph's");

End FileEnd(const wchar_t* path) {
    End e{ConvertMedia_File};
    e.path = path;
    return e;
}
End ReaderEnd(ICA_StreamReader* reader) {
    End e{ConvertMedia_Stream};
    e.reader = reader;
    return e;
}
End WriterEnd(ICA_StreamWriter* writer) {
    End e{ConvertMedia_Stream};
    e.writer = writer;
    return e;
}
End DocumentEnd(IG_Document* document) {
    End e{ConvertMedia_Document};
    e.document = document;
    return e;
}

// What one hop hands to the next, and what the walk still holds.
struct Intermediates {
    std::unique_ptr<TempFile> file;  // the previous hop's output file
    CCA_WString filePath;
    std::unique_ptr<ICA_StreamWriter> writer;  // the previous hop's output stream
};

// Calls the operation of the interface whose media pair is (in, out).
bool RunConvertHop(IZRApiX2Y_Dev* x2y, IZRApiContext* ctx, const End& in, const End& out,
                   ZRSharedPtr<ZRJson> options) {
    switch (in.media) {
        case ConvertMedia_File:
            switch (out.media) {
                case ConvertMedia_File: return x2y->Convert(ctx, in.path, out.path, options);
                case ConvertMedia_Stream: return x2y->Convert(ctx, in.path, out.writer, options);
                case ConvertMedia_Document: return x2y->Convert(ctx, in.path, out.document, options);
            }
            break;
        case ConvertMedia_Stream:
            switch (out.media) {
                case ConvertMedia_File: return x2y->Convert(ctx, in.reader, out.path, options);
                case ConvertMedia_Stream: return x2y->Convert(ctx, in.reader, out.writer, options);
                case ConvertMedia_Document: return x2y->Convert(ctx, in.reader, out.document, options);
            }
            break;
        case ConvertMedia_Document:
            switch (out.media) {
                case ConvertMedia_File: return x2y->Convert(ctx, in.document, out.path, options);
                case ConvertMedia_Stream: return x2y->Convert(ctx, in.document, out.writer, options);
                case ConvertMedia_Document: return x2y->Convert(ctx, in.document, out.document, options);
            }
            break;
    }
    return false;
}

}  // namespace

ZRApiX2Y_Proxy::ZRApiX2Y_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_CONVERT) {}

ZRApiX2Y_Proxy::~ZRApiX2Y_Proxy() = default;

ZRProxyMethodSet ZRApiX2Y_Proxy::Methods() {
    return ZRProxyMethodSet{kX2YMethods, sizeof kX2YMethods / sizeof *kX2YMethods};
}

bool ZRApiX2Y_Proxy::IsSupportMethod(ZRDocType x, ZRDocType y, unsigned char methodIndex) {
    return Host()->IsX2YMethodSupported(x, y, methodIndex);
}

ZRDocType ZRApiX2Y_Proxy::SourceType(const End& source, const ZRJson* options) const {
    switch (source.media) {
        case ConvertMedia_Document: return source.document->DocType();
        case ConvertMedia_Stream: return DocTypeOfStream(Api(), source.reader, options, kXDocType);
        case ConvertMedia_File: return DocTypeOfFileW(Api(), source.path, options, kXDocType, true);
    }
    return ZRDocType_Unknown;
}

ZRDocType ZRApiX2Y_Proxy::TargetType(const End& target, const ZRJson* options) const {
    switch (target.media) {
        case ConvertMedia_Document: return target.document->DocType();
        case ConvertMedia_Stream: return DocTypeFromOption(Api(), options, kYDocType);
        case ConvertMedia_File: return DocTypeOfFileW(Api(), target.path, options, kYDocType, false);
    }
    return ZRDocType_Unknown;
}

bool ZRApiX2Y_Proxy::Run(IZRApiContext* ctx, const End& source, const End& target, Options options) const {
    IZRApi_Dev* api = Api();
    const ZRJson* opts = options.get();

    // The source.
    const int sourceFile = ZRFilePath_WellFormed | ZRFilePath_IsFile;
    if (source.media == ConvertMedia_File && CheckFilePath(source.path, sourceFile) != sourceFile) {
        ctx->SetErrorFmt(ZR_E_INVALID_PARAM, "xFilePath(%s) is incorrect", PathForMessage(source.path).c_str());
        return false;
    }
    if (source.media == ConvertMedia_Stream && !source.reader) {
        ctx->SetError(ZR_E_INVALID_PARAM, "Invalid src stream");
        return false;
    }
    const ZRDocType x = SourceType(source, opts);
    if (!ZRIsDocType(x)) {
        ctx->SetError(ZR_E_NOT_SUPPORTED, "Unknown x doc type");
        return false;
    }
    if (target.media == ConvertMedia_Document && !target.document) return false;

    // The target.
    const ZRDocType y = TargetType(target, opts);
    if (!ZRIsDocType(y)) {
        ctx->SetError(ZR_E_NOT_SUPPORTED, "Unknown y doc type");
        return false;
    }
    if (target.media == ConvertMedia_File && (!target.path || !*target.path)) {
        ctx->SetErrorFmt(ZR_E_INVALID_PARAM, "Invalid destfile(%s)", PathForMessage(target.path).c_str());
        return false;
    }
    if (target.media == ConvertMedia_Stream && !target.writer) {
        ctx->SetError(ZR_E_INVALID_PARAM, "Invalid dest stream");
        return false;
    }
    if (x == y) {
        ctx->SetErrorFmt(ZR_E_INVALID_PARAM, "XDocType(%s) == YDocType(%s)", api->GetDocTypeName(x),
                         api->GetDocTypeName(y));
        return false;
    }

    ConvertPath route;
    if (!Host()->GetConvertRoutes(route, x, source.media, y, target.media) ||
        route.nodes.size() < 2) {
        ctx->SetError(ZR_E_NOT_SUPPORTED, "Cannot find convert path");
        return false;
    }

    // A target file: the last hop writes a fresh file beside it, which replaces it
    // only when the whole route ran, so a failed conversion leaves the target as it
    // was (and creates none).
    ReplacingFile replacing;
    if (target.media == ConvertMedia_File && (!replacing.Create(target.path) || !*replacing.Path())) {
        ctx->SetErrorFmt(ZR_E_INVALID_PARAM, "Invalid destfile(%s)", PathForMessage(target.path).c_str());
        return false;
    }

    IG_TaskMonitor* monitor = ctx->GetTaskMonitor();
    if (monitor) monitor->Start(CCA_String("Convert"), CCA_String(""), 0, 100);

    // Options that are not an object stay the caller's; the hops share a fresh one.
    ZRSharedPtr<ZRJson> hopOptions = opts && opts->IsObject() ? options : ZRJsonFactory::CreateObject();
    const size_t hops = route.nodes.size() - 1;
    Intermediates held;
    bool ok = true;
    for (size_t i = 0; i < hops && ok; ++i) {
        const ConvertNode& from = route.nodes[i];
        const ConvertNode& to = route.nodes[i + 1];
        const bool first = i == 0;
        const bool last = i + 1 == hops;

        IZRApiX2Y_Dev* x2y = dynamic_cast<IZRApiX2Y_Dev*>(api->GetX2YInterface(from.type, to.type));
        if (!x2y) {
            ctx->SetErrorFmt(ZR_E_NOT_SUPPORTED, "Not support %s to %s", api->GetDocTypeName(from.type),
                             api->GetDocTypeName(to.type));
            ok = false;
            break;
        }

        // The hop's source.
        bool made = true;
        End in{from.media};
        std::unique_ptr<ICA_StreamReader> reader;
        bool sourceIsTemp = false;
        if (from.media == ConvertMedia_File) {
            sourceIsTemp = !first;
            in.path = first ? source.path : held.filePath.c_str();
        } else if (from.media == ConvertMedia_Stream) {
            if (first) {
                in.reader = source.reader;
            } else if (held.writer) {
                const int64_t size = held.writer->GetSize();
                uint8_t* buffer = held.writer->Detach();
                held.writer.reset();
                reader.reset(CreateMemoryStreamReader(buffer, size > 0 ? static_cast<size_t>(size) : 0, true));
                in.reader = reader.get();
            }
            if (!in.reader) {
                ctx->SetError(ZR_E_INVALID_PARAM, "Invalid src stream");
                made = false;
            }
        } else if (first) {
            in.document = source.document;
        }

        // The hop's target.
        End out{to.media};
        std::unique_ptr<TempFile> file;
        CCA_WString filePath;
        std::unique_ptr<ICA_StreamWriter> writer;
        if (to.media == ConvertMedia_File) {
            if (!last) {
                file.reset(new TempFile());
                file->setFileExt(api->GetDocTypeName(to.type));
                const CCA_String generated = file->generateFilePath();
                filePath = CCA_StringConverter::local_to_unicode(generated.c_str());
                if (filePath.IsEmpty()) {
                    ctx->SetError(ZR_E_INVALID_PARAM, "Cannot create temporary file");
                    made = false;
                }
                out.path = filePath.c_str();
            } else {
                out.path = replacing.Path();
            }
        } else if (to.media == ConvertMedia_Stream) {
            if (last) {
                out.writer = target.writer;
            } else {
                writer.reset(CreateMemoryStreamWriter(-1));
                out.writer = writer.get();
                if (!writer) {
                    ctx->SetError(ZR_E_INVALID_PARAM, "Invalid dest stream");
                    made = false;
                }
            }
        } else if (last) {
            out.document = target.document;
        }

        hopOptions->SetString(kDocTypeOption, api->GetDocTypeName(from.type));
        ok = made && RunConvertHop(x2y, ctx, in, out, hopOptions);

        // The source is released once read; the caller's own stays as it is.
        reader.reset();
        if (sourceIsTemp) {
            held.file.reset();
            held.filePath = CCA_WString();
        }
        if (!ok) break;  // a failed hop's output goes with `file`, `writer` or `replacing`
        if (last && target.media == ConvertMedia_File && !replacing.Commit()) {
            ctx->SetErrorFmt(ZR_E_INVALID_PARAM, "Invalid destfile(%s)", PathForMessage(target.path).c_str());
            ok = false;
            break;
        }
        if (file) {
            held.file = std::move(file);
            held.filePath = filePath;
        }
        if (writer) held.writer = std::move(writer);
    }
    held = Intermediates();

    if (monitor && !monitor->IsCancelled()) monitor->Finish();
    return ok;
}

// ---- documents

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, IG_Document* source, IG_Document* target, Options options) {
    return Call(kConvertDocument, ctx, ZRProxyInput::Required(source, target),
                [&](ZRProxyCall&) { return Run(ctx, DocumentEnd(source), DocumentEnd(target), options); });
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, IG_Document* source, ICA_StreamWriter* target, Options options) {
    return Call(kConvertDocument, ctx, ZRProxyInput::Required(source),
                [&](ZRProxyCall&) { return Run(ctx, DocumentEnd(source), WriterEnd(target), options); });
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, ICA_StreamReader* source, IG_Document* target, Options options) {
    return Call(kConvertDocument, ctx, ZRProxyInput::Required(target),
                [&](ZRProxyCall&) { return Run(ctx, ReaderEnd(source), DocumentEnd(target), options); });
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, IG_Document* source, const char* targetPath, Options options) {
    const CCA_WString path = CCA_StringConverter::utf8_to_unicode(targetPath);
    return Convert(ctx, source, targetPath ? path.c_str() : nullptr, options);
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, IG_Document* source, const wchar_t* targetPath, Options options) {
    return Call(kConvertDocument, ctx, ZRProxyInput::Required(source),
                [&](ZRProxyCall&) { return Run(ctx, DocumentEnd(source), FileEnd(targetPath), options); });
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, const char* sourcePath, IG_Document* target, Options options) {
    const CCA_WString path = CCA_StringConverter::utf8_to_unicode(sourcePath);
    return Convert(ctx, sourcePath ? path.c_str() : nullptr, target, options);
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, const wchar_t* sourcePath, IG_Document* target, Options options) {
    // A null target document ends the call once the source type is known.
    return Call(kConvert, ctx, ZRProxyInput(),
                [&](ZRProxyCall&) { return Run(ctx, FileEnd(sourcePath), DocumentEnd(target), options); });
}

// ---- streams and paths

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, ICA_StreamReader* source, ICA_StreamWriter* target,
                             Options options) {
    return Call(kConvert, ctx, ZRProxyInput(),
                [&](ZRProxyCall&) { return Run(ctx, ReaderEnd(source), WriterEnd(target), options); });
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, ICA_StreamReader* source, const char* targetPath, Options options) {
    const CCA_WString path = CCA_StringConverter::utf8_to_unicode(targetPath);
    return Convert(ctx, source, targetPath ? path.c_str() : nullptr, options);
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, ICA_StreamReader* source, const wchar_t* targetPath,
                             Options options) {
    return Call(kConvert, ctx, ZRProxyInput(),
                [&](ZRProxyCall&) { return Run(ctx, ReaderEnd(source), FileEnd(targetPath), options); });
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, const char* sourcePath, ICA_StreamWriter* target, Options options) {
    const CCA_WString path = CCA_StringConverter::utf8_to_unicode(sourcePath);
    return Convert(ctx, sourcePath ? path.c_str() : nullptr, target, options);
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, const wchar_t* sourcePath, ICA_StreamWriter* target,
                             Options options) {
    return Call(kConvert, ctx, ZRProxyInput(),
                [&](ZRProxyCall&) { return Run(ctx, FileEnd(sourcePath), WriterEnd(target), options); });
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, const char* sourcePath, const char* targetPath, Options options) {
    const CCA_WString from = CCA_StringConverter::utf8_to_unicode(sourcePath);
    const CCA_WString to = CCA_StringConverter::utf8_to_unicode(targetPath);
    return Convert(ctx, sourcePath ? from.c_str() : nullptr, targetPath ? to.c_str() : nullptr, options);
}

bool ZRApiX2Y_Proxy::Convert(IZRApiContext* ctx, const wchar_t* sourcePath, const wchar_t* targetPath,
                             Options options) {
    return Call(kConvert, ctx, ZRProxyInput(),
                [&](ZRProxyCall&) { return Run(ctx, FileEnd(sourcePath), FileEnd(targetPath), options); });
}
