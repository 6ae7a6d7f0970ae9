#include "TestCerts.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <stdexcept>

#include "zrbase/CA_Base64.h"

namespace zrtest {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

}  // namespace

TestCert MakeTestCert(const std::string& commonName, const std::string& password) {
    TestCert out;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key != nullptr, "key");
    X509* x = X509_new();
    Check(x != nullptr, "certificate");
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 0x1234ABCD);
    out.serialHex = "1234ABCD";
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Test"), -1, -1, 0);
    X509_set_issuer_name(x, name);
    Check(X509_sign(x, key, EVP_sha256()) > 0, "sign");

    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    out.pem.assign(data, static_cast<size_t>(n));
    BIO_free(bio);

    unsigned char* der = nullptr;
    int len = i2d_X509(x, &der);
    Check(len > 0, "der");
    out.derBase64 = CA_Base64Encode(der, static_cast<size_t>(len)).c_str();
    OPENSSL_free(der);

    PKCS12* p12 = PKCS12_create(password.c_str(), "test", key, x, nullptr, 0, 0, 0, 0, 0);
    Check(p12 != nullptr, "pkcs12");
    unsigned char* bytes = nullptr;
    len = i2d_PKCS12(p12, &bytes);
    Check(len > 0, "pkcs12 der");
    out.pkcs12.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(len));
    out.pkcs12Base64 = CA_Base64Encode(bytes, static_cast<size_t>(len)).c_str();
    OPENSSL_free(bytes);
    PKCS12_free(p12);
    X509_free(x);
    EVP_PKEY_free(key);
    return out;
}

const TestCert& SharedTestCert() {
    static const TestCert cert = MakeTestCert("Test Signer", kTestCertPassword);
    return cert;
}

}  // namespace zrtest
