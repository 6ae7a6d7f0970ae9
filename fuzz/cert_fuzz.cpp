// Certificates and PKCS#12 bundles: the first byte picks the form (PEM text,
// DER given as Base64, a bundle given as Base64); a certificate that parses
// describes itself again the same way.
#include "FuzzTarget.h"
#include "TestCerts.h"
#include "zrbase/CA_Base64.h"
#include "zrutility/ZRCert.h"

namespace {

const char kPassword[] = "fuzz";

int Run(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 3;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    CertInfo info;
    if (mode == 0) {
        if (!ParsePublicKeyCert(CCA_String(std::string(bytes, n)), info)) return 0;
    } else if (mode == 1) {
        if (!ParsePublicKeyCert(CA_Base64Encode(bytes, n), info)) return 0;
    } else {
        const int rc = ParsePrivateKeyCert(CA_Base64Encode(bytes, n), kPassword, info);
        ZR_FUZZ_CHECK(rc == 0 || rc == -1 || rc == -2);
        if (rc != 0) return 0;
    }
    CertInfo again;
    ZR_FUZZ_CHECK(ParsePublicKeyCert(info.certificate, again));
    ZR_FUZZ_CHECK(again.certificate == info.certificate);
    ZR_FUZZ_CHECK(again.subject == info.subject);
    return 0;
}

std::vector<std::string> Seeds() {
    const zrtest::TestCert cert = zrtest::MakeTestCert("Fuzz Seed", kPassword);
    CCA_String der;
    CA_Base64Decode(cert.derBase64.c_str(), -1, der);
    return {std::string(1, '\0') + cert.pem, std::string(1, '\1') + der.str(), std::string(1, '\2') + cert.pkcs12,
            std::string(1, '\0') + "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n"};
}

}  // namespace

ZR_FUZZ_TARGET(cert, Run, Seeds);
