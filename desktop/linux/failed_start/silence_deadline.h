// The deadline for a start whose display server falls silent.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velkora {

// A display server that takes the connection and then answers nothing leaves Qt waiting for
// ever in its first round trip (libxcb for its setup, libwayland in wl_display_roundtrip).
// While a deadline lives, a calling thread that has neither woken nor run for `limit` ends
// the program with `line`, as EndWithOneLine ends it. A slow link wakes it at every reply,
// so only silence counts, however long the whole start takes. Where the kernel does not
// tell how the thread runs, or no thread can be started, there is no deadline.
class SilenceDeadline {
public:
    SilenceDeadline(std::string line, std::chrono::seconds limit);
    ~SilenceDeadline();
    SilenceDeadline(const SilenceDeadline&) = delete;
    SilenceDeadline& operator=(const SilenceDeadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread watcher_;
};

} // namespace velkora
