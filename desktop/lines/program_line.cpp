// The program's lines as they are made: the prefix, the text shown printable, the line's end.
#include "desktop/lines/program_line.h"

namespace velkora {

namespace {

// A byte of a character that does not stand for itself in a terminal: C0 and DEL.
bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// The length of the UTF-8 sequence at the start of `text` that would be shown as something
// else than text: a C1 control (U+0080 to U+009F, among them U+009B, the 8-bit CSI), the line
// and paragraph separators, and the bidirectional embeddings, overrides and isolates, which
// reorder what follows them; 0 for any other.
std::size_t ControlSequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t at) {
        return at < text.size() ? static_cast<unsigned char>(text[at]) : 0U;
    };
    if (byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) {
        return 2;
    }
    if (byte(0) == 0xe2 && byte(1) == 0x80 && byte(2) >= 0xa8 && byte(2) <= 0xae) {
        return 3; // U+2028 to U+202E
    }
    if (byte(0) == 0xe2 && byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa9) {
        return 3; // U+2066 to U+2069
    }
    return 0;
}

// Where a byte in 0x80 to 0x9F begins no character, a terminal in an 8-bit encoding takes it
// for a C1 control itself.
bool IsLoneC1Byte(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80 || byte > 0x9f) {
        return false;
    }
    // A continuation byte belongs to the character it continues, if one began before.
    std::size_t begin = at;
    while (begin > 0 && at - begin < 3 &&
           (static_cast<unsigned char>(text[begin]) & 0xc0) == 0x80) {
        --begin;
    }
    const auto lead = static_cast<unsigned char>(text[begin]);
    const std::size_t length = lead >= 0xf0 && lead <= 0xf4   ? 4
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xc2 && lead <= 0xdf ? 2
                                                              : 0;
    return length == 0 || at - begin >= length;
}

} // namespace

std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = ControlSequenceLength(text.substr(at)); length > 0) {
            shown += '?';
            at += length;
        } else if (IsControlByte(static_cast<unsigned char>(text[at])) || IsLoneC1Byte(text, at)) {
            shown += '?';
            ++at;
        } else {
            shown += text[at];
            ++at;
        }
    }
    return shown;
}

std::string ProgramLine(std::string_view text) {
    constexpr std::string_view Prefix = "velkora: ";
    std::string line(Prefix);
    line += Printable(text);
    line += '\n';
    return line;
}

} // namespace velkora
