// Certificates made for a test with OpenSSL: a fresh key and a self-signed
// certificate, in the forms the certificate functions read.
#pragma once

#include <string>

namespace zrtest {

struct TestCert {
    std::string pem;          // the certificate, PEM
    std::string derBase64;    // the certificate, Base64 DER
    std::string pkcs12;       // key and certificate as PKCS#12 bytes
    std::string pkcs12Base64; // the same, Base64
    std::string serialHex;    // the serial number, upper-case hexadecimal
};

// A P-256 key and a certificate for "CN=<commonName>,O=Test" valid for a day, its
// bundle protected by `password`. Throws std::runtime_error when OpenSSL fails.
TestCert MakeTestCert(const std::string& commonName, const std::string& password);

// The password of SharedTestCert's bundle.
constexpr const char kTestCertPassword[] = "pw-Never-Logged";

// One certificate for "CN=Test Signer,O=Test", made at the first call and kept for
// the process, its bundle protected by kTestCertPassword.
const TestCert& SharedTestCert();

}  // namespace zrtest
