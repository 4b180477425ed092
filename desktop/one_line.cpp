#include "desktop/one_line.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace velkora {

namespace {

// Lock-free, so a signal handler may read it.
std::atomic<int> programsStandardError{STDERR_FILENO};
static_assert(std::atomic<int>::is_always_lock_free);

// The teardown's end and the deadline's, one after the other.
std::mutex teardown;
bool tornDown = false;

// write() may take less than all of it, or be interrupted; false with errno set on failure.
bool WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

int ProgramsStandardError() {
    return programsStandardError.load();
}

void SayLinesOn(int descriptor) {
    programsStandardError.store(descriptor);
}

std::string Printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return shown;
}

bool SayOneLine(std::string_view text) {
    return WriteAll(ProgramsStandardError(), "velkora: " + Printable(text) + '\n');
}

bool PassOnAsOneLine(std::string_view text) {
    return WriteAll(ProgramsStandardError(), Printable(text) + '\n');
}

void EndWithOneLine(std::string_view text) {
    EndNow("velkora: " + Printable(text) + '\n');
}

void EndNow(std::string_view prepared, int status) {
    WriteAll(ProgramsStandardError(), prepared);
    // No destructors of other threads' objects, but the program's own clean-up.
    std::quick_exit(status);
}

TeardownDeadline::TeardownDeadline(int status) {
    std::thread([status] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::lock_guard lock(teardown);
        if (!tornDown) {
            EndNow({}, status);
        }
    }).detach();
}

TeardownDeadline::~TeardownDeadline() {
    const std::lock_guard lock(teardown);
    tornDown = true;
}

int PrintOrSayWhyNot(std::string_view text) {
    if (WriteAll(STDOUT_FILENO, text)) {
        return 0;
    }
    const int error = errno;
    SayOneLine(std::string("write error: ") + std::strerror(error));
    return 1;
}

} // namespace velkora
