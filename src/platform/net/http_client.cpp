#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <list>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "platform/log.h"
#include "platform/net/image_decoder.h"

namespace platform::net {
namespace {

struct Decoded {
    ImageHandle image;
    std::string error;
};

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Unique temporary names, so that overlapping downloads to one path never share a file.
std::filesystem::path temporaryPathFor(const std::filesystem::path& destination) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = destination;
    temp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return temp;
}

} // namespace

struct HttpClient::Impl {
    struct Transfer {
        std::shared_ptr<Download> download;
        CURL* easy = nullptr;
        std::size_t maxBytes = 0;
        bool tooLarge = false;
        std::string body;
        std::FILE* file = nullptr;
        std::filesystem::path temp;
        std::future<Decoded> decoding;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::list<Transfer> transfers;

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->download->bytes_ + n > t->maxBytes) {
            t->tooLarge = true;
            return 0; // makes curl end the transfer with a write error
        }
        t->download->bytes_ += n;
        if (t->file != nullptr) {
            return std::fwrite(data, 1, n, t->file);
        }
        t->body.append(data, n);
        return n;
    }

    static void fail(Download& d, std::string error) {
        d.error_ = std::move(error);
        d.done_ = true;
        log::debug("GET ", d.url_, " failed: ", d.error_);
    }

    std::shared_ptr<Download> start(const std::string& url, DownloadTarget target,
                                    const std::filesystem::path& destination, const TransferLimits& limits) {
        auto download = std::make_shared<Download>(url, target);
        download->file_ = destination;
        if (url.empty()) {
            fail(*download, "no address set");
            return download;
        }
        Transfer& t = transfers.emplace_back();
        t.download = download;
        t.maxBytes = limits.maxBytes;
        if (target == DownloadTarget::File) {
            t.temp = temporaryPathFor(destination);
            t.file = std::fopen(t.temp.c_str(), "wb");
            if (t.file == nullptr) {
                fail(*download, "cannot write " + t.temp.string());
                transfers.pop_back();
                return download;
            }
        }
        t.easy = curl_easy_init();
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Quitting while a name lookup hangs must not wait for the resolver thread.
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""); // whatever curl can decode
        curl_easy_setopt(e, CURLOPT_USERAGENT, "fortune-stride");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            release(t);
            fail(*download, "cannot start the request");
            transfers.pop_back();
        }
        return download;
    }

    // Frees the transfer's curl handle and temporary file (if still there).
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
        if (!t.temp.empty()) {
            std::error_code ignored;
            std::filesystem::remove(t.temp, ignored);
            t.temp.clear();
        }
    }

    // The transfer has ended in curl; returns true when the download is complete (not still decoding).
    bool finish(Transfer& t, CURLcode result) {
        Download& d = *t.download;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        d.status_ = status;

        std::string error;
        if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            error = "response is larger than " + std::to_string(t.maxBytes) + " bytes";
        } else if (result != CURLE_OK) {
            error = t.errorText[0] != '\0' ? std::string(t.errorText) : std::string(curl_easy_strerror(result));
        } else if (status >= 400) {
            error = "HTTP error " + std::to_string(status);
        }

        if (error.empty() && t.file != nullptr) {
            const bool written = std::fclose(t.file) == 0;
            t.file = nullptr;
            std::error_code ec;
            if (written) std::filesystem::rename(t.temp, d.file_, ec);
            if (!written || ec) {
                error = "cannot store " + d.file_.string() + (ec ? ": " + ec.message() : std::string());
            } else {
                t.temp.clear(); // moved into place: nothing left to remove
            }
        }
        release(t);

        if (!error.empty()) {
            fail(d, std::move(error));
            return true;
        }
        if (d.target_ == DownloadTarget::Memory) {
            d.text_ = std::move(t.body);
        } else if (d.target_ == DownloadTarget::Image) {
            t.decoding = std::async(std::launch::async, [bytes = std::move(t.body)] {
                Decoded out;
                out.image = decodeImage(bytes, out.error);
                releaseDecoderThreadState(); // the worker thread ends here
                return out;
            });
            return false;
        }
        d.done_ = true;
        return true;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    globalInit();
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& t : impl_->transfers) {
        impl_->release(t);
        if (t.decoding.valid()) t.decoding.wait();
    }
    curl_multi_cleanup(impl_->multi);
}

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
    int running = 0;
    curl_multi_perform(m.multi, &running);

    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Impl::Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode result = msg->data.result;
        if (t != nullptr) m.finish(*t, result);
    }

    for (auto it = m.transfers.begin(); it != m.transfers.end();) {
        Impl::Transfer& t = *it;
        if (t.decoding.valid() && t.decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            Decoded out = t.decoding.get();
            Download& d = *t.download;
            if (!d.done_) { // not aborted meanwhile
                if (out.image) {
                    d.image_ = std::move(out.image);
                    d.done_ = true;
                } else {
                    Impl::fail(d, out.error);
                }
            }
        }
        const bool finished = t.easy == nullptr && !t.decoding.valid();
        it = finished ? m.transfers.erase(it) : std::next(it);
    }
}

void HttpClient::abort(const std::shared_ptr<Download>& download) {
    for (auto& t : impl_->transfers) {
        if (t.download != download || download->done_) continue;
        impl_->release(t);
        Impl::fail(*download, "aborted");
        // A decoding picture finishes in the background and is dropped at the next poll.
    }
}

std::size_t HttpClient::active() const {
    std::size_t n = 0;
    for (const auto& t : impl_->transfers) n += t.download->done_ ? 0 : 1;
    return n;
}

} // namespace platform::net
