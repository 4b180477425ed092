// A deadline for Qt's teardown once the window has closed, which may otherwise never end.
#pragma once

namespace velkora {

// Once the window has closed nothing is left to save, but Qt's teardown of its Wayland client
// waits for its event thread without a deadline, which on a busy machine may never wake:
// a second from its making the process ends with `status`, as EndWithOneLine ends it, unless
// the deadline has been destroyed by then, once the teardown is over. Never both: an end at
// once that met exit() half-way through its destructors would be undefined.
class TeardownDeadline {
public:
    explicit TeardownDeadline(int status);
    ~TeardownDeadline();
    TeardownDeadline(const TeardownDeadline&) = delete;
    TeardownDeadline& operator=(const TeardownDeadline&) = delete;
};

} // namespace velkora
