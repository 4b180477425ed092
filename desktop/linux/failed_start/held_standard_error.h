// What libraries write on standard error while Qt starts, held for the failed start's line.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velkora {

// While Qt's platform starts, libraries write on standard error as they see fit: libxcb
// writes an X server's refusal as the server sent it, control bytes and all. While a hold
// lives, what is written on descriptor 2 is held; the program's own lines still reach the
// terminal (SayLinesOn). At its end the held text is passed on as printable lines of the
// library's words (a line that is half written as the hold ends is given a moment to be
// whole), or, where the program ends first with one line, not at all. Where no pipe
// or thread can be had, nothing is held.
class HeldStandardError {
public:
    HeldStandardError();
    ~HeldStandardError();
    HeldStandardError(const HeldStandardError&) = delete;
    HeldStandardError& operator=(const HeldStandardError&) = delete;

    // What has been written so far, read now, line by line.
    std::vector<std::string> Lines();
    // Writes what is held as it came, for a sanitizer's report as the process ends.
    void WriteOutHeld();

private:
    void ReadAvailable();
    void WaitForLineEnd();

    int terminal_ = -1; // standard error as it was
    int reading_ = -1;
    std::mutex mutex_;
    std::string held_;
    bool ending_ = false;
    std::thread reader_;
};

} // namespace velkora
