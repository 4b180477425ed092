// A compositor that goes as the program starts or ends its connection with a protocol error: one
// line, status 1.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace velkora::test {
namespace {

// A compositor that answers the program's question and then goes (closes every connection):
// Qt 6.4's Wayland client ends the process itself while the start's messages are held back,
// Qt 6.8's gives up on its platform. Never a silent failure, nor a false one: the last line
// says that the Wayland connection broke or that the compositor ended it, whichever of Qt's
// threads notices first, and never that the compositor could not be reached.
TEST_F(ProgramOnXServer, SaysSoWhenTheCompositorGoesAsItStarts) {
    for (int run = 0; run < 5; ++run) {
        const FakeCompositor compositor({"--globals", EveryGlobal, "--then-close"});
        ASSERT_TRUE(compositor.Listening());
        ChildProcess program(ProgramUnderTest(), {}, InAWaylandSession(compositor.Socket(), false));
        EXPECT_EQ(program.WaitForExit(30s), 1) << "run " << run;
        const std::string said = program.StandardError();
        ASSERT_TRUE(said.ends_with("\n")) << "run " << run << ": nothing said";
        const std::string last = said.substr(said.rfind('\n', said.size() - 2) + 1);
        EXPECT_TRUE(last.find("Wayland connection") != std::string::npos ||
                    last.find("Wayland compositor at \"" + compositor.Socket() +
                              "\" ended the connection") != std::string::npos)
            << "run " << run << ": " << said;
        EXPECT_EQ(said.find("could not be reached"), std::string::npos)
            << "run " << run << ": " << said;
    }
}

// A compositor's protocol error carries its own text, which libwayland writes as it comes:
// shown as one line, its control bytes as '?', and the program ends with status 1, saying
// that the compositor it reached ended the connection, never that none could be reached. A
// real compositor drops the client right after the error, which the client may not read
// first; one that keeps the connection open lets the reason surely arrive.
class ProgramWhoseCompositorRefusesIt : public ProgramOnXServer,
                                        public testing::WithParamInterface<bool> {};

TEST_P(ProgramWhoseCompositorRefusesIt, SaysTheCompositorEndedItAsOneLine) {
    const bool held = GetParam();
    const std::string reason = "bad\x1b[31m thing\r\nvelkora: a second line";
    const FakeCompositor compositor(
        {"--globals", EveryGlobal, (held ? "--then-error-held=" : "--then-error=") + reason});
    ASSERT_TRUE(compositor.Listening());
    ChildProcess program(ProgramUnderTest(), {}, InAWaylandSession(compositor.Socket(), false));
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    if (held) {
        EXPECT_NE(said.find("bad?[31m thing??velkora: a second line\n"), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("could not be reached"), std::string::npos) << said;
    EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](char c) {
        return c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    })) << said;
}

INSTANTIATE_TEST_SUITE_P(ProgramOnXServer, ProgramWhoseCompositorRefusesIt, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "ConnectionHeld" : "ConnectionDropped";
                         });

// A runtime folder open to all is replaced by a private one; a compositor that WAYLAND_DISPLAY
// names within the old folder is still the one the program reaches.
TEST_F(ProgramOnXServer, ReachesItsCompositorWhereItReplacesTheRuntimeFolder) {
    const FakeCompositor compositor({"--globals", EveryGlobal, "--then-error-held=no windows"});
    ASSERT_TRUE(compositor.Listening());
    const std::filesystem::path socket = compositor.Socket();
    std::filesystem::permissions(socket.parent_path(), std::filesystem::perms::all);
    auto environment = InAWaylandSession(socket.filename(), false);
    environment["XDG_RUNTIME_DIR"] = socket.parent_path();
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    // Its reason, as libwayland passes it on, or in the program's line.
    const std::string said = program.StandardError();
    EXPECT_NE(said.find("error 1: no windows"), std::string::npos) << said;
    EXPECT_EQ(said.find("could not be reached"), std::string::npos) << said;
}

} // namespace
} // namespace velkora::test
