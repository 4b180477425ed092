#pragma once

#include <chrono>
#include <thread>

namespace velkora::test {

// Asks until the condition holds, `interval` apart, for at most `timeout`; whether it held.
template <typename Condition>
bool WaitUntil(Condition holds, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
    return true;
}

} // namespace velkora::test
