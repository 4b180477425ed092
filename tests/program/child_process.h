#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velkora::test {

// The program under test, started with an environment of the test's choosing; its standard
// error is collected. Killed if still running when destroyed.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::map<std::string, std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit status, or nothing if it neither exited nor was killed by a signal in time.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();
    std::string StandardError();
    // User and system CPU time so far, in clock ticks.
    long CpuTicks() const;

private:
    pid_t pid_ = -1;
    int stderrPipe_ = -1;
    std::optional<int> status_;
    std::string stderr_;
};

// The environment of this process with some variables replaced ("" value) or removed.
std::map<std::string, std::string> CurrentEnvironment();

} // namespace velkora::test
