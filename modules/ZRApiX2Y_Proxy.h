// The conversion module's proxy: checks a conversion, asks the root object for
// the lightest route between the source and target (type, medium) and walks it
// hop by hop, passing each hop's result to the next one as a temporary file, a
// memory stream or (at the ends only) a document. Every intermediate is released
// before the call returns.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiX2Y.h"

class ZRApiX2Y_Proxy final : public IZRApiX2Y, public ZRApiInterface_Proxy {
public:
    explicit ZRApiX2Y_Proxy(ZRProxyHost* host);
    ~ZRApiX2Y_Proxy();
    ZRApiX2Y_Proxy(const ZRApiX2Y_Proxy&) = delete;
    ZRApiX2Y_Proxy& operator=(const ZRApiX2Y_Proxy&) = delete;

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType x, ZRDocType y, unsigned char methodIndex) override;

    bool Convert(IZRApiContext* ctx, IG_Document* source, IG_Document* target, Options options) override;
    bool Convert(IZRApiContext* ctx, IG_Document* source, ICA_StreamWriter* target, Options options) override;
    bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, IG_Document* target, Options options) override;
    bool Convert(IZRApiContext* ctx, IG_Document* source, const char* targetPath, Options options) override;
    bool Convert(IZRApiContext* ctx, IG_Document* source, const wchar_t* targetPath, Options options) override;
    bool Convert(IZRApiContext* ctx, const char* sourcePath, IG_Document* target, Options options) override;
    bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, IG_Document* target, Options options) override;
    bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, ICA_StreamWriter* target, Options options) override;
    bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, const char* targetPath, Options options) override;
    bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, const wchar_t* targetPath, Options options) override;
    bool Convert(IZRApiContext* ctx, const char* sourcePath, ICA_StreamWriter* target, Options options) override;
    bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, ICA_StreamWriter* target, Options options) override;
    bool Convert(IZRApiContext* ctx, const char* sourcePath, const char* targetPath, Options options) override;
    bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, const wchar_t* targetPath, Options options) override;

    // One end of a conversion: the caller's document, stream or path.
    struct End {
        ConvertMedia media;
        const wchar_t* path = nullptr;
        ICA_StreamReader* reader = nullptr;
        ICA_StreamWriter* writer = nullptr;
        IG_Document* document = nullptr;
    };

private:
    // The common body of every Convert after the checks of the proxy base.
    bool Run(IZRApiContext* ctx, const End& source, const End& target, Options options) const;
    ZRDocType SourceType(const End& source, const ZRJson* options) const;
    ZRDocType TargetType(const End& target, const ZRJson* options) const;
};
