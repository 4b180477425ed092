// The command line read: the program's options and Qt's; each platform's room answers it.
#include "desktop/lines/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velkora {

namespace {

using namespace std::string_view_literals;

// Qt 6's own options: QGuiApplication, QApplication and the xcb platform. An option that
// takes a value consumes the next argument, as Qt does.
constexpr std::array QtOptionsWithValue{
    "-platform"sv,
    "-platformpluginpath"sv,
    "-platformtheme"sv,
    "-plugin"sv,
    "-qwindowgeometry"sv,
    "-geometry"sv,
    "-qwindowtitle"sv,
    "-title"sv,
    "-qwindowicon"sv,
    "-icon"sv,
    "-session"sv,
    "-style"sv,
    "-stylesheet"sv,
    "-display"sv,
    "-name"sv,
    "-visual"sv,
};
constexpr std::array QtFlags{"-reverse"sv, "-testability"sv, "-widgetcount"sv,
                             "-nograb"sv,  "-dograb"sv,      "-sync"sv};
// Compared as prefixes: "-style=fusion" passes, while "-platform=xcb" matches no list here and is
// refused.
constexpr std::array QtOptionsJoinedToValue{"-style="sv, "-stylesheet="sv, "-qmljsdebugger="sv};

constexpr std::string_view StyleSheetJoined = "-stylesheet=";

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

} // namespace

// Reads from left to right, and the first argument that asks for help or the version, or is
// unknown, decides: what was gathered before it is dropped and the rest is not read. In "-style
// --help" the second word is the style's value, so the window still opens.
CommandLine ReadCommandLine(std::span<char* const> arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
        if (argument == "--help" || argument == "-h") {
            return {CommandLineRequest::ShowHelp, {}, false, {}};
        }
        if (argument == "--version" || argument == "-v") {
            return {CommandLineRequest::ShowVersion, {}, false, {}};
        }
        // Qt takes its options with one dash or two.
        std::string_view option = argument;
        // Only one dash goes: "--style" is looked up as "-style", but "---style" becomes "--style"
        // and is refused.
        if (option.starts_with("--")) {
            option.remove_prefix(1);
        }
        if (IsOneOf(option, QtOptionsWithValue)) {
            // Qt ignores the option where no word follows it.
            const bool valued = i + 1 < arguments.size();
            line.platformChosen = line.platformChosen || (option == "-platform" && valued);
            if (option == "-stylesheet" && valued && arguments[i + 1] != nullptr) {
                line.styleSheet = arguments[i + 1];
            }
            // Steps over the value, so that it is not judged as an option itself; after the last
            // argument this just ends the loop.
            ++i;
            continue;
        }
        // Does not continue by itself: the same prefix stands in QtOptionsJoinedToValue, so the
        // check below accepts the argument. Each style sheet overwrites the one before, in either
        // spelling, which leaves the last.
        if (option.starts_with(StyleSheetJoined)) {
            line.styleSheet = option.substr(StyleSheetJoined.size());
        }
        const bool joined =
            std::any_of(QtOptionsJoinedToValue.begin(), QtOptionsJoinedToValue.end(),
                        [option](std::string_view prefix) { return option.starts_with(prefix); });
        if (joined || IsOneOf(option, QtFlags)) {
            continue;
        }
        // Names the argument as it was typed, with both dashes where it had two.
        return {CommandLineRequest::Reject, std::string(argument), false, {}};
    }
    return line;
}

CommandLine ReadCommandLine(int argc, char* const* argv) {
    // With argc 0, argc - 1 would become a huge size, so 0 and 1 both give an empty span.
    return ReadCommandLine(
        argc > 1 ? std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                 : std::span<char* const>());
}

std::string UsageText() {
    return "Usage: velkora [OPTION]... [QT-OPTION]...\n"
           "Shows which venomous snakes live on which continent (in Bulgarian).\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "Qt's own options are accepted too, for example -platform xcb|wayland,\n"
           "-style NAME and -reverse. See velkora(1).\n";
}

std::string VersionText() {
    // VELKORA_VERSION has to be a string literal, for it is joined to its neighbours at compile
    // time.
    return "velkora " VELKORA_VERSION "\n";
}

} // namespace velkora
