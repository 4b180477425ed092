// The private runtime folder, made where the session gives no usable one.
#pragma once

namespace velkora {

// Qt asks for the user's runtime folder (XDG_RUNTIME_DIR) at every start. Where it is unset or
// unusable (missing, not a folder, not the user's alone), Qt warns and makes a folder of its own
// in the temporary folder, which outlives the program. There the program gives itself a
// private runtime folder instead, removed when it ends, however it ends but for SIGKILL: also
// on a signal that ends it (a logout, a closed terminal), which then ends it as it would
// have, and from a signal handler that ends it at once (at_quick_exit, signal-safe). A Wayland
// socket or session bus named by the old folder stays reachable. Before the application is
// built.
void UsePrivateRuntimeFolder();

} // namespace velkora
