/*
 * Reads X.509 certificates, alone or out of PKCS#12 bundles, into text fields, and writes a
 * bundle's certificate out as PEM. ReadCertificate and OpenBundle turn the input into an owned
 * X509, which Describe then turns into a CertInfo. The bundle calls answer 0 on success, -1 for
 * unusable input, -2 for a password taken as wrong and, on export, -3 when the file cannot be
 * produced.
 */
#include "zrutility/ZRCert.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "zrbase/CA_Base64.h"
#include "zrbase/CA_ReplacingFile.h"
#include "zrutility/ZRFileUtils.h"

CertInfo::CertInfo() = default;
CertInfo::CertInfo(const CertInfo& other) = default;
CertInfo& CertInfo::operator=(const CertInfo& other) = default;
CertInfo::~CertInfo() = default;

namespace {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct Pkcs12Free {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

// Bytes that may hold a secret: wiped when they go.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(const CCA_String& s) : m_bytes(s.str()) {}
    ~SecretBytes() { Wipe(); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    std::string& Bytes() { return m_bytes; }
    void Wipe() {
        // Overwritten before clear(), which only sets the length to 0 and leaves the characters in
        // the buffer; OPENSSL_cleanse is a write the optimiser does not drop.
        if (!m_bytes.empty()) OPENSSL_cleanse(&m_bytes[0], m_bytes.size());
        m_bytes.clear();
    }

private:
    std::string m_bytes;
};

// RFC 2253 form lists the name's parts last to first, so C=US, O=Org, CN=Bob is given as
// "CN=Bob,O=Org,C=US".
CCA_String Line(X509_NAME* name) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) < 0) return CCA_String();
    char* data = nullptr;
    // `data` points into the BIO's own buffer, which has no terminating NUL, so the length goes
    // along and the text is taken before `bio` is freed.
    const long n = BIO_get_mem_data(bio.get(), &data);
    return n > 0 ? CCA_String(data, static_cast<int>(n)) : CCA_String();
}

CCA_String Time(const ASN1_TIME* t) {
    struct tm tm = {};
    // The null test matters: ASN1_TIME_to_tm reads null as the current time. The result is in UTC;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return CCA_String();
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return CCA_String(text);
}

// Upper-case hex with two digits per byte: serial 10 gives "0A".
CCA_String Serial(X509* x) {
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(x), nullptr);
    if (!bn) return CCA_String();
    char* hex = BN_bn2hex(bn);
    CCA_String out(hex ? hex : "");
    OPENSSL_free(hex);
    BN_free(bn);
    return out;
}

template <class T, class Fn>
CCA_String Der(T* object, Fn toDer) {
    // Starting from null makes the i2d function allocate the buffer, which is why OPENSSL_free has
    // to follow the encoding.
    unsigned char* der = nullptr;
    const int n = toDer(object, &der);
    if (n <= 0) return CCA_String();
    CCA_String out = CA_Base64Encode(der, static_cast<size_t>(n));
    OPENSSL_free(der);
    return out;
}

bool Describe(X509* x, CertInfo& out) {
    // Filled apart from `out`, so a failure leaves the caller's record as it was.
    CertInfo info;
    info.subject = Line(X509_get_subject_name(x));
    info.issuer = Line(X509_get_issuer_name(x));
    info.serialNumber = Serial(x);
    info.notBefore = Time(X509_get0_notBefore(x));
    info.notAfter = Time(X509_get0_notAfter(x));
    info.signatureAlgorithm = OBJ_nid2sn(X509_get_signature_nid(x));
    X509_PUBKEY* key = X509_get_X509_PUBKEY(x);
    ASN1_OBJECT* keyAlgorithm = nullptr;
    if (key && X509_PUBKEY_get0_param(&keyAlgorithm, nullptr, nullptr, nullptr, key) == 1 && keyAlgorithm)
        info.publicKeyAlgorithm = OBJ_nid2sn(OBJ_obj2nid(keyAlgorithm));
    // The whole SubjectPublicKeyInfo, algorithm identifier included, not just the key bits.
    info.publicKey = key ? Der(key, [](X509_PUBKEY* k, unsigned char** p) { return i2d_X509_PUBKEY(k, p); })
                         : CCA_String();
    info.certificate = Der(x, [](X509* c, unsigned char** p) { return i2d_X509(c, p); });
    // The encoded version is zero-based: a v3 certificate stores 2 and is shown as 3.
    info.version = static_cast<int>(X509_get_version(x)) + 1;
    if (info.certificate.IsEmpty()) return false;
    out = info;
    return true;
}

// The text without white space (Base64 as it is often wrapped).
std::string Compact(const CCA_String& text) {
    std::string s;
    s.reserve(static_cast<size_t>(text.GetLength()));
    for (char c : text.str())
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') s += c;
    return s;
}

// Accepts PEM text or bare Base64 of the DER form; null when neither gives a certificate.
X509Ptr ReadCertificate(const CCA_String& text) {
    if (text.IsEmpty()) return nullptr;
    if (text.Find("-----BEGIN") >= 0) {
        BioPtr bio(BIO_new_mem_buf(text.c_str(), text.GetLength()));
        if (!bio) return nullptr;
        X509Ptr x(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
        // Failed parses leave entries in the thread's OpenSSL error queue, where later calls could
        // mistake them for their own.
        ERR_clear_error();
        return x;
    }
    const std::string b64 = Compact(text);
    CCA_String der;
    if (!CA_Base64Decode(b64.c_str(), static_cast<int>(b64.size()), der) || der.IsEmpty()) return nullptr;
    // d2i_X509 moves `p` past what it consumed, so `begin` is kept to measure the length read.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.c_str());
    const unsigned char* begin = p;
    X509Ptr x(d2i_X509(nullptr, &p, der.GetLength()));
    ERR_clear_error();
    // Trailing bytes after the certificate: not one certificate.
    if (x && p - begin != der.GetLength()) return nullptr;
    return x;
}

// The certificate of a PKCS#12 bundle: 0, -1 unreadable, -2 wrong password.
int OpenBundle(const CCA_String& pkcs12, const CCA_String& password, X509Ptr& cert) {
    // Holds the bundle, which can carry a private key, and wipes it on every return below.
    SecretBytes bytes;
    const std::string b64 = Compact(pkcs12);
    CCA_String decoded;
    // `pkcs12` is tried as Base64 first; text that does not decode is then taken as the path of a
    // bundle file.
    if (!b64.empty() && CA_Base64Decode(b64.c_str(), static_cast<int>(b64.size()), decoded)) {
        bytes.Bytes() = decoded.str();
        if (!decoded.IsEmpty()) OPENSSL_cleanse(const_cast<char*>(decoded.str().data()), decoded.str().size());
    } else if (pkcs12.IsEmpty() || !ReadFileContent(pkcs12.c_str(), &bytes.Bytes())) {
        return -1;
    }
    if (bytes.Bytes().empty()) return -1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.Bytes().data());
    std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.Bytes().size())));
    if (!p12) {
        ERR_clear_error();
        return -1;
    }
    SecretBytes pass(password);
    // `pw` points into `pass`, which therefore has to stay unchanged until PKCS12_parse is done.
    const char* pw = pass.Bytes().c_str();
    const int pwLen = static_cast<int>(pass.Bytes().size());
    // Checking the MAC first tells a wrong password (-2) from a damaged bundle (-1). A bundle
    // without a MAC skips this step.
    if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), pw, pwLen) != 1) {
        ERR_clear_error();
        return -2;
    }
    EVP_PKEY* key = nullptr;
    X509* x = nullptr;
    const int ok = PKCS12_parse(p12.get(), pw, &key, &x, nullptr);
    // Only the certificate is wanted, so the private key is freed before any result is looked at;
    // null is accepted.
    EVP_PKEY_free(key);
    ERR_clear_error();
    if (ok != 1) {
        X509_free(x);
        // With a MAC the password has already passed, so the content is at fault; without one, the
        // failure is put down to the password.
        return PKCS12_mac_present(p12.get()) ? -1 : -2;
    }
    // Parsing can succeed for a bundle that yields no certificate.
    if (!x) return -1;
    cert.reset(x);
    return 0;
}

}  // namespace

bool ParsePublicKeyCert(const CCA_String& cert, CertInfo& out) {
    X509Ptr x = ReadCertificate(cert);
    return x && Describe(x.get(), out);
}

int ParsePrivateKeyCert(const CCA_String& pkcs12, const CCA_String& password, CertInfo& out) {
    X509Ptr x;
    const int rc = OpenBundle(pkcs12, password, x);
    if (rc != 0) return rc;
    return Describe(x.get(), out) ? 0 : -1;
}

// The PEM text is built in memory first, so an encoding failure never touches the file system.
int ExportPublicKeyCert(const CCA_String& pkcs12, const CCA_String& password, const CCA_String& path) {
    X509Ptr x;
    const int rc = OpenBundle(pkcs12, password, x);
    if (rc != 0) return rc;
    BioPtr mem(BIO_new(BIO_s_mem()));
    if (!mem || PEM_write_bio_X509(mem.get(), x.get()) != 1) return -3;
    char* data = nullptr;
    const long n = BIO_get_mem_data(mem.get(), &data);
    if (path.IsEmpty()) return -3;
    ReplacingFile replacing;
    if (!replacing.Create(path.c_str())) return -3;
    std::FILE* f = std::fopen(replacing.Utf8Path().c_str(), "wb");
    if (!f) return -3;
    const bool written = std::fwrite(data, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
    // fclose writes out what is still buffered, so its result counts as much as fwrite's; Commit
    // is reached only when both succeeded.
    if (std::fclose(f) != 0 || !written) return -3;
    return replacing.Commit() ? 0 : -3;
}
