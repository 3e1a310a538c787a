#pragma once
// HTTP GET through libcurl's multi interface, driven by one network thread of
// the client's own (started with the first request); name lookups run on
// libcurl's resolver threads. poll(), called once a frame, only hands over the
// requests that ended and never blocks, so a slow, dead or hostile server
// costs a frame nothing. Only http and https are spoken (redirects too, up to
// five), TLS certificates and host names are always verified, and every
// request has connect and total timeouts and a size cap.
//
// Bodies go into memory, into a file, or through the picture decoder (on the
// network thread). A file download writes to a temporary file beside its
// destination ("<name>.part-<process>-<n>") and renames it into place only
// when the body is complete, so a failed or aborted download never leaves a
// partial file, and two downloads to one path never mix: the one that
// completes last wins whole. Pieces left by a process that was killed are
// swept with removeStalePieces() at the next start.
//
// https trusts the system's certificate bundle, or the PEM file named by the
// environment variable FS_CA_FILE; the bundle is read with the first https
// request, not before.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/download.h"
#include "platform/http_service.h"
#include "platform/transfer_limits.h"

namespace platform::net {

/// The system's bundle of trusted authorities.
inline constexpr const char* kSystemCaFile = "/etc/ssl/certs/ca-certificates.crt";
/// Redirects followed before a request gives up.
inline constexpr int kMaxRedirects = 5;

/// Removes the temporary files that file downloads of processes no longer running left in `folder`;
/// returns how many went.
std::size_t removeStalePieces(const std::filesystem::path& folder);

class HttpClient final : public HttpService {
public:
    HttpClient();
    /// Trusts only the authorities in `caFile` (PEM) for https, whatever FS_CA_FILE says.
    explicit HttpClient(const std::filesystem::path& caFile);
    /// Aborts whatever is still running (temporary files are removed); never waits for a server
    /// or a name lookup, only for the network thread to finish its current pass (or picture).
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<Download> get(const std::string& url,
                                  const TransferLimits& limits = TransferLimits::json()) override;
    std::shared_ptr<Download> getToFile(const std::string& url, const std::filesystem::path& destination,
                                        const TransferLimits& limits = TransferLimits::json()) override;
    std::shared_ptr<Download> getImage(const std::string& url,
                                       const TransferLimits& limits = TransferLimits::image()) override;
    void poll() override;
    void abort(const std::shared_ptr<Download>& download) override;
    std::size_t active() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::net
