/*
 * Starts a program with posix_spawnp, its output and error on pipes, and follows it to its exit.
 * The constructor prepares arguments, environment, descriptors and signals, then keeps the read
 * ends of the pipes. Nothing reads in the background: Drain moves what has arrived into two
 * strings whenever output is asked for or an exit awaited. Running reaps the child once and stores
 * its status, on which WaitForExit and the destructor rely.
 */
#include "child_process.h"

#include "waiting.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace velkora::test {

std::map<std::string, std::string> CurrentEnvironment() {
    std::map<std::string, std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        // Splits at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c"; an
        // entry without one is left out.
        if (equals != std::string::npos) {
            result[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    return result;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment,
                           StandardOutputTo output) {
    int out[2];
    int err[2];
    // Close-on-exec keeps the original descriptors out of the child, and out of others started
    // later; the copies that dup2 makes in the child lack the flag and survive.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment) {
        entries.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    // A second loop, because the pointers lead into the strings: adding to entries afterwards
    // could move them and leave the pointers dangling. The same holds for words and argv.
    for (auto& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    switch (output) {
    case StandardOutputTo::Test:
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        break;
    case StandardOutputTo::FullDevice:
        // Opens, but every write to it fails with ENOSPC, as on a full disk.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case StandardOutputTo::Nowhere:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The program starts with every signal as a new session gives it, whatever this process
    // inherited: a CI job in the background ignores SIGINT and SIGQUIT, nohup SIGHUP, and the
    // program keeps a signal it was started to ignore.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Returns the error number instead of setting errno. A name without a slash is searched for on
    // this process's PATH, not on the one in the environment passed.
    const int error =
        posix_spawnp(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read end would never report end of file.
    close(out[1]);
    close(err[1]);
    stdoutPipe_ = out[0];
    stderrPipe_ = err[0];
    if (error != 0) {
        // A constructor that throws gets no destructor call, so the pipes are closed here.
        close(stdoutPipe_);
        close(stderrPipe_);
        stdoutPipe_ = stderrPipe_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

ChildProcess::~ChildProcess() {
    // Running reaps a child that has already ended, so the kill cannot hit a process that has
    // since been given the same number.
    if (Running()) {
        kill(pid_, SIGKILL);
        WaitForExit(std::chrono::seconds(5));
    }
    for (const int pipe : {stdoutPipe_, stderrPipe_}) {
        if (pipe >= 0) {
            close(pipe);
        }
    }
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    WaitUntil(
        [this] {
            // Emptied on each round, since a child blocked on a full pipe would never exit. What
            // it writes after the last round stays in the pipe until StandardOutput or
            // StandardError drains again.
            Drain();
            return status_.has_value() || !Running();
        },
        timeout, std::chrono::milliseconds(10));
    return status_;
}

bool ChildProcess::Running() {
    if (status_) {
        return false;
    }
    int status = 0;
    // Gives 0 while the child runs. An exit can be collected only once, hence the stored status.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // A death by signal is told as a shell tells it: SIGTERM, 15, becomes 143.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// Both pipes at once, so that a child that fills one while the test reads the other never
// blocks.
void ChildProcess::Drain() {
    char buffer[4096];
    const std::pair<int, std::string*> pipes[] = {{stdoutPipe_, &stdout_}, {stderrPipe_, &stderr_}};
    for (const auto& [fd, text] : pipes) {
        pollfd ready{fd, POLLIN, 0};
        // A zero timeout keeps this from waiting for output. After the child hangs up, poll goes
        // on reporting POLLHUP, so data left in the pipe is still read, and the read that returns
        // 0 ends the loop.
        while (poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            text->append(buffer, static_cast<std::size_t>(n));
        }
    }
}

std::string ChildProcess::StandardOutput() {
    Drain();
    return stdout_;
}

std::string ChildProcess::StandardError() {
    Drain();
    return stderr_;
}

long ChildProcess::CpuTicks() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // Counting starts at 3 because the process number and the command name, fields 1 and 2, are
    // cut off above; 14 is user time and 15 system time.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) {
            utime = std::stol(field);
        } else if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

} // namespace velkora::test
