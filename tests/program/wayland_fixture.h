// What the whole-program tests on Wayland share: the session's environment on a compositor, and
// the fixture of a Wayland desktop that also runs XWayland.
#pragma once

#include "expected_caption.h"
#include "private_session.h"
#include "program_under_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

namespace velkora::test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A line of libwayland's WAYLAND_DEBUG trace, stamped in milliseconds ("[ 1234.567]") or, from
// libwayland 1.26 on, with the time of day ("[14:25:08.976615]").
inline const std::regex& WaylandTraceLine() {
    static const std::regex line(R"(\[(?: *[0-9]+|[0-9]{2}:[0-9]{2}:[0-9]{2})\.[0-9]+\] .*)");
    return line;
}

inline const std::string Caption(ExpectedCaption);

// A session's environment on a Wayland desktop whose compositor listens at `socket`: named by
// its full path, so that the session's own runtime directory can stay private.
inline std::map<std::string, std::string> InAWaylandSession(const PrivateSession& session,
                                                            const fs::path& socket) {
    auto environment = session.Environment();
    environment["XDG_SESSION_TYPE"] = "wayland";
    environment["WAYLAND_DISPLAY"] = socket.string();
    return environment;
}

// A Wayland desktop that also runs XWayland, as most do: the program asks the compositor
// whether it draws its clients' frames, and goes native only where it does.
class ProgramInAWaylandSession : public testing::Test {
protected:
    std::map<std::string, std::string> Environment() const {
        const fs::path socket = Variable("WAYLAND_DISPLAY");
        auto environment = InAWaylandSession(
            session,
            socket.is_absolute() ? socket : fs::path(Variable("XDG_RUNTIME_DIR")) / socket);
        environment["DISPLAY"] = Variable("DISPLAY");
        return environment;
    }
    PrivateSession session;
};

} // namespace velkora::test
