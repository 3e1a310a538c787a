/*
 * Starts the opener program as a separate process for each address and keeps its pid until it is
 * found to have ended. launch() gets an address that open() in the base class has already checked,
 * spawns without waiting and adds the child to children_. reap() clears out ended children at the
 * next launch and on destruction.
 */
#include "platform/url/desktop_url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/log.h"

extern char** environ;

namespace platform {

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

// Nothing waits here: a child still running outlives the opener.
DesktopUrlOpener::~DesktopUrlOpener() { reap(); }

void DesktopUrlOpener::reap() {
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
    if (rc != 0) {
        log::warn("cannot open ", url, ": starting ", program_, " failed (", std::strerror(rc), ")");
        return false;
    }
    children_.push_back(pid);
    return true;
}

} // namespace platform
