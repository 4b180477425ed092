// The C locale's characters made UTF-8 where Qt 6.4.2 leaves them ASCII, for the X11 title.
#pragma once

namespace velkora {

// Qt 6.4.2 gives the X11 window's title (WM_NAME) to Xlib in UTF-8, which Xlib reads in the
// locale's encoding: in the C locale (also what a locale that is not installed falls back to)
// the title is mojibake there, though right in _NET_WM_NAME. On such a Qt the characters are
// made UTF-8 (C.UTF-8), as Qt 6.5.0 does itself (qtbase fff9395c); every other category of
// the locale stays what it was. After the locale variables are checked, before Qt reads them.
void UseUtf8CharactersInTheCLocale();

} // namespace velkora
