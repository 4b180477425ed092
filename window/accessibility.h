#pragma once

namespace velkora {

// Gives the window and the pick announcer the roles a screen reader expects of them: a frame,
// whose name is the caption, and a notification. Idempotent.
void InstallAccessibleRoles();

} // namespace velkora
