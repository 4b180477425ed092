// Standard input, output and error as the process starts, whatever it was given.
#pragma once

namespace velkora {

// Descriptors 0, 1 and 2 that are closed are opened on /dev/null. Left closed, they would be
// given to the first files and sockets the process opens (an X server's connection), and what
// a library writes for standard error would go into that. To be called before anything else
// runs; signal-safe, for it runs before the C++ runtime is set up.
void OpenClosedStandardDescriptors();

// Whether the descriptor was closed at start, before OpenClosedStandardDescriptors opened it:
// an answer on standard output that was closed still fails as it would have.
bool WasClosedAtStart(int descriptor);

} // namespace velkora
