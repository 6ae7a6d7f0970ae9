// The plugin side of the invoice module (interface type INVOICE): the object a
// plugin registers for one document type. Its operations follow the two slots of
// IZRApi_DevInterface in exactly the order of ZR_INVOICE_OPERATIONS; each takes
// the calling context first and then the host's arguments unchanged. An operation
// a plugin does not override records 0x2000004 "%s isn't implemented".
//
// The root object calls one interface from several threads at once (one call per
// context); the interface belongs to the plugin that registered it.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_InvoiceRecords.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

// The INVOICE method indices: enumerator, support flag, name in the method-name
// table. The file forms test the flags of their document forms; the two
// "_FROMFILE" indices are named only.
#define ZR_INVOICE_METHODS(X, T)                                            \
    X(T, kIsInvoice, 1, "ISINVOICE")                                        \
    X(T, kGetInvoiceData, 2, "GETINVOICEDATA")                              \
    X(T, kGetInvoiceDataFromFile, 3, "GETINVOICEDATA_FROMFILE")             \
    X(T, kInvoiceDataToXml, 4, "INVOICEDATATOXML")                          \
    X(T, kInvoiceDataToXmlFromFile, 5, "INVOICEDATATOXML_FROMFILE")         \
    X(T, kInvoiceData2Xlsx_Init, 6, "INVOICEDATATOXLSX_INIT")               \
    X(T, kInvoiceData2Xlsx_Done, 7, "INVOICEDATATOXLSX_DONE")               \
    X(T, kInvoiceData2Xlsx_AddData, 8, "INVOICEDATATOXLSX_ADDDATA")         \
    X(T, kInvoiceData2Xlsx_AddJsonData, 9, "INVOICEDATATOXLSX_ADDJSONDATA") \
    X(T, kInvoiceData2Xlsx_AddXmlData, 10, "INVOICEDATATOXLSX_ADDXMLDATA")  \
    X(T, kInvoiceDataFromMetaData, 11, "INVOICEDATAFROMMETADATA")           \
    X(T, kMergeInvoices, 12, "INVOICEMERGE")                                \
    X(T, kInvoiceDataToJson, 13, "INVOICEDATATOJSON")                       \
    X(T, kCheckInvoice, 14, "CHECKINVOICE")                                 \
    X(T, kGetInvoiceType, 15, "GETINVOICETYPE")

// The INVOICE operations in slot order: slot, result, name, parameters, arguments.
#define ZR_INVOICE_OPERATIONS(X)                                                                                  \
    X(2, bool, IsInvoice, (IZRApiContext* ctx), (ctx))                                                            \
    X(3, Json, GetInvoiceData, (IZRApiContext* ctx, Options options), (ctx, options))                             \
    X(4, bool, GetInvoiceData, (IZRApiContext* ctx, const char* path, G_InvoiceInfoData& data), (ctx, path, data)) \
    X(5, bool, GetInvoiceData, (IZRApiContext* ctx, G_InvoiceInfoData& data), (ctx, data))                        \
    X(6, CCA_String, InvoiceDataToXml, (IZRApiContext* ctx, const char* path), (ctx, path))                       \
    X(7, CCA_String, InvoiceDataToXml, (IZRApiContext* ctx), (ctx))                                               \
    X(8, bool, InvoiceData2Xlsx_Init, (IZRApiContext* ctx, intptr_t value1, intptr_t value2), (ctx, value1, value2)) \
    X(9, bool, InvoiceData2Xlsx_AddData, (IZRApiContext* ctx, const char* xml, intptr_t value), (ctx, xml, value)) \
    X(10, bool, InvoiceData2Xlsx_AddData, (IZRApiContext* ctx, Options json, Options options), (ctx, json, options)) \
    X(11, bool, InvoiceData2Xlsx_AddData,                                                                         \
      (IZRApiContext* ctx, const G_InvoiceInfoData& data, intptr_t value, Options options),                      \
      (ctx, data, value, options))                                                                                \
    X(12, bool, InvoiceData2Xlsx_Done, (IZRApiContext* ctx, intptr_t value), (ctx, value))                        \
    X(13, bool, MergeInvoices, (IZRApiContext* ctx, const Texts& invoices, intptr_t value, Options options),     \
      (ctx, invoices, value, options))                                                                            \
    X(14, Json, InvoiceDataToJson, (IZRApiContext* ctx, G_InvoiceInfoData data, Options options),               \
      (ctx, data, options))                                                                                       \
    X(15, int, CheckInvoice, (IZRApiContext* ctx, intptr_t value), (ctx, value))                                  \
    X(16, bool, InvoiceDataFromMetaData, (IZRApiContext* ctx, intptr_t value), (ctx, value))                      \
    X(17, Texts, GetInvoiceType, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))

class IZRApiInvoice_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;
    typedef CCA_ObjArrayTemplate<CCA_String> Texts;

    enum Method : unsigned char { ZR_INVOICE_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiInvoice_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_INVOICE, docType) {}
    IZRApiInvoice_Dev(const IZRApiInvoice_Dev& other) = default;

    ZR_INVOICE_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_INVOICE_OPERATIONS(ZR_OPERATION_SLOT)}), "INVOICE operations in slot order from 2");
};
