// self_signed_cert.h: a throwaway TLS certificate and key for 127.0.0.1, made at test time with the
// OpenSSL C API, so no private key lives in the repository.
#pragma once

#include <filesystem>
#include <string>

namespace rgtest {

struct CertificateFiles {
    std::filesystem::path certificate;  // PEM; also the only authority that trusts it
    std::filesystem::path key;          // PEM, unencrypted
};

/// Writes "cert.pem" and "key.pem" into `folder`: a self-signed P-256 certificate valid for an hour,
/// naming `subjectAltName` (e.g. "IP:127.0.0.1"). Throws std::runtime_error on failure.
CertificateFiles MakeSelfSignedCertificate(const std::filesystem::path& folder,
                                           const std::string& subjectAltName = "IP:127.0.0.1");

}  // namespace rgtest
