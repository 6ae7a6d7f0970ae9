// The interface registry: registration codes and log lines, lookups, the
// conversion map and the method-support queries of the proxies.
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "api/ZRApi_Impl.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiForm_Dev.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"
#include "zrofdapi/IZRApi_DevInterface.h"

using namespace zrtest;

namespace {

struct Iface : IZRApi_DevInterface {
    Iface(unsigned char type, ZRDocType doc) : IZRApi_DevInterface(type, doc) {}
};

using Dom = IZRApiDom_Dev;

// The first and last index that has a support flag.
constexpr unsigned char kFirstFlag = 0;
constexpr unsigned char kLastFlag = 254;

struct X2Y : IZRApi_DevX2YInterface {
    X2Y(ZRDocType x, ZRDocType y) : IZRApi_DevX2YInterface(x, y) {}
};

class RegistryTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Core components that register nothing, so every slot starts free.
        m_folder.AddCore("ofdcore", "plain");
        m_folder.AddCore("pdfcore");
        InitIn(m_folder.path());  // names of types are filled by Init
        m_log.Clear();
    }
    ZRApi_Impl* impl() const { return static_cast<ZRApi_Impl*>(m_api); }

    ApiFolder m_folder;
};

}  // namespace

TEST(DevInterface, FlagsAndCopies) {
    Iface a(ZRInterfaceType_DOM, ZRDocType_PDF);
    EXPECT_EQ(a.GetInterfaceType(), ZRInterfaceType_DOM);
    EXPECT_EQ(a.DocType(), ZRDocType_PDF);
    for (int m = 0; m < 256; ++m) EXPECT_FALSE(a.CheckSupportMethod(static_cast<unsigned char>(m)));
    for (int m = 0; m < 256; ++m) a.SetSupportMethod(static_cast<unsigned char>(m));
    EXPECT_TRUE(a.CheckSupportMethod(kFirstFlag));
    EXPECT_TRUE(a.CheckSupportMethod(kLastFlag));
    EXPECT_FALSE(a.CheckSupportMethod(ZRMethodNone));
    a.SetSupportMethod(Dom::kExtractDocument, false);
    Iface b(a);
    EXPECT_EQ(b.GetInterfaceType(), ZRInterfaceType_DOM);
    EXPECT_EQ(b.DocType(), ZRDocType_PDF);
    EXPECT_TRUE(b.CheckSupportMethod(kLastFlag));
    EXPECT_FALSE(b.CheckSupportMethod(Dom::kExtractDocument));

    X2Y c(ZRDocType_CEB, ZRDocType_OFD);
    EXPECT_EQ(c.GetInterfaceType(), ZRInterfaceType_CONVERT);
    EXPECT_EQ(c.DocType(), ZRDocType_CEB);
    EXPECT_EQ(c.GetXDocType(), ZRDocType_CEB);
    EXPECT_EQ(c.GetYDocType(), ZRDocType_OFD);
    c.SetSupportMethod(IZRApiX2Y_Dev::DocToDoc);
    X2Y d(c);
    EXPECT_EQ(d.GetYDocType(), ZRDocType_OFD);
    EXPECT_TRUE(d.CheckSupportMethod(IZRApiX2Y_Dev::DocToDoc));
}

TEST_F(RegistryTest, RegisterAndLookUp) {
    Iface dom(ZRInterfaceType_DOM, ZRDocType_OFD);
    EXPECT_EQ(dev()->RegisterInterface(&dom), 0u);
    EXPECT_TRUE(m_log.Has(Level::Info, "Register interface success, interfaceType(DOM), docType(OFD)"));
    EXPECT_TRUE(m_log.Has(Level::Trace, "ZRApi_Impl::RegisterInterface"));
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), &dom);
    EXPECT_TRUE(m_log.Has(Level::Trace, "GetInterface interfaceType(DOM), docType(OFD)"));

    Iface again(ZRInterfaceType_DOM, ZRDocType_OFD);
    EXPECT_EQ(dev()->RegisterInterface(&again), 0x1000007u);
    EXPECT_TRUE(m_log.Has(Level::Error, "Interface already exists. interfaceType(DOM) docType(OFD)"));
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), &dom);

    // No fallback to ANY.
    Iface any(ZRInterfaceType_RENDER, ZRDocType_ANY);
    EXPECT_EQ(dev()->RegisterInterface(&any), 0u);
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_RENDER, ZRDocType_ANY), &any);
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_RENDER, ZRDocType_PDF), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Not found interface. interfaceType(RENDER) docType(PDF)."));

    EXPECT_EQ(dev()->UnregisterInterface(&dom), 0u);
    EXPECT_EQ(dev()->UnregisterInterface(&any), 0u);
}

TEST_F(RegistryTest, RefusedRegistrations) {
    struct Case {
        unsigned char type;
        ZRDocType doc;
        const char* error;
    };
    const Case cases[] = {
        {0, ZRDocType_OFD, "Unknown interfaceType(0)"},
        {14, ZRDocType_OFD, "Unknown interfaceType(14)"},
        {255, ZRDocType_OFD, "Unknown interfaceType(255)"},
        {ZRInterfaceType_DOM, ZRDocType_Unknown, "Unknown docType(0)"},
        {ZRInterfaceType_DOM, static_cast<ZRDocType>(21), "Unknown docType(21)"},
        {ZRInterfaceType_DOM, static_cast<ZRDocType>(-1), "Unknown docType(-1)"},
    };
    for (const Case& c : cases) {
        Iface i(c.type, c.doc);
        EXPECT_EQ(dev()->RegisterInterface(&i), 0x2000002u) << c.error;
        EXPECT_TRUE(m_log.Has(Level::Error, c.error)) << c.error;
    }
    EXPECT_EQ(dev()->RegisterInterface(nullptr), 0x2000002u);
    // A CONVERT interface must be a conversion interface.
    Iface plain(ZRInterfaceType_CONVERT, ZRDocType_OFD);
    EXPECT_EQ(dev()->RegisterInterface(&plain), 0x2000002u);
    EXPECT_EQ(dev()->GetX2YInterface(ZRDocType_OFD, ZRDocType_Unknown), nullptr);
    EXPECT_EQ(m_log.Count(Level::Info, "Register interface success, interfaceType(CONVERT), xDocType(OFD) yDocType(Unknown)"),
              0);
}

TEST_F(RegistryTest, LookupsOutOfRangeLogNoTrace) {
    EXPECT_EQ(dev()->GetInterface(1, ZRDocType_Unknown), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Unknown docType(0)"));
    EXPECT_EQ(dev()->GetInterface(0, ZRDocType_OFD), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Unknown interfaceType(0)"));
    EXPECT_EQ(dev()->GetInterface(14, ZRDocType_OFD), nullptr);
    EXPECT_EQ(dev()->GetInterface(1, static_cast<ZRDocType>(21)), nullptr);
    EXPECT_EQ(m_log.IndexOf("GetInterface interfaceType(DOM), docType(Unknown)"), -1);
    for (const auto& line : m_log.Texts(Level::Trace)) EXPECT_EQ(line.rfind("GetInterface interfaceType(", 0), std::string::npos);
    // The conversion map is not searched by GetInterface.
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_CONVERT, ZRDocType_OFD), nullptr);
}

TEST_F(RegistryTest, Unregister) {
    Iface dom(ZRInterfaceType_DOM, ZRDocType_OFD);
    Iface other(ZRInterfaceType_DOM, ZRDocType_OFD);
    ASSERT_EQ(dev()->RegisterInterface(&dom), 0u);

    EXPECT_EQ(dev()->UnregisterInterface(&other), 0x1000006u);
    EXPECT_TRUE(m_log.Has(Level::Warning, "Record interface not same with param. interfaceType(DOM) docType(OFD)."));
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), &dom);

    Iface pdf(ZRInterfaceType_DOM, ZRDocType_PDF);
    EXPECT_EQ(dev()->UnregisterInterface(&pdf), 0x1000006u);
    EXPECT_TRUE(m_log.Has(Level::Warning, "Not found interface. interfaceType(DOM) docType(PDF)."));

    // Out of the table's range: not found, not an invalid parameter.
    Iface wide(14, ZRDocType_OFD);
    EXPECT_EQ(dev()->UnregisterInterface(&wide), 0x1000006u);
    EXPECT_TRUE(m_log.Has(Level::Warning, "Not found interface. interfaceType(Unknown) docType(OFD)."));
    Iface noDoc(ZRInterfaceType_DOM, static_cast<ZRDocType>(40));
    EXPECT_EQ(dev()->UnregisterInterface(&noDoc), 0x1000006u);
    EXPECT_EQ(dev()->UnregisterInterface(nullptr), 0x2000002u);

    EXPECT_EQ(dev()->UnregisterInterface(&dom), 0u);
    EXPECT_TRUE(m_log.Has(Level::Info, "Unregister interface success, interfaceType(DOM), docType(OFD)"));
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), nullptr);
    EXPECT_EQ(dev()->UnregisterInterface(&dom), 0x1000006u);
    // The slot is free again.
    EXPECT_EQ(dev()->RegisterInterface(&other), 0u);
    EXPECT_EQ(dev()->UnregisterInterface(&other), 0u);
}

TEST_F(RegistryTest, Conversions) {
    X2Y ofdPdf(ZRDocType_OFD, ZRDocType_PDF);
    EXPECT_EQ(dev()->RegisterInterface(&ofdPdf), 0u);
    EXPECT_TRUE(m_log.Has(Level::Info, "Register interface success, interfaceType(CONVERT), xDocType(OFD) yDocType(PDF)"));
    EXPECT_EQ(dev()->GetX2YInterface(ZRDocType_OFD, ZRDocType_PDF), &ofdPdf);
    EXPECT_TRUE(m_log.Has(Level::Trace, "GetInterface, interfaceType(CONVERT), xDocType(OFD) yDocType(PDF)"));
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_CONVERT, ZRDocType_OFD), nullptr);
    EXPECT_EQ(dev()->GetX2YInterface(ZRDocType_PDF, ZRDocType_OFD), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Not found interface. xDocType(PDF) yDocType(OFD)."));

    X2Y again(ZRDocType_OFD, ZRDocType_PDF);
    EXPECT_EQ(dev()->RegisterInterface(&again), 0x1000007u);
    EXPECT_TRUE(m_log.Has(Level::Error, "Interface already exists. xDocType(OFD) yDocType(PDF)"));

    X2Y badX(ZRDocType_Unknown, ZRDocType_PDF), badY(ZRDocType_OFD, static_cast<ZRDocType>(21));
    EXPECT_EQ(dev()->RegisterInterface(&badX), 0x2000002u);
    EXPECT_TRUE(m_log.Has(Level::Error, "Unknown xDocType(0)"));
    EXPECT_EQ(dev()->RegisterInterface(&badY), 0x2000002u);
    EXPECT_TRUE(m_log.Has(Level::Error, "Unknown yDocType(21)"));
    EXPECT_EQ(dev()->GetX2YInterface(ZRDocType_Unknown, ZRDocType_PDF), nullptr);
    EXPECT_EQ(dev()->GetX2YInterface(ZRDocType_OFD, static_cast<ZRDocType>(25)), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Unknown yDocType(25)"));

    EXPECT_EQ(dev()->UnregisterInterface(&again), 0x1000006u);
    EXPECT_TRUE(m_log.Has(Level::Warning, "Record interface not same with param. xDocType(OFD) yDocType(PDF)."));
    X2Y none(ZRDocType_CEB, ZRDocType_PDF);
    EXPECT_EQ(dev()->UnregisterInterface(&none), 0x1000006u);
    EXPECT_TRUE(m_log.Has(Level::Warning, "Not found interface. xDocType(CEB) yDocType(PDF)."));
    EXPECT_EQ(dev()->UnregisterInterface(&ofdPdf), 0u);
    EXPECT_TRUE(m_log.Has(Level::Info, "Unregister interface success, interfaceType(CONVERT), xDocType(OFD) yDocType(PDF)"));
    EXPECT_EQ(dev()->GetX2YInterface(ZRDocType_OFD, ZRDocType_PDF), nullptr);
}

TEST_F(RegistryTest, MethodSupportQueries) {
    Iface dom(ZRInterfaceType_DOM, ZRDocType_OFD);
    for (int m = kFirstFlag; m <= kLastFlag; ++m) dom.SetSupportMethod(static_cast<unsigned char>(m));
    dom.SetSupportMethod(Dom::kOpenFromStream, false);
    ASSERT_EQ(dev()->RegisterInterface(&dom), 0u);
    X2Y conv(ZRDocType_OFD, ZRDocType_PDF);
    conv.SetSupportMethod(IZRApiX2Y_Dev::DocToDoc);
    ASSERT_EQ(dev()->RegisterInterface(&conv), 0u);
    m_log.Clear();

    struct Case {
        int type, doc, method;
        bool supported;
    };
    const int domType = ZRInterfaceType_DOM, ofd = ZRDocType_OFD, openFile = Dom::kOpenFromFile;
    const Case cases[] = {
        {domType, ofd, openFile, true},
        {domType, ofd, kLastFlag, true},
        {domType, ofd, Dom::kOpenFromStream, false},
        {domType, ofd, ZRMethodNone, false},
        {domType, ZRDocType_PDF, openFile, false},
        {ZRInterfaceType_FORM, ofd, IZRApiForm_Dev::kFillForm, false},
        {ZRInterfaceType_Unknown, ofd, openFile, false},
        {ZRInterfaceTypeCount, ofd, openFile, false},
        {domType, ZRDocType_Unknown, openFile, false},
        {domType, ZRDocTypeCount, openFile, false},
        {domType, -5, openFile, false},
        // Conversions answer through IsX2YMethodSupported only.
        {ZRInterfaceType_CONVERT, ofd, IZRApiX2Y_Dev::DocToDoc, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(impl()->IsInterfaceMethodSupported(static_cast<unsigned char>(c.type), static_cast<ZRDocType>(c.doc),
                                                     static_cast<unsigned char>(c.method)),
                  c.supported)
            << c.type << "/" << c.doc << "/" << c.method;

    EXPECT_TRUE(impl()->IsX2YMethodSupported(ZRDocType_OFD, ZRDocType_PDF, IZRApiX2Y_Dev::DocToDoc));
    EXPECT_FALSE(impl()->IsX2YMethodSupported(ZRDocType_OFD, ZRDocType_PDF, IZRApiX2Y_Dev::FileToFile));
    EXPECT_FALSE(impl()->IsX2YMethodSupported(ZRDocType_OFD, ZRDocType_PDF, 255));
    EXPECT_FALSE(impl()->IsX2YMethodSupported(ZRDocType_PDF, ZRDocType_OFD, IZRApiX2Y_Dev::DocToDoc));
    EXPECT_FALSE(impl()->IsX2YMethodSupported(ZRDocType_Unknown, ZRDocType_PDF, IZRApiX2Y_Dev::DocToDoc));
    EXPECT_FALSE(impl()->IsX2YMethodSupported(ZRDocType_OFD, static_cast<ZRDocType>(99), IZRApiX2Y_Dev::DocToDoc));
    // The queries write nothing to the log.
    EXPECT_TRUE(m_log.Lines().empty());

    dev()->UnregisterInterface(&dom);
    dev()->UnregisterInterface(&conv);
    EXPECT_FALSE(impl()->IsInterfaceMethodSupported(ZRInterfaceType_DOM, ZRDocType_OFD, Dom::kOpenFromFile));
    EXPECT_FALSE(impl()->IsX2YMethodSupported(ZRDocType_OFD, ZRDocType_PDF, IZRApiX2Y_Dev::DocToDoc));
}
