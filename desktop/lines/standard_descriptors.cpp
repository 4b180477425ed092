// Standard input, output and error as the process starts, whatever it was given.
#include "desktop/lines/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velkora {

namespace {

// Written once, before any thread.
unsigned closedAtStart = 0;

} // namespace

bool WasClosedAtStart(int descriptor) {
    return descriptor >= 0 && descriptor <= STDERR_FILENO &&
           (closedAtStart >> descriptor & 1U) != 0;
}

void OpenClosedStandardDescriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        closedAtStart |= 1U << descriptor;
        // The lowest free number: this one, for those below it are open by now.
        const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

} // namespace velkora
