// The X11 authority file, looked at before libxcb reads it.
#include "desktop/linux/x11/x11_authority.h"

#include "desktop/linux/startup/session_environment.h"

#include <sys/stat.h>

#include <cstdlib>

namespace velkora {

namespace {

// A cookie takes some fifty bytes: thousands of displays fit many times over.
constexpr off_t LargestAuthorityFile = 16 * 1024 * 1024;

// What a file that is not a regular one is, as the line calls it.
std::string Kind(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    return "not a regular file";
}

// stat is both a struct and a function.
using FileStatus = struct stat;

// /dev/null, which some set to bring no cookie, reads as an empty file.
bool IsTheNullDevice(const FileStatus& file) {
    FileStatus null{};
    return S_ISCHR(file.st_mode) && stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           file.st_rdev == null.st_rdev;
}

} // namespace

std::optional<std::string> UnusableX11AuthorityFile() {
    // As libXau names it: XAUTHORITY wherever it is set, even empty.
    std::string path;
    std::string namedBy;
    if (std::getenv("XAUTHORITY") != nullptr) {
        path = ProcessVariable("XAUTHORITY");
        namedBy = "XAUTHORITY";
    } else if (const std::string home = ProcessVariable("HOME"); !home.empty()) {
        path = home + "/.Xauthority";
        namedBy = "in HOME";
    }
    FileStatus file{};
    if (path.empty() || stat(path.c_str(), &file) != 0 || IsTheNullDevice(file)) {
        return std::nullopt; // none to read, or nothing in it
    }
    std::string what;
    if (!S_ISREG(file.st_mode)) {
        what = Kind(file.st_mode) + ", not a regular file";
    } else if (file.st_size > LargestAuthorityFile) {
        what =
            std::to_string(file.st_size / (1024 * 1024)) + " MiB, too large for an authority file";
    } else {
        return std::nullopt;
    }
    return "cannot open a window: the X11 authority file \"" + path + "\" (" + namedBy + ") is " +
           what;
}

} // namespace velkora
