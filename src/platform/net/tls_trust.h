#pragma once
// What every TLS connection that trusts the same certificate file shares: the
// parsed authorities, the client settings (peer verification required) and one
// seeded random generator for the whole process. Nothing is loaded until the
// first https request asks for it, so a run that never reaches an https server
// pays neither the parsing nor the memory of the system bundle.
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <string>

namespace platform::net {

/// The system's bundle of trusted authorities.
inline constexpr const char* kSystemCaFile = "/etc/ssl/certs/ca-certificates.crt";

struct TlsTrust {
    mbedtls_x509_crt authorities;
    mbedtls_ssl_config config; ///< a client that requires a certificate those authorities vouch for
};

/// The shared trust for `caFile` (PEM), loaded once on first use and kept for the rest of the run;
/// null with `error` when the file cannot be read. Safe to call from any thread.
const TlsTrust* tlsTrustFor(const std::string& caFile, std::string& error);

/// Mbed TLS's words for one of its error codes.
std::string mbedtlsText(int code);

} // namespace platform::net
