#pragma once

namespace velkora {

// Where fontconfig finds no font at all, every letter is drawn as a box and nothing says why:
// says so in one line, naming the package of the face the window asks for. Once the
// application is built.
void SayWhenNoFontIsFound();

} // namespace velkora
