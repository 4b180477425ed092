// The faults of Qt's releases that the program works around, and the release that mends each.
#pragma once

class QVersionNumber;

namespace velkora {

// Each fault names the fix that ends it; its workaround can go once the oldest Qt the program
// supports has that fix (Debian 12's 6.4.2 has every one of them).
enum class QtFault {
    // The Wayland client may destroy a frame callback twice as it hides a window, and abort
    // in libwayland. Mended in 6.4.3: qtwayland 551a788f, from eaa7c263 of 6.5.0.
    WaylandAbortAtHiding,
    // The X11 platform reads its atoms' replies unchecked, and crashes on a server that went.
    // 6.8.2's QXcbAtom::initializeAllAtoms checks each reply, 6.4.2's does not; the commit
    // between them was not found, so 6.8.2 stands for the first mended release.
    UncheckedAtomReplies,
    // The Wayland client goes on to make a window on a connection the compositor ended before
    // it announced anything, and crashes on the compositor object it never got. Mended in
    // 6.5.1: qtwayland 5b64b363, from 2eb17abf of 6.6.0 (QTBUG-102457), which fails the
    // platform's start where no shell was announced.
    WindowAfterARefusal,
    // QtCore's start never finds the C locale's characters not UTF-8 (its nl_langinfo is a
    // stand-in that says UTF-8), so it does not switch them to C.UTF-8. Mended in 6.5.0:
    // qtbase fff9395c.
    CLocaleLeftWithoutUtf8,
};

// Whether release `qt` of Qt has the fault: every release before the one that mends it.
bool HasFault(QtFault fault, const QVersionNumber& qt);

// Whether the Qt the program runs on has it: the release of its libraries, which may be newer
// than the headers it was built with.
bool RunningQtHasFault(QtFault fault);

} // namespace velkora
