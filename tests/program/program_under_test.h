#pragma once

#include <cstdlib>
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

} // namespace velkora::test
