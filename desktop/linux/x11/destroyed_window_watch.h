// The program ends with its window where another X11 client destroys it.
#pragma once

class QWidget;

namespace velkora {

// The program's life is its window's: where another client destroys the window (as
// `xdotool windowclose` does on X11), the program ends as after a close, with status 0.
void EndWithDestroyedWindow(QWidget& window);

} // namespace velkora
