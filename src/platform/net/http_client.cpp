#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/log.h"

namespace platform::net {
namespace {

constexpr std::string_view kPieceMarker = ".part-";

// Unique temporary names, so that overlapping downloads to one path never share a file.
std::filesystem::path temporaryPathFor(const std::filesystem::path& destination) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = destination;
    temp += std::string(kPieceMarker) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return temp;
}

std::string caFileFromEnvironment() {
    const char* v = std::getenv("FS_CA_FILE");
    return v != nullptr && *v != '\0' ? v : kSystemCaFile;
}

// libcurl is set up once a process, with the first request (its set-up is thread-safe in this build).
bool libraryReady(std::string& error) {
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc == CURLE_OK) return true;
    error = std::string("cannot start the network library: ") + curl_easy_strerror(rc);
    return false;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// A short quote of what a server sent, for error texts.
std::string quote(std::string_view s) {
    return "\"" + log::printable(s.substr(0, 40)) + (s.size() > 40 ? "...\"" : "\"");
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The scheme and host of an address, as the library reads it.
struct AddressParts {
    std::string scheme;
    std::string host;
    bool user = false;
};

std::optional<AddressParts> partsOf(const char* address, std::string& error) {
    CURLU* url = curl_url();
    if (url == nullptr) {
        error = "out of memory";
        return std::nullopt;
    }
    std::optional<AddressParts> parts;
    const CURLUcode rc = curl_url_set(url, CURLUPART_URL, address, 0);
    if (rc == CURLUE_OK) {
        parts.emplace();
        char* part = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) parts->scheme = part;
        curl_free(part);
        part = nullptr;
        if (curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) parts->host = part;
        curl_free(part);
        part = nullptr;
        parts->user = curl_url_get(url, CURLUPART_USER, &part, 0) == CURLUE_OK;
        curl_free(part);
    } else {
        error = std::string("not a usable address (") + curl_url_strerror(rc) + ")";
    }
    curl_url_cleanup(url);
    return parts;
}

// Why an address is not one we fetch, or empty. The library would refuse most of these too; saying
// so before a request starts gives the clearer reason.
std::string checkAddress(const std::string& address) {
    if (address.empty()) return "no address set";
    std::string error;
    const auto parts = partsOf(address.c_str(), error);
    if (!parts) return error;
    if (parts->scheme != "http" && parts->scheme != "https") {
        return "unsupported protocol " + quote(parts->scheme) + " (only http and https)";
    }
    if (parts->user) return "addresses with a user name are not supported";
    return {};
}

// One request. The frame loop sets it up and hands it to the network thread, which alone touches
// it (and its easy handle and file) until it is over; the download itself is only ever touched by
// the frame loop.
struct Transfer {
    std::shared_ptr<Download> download; ///< the frame loop's
    DownloadTarget target = DownloadTarget::Memory;
    TransferLimits limits;
    std::filesystem::path temp; ///< the temporary file of a file download
    bool tempLeft = false;      ///< the frame loop's: the temporary file is still to be renamed or removed

    // The network thread's while the request runs.
    CURL* easy = nullptr; ///< null once the network part has ended
    char errorText[CURL_ERROR_SIZE] = {};
    std::FILE* file = nullptr; ///< the temporary file of a file download
    std::string refusal;       ///< why one of our callbacks stopped the transfer
    std::vector<std::string> lengths; ///< the Content-Length values of the head being read
    std::string encoding;
    bool chunked = false;
    bool location = false;
    bool headChecked = false;
    bool closeNotified = false; ///< the server ended its TLS stream properly

    std::atomic<std::size_t> bytes{0}; ///< of the body so far

    // The outcome, handed over under the client's mutex once `over` is set.
    bool over = false;
    bool cancelled = false; ///< the frame loop gave up on it; the network thread has yet to let go
    long status = 0;
    std::string error;
    std::string body;
    ImageHandle image;
};

std::string tooLarge(const TransferLimits& limits) {
    return "response is larger than " + std::to_string(limits.maxBytes) + " bytes";
}

// Looks at each head as it arrives and refuses, before any of its body is read, a response we would
// not keep anyway. Trailer lines of a chunked body come through here too.
std::size_t onHeader(char* data, std::size_t, std::size_t size, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::string_view line = trim(std::string_view(data, size));
    if (line.substr(0, 5) == "HTTP/") { // a new response: an interim one, a redirect's or the final one
        t.lengths.clear();
        t.encoding.clear();
        t.chunked = false;
        t.location = false;
        t.headChecked = false;
        t.closeNotified = false;
        return size;
    }
    if (t.headChecked) return size; // a trailer line, or the end of the trailers
    if (!line.empty()) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return size;
        const std::string_view name = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        if (equalsNoCase(name, "Content-Length")) {
            while (!value.empty()) {
                const std::size_t comma = value.find(',');
                t.lengths.emplace_back(trim(value.substr(0, comma)));
                value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
            }
        } else if (equalsNoCase(name, "Transfer-Encoding")) {
            // Chunked framing only when chunked is the last coding; otherwise the close ends the body.
            t.chunked = value.size() >= 7 && equalsNoCase(value.substr(value.size() - 7), "chunked");
        } else if (equalsNoCase(name, "Content-Encoding")) {
            t.encoding = value;
        } else if (equalsNoCase(name, "Location")) {
            t.location = !value.empty();
        }
        return size;
    }
    t.headChecked = true;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || (isRedirect(status) && t.location)) return size; // another response follows
    if (isRedirect(status)) {
        t.refusal = "HTTP " + std::to_string(status) + " redirect without a Location";
    } else if (status >= 400) {
        t.refusal = "HTTP error " + std::to_string(status);
    } else if (!t.encoding.empty() && !equalsNoCase(t.encoding, "identity")) {
        // We asked for the body as it is; a compressed one would reach its reader as garbage.
        t.refusal = "unsupported content encoding " + quote(t.encoding);
    } else {
        for (const auto& length : t.lengths) {
            if (length != t.lengths.front() || length.empty() ||
                length.find_first_not_of("0123456789") != std::string::npos) {
                t.refusal = "invalid Content-Length " + quote(length);
                break;
            }
        }
    }
    return t.refusal.empty() ? size : 0;
}

// Takes the final response's body, up to the cap also when no length was announced.
std::size_t onBody(char* data, std::size_t, std::size_t size, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    if (size > t.limits.maxBytes - t.bytes) {
        t.refusal = tooLarge(t.limits);
        return 0;
    }
    if (t.file != nullptr) {
        if (std::fwrite(data, 1, size, t.file) != size) {
            t.refusal = "cannot write " + t.temp.string() + ": " + std::strerror(errno);
            return 0;
        }
    } else {
        t.body.append(data, size);
    }
    t.bytes += size;
    return size;
}

// Where a TLS connection finds the request it carries.
int transferIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

void onTlsEvent(const SSL* ssl, int where, int value) {
    if ((where & SSL_CB_READ_ALERT) != SSL_CB_READ_ALERT || (value & 0xff) != SSL_AD_CLOSE_NOTIFY) return;
    auto* t = static_cast<Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), transferIndex()));
    if (t != nullptr) t->closeNotified = true;
}

// Watches each TLS connection for the server's close_notify: see untilCloseCut(). The connection
// points at its request, so it must never outlive it (CURLOPT_FORBID_REUSE).
CURLcode onTlsContext(CURL*, void* context, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(context);
    SSL_CTX_set_ex_data(ctx, transferIndex(), user);
    SSL_CTX_set_info_callback(ctx, &onTlsEvent);
    return CURLE_OK;
}

// A body that runs until the connection closes is complete only if the close was the server's
// own: over TLS, its close_notify. A stream that ends without one may have been cut by anyone on
// the way, and this library takes such an end as a clean one.
bool untilCloseCut(const Transfer& t, long status, const AddressParts& where) {
    const bool untilClose = t.lengths.empty() && !t.chunked && status != 204 && status != 304;
    return untilClose && where.scheme == "https" && !t.closeNotified;
}

// The limits and rules every request keeps, whatever it fetches.
CURLcode configure(Transfer& t, const std::string& address, const std::string& caFile, curl_slist* headers) {
    CURL* e = t.easy;
    CURLcode rc = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(e, option, value);
    };
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errorText);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_QUICK_EXIT, 1L); // a name lookup still running is left to end alone, never waited for
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.limits.connectTimeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(t.limits.totalTimeout.count()));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBytes));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CAINFO, caFile.c_str());
    set(CURLOPT_CAPATH, static_cast<const char*>(nullptr)); // that file and nothing else
    set(CURLOPT_SSL_CTX_FUNCTION, &onTlsContext);
    set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&t));
    set(CURLOPT_PROXY, ""); // straight to the server, whatever proxy the environment names
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_FORBID_REUSE, 1L); // a connection lives and dies with its request (see onTlsContext)
    set(CURLOPT_USERAGENT, "fortune-stride");
    set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_HEADERFUNCTION, &onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    return rc;
}

// The game's words for how a request that the library ended went; empty for a complete body.
std::string outcome(Transfer& t, CURLcode rc, const std::string& caFile) {
    if (!t.refusal.empty()) return t.refusal;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* where = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &where);
    std::string ignored;
    const AddressParts parts = where != nullptr ? partsOf(where, ignored).value_or(AddressParts{}) : AddressParts{};
    const std::string detail = log::printable(t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(rc));
    switch (rc) {
    case CURLE_OK:
        if (isRedirect(status)) return "HTTP " + std::to_string(status) + " redirect without a Location";
        if (untilCloseCut(t, status, parts)) {
            return "the connection closed before the body was complete (the TLS stream ended without close_notify)";
        }
        return {};
    case CURLE_FILESIZE_EXCEEDED: return tooLarge(t.limits);
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t elapsed = 0; // microseconds
        curl_easy_getinfo(t.easy, CURLINFO_TOTAL_TIME_T, &elapsed);
        if (elapsed / 1000 >= t.limits.totalTimeout.count()) {
            return "timed out after " + std::to_string(t.limits.totalTimeout.count()) + " ms";
        }
        return "connecting to " + parts.host + " timed out after " + std::to_string(t.limits.connectTimeout.count()) +
               " ms";
    }
    case CURLE_COULDNT_RESOLVE_HOST: return "cannot resolve host " + parts.host;
    case CURLE_GOT_NOTHING: return "the server closed the connection without answering";
    case CURLE_PARTIAL_FILE: return "the connection closed before the body was complete (" + detail + ")";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects (more than " + std::to_string(kMaxRedirects) + ")";
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (parts.scheme != "http" && parts.scheme != "https") {
            return "refused redirect: unsupported protocol " + quote(parts.scheme) + " (only http and https)";
        }
        return "not an HTTP response (" + detail + ")";
    case CURLE_PEER_FAILED_VERIFICATION:
        // The library words a failed chain check "SSL certificate problem: ..."; anything else is the name.
        return (std::string_view(t.errorText).substr(0, 23) == "SSL certificate problem"
                    ? std::string("certificate not trusted")
                    : "certificate not valid for " + parts.host) +
               " (" + detail + ")";
    case CURLE_WEIRD_SERVER_REPLY: return "not an HTTP response (" + detail + ")";
    case CURLE_RECV_ERROR: return "cannot read the response (" + detail + ")";
    case CURLE_SSL_CACERT_BADFILE: return "cannot read the trusted certificates in " + caFile;
    default: return detail;
    }
}

} // namespace

std::size_t removeStalePieces(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t marker = name.rfind(kPieceMarker);
        if (marker == std::string::npos || !it->is_regular_file()) continue;
        // "<process>-<n>" after the marker; a piece of a process still running is still being written.
        const std::string tail = name.substr(marker + kPieceMarker.size());
        const std::size_t dash = tail.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size() ||
            tail.find_first_not_of("0123456789-") != std::string::npos || tail.find('-', dash + 1) != std::string::npos) {
            continue;
        }
        const long process = std::strtol(tail.substr(0, dash).c_str(), nullptr, 10);
        if (process <= 0 || process == ::getpid() || ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) {
            continue;
        }
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone)) {
            ++removed;
            log::debug("removed ", it->path().string(), ", left by a download that was cut off");
        }
    }
    return removed;
}

struct HttpClient::Impl {
    std::string caFile;
    CURLM* multi = nullptr;        ///< made with the first request
    curl_slist* headers = nullptr; ///< sent with every request
    std::list<std::unique_ptr<Transfer>> transfers; ///< the frame loop's list of every request not yet let go
    std::thread network;
    bool decodedPictures = false; ///< the network thread's: the picture library keeps state on it

    // Between the frame loop and the network thread.
    std::mutex mutex;
    std::vector<Transfer*> incoming;  ///< to be started
    std::vector<Transfer*> cancelled; ///< to be stopped
    bool quit = false;

    ~Impl() {
        if (network.joinable()) {
            {
                std::lock_guard lock(mutex);
                quit = true;
            }
            curl_multi_wakeup(multi);
            network.join(); // it stops within one pass over what has already arrived
        }
        for (auto& t : transfers) {
            release(*t);
            removeTemp(*t);
        }
        if (multi != nullptr) curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }

    static void fail(Download& d, std::string error) {
        d.error_ = std::move(error);
        d.done_ = true;
        log::debug("GET ", d.url_, " failed: ", d.error_);
    }

    // A file still open on the network thread goes too; the thread closes it when it lets go.
    static void removeTemp(Transfer& t) {
        if (!t.tempLeft) return;
        std::error_code ignored;
        std::filesystem::remove(t.temp, ignored);
        t.tempLeft = false;
    }

    // Ends the library's part of a request at once: no byte more is read and nothing is waited for.
    void release(Transfer& t) {
        if (t.easy != nullptr) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.file != nullptr) {
            std::fclose(t.file);
            t.file = nullptr;
        }
    }

    bool ready(std::string& error) {
        if (!libraryReady(error)) return false;
        if (multi == nullptr) multi = curl_multi_init();
        if (headers == nullptr) {
            headers = curl_slist_append(nullptr, "Accept-Encoding: identity");
            if (headers != nullptr) headers = curl_slist_append(headers, "Connection: close");
        }
        if (multi == nullptr || headers == nullptr) {
            error = "cannot start the network library: out of memory";
            return false;
        }
        if (network.joinable()) return true;
        try {
            network = std::thread([this] { run(); });
        } catch (const std::system_error& e) {
            error = std::string("cannot start the network thread: ") + e.what();
            return false;
        }
        return true;
    }

    std::shared_ptr<Download> start(const std::string& address, DownloadTarget target,
                                    const std::filesystem::path& destination, const TransferLimits& limits) {
        auto download = std::make_shared<Download>(address, target);
        download->file_ = destination;
        std::string error;
        if (!ready(error) || !(error = checkAddress(address)).empty()) {
            fail(*download, error);
            return download;
        }
        auto t = std::make_unique<Transfer>();
        t->download = download;
        t->target = target;
        t->limits = limits;
        if (target == DownloadTarget::File) {
            t->temp = temporaryPathFor(destination);
            t->file = std::fopen(t->temp.c_str(), "wb");
            if (t->file == nullptr) {
                fail(*download, "cannot write " + t->temp.string() + ": " + std::strerror(errno));
                return download;
            }
            t->tempLeft = true;
        }
        t->easy = curl_easy_init();
        const CURLcode rc = t->easy != nullptr ? configure(*t, address, caFile, headers) : CURLE_OUT_OF_MEMORY;
        if (rc != CURLE_OK) {
            release(*t);
            removeTemp(*t);
            fail(*download, std::string("cannot start the request: ") + curl_easy_strerror(rc));
            return download;
        }
        {
            std::lock_guard lock(mutex);
            incoming.push_back(t.get());
        }
        transfers.push_back(std::move(t));
        curl_multi_wakeup(multi);
        return download;
    }

    // The network thread: moves every request along as its bytes arrive, until the client goes.
    void run() {
        for (;;) {
            std::vector<Transfer*> ended;
            {
                std::lock_guard lock(mutex);
                if (quit) break;
                for (Transfer* t : incoming) {
                    if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                        t->error = "cannot start the request";
                        ended.push_back(t);
                    }
                }
                incoming.clear();
                for (Transfer* t : cancelled) {
                    release(*t);
                    t->cancelled = false;
                    t->over = true;
                }
                cancelled.clear();
            }
            int running = 0;
            curl_multi_perform(multi, &running); // reads what has arrived, never waits for more
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                conclude(*t, msg->data.result);
                ended.push_back(t);
            }
            {
                std::lock_guard lock(mutex);
                for (Transfer* t : ended) {
                    release(*t);
                    t->over = true;
                }
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr); // woken early by the library's timers and by the client
        }
        if (decodedPictures) releaseDecoderThreadState();
    }

    // The outcome of a request the library has ended, on the network thread; pictures are decoded here.
    void conclude(Transfer& t, CURLcode rc) {
        {
            std::lock_guard lock(mutex);
            if (t.cancelled) return;
        }
        t.error = outcome(t, rc, caFile);
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
        if (t.file != nullptr) {
            if (std::fclose(t.file) != 0 && t.error.empty()) t.error = "cannot store " + t.temp.string();
            t.file = nullptr;
        }
        if (t.error.empty() && t.target == DownloadTarget::Image) {
            t.image = decodeImage(t.body, t.error);
            decodedPictures = true;
            t.body = std::string();
        }
    }

    // Hands what the network thread found to the download, on the frame loop.
    static void finish(Transfer& t) {
        Download& d = *t.download;
        d.status_ = t.status;
        d.bytes_ = t.bytes;
        if (t.error.empty() && t.target == DownloadTarget::File) {
            std::error_code ec;
            std::filesystem::rename(t.temp, d.file_, ec);
            if (ec) {
                t.error = "cannot store " + d.file_.string() + ": " + ec.message();
            } else {
                t.tempLeft = false; // moved into place: nothing left to remove
            }
        }
        if (!t.error.empty()) {
            removeTemp(t);
            fail(d, std::move(t.error));
            return;
        }
        d.text_ = std::move(t.body);
        d.image_ = std::move(t.image);
        d.done_ = true;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) { impl_->caFile = caFileFromEnvironment(); }

HttpClient::HttpClient(const std::filesystem::path& caFile) : impl_(std::make_unique<Impl>()) {
    impl_->caFile = caFile.string();
}

HttpClient::~HttpClient() = default;

std::shared_ptr<Download> HttpClient::get(const std::string& url, const TransferLimits& limits) {
    return impl_->start(url, DownloadTarget::Memory, {}, limits);
}

std::shared_ptr<Download> HttpClient::getToFile(const std::string& url, const std::filesystem::path& destination,
                                                const TransferLimits& limits) {
    return impl_->start(url, DownloadTarget::File, destination, limits);
}

std::shared_ptr<Download> HttpClient::getImage(const std::string& url, const TransferLimits& limits) {
    return impl_->start(url, DownloadTarget::Image, {}, limits);
}

void HttpClient::poll() {
    Impl& m = *impl_;
    if (m.transfers.empty()) return;
    std::lock_guard lock(m.mutex); // never held by the network thread across a wait or a read
    for (auto it = m.transfers.begin(); it != m.transfers.end();) {
        Transfer& t = **it;
        if (!t.over) {
            if (!t.download->done_) t.download->bytes_ = t.bytes;
            ++it;
            continue;
        }
        if (t.cancelled) { // over before the network thread saw the abort; it still holds it
            ++it;
            continue;
        }
        if (!t.download->done_) Impl::finish(t);
        it = m.transfers.erase(it);
    }
}

void HttpClient::abort(const std::shared_ptr<Download>& download) {
    if (download->done_) return;
    Impl& m = *impl_;
    for (auto& t : m.transfers) {
        if (t->download != download) continue;
        {
            std::lock_guard lock(m.mutex);
            if (!t->over) {
                t->cancelled = true;
                m.cancelled.push_back(t.get());
            }
        }
        Impl::removeTemp(*t);
        Impl::fail(*download, "aborted");
    }
    curl_multi_wakeup(m.multi);
}

std::size_t HttpClient::active() const {
    std::size_t n = 0;
    for (const auto& t : impl_->transfers) n += t->download->done_ ? 0 : 1;
    return n;
}

} // namespace platform::net
