// A throw-away self-signed certificate for 127.0.0.1, for tests that need a TLS server whose certificate is not
// in the system's trust store. Header-only: the test executables that use it link OpenSSL.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace testsupport {

// Owns the certificate and its key; both null when making them failed.
class SelfSignedCertificate {
public:
    SelfSignedCertificate() {
        m_key = EVP_EC_gen("prime256v1");
        if (!m_key) return;
        m_cert = X509_new();
        X509_set_version(m_cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(m_cert), 3600);
        X509_set_pubkey(m_cert, m_key);
        X509_NAME* name = X509_get_subject_name(m_cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(m_cert, name);
        if (X509_sign(m_cert, m_key, EVP_sha256()) <= 0) {
            X509_free(m_cert);
            m_cert = nullptr;
        }
    }
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;
    ~SelfSignedCertificate() {
        if (m_cert) X509_free(m_cert);
        if (m_key) EVP_PKEY_free(m_key);
    }

    bool isValid() const { return m_cert && m_key; }
    X509* certificate() const { return m_cert; }
    EVP_PKEY* key() const { return m_key; }

private:
    X509* m_cert{nullptr};
    EVP_PKEY* m_key{nullptr};
};

}  // namespace testsupport
