// A crash once the X server has gone, ended as the one line and status 1 it means.
#pragma once

#include <string>
#include <string_view>

namespace velkora {

// The display number of a display on this machine's own sockets (":0", ":0.0", "unix:0"),
// the only kind that can be proven gone; empty for any other.
std::string_view LocalDisplayNumber(std::string_view display);

// Qt 6.4.2 reads some of the X server's first replies unchecked (its atoms; 6.8.2 checks
// them), so an X server that goes away as Qt connects crashes the program, silently. While a
// watch lives on such a Qt, that crash is said as one line and ends the program with status
// 1, but only where the local X display named by `display` can no longer be reached: any
// other crash stays a crash. On every release, a connection that Xlib finds broken meanwhile,
// where it would end the program with two lines of its own, ends it with that same line. Make
// one only where Qt connects to that display first. Probing the display beforehand would be
// a client of its own, and a bare X server resets when its last client leaves.
class XServerGoneWatch {
public:
    explicit XServerGoneWatch(const std::string& display);
    ~XServerGoneWatch();
    XServerGoneWatch(const XServerGoneWatch&) = delete;
    XServerGoneWatch& operator=(const XServerGoneWatch&) = delete;
};

} // namespace velkora
