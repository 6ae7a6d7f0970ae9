// The conversion module for hosts (interface type CONVERT): turns a document of
// one type into another along the lightest route of registered conversion
// interfaces, hop by hop. Sources and targets come with each call; no open
// document is needed. The root object owns the module; hosts never delete it.
//
// Every Convert takes the calling context first and the options last and returns
// whether the whole route ran. Option members: "XDocType" and "YDocType", names of
// the source and target types ("OFD", "PDF" ...). Without them the source type
// comes from the document, the file's extension or content, or the stream's
// content; the target type from the document or the file's extension (a stream
// target needs "YDocType"). The call sets the member "DocType" of an options
// object to the source type of each hop in turn, so one options object must not
// serve two conversions at the same time. Narrow paths are UTF-8.
#pragma once

#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;
class IG_Document;
class ICA_StreamReader;
class ICA_StreamWriter;

class ZR_API IZRApiX2Y {
public:
    typedef ZRSharedPtr<ZRJson> Options;

    // Whether the conversion interface registered for (x, y) supports `methodIndex`
    // (1..9, the CONVERT row of the method-name table).
    virtual bool IsSupportMethod(ZRDocType x, ZRDocType y, unsigned char methodIndex) = 0;

    virtual bool Convert(IZRApiContext* ctx, IG_Document* source, IG_Document* target, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, IG_Document* source, ICA_StreamWriter* target, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, IG_Document* target, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, IG_Document* source, const char* targetPath, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, IG_Document* source, const wchar_t* targetPath, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, const char* sourcePath, IG_Document* target, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, IG_Document* target, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, ICA_StreamWriter* target,
                         Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, const char* targetPath, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, ICA_StreamReader* source, const wchar_t* targetPath,
                         Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, const char* sourcePath, ICA_StreamWriter* target, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, ICA_StreamWriter* target,
                         Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, const char* sourcePath, const char* targetPath, Options options) = 0;
    virtual bool Convert(IZRApiContext* ctx, const wchar_t* sourcePath, const wchar_t* targetPath,
                         Options options) = 0;

protected:
    IZRApiX2Y() = default;
    ~IZRApiX2Y() = default;
};
