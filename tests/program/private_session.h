#pragma once

#include "child_process.h"
#include "temporary_folder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velkora::test {

// What a desktop session gives a program, made afresh for one test: a home of its own (so
// that anything the program writes there shows), a runtime directory and a session bus.
// Nothing of the session the tests run in reaches the program: not its bus (nor D-Bus
// autolaunch, which would write under the home), not its display variables.
class PrivateSession {
public:
    PrivateSession();
    ~PrivateSession();
    PrivateSession(const PrivateSession&) = delete;
    PrivateSession& operator=(const PrivateSession&) = delete;

    bool HasBus() const { return bus_ != nullptr; }
    // The environment of this process with the session's home, runtime directory and bus, and
    // without any choice of platform or display: callers add the one they mean.
    std::map<std::string, std::string> Environment() const;
    // Everything under the home but the cache, which a font library may fill on first use.
    std::vector<std::string> Written() const;

private:
    TemporaryFolder folder_{"velkora-session"};
    std::filesystem::path home_;
    std::filesystem::path runtime_;
    std::unique_ptr<ChildProcess> bus_;
};

} // namespace velkora::test
