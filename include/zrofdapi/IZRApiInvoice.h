// The invoice module for hosts (interface type INVOICE): recognising electronic
// invoices, reading their data (JSON, the invoice record, XML), checking them,
// reading invoice data from metadata, the three-step spreadsheet export and the
// merging of invoices, each done by the invoice plugin registered for the open
// document's type, for the file's type, or for OFD (export and merge).
//
// Every method takes the calling context first and returns its empty result on
// failure (false, 0, an empty string, list or pointer); the calling thread's error
// record of the context then says why. Values are passed to the plugin unchanged.
// Only OFD and PDF documents and files are served; others give the empty result
// and record nothing. The object belongs to the root object (IZRApi::GetInvoice).
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_InvoiceRecords.h"
#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;

class ZR_API IZRApiInvoice : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;
    // UTF-8 paths of the invoices to merge; type names of GetInvoiceType.
    typedef CCA_ObjArrayTemplate<CCA_String> Texts;

    virtual bool IsInvoice(IZRApiContext* ctx) = 0;
    virtual Json GetInvoiceData(IZRApiContext* ctx, Options options) = 0;
    // The invoice of the file at the UTF-8 `path`; no document needs to be open.
    virtual bool GetInvoiceData(IZRApiContext* ctx, const char* path, G_InvoiceInfoData& data) = 0;
    virtual bool GetInvoiceData(IZRApiContext* ctx, G_InvoiceInfoData& data) = 0;
    virtual CCA_String InvoiceDataToXml(IZRApiContext* ctx, const char* path) = 0;
    virtual CCA_String InvoiceDataToXml(IZRApiContext* ctx) = 0;
    // The spreadsheet export: Init once, AddData per invoice, Done; no document
    // needs to be open.
    virtual bool InvoiceData2Xlsx_Init(IZRApiContext* ctx, intptr_t value1, intptr_t value2) = 0;
    virtual bool InvoiceData2Xlsx_AddData(IZRApiContext* ctx, const char* xml, intptr_t value) = 0;
    virtual bool InvoiceData2Xlsx_AddData(IZRApiContext* ctx, Options json, Options options) = 0;
    virtual bool InvoiceData2Xlsx_AddData(IZRApiContext* ctx, const G_InvoiceInfoData& data, intptr_t value,
                                          Options options) = 0;
    virtual bool InvoiceData2Xlsx_Done(IZRApiContext* ctx, intptr_t value) = 0;
    // An empty list gives false at once, leaving the thread's record as it was.
    virtual bool MergeInvoices(IZRApiContext* ctx, const Texts& invoices, intptr_t value, Options options) = 0;
    // The plugin receives its own copy of `data`.
    virtual Json InvoiceDataToJson(IZRApiContext* ctx, G_InvoiceInfoData data, Options options) = 0;
    virtual int CheckInvoice(IZRApiContext* ctx, intptr_t value) = 0;
    virtual bool InvoiceDataFromMetaData(IZRApiContext* ctx, intptr_t value) = 0;
    virtual Texts GetInvoiceType(IZRApiContext* ctx, intptr_t value, Options options) = 0;

protected:
    IZRApiInvoice() = default;
    ~IZRApiInvoice() = default;
};
