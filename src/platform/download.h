#pragma once
// One HTTP GET in flight or finished, as its caller sees it. The client fills
// it in from the frame loop; callers only read it, typically from a routine
// that waits until isDone().
#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/draw_list.h"

namespace platform::net {

enum class DownloadTarget { Memory, File, Image };

class Download {
public:
    Download(std::string url, DownloadTarget target) : url_(std::move(url)), target_(target) {}

    const std::string& url() const { return url_; }
    DownloadTarget target() const { return target_; }

    /// True once the request has ended, successfully or not.
    bool isDone() const { return done_; }
    /// Empty while running and after success; otherwise why it failed (network
    /// error, "HTTP error 404", a broken limit, "aborted", an unreadable picture).
    const std::string& error() const { return error_; }
    bool succeeded() const { return done_ && error_.empty(); }
    /// The HTTP status received, 0 when no response arrived.
    long status() const { return status_; }
    std::size_t bytesReceived() const { return bytes_; }

    /// Memory downloads: the response body.
    const std::string& text() const { return text_; }
    /// File downloads: where the body was stored (only complete bodies ever land there).
    const std::filesystem::path& file() const { return file_; }
    /// Picture downloads: the decoded pixels.
    const ImageHandle& image() const { return image_; }

private:
    friend class HttpClient;

    std::string url_;
    DownloadTarget target_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::size_t bytes_ = 0;
    std::string text_;
    std::filesystem::path file_;
    ImageHandle image_;
};

} // namespace platform::net
