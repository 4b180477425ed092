// Fonts: no word of them on the minimal platform or at 1 dpi, and one line where none is found.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <optional>
#include <string>

namespace velkora::test {
namespace {

// Qt's minimal platform has no fonts, whatever is installed, and shows nothing: no line that
// fonts are missing. It lives on until it is ended.
TEST_F(ProgramOnXServer, SaysNothingOfFontsOnTheMinimalPlatform) {
    auto environment = Environment();
    environment["QT_QPA_PLATFORM"] = "minimal";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(3s), std::nullopt) << program.StandardError();
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    EXPECT_EQ(program.WaitForExit(20s), 128 + SIGTERM);
    EXPECT_EQ(program.StandardError(), "");
}

// An X server's resolution of 1 dpi (Xft.dpi), at which the application font's size rounds to
// nothing: the window, and no word that fonts are missing, which are installed.
TEST_F(ProgramOnXServer, SaysNothingOfFontsAtAResolutionOfOneDpi) {
    const auto before = display.Resources();
    display.SetResources("Xft.dpi:\t1\n");
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    display.SetResources(before);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError().find("no fonts found"), std::string::npos)
        << program.StandardError();
}

// Every letter a box, and the one line that says why and what to install.
TEST_F(ProgramOnXServer, SaysSoWhereNoFontIsFound) {
    const TemporaryFolder folder("velkora-no-fonts");
    ASSERT_FALSE(folder.Path().empty());
    const std::string configuration = folder.Path() + "/fonts.conf";
    std::ofstream(configuration) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                                 << folder.Path() << "/cache</cachedir></fontconfig>\n";
    auto environment = Environment();
    environment["FONTCONFIG_FILE"] = configuration;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(),
              "velkora: no fonts found, so every letter shows as a box; install Liberation Serif "
              "(on Debian: " VELKORA_FONT_PACKAGE ")\n");
}

} // namespace
} // namespace velkora::test
