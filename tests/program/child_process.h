#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velkora::test {

// Where a program's standard output goes.
enum class StandardOutputTo { Test, FullDevice, Nowhere };

// A program under test, started with arguments and an environment of the test's choosing;
// its standard output (unless sent elsewhere, or closed) and error are collected. Killed if
// still running when destroyed.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment,
                 StandardOutputTo output = StandardOutputTo::Test);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit status, or nothing if it neither exited nor was killed by a signal in time.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();
    std::string StandardOutput();
    std::string StandardError();
    // User and system CPU time so far, in clock ticks.
    long CpuTicks() const;

private:
    void Drain();

    pid_t pid_ = -1;
    int stdoutPipe_ = -1;
    int stderrPipe_ = -1;
    std::optional<int> status_;
    std::string stdout_;
    std::string stderr_;
};

// The environment of this process.
std::map<std::string, std::string> CurrentEnvironment();

} // namespace velkora::test
