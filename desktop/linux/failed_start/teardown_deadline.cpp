// A deadline for Qt's teardown once the window has closed, which may otherwise never end.
#include "desktop/linux/failed_start/teardown_deadline.h"

#include "desktop/lines/output.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace velkora {

namespace {

// The teardown's end and the deadline's, one after the other.
std::mutex teardown;
bool tornDown = false;

} // namespace

TeardownDeadline::TeardownDeadline(int status) {
    std::thread([status] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::lock_guard lock(teardown);
        if (!tornDown) {
            EndNow({}, status);
        }
    }).detach();
}

TeardownDeadline::~TeardownDeadline() {
    const std::lock_guard lock(teardown);
    tornDown = true;
}

} // namespace velkora
