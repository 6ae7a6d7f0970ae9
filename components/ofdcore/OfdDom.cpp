#include "OfdDom.h"

#include <algorithm>
#include <cstdint>

#include "OfdModel.h"
#include "OfdTextractor.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiConfig.h"
#include "zrofdapi/IZRApiContext.h"

namespace ofdcore {

namespace {

// Method indices of the DOM interface that this one serves.
const IZRApiDom_Dev::Method kServed[] = {
    IZRApiDom_Dev::kOpenFromFile, IZRApiDom_Dev::kOpenFromStream, IZRApiDom_Dev::kClose,
    IZRApiDom_Dev::kSaveAs,       IZRApiDom_Dev::kSaveToFile,     IZRApiDom_Dev::kSaveToStream,
    IZRApiDom_Dev::kGetPageInfo,  IZRApiDom_Dev::kDocTextractor,
};

IG_Package* NewPackage(IZRApiContext* ctx, std::unique_ptr<OfdPackageReader> reader, const OfdError& err,
                       const CCA_String& path) {
    if (!reader) {
        RecordError(ctx, err);
        return nullptr;
    }
    return new OfdPackage(std::move(reader), ctx, path);
}

// The stream's bytes in a memory reader, for streams that cannot be cloned; its
// position is kept.
std::unique_ptr<ICA_StreamReader> CopyToMemory(ICA_StreamReader* stream) {
    const int64_t size = stream->GetSize();
    if (size <= 0 || static_cast<uint64_t>(size) > SIZE_MAX / 2) return nullptr;
    CCA_StreamPositionKeeper keep(stream);
    auto* bytes = static_cast<uint8_t*>(CA_AllocMemory(static_cast<size_t>(size)));
    if (!bytes) return nullptr;
    bool ok = stream->SetPosition(0);
    for (int64_t done = 0; ok && done < size;) {
        const int n = static_cast<int>(std::min<int64_t>(size - done, 1 << 20));
        ok = stream->ReadBlock(bytes + done, n);
        done += n;
    }
    if (!ok) {
        CA_FreeMemory(bytes);
        return nullptr;
    }
    return std::unique_ptr<ICA_StreamReader>(CreateMemoryStreamReader(bytes, static_cast<size_t>(size), true));
}

// The package bounds the host has set in the configuration store, else the defaults.
OfdLimits LimitsOf(IZRApiContext* ctx) {
    OfdLimits limits;
    IZRApi_Dev* api = ctx ? ctx->GetApi() : nullptr;
    IZRApiConfig* config = api ? api->GetConfig() : nullptr;
    if (!config) return limits;
    const int mib = config->GetInt(kMaxParsedMiBKey);
    if (mib > 0) limits.maxParsedBytes = static_cast<int64_t>(mib) << 20;
    const int chars = config->GetInt(kMaxTextCharsKey);
    if (chars > 0) limits.maxTextChars = chars;
    return limits;
}

}  // namespace

OfdDom::OfdDom() : IZRApiDom_Dev(ZRDocType_OFD) {
    for (IZRApiDom_Dev::Method m : kServed) SetSupportMethod(m);
}

IG_Package* OfdDom::OpenPackage(IZRApiContext* ctx, const wchar_t* path, Options /*options*/) {
    if (!path || !*path) {
        RecordError(ctx, ZR_E_INVALID_PARAM, "File path is empty");
        return nullptr;
    }
    OfdError err;
    auto reader = OfdPackageReader::OpenFile(path, err, LimitsOf(ctx));
    return NewPackage(ctx, std::move(reader), err, CCA_StringConverter::unicode_to_utf8(path));
}

IG_Package* OfdDom::OpenPackageFromStream(IZRApiContext* ctx, ICA_StreamReader* stream, Options /*options*/) {
    if (!stream) {
        RecordError(ctx, ZR_E_INVALID_PARAM, "No stream to read the package from");
        return nullptr;
    }
    // A reader of our own: the caller's stream may go away before the package.
    std::unique_ptr<ICA_StreamReader> own(stream->Clone());
    if (!own) own = CopyToMemory(stream);
    if (!own) {
        RecordError(ctx, ZR_E_PARSE_DOCUMENT, "The stream cannot be read");
        return nullptr;
    }
    OfdError err;
    auto reader = OfdPackageReader::Open(std::move(own), err, LimitsOf(ctx));
    return NewPackage(ctx, std::move(reader), err, CCA_String());
}

bool OfdDom::Close(IZRApiContext* /*ctx*/) {
    // The context deletes the package, which releases everything.
    return true;
}

OfdDocument* OfdDom::OpenDocument(IZRApiContext* ctx) {
    auto* doc = ctx ? dynamic_cast<OfdDocument*>(ctx->GetDocument()) : nullptr;
    if (!doc && ctx) RecordError(ctx, ZR_E_DOCUMENT_NOT_OPEN, "Document not open");
    return doc;
}

bool OfdDom::CopyToFile(IZRApiContext* ctx, const wchar_t* path) {
    OfdDocument* doc = OpenDocument(ctx);
    if (!doc) return false;
    const CCA_String utf8 = CCA_StringConverter::unicode_to_utf8(path);
    if (utf8.IsEmpty()) return RecordError(ctx, ZR_E_INVALID_PARAM, "File path is empty");
    OfdError err;
    if (doc->OfdPackageOf()->Reader().CopyToFile(utf8.str(), err)) return true;
    RecordError(ctx, err);
    return false;
}

bool OfdDom::SaveAs(IZRApiContext* ctx, const wchar_t* path, Options /*options*/) { return CopyToFile(ctx, path); }

bool OfdDom::SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options /*options*/) {
    return CopyToFile(ctx, path);
}

bool OfdDom::SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options /*options*/) {
    OfdDocument* doc = OpenDocument(ctx);
    if (!doc) return false;
    OfdError err;
    if (doc->OfdPackageOf()->Reader().CopyTo(writer, err)) return true;
    RecordError(ctx, err);
    return false;
}

IZRApiDom_Dev::Json OfdDom::GetPageInfo(IZRApiContext* ctx, int pageIndex, Options /*options*/) {
    OfdDocument* doc = OpenDocument(ctx);
    if (!doc) return Json();
    if (pageIndex < 0 || pageIndex >= doc->PageCount()) {
        RecordError(ctx, ZR_E_INVALID_PARAM, "Page index(" + std::to_string(pageIndex) + ") is out of range");
        return Json();
    }
    IG_PageManager borrowed(doc, pageIndex, false);
    auto* page = static_cast<OfdPage*>(borrowed.GetPage());
    if (!page) return Json();  // the load recorded why
    Json info = ZRJsonFactory::CreateObject();
    info->SetInt("PageIndex", pageIndex);
    info->SetUInt("PageID", page->PageID());
    info->SetDouble("Width", page->Box().w);
    info->SetDouble("Height", page->Box().h);
    std::string text;
    if (!page->Text(text)) return Json();
    info->SetString("Text", text.c_str());
    return info;
}

IZRApiDom_Dev::Json OfdDom::DocTextractor(IZRApiContext* ctx, Options options) {
    OfdDocument* doc = OpenDocument(ctx);
    if (!doc) return Json();
    // The extractor may change its options: it gets a copy of the caller's.
    Json own = options ? ZRJsonFactory::Copy(options.get()) : Json();
    Json result;
    OfdTextractor().DocumentParser(doc, own, result, ctx->GetTaskMonitor());
    return result;
}

}  // namespace ofdcore
