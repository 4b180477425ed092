// Resource limits too low for a window: said in one line before Qt starts.
#pragma once

#include <optional>
#include <string>

namespace velkora {

// The toolkit needs some open files (sockets, pipes, fonts), some stack and some address
// space: with too few files GLib aborts, with too little stack fontconfig overflows it, and
// with too little address space Qt's libraries may crash or the window hang half drawn.
// Raises the soft limits towards the hard ones where they are that low, and under an
// address-space limit keeps to one malloc arena; where even the hard limit is too low, gives
// the line to say instead.
std::optional<std::string> MeetResourceLimits();

} // namespace velkora
