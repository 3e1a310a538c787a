// Certificates are checked: a server on 127.0.0.1 is trusted only with a
// valid certificate for its name from an authority we trust, and a refusal
// says what was wrong. The authority is our own, made fresh for each run.
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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
    // Both stay null until makeIdentity fills them. It overwrites without freeing, so fill an
    // Identity only once. The OpenSSL free functions accept null, so one that was never filled can
    // still be destroyed.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    Identity() = default;
    // A copy would hold the same two pointers, and both destructors would free them.
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    ~Identity() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// For a self-signed certificate the caller passes the same object as `cert` and `issuer`. The
// value is in OpenSSL's configuration syntax, and with no configuration database set it cannot
// refer to named sections.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // The certificate takes a copy, appended at the end because of the -1, so the original still
    // belongs to this function and has to be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `commonName`, signed by `issuer` (self-signed when null), valid from
// `validFrom` to `validTo` seconds from now.
void makeIdentity(Identity& out, const char* commonName, const Identity* issuer, bool authority, long validFrom = -60,
                  long validTo = 3600) {
    // Counts on through the whole process, so no two certificates made in one run share a serial
    // number.
    static long serial = 1;
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the first version that allows
    // extensions.
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial++);
    // Both offsets are added to the present time, and a negative one lies in the past. The default
    // start of -60 makes a certificate valid from a minute ago.
    X509_gmtime_adj(X509_getm_notBefore(out.cert), validFrom);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), validTo);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // When self-signed, the certificate is its own signer, so its subject name must be filled in
    // before it is copied as the issuer name below.
    X509* signer = issuer != nullptr ? issuer->cert : out.cert;
    X509_set_issuer_name(out.cert, X509_get_subject_name(signer));
    // Only an authority gets extensions. A server certificate therefore carries its host in the
    // common name alone, with no subject alternative name.
    if (authority) {
        addExtension(out.cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(out.cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signing comes last because the signature covers all the fields and extensions set above; a
    // change after this point would make it invalid.
    X509_sign(out.cert, issuer != nullptr ? issuer->key : out.key, EVP_sha256());
}

// An empty `keyFile` means that only the certificate is written, as for the authority, whose key
// is needed in memory alone.
void writePem(const Identity& id, const fs::path& certFile, const fs::path& keyFile) {
    std::FILE* c = std::fopen(certFile.c_str(), "wb");
    PEM_write_X509(c, id.cert);
    std::fclose(c);
    if (keyFile.empty()) return;
    std::FILE* k = std::fopen(keyFile.c_str(), "wb");
    // With no cipher and no passphrase the key is written unencrypted, so a server can load it
    // without asking for anything.
    PEM_write_PrivateKey(k, id.key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
}

// An https server on 127.0.0.1 with the given certificate, serving /settings.json.
class TlsServer {
public:
    // The certificate and key files must exist by now, since the server is given their paths on
    // construction.
    TlsServer(const fs::path& cert, const fs::path& key) : server_(cert.c_str(), key.c_str()) {
        server_.set_keep_alive_max_count(1);
        server_.Get("/settings.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"frequency": 3})", "application/json");
        });
        // Binding happens here rather than in the thread, so the port is known before url() can be
        // called. The wait below then holds the constructor until the server reports that it is
        // running.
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

// Answers every https request with the same bytes, then closes the connection with the TLS
// close_notify that marks a complete stream, or cuts it without one, as an attacker (or a dropped
// line) can.
class RawTlsServer {
public:
    // Loads the certificate and key, binds, and starts the thread last, because serve() uses the
    // context, the listener and the reply from its first connection on.
    RawTlsServer(const fs::path& cert, const fs::path& key, std::string reply, bool closeNotify)
        : reply_(std::move(reply)), closeNotify_(closeNotify) {
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(ctx_, cert.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(ctx_, key.c_str(), SSL_FILETYPE_PEM);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so the kernel picks a free one, and getsockname below reads back
        // which.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // On failure no thread is started and the port stays 0; the destructor copes, since it
        // joins only a joinable thread.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener_, 8) != 0) return;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawTlsServer() {
        // The order matters: serve() uses the listener and the context until it returns, so the
        // thread is stopped and joined before either is released.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
        SSL_CTX_free(ctx_);
    }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The short timeout lets the loop look at stop_ about every 10 ms while no client
            // connects.
            if (::poll(&p, 1, 10) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // The limit holds for each single receive or send, not for the whole connection. The
            // socket is blocking, so without it a silent client would keep SSL_accept or SSL_read,
            // and with them the destructor's join, waiting.
            const timeval wait{2, 0}; // a broken client never keeps the server
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            // When the handshake fails, for example because the client refuses the certificate,
            // nothing is sent and the connection is just released below.
            if (SSL_accept(ssl) == 1) {
                std::string request;
                char buffer[1024];
                // The whole text so far is searched, so a blank line split between two reads is
                // still found. Reading the request first also matters for the close: Linux resets
                // a TCP connection closed with unread input, which could cost the client the
                // reply.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const int n = SSL_read(ssl, buffer, sizeof buffer);
                    if (n <= 0) break;
                    request.append(buffer, static_cast<std::size_t>(n));
                }
                SSL_write(ssl, reply_.data(), static_cast<int>(reply_.size()));
                // One call sends our close_notify and does not wait for the client's. Without it
                // the client sees the TCP stream end with no TLS ending.
                if (closeNotify_) SSL_shutdown(ssl);
            }
            // SSL_set_fd leaves the descriptor with the caller, so freeing the session does not
            // close it.
            SSL_free(ssl);
            ::close(fd);
        }
    }

    std::string reply_;
    bool closeNotify_;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The ASSERT in runUntilDone leaves only that helper, so a download that never ended is still
// returned here. That is why callers check isDone() themselves.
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
        // The process id keeps parallel test processes apart, and the counter separates the tests
        // within one process.
        dir = fs::temp_directory_path() / ("fs-tls-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        makeIdentity(authority, "Fortune Stride Test Authority", nullptr, true);
        // The key is left out of the folder; serverCertificate signs with the one held in
        // `authority`.
        writePem(authority, dir / "ca.pem", {});
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a server certificate signed by our authority (or self-signed) and its key.
    void serverCertificate(const char* name, const char* commonName, bool signedByAuthority, long validTo = 3600) {
        // Only the two files outlive this call, and a repeated name overwrites them. The start
        // lies two hours back so that an expired certificate still has a sensible span: with
        // `validTo` -3600 it was valid from two hours ago until one hour ago.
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
    // The variable is gone again before the request is made, so the test passes only if the client
    // picks up the path during construction.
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
        // Each case overwrites the same pair of files, so the server and the client are built anew
        // after it.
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

TEST_F(HttpClientTls, AStreamCutWithoutCloseNotifyIsNeverStored) {
    serverCertificate("good", "127.0.0.1", true);
    // Exactly 16 bytes, which the chunk size below relies on.
    const std::string settings = R"({"frequency": 3})";
    struct Case {
        const char* name;
        std::string reply;
        bool closeNotify;
        bool succeeds;
    };
    // The first reply lacks 84 of its 100 bytes. The second holds its full chunk (hex 10 is 16)
    // but not the closing zero chunk. The last two send identical bytes with no length, so only
    // the close_notify tells a complete body from a cut one.
    const Case cases[] = {
        {"announced length, cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + settings, false, false},
        {"chunked, cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + settings.substr(0, 16),
         false, false},
        {"until the close, cut", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + settings, false, false},
        {"until the close, closed properly", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + settings, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawTlsServer server(dir / "good.pem", dir / "good.key", c.reply, c.closeNotify);
        platform::net::HttpClient client(dir / "ca.pem");
        const fs::path target = dir / "Data.Brastle";
        // Clears what an earlier case may have left, so the checks below speak of this case alone;
        // removing a missing file is no error.
        fs::remove(target);
        auto d = client.getToFile(server.url("/settings.json"), target);
        test::runUntilDone(client, d);
        if (c.succeeds) {
            EXPECT_TRUE(d->succeeded()) << d->error();
            EXPECT_EQ(fs::file_size(target), settings.size());
        } else {
            EXPECT_FALSE(d->succeeded());
            EXPECT_FALSE(d->error().empty());
            EXPECT_FALSE(fs::exists(target));
        }
    }
}

TEST_F(HttpClientTls, UnreadableTrustFileFailsEveryHttpsRequest) {
    serverCertificate("good", "127.0.0.1", true);
    TlsServer server(dir / "good.pem", dir / "good.key");
    // Construction succeeds even though the file does not exist; the problem surfaces as the error
    // of the request. The server's certificate is a good one, so the trust file is the only thing
    // wrong.
    platform::net::HttpClient client(dir / "missing.pem");
    auto d = fetch(client, server.url("/settings.json"));
    ASSERT_TRUE(d->isDone());
    EXPECT_FALSE(d->succeeded());
    EXPECT_NE(d->error().find("cannot read the trusted certificates in"), std::string::npos) << d->error();
}

} // namespace
