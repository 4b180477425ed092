// A crash after a Wayland compositor's refusal, ended as the failed start it is.
#pragma once

namespace velkora {

// A crash after a compositor's protocol error (Qt 6.4.2 makes its window on the connection
// the compositor has ended; 6.5.1 fails the platform's start instead) ends the program with the
// line a failed start gives, and status 1; any other crash goes on to the handler that was there
// before. Once libwayland's lines are kept printable, before the application is built.
void WatchForCrashAfterRefusal();

} // namespace velkora
