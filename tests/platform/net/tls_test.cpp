// Certificates are checked: a server on 127.0.0.1 is trusted only with a
// valid certificate for its name from an authority we trust, and a refusal
// says what was wrong. The authority is our own, made fresh for each run.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/net/http_client.h"
#include "run_until_done.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A key and its certificate, freed together.
struct Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    Identity() = default;
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    ~Identity() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `commonName`, signed by `issuer` (self-signed when null), valid from
// `validFrom` to `validTo` seconds from now.
void makeIdentity(Identity& out, const char* commonName, const Identity* issuer, bool authority, long validFrom = -60,
                  long validTo = 3600) {
    static long serial = 1;
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(out.cert), validFrom);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), validTo);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer->cert : out.cert;
    X509_set_issuer_name(out.cert, X509_get_subject_name(signer));
    if (authority) {
        addExtension(out.cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(out.cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    X509_sign(out.cert, issuer != nullptr ? issuer->key : out.key, EVP_sha256());
}

void writePem(const Identity& id, const fs::path& certFile, const fs::path& keyFile) {
    std::FILE* c = std::fopen(certFile.c_str(), "wb");
    PEM_write_X509(c, id.cert);
    std::fclose(c);
    if (keyFile.empty()) return;
    std::FILE* k = std::fopen(keyFile.c_str(), "wb");
    PEM_write_PrivateKey(k, id.key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
}

// An https server on 127.0.0.1 with the given certificate, serving /settings.json.
class TlsServer {
public:
    TlsServer(const fs::path& cert, const fs::path& key) : server_(cert.c_str(), key.c_str()) {
        server_.set_keep_alive_max_count(1);
        server_.Get("/settings.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"frequency": 3})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~TlsServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
};

std::shared_ptr<platform::net::Download> fetch(platform::net::HttpClient& client, const std::string& url) {
    auto d = client.get(url);
    test::runUntilDone(client, d);
    return d;
}

class HttpClientTls : public ::testing::Test {
protected:
    void SetUp() override {
        // A new folder every time: the trust in a file is read once a run, so a new authority needs a new file.
        static int runs = 0;
        dir = fs::temp_directory_path() / ("fs-tls-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        makeIdentity(authority, "Fortune Stride Test Authority", nullptr, true);
        writePem(authority, dir / "ca.pem", {});
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a server certificate signed by our authority (or self-signed) and its key.
    void serverCertificate(const char* name, const char* commonName, bool signedByAuthority, long validTo = 3600) {
        Identity id;
        makeIdentity(id, commonName, signedByAuthority ? &authority : nullptr, false, -7200, validTo);
        writePem(id, dir / (std::string(name) + ".pem"), dir / (std::string(name) + ".key"));
    }

    Identity authority;
    fs::path dir;
};

TEST_F(HttpClientTls, CertificateFromTheTrustedAuthorityIsAccepted) {
    serverCertificate("good", "127.0.0.1", true);
    // The trust file comes from the environment, as a deployment would set it.
    ::setenv("FS_CA_FILE", (dir / "ca.pem").c_str(), 1);
    platform::net::HttpClient client;
    ::unsetenv("FS_CA_FILE");
    TlsServer server(dir / "good.pem", dir / "good.key");

    auto d = fetch(client, server.url("/settings.json"));
    ASSERT_TRUE(d->isDone());
    EXPECT_TRUE(d->succeeded()) << d->error();
    EXPECT_EQ(d->status(), 200);
    EXPECT_EQ(d->text(), R"({"frequency": 3})");
}

TEST_F(HttpClientTls, BadCertificatesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        const char* commonName;
        bool signedByAuthority;
        long validTo; ///< seconds from now
        const char* errorPart;
        bool systemTrust = false; ///< trust the system's bundle rather than our authority
    };
    const Case cases[] = {
        {"nobody vouches for it", "127.0.0.1", false, 3600, "certificate not trusted", true},
        {"for another host", "elsewhere.example", true, 3600, "certificate not valid for 127.0.0.1"},
        {"expired", "127.0.0.1", true, -3600, "expired"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serverCertificate("server", c.commonName, c.signedByAuthority, c.validTo);
        auto client = c.systemTrust ? platform::net::HttpClient(platform::net::kSystemCaFile)
                                    : platform::net::HttpClient(dir / "ca.pem");
        TlsServer server(dir / "server.pem", dir / "server.key");
        auto d = fetch(client, server.url("/settings.json"));
        ASSERT_TRUE(d->isDone());
        EXPECT_FALSE(d->succeeded());
        EXPECT_NE(d->error().find(c.errorPart), std::string::npos) << d->error();
        EXPECT_TRUE(d->text().empty());
    }
}

TEST_F(HttpClientTls, UnreadableTrustFileFailsEveryHttpsRequest) {
    serverCertificate("good", "127.0.0.1", true);
    TlsServer server(dir / "good.pem", dir / "good.key");
    platform::net::HttpClient client(dir / "missing.pem");
    auto d = fetch(client, server.url("/settings.json"));
    ASSERT_TRUE(d->isDone());
    EXPECT_FALSE(d->succeeded());
    EXPECT_NE(d->error().find("cannot read the trusted certificates in"), std::string::npos) << d->error();
}

} // namespace
