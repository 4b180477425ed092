// An X server that goes, refuses the program or is named by an authority file it cannot use: one
// line, status 1, never a crash.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

// An X server that goes away at a point of the program's start (x11/fake_x_server.cpp):
// where Xlib connects, where Qt asks for its atoms (whose replies it reads unchecked), where
// the window is made and where it is shown; or that stops reading as a hung one does.
struct GoneXServerCase {
    const char* name;
    std::string how; // the fake server's option: where it goes, or stops reading
};

class ProgramWhoseXServerGoes : public testing::TestWithParam<GoneXServerCase> {};

// One line that the X server or its connection went, or that its display could not be
// reached, as the last word; status 1, never a crash, and no further lines of Xlib's own.
TEST_P(ProgramWhoseXServerGoes, SaysSoInOneLineAndExitsWithOne) {
    const FakeXServer server(GetParam().how);
    const std::string& display = server.Display();
    ASSERT_FALSE(display.empty());
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = display;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    const std::regex gone(R"(X(11)? (connection|server).*(broke|went away))");
    std::istringstream lines(said);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    ASSERT_FALSE(all.empty()) << "nothing said";
    // Qt 6.8 checks its atoms' replies, and its start then fails as on a display not there.
    const bool unreachable =
        all.back().find("X11 display \"" + display + "\"") != std::string::npos;
    EXPECT_TRUE(std::regex_search(all.back(), gone) || unreachable) << said;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_FALSE(std::regex_search(all[i], gone) || all[i].rfind("XIO", 0) == 0) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, ProgramWhoseXServerGoes,
                         testing::Values(GoneXServerCase{"AsXlibConnects", "--close-at=0"},
                                         GoneXServerCase{"AsQtAsksForItsAtoms", "--close-at=16"},
                                         // Its listening socket a moment after the connection.
                                         GoneXServerCase{"AsQtAsksForItsAtomsClosingItsSocketLast",
                                                         "--close-slowly-at=16"},
                                         GoneXServerCase{"AsTheWindowIsMade", "--close-at=1"},
                                         GoneXServerCase{"AsTheWindowIsShown", "--close-at=8"},
                                         // Its next write finds a broken pipe.
                                         GoneXServerCase{"ThatStopsReadingAsTheWindowIsMade",
                                                         "--stop-reading-at=1"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A crash as Qt connects to an X server that is still there is no server gone: it stays
// the crash it is, for the handler that was there before (the default's, or a sanitizer's),
// although the server listens on one of its two sockets only (the abstract one).
TEST(ProgramWhoseStartCrashes, StaysACrashWhileItsXServerIsThere) {
    const FakeXServer server("--fall-silent-at=0");
    ASSERT_FALSE(server.Display().empty());
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = server.Display();
    // No core of it: the test's crash is its own.
    ChildProcess program("prlimit", {"--core=0", ProgramUnderTest()}, environment);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(server.Silent()); }, 30s));
    ASSERT_EQ(kill(program.Pid(), SIGSEGV), 0);
    const auto status = program.WaitForExit(30s);
    const std::string said = program.StandardError();
    EXPECT_TRUE(status == 128 + SIGSEGV || said.find("Sanitizer") != std::string::npos)
        << (status ? *status : -1) << ": " << said;
    EXPECT_EQ(said.find("went away"), std::string::npos) << said;
}

// An X server that refuses the program, as one that wants an authorisation the program did
// not bring (started through sudo, with XAUTHORITY elsewhere): the server's reason, printable,
// and the authority file the program used, in one line; status 1.
struct RefusingXServerCase {
    const char* name;
    std::string reason;
    std::optional<std::string> authority;
    std::string said; // after the display's name
};

class ProgramWhoseXServerRefusesIt : public testing::TestWithParam<RefusingXServerCase> {};

TEST_P(ProgramWhoseXServerRefusesIt, SaysWhyAndNamesXAuthority) {
    const FakeXServer server("--refuse=" + GetParam().reason);
    ASSERT_FALSE(server.Display().empty());
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = server.Display();
    environment.erase("XAUTHORITY");
    if (GetParam().authority) {
        environment["XAUTHORITY"] = *GetParam().authority;
    }
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_EQ(program.StandardError(), "velkora: cannot open a window: the X11 display \"" +
                                           server.Display() +
                                           "\" refused the connection: " + GetParam().said + '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ProgramWhoseXServerRefusesIt,
    testing::Values(
        RefusingXServerCase{"WithoutAnAuthorityFile",
                            "Authorization required, but no authorization protocol specified\n",
                            std::nullopt,
                            "Authorization required, but no authorization protocol specified "
                            "(XAUTHORITY is not set)"},
        RefusingXServerCase{"WithAnotherUsersAuthorityFile", "Invalid MIT-MAGIC-COOKIE-1 key",
                            "/home/teacher/.Xauthority",
                            "Invalid MIT-MAGIC-COOKIE-1 key (XAUTHORITY is "
                            "\"/home/teacher/.Xauthority\")"},
        // The reason is the server's own text: it may neither split the line nor reach the
        // terminal's escape sequences.
        RefusingXServerCase{"WithControlBytesInItsReason", "no\x1b[7m\nvelkora: forged line",
                            "/run/x\x1b[7m",
                            "no?[7m velkora: forged line (XAUTHORITY is \"/run/x?[7m\")"}),
    [](const auto& row) { return std::string(row.param.name); });

class ProgramWhoseLibrariesSpeakAsItFails : public testing::TestWithParam<bool> {};

// What libraries write on standard error as the start fails (here the dynamic loader's
// debugging, much of it while Qt loads its X11 platform) is no X server's refusal: where no
// server is there, none refused, and where one refuses, the reason is its own words only.
TEST_P(ProgramWhoseLibrariesSpeakAsItFails, TellsOnlyTheServersWordsAsItsRefusal) {
    const bool refusing = GetParam();
    std::optional<FakeXServer> server;
    std::string display = ":4093";
    if (refusing) {
        server.emplace("--refuse=Invalid MIT-MAGIC-COOKIE-1 key");
        ASSERT_FALSE(server->Display().empty());
        display = server->Display();
    }
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = display;
    environment.erase("XAUTHORITY");
    environment["LD_DEBUG"] = "libs";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    // The loader's own lines as the process starts come before the program's.
    const std::string said = program.StandardError();
    const std::size_t last = said.rfind('\n', said.size() >= 2 ? said.size() - 2 : 0);
    const std::string line = said.substr(last == std::string::npos ? 0 : last + 1);
    EXPECT_EQ(line, refusing ? "velkora: cannot open a window: the X11 display \"" + display +
                                   "\" refused the connection: Invalid MIT-MAGIC-COOKIE-1 key "
                                   "(XAUTHORITY is not set)\n"
                             : "velkora: cannot open a window: no X11 or Wayland display could "
                               "be reached (tried X11 display \"" +
                                   display + "\")\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, ProgramWhoseLibrariesSpeakAsItFails, testing::Bool(),
                         [](const auto& row) {
                             return std::string(row.param ? "Refusing" : "None");
                         });

class ProgramWithAnUnusableAuthorityFile : public ProgramOnXServer,
                                           public testing::WithParamInterface<std::string> {};

// An authority file that never ends (a device), never begins (a FIFO without a writer) or is
// no authority file by its size is not read: one line that names it, status 1, neither a wait nor a
// spin.
TEST_P(ProgramWithAnUnusableAuthorityFile, NamesItInOneLineAndExitsWithOne) {
    const TemporaryFolder folder("velkora-authority");
    ASSERT_FALSE(folder.Path().empty());
    std::string authority = GetParam();
    if (authority == "FIFO") {
        authority = folder.Path() + "/Xauthority";
        ASSERT_EQ(mkfifo(authority.c_str(), 0600), 0);
    } else if (authority == "LARGE") {
        // Far more than any number of cookies: a file of another kind.
        authority = folder.Path() + "/Xauthority";
        std::ofstream(authority).close();
        std::filesystem::resize_file(authority, 64 * 1024 * 1024);
    }
    auto environment = Environment();
    environment["XAUTHORITY"] = authority;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_EQ(said.rfind("velkora: cannot open a window: the X11 authority file \"" + authority +
                             "\" (XAUTHORITY)",
                         0),
              0)
        << said;
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramWithAnUnusableAuthorityFile,
                         testing::Values("FIFO", "LARGE", "/dev/zero", "/dev/urandom"),
                         [](const auto& row) {
                             return row.param == "FIFO"    ? std::string("Fifo")
                                    : row.param == "LARGE" ? std::string("Of64MiB")
                                                           : row.param.substr(sizeof "/dev/" - 1);
                         });

// One that holds nothing, or is not there, is no reason not to open where the server asks for
// no cookie.
TEST_F(ProgramOnXServer, OpensWithAnAuthorityFileThatHoldsNothing) {
    for (const char* authority : {"/dev/null", "/nonexistent/.Xauthority"}) {
        SCOPED_TRACE(authority);
        auto environment = Environment();
        environment["XAUTHORITY"] = authority;
        ChildProcess program(ProgramUnderTest(), {}, environment);
        ExpectAQuietWindow(program);
    }
}

} // namespace
} // namespace velkora::test
