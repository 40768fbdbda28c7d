// self_signed_cert.cpp: key, certificate, one extension for the address, signed by itself.
#include "platform/self_signed_cert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace rgtest {

namespace {

// Makes a P-256 key and a certificate signed by that same key, and writes both as PEM files. The
// OpenSSL objects sit in unique_ptrs with this deleter, so a throw from Check frees whatever
// exists by then. The public key, names and extensions must be in place before the signature,
// which covers them.
struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* cert) const { X509_free(cert); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("making a test certificate failed at ") + what);
}

void AddExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the extension is still freed here.
    Check(extension && X509_add_ext(cert, extension.get(), -1) == 1, value);
}

}  // namespace

CertificateFiles MakeSelfSignedCertificate(const std::filesystem::path& folder, const std::string& subjectAltName)
{
    std::unique_ptr<EVP_PKEY, Free> key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    std::unique_ptr<X509, Free> cert(X509_new());
    Check(cert != nullptr, "certificate");
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starts a minute in the past, so a small clock difference does not make it not yet valid; it
    // ends in an hour.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    Check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Ropeguard test"), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Marks it as an authority, so a client can be given this file as its CA.
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_subject_alt_name, subjectAltName.c_str());
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    CertificateFiles files{folder / "cert.pem", folder / "key.pem"};
    std::unique_ptr<BIO, Free> certOut(BIO_new_file(files.certificate.c_str(), "w"));
    Check(certOut && PEM_write_bio_X509(certOut.get(), cert.get()) == 1, "cert.pem");
    std::unique_ptr<BIO, Free> keyOut(BIO_new_file(files.key.c_str(), "w"));
    // No cipher is given, so the key is written unencrypted and loads without a passphrase.
    Check(keyOut && PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key.pem");
    return files;
}

}  // namespace rgtest
