// libwayland-client, loaded once where Qt may connect to Wayland, never linked.
#pragma once

namespace velkora {

// libwayland-client, loaded at the first call and kept for the program's life: the one copy
// that the probe, the log handler and Qt's Wayland client share. Null where it is missing.
// Call only where Qt may connect to Wayland: an X11 start loads nothing of it.
void* WaylandClientLibrary();

} // namespace velkora
