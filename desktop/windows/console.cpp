// The console, the redirected streams and the message box of the program on Windows.
#include "desktop/windows/console.h"

#include "desktop/lines/program_line.h"

#include <windows.h>

#include <string>

namespace velkora {

namespace {

// Set by JoinParentConsole; while it is false, WriteOnConsole does not try CONOUT$.
bool joined = false;

// Converts in two calls, the first only measuring. The size is passed, so no terminator is
// counted, and empty text returns early because MultiByteToWideChar fails on a size of 0.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

bool WriteTo(HANDLE handle, std::string_view text) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console, which WriteConsoleW gives UTF-16 whatever its
    // code page.
    if (GetConsoleMode(handle, &mode) != 0) {
        const std::wstring wide = Wide(text);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) != 0;
    }
    // A file or a pipe: the bytes as they are, UTF-8.
    while (!text.empty()) {
        DWORD written = 0;
        // WriteFile may take part of the text, so the rest goes round again; a write of 0 bytes
        // counts as failure, or the loop might never end.
        if (WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ==
                0 ||
            written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

} // namespace

void JoinParentConsole() {
    joined = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
}

bool WriteOnConsole(ConsoleStream stream, std::string_view text) {
    const HANDLE handle =
        GetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // A handle that is there settles it: a failed write to it does not fall through to the joined
    // console.
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        return WriteTo(handle, text);
    }
    if (!joined) {
        return false;
    }
    // A console joined after the start leaves the standard handles empty: its own output.
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return false;
    }
    // WriteTo calls GetConsoleMode, which needs the read access CONOUT$ was opened with.
    const bool written = WriteTo(console, text);
    CloseHandle(console);
    return written;
}

void SayOneLineOrShowIt(std::string_view text) {
    if (!WriteOnConsole(ConsoleStream::Error, ProgramLine(text))) {
        ShowInMessageBox(Printable(text), true);
    }
}

void ShowInMessageBox(std::string_view text, bool failure) {
    // The view need not end in a null, which MessageBoxW relies on; the wide copy does.
    const std::wstring message = Wide(text);
    const UINT icon = failure ? UINT{MB_ICONERROR} : UINT{MB_ICONINFORMATION};
    MessageBoxW(nullptr, message.c_str(), L"Велкора", UINT{MB_OK} | icon);
}

} // namespace velkora
