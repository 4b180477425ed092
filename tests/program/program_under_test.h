#pragma once

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

namespace velkora::test {

// The installed program when VELKORA_PROGRAM names it (the package check), else the built one.
inline std::string ProgramUnderTest() {
    const char* chosen = std::getenv("VELKORA_PROGRAM");
    return chosen != nullptr ? chosen : VELKORA_BUILT_PROGRAM;
}

inline std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The lines of a program's output that none of the expected forms matches.
inline std::string UnexpectedLines(const std::string& output, const std::regex& expected) {
    std::istringstream lines(output);
    std::string unexpected;
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_match(line, expected)) {
            unexpected += line + '\n';
        }
    }
    return unexpected;
}

} // namespace velkora::test
