// What libraries write on standard error while Qt starts, held for the failed start's line.
#include "desktop/linux/failed_start/held_standard_error.h"

#include "desktop/lines/output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace velkora {

namespace {

// A sanitizer's report is written on descriptor 2 just before it ends the process: held, it
// would be lost with the process. Its last act hands on what is held, as it was written.
std::atomic<HeldStandardError*> active{nullptr};

[[maybe_unused]] void HandOnWhatIsHeld() {
    if (HeldStandardError* const hold = active.load()) {
        hold->WriteOutHeld();
    }
}

} // namespace

HeldStandardError::HeldStandardError() {
    // A closed standard error has nothing to hold, and the pipe would take its number.
    std::array<int, 2> pipe{-1, -1};
    if (fcntl(STDERR_FILENO, F_GETFD) < 0 || pipe2(pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    terminal_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // The writing end blocks, as standard error does: a library that writes much waits for
    // the reader rather than losing its words.
    if (terminal_ < 0 || fcntl(pipe[1], F_SETFL, 0) != 0 || dup2(pipe[1], STDERR_FILENO) < 0) {
        close(pipe[0]);
        close(pipe[1]);
        if (terminal_ >= 0) {
            close(terminal_);
        }
        terminal_ = -1;
        return;
    }
    close(pipe[1]);
    reading_ = pipe[0];
    SayLinesOn(terminal_);
    active.store(this);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(HandOnWhatIsHeld);
#endif
    try {
        reader_ = std::thread([this] {
            for (;;) {
                pollfd readable{reading_, POLLIN, 0};
                poll(&readable, 1, 50);
                const std::lock_guard lock(mutex_);
                ReadAvailable();
                if (ending_) {
                    return;
                }
            }
        });
    } catch (const std::system_error&) {
        // No thread: the pipe would fill and block the writer. Nothing is held, then.
        dup2(terminal_, STDERR_FILENO);
        SayLinesOn(STDERR_FILENO);
        close(terminal_);
        close(reading_);
        terminal_ = reading_ = -1;
    }
}

HeldStandardError::~HeldStandardError() {
    if (terminal_ < 0) {
        return;
    }
    WaitForLineEnd();
    dup2(terminal_, STDERR_FILENO);
    SayLinesOn(STDERR_FILENO);
    active.store(nullptr);
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    reader_.join();
    ReadAvailable();
    // Another thread may be given these numbers at once: a read of ours on one would block
    // on, or take, what is not ours.
    close(terminal_);
    close(reading_);
    terminal_ = reading_ = -1;
    for (const std::string& line : Lines()) {
        PassOnAsOneLine(line);
    }
}

void HeldStandardError::WaitForLineEnd() {
    // A library's thread may be half-way through a line as the start ends; its second half
    // would reach the terminal as a line of its own. A line's two writes come within a moment.
    constexpr auto Moment = std::chrono::milliseconds(200);
    const auto deadline = std::chrono::steady_clock::now() + Moment;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            ReadAvailable();
            const std::size_t last = held_.find_last_not_of('\0');
            if (last == std::string::npos || held_[last] == '\n' ||
                std::chrono::steady_clock::now() >= deadline) {
                return;
            }
        }
        pollfd readable{reading_, POLLIN, 0};
        poll(&readable, 1, 5);
    }
}

void HeldStandardError::WriteOutHeld() {
    // The reader may hold the lock a moment; a thread that ended the process while holding it
    // leaves the text as it stands.
    bool locked = false;
    for (int tries = 0; tries < 100 && !(locked = mutex_.try_lock()); ++tries) {
        usleep(1000);
    }
    ReadAvailable();
    [[maybe_unused]] const ssize_t written = write(terminal_, held_.data(), held_.size());
    if (locked) {
        mutex_.unlock();
    }
}

void HeldStandardError::ReadAvailable() {
    std::array<char, 4096> buffer;
    for (ssize_t got; (got = read(reading_, buffer.data(), buffer.size())) > 0;) {
        held_.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

std::vector<std::string> HeldStandardError::Lines() {
    const std::lock_guard lock(mutex_);
    if (reading_ >= 0) {
        ReadAvailable();
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < held_.size()) {
        std::size_t end = held_.find('\n', start);
        if (end == std::string::npos) {
            end = held_.size();
        }
        // An X server's reason comes padded with NULs to whole words.
        std::string line = held_.substr(start, end - start);
        while (!line.empty() && (line.back() == '\0' || line.back() == '\r')) {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    held_.clear();
    return lines;
}

} // namespace velkora
