// The X11 authority file, looked at before libxcb reads it.
#pragma once

#include <optional>
#include <string>

namespace velkora {

// libxcb reads the authority file (XAUTHORITY, else ~/.Xauthority) to its end before it
// connects, with no limit of time: a FIFO waits for ever for a writer, /dev/zero and
// /dev/urandom never end. Where the file is there and is neither a regular file of a size an
// authority file can have nor /dev/null, the one line to end with; else nothing, and the file
// is read as ever.
std::optional<std::string> UnusableX11AuthorityFile();

} // namespace velkora
