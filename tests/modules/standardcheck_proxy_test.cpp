// The standard-check proxy through the real library and the probe plugin: every
// public place reaches the plugin operation at place + 1, where each form takes
// its document type from, the support flags, the callback and a null context.
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "OfdWriter.h"
#include "ProxyTestSupport.h"
#include "modules/ZRApiStandardCheck_Proxy.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiStandardCheck.h"
#include "zrofdapi/IZRApiStandardCheck_Dev.h"

using namespace zrtest;

namespace {

using M = IZRApiStandardCheck_Dev;
using Options = IZRApiStandardCheck::Options;
using Json = IZRApiStandardCheck::Json;

// Builds the expected refusal text with the module name fixed, so a test gives just the method and
// the type. The method part depends on the operation: the tests below expect an empty one for
// OFDDocumentRepair and PDF2OFDA, but a filled one for OFD2OFDA.
std::string NotSupported(const char* method, const char* type) { return NotSupportedMessage("STANDARDCHECK", method, type); }

// Does nothing on purpose: the tests look at whether a non-null callback is forwarded, not at what
// it does.
void Progress(void*, int, const char*) {}

// Streams the tests read: memory readers over their own bytes.
struct Bytes {
    // The reader works on the memory of the member string, so the string is filled first and must
    // not change while the reader is in use. The false flag goes with memory that the string
    // itself frees.
    explicit Bytes(std::string b) : bytes(std::move(b)) {
        reader = CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
    }
    // Deletes the reader in the destructor body, before the members go, so the bytes it points to
    // are still there.
    ~Bytes() { delete reader; }
    std::string bytes;
    ICA_StreamReader* reader;
};

// Builds the one-page package on the first call and gives out the same string afterwards, so the
// loops can ask for it cheaply.
const std::string& OfdZip() {
    static const std::string zip = OfdWriter::Simple(1).build();
    return zip;
}
// Starts with the five bytes "%PDF-", by which the stream forms find the type PDF. No extension or
// option helps them there.
const char kPdf[] = "%PDF-1.7\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n";

class StandardCheckTest : public ProxyFixture {
protected:
    // The module is taken after the base set-up because it comes from the host made there. A null
    // module fails the assertion, and the test body is then skipped.
    void SetUp() override {
        ProxyFixture::SetUp();
        check = m_host->api->GetStandardCheck();
        ASSERT_NE(check, nullptr);
    }
    // The one call the probe recorded: the type of the interface that ran, or "none".
    std::string RanOn() {
        // Taking the calls also empties the probe's record, so a second RanOn without a new call
        // in between answers "none". Tests use this to check several operations one after the
        // other.
        const std::vector<ProbeCall> calls = probe->TakeCalls();
        if (calls.empty()) return "none";
        // More than one recorded call is reported as a failure, but the type of the first is still
        // returned, so the caller's own comparison runs too.
        EXPECT_EQ(calls.size(), 1u);
        return m_host->api->GetDocTypeName(calls[0].docType);
    }
    IZRApiStandardCheck* check = nullptr;
};

// ---- every place, in the Part's order, reaches plugin position place + 1

struct Place {
    // Number of the operation, counted from 1. The plugin position is one higher: place 16 arrives
    // as position 17.
    int place;
    const char* name;
};
// Written out by hand rather than taken from the operation list, so a reordered or missing
// operation shows up as a difference. Forms that share a name have separate rows, since each has
// its own plugin position.
const Place kPlaces[] = {
    {1, "SetStandardCheckCallback"}, {2, "DocStandardCheck"}, {3, "DocStandardCheck"}, {4, "OFDDocumentRepair"},
    {5, "OFDDocumentRepair"}, {6, "OFDDocumentRepair"}, {7, "OFD2OFDA"}, {8, "OFD2OFDA"},
    {9, "OFDAStandardCheck"}, {10, "OFDAStandardCheck"}, {11, "OFDAStandardCheck"}, {12, "IsOFDADocument"},
    {13, "GJBDocStandardCheck"}, {14, "GJBDocStandardCheck"}, {15, "GJBArchivePackageCheck"},
    {16, "GJBSignedDataCheck"}, {17, "GJBSignedDataCheck"}, {18, "FileDataFormatCheck"}, {19, "DZSignedDataCheck"},
    {20, "DZFixedLayoutDocCheck"}, {21, "OPGZipCheck"}, {22, "GetStandardCnfData"}, {23, "AddStandardCnfData"},
    {24, "UpdateStandardCnfData"}, {25, "DelStandardCnfData"}, {26, "ReloadStandardCnfData"}, {27, "PDF2OFDA"},
    {28, "PDF2OFDA"}, {29, "OFDInvoiceCheck"},
};

// One signature for operations with different parameters. A lambda without captures converts to
// it, which lets the calls stand in a plain array.
typedef void (*PlaceCall)(IZRApiStandardCheck*, IZRApiContext*, const Options&, ICA_StreamReader*);

// Places 2 to 29 with the context, the options, an OFD path, an OFD stream and
// the values 7 where they take them.
#define ZR_TEST_PLACE(slot, R, op, params, args)                                                    \
    [](IZRApiStandardCheck* sc, IZRApiContext* context, const Options& given, ICA_StreamReader* s) { \
        CallWithArguments([sc] params { return sc->op args; }, [&](auto& value) {                  \
            using T = std::decay_t<decltype(value)>;                                                \
            if constexpr (std::is_same<T, IZRApiContext*>::value) value = context;                  \
            if constexpr (std::is_same<T, Options>::value) value = given;                           \
            if constexpr (std::is_same<T, CCA_String>::value) value = "checked.ofd";                \
            if constexpr (std::is_same<T, ICA_StreamReader*>::value) value = s;                     \
            if constexpr (std::is_same<T, intptr_t>::value) value = 7;                              \
        });                                                                                         \
    },
// The operation list expands to one lambda per operation. Inside it, CallWithArguments hands every
// argument to the generic lambda, which fills it by its decayed type: a CCA_String becomes
// "checked.ofd", an intptr_t becomes 7, and a type without a branch keeps the value it came with.
// The callback setter is not in the list, so entry 0 is place 2.
const PlaceCall kCalls[] = {ZR_STANDARDCHECK_OPERATIONS(ZR_TEST_PLACE)};
#undef ZR_TEST_PLACE

// Opens an OFD document and also passes an OFD path and an OFD stream, so the expected type is OFD
// wherever an operation takes it from. What can differ is the position and the name.
TEST_F(StandardCheckTest, EveryPlaceReachesPositionPlacePlusOne) {
    // Guards the index shift used below: 28 calls plus the callback setter must make the 29 rows
    // of kPlaces. Otherwise kPlaces[k + 1] would pair a call with the wrong row or run past the
    // end.
    ASSERT_EQ(sizeof kCalls / sizeof *kCalls + 1, sizeof kPlaces / sizeof *kPlaces);
    Open("OFD");
    check->SetStandardCheckCallback(Progress, nullptr);
    std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].position, 2);
    EXPECT_EQ(calls[0].name, "SetStandardCheckCallback");
    const Options options = ConstJson("{\"K\":4}");
    for (size_t k = 0; k < sizeof kCalls / sizeof *kCalls; ++k) {
        const Place& p = kPlaces[k + 1];
        SCOPED_TRACE(p.name);
        // A new reader for every operation, so no call sees a stream that an earlier one has
        // moved.
        Bytes ofd(OfdZip());
        kCalls[k](check, ctx, options, ofd.reader);
        // Emptying the record in each round is what makes the expected size 1 every time.
        calls = probe->TakeCalls();
        ASSERT_EQ(calls.size(), 1u) << "place " << p.place;
        EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_STANDARDCHECK);
        EXPECT_EQ(calls[0].position, p.place + 1);
        EXPECT_EQ(calls[0].name, p.name);
        EXPECT_EQ(calls[0].docType, ZRDocType_OFD);
        // Operations without options, such as IsOFDADocument, have no argument text with the key
        // and skip the check. For the others the pointers are compared, so an equal copy of the
        // options would fail.
        for (const std::string& a : calls[0].args) {
            if (a.find("\"K\"") != std::string::npos) {
                EXPECT_EQ(calls[0].options, options.get());
            }
        }
    }
}

// Covers places 16 and 17, a path form and a stream form, which arrive at positions 17 and 18. No
// document is open, and both arguments say PDF, by extension or by content.
TEST_F(StandardCheckTest, BothSignedDataFormsPassTheirArgumentUnchanged) {
    Bytes pdf(kPdf);
    EXPECT_TRUE(check->GJBSignedDataCheck(ctx, CCA_String("a.pdf"), Options(), 3));
    EXPECT_TRUE(check->GJBSignedDataCheck(ctx, pdf.reader, Options(), 4));
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].position, 17);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"a.pdf", "null", "3"}));
    EXPECT_EQ(calls[1].position, 18);
    // A stream is recorded as its address, which changes from run to run, so only the prefix "0x"
    // is compared.
    EXPECT_EQ(calls[1].args[0].rfind("0x", 0), 0u);
    // Neither argument chooses the type: both reach OFD.
    EXPECT_EQ(calls[0].docType, ZRDocType_OFD);
    EXPECT_EQ(calls[1].docType, ZRDocType_OFD);
}

// ---- where the type comes from

struct SourceCase {
    // Also serves as the suffix of the generated test name, so it must be unique and made of
    // characters that are valid in an identifier.
    const char* label;
    // Takes the module and the context as parameters because the table is built before a fixture
    // exists that could supply them.
    std::function<bool(IZRApiStandardCheck*, IZRApiContext*)> call;
    const char* ranOn;  // the interface asked, "none" when the call stopped
    ZRErrorCode code;
    std::string message;
};

// Found by the test library through the argument's namespace. It makes a failing row print its
// label instead of the raw bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.label; }

class TypeSourceTest : public StandardCheckTest, public ::testing::WithParamInterface<SourceCase> {};

// The return value must agree with the probe: true when an interface ran, false when the call
// stopped in the proxy. The error code and the message are compared in successful rows too, where
// they must be ZR_OK and empty.
TEST_P(TypeSourceTest, Row) {
    const SourceCase& c = GetParam();
    EXPECT_EQ(c.call(check, ctx), std::string(c.ranOn) != "none");
    EXPECT_EQ(RanOn(), c.ranOn);
    EXPECT_EQ(ctx->GetErrorCode(), c.code);
    EXPECT_EQ(std::string(ctx->GetErrorMessage()), c.message);
}

// The option always says PDF, so a path that leads to another type proves that the path decides:
// "x.ofd" still runs on OFD.
bool RepairPath(IZRApiStandardCheck* s, IZRApiContext* c, const char* path) {
    return s->OFDDocumentRepair(c, CCA_String(path), 0, ConstJson("{\"DocType\":\"PDF\"}"));
}
// Counterpart of RepairPath for streams, with the same option that must lose against the content.
// The bytes live until the call has returned, which is as long as the reader is needed.
bool ToArchive(IZRApiStandardCheck* s, IZRApiContext* c, const std::string& bytes) {
    Bytes b(bytes);
    return s->OFD2OFDA(c, b.reader, 0, ConstJson("{\"DocType\":\"PDF\"}"));
}

// Rows come in groups: type by extension, type by content, the open document's type, and a fixed
// type. An extension is matched without regard to case, and "x.mfd" counts as OFD. A path or
// stream that gives no type stops with the type name "Unknown", while a document form without a
// document stops with ZR_E_DOCUMENT_NOT_OPEN instead.
INSTANTIATE_TEST_SUITE_P(
    Rows, TypeSourceTest,
    ::testing::Values(
        SourceCase{"PathPdf", [](IZRApiStandardCheck* s, IZRApiContext* c) { return RepairPath(s, c, "x.pdf"); }, "PDF",
                   ZR_OK, ""},
        SourceCase{"PathPdfUpperCase", [](IZRApiStandardCheck* s, IZRApiContext* c) { return RepairPath(s, c, "X.PDF"); },
                   "PDF", ZR_OK, ""},
        SourceCase{"PathMfd", [](IZRApiStandardCheck* s, IZRApiContext* c) { return RepairPath(s, c, "x.mfd"); }, "OFD",
                   ZR_OK, ""},
        SourceCase{"PathOfdOptionIgnored",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) { return RepairPath(s, c, "x.ofd"); }, "OFD", ZR_OK, ""},
        SourceCase{"PathUnlisted", [](IZRApiStandardCheck* s, IZRApiContext* c) { return RepairPath(s, c, "x.zzz"); },
                   "none", ZR_E_NOT_SUPPORTED, NotSupported("", "Unknown")},
        SourceCase{"PathWithoutExtension",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) {
                       return s->OFD2OFDA(c, CCA_String("/tmp/noext"), 0, Options());
                   },
                   "none", ZR_E_NOT_SUPPORTED, NotSupported("OFD2OFDA", "Unknown")},
        SourceCase{"PathEmpty",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) { return s->OFD2OFDA(c, CCA_String(""), 0, Options()); },
                   "none", ZR_E_NOT_SUPPORTED, NotSupported("OFD2OFDA", "Unknown")},
        SourceCase{"StreamPdf", [](IZRApiStandardCheck* s, IZRApiContext* c) { return ToArchive(s, c, kPdf); }, "PDF",
                   ZR_OK, ""},
        SourceCase{"StreamOfdOptionIgnored",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) { return ToArchive(s, c, OfdZip()); }, "OFD", ZR_OK, ""},
        SourceCase{"StreamNull",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) {
                       // The cast selects the stream form among the overloads by its type.
                       return s->PDF2OFDA(c, static_cast<ICA_StreamReader*>(nullptr), 0, Options(), 0);
                   },
                   "none", ZR_E_NOT_SUPPORTED, NotSupported("", "Unknown")},
        SourceCase{"DocumentFormWithoutDocument",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) { return s->DocStandardCheck(c, Options(), 0); }, "none",
                   ZR_E_DOCUMENT_NOT_OPEN, "Document not open"},
        SourceCase{"PathFormWithoutDocument",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) {
                       // Same operation as in the row before, also without an open document. The
                       // path supplies the type here, so the call goes through.
                       return s->DocStandardCheck(c, CCA_String("a.ofd"), Options(), 0);
                   },
                   "OFD", ZR_OK, ""},
        SourceCase{"FixedWithoutDocument",
                   [](IZRApiStandardCheck* s, IZRApiContext* c) { return s->GJBDocStandardCheck(c, Options(), 0); }, "OFD",
                   ZR_OK, ""}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.label); });

// With a PDF open, the asked type tells the two kinds of operation apart: a fixed form that looked
// at the document would run on PDF.
TEST_F(StandardCheckTest, FixedFormsAskOfdWhileAPdfIsOpen) {
    Open("PDF");
    EXPECT_TRUE(check->GJBDocStandardCheck(ctx, 1, Options(), 0));
    EXPECT_EQ(RanOn(), "OFD");
    EXPECT_TRUE(check->IsOFDADocument(ctx));
    EXPECT_EQ(RanOn(), "OFD");
    // The document forms take the open document's type.
    EXPECT_TRUE(check->OFDAStandardCheck(ctx, Options(), 0));
    EXPECT_EQ(RanOn(), "PDF");
}

// To find the type the proxy must look at the start of the data, although the reader stands behind
// "%PDF-". It has to put the position back to 5 before the plugin gets the stream.
TEST_F(StandardCheckTest, TheStreamReachesThePluginWhereTheCallerLeftIt) {
    Bytes pdf(kPdf);
    ASSERT_TRUE(pdf.reader->SetPosition(5));
    EXPECT_TRUE(check->OFD2OFDA(ctx, pdf.reader, 0, Options()));
    EXPECT_EQ(pdf.reader->GetPosition(), 5);
    EXPECT_EQ(RanOn(), "PDF");
}

// ---- support flags

TEST_F(StandardCheckTest, OnlyFlagOneSet) {
    IZRApi_DevInterface* ofd = probe->Interface(ZRInterfaceType_STANDARDCHECK, ZRDocType_OFD);
    // Starts at 2 and so leaves flag 1 as it was. DocStandardCheck depends on that flag,
    // OFDDocumentRepair on one of the cleared ones.
    for (int m = 2; m < 255; ++m) ofd->SetSupportMethod(static_cast<unsigned char>(m), false);
    Open("OFD");
    EXPECT_TRUE(check->DocStandardCheck(ctx, Options(), 0));
    EXPECT_EQ(RanOn(), "OFD");
    EXPECT_FALSE(check->OFDDocumentRepair(ctx, Options()));
    EXPECT_EQ(RanOn(), "none");
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_EQ(std::string(ctx->GetErrorMessage()), NotSupported("", "OFD"));
}

// With the flags from 1 on cleared, even DocStandardCheck is refused. The type was found before
// that, so the messages name OFD and not "Unknown".
TEST_F(StandardCheckTest, NamedRowsCarryTheirNames) {
    IZRApi_DevInterface* ofd = probe->Interface(ZRInterfaceType_STANDARDCHECK, ZRDocType_OFD);
    for (int m = 1; m < 255; ++m) ofd->SetSupportMethod(static_cast<unsigned char>(m), false);
    Open("OFD");
    Bytes zip(OfdZip());
    // The lambdas capture by reference, so the stream and the fixture members must outlive the
    // table. The expected names are upper case, unlike the method names that the probe records.
    const std::vector<std::pair<std::function<bool()>, std::string>> rows = {
        {[&] { return check->DocStandardCheck(ctx, Options(), 0); }, "DOCSTANDARDCHECK"},
        {[&] { return check->OFD2OFDA(ctx, zip.reader, 0, Options()); }, "OFD2OFDA"},
        {[&] { return check->OFDAStandardCheck(ctx, Options(), 0); }, "OFDASTANDARDCHECK"},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(row.first());
        EXPECT_EQ(std::string(ctx->GetErrorMessage()), NotSupported(row.second.c_str(), "OFD"));
    }
}

// ---- the callback

TEST_F(StandardCheckTest, CallbackCases) {
    RecordEarlierError();
    check->SetStandardCheckCallback(nullptr, this);
    EXPECT_TRUE(probe->TakeCalls().empty());
    ExpectEarlierErrorKept();

    // Every flag clear: still forwarded.
    IZRApi_DevInterface* ofd = probe->Interface(ZRInterfaceType_STANDARDCHECK, ZRDocType_OFD);
    for (int m = 1; m < 255; ++m) ofd->SetSupportMethod(static_cast<unsigned char>(m), false);
    RecordEarlierError();
    check->SetStandardCheckCallback(Progress, this);
    std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"callback", calls[0].args[1]}));
    ExpectEarlierErrorKept();

    // PDF still has an interface in this fixture, yet nothing is recorded: the callback goes to
    // the OFD interface and has no substitute.
    Unregister(ZRInterfaceType_STANDARDCHECK, ZRDocType_OFD);
    RecordEarlierError();
    check->SetStandardCheckCallback(Progress, this);
    EXPECT_TRUE(probe->TakeCalls().empty());
    ExpectEarlierErrorKept();
    // Three calls, three traces: the entry is logged even when nothing is forwarded.
    EXPECT_EQ(m_log.Count(Level::Trace, "ZRApiStandardCheck_Proxy::SetStandardCheckCallback"), 3);
}

// ---- a null context

TEST_F(StandardCheckTest, ANullContextGivesEveryEmptyResult) {
    RecordEarlierError();
    Bytes ofd(OfdZip());
    for (const PlaceCall& call : kCalls) call(check, nullptr, Options(), ofd.reader);
    EXPECT_TRUE(probe->TakeCalls().empty());
    ExpectEarlierErrorKept();
    const Json data = check->GetStandardCnfData(nullptr);
    // Pins the exact form of the empty result: the pointer is null, yet its use count is above
    // zero.
    EXPECT_TRUE(data.isNull());
    EXPECT_GT(data.use_count(), 0);
    EXPECT_FALSE(check->OFDInvoiceCheck(nullptr, Options(), 0));
}

// The set leaves out the callback setter, so the index is the place minus 2: DocStandardCheck,
// place 2, is at 0 and OFDInvoiceCheck, place 29, at 27.
TEST(StandardCheckMethods, OneDescriptionPerOperation) {
    const ZRProxyMethodSet set = ZRApiStandardCheck_Proxy::Methods();
    EXPECT_EQ(set.count, 28u);
    EXPECT_STREQ(set.methods[0].traceName, "ZRApiStandardCheck_Proxy::DocStandardCheck");
    EXPECT_STREQ(set.methods[27].traceName, "ZRApiStandardCheck_Proxy::OFDInvoiceCheck");
}

}  // namespace
