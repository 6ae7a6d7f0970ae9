// The plugin side of the conversion module: the object a plugin registers for
// one source type X and one target type Y. Its nine Convert operations follow the
// two slots of IZRApi_DevInterface in exactly this order (the slot before each,
// the method number of its support flag in its body); plugins built separately
// rely on it.
//
// A plugin overrides the operations it implements and sets their support flags:
// the route search builds its edges from the flags, so the library only calls an
// operation whose flag is set. Every operation takes the calling context first
// and records its own error there; the options carry "DocType", the name of the
// hop's source type.
//
// Operations not overridden record 0x2000004 "%s isn't implemented" with their
// method's name. The three with a file source or target serve themselves through
// the stream-to-stream operation when its flag (method 4) is set: they open the
// file as a stream, convert and close it again.
//
// The target path of a file-to-file conversion's last hop is a new file beside the
// caller's target (same folder and extension), which the library renames over the
// target when the conversion succeeded and removes when it failed: a plugin writes
// the path it is given.
//
// The library calls one interface from several threads at once (one call per
// context). The interface belongs to the plugin that registered it.
#pragma once

#include <memory>

#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRMethodName.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"
#include "zrutility/ZRTextConv.h"

class IG_Document;

// The conversion method numbers: enumerator, support flag, name in the method-name table.
#define ZR_X2Y_METHODS(X, T)                                  \
    X(T, FileToFile, 1, "CONVERT_FILE_TO_FILE")               \
    X(T, FileToStream, 2, "CONVERT_FILE_TO_STREAM")           \
    X(T, StreamToFile, 3, "CONVERT_STREAM_TO_FILE")           \
    X(T, StreamToStream, 4, "CONVERT_STREAM_TO_STREAM")       \
    X(T, FileToDoc, 5, "CONVERT_FILE_TO_DOC")                 \
    X(T, DocToFile, 6, "CONVERT_DOC_TO_FILE")                 \
    X(T, StreamToDoc, 7, "CONVERT_STREAM_TO_DOC")             \
    X(T, DocToStream, 8, "CONVERT_DOC_TO_STREAM")             \
    X(T, DocToDoc, 9, "CONVERT_DOC_TO_DOC")

class ZR_API IZRApiX2Y_Dev : public IZRApi_DevX2YInterface {
public:
    typedef ZRSharedPtr<ZRJson> Options;

    // Method numbers of the support flags (the CONVERT row of the method-name table).
    enum Method : unsigned char { ZR_X2Y_METHODS(ZR_METHOD_ENUMERATOR, _) };

    // All support flags clear.
    IZRApiX2Y_Dev(ZRDocType x, ZRDocType y) : IZRApi_DevX2YInterface(x, y) {}
    // Copies the type, X, Y and every flag.
    IZRApiX2Y_Dev(const IZRApiX2Y_Dev& other) : IZRApi_DevX2YInterface(other) {}
    IZRApiX2Y_Dev& operator=(const IZRApiX2Y_Dev& other) = default;

    // slot 2
    virtual bool Convert(IZRApiContext* ctx, IG_Document* /*source*/, IG_Document* /*target*/,
                         Options /*options*/) {
        return NotImplemented(ctx, DocToDoc);
    }
    // slot 3
    virtual bool Convert(IZRApiContext* ctx, IG_Document* /*source*/, ICA_StreamWriter* /*target*/,
                         Options /*options*/) {
        return NotImplemented(ctx, DocToStream);
    }
    // slot 4
    virtual bool Convert(IZRApiContext* ctx, ICA_StreamReader* /*source*/, IG_Document* /*target*/,
                         Options /*options*/) {
        return NotImplemented(ctx, StreamToDoc);
    }
    // slot 5
    virtual bool Convert(IZRApiContext* ctx, IG_Document* /*source*/, const wchar_t* /*targetPath*/,
                         Options /*options*/) {
        return NotImplemented(ctx, DocToFile);
    }
    // slot 6
    virtual bool Convert(IZRApiContext* ctx, const wchar_t* /*sourcePath*/, IG_Document* /*target*/,
                         Options /*options*/) {
        return NotImplemented(ctx, FileToDoc);
    }
    // slot 7
    virtual bool Convert(IZRApiContext* ctx, ICA_StreamReader* /*source*/, ICA_StreamWriter* /*target*/,
                         Options /*options*/) {
        return NotImplemented(ctx, StreamToStream);
    }
    // slot 8
    virtual bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, const wchar_t* targetPath, Options options) {
        if (!CheckSupportMethod(StreamToStream)) return NotImplemented(ctx, StreamToFile);
        if (!source) return Fail(ctx, "Invalid src stream");
        std::unique_ptr<ICA_StreamWriter> writer(CreateFileStreamWriter(targetPath));
        if (!writer) return FailPath(ctx, "Invalid destfile(%s)", targetPath);
        return Convert(ctx, source, writer.get(), options);
    }
    // slot 9
    virtual bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, ICA_StreamWriter* target, Options options) {
        if (!CheckSupportMethod(StreamToStream)) return NotImplemented(ctx, FileToStream);
        std::unique_ptr<ICA_StreamReader> reader(CreateFileStreamReader(sourcePath));
        if (!reader) return FailPath(ctx, "Invalid srcfile(%s)", sourcePath);
        if (!target) return Fail(ctx, "Invalid dest stream");
        return Convert(ctx, reader.get(), target, options);
    }
    // slot 10
    virtual bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, const wchar_t* targetPath,
                         Options options) {
        if (!CheckSupportMethod(StreamToStream)) return NotImplemented(ctx, FileToFile);
        std::unique_ptr<ICA_StreamReader> reader(CreateFileStreamReader(sourcePath));
        if (!reader) return FailPath(ctx, "Invalid srcfile(%s)", sourcePath);
        std::unique_ptr<ICA_StreamWriter> writer(CreateFileStreamWriter(targetPath));
        if (!writer) return FailPath(ctx, "Invalid destfile(%s)", targetPath);
        return Convert(ctx, reader.get(), writer.get(), options);
    }

protected:
    static bool NotImplemented(IZRApiContext* ctx, unsigned char method) {
        if (ctx)
            ctx->SetErrorFmt(ZR_E_NOT_IMPLEMENTED, "%s isn't implemented",
                             GetMethodName(ZRInterfaceType_CONVERT, method));
        return false;
    }
    static bool Fail(IZRApiContext* ctx, const char* text) {
        if (ctx) ctx->SetError(ZR_E_INVALID_PARAM, text);
        return false;
    }
    // `format` holds one "%s" for the path in UTF-8 ("nullptr" for none).
    static bool FailPath(IZRApiContext* ctx, const char* format, const wchar_t* path) {
        if (ctx) ctx->SetErrorFmt(ZR_E_INVALID_PARAM, format, PathForMessage(path).c_str());
        return false;
    }
};
