// The invoice module's proxy: forwards every call to the invoice plugin interface
// registered for the open document's type, for the type of a file, or for OFD
// (the spreadsheet export and merging).
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiInvoice.h"

class IZRApiInvoice_Dev;

class ZRApiInvoice_Proxy final : public IZRApiInvoice, public ZRApiInterface_Proxy {
public:
    explicit ZRApiInvoice_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    bool IsInvoice(IZRApiContext* ctx) override;
    Json GetInvoiceData(IZRApiContext* ctx, Options options) override;
    bool GetInvoiceData(IZRApiContext* ctx, const char* path, G_InvoiceInfoData& data) override;
    bool GetInvoiceData(IZRApiContext* ctx, G_InvoiceInfoData& data) override;
    CCA_String InvoiceDataToXml(IZRApiContext* ctx, const char* path) override;
    CCA_String InvoiceDataToXml(IZRApiContext* ctx) override;
    bool InvoiceData2Xlsx_Init(IZRApiContext* ctx, intptr_t value1, intptr_t value2) override;
    bool InvoiceData2Xlsx_AddData(IZRApiContext* ctx, const char* xml, intptr_t value) override;
    bool InvoiceData2Xlsx_AddData(IZRApiContext* ctx, Options json, Options options) override;
    bool InvoiceData2Xlsx_AddData(IZRApiContext* ctx, const G_InvoiceInfoData& data, intptr_t value,
                                  Options options) override;
    bool InvoiceData2Xlsx_Done(IZRApiContext* ctx, intptr_t value) override;
    bool MergeInvoices(IZRApiContext* ctx, const Texts& invoices, intptr_t value, Options options) override;
    Json InvoiceDataToJson(IZRApiContext* ctx, G_InvoiceInfoData data, Options options) override;
    int CheckInvoice(IZRApiContext* ctx, intptr_t value) override;
    bool InvoiceDataFromMetaData(IZRApiContext* ctx, intptr_t value) override;
    Texts GetInvoiceType(IZRApiContext* ctx, intptr_t value, Options options) override;

private:
    static IZRApiInvoice_Dev* Invoice(const ZRProxyCall& call);
};
