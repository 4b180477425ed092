// The command line's answer on Linux: on the standard streams, before anything of the
// toolkit starts.
#include "desktop/lines/command_line.h"
#include "desktop/lines/output.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace velkora {

namespace {

// Larger than any style sheet of a window's few controls, and small enough to read at once.
constexpr off_t LargestStyleSheet = 1024 * 1024;

// Why Qt must not be given the style sheet: it would read a FIFO or a device such as
// /dev/zero for ever, and a file of any size whole into memory. Empty where it may read it,
// also where it is not there: Qt says then that it could not load it.
std::string WhyNotReadable(const std::string& styleSheet) {
    struct stat status; // filled by stat, read only where it succeeded
    if (styleSheet.empty() || stat(styleSheet.c_str(), &status) != 0) {
        return {};
    }
    if (S_ISREG(status.st_mode)) {
        return status.st_size > LargestStyleSheet ? "larger than 1 MiB" : "";
    }
    const bool nullDevice = S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3);
    const bool endless =
        S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
    return endless && !nullDevice ? "not a regular file" : "";
}

} // namespace

std::optional<int> AnswerCommandLine(const CommandLine& line) {
    switch (line.request) {
    case CommandLineRequest::OpenWindow:
        if (const std::string why = WhyNotReadable(line.styleSheet); !why.empty()) {
            SayOneLine("cannot use the style sheet '" + line.styleSheet + "': " + why);
            return 2;
        }
        return std::nullopt;
    case CommandLineRequest::ShowHelp:
        return PrintAnswer(UsageText());
    case CommandLineRequest::ShowVersion:
        return PrintAnswer(VersionText());
    case CommandLineRequest::Reject:
        SayOneLine((line.rejected.starts_with('-') ? "unknown option '" : "unexpected argument '") +
                   line.rejected + "'; try 'velkora --help'");
        return 2;
    }
    return 2;
}

} // namespace velkora
