/*
 * Checks a web address, hands it to a launcher and records it once that has worked. open() turns
 * away whatever isOpenableUrl() rejects before launch() runs, so a launcher called from there sees
 * only http or https addresses with a host. The desktop launcher spawns a program without waiting
 * for it and collects ended children at its next launch or on destruction.
 */
#include "platform/url/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/log.h"

extern char** environ;

namespace platform {
namespace {

// Only s is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool isOpenableUrl(std::string_view url) {
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    // Visible ASCII only: a space, a line break or a raw byte has no place in an address.
    if (!std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; })) return false;
    std::string_view authority = url.substr(rest);
    // The cut comes before the search for '@', or a path could pass for the host: in "a/x@b" the
    // host is a, not b.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        // "[::1]:80" gives "[::1]"; an unclosed bracket gives an empty host, refused below.
        host = host.substr(0, host.find(']') == std::string_view::npos ? 0 : host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return !host.empty() && host != "[]";
}

bool UrlOpener::open(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log::warn("not opening \"", url, "\": only http and https addresses are opened");
        return false;
    }
    if (!launch(url)) return false;
    opened_.push_back(url);
    return true;
}

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

DesktopUrlOpener::~DesktopUrlOpener() { reap(); }

void DesktopUrlOpener::reap() {
    // waitpid gives 0 only while the child still runs; an ended child's pid, or -1 on an error,
    // drops the entry.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopUrlOpener::launch(const std::string& url) {
    reap();
    // The child reads nothing and prints nothing on our standard output, which carries a script's dumps.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno.
    if (rc != 0) {
        log::warn("cannot open ", url, ": starting ", program_, " failed (", std::strerror(rc), ")");
        return false;
    }
    children_.push_back(pid);
    return true;
}

} // namespace platform
