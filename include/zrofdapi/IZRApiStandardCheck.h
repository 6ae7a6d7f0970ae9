// The standard-check module for hosts (interface type STANDARDCHECK): conformance
// checks of documents and files against document standards, conversion to the
// archive form, repair, the check rules' configuration and a progress callback,
// all done by the standard-check plugin registered for the document type that a
// file name, a stream, the open document or the fixed type OFD gives.
//
// Every method takes the calling context first (but SetStandardCheckCallback) and
// returns its empty result on failure (false, a pointer holding null); the calling
// thread's error record of the context then says why. Paths are UTF-8; streams are
// read only to find their type (their position is kept); the values a, b and c are
// passed to the plugin unchanged. Calls may run on several threads at once, one
// context each. The object belongs to the root object (IZRApi::GetStandardCheck).
#pragma once

#include <cstdint>

#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;
class ICA_StreamReader;

// The progress callback the plugin calls during checks; `userData` is the host's
// value given with it.
typedef void (*ZRStandardCheckCallback)(void* userData, int progress, const char* message);

// The operations after SetStandardCheckCallback, in the order of the public
// interface: plugin slot (the public place + 1), result, name, parameters, arguments.
#define ZR_STANDARDCHECK_OPERATIONS(X) \
    X(3, bool, DocStandardCheck, (IZRApiContext* ctx, const CCA_String& path, Options options, intptr_t c),        \
      (ctx, path, options, c))                                                                                     \
    X(4, bool, DocStandardCheck, (IZRApiContext* ctx, Options options, intptr_t c), (ctx, options, c))             \
    X(5, bool, OFDDocumentRepair, (IZRApiContext* ctx, Options options), (ctx, options))                           \
    X(6, bool, OFDDocumentRepair, (IZRApiContext* ctx, ICA_StreamReader* stream, intptr_t b, Options options),     \
      (ctx, stream, b, options))                                                                                   \
    X(7, bool, OFDDocumentRepair, (IZRApiContext* ctx, const CCA_String& path, intptr_t b, Options options),       \
      (ctx, path, b, options))                                                                                     \
    X(8, bool, OFD2OFDA, (IZRApiContext* ctx, ICA_StreamReader* stream, intptr_t b, Options options),              \
      (ctx, stream, b, options))                                                                                   \
    X(9, bool, OFD2OFDA, (IZRApiContext* ctx, const CCA_String& path, intptr_t b, Options options),                \
      (ctx, path, b, options))                                                                                     \
    X(10, bool, OFDAStandardCheck, (IZRApiContext* ctx, ICA_StreamReader* stream, Options options, intptr_t c),    \
      (ctx, stream, options, c))                                                                                   \
    X(11, bool, OFDAStandardCheck, (IZRApiContext* ctx, const CCA_String& path, Options options, intptr_t c),      \
      (ctx, path, options, c))                                                                                     \
    X(12, bool, OFDAStandardCheck, (IZRApiContext* ctx, Options options, intptr_t c), (ctx, options, c))           \
    X(13, bool, IsOFDADocument, (IZRApiContext* ctx), (ctx))                                                       \
    X(14, bool, GJBDocStandardCheck, (IZRApiContext* ctx, intptr_t a, Options options, intptr_t c),                \
      (ctx, a, options, c))                                                                                        \
    X(15, bool, GJBDocStandardCheck, (IZRApiContext* ctx, Options options, intptr_t c), (ctx, options, c))         \
    X(16, bool, GJBArchivePackageCheck, (IZRApiContext* ctx, Options options, intptr_t c), (ctx, options, c))      \
    X(17, bool, GJBSignedDataCheck, (IZRApiContext* ctx, const CCA_String& path, Options options, intptr_t c),     \
      (ctx, path, options, c))                                                                                     \
    X(18, bool, GJBSignedDataCheck, (IZRApiContext* ctx, ICA_StreamReader* stream, Options options, intptr_t c),   \
      (ctx, stream, options, c))                                                                                   \
    X(19, bool, FileDataFormatCheck, (IZRApiContext* ctx, intptr_t a, intptr_t b), (ctx, a, b))                    \
    X(20, bool, DZSignedDataCheck, (IZRApiContext* ctx, intptr_t a, Options options, intptr_t c),                  \
      (ctx, a, options, c))                                                                                        \
    X(21, bool, DZFixedLayoutDocCheck, (IZRApiContext* ctx, intptr_t a, Options options, intptr_t c),              \
      (ctx, a, options, c))                                                                                        \
    X(22, bool, OPGZipCheck, (IZRApiContext* ctx, intptr_t a, Options options, intptr_t c),                        \
      (ctx, a, options, c))                                                                                        \
    X(23, Json, GetStandardCnfData, (IZRApiContext* ctx), (ctx))                                                   \
    X(24, bool, AddStandardCnfData, (IZRApiContext* ctx, Options options), (ctx, options))                         \
    X(25, bool, UpdateStandardCnfData, (IZRApiContext* ctx, Options options), (ctx, options))                      \
    X(26, bool, DelStandardCnfData, (IZRApiContext* ctx, Options options), (ctx, options))                         \
    X(27, bool, ReloadStandardCnfData, (IZRApiContext* ctx), (ctx))                                                \
    X(28, bool, PDF2OFDA, (IZRApiContext* ctx, ICA_StreamReader* stream, intptr_t b, Options options, intptr_t c), \
      (ctx, stream, b, options, c))                                                                                \
    X(29, bool, PDF2OFDA, (IZRApiContext* ctx, const CCA_String& path, intptr_t b, Options options, intptr_t c),   \
      (ctx, path, b, options, c))                                                                                  \
    X(30, bool, OFDInvoiceCheck, (IZRApiContext* ctx, Options options, intptr_t c), (ctx, options, c))

// `X` for the operation list: a pure virtual operation of the public interface.
#define ZR_STANDARDCHECK_PUBLIC_OPERATION(slot, R, op, params, args) virtual R op params = 0;

class ZR_API IZRApiStandardCheck : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    // Hands the callback to the plugin registered for OFD; a null callback does nothing.
    virtual void SetStandardCheckCallback(ZRStandardCheckCallback callback, void* userData) = 0;
    ZR_STANDARDCHECK_OPERATIONS(ZR_STANDARDCHECK_PUBLIC_OPERATION)

protected:
    IZRApiStandardCheck() = default;
    ~IZRApiStandardCheck() = default;
};
