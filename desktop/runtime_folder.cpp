#include "desktop/runtime_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace velkora {

namespace {

std::string privateFolder;

void RemovePrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(privateFolder, ignored);
}

// As Qt and the freedesktop.org base directories ask: the user's own folder, mode 0700, not
// a link. Qt would make a missing one itself, and leave it behind.
bool Usable(const char* folder) {
    struct stat status; // filled by lstat, read only where it succeeded
    return folder != nullptr && folder[0] == '/' && lstat(folder, &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & 07777) == 0700;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

void UsePrivateRuntimeFolderWhereNeeded() {
    const std::string old = Variable("XDG_RUNTIME_DIR");
    if (Usable(old.empty() ? nullptr : old.c_str())) {
        return;
    }
    const std::string temporary = Variable("TMPDIR");
    std::string pattern = (temporary.empty() ? "/tmp" : temporary) + "/velkora-runtime-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return; // Qt's own fallback, then
    }
    if (!old.empty()) {
        const std::string wayland = Variable("WAYLAND_DISPLAY");
        if (!wayland.empty() && wayland.front() != '/') {
            setenv("WAYLAND_DISPLAY", (old + '/' + wayland).c_str(), 1);
        }
        std::error_code unreachable;
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr &&
            std::filesystem::is_socket(old + "/bus", unreachable)) {
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + old + "/bus").c_str(), 1);
        }
    }
    privateFolder = pattern;
    setenv("XDG_RUNTIME_DIR", privateFolder.c_str(), 1);
    // Also where the program ends with one line.
    std::atexit(RemovePrivateFolder);
    std::at_quick_exit(RemovePrivateFolder);
}

} // namespace velkora
