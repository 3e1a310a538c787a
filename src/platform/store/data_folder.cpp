#include "platform/store/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "fortune-stride";

std::optional<fs::path> homeFolder(const EnvLookup& env) {
    if (auto home = env("HOME"); home && !home->empty()) return fs::path(*home);
    // Services and sandboxes may run without HOME; the password database still knows it.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
    return std::nullopt;
}

std::string failure(const fs::path& folder, const std::string& why) {
    return "Cannot use the data folder " + folder.string() + ": " + why +
           ". Make it writable or choose another one with --data-dir DIR.";
}

} // namespace

std::optional<std::string> processEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

fs::path resolveDataFolder(const std::optional<fs::path>& override, const EnvLookup& env) {
    if (override && !override->empty()) return *override;
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / kAppFolder;
    if (auto home = homeFolder(env)) return *home / ".local" / "share" / kAppFolder;
    // Nowhere better to go: the working folder.
    return fs::path(".local") / "share" / kAppFolder;
}

std::optional<std::string> prepareDataFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failure(folder, "it cannot be created (" + ec.message() + ")");
    if (!fs::is_directory(folder, ec)) return failure(folder, "it is not a folder");

    // Permission bits do not tell the whole story (read-only mounts, ACLs, root),
    // so write a real file and take it away again.
    const fs::path probe = folder / (".write-check-" + std::to_string(getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return failure(folder, std::string("files cannot be written in it (") + std::strerror(errno) + ")");
    const bool wrote = ::write(fd, "x", 1) == 1;
    const int writeErrno = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) return failure(folder, std::string("files cannot be written in it (") + std::strerror(writeErrno) + ")");
    return std::nullopt;
}

} // namespace platform
