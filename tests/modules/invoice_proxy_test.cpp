// The invoice proxy through the real library, the probe plugin and real files:
// every method reaches the plugin operation of its position with its arguments,
// the outcomes of the common order, the file forms, the export steps on the OFD
// interface and the guard of merging.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OfdWriter.h"
#include "ProxyTestSupport.h"
#include "modules/ZRApiInvoice_Proxy.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiInvoice.h"
#include "zrofdapi/IZRApiInvoice_Dev.h"

using namespace zrtest;

namespace {

using M = IZRApiInvoice_Dev;
typedef ZRSharedPtr<const ZRJson> Options;
typedef IZRApiInvoice::Texts Texts;

std::string NotSupported(const char* method, const char* type) { return NotSupportedMessage("INVOICE", method, type); }

using zrtest::Shown;
std::string Shown(const Texts& list) { return list.IsEmpty() ? "[]" : list[0].c_str(); }

Texts List(std::initializer_list<const char*> items) {
    Texts out;
    for (const char* s : items) out.Add(CCA_String(s));
    return out;
}

G_InvoiceInfoData Record(const char* no) {
    G_InvoiceInfoData d;
    d.InvoiceNo = no;
    return d;
}

class InvoiceProxyTest : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        invoice = m_host->api->GetInvoice();
        ASSERT_NE(invoice, nullptr);
        ofdFile = m_host->File("real.ofd", OfdWriter::Simple().build());
        pdfFile = m_host->File("scan.dat", "%PDF-1.7\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n");
        unknownFile = m_host->File("notes.xyz", "nothing known");
        pdfNamedOfd = m_host->File("named.ofd", "%PDF-1.7\n%%EOF\n");
    }

public:
    IZRApiInvoice* invoice = nullptr;
    std::string ofdFile, pdfFile, unknownFile, pdfNamedOfd;
};

// ---- every public method reaches the plugin operation of its position

struct PositionCase {
    const char* label;
    int position;
    const char* operation;
    const char* open;  // the document opened first, or null
    std::function<std::string(InvoiceProxyTest&, IZRApiInvoice*, IZRApiContext*, const Options&)> call;
    std::vector<std::string> args;  // after the context; "*" for the options, "FILE" for the OFD file
    const char* answer;
    const char* docType;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.label; }

class InvoicePositionTest : public InvoiceProxyTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(InvoicePositionTest, ReachesItsOperation) {
    const PositionCase& c = GetParam();
    if (c.open) Open(c.open);
    const Options options = ConstJson("{\"K\":1}");
    const std::string answer = c.call(*this, invoice, ctx, options);
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_INVOICE);
    EXPECT_EQ(calls[0].position, c.position);
    EXPECT_EQ(calls[0].name, c.operation);
    EXPECT_EQ(m_host->api->GetDocTypeName(calls[0].docType), std::string(c.docType));
    ASSERT_EQ(calls[0].args.size(), c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i) {
        if (c.args[i] == "*") {
            EXPECT_EQ(calls[0].options, options.get()) << "the same options object";
        } else if (c.args[i] == "FILE") {
            EXPECT_EQ(calls[0].args[i], ofdFile);
        } else {
            EXPECT_EQ(calls[0].args[i], c.args[i]) << i;
        }
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
}

const std::string kRecordNo7 = Record("7").ToString().c_str();

INSTANTIATE_TEST_SUITE_P(
    Places, InvoicePositionTest,
    ::testing::Values(
        PositionCase{"IsInvoice", 2, "IsInvoice", "OFD",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) { return Shown(i->IsInvoice(c)); },
                     {}, "true", "OFD"},
        PositionCase{"GetInvoiceDataJson", 3, "GetInvoiceData", "PDF",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options& o) {
                         return Shown(i->GetInvoiceData(c, o));
                     },
                     {"*"}, "GetInvoiceData", "PDF"},
        PositionCase{"GetInvoiceDataFile", 4, "GetInvoiceData", nullptr,
                     [](InvoiceProxyTest& t, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         G_InvoiceInfoData d = Record("7");
                         const bool ok = i->GetInvoiceData(c, t.ofdFile.c_str(), d);
                         return Shown(ok) + "/" + d.InvoiceNo.c_str();
                     },
                     {"FILE", kRecordNo7}, "true/GetInvoiceData", "OFD"},
        PositionCase{"GetInvoiceDataRecord", 5, "GetInvoiceData", "OFD",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         G_InvoiceInfoData d = Record("7");
                         const bool ok = i->GetInvoiceData(c, d);
                         return Shown(ok) + "/" + d.InvoiceNo.c_str();
                     },
                     {kRecordNo7}, "true/GetInvoiceData", "OFD"},
        PositionCase{"InvoiceDataToXmlFile", 6, "InvoiceDataToXml", nullptr,
                     [](InvoiceProxyTest& t, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         return Shown(i->InvoiceDataToXml(c, t.ofdFile.c_str()));
                     },
                     {"FILE"}, "InvoiceDataToXml", "OFD"},
        PositionCase{"InvoiceDataToXml", 7, "InvoiceDataToXml", "PDF",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         return Shown(i->InvoiceDataToXml(c));
                     },
                     {}, "InvoiceDataToXml", "PDF"},
        PositionCase{"Xlsx_Init", 8, "InvoiceData2Xlsx_Init", nullptr,
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         return Shown(i->InvoiceData2Xlsx_Init(c, 11, -12));
                     },
                     {"11", "-12"}, "true", "OFD"},
        PositionCase{"Xlsx_AddXml", 9, "InvoiceData2Xlsx_AddData", nullptr,
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         return Shown(i->InvoiceData2Xlsx_AddData(c, "<eInvoice/>", 13));
                     },
                     {"<eInvoice/>", "13"}, "true", "OFD"},
        PositionCase{"Xlsx_AddJson", 10, "InvoiceData2Xlsx_AddData", nullptr,
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options& o) {
                         return Shown(i->InvoiceData2Xlsx_AddData(c, ConstJson("{\"InvoiceNo\":\"9\"}"), o));
                     },
                     {"{\"InvoiceNo\":\"9\"}", "{\"K\":1}"}, "true", "OFD"},
        PositionCase{"Xlsx_AddRecord", 11, "InvoiceData2Xlsx_AddData", nullptr,
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options& o) {
                         return Shown(i->InvoiceData2Xlsx_AddData(c, Record("7"), 14, o));
                     },
                     {kRecordNo7, "14", "*"}, "true", "OFD"},
        PositionCase{"Xlsx_Done", 12, "InvoiceData2Xlsx_Done", nullptr,
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         return Shown(i->InvoiceData2Xlsx_Done(c, 15));
                     },
                     {"15"}, "true", "OFD"},
        PositionCase{"MergeInvoices", 13, "MergeInvoices", nullptr,
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options& o) {
                         return Shown(i->MergeInvoices(c, List({"a.ofd", "\xE5\x8F\x91.ofd"}), 16, o));
                     },
                     {"[a.ofd,\xE5\x8F\x91.ofd]", "16", "*"}, "true", "OFD"},
        PositionCase{"InvoiceDataToJson", 14, "InvoiceDataToJson", "OFD",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options& o) {
                         return Shown(i->InvoiceDataToJson(c, Record("7"), o));
                     },
                     {kRecordNo7, "*"}, "InvoiceDataToJson", "OFD"},
        PositionCase{"CheckInvoice", 15, "CheckInvoice", "PDF",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         return Shown(i->CheckInvoice(c, 17));
                     },
                     {"17"}, "15", "PDF"},
        PositionCase{"InvoiceDataFromMetaData", 16, "InvoiceDataFromMetaData", "OFD",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options&) {
                         return Shown(i->InvoiceDataFromMetaData(c, 18));
                     },
                     {"18"}, "true", "OFD"},
        PositionCase{"GetInvoiceType", 17, "GetInvoiceType", "OFD",
                     [](InvoiceProxyTest&, IZRApiInvoice* i, IZRApiContext* c, const Options& o) {
                         return Shown(i->GetInvoiceType(c, 19, o));
                     },
                     {"19", "*"}, "GetInvoiceType", "OFD"}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.label); });

TEST(InvoiceOperations, EveryOperationHasItsRowInThePositionTable) {
    const int slots[] = {ZR_INVOICE_OPERATIONS(ZR_OPERATION_SLOT)};
    EXPECT_EQ(sizeof slots / sizeof *slots, 16u);
    EXPECT_EQ(slots[15], 17);
}

// ---- outcomes

using OutcomeCase = ProxyOutcome<IZRApiInvoice>;
constexpr ProxyExpect kKept = ProxyExpect::Kept;
constexpr ProxyExpect kRecorded = ProxyExpect::Recorded;
constexpr ProxyExpect kForwarded = ProxyExpect::Forwarded;

class InvoiceOutcomeTest : public InvoiceProxyTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(InvoiceOutcomeTest, Row) { RunOutcome(invoice, GetParam(), "ZRApiInvoice_Proxy::"); }

IZRApiContext* const kNoContext = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Rows, InvoiceOutcomeTest,
    ::testing::Values(
        OutcomeCase{"NullContext", nullptr,
                    [](IZRApiInvoice* i, IZRApiContext*) { return Shown(i->IsInvoice(kNoContext)); }, true, kKept, "",
                    "false"},
        OutcomeCase{"NoDocument", nullptr, [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->CheckInvoice(c, 1)); },
                    true, kRecorded, "Document not open", "0", ZR_E_DOCUMENT_NOT_OPEN},
        OutcomeCase{"NoInterface",
                    [](ProxyFixture& t) {
                        t.Open("PDF");
                        t.Unregister(ZRInterfaceType_INVOICE, ZRDocType_PDF);
                    },
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->InvoiceDataToXml(c)); }, true, kRecorded,
                    NotSupported("INVOICEDATATOXML", "PDF"), ""},
        OutcomeCase{"FlagClear",
                    [](ProxyFixture& t) {
                        t.Open("OFD");
                        t.ClearFlag(ZRInterfaceType_INVOICE, ZRDocType_OFD, M::kGetInvoiceType);
                    },
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->GetInvoiceType(c, 1, Options())); }, true,
                    kRecorded, NotSupported("GETINVOICETYPE", "OFD"), "[]"},
        OutcomeCase{"CebRecordsNothing", [](ProxyFixture& t) { t.Open("CEB"); },
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->IsInvoice(c)); }, true, kRecorded, "",
                    "false", ZR_OK},
        OutcomeCase{"ExportWithoutInterface", [](ProxyFixture& t) { t.Unregister(ZRInterfaceType_INVOICE, ZRDocType_OFD); },
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->InvoiceData2Xlsx_Done(c, 1)); }, true,
                    kRecorded, NotSupported("INVOICEDATATOXLSX_DONE", "OFD"), "false"},
        OutcomeCase{"ExportFlagClear",
                    [](ProxyFixture& t) {
                        t.Open("PDF");
                        t.ClearFlag(ZRInterfaceType_INVOICE, ZRDocType_OFD, M::kInvoiceData2Xlsx_AddXmlData);
                    },
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->InvoiceData2Xlsx_AddData(c, "<x/>", 1)); },
                    true, kRecorded, NotSupported("INVOICEDATATOXLSX_ADDXMLDATA", "OFD"), "false"},
        OutcomeCase{"ExportWithAPdfOpenAsksOfd", [](ProxyFixture& t) { t.Open("PDF"); },
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->InvoiceData2Xlsx_Init(c, 1, 2)); }, true,
                    kForwarded, "OFD", "true"},
        OutcomeCase{"MergeEmptyListKeepsTheEarlierError", nullptr,
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->MergeInvoices(c, Texts(), 1, Options())); },
                    false, kKept, "", "false"},
        OutcomeCase{"MergeNullContext", nullptr,
                    [](IZRApiInvoice* i, IZRApiContext*) {
                        return Shown(i->MergeInvoices(kNoContext, List({"a"}), 1, Options()));
                    },
                    false, kKept, "", "false"},
        OutcomeCase{"MergeWithoutInterface", [](ProxyFixture& t) { t.Unregister(ZRInterfaceType_INVOICE, ZRDocType_OFD); },
                    [](IZRApiInvoice* i, IZRApiContext* c) { return Shown(i->MergeInvoices(c, List({"a"}), 1, Options())); },
                    true, kRecorded, NotSupported("INVOICEMERGE", "OFD"), "false"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.label); });

// ---- the file forms on real files

TEST_F(InvoiceProxyTest, FileFormsFindTheTypeByExtensionThenContent) {
    struct Row {
        const std::string* file;
        const char* type;
    };
    for (const Row& r : {Row{&ofdFile, "OFD"}, Row{&pdfFile, "PDF"}, Row{&pdfNamedOfd, "OFD"}}) {
        SCOPED_TRACE(*r.file);
        EXPECT_EQ(Shown(invoice->InvoiceDataToXml(ctx, r.file->c_str())), "InvoiceDataToXml");
        G_InvoiceInfoData d;
        EXPECT_TRUE(invoice->GetInvoiceData(ctx, r.file->c_str(), d));
        const std::vector<ProbeCall> calls = probe->TakeCalls();
        ASSERT_EQ(calls.size(), 2u);
        for (const ProbeCall& call : calls) EXPECT_EQ(m_host->api->GetDocTypeName(call.docType), std::string(r.type));
        EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
    }
}

TEST_F(InvoiceProxyTest, FileFormsTestTheFlagsOfTheDocumentForms) {
    ClearFlag(ZRInterfaceType_INVOICE, ZRDocType_OFD, M::kInvoiceDataToXmlFromFile);
    ClearFlag(ZRInterfaceType_INVOICE, ZRDocType_OFD, M::kGetInvoiceDataFromFile);
    EXPECT_EQ(Shown(invoice->InvoiceDataToXml(ctx, ofdFile.c_str())), "InvoiceDataToXml");
    ClearFlag(ZRInterfaceType_INVOICE, ZRDocType_OFD, M::kInvoiceDataToXml);
    ClearFlag(ZRInterfaceType_INVOICE, ZRDocType_OFD, M::kGetInvoiceData);
    EXPECT_EQ(Shown(invoice->InvoiceDataToXml(ctx, ofdFile.c_str())), "");
    ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported("INVOICEDATATOXML", "OFD"));
    G_InvoiceInfoData d;
    EXPECT_FALSE(invoice->GetInvoiceData(ctx, ofdFile.c_str(), d));
    ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported("GETINVOICEDATA", "OFD"));
    EXPECT_EQ(probe->TakeCalls().size(), 1u);
}

TEST_F(InvoiceProxyTest, FileOfNoKnownTypeFindsNoInterface) {
    const std::string typeName = m_host->api->GetDocTypeName(ZRDocType_Unknown);
    RecordEarlierError();
    EXPECT_EQ(Shown(invoice->InvoiceDataToXml(ctx, unknownFile.c_str())), "");
    ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported("INVOICEDATATOXML", typeName.c_str()));
    G_InvoiceInfoData d;
    EXPECT_FALSE(invoice->GetInvoiceData(ctx, unknownFile.c_str(), d));
    ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported("GETINVOICEDATA", typeName.c_str()));
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(InvoiceProxyTest, FileFormsNeedNoOpenDocumentAndIgnoreOne) {
    Open("PDF");
    EXPECT_EQ(Shown(invoice->InvoiceDataToXml(ctx, ofdFile.c_str())), "InvoiceDataToXml");
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].docType, ZRDocType_OFD);
}

TEST_F(InvoiceProxyTest, ExportStepsRunOnTheOfdInterfaceWithNothingOpen) {
    const G_InvoiceInfoData d = Record("1");
    EXPECT_TRUE(invoice->InvoiceData2Xlsx_Init(ctx, 1, 2));
    EXPECT_TRUE(invoice->InvoiceData2Xlsx_AddData(ctx, "<eInvoice/>", 3));
    EXPECT_TRUE(invoice->InvoiceData2Xlsx_AddData(ctx, ConstJson("{}"), Options()));
    EXPECT_TRUE(invoice->InvoiceData2Xlsx_AddData(ctx, d, 4, Options()));
    EXPECT_TRUE(invoice->InvoiceData2Xlsx_Done(ctx, 5));
    std::vector<int> positions;
    for (const ProbeCall& call : probe->TakeCalls()) {
        EXPECT_EQ(call.docType, ZRDocType_OFD);
        positions.push_back(call.position);
    }
    EXPECT_EQ(positions, (std::vector<int>{8, 9, 10, 11, 12}));
}

TEST_F(InvoiceProxyTest, TraceNamesAreOnePerMethodName) {
    Open("OFD");
    G_InvoiceInfoData d;
    invoice->GetInvoiceData(ctx, Options());
    invoice->GetInvoiceData(ctx, ofdFile.c_str(), d);
    invoice->GetInvoiceData(ctx, d);
    invoice->InvoiceData2Xlsx_AddData(ctx, "<x/>", 0);
    invoice->InvoiceData2Xlsx_AddData(ctx, ConstJson("{}"), Options());
    invoice->InvoiceData2Xlsx_AddData(ctx, d, 0, Options());
    invoice->MergeInvoices(ctx, List({"a"}), 0, Options());
    const std::string g = "ZRApiInvoice_Proxy::GetInvoiceData", a = "ZRApiInvoice_Proxy::InvoiceData2Xlsx_AddData";
    EXPECT_EQ(Traces("ZRApiInvoice_Proxy::"),
              (std::vector<std::string>{g, g, g, a, a, a, "ZRApiInvoice_Proxy::MergeInvoices"}));
}

TEST_F(InvoiceProxyTest, InvoiceDataToJsonHandsThePluginACopy) {
    Open("OFD");
    G_InvoiceInfoData mine = Record("before");
    std::string seen;
    probe->SetHook([&](const ProbeCall& call) {
        mine.InvoiceNo = "changed while the plugin runs";
        seen = call.args.at(0);
    });
    EXPECT_TRUE(invoice->InvoiceDataToJson(ctx, mine, Options()));
    probe->SetHook(nullptr);
    EXPECT_EQ(seen, std::string(Record("before").ToString().c_str()));
    EXPECT_EQ(std::string(mine.InvoiceNo.c_str()), "changed while the plugin runs");
}

TEST_F(InvoiceProxyTest, UnimplementedOperationsRecordTheirOwnName) {
    // A plugin-side interface that overrides nothing.
    IZRApiInvoice_Dev bare(ZRDocType_OFD);
    G_InvoiceInfoData d;
    EXPECT_EQ(bare.InvoiceDataToXml(ctx).GetLength(), 0);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_IMPLEMENTED);
    EXPECT_STREQ(ctx->GetErrorMessage(), "InvoiceDataToXml isn't implemented");
    EXPECT_TRUE(bare.GetInvoiceType(ctx, 0, Options()).IsEmpty());
    EXPECT_FALSE(bare.MergeInvoices(ctx, List({"a"}), 0, Options()));
    EXPECT_STREQ(ctx->GetErrorMessage(), "MergeInvoices isn't implemented");
}

TEST(InvoiceMethods, DescriptionsCoverTheListButTheNamedOnlyIndices) {
    const ZRProxyMethodSet set = ZRApiInvoice_Proxy::Methods();
    ASSERT_EQ(set.count, 16u);
    for (size_t i = 0; i < set.count; ++i) {
        EXPECT_EQ(std::string(set.methods[i].traceName).rfind("ZRApiInvoice_Proxy::", 0), 0u);
        EXPECT_NE(set.methods[i].methodIndex, M::kGetInvoiceDataFromFile);
        EXPECT_NE(set.methods[i].methodIndex, M::kInvoiceDataToXmlFromFile);
    }
}

}  // namespace
