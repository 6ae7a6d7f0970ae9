// The annotation proxy through the real library and the probe plugin: every place
// reaches the plugin operation of its position, refusals on other document types
// and on clear support flags, the pre-sign exception, and the path forms' readers.
#include <dirent.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ProxyTestSupport.h"
#include "modules/ZRApiAnnot_Proxy.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiAnnot.h"
#include "zrofdapi/IZRApiAnnot_Dev.h"

using namespace zrtest;

namespace {

using M = IZRApiAnnot_Dev;
typedef ZRSharedPtr<const ZRJson> Options;

std::string NotSupported(const char* method, const char* type) { return NotSupportedMessage("ANNOT", method, type); }

// Stand-ins for the host's pointers: the proxy passes them on untouched.
ICA_StreamReader* const kReader = reinterpret_cast<ICA_StreamReader*>(0x2000);
void* const kHolder = reinterpret_cast<void*>(0x3000);

CCA_WString Wide(const char* utf8) { return CCA_StringConverter::utf8_to_unicode(utf8); }

// Open file descriptors of the process.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

typedef std::function<std::string(IZRApiAnnot*, IZRApiContext*, const Options&, const char* path)> PlaceCall;

struct Place {
    const char* label;
    const char* method;     // the trace name after "ZRApiAnnot_Proxy::"
    int position;           // 0: no plugin operation
    const char* operation;
    unsigned char flag;     // the support flag it tests
    const char* flagName;   // "" for an unnamed index
    bool hasOptions;
    PlaceCall call;
    std::vector<std::string> args;  // after the context; "*": the options; "reader": a reader
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.label; }

#define ZR_PLACE(body) [](IZRApiAnnot * a, IZRApiContext * c, const Options& o, const char* path) { \
    (void)o;                                                                                          \
    (void)path;                                                                                       \
    return Shown(body);                                                                              \
}

const Place kPlaces[] = {
    {"UpdateAnnotAppearance", "UpdateAnnotAppearance", 2, "UpdateAnnotAppearance", M::kUpdateAnnotAppearance,
     "UPDATEAPPEARANCE", true, ZR_PLACE(a->UpdateAnnotAppearance(c, 11, o)), {"11", "*"}},
    {"QueryAnnots", "QueryAnnots", 3, "QueryAnnots", M::kQueryAnnots, "QUERYANNOTS", true,
     ZR_PLACE(a->QueryAnnots(c, o, 12, -13)), {"*", "12", "-13"}},
    {"RemoveAnnots", "RemoveAnnots", 4, "RemoveAnnots", M::kRemoveAnnots, "REMOVEANNOTS", true,
     ZR_PLACE(a->RemoveAnnots(c, o)), {"*"}},
    {"AddTextWatermark", "AddTextWatermark", 5, "AddTextWatermark", M::kAddTextWatermark, "ADDTEXTWATERMARK", true,
     ZR_PLACE(a->AddTextWatermark(c, 14, o, 15)), {"14", "*", "15"}},
    {"AddPathWatermark", "AddPathWatermark", 0, "", M::kAddPathWatermark, "ADDPATHWATERMARK", true,
     ZR_PLACE(a->AddPathWatermark(c, 16, o, 17)), {}},
    {"AddImageWatermarkValue", "AddImageWatermark", 6, "AddImageWatermark", M::kAddImageWatermark,
     "ADDIMAGEWATERMARK", true, ZR_PLACE(a->AddImageWatermark(c, intptr_t(18), o, 19)), {"18", "*", "19"}},
    {"AddImageWatermarkStream", "AddImageWatermark", 7, "AddImageWatermark", M::kAddImageWatermark,
     "ADDIMAGEWATERMARK", true, ZR_PLACE(a->AddImageWatermark(c, kReader, o, 20)), {"0x2000", "*", "20"}},
    {"AddImageWatermarkWide", "AddImageWatermark", 7, "AddImageWatermark", M::kAddImageWatermark,
     "ADDIMAGEWATERMARK", true, ZR_PLACE(a->AddImageWatermark(c, Wide(path).c_str(), o, 21)), {"reader", "*", "21"}},
    {"AddImageWatermarkUtf8", "AddImageWatermark", 7, "AddImageWatermark", M::kAddImageWatermark,
     "ADDIMAGEWATERMARK", true, ZR_PLACE(a->AddImageWatermark(c, path, o, 22)), {"reader", "*", "22"}},
    {"UpdateTextWatermark", "UpdateTextWatermark", 8, "UpdateTextWatermark", M::kUpdateTextWatermark,
     "UPDATETEXTWATERMARK", true, ZR_PLACE(a->UpdateTextWatermark(c, o)), {"*"}},
    {"UpdateImageWatermarkStream", "UpdateImageWatermark", 9, "UpdateImageWatermark", M::kUpdateImageWatermark,
     "UPDATEIMAGEWATERMARK", true, ZR_PLACE(a->UpdateImageWatermark(c, kReader, o)), {"0x2000", "*"}},
    {"UpdateImageWatermarkWide", "UpdateImageWatermark", 9, "UpdateImageWatermark", M::kUpdateImageWatermark,
     "UPDATEIMAGEWATERMARK", true, ZR_PLACE(a->UpdateImageWatermark(c, Wide(path).c_str(), o)), {"reader", "*"}},
    {"UpdateImageWatermarkUtf8", "UpdateImageWatermark", 9, "UpdateImageWatermark", M::kUpdateImageWatermark,
     "UPDATEIMAGEWATERMARK", true, ZR_PLACE(a->UpdateImageWatermark(c, path, o)), {"reader", "*"}},
    {"RemoveWatermark", "RemoveWatermark", 10, "RemoveWatermark", M::kRemoveWatermark, "REMOVEWATERMARK", true,
     ZR_PLACE(a->RemoveWatermark(c, o)), {"*"}},
    {"ImportAnnots", "ImportAnnots", 11, "ImportAnnots", M::kImportAnnots, "IMPORTANNOTS", true,
     ZR_PLACE(a->ImportAnnots(c, 23, o)), {"23", "*"}},
    {"ExportAnnotsValue", "ExportAnnots", 12, "ExportAnnots", M::kExportAnnots, "EXPORTANNOTS", true,
     ZR_PLACE(a->ExportAnnots(c, intptr_t(24), o)), {"24", "*"}},
    {"ExportAnnotsHolder", "ExportAnnots", 13, "ExportAnnots", M::kExportAnnots, "EXPORTANNOTS", true,
     ZR_PLACE(a->ExportAnnots(c, kHolder, o)), {"0x3000", "*"}},
    {"ProcessPageNumber", "ProcessPageNumber", 14, "ProcessPageNumber", M::kProcessPageNumber, "PROCESSPAGENUMBER",
     true, ZR_PLACE(a->ProcessPageNumber(c, o)), {"*"}},
    {"ProcessPageHeaderFooter", "ProcessPageHeaderFooter", 15, "ProcessPageHeaderFooter",
     M::kProcessPageHeaderFooter, "", true, ZR_PLACE(a->ProcessPageHeaderFooter(c, o)), {"*"}},
    {"AddProtectedAnnot", "AddProtectedAnnot", 16, "AddProtectedAnnot", M::kAddProtectedAnnot, "ADDPROTECTEDANNOT",
     true, ZR_PLACE(a->AddProtectedAnnot(c, 25, o)), {"25", "*"}},
    {"AddPreSignAnnot", "AddPreSignAnnot", 17, "AddPreSignAnnot", M::kAddPreSignAnnot, "", true,
     ZR_PLACE(a->AddPreSignAnnot(c, o)), {"*"}},
    {"ApplyPreSegmentMask", "ApplyPreSegmentMask", 18, "ApplyPreSegmentMask", M::kExportAnnots, "EXPORTANNOTS", true,
     ZR_PLACE(a->ApplyPreSegmentMask(c, 26, o)), {"26", "*"}},
    {"RevertSegmentMaskValue", "RevertSegmentMask", 19, "RevertSegmentMask", M::kExportAnnots, "EXPORTANNOTS", true,
     ZR_PLACE(a->RevertSegmentMask(c, intptr_t(27), o)), {"27", "*"}},
    {"RevertSegmentMaskHolder", "RevertSegmentMask", 20, "RevertSegmentMask", M::kExportAnnots, "EXPORTANNOTS",
     true, ZR_PLACE(a->RevertSegmentMask(c, kHolder, o)), {"0x3000", "*"}},
    {"UndoRedo", "UndoRedo", 21, "UndoRedo", M::kUndoRedo, "UNDOREDO", false, ZR_PLACE(a->UndoRedo(c, 28)), {"28"}},
    {"AddFlowerFaceDraftAnnot", "AddFlowerFaceDraftAnnot", 22, "AddFlowerFaceDraftAnnot",
     M::kAddFlowerFaceDraftAnnot, "ADDFLOWERFACEDRAFTANNOT", true, ZR_PLACE(a->AddFlowerFaceDraftAnnot(c, o)),
     {"*"}},
};

#undef ZR_PLACE

bool IsEmptyAnswer(const std::string& answer) { return answer == "false" || answer == "null"; }

class AnnotProxyTest : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        annot = m_host->api->GetAnnot();
        ASSERT_NE(annot, nullptr);
        image = m_host->File("image.png", "IMAGE-BYTES");
    }
    std::string Run(const Place& p, const Options& options) { return p.call(annot, ctx, options, image.c_str()); }

    IZRApiAnnot* annot = nullptr;
    std::string image;
};

// ---- every place reaches its position on OFD and PDF

class AnnotPlaceTest : public AnnotProxyTest, public ::testing::WithParamInterface<std::tuple<Place, const char*>> {};

TEST_P(AnnotPlaceTest, ReachesItsOperation) {
    const Place& p = std::get<0>(GetParam());
    const char* type = std::get<1>(GetParam());
    Open(type);
    m_log.Clear();
    const Options options = ConstJson("{\"K\":1}");
    const std::string answer = Run(p, options);
    EXPECT_EQ(Traces("ZRApiAnnot_Proxy::"), std::vector<std::string>{std::string("ZRApiAnnot_Proxy::") + p.method});
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    if (p.position == 0) {
        EXPECT_EQ(answer, "false");
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
        return;
    }
    EXPECT_FALSE(IsEmptyAnswer(answer)) << answer;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_ANNOT);
    EXPECT_EQ(calls[0].position, p.position);
    EXPECT_EQ(calls[0].name, p.operation);
    EXPECT_EQ(m_host->api->GetDocTypeName(calls[0].docType), std::string(type));
    EXPECT_EQ(calls[0].options, p.hasOptions ? options.get() : nullptr) << "the same options object";
    ASSERT_EQ(calls[0].args.size(), p.args.size());
    for (size_t i = 0; i < p.args.size(); ++i) {
        if (p.args[i] == "*") continue;
        if (p.args[i] == "reader")
            EXPECT_NE(calls[0].args[i], "nullptr") << i;
        else
            EXPECT_EQ(calls[0].args[i], p.args[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, AnnotPlaceTest, ::testing::Combine(::testing::ValuesIn(kPlaces),
                                                                    ::testing::Values("OFD", "PDF")),
                         [](const ::testing::TestParamInfo<std::tuple<Place, const char*>>& info) {
                             return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param);
                         });

// ---- refusals

class AnnotRefusalTest : public AnnotProxyTest, public ::testing::WithParamInterface<Place> {};

TEST_P(AnnotRefusalTest, OtherTypesAreTurnedAwaySilently) {
    Open("CEB");
    RecordEarlierError();
    EXPECT_TRUE(IsEmptyAnswer(Run(GetParam(), ConstJson("{}"))));
    EXPECT_TRUE(probe->TakeCalls().empty());
    ExpectRecorded(ZR_OK, "");
}

TEST_P(AnnotRefusalTest, ClearFlagIsRecordedByItsName) {
    const Place& p = GetParam();
    Open("OFD");
    ClearFlag(ZRInterfaceType_ANNOT, ZRDocType_OFD, p.flag);
    RecordEarlierError();
    const std::string answer = Run(p, ConstJson("{}"));
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    if (p.flag == M::kAddPreSignAnnot) {
        // Tests no flag.
        EXPECT_EQ(answer, "AddPreSignAnnot");
        EXPECT_EQ(calls.size(), 1u);
        ExpectRecorded(ZR_OK, "");
        return;
    }
    EXPECT_TRUE(IsEmptyAnswer(answer));
    EXPECT_TRUE(calls.empty());
    ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported(p.flagName, "OFD"));
}

TEST_P(AnnotRefusalTest, NoDocumentIsRecorded) {
    RecordEarlierError();
    EXPECT_TRUE(IsEmptyAnswer(Run(GetParam(), ConstJson("{}"))));
    EXPECT_TRUE(probe->TakeCalls().empty());
    ExpectRecorded(ZR_E_DOCUMENT_NOT_OPEN, "Document not open");
}

INSTANTIATE_TEST_SUITE_P(Places, AnnotRefusalTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.label); });

TEST_F(AnnotProxyTest, PreSignWithoutInterfaceRecordsNothing) {
    Open("PDF");
    Unregister(ZRInterfaceType_ANNOT, ZRDocType_PDF);
    RecordEarlierError();
    EXPECT_FALSE(annot->AddPreSignAnnot(ctx, Options()));
    ExpectRecorded(ZR_OK, "");
    // The others say so.
    EXPECT_FALSE(annot->RemoveAnnots(ctx, Options()));
    ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported("REMOVEANNOTS", "PDF"));
}

TEST_F(AnnotProxyTest, NullContextAnswersEmpty) {
    for (const Place& p : kPlaces) {
        EXPECT_TRUE(IsEmptyAnswer(p.call(annot, nullptr, Options(), image.c_str()))) << p.label;
    }
    EXPECT_TRUE(probe->TakeCalls().empty());
}

// ---- the path forms

struct PathForm {
    const char* label;
    bool utf8;
    std::function<bool(IZRApiAnnot*, IZRApiContext*, const char*)> call;  // null path: the null pointer
};

void PrintTo(const PathForm& f, std::ostream* os) { *os << f.label; }

const PathForm kPathForms[] = {
    {"AddImageWatermarkWide", false,
     [](IZRApiAnnot* a, IZRApiContext* c, const char* p) {
         return a->AddImageWatermark(c, p ? Wide(p).c_str() : static_cast<const wchar_t*>(nullptr), Options(), 1);
     }},
    {"AddImageWatermarkUtf8", true,
     [](IZRApiAnnot* a, IZRApiContext* c, const char* p) { return a->AddImageWatermark(c, p, Options(), 1); }},
    {"UpdateImageWatermarkWide", false,
     [](IZRApiAnnot* a, IZRApiContext* c, const char* p) {
         return a->UpdateImageWatermark(c, p ? Wide(p).c_str() : static_cast<const wchar_t*>(nullptr), Options());
     }},
    {"UpdateImageWatermarkUtf8", true,
     [](IZRApiAnnot* a, IZRApiContext* c, const char* p) { return a->UpdateImageWatermark(c, p, Options()); }},
};

class AnnotPathTest : public AnnotProxyTest, public ::testing::WithParamInterface<PathForm> {
protected:
    // The content the plugin reads through the reader it is given ("(null)" for none).
    std::string ReadInPlugin(const char* path, bool throwAfter = false) {
        std::string content = "(not called)";
        probe->SetHook([&](const ProbeCall& call) {
            if (call.args.empty() || call.args[0] == "nullptr") {
                content = "(null)";
            } else {
                auto* reader = reinterpret_cast<ICA_StreamReader*>(std::strtoull(call.args[0].c_str(), nullptr, 16));
                content.assign(static_cast<size_t>(reader->GetSize()), '\0');
                reader->SetPosition(0);
                if (!reader->ReadBlock(&content[0], static_cast<int>(content.size()))) content = "(unreadable)";
            }
            if (throwAfter) throw std::runtime_error("plugin failed");
        });
        lastAnswer = GetParam().call(annot, ctx, path);
        probe->SetHook(nullptr);
        return content;
    }
    bool lastAnswer = false;
};

TEST_P(AnnotPathTest, PluginReadsTheFileThroughTheReaderAndItIsClosedAfterwards) {
    Open("OFD");
    const int before = OpenDescriptors();
    EXPECT_EQ(ReadInPlugin(image.c_str()), "IMAGE-BYTES");
    EXPECT_TRUE(lastAnswer);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_P(AnnotPathTest, ReaderIsDeletedWhenThePluginThrows) {
    Open("PDF");
    const int before = OpenDescriptors();
    EXPECT_EQ(ReadInPlugin(image.c_str(), true), "IMAGE-BYTES");
    EXPECT_FALSE(lastAnswer);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_NE(ctx->GetErrorCode(), ZR_OK);
}

TEST_P(AnnotPathTest, NullPathGivesFalseAndRecordsNothing) {
    Open("OFD");
    RecordEarlierError();
    EXPECT_EQ(ReadInPlugin(nullptr), "(not called)");
    EXPECT_FALSE(lastAnswer);
    EXPECT_TRUE(probe->TakeCalls().empty());
    ExpectRecorded(ZR_OK, "");
}

TEST_P(AnnotPathTest, UnopenablePathGivesThePluginANullReader) {
    Open("OFD");
    EXPECT_EQ(ReadInPlugin(m_host->Path("missing.png").c_str()), "(null)");
    EXPECT_TRUE(lastAnswer);
    EXPECT_EQ(ReadInPlugin(""), "(null)");
    if (GetParam().utf8) {
        EXPECT_EQ(ReadInPlugin("\xff\xfe.png"), "(null)");
    }
}

TEST_P(AnnotPathTest, ChecksComeBeforeThePath) {
    Open("CEB");
    EXPECT_EQ(ReadInPlugin(nullptr), "(not called)");
    EXPECT_EQ(ReadInPlugin(image.c_str()), "(not called)");
    EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
}

INSTANTIATE_TEST_SUITE_P(Forms, AnnotPathTest, ::testing::ValuesIn(kPathForms),
                         [](const ::testing::TestParamInfo<PathForm>& info) { return std::string(info.param.label); });

// ---- the lists

struct Operation {
    int slot;
    const char* name;
};
#define ZR_TEST_OPERATION(slot, R, op, params, args) {slot, #op},
const Operation kOperations[] = {ZR_ANNOT_OPERATIONS(ZR_TEST_OPERATION)};
#undef ZR_TEST_OPERATION

TEST(AnnotOperationList, EveryOperationHasItsRowInThePlaceTable) {
    for (const Operation& op : kOperations) {
        bool found = false;
        for (const Place& p : kPlaces) found = found || (p.position == op.slot && op.name == std::string(p.operation));
        EXPECT_TRUE(found) << "slot " << op.slot << " " << op.name;
    }
    EXPECT_EQ(sizeof kOperations / sizeof *kOperations, 21u);
    EXPECT_EQ(sizeof kPlaces / sizeof *kPlaces, 26u);
}

TEST(AnnotMethods, OneDescriptionPerPlace) {
    const ZRProxyMethodSet set = ZRApiAnnot_Proxy::Methods();
    ASSERT_EQ(set.count, 26u);
    for (size_t i = 0; i < set.count; ++i)
        EXPECT_EQ(std::string(set.methods[i].traceName), std::string("ZRApiAnnot_Proxy::") + kPlaces[i].method);
}

}  // namespace
