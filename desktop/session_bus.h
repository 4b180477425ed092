#pragma once

namespace velkora {

// Where no session bus is set and none sits at the user's runtime directory, D-Bus would start
// one on the program's behalf (dbus-launch --autolaunch, which outlives it). Without a session
// bus there is no screen reader to talk to either, so the program asks for none.
void KeepFromAutolaunchingASessionBus();

} // namespace velkora
