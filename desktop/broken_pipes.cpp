/*
 * Ignores SIGPIPE for the whole process, not just the calling thread.
 */
#include "desktop/broken_pipes.h"

#include <csignal>

namespace velkora {

void LetBrokenPipesFailWrites() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace velkora
