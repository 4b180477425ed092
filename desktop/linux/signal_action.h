// The one name for a signal's disposition, and the hand-on of a signal a handler does not claim.
#pragma once

#include <signal.h>

namespace velkora {

// sigaction is both a struct and a function.
using SignalAction = struct sigaction;

// Gives a signal that a crash handler does not claim to the handler that was there before:
// a fault comes again as the handler returns, and that handler finds it as it was (a
// sanitizer's report names the address); a signal that a process sent (kill, raise) would
// not come again, so it is sent once more. Safe in a signal handler.
inline void HandOnSignal(int number, const siginfo_t* info, const SignalAction& before) {
    sigaction(number, &before, nullptr);
    if (info == nullptr || info->si_code <= 0) {
        raise(number); // delivered as the handler returns
    }
}

} // namespace velkora
