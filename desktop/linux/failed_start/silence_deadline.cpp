// The deadline for a start whose display server falls silent.
#include "desktop/linux/failed_start/silence_deadline.h"

#include "desktop/lines/output.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace velkora {

namespace {

// The kernel's account of a thread: the time it has run, in nanoseconds, and how often it
// was put on a processor; either changes whenever it wakes. Empty where it cannot be read.
std::string RunAccountOf(const std::string& file) {
    std::ifstream stats(file);
    std::string run;
    std::string waited;
    std::string slices;
    if (!(stats >> run >> waited >> slices)) {
        return {};
    }
    return run + ' ' + slices;
}

} // namespace

SilenceDeadline::SilenceDeadline(std::string line, std::chrono::seconds limit) {
    const std::string account = "/proc/self/task/" + std::to_string(gettid()) + "/schedstat";
    if (RunAccountOf(account).empty()) {
        return;
    }
    try {
        watcher_ = std::thread([this, account, limit, line = std::move(line)] {
            using namespace std::chrono_literals;
            std::string last = RunAccountOf(account);
            auto since = std::chrono::steady_clock::now();
            std::unique_lock lock(mutex_);
            while (!ended_.wait_for(lock, 250ms, [this] { return over_; })) {
                const std::string now = RunAccountOf(account);
                if (now != last) {
                    last = now;
                    since = std::chrono::steady_clock::now();
                } else if (std::chrono::steady_clock::now() - since >= limit) {
                    EndWithOneLine(line);
                }
            }
        });
    } catch (const std::system_error&) {
    }
}

SilenceDeadline::~SilenceDeadline() {
    if (!watcher_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        over_ = true;
    }
    ended_.notify_one();
    watcher_.join();
}

} // namespace velkora
