#include "modules/ZRApiInvoice_Proxy.h"

#include "zrofdapi/IZRApiInvoice_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiInvoice_Dev;

constexpr uint32_t kAll = 0;
constexpr uint32_t kOfdPdf = ZRServed(ZRDocType_OFD, ZRDocType_PDF);
// The file's type from its extension, else from its content.
constexpr uint16_t kByContent = ZRProxy_ProbeContent;

// The document and file forms serve OFD and PDF; the export steps and merging ask
// the OFD interface and need no document. The file forms test the flags of their
// document forms. Merging without a context or list ends before the trace line.
#define ZR_INVOICE_PROXY_METHODS(D, P)                                                                                \
    D(P, kIsInvoice, "IsInvoice", M::kIsInvoice, From::Document, kOfdPdf, 0, )                                       \
    D(P, kGetInvoiceDataJson, "GetInvoiceData", M::kGetInvoiceData, From::Document, kOfdPdf, 0, )                    \
    D(P, kGetInvoiceDataFile, "GetInvoiceData", M::kGetInvoiceData, From::File, kOfdPdf, kByContent, )               \
    D(P, kGetInvoiceDataRecord, "GetInvoiceData", M::kGetInvoiceData, From::Document, kOfdPdf, 0, )                  \
    D(P, kInvoiceDataToXmlFile, "InvoiceDataToXml", M::kInvoiceDataToXml, From::File, kOfdPdf, kByContent, )         \
    D(P, kInvoiceDataToXml, "InvoiceDataToXml", M::kInvoiceDataToXml, From::Document, kOfdPdf, 0, )                  \
    D(P, kXlsxInit, "InvoiceData2Xlsx_Init", M::kInvoiceData2Xlsx_Init, From::Fixed, kAll, 0, )                      \
    D(P, kXlsxAddXml, "InvoiceData2Xlsx_AddData", M::kInvoiceData2Xlsx_AddXmlData, From::Fixed, kAll, 0, )           \
    D(P, kXlsxAddJson, "InvoiceData2Xlsx_AddData", M::kInvoiceData2Xlsx_AddJsonData, From::Fixed, kAll, 0, )         \
    D(P, kXlsxAddRecord, "InvoiceData2Xlsx_AddData", M::kInvoiceData2Xlsx_AddData, From::Fixed, kAll, 0, )           \
    D(P, kXlsxDone, "InvoiceData2Xlsx_Done", M::kInvoiceData2Xlsx_Done, From::Fixed, kAll, 0, )                      \
    D(P, kMergeInvoices, "MergeInvoices", M::kMergeInvoices, From::Fixed, kAll, ZRProxy_GuardBeforeTrace, )          \
    D(P, kInvoiceDataToJson, "InvoiceDataToJson", M::kInvoiceDataToJson, From::Document, kOfdPdf, 0, )               \
    D(P, kCheckInvoice, "CheckInvoice", M::kCheckInvoice, From::Document, kOfdPdf, 0, )                              \
    D(P, kInvoiceDataFromMetaData, "InvoiceDataFromMetaData", M::kInvoiceDataFromMetaData, From::Document, kOfdPdf,  \
      0, )                                                                                                            \
    D(P, kGetInvoiceType, "GetInvoiceType", M::kGetInvoiceType, From::Document, kOfdPdf, 0, )

ZR_INVOICE_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiInvoice_Proxy::")

constexpr ZRProxyMethod kInvoiceMethods[] = {ZR_INVOICE_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_INVOICE_METHODS(ZR_METHOD_INDEX, _)};
// The two "_FROMFILE" indices are named in the table but used by no method: the
// file forms test the flags of their document forms.
constexpr unsigned char kNamedOnly[] = {M::kGetInvoiceDataFromFile, M::kInvoiceDataToXmlFromFile};
static_assert(ZRProxyDescribesAll(kInvoiceMethods, kListed, kNamedOnly),
              "every INVOICE method index but the named-only ones has a description");

ZRProxyInput NonEmpty(const IZRApiInvoice::Texts& list) {
    ZRProxyInput in;
    in.argumentMissing = list.IsEmpty();
    return in;
}

}  // namespace

ZRApiInvoice_Proxy::ZRApiInvoice_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_INVOICE) {}

IZRApiInvoice_Dev* ZRApiInvoice_Proxy::Invoice(const ZRProxyCall& call) {
    return static_cast<IZRApiInvoice_Dev*>(call.Interface());
}

ZRProxyMethodSet ZRApiInvoice_Proxy::Methods() {
    return ZRProxyMethodSet{kInvoiceMethods, sizeof kInvoiceMethods / sizeof *kInvoiceMethods};
}

bool ZRApiInvoice_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

bool ZRApiInvoice_Proxy::IsInvoice(IZRApiContext* ctx) {
    return Call(kIsInvoice, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->IsInvoice(ctx); });
}

IZRApiInvoice::Json ZRApiInvoice_Proxy::GetInvoiceData(IZRApiContext* ctx, Options options) {
    return Call(kGetInvoiceDataJson, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->GetInvoiceData(ctx, options); });
}

bool ZRApiInvoice_Proxy::GetInvoiceData(IZRApiContext* ctx, const char* path, G_InvoiceInfoData& data) {
    return Call(kGetInvoiceDataFile, ctx, ZRProxyInput::Path(path),
                [&](ZRProxyCall& c) { return Invoice(c)->GetInvoiceData(ctx, path, data); });
}

bool ZRApiInvoice_Proxy::GetInvoiceData(IZRApiContext* ctx, G_InvoiceInfoData& data) {
    return Call(kGetInvoiceDataRecord, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->GetInvoiceData(ctx, data); });
}

CCA_String ZRApiInvoice_Proxy::InvoiceDataToXml(IZRApiContext* ctx, const char* path) {
    return Call(kInvoiceDataToXmlFile, ctx, ZRProxyInput::Path(path),
                [&](ZRProxyCall& c) { return Invoice(c)->InvoiceDataToXml(ctx, path); });
}

CCA_String ZRApiInvoice_Proxy::InvoiceDataToXml(IZRApiContext* ctx) {
    return Call(kInvoiceDataToXml, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->InvoiceDataToXml(ctx); });
}

bool ZRApiInvoice_Proxy::InvoiceData2Xlsx_Init(IZRApiContext* ctx, intptr_t value1, intptr_t value2) {
    return Call(kXlsxInit, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->InvoiceData2Xlsx_Init(ctx, value1, value2); });
}

bool ZRApiInvoice_Proxy::InvoiceData2Xlsx_AddData(IZRApiContext* ctx, const char* xml, intptr_t value) {
    return Call(kXlsxAddXml, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->InvoiceData2Xlsx_AddData(ctx, xml, value); });
}

bool ZRApiInvoice_Proxy::InvoiceData2Xlsx_AddData(IZRApiContext* ctx, Options json, Options options) {
    return Call(kXlsxAddJson, ctx, {},
                [&](ZRProxyCall& c) { return Invoice(c)->InvoiceData2Xlsx_AddData(ctx, json, options); });
}

bool ZRApiInvoice_Proxy::InvoiceData2Xlsx_AddData(IZRApiContext* ctx, const G_InvoiceInfoData& data, intptr_t value,
                                                  Options options) {
    return Call(kXlsxAddRecord, ctx, {},
                [&](ZRProxyCall& c) { return Invoice(c)->InvoiceData2Xlsx_AddData(ctx, data, value, options); });
}

bool ZRApiInvoice_Proxy::InvoiceData2Xlsx_Done(IZRApiContext* ctx, intptr_t value) {
    return Call(kXlsxDone, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->InvoiceData2Xlsx_Done(ctx, value); });
}

bool ZRApiInvoice_Proxy::MergeInvoices(IZRApiContext* ctx, const Texts& invoices, intptr_t value, Options options) {
    return Call(kMergeInvoices, ctx, NonEmpty(invoices),
                [&](ZRProxyCall& c) { return Invoice(c)->MergeInvoices(ctx, invoices, value, options); });
}

IZRApiInvoice::Json ZRApiInvoice_Proxy::InvoiceDataToJson(IZRApiContext* ctx, G_InvoiceInfoData data, Options options) {
    return Call(kInvoiceDataToJson, ctx, {},
                [&](ZRProxyCall& c) { return Invoice(c)->InvoiceDataToJson(ctx, data, options); });
}

int ZRApiInvoice_Proxy::CheckInvoice(IZRApiContext* ctx, intptr_t value) {
    return Call(kCheckInvoice, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->CheckInvoice(ctx, value); });
}

bool ZRApiInvoice_Proxy::InvoiceDataFromMetaData(IZRApiContext* ctx, intptr_t value) {
    return Call(kInvoiceDataFromMetaData, ctx, {},
                [&](ZRProxyCall& c) { return Invoice(c)->InvoiceDataFromMetaData(ctx, value); });
}

IZRApiInvoice::Texts ZRApiInvoice_Proxy::GetInvoiceType(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kGetInvoiceType, ctx, {}, [&](ZRProxyCall& c) { return Invoice(c)->GetInvoiceType(ctx, value, options); });
}
