// Certificates are checked: a server on 127.0.0.1 with a certificate nobody
// vouches for is refused, never quietly trusted.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/net/http_client.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key.
void writeSelfSigned(const fs::path& certFile, const fs::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    std::FILE* c = std::fopen(certFile.c_str(), "wb");
    PEM_write_X509(c, cert);
    std::fclose(c);
    std::FILE* k = std::fopen(keyFile.c_str(), "wb");
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(HttpClientTls, UntrustedCertificateIsRefused) {
    const fs::path dir = fs::temp_directory_path() / ("fs-tls-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeSelfSigned(dir / "cert.pem", dir / "key.pem");

    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.set_keep_alive_max_count(1);
    server.Get("/settings.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"frequency": 3})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    {
        platform::net::HttpClient client;
        auto d = client.get("https://127.0.0.1:" + std::to_string(port) + "/settings.json");
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!d->isDone() && std::chrono::steady_clock::now() < giveUp) {
            client.poll();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(d->isDone());
        EXPECT_FALSE(d->succeeded());
        EXPECT_NE(d->error().find("certificate"), std::string::npos) << d->error();
        EXPECT_TRUE(d->text().empty());
    }
    server.stop();
    thread.join();
    fs::remove_all(dir);
}

} // namespace
