// An X server's refusal, asked for once more as the start fails.
#pragma once

#include <string>

namespace velkora {

// Connects to `display` once more through libxcb, and lets go. Where the X server refuses,
// libxcb writes the server's reason on standard error, and nothing else: called while
// standard error is held, what the hold then has is the server's own words, apart from
// whatever other libraries wrote before. Does nothing where libxcb cannot be loaded.
void AskTheXServerOnceMore(const std::string& display);

} // namespace velkora
