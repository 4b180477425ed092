// The program's lines on standard error, its answers on standard output, and its end at once.
#include "desktop/lines/output.h"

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

namespace {

// A byte of a character that does not stand for itself in a terminal: C0 and DEL.
bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// The length of the UTF-8 sequence at the start of `text` that would be shown as something
// else than text: a C1 control (U+0080 to U+009F, among them U+009B, the 8-bit CSI), the line
// and paragraph separators, and the bidirectional embeddings, overrides and isolates, which
// reorder what follows them; 0 for any other.
std::size_t ControlSequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t at) {
        return at < text.size() ? static_cast<unsigned char>(text[at]) : 0U;
    };
    if (byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) {
        return 2;
    }
    if (byte(0) == 0xe2 && byte(1) == 0x80 && byte(2) >= 0xa8 && byte(2) <= 0xae) {
        return 3; // U+2028 to U+202E
    }
    if (byte(0) == 0xe2 && byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa9) {
        return 3; // U+2066 to U+2069
    }
    return 0;
}

// Where a byte in 0x80 to 0x9F begins no character, a terminal in an 8-bit encoding takes it
// for a C1 control itself.
bool IsLoneC1Byte(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80 || byte > 0x9f) {
        return false;
    }
    // A continuation byte belongs to the character it continues, if one began before.
    std::size_t begin = at;
    while (begin > 0 && at - begin < 3 &&
           (static_cast<unsigned char>(text[begin]) & 0xc0) == 0x80) {
        --begin;
    }
    const auto lead = static_cast<unsigned char>(text[begin]);
    const std::size_t length = lead >= 0xf0 && lead <= 0xf4   ? 4
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xc2 && lead <= 0xdf ? 2
                                                              : 0;
    return length == 0 || at - begin >= length;
}

} // namespace

std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = ControlSequenceLength(text.substr(at)); length > 0) {
            shown += '?';
            at += length;
        } else if (IsControlByte(static_cast<unsigned char>(text[at])) || IsLoneC1Byte(text, at)) {
            shown += '?';
            ++at;
        } else {
            shown += text[at];
            ++at;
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
