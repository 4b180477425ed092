#pragma once

namespace velkora {

// Gives the window and the pick announcer the roles a screen reader expects of them, a frame
// whose name is the caption and a notification, and on Qt 6.8 and later the snake list an
// interface that tells its size. Idempotent.
void InstallAccessibleRoles();

} // namespace velkora
