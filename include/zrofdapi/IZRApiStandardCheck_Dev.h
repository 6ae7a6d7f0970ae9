// The plugin side of the standard-check module (interface type STANDARDCHECK): the
// object a plugin registers for one document type. After the two slots of
// IZRApi_DevInterface come SetStandardCheckCallback (slot 2, the one operation
// without a context) and then the rows of ZR_STANDARDCHECK_OPERATIONS, so the
// operation of public place n is at slot n + 1. Each takes the calling context
// first and then the host's arguments unchanged. An operation a plugin does not
// override records 0x2000004 "%s isn't implemented".
//
// The root object calls one interface from several threads at once (one call per
// context); the interface belongs to the plugin that registered it and keeps the
// callback it is given.
#pragma once

#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiStandardCheck.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"

// The STANDARDCHECK method indices: enumerator, support flag, name in the method-name table.
#define ZR_STANDARDCHECK_METHODS(X, T) \
    X(T, kDocStandardCheck, 1, "DOCSTANDARDCHECK")                                                                 \
    X(T, kOFD2OFDA, 2, "OFD2OFDA")                                                                                 \
    X(T, kOFDAStandardCheck, 3, "OFDASTANDARDCHECK")                                                               \
    X(T, kOFDDocumentRepair, 4, "")                                                                                \
    X(T, kIsOFDADocument, 5, "")                                                                                   \
    X(T, kGJBDocStandardCheck, 6, "")                                                                              \
    X(T, kGJBArchivePackageCheck, 7, "")                                                                           \
    X(T, kGJBSignedDataCheck, 9, "")                                                                               \
    X(T, kGetStandardCnfData, 10, "")                                                                              \
    X(T, kAddStandardCnfData, 11, "")                                                                              \
    X(T, kUpdateStandardCnfData, 12, "")                                                                           \
    X(T, kDelStandardCnfData, 13, "")                                                                              \
    X(T, kFileDataFormatCheck, 14, "")                                                                             \
    X(T, kDZSignedDataCheck, 15, "")                                                                               \
    X(T, kDZFixedLayoutDocCheck, 16, "")                                                                           \
    X(T, kOPGZipCheck, 17, "")                                                                                     \
    X(T, kReloadStandardCnfData, 18, "")                                                                           \
    X(T, kPDF2OFDA, 19, "")                                                                                        \
    X(T, kOFDInvoiceCheck, 20, "")

class IZRApiStandardCheck_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    enum Method : unsigned char { ZR_STANDARDCHECK_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiStandardCheck_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_STANDARDCHECK, docType) {}
    IZRApiStandardCheck_Dev(const IZRApiStandardCheck_Dev& other) = default;

    // Slot 2: keeps the host's callback; the default keeps nothing.
    virtual void SetStandardCheckCallback(ZRStandardCheckCallback callback, void* userData) {
        (void)callback;
        (void)userData;
    }
    ZR_STANDARDCHECK_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_STANDARDCHECK_OPERATIONS(ZR_OPERATION_SLOT)}, 3),
                  "STANDARDCHECK operations in slot order from 3");
};
