// Locale variables: those with control bytes ignored, and UTF-8 characters in the C locale.
#pragma once

namespace velkora {

// A locale variable (LANG, LANGUAGE, LC_ALL, LC_*) that holds control bytes names no locale,
// and libraries that quote it raw (fontconfig) would let it forge lines or run a terminal's
// escape sequences. Each such variable is ignored with one line. Before any library reads
// them: before the application is built.
void IgnoreUnsafeLocaleSettings();

// Qt 6.4 gives the X11 window's title (WM_NAME) to Xlib in UTF-8, which Xlib reads in the
// locale's encoding: in the C locale (also what a locale that is not installed falls back to)
// the title is mojibake there, though right in _NET_WM_NAME. There the characters are made
// UTF-8 (C.UTF-8), as Qt 6.5 does itself (qtbase fff9395c); every other category of the
// locale stays what it was. After the locale variables are checked, before Qt reads them.
void UseUtf8CharactersInTheCLocale();

} // namespace velkora
