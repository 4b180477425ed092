// The program's lines on standard error, its answers on standard output, and its end at once.
#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"

#include "desktop/lines/standard_descriptors.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velkora {

namespace {

// Lock-free, so a signal handler may read it.
std::atomic<int> programsStandardError{STDERR_FILENO};
static_assert(std::atomic<int>::is_always_lock_free);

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

bool SayOneLine(std::string_view text) {
    return WriteAll(ProgramsStandardError(), ProgramLine(text));
}

bool PassOnAsOneLine(std::string_view text) {
    return WriteAll(ProgramsStandardError(), Printable(text) + '\n');
}

void EndWithOneLine(std::string_view text) {
    EndNow(ProgramLine(text));
}

void EndNow(std::string_view prepared, int status) {
    WriteAll(ProgramsStandardError(), prepared);
    // No destructors of other threads' objects, but the program's own clean-up.
    std::quick_exit(status);
}

int PrintAnswer(std::string_view text) {
    // Opened on /dev/null at start, where it was closed: the answer still went nowhere.
    if (!WasClosedAtStart(STDOUT_FILENO) && WriteAll(STDOUT_FILENO, text)) {
        return 0;
    }
    const int error = WasClosedAtStart(STDOUT_FILENO) ? EBADF : errno;
    SayOneLine(std::string("write error: ") + std::strerror(error));
    return 1;
}

} // namespace velkora
