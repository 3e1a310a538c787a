#include "platform/net/http_client.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/log.h"
#include "platform/net/fetch.h"
#include "platform/net/image_decoder.h"
#include "platform/net/tls_trust.h"
#include "platform/net/url.h"

namespace platform::net {
namespace {

// Unique temporary names, so that overlapping downloads to one path never share a file.
std::filesystem::path temporaryPathFor(const std::filesystem::path& destination) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = destination;
    temp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return temp;
}

std::string caFileFromEnvironment() {
    const char* v = std::getenv("FS_CA_FILE");
    return v != nullptr && *v != '\0' ? v : kSystemCaFile;
}

// One request as its worker and the client both see it. The worker keeps it alive through its
// own shared_ptr, so a worker left behind in a name lookup never touches freed memory.
struct Job {
    FetchControl control;
    std::atomic<bool> exited{false}; ///< the worker has nothing left to do and can be joined

    // Set before the worker starts, then only the worker uses them.
    Url url;
    DownloadTarget target = DownloadTarget::Memory;
    TransferLimits limits;
    std::string caFile;
    std::FILE* file = nullptr; ///< the temporary file of a file download
    std::filesystem::path temp;

    // The outcome, handed over under the mutex.
    std::mutex mutex;
    bool finished = false;
    FetchResult result;
    std::string body;
    ImageHandle image;

    ~Job() {
        if (file != nullptr) std::fclose(file);
    }
};

class MemoryWriter final : public BodyWriter {
public:
    explicit MemoryWriter(std::string& body) : body_(body) {}
    bool write(const char* data, std::size_t size, std::string&) override {
        body_.append(data, size);
        return true;
    }

private:
    std::string& body_;
};

class FileWriter final : public BodyWriter {
public:
    explicit FileWriter(Job& job) : job_(job) {}
    bool write(const char* data, std::size_t size, std::string& error) override {
        if (std::fwrite(data, 1, size, job_.file) == size) return true;
        error = "cannot write " + job_.temp.string() + ": " + std::strerror(errno);
        return false;
    }

private:
    Job& job_;
};

void runJob(const std::shared_ptr<Job>& job) {
    std::string body;
    MemoryWriter memory(body);
    FileWriter file(*job);
    BodyWriter& writer = job->target == DownloadTarget::File ? static_cast<BodyWriter&>(file) : memory;
    FetchResult result = fetch(job->url, job->limits, job->caFile, writer, job->control);

    if (job->file != nullptr) {
        // Closed here, off the frame loop; the client renames the file into place.
        const bool stored = std::fclose(job->file) == 0;
        job->file = nullptr;
        if (!stored && result.error.empty()) result.error = "cannot store " + job->temp.string();
    }
    ImageHandle image;
    if (job->target == DownloadTarget::Image && result.error.empty() && !job->control.stop) {
        image = decodeImage(body, result.error);
        body.clear();
        releaseDecoderThreadState(); // the worker thread ends here
    }
    {
        std::lock_guard lock(job->mutex);
        job->result = std::move(result);
        job->body = std::move(body);
        job->image = std::move(image);
        job->finished = true;
    }
    job->exited = true;
}

} // namespace

struct HttpClient::Impl {
    struct Transfer {
        std::shared_ptr<Download> download;
        std::shared_ptr<Job> job;
        std::thread worker;
        std::filesystem::path temp; ///< still to be renamed into place or removed
    };

    std::string caFile;
    std::list<Transfer> transfers;

    static void fail(Download& d, std::string error) {
        d.error_ = std::move(error);
        d.done_ = true;
        log::debug("GET ", d.url_, " failed: ", d.error_);
    }

    static void removeTemp(Transfer& t) {
        if (t.temp.empty()) return;
        std::error_code ignored;
        std::filesystem::remove(t.temp, ignored);
        t.temp.clear();
    }

    // Ends a request that is still running; its worker notices within a few milliseconds.
    static void stop(Transfer& t, std::string error) {
        t.job->control.stop = true;
        removeTemp(t);
        fail(*t.download, std::move(error));
    }

    std::shared_ptr<Download> start(const std::string& address, DownloadTarget target,
                                    const std::filesystem::path& destination, const TransferLimits& limits) {
        auto download = std::make_shared<Download>(address, target);
        download->file_ = destination;
        if (address.empty()) {
            fail(*download, "no address set");
            return download;
        }
        std::string error;
        auto url = parseUrl(address, error);
        if (!url) {
            fail(*download, error);
            return download;
        }
        auto job = std::make_shared<Job>();
        job->url = *url;
        job->target = target;
        job->limits = limits;
        job->caFile = caFile;
        Transfer t;
        if (target == DownloadTarget::File) {
            t.temp = temporaryPathFor(destination);
            job->temp = t.temp;
            job->file = std::fopen(t.temp.c_str(), "wb");
            if (job->file == nullptr) {
                fail(*download, "cannot write " + t.temp.string() + ": " + std::strerror(errno));
                return download;
            }
        }
        t.download = download;
        t.job = job;
        try {
            t.worker = std::thread(runJob, job);
        } catch (const std::system_error& e) {
            removeTemp(t);
            fail(*download, std::string("cannot start the request: ") + e.what());
            return download;
        }
        transfers.push_back(std::move(t));
        return download;
    }

    // Applies a finished worker's outcome to its download.
    static void finish(Transfer& t) {
        Download& d = *t.download;
        Job& job = *t.job;
        d.status_ = job.result.status;
        d.bytes_ = job.control.bytes;
        if (job.result.error.empty() && d.target_ == DownloadTarget::File) {
            std::error_code ec;
            std::filesystem::rename(t.temp, d.file_, ec);
            if (ec) {
                job.result.error = "cannot store " + d.file_.string() + ": " + ec.message();
            } else {
                t.temp.clear(); // moved into place: nothing left to remove
            }
        }
        if (!job.result.error.empty()) {
            removeTemp(t);
            fail(d, std::move(job.result.error));
            return;
        }
        d.text_ = std::move(job.body);
        d.image_ = std::move(job.image);
        d.done_ = true;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) { impl_->caFile = caFileFromEnvironment(); }

HttpClient::HttpClient(const std::filesystem::path& caFile) : impl_(std::make_unique<Impl>()) {
    impl_->caFile = caFile.string();
}

HttpClient::~HttpClient() {
    for (auto& t : impl_->transfers) {
        t.job->control.stop = true;
        Impl::removeTemp(t);
    }
    for (auto& t : impl_->transfers) {
        // Every wait but the name lookup ends within a slice of the stop flag; a worker still in a
        // lookup is left to finish it alone and end without touching anything but its job.
        if (t.job->control.resolving) {
            t.worker.detach();
        } else {
            t.worker.join();
        }
    }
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
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
        Impl::Transfer& t = *it;
        Job& job = *t.job;
        const bool exited = job.exited; // read first: a worker that has exited has also finished
        if (!t.download->done_) {
            t.download->bytes_ = job.control.bytes;
            bool finished = false;
            {
                std::lock_guard lock(job.mutex);
                finished = job.finished;
            }
            if (finished) {
                Impl::finish(t);
            } else if (job.control.resolving &&
                       std::chrono::nanoseconds(job.control.lookupDeadline.load()) < now) {
                // Nothing interrupts getaddrinfo, so its time limit is kept from here.
                Impl::stop(t, "cannot resolve host " + job.url.host + ": timed out after " +
                                  std::to_string(job.limits.connectTimeout.count()) + " ms");
            }
        }
        if (exited) {
            t.worker.join();
            it = impl_->transfers.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpClient::abort(const std::shared_ptr<Download>& download) {
    for (auto& t : impl_->transfers) {
        if (t.download == download && !download->done_) Impl::stop(t, "aborted");
    }
}

std::size_t HttpClient::active() const {
    std::size_t n = 0;
    for (const auto& t : impl_->transfers) n += t.download->done_ ? 0 : 1;
    return n;
}

} // namespace platform::net
