// The private runtime folder, made where the session gives no usable one.
#include "desktop/linux/startup/runtime_folder.h"

#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"
#include "desktop/linux/signal_action.h"
#include "desktop/linux/startup/session_environment.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace velkora {

namespace {

// Where a signal handler can read it: no allocation, no lock.
char privateFolder[PATH_MAX] = "";
// The line said where the folder could not be removed whole, made beforehand for the same
// reason.
char leftBehindLine[PATH_MAX + 128] = "";

// Deeper than any library's folders: each level holds a descriptor and a little stack, so the
// removal has a bound, and what lies below it is left.
constexpr int DeepestLevel = 32;
// Entries that appear while the folder is emptied are taken in a few more readings, not for
// ever.
constexpr int Readings = 16;

// Removes a folder and what it holds (Qt's few sockets and files, seldom a folder) with
// system calls alone, as a signal handler may. Entries removed while the folder is read may
// hide others from that reading, so it is read again while entries still go. True where the
// folder went.
bool RemoveTree(int parent, const char* name, int level) {
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        bool removed = true;
        for (int reading = 0; removed && reading < Readings; ++reading) {
            removed = false;
            lseek(folder, 0, SEEK_SET);
            alignas(dirent64) std::array<char, 1024> entries;
            for (ssize_t got; (got = getdents64(folder, entries.data(), entries.size())) > 0;) {
                for (ssize_t offset = 0; offset < got;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(entries.data() + offset);
                    offset += entry->d_reclen;
                    if (std::strcmp(entry->d_name, ".") == 0 ||
                        std::strcmp(entry->d_name, "..") == 0) {
                        continue;
                    }
                    if (unlinkat(folder, entry->d_name, 0) == 0 ||
                        (level < DeepestLevel && RemoveTree(folder, entry->d_name, level + 1))) {
                        removed = true;
                    }
                }
            }
        }
        close(folder);
    }
    return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

void RemovePrivateFolder() {
    if (privateFolder[0] != '\0' && !RemoveTree(AT_FDCWD, privateFolder, 0)) {
        const ssize_t ignored =
            write(ProgramsStandardError(), leftBehindLine, std::strlen(leftBehindLine));
        static_cast<void>(ignored);
    }
    privateFolder[0] = '\0';
}

// The signals that end a program where nobody handles them: a logout, a closed terminal,
// Ctrl+C, kill. The folder goes, and the signal then ends the program as it would have.
constexpr std::array EndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

// The thread that made the folder, and that Qt's start runs on: Qt makes the runtime folder
// again there (mkdir as it checks it), where it is missing.
pid_t mainThread = 0;

void EndOnSignal(int number) {
    // Handled where that thread cannot go on meanwhile, to make the folder again between its
    // removal and the end: sent on to it from any other thread.
    if (gettid() != mainThread && syscall(SYS_tgkill, getpid(), mainThread, number) == 0) {
        return;
    }
    RemovePrivateFolder();
    signal(number, SIG_DFL);
    raise(number); // delivered as the handler returns
}

// The ending signals held back while the folder is made and its handlers set, so that none
// ends the program in between; one that came meanwhile is delivered once they are let through,
// to the handler. Let through before anything starts a thread, which would inherit the hold.
class EndingSignalsHeldBack {
public:
    EndingSignalsHeldBack() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int number : EndingSignals) {
            sigaddset(&ending, number);
        }
        sigemptyset(&before_);
        pthread_sigmask(SIG_BLOCK, &ending, &before_);
    }
    ~EndingSignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsHeldBack(const EndingSignalsHeldBack&) = delete;
    EndingSignalsHeldBack& operator=(const EndingSignalsHeldBack&) = delete;

private:
    sigset_t before_; // as the program was started with, which it keeps
};

void RemovePrivateFolderOnSignals() {
    for (const int number : EndingSignals) {
        SignalAction current{};
        // One the program was started with ignored (nohup's SIGHUP) stays ignored.
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        SignalAction action{};
        action.sa_handler = EndOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    }
}

// As Qt and the freedesktop.org base directories ask: the user's own folder, mode 0700, not
// a link. Qt would make a missing one itself, and leave it behind.
bool Usable(const char* folder) {
    struct stat status; // filled by lstat, read only where it succeeded
    return folder != nullptr && folder[0] == '/' && lstat(folder, &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & 07777) == 0700;
}

// Made in TMPDIR, or in /tmp where TMPDIR has no room for it (missing, read-only, full).
bool MakePrivateFolder(std::string& made) {
    const std::string temporary = ProcessVariable("TMPDIR");
    for (const std::string& place : {temporary, std::string("/tmp")}) {
        // The process's number tells whose a folder is, should one ever be left (SIGKILL).
        made = (place.empty() ? std::string("/tmp") : place) + "/velkora-runtime-" +
               std::to_string(getpid()) + "-XXXXXX";
        if (mkdtemp(made.data()) != nullptr) {
            return true;
        }
    }
    // Qt's own fallback then makes its folder in the temporary folder, and takes a TMPDIR that
    // names no folder for the root, where it would make "/runtime-root".
    std::error_code unreachable;
    if (!temporary.empty() && !std::filesystem::is_directory(temporary, unreachable)) {
        unsetenv("TMPDIR");
    }
    return false;
}

} // namespace

void UsePrivateRuntimeFolder() {
    const std::string old = RuntimeFolder();
    if (Usable(old.empty() ? nullptr : old.c_str())) {
        return;
    }
    const EndingSignalsHeldBack held;
    mainThread = gettid();
    std::string pattern;
    if (!MakePrivateFolder(pattern)) {
        return;
    }
    if (!old.empty()) {
        const std::string wayland = ProcessVariable("WAYLAND_DISPLAY");
        if (!wayland.empty() && wayland.front() != '/') {
            // Where libwayland would look: a relative folder from the working folder, not
            // from the private one.
            std::error_code unresolved;
            const std::filesystem::path folder = std::filesystem::absolute(old, unresolved);
            setenv("WAYLAND_DISPLAY",
                   ((unresolved ? old : folder.string()) + '/' + wayland).c_str(), 1);
        }
        if (const std::string bus = UserBusSocketIn(old);
            std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr && !bus.empty()) {
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
        }
    }
    if (pattern.size() >= sizeof privateFolder) {
        rmdir(pattern.c_str());
        return;
    }
    const std::string line = ProgramLine("left the private runtime folder \"" + pattern +
                                         "\" behind: not all it holds could be removed");
    if (line.size() < sizeof leftBehindLine) {
        std::memcpy(leftBehindLine, line.c_str(), line.size() + 1);
    }
    std::memcpy(privateFolder, pattern.c_str(), pattern.size() + 1);
    setenv("XDG_RUNTIME_DIR", privateFolder, 1);
    // Also where the program ends with one line, or from a signal handler.
    std::atexit(RemovePrivateFolder);
    std::at_quick_exit(RemovePrivateFolder);
    RemovePrivateFolderOnSignals();
}

} // namespace velkora
