#include "platform/net/tls_trust.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform::net {
namespace {

// One random generator for every connection; Mbed TLS locks it itself (built with threading).
struct Random {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    std::string error; ///< why seeding failed, if it did
};

Random& random() {
    // Never freed: connections on other threads may still use it while the program ends.
    static Random* const r = [] {
        auto* made = new Random;
        mbedtls_entropy_init(&made->entropy);
        mbedtls_ctr_drbg_init(&made->drbg);
        static constexpr unsigned char kPersonal[] = "fortune-stride";
        const int rc = mbedtls_ctr_drbg_seed(&made->drbg, mbedtls_entropy_func, &made->entropy, kPersonal,
                                             sizeof kPersonal - 1);
        if (rc != 0) made->error = "cannot seed the random generator: " + mbedtlsText(rc);
        return made;
    }();
    return *r;
}

struct Loaded {
    std::unique_ptr<TlsTrust> trust;
    std::string error;
};

std::unique_ptr<TlsTrust> load(const std::string& caFile, std::string& error) {
    Random& rng = random();
    if (!rng.error.empty()) {
        error = rng.error;
        return nullptr;
    }
    auto trust = std::make_unique<TlsTrust>();
    mbedtls_x509_crt_init(&trust->authorities);
    mbedtls_ssl_config_init(&trust->config);
    // A positive result counts certificates Mbed TLS could not read; the bundle is usable if any were read.
    const int rc = mbedtls_x509_crt_parse_file(&trust->authorities, caFile.c_str());
    if (rc < 0 || trust->authorities.version == 0) {
        error = "cannot read the trusted certificates in " + caFile + (rc < 0 ? ": " + mbedtlsText(rc) : "");
        mbedtls_x509_crt_free(&trust->authorities);
        mbedtls_ssl_config_free(&trust->config);
        return nullptr;
    }
    mbedtls_ssl_config& conf = trust->config;
    const int set = mbedtls_ssl_config_defaults(&conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                                MBEDTLS_SSL_PRESET_DEFAULT);
    if (set != 0) {
        error = "cannot set up TLS: " + mbedtlsText(set);
        mbedtls_x509_crt_free(&trust->authorities);
        mbedtls_ssl_config_free(&trust->config);
        return nullptr;
    }
    mbedtls_ssl_conf_authmode(&conf, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&conf, &trust->authorities, nullptr);
    mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &rng.drbg);
    mbedtls_ssl_conf_min_version(&conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3); // TLS 1.2
    return trust;
}

} // namespace

std::string mbedtlsText(int code) {
    char text[160];
    mbedtls_strerror(code, text, sizeof text);
    return text;
}

const TlsTrust* tlsTrustFor(const std::string& caFile, std::string& error) {
    // Kept for the whole run, like the generator; a file that failed is not read again.
    static std::mutex mutex;
    static auto* const loaded = new std::map<std::string, Loaded>;
    std::lock_guard lock(mutex);
    auto [it, fresh] = loaded->try_emplace(caFile);
    if (fresh) it->second.trust = load(caFile, it->second.error);
    error = it->second.error;
    return it->second.trust.get();
}

} // namespace platform::net
