// The runtime folder: an unusable one replaced by a private one, which is left nowhere, however the
// program ends.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace velkora::test {
namespace {

enum class RuntimeFolder { Unset, Missing, AFile, OpenToAll, AnotherUsers };

class ProgramWithoutAUsableRuntimeFolder : public ProgramOnXServer,
                                           public testing::WithParamInterface<RuntimeFolder> {};

// Qt would warn, and make a runtime folder of its own in the temporary folder that stays.
TEST_P(ProgramWithoutAUsableRuntimeFolder, OpensQuietlyAndLeavesNothingBehind) {
    const TemporaryFolder temporary("velkora-tmp");
    const TemporaryFolder place("velkora-xdg");
    ASSERT_FALSE(temporary.Path().empty() || place.Path().empty());
    const std::string runtime = place.Path() + "/runtime";
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment["XDG_RUNTIME_DIR"] = runtime;
    switch (GetParam()) {
    case RuntimeFolder::Unset:
        environment.erase("XDG_RUNTIME_DIR");
        break;
    case RuntimeFolder::Missing:
        break;
    case RuntimeFolder::AFile:
        std::ofstream(runtime) << "not a folder\n";
        break;
    case RuntimeFolder::OpenToAll:
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::all);
        break;
    case RuntimeFolder::AnotherUsers:
        if (geteuid() != 0) {
            GTEST_SKIP() << "only root can give a folder to another user";
        }
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
        break;
    }
    ChildProcess program(ProgramUnderTest(), {}, environment);
    ASSERT_NO_FATAL_FAILURE(ExpectAQuietWindow(program));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
    EXPECT_EQ(std::filesystem::exists(runtime),
              GetParam() != RuntimeFolder::Unset && GetParam() != RuntimeFolder::Missing);
}

std::string RuntimeFolderName(const testing::TestParamInfo<RuntimeFolder>& row) {
    constexpr std::array names{"Unset", "Missing", "AFile", "OpenToAll", "AnotherUsers"};
    return names.at(static_cast<std::size_t>(row.param));
}

void PrintTo(const RuntimeFolder folder, std::ostream* out) {
    *out << RuntimeFolderName(testing::TestParamInfo<RuntimeFolder>(folder, 0));
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramWithoutAUsableRuntimeFolder,
                         testing::Values(RuntimeFolder::Unset, RuntimeFolder::Missing,
                                         RuntimeFolder::AFile, RuntimeFolder::OpenToAll,
                                         RuntimeFolder::AnotherUsers),
                         RuntimeFolderName);

enum class TemporaryRoom { TmpdirMissing, TmpdirAFile, NoneAnywhere };

class ProgramWithoutRoomInTmpdir : public ProgramOnXServer,
                                   public testing::WithParamInterface<TemporaryRoom> {};

// The private runtime folders of the process in /tmp, which name it.
std::vector<std::string> PrivateFoldersInTmp(pid_t program) {
    std::vector<std::string> found;
    const std::string prefix = "velkora-runtime-" + std::to_string(program) + '-';
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Without a runtime folder and with no room in TMPDIR, the private folder goes to /tmp, and
// with it when the program ends; where there is no room there either, the window opens all
// the same. Never a word of Qt's on its runtime folder, and never a folder of Qt's outside
// the temporary folder (at "/", where TMPDIR names no folder).
TEST_P(ProgramWithoutRoomInTmpdir, OpensQuietlyAndLeavesNothingBehind) {
    const TemporaryFolder place("velkora-tmp");
    ASSERT_FALSE(place.Path().empty());
    const std::string qtsFolder = "/runtime-" + std::string(getpwuid(geteuid())->pw_name);
    const bool qtsFolderLeftBefore = std::filesystem::exists(qtsFolder);
    auto environment = Environment();
    environment.erase("XDG_RUNTIME_DIR");
    environment["TMPDIR"] = place.Path() + "/missing";
    std::string program = ProgramUnderTest();
    std::vector<std::string> arguments;
    switch (GetParam()) {
    case TemporaryRoom::TmpdirMissing:
        break;
    case TemporaryRoom::TmpdirAFile:
        environment["TMPDIR"] = place.Path() + "/a-file";
        std::ofstream(environment["TMPDIR"]) << "not a folder\n";
        break;
    case TemporaryRoom::NoneAnywhere:
        // /tmp read-only, for this program alone: a mount namespace of its own, and a "/" in
        // which a runtime folder of Qt's left on the machine cannot hide one the program makes.
        if (system("unshare --mount --map-root-user true 2>/dev/null") != 0 &&
            system("unshare --mount true 2>/dev/null") != 0) {
            GTEST_SKIP() << "no mount namespace to be had";
        }
        std::filesystem::create_directory(place.Path() + "/root");
        arguments = {"--mount", "--map-root-user", VELKORA_WITH_FRESH_ROOT, place.Path() + "/root",
                     ProgramUnderTest()};
        if (system("unshare --mount --map-root-user true 2>/dev/null") != 0) {
            arguments.erase(arguments.begin() + 1);
        }
        program = "unshare";
        break;
    }
    ChildProcess running(program, arguments, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << running.StandardError();
    EXPECT_EQ(PrivateFoldersInTmp(running.Pid()).size(),
              GetParam() == TemporaryRoom::NoneAnywhere ? 0U : 1U);
    if (GetParam() == TemporaryRoom::NoneAnywhere) {
        // Its "/" as it sees it, where none of Qt's runtime folders was before.
        const std::string programsRoot = "/proc/" + std::to_string(running.Pid()) + "/root";
        EXPECT_TRUE(std::filesystem::exists(programsRoot + "/tmp"));
        for (const auto& entry : std::filesystem::directory_iterator(programsRoot)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("runtime-"))
                << entry.path().filename() << " made at /";
        }
    }
    CloseAndExpectStatusZero(running, *window);
    EXPECT_EQ(running.StandardError(), "");
    EXPECT_TRUE(qtsFolderLeftBefore || !std::filesystem::exists(qtsFolder));
    EXPECT_FALSE(std::filesystem::exists(place.Path() + "/missing"));
    EXPECT_TRUE(PrivateFoldersInTmp(running.Pid()).empty());
}

std::string TemporaryRoomName(const testing::TestParamInfo<TemporaryRoom>& row) {
    constexpr std::array names{"TmpdirMissing", "TmpdirAFile", "NoneAnywhere"};
    return names.at(static_cast<std::size_t>(row.param));
}

void PrintTo(const TemporaryRoom room, std::ostream* out) {
    *out << TemporaryRoomName(testing::TestParamInfo<TemporaryRoom>(room, 0));
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramWithoutRoomInTmpdir,
                         testing::Values(TemporaryRoom::TmpdirMissing, TemporaryRoom::TmpdirAFile,
                                         TemporaryRoom::NoneAnywhere),
                         TemporaryRoomName);

enum class FolderHolds { FoldersFiveDeep, AnEntryItCannotRemove };
enum class EndedBy { Close, Sigterm };
using FilledFolderCase = std::tuple<FolderHolds, EndedBy>;

void PrintTo(FolderHolds holds, std::ostream* out) {
    *out << (holds == FolderHolds::FoldersFiveDeep ? "folders five deep"
                                                   : "an entry it cannot remove");
}

void PrintTo(EndedBy endedBy, std::ostream* out) {
    *out << (endedBy == EndedBy::Close ? "a close" : "SIGTERM");
}

class ProgramWhosePrivateRuntimeFolderIsFilled
    : public ProgramOnXServer,
      public testing::WithParamInterface<FilledFolderCase> {};

// A library or a helper may leave a deep tree in the private runtime folder, or an entry that
// the program may not remove: the removal ends all the same, and the program with its status.
// What could not go stays, with one line.
TEST_P(ProgramWhosePrivateRuntimeFolderIsFilled, EndsWithItsStatusAndRemovesWhatItCan) {
    const auto [holds, endedBy] = GetParam();
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    std::string program = ProgramUnderTest();
    std::vector<std::string> arguments;
    if (holds == FolderHolds::AnEntryItCannotRemove && geteuid() == 0) {
        // Root would remove it anyway; a user's own read-only folder stops it.
        arguments = {"--bounding-set=-dac_override,-dac_read_search,-fowner", program};
        program = "setpriv";
    }
    ChildProcess running(program, arguments, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << running.StandardError();
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(temporary.Path())) {
        folders.push_back(entry.path());
    }
    ASSERT_EQ(folders.size(), 1U);
    const std::filesystem::path folder = folders.front();
    const std::filesystem::path stuck = folder / "stuck";
    if (holds == FolderHolds::FoldersFiveDeep) {
        std::filesystem::create_directories(folder / "1/2/3/4/5");
        std::ofstream(folder / "1/2/3/4/5/socket") << "a library's\n";
    } else {
        std::filesystem::create_directory(stuck);
        std::ofstream(stuck / "file") << "not the program's to remove\n";
        std::filesystem::permissions(stuck, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
    }
    if (endedBy == EndedBy::Close) {
        display.RequestClose(*window);
    } else {
        ASSERT_EQ(kill(running.Pid(), SIGTERM), 0);
    }
    EXPECT_EQ(running.WaitForExit(20s), endedBy == EndedBy::Close ? 0 : 128 + SIGTERM)
        << running.StandardError();
    if (holds == FolderHolds::FoldersFiveDeep) {
        EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
        EXPECT_EQ(running.StandardError(), "");
    } else {
        EXPECT_TRUE(std::filesystem::exists(stuck / "file"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
        EXPECT_EQ(running.StandardError(), "velkora: left the private runtime folder \"" +
                                               folder.string() +
                                               "\" behind: not all it holds could be removed\n");
        std::filesystem::permissions(stuck, std::filesystem::perms::owner_all);
    }
}

std::string FilledFolderName(const testing::TestParamInfo<FilledFolderCase>& row) {
    constexpr std::array holds{"FoldersFiveDeep", "AnEntryItCannotRemove"};
    constexpr std::array ends{"AfterAClose", "AfterSigterm"};
    return std::string(holds.at(static_cast<std::size_t>(std::get<0>(row.param)))) +
           ends.at(static_cast<std::size_t>(std::get<1>(row.param)));
}

INSTANTIATE_TEST_SUITE_P(Trees, ProgramWhosePrivateRuntimeFolderIsFilled,
                         testing::Combine(testing::Values(FolderHolds::FoldersFiveDeep,
                                                          FolderHolds::AnEntryItCannotRemove),
                                          testing::Values(EndedBy::Close, EndedBy::Sigterm)),
                         FilledFolderName);

// Also where it cannot start and ends at once with one line.
TEST_F(ProgramOnXServer, LeavesNoPrivateRuntimeFolderWhereItCannotStart) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment["DISPLAY"] = ":4093";
    environment.erase("XDG_RUNTIME_DIR");
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_NE(program.StandardError().find("X11 display \":4093\""), std::string::npos)
        << program.StandardError();
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

// A platform that starts without a screen (a framebuffer that is not there): one line that
// names the platform, status 1, no crash, and no runtime folder left.
TEST_F(ProgramOnXServer, SaysWhereItsPlatformFindsNoScreenAndLeavesNothing) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    environment["QT_QPA_PLATFORM"] = "linuxfb:fb=/nonexistent/fb0";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_EQ(said.rfind("velkora: cannot open a window: the Qt platform \"linuxfb\" found no "
                         "screen",
                         0),
              0)
        << said;
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

// A folder that a library makes in the runtime folder (for its sockets) goes with it, and
// with it the whole private folder.
TEST_F(ProgramOnXServer, LeavesNothingBehindWhereItsRuntimeFolderHoldsAFolder) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    const std::filesystem::directory_iterator made(temporary.Path());
    ASSERT_NE(made, std::filesystem::directory_iterator()) << "no private runtime folder";
    const std::filesystem::path library = made->path() / "a-librarys-sockets";
    ASSERT_TRUE(std::filesystem::create_directory(library));
    std::ofstream(library / "lock") << "held\n";
    CloseAndExpectStatusZero(program, *window);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
    EXPECT_EQ(program.StandardError(), "");
}

} // namespace
} // namespace velkora::test
