#pragma once

namespace velkora {

// Qt asks for the user's runtime folder (XDG_RUNTIME_DIR) at every start. Where it is unset or
// unusable (missing, not a folder, not the user's alone), Qt warns and makes a folder of its own
// in the temporary folder, which outlives the program. There the program gives itself a
// private runtime folder instead, removed when it ends; a Wayland socket or session bus named
// by the old folder stays reachable. Before the application is built.
void UsePrivateRuntimeFolderWhereNeeded();

} // namespace velkora
