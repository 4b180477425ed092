// Locale variables: those with control bytes ignored, and UTF-8 characters in the C locale.
#pragma once

namespace velkora {

// A locale variable (LANG, LANGUAGE, LC_ALL, LC_*) that holds control bytes names no locale,
// and libraries that quote it raw (fontconfig) would let it forge lines or run a terminal's
// escape sequences. Each such variable is ignored with one line. Before any library reads
// them: before the application is built.
void IgnoreUnsafeLocaleSettings();

} // namespace velkora
