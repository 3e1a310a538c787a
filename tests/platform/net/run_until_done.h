#pragma once
// Polls an HTTP client the way the frame loop does until a download ends.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/net/http_client.h"

namespace test {

/// A watchdog of ten seconds keeps a broken client from hanging the suite; it is no timing check.
inline void runUntilDone(platform::net::HttpClient& client, const std::shared_ptr<platform::net::Download>& d) {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!d->isDone() && std::chrono::steady_clock::now() < giveUp) {
        client.poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(d->isDone()) << d->url();
}

} // namespace test
