#pragma once
// Crash tests: a writer runs in a child process and is killed with SIGKILL at a random moment,
// as the game would be mid-write; the parent then checks what the killed writer left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace detail {

// Reads every report that arrived within the timeout; returns the last one seen.
inline int drainReports(int fd, int last, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return last;
        int buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return last;
        // A report is written whole (4 bytes, below the pipe's atomic size), so reads stay aligned.
        last = buffer[n / static_cast<ssize_t>(sizeof(int)) - 1];
    }
}

} // namespace detail

/// Forks a child that runs `writer(reportFd)` for ever, writing an int to reportFd after each write of
/// its own has returned; kills it after `runMs` and returns the last value it reported (or `last` when
/// none came). A writer that stopped on its own is a test failure.
inline int runWriterAndKill(const std::function<void(int reportFd)>& writer, int last, int runMs) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return last;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "no fork";
        return last;
    }
    if (child == 0) {
        ::close(fds[0]);
        writer(fds[1]);
        _exit(4); // a writer never returns
    }
    ::close(fds[1]);
    last = detail::drainReports(fds[0], last, runMs);
    ::kill(child, SIGKILL);
    last = detail::drainReports(fds[0], last, 0);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own: " << status;
    return last;
}

} // namespace testing_support
