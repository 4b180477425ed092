#pragma once

namespace velkora {

// libxcb writes to the X server's socket without MSG_NOSIGNAL, so an X server that goes away,
// or stops reading, leaves the program to die of SIGPIPE, silently, before Qt can notice and
// say that the connection broke. With SIGPIPE ignored the write fails instead, and Qt says
// so. For the window's life only: the command line's answers end as a command's do.
void LetBrokenPipesFailWrites();

} // namespace velkora
