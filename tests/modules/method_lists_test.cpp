// The module method lists of the `_Dev` headers are the one source of the
// method-name table and of the proxies' descriptions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modules/ZRApiAnnot_Proxy.h"
#include "modules/ZRApiDataExtraction_Proxy.h"
#include "modules/ZRApiDom_Proxy.h"
#include "modules/ZRApiForm_Proxy.h"
#include "modules/ZRApiInvoice_Proxy.h"
#include "modules/ZRApiOES_Proxy.h"
#include "modules/ZRApiOfficial_Proxy.h"
#include "modules/ZRApiRender_Proxy.h"
#include "modules/ZRApiSign_Proxy.h"
#include "modules/ZRApiStandardCheck_Proxy.h"
#include "modules/ZRApiX2Y_Proxy.h"
#include "zrofdapi/IZRApiAnnot_Dev.h"
#include "zrofdapi/IZRApiDataExtraction_Dev.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiForm_Dev.h"
#include "zrofdapi/IZRApiInvoice_Dev.h"
#include "zrofdapi/IZRApiOES_Dev.h"
#include "zrofdapi/IZRApiOfficial_Dev.h"
#include "zrofdapi/IZRApiRender_Dev.h"
#include "zrofdapi/IZRApiSign_Dev.h"
#include "zrofdapi/IZRApiStandardCheck_Dev.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"
#include "zrofdapi/ZRMethodName.h"

namespace {

struct Listed {
    unsigned char interfaceType;
    unsigned char index;
    const char* name;
};

#define ZR_TEST_LISTED(type, id, index, name) {type, index, name},
const Listed kListed[] = {
    ZR_DOM_METHODS(ZR_TEST_LISTED, ZRInterfaceType_DOM)
    ZR_X2Y_METHODS(ZR_TEST_LISTED, ZRInterfaceType_CONVERT)
    ZR_FORM_METHODS(ZR_TEST_LISTED, ZRInterfaceType_FORM)
    ZR_INVOICE_METHODS(ZR_TEST_LISTED, ZRInterfaceType_INVOICE)
    ZR_OES_METHODS(ZR_TEST_LISTED, ZRInterfaceType_OES)
    ZR_OFFICIAL_METHODS(ZR_TEST_LISTED, ZRInterfaceType_OFFICIAL)
    ZR_SIGN_METHODS(ZR_TEST_LISTED, ZRInterfaceType_SIGN)
    ZR_DATAEXTRACTION_METHODS(ZR_TEST_LISTED, ZRInterfaceType_DATAEXTRACTION)
    ZR_ANNOT_METHODS(ZR_TEST_LISTED, ZRInterfaceType_ANNOT)
    ZR_RENDER_METHODS(ZR_TEST_LISTED, ZRInterfaceType_RENDER)
    ZR_STANDARDCHECK_METHODS(ZR_TEST_LISTED, ZRInterfaceType_STANDARDCHECK)
};
#undef ZR_TEST_LISTED

TEST(MethodLists, EveryListedMethodHasItsNameInTheTable) {
    for (const Listed& m : kListed) EXPECT_STREQ(m.name, GetMethodName(m.interfaceType, m.index)) << int(m.index);
}

TEST(MethodLists, TheTableNamesNothingBesideTheLists) {
    for (unsigned char type : {ZRInterfaceType_DOM, ZRInterfaceType_CONVERT, ZRInterfaceType_FORM, ZRInterfaceType_OES,
                               ZRInterfaceType_OFFICIAL, ZRInterfaceType_SIGN,
                               ZRInterfaceType_INVOICE, ZRInterfaceType_DATAEXTRACTION, ZRInterfaceType_ANNOT,
                               ZRInterfaceType_RENDER, ZRInterfaceType_STANDARDCHECK}) {
        std::set<int> named;
        for (const Listed& m : kListed)
            if (m.interfaceType == type && *m.name) named.insert(m.index);
        for (int i = 0; i < 256; ++i) {
            const bool inTable = *GetMethodName(type, static_cast<unsigned char>(i)) != '\0';
            EXPECT_EQ(named.count(i) == 1, inTable) << "type " << int(type) << " index " << i;
        }
    }
}

TEST(MethodLists, DomDescriptionsCoverTheListAndComeFromIt) {
    std::set<int> listed;
    for (const Listed& m : kListed)
        if (m.interfaceType == ZRInterfaceType_DOM) listed.insert(m.index);
    const ZRProxyMethodSet set = ZRApiDom_Proxy::Methods();
    ASSERT_GT(set.count, 0u);
    std::set<int> described;
    for (size_t i = 0; i < set.count; ++i) {
        const ZRProxyMethod& m = set.methods[i];
        EXPECT_EQ(listed.count(m.methodIndex), 1u) << m.traceName << " has an index outside the list";
        EXPECT_EQ(std::string(m.traceName).rfind("ZRApiDom_Proxy::", 0), 0u) << m.traceName;
        described.insert(m.methodIndex);
    }
    EXPECT_EQ(described, listed);
}

// Every description of the other proxies names the proxy and an index of its list
// (or none, for the seal system's untested forwarders and the conversions), and
// together they cover the list but the indices used elsewhere.
struct ProxyDescriptions {
    const char* prefix;
    unsigned char interfaceType;
    ZRProxyMethodSet (*methods)();
    std::set<int> elsewhere;
};

TEST(MethodLists, ProxyDescriptionsCoverTheirLists) {
    std::set<int> conversions;
    for (const Listed& m : kListed)
        if (m.interfaceType == ZRInterfaceType_CONVERT) conversions.insert(m.index);
    const ProxyDescriptions proxies[] = {
        {"ZRApiForm_Proxy::", ZRInterfaceType_FORM, ZRApiForm_Proxy::Methods, {}},
        {"ZRApiOES_Proxy::", ZRInterfaceType_OES, ZRApiOES_Proxy::Methods, {}},
        {"ZRApiAnnot_Proxy::", ZRInterfaceType_ANNOT, ZRApiAnnot_Proxy::Methods, {}},
        {"ZRApiOfficial_Proxy::", ZRInterfaceType_OFFICIAL, ZRApiOfficial_Proxy::Methods, {}},
        {"ZRApiSign_Proxy::", ZRInterfaceType_SIGN, ZRApiSign_Proxy::Methods, {}},
        {"ZRApiDataExtraction_Proxy::", ZRInterfaceType_DATAEXTRACTION, ZRApiDataExtraction_Proxy::Methods, {}},
        {"ZRApiRender_Proxy::", ZRInterfaceType_RENDER, ZRApiRender_Proxy::Methods, {}},
        {"ZRApiStandardCheck_Proxy::", ZRInterfaceType_STANDARDCHECK, ZRApiStandardCheck_Proxy::Methods, {}},
        {"ZRApiInvoice_Proxy::", ZRInterfaceType_INVOICE, ZRApiInvoice_Proxy::Methods,
         {IZRApiInvoice_Dev::kGetInvoiceDataFromFile, IZRApiInvoice_Dev::kInvoiceDataToXmlFromFile}},
        {"ZRApiX2Y_Proxy::", ZRInterfaceType_CONVERT, ZRApiX2Y_Proxy::Methods, conversions},
    };
    for (const ProxyDescriptions& p : proxies) {
        std::set<int> expected, described;
        for (const Listed& m : kListed)
            if (m.interfaceType == p.interfaceType && !p.elsewhere.count(m.index)) expected.insert(m.index);
        const ZRProxyMethodSet set = p.methods();
        ASSERT_GT(set.count, 0u) << p.prefix;
        for (size_t i = 0; i < set.count; ++i) {
            EXPECT_EQ(std::string(set.methods[i].traceName).rfind(p.prefix, 0), 0u) << set.methods[i].traceName;
            if (set.methods[i].methodIndex == ZRMethodNone) continue;
            EXPECT_EQ(expected.count(set.methods[i].methodIndex), 1u) << set.methods[i].traceName;
            described.insert(set.methods[i].methodIndex);
        }
        EXPECT_EQ(described, expected) << p.prefix;
    }
}

TEST(MethodLists, EnumeratorsAreTheListedIndices) {
    EXPECT_EQ(IZRApiDom_Dev::kGetMetadata, 13);
    EXPECT_EQ(IZRApiDom_Dev::kSplitDocument, 31);
    EXPECT_EQ(IZRApiDom_Dev::kAddEditionByMode, 41);
    EXPECT_EQ(IZRApiX2Y_Dev::FileToFile, 1);
    EXPECT_EQ(IZRApiX2Y_Dev::DocToDoc, 9);
    EXPECT_EQ(IZRApiForm_Dev::kRemoveLastEndorsment, 6);
    EXPECT_EQ(IZRApiOES_Dev::kGetTimeStampInfo, 30);
    EXPECT_EQ(IZRApiOfficial_Dev::kUpdateOfficialMetadata, 6);
    EXPECT_EQ(IZRApiSign_Dev::kGetSignatureValue, 29);
    EXPECT_EQ(IZRApiSign_Dev::kHalfSignAddSignedValue, 32);
    EXPECT_EQ(IZRApiAnnot_Dev::kAddPreSignAnnot, 14);
    EXPECT_EQ(IZRApiAnnot_Dev::kAddFlowerFaceDraftAnnot, 17);
}

}  // namespace
