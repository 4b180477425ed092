// A display server that takes the connection and says nothing: one line after twenty seconds,
// status 1.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

// A display server that takes the connection and then says nothing, where Qt would wait
// for ever: one line naming the server and its silence once it has been silent for twenty
// seconds, status 1, and nothing else said.
struct SilentServerCase {
    const char* name;
    bool wayland;
    std::string how; // the fake server's option
    std::vector<std::string> arguments = {};
    std::string named = ""; // how the line names the server; empty: by its address
};

void PrintTo(const SilentServerCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramWhoseDisplayServerFallsSilent : public testing::TestWithParam<SilentServerCase> {};

TEST_P(ProgramWhoseDisplayServerFallsSilent, SaysSoInOneLineAndExitsWithOne) {
    PrivateSession session;
    auto environment = session.Environment();
    std::optional<FakeXServer> xServer;
    std::optional<FakeCompositor> compositor;
    std::string server;
    if (GetParam().wayland) {
        compositor.emplace(std::vector<std::string>{"--globals", EveryGlobal, GetParam().how});
        ASSERT_TRUE(compositor->Listening());
        environment["XDG_SESSION_TYPE"] = "wayland";
        environment["WAYLAND_DISPLAY"] = compositor->Socket();
        server = "the Wayland compositor at \"" + compositor->Socket() + '"';
    } else {
        xServer.emplace(GetParam().how);
        ASSERT_FALSE(xServer->Display().empty());
        environment["DISPLAY"] = xServer->Display();
        server = "the X11 display \"" + xServer->Display() + '"';
    }
    if (!GetParam().named.empty()) {
        server = GetParam().named;
    }
    ChildProcess program(ProgramUnderTest(), GetParam().arguments, environment);
    EXPECT_EQ(program.WaitForExit(90s), 1);
    EXPECT_EQ(program.StandardError(),
              "velkora: cannot open a window: " + server + " answered nothing for 20 seconds\n");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ProgramWhoseDisplayServerFallsSilent,
    testing::Values(SilentServerCase{"XServerInItsSetup", false, "--fall-silent-at=0"},
                    SilentServerCase{"CompositorOnQtsConnection", true, "--then-silent"},
                    // Whichever -platform names is Qt's choice, not the program's: where Qt
                    // cannot even connect to Wayland, never a compositor.
                    SilentServerCase{"XServerChosenByOption",
                                     false,
                                     "--fall-silent-at=0",
                                     {"-platform", "xcb"},
                                     "the display server"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace velkora::test
