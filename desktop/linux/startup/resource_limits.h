#pragma once

#include <optional>
#include <string>

namespace velkora {

// The toolkit needs some open files (sockets, pipes, fonts) and some stack: with too few, GLib
// aborts, fontconfig overflows its stack and the window may hang half drawn. Raises the soft
// limits towards the hard ones where they are that low; where even the hard limit is too low,
// gives the line to say instead.
std::optional<std::string> MeetResourceLimits();

} // namespace velkora
