// The certificate functions of the utility library on certificates made here.
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestCerts.h"
#include "zrutility/ZRCert.h"

using namespace zrtest;

namespace {

const char* const kPassword = kTestCertPassword;

class CertTest : public ::testing::Test {
protected:
    static const TestCert& Cert() { return SharedTestCert(); }

    static CertInfo Marked() {
        CertInfo info;
        info.subject = "untouched";
        return info;
    }

    TempDir dir;
};

void ExpectDescribes(const CertInfo& info, const TestCert& cert) {
    EXPECT_EQ(std::string(info.subject.c_str()), "O=Test,CN=Test Signer");
    EXPECT_EQ(std::string(info.issuer.c_str()), "O=Test,CN=Test Signer");
    EXPECT_EQ(std::string(info.serialNumber.c_str()), cert.serialHex);
    EXPECT_EQ(std::string(info.certificate.c_str()), cert.derBase64);
    EXPECT_EQ(std::string(info.signatureAlgorithm.c_str()), "ecdsa-with-SHA256");
    EXPECT_EQ(std::string(info.publicKeyAlgorithm.c_str()), "id-ecPublicKey");
    EXPECT_FALSE(info.publicKey.IsEmpty());
    EXPECT_EQ(info.version, 3);
    EXPECT_EQ(info.notBefore.GetLength(), 19);
    EXPECT_LT(info.notBefore.Compare(info.notAfter), 0);
}

TEST_F(CertTest, ParsesPemAndBase64Der) {
    std::string wrapped = Cert().derBase64;
    wrapped.insert(64, "\n");
    for (const std::string& text : {Cert().pem, Cert().derBase64, wrapped}) {
        CertInfo info;
        ASSERT_TRUE(ParsePublicKeyCert(text.c_str(), info));
        ExpectDescribes(info, Cert());
    }
}

TEST_F(CertTest, TextWithoutACertificateLeavesTheRecordUntouched) {
    const std::string truncatedPem = Cert().pem.substr(0, Cert().pem.size() / 2);
    const std::string der = Cert().derBase64;
    for (const std::string& text : {std::string(), std::string("not base64 !"), std::string("QUJD"), truncatedPem,
                                    der.substr(0, der.size() - 8), der + "QUJD"}) {
        CertInfo info = Marked();
        EXPECT_FALSE(ParsePublicKeyCert(text.c_str(), info)) << text;
        EXPECT_EQ(std::string(info.subject.c_str()), "untouched");
        EXPECT_TRUE(info.certificate.IsEmpty());
    }
}

TEST_F(CertTest, PrivateBundleFromBase64OrFile) {
    const std::string file = dir.write("signer.p12", Cert().pkcs12);
    for (const std::string& bundle : {Cert().pkcs12Base64, file}) {
        CertInfo info;
        ASSERT_EQ(ParsePrivateKeyCert(bundle.c_str(), kPassword, info), 0) << bundle;
        ExpectDescribes(info, Cert());
    }
}

TEST_F(CertTest, PrivateBundleFailures) {
    struct Row {
        std::string bundle;
        const char* password;
        int result;
    };
    const Row rows[] = {
        {Cert().pkcs12Base64, "wrong", -2},
        {Cert().pkcs12Base64, "", -2},
        {"QUJD", kPassword, -1},
        {dir.path("missing.p12"), kPassword, -1},
        {"", kPassword, -1},
        {Cert().derBase64, kPassword, -1},
    };
    for (const Row& r : rows) {
        CertInfo info = Marked();
        EXPECT_EQ(ParsePrivateKeyCert(r.bundle.c_str(), r.password, info), r.result) << r.bundle;
        EXPECT_EQ(std::string(info.subject.c_str()), "untouched");
    }
}

TEST_F(CertTest, ExportWritesTheCertificateAsPem) {
    const std::string target = dir.write("out.pem", "old content");
    ASSERT_EQ(ExportPublicKeyCert(Cert().pkcs12Base64.c_str(), kPassword, target.c_str()), 0);
    const std::string pem = dir.read("out.pem");
    EXPECT_EQ(pem, Cert().pem);
    CertInfo info;
    ASSERT_TRUE(ParsePublicKeyCert(pem.c_str(), info));
    EXPECT_EQ(std::string(info.certificate.c_str()), Cert().derBase64);
    EXPECT_EQ(pem.find("PRIVATE"), std::string::npos);
}

TEST_F(CertTest, FailedExportLeavesTheTargetAsItWas) {
    const std::string target = dir.write("keep.pem", "old content");
    EXPECT_EQ(ExportPublicKeyCert(Cert().pkcs12Base64.c_str(), "wrong", target.c_str()), -2);
    EXPECT_EQ(ExportPublicKeyCert("QUJD", kPassword, target.c_str()), -1);
    EXPECT_EQ(dir.read("keep.pem"), "old content");
    EXPECT_EQ(ExportPublicKeyCert(Cert().pkcs12Base64.c_str(), kPassword, dir.path("no/such/dir/x.pem").c_str()), -3);
    EXPECT_EQ(ExportPublicKeyCert(Cert().pkcs12Base64.c_str(), kPassword, dir.path().c_str()), -3);
}

TEST_F(CertTest, RecordCopiesAreIndependent) {
    CertInfo info;
    ASSERT_TRUE(ParsePublicKeyCert(Cert().pem.c_str(), info));
    CertInfo copy(info);
    copy.subject = "changed";
    EXPECT_EQ(std::string(info.subject.c_str()), "O=Test,CN=Test Signer");
    CertInfo assigned;
    assigned = info;
    EXPECT_EQ(std::string(assigned.certificate.c_str()), Cert().derBase64);
}

}  // namespace
