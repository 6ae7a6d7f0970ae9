// Certificates for the signature interface: the certificate record and the three
// functions that fill it or export a certificate. Built on OpenSSL libcrypto.
//
// Passwords and private keys never reach a log line or an error text; the copies
// these functions make of them are wiped before they are freed.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrutility/ZRUtilityExport.h"

// What a certificate says about itself. Holds no private key.
class ZRUTILITY_API CertInfo {
public:
    CertInfo();
    CertInfo(const CertInfo& other);
    CertInfo& operator=(const CertInfo& other);
    ~CertInfo();

    CCA_String subject;             // one line, RFC 2253 ("CN=...,O=...")
    CCA_String issuer;              // one line, RFC 2253
    CCA_String serialNumber;        // upper-case hexadecimal
    CCA_String notBefore;           // "YYYY-MM-DD hh:mm:ss" UTC
    CCA_String notAfter;            // "YYYY-MM-DD hh:mm:ss" UTC
    CCA_String signatureAlgorithm;  // short name ("RSA-SHA256", "SM2-with-SM3")
    CCA_String publicKeyAlgorithm;  // short name ("rsaEncryption", "id-ecPublicKey")
    CCA_String publicKey;           // SubjectPublicKeyInfo, Base64 DER
    CCA_String certificate;         // the certificate, Base64 DER
    int version = 0;                // 1, 2 or 3
};

// Fills `out` from a certificate given as PEM or as Base64 DER. False, with `out`
// untouched, when the text holds no certificate.
ZRUTILITY_API bool ParsePublicKeyCert(const CCA_String& cert, CertInfo& out);

// Fills `out` from the certificate of a PKCS#12 bundle: `pkcs12` is the bundle as
// Base64 DER or the path (UTF-8) of a PKCS#12 file. 0; -1 when the bundle cannot
// be read or holds no certificate; -2 when `password` is wrong. `out` is untouched
// unless 0 is answered.
ZRUTILITY_API int ParsePrivateKeyCert(const CCA_String& pkcs12, const CCA_String& password, CertInfo& out);

// Writes the certificate of a PKCS#12 bundle (as for ParsePrivateKeyCert) as PEM to
// `path` (UTF-8): through a fresh file beside it that replaces it once complete.
// 0; -1 unreadable bundle; -2 wrong password; -3 the file could not be written.
ZRUTILITY_API int ExportPublicKeyCert(const CCA_String& pkcs12, const CCA_String& password, const CCA_String& path);
