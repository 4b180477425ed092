// Resource limits too low for a window: said in one line before Qt starts.
#include "desktop/linux/startup/resource_limits.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>

namespace velkora {

namespace {

struct Limit {
    int resource;
    rlim_t wanted; // raised to where it is lower
    rlim_t needed; // below this the program does not start
    const char* what;
    const char* unit;
    rlim_t perUnit;
};

// Measured: the window with a screen reader's bus opened 14 files, and its fonts took more
// than 64 KiB of stack; with one malloc arena it opened under 160 000 KiB of address space on
// Debian 12 and 13 alike, and below that Qt 6.8's libraries may crash before anything can be
// said. A margin over each.
constexpr Limit Limits[] = {
    {RLIMIT_NOFILE, 256, 64, "open files limit (ulimit -n)", "", 1},
    {RLIMIT_STACK, rlim_t{8} << 20, rlim_t{256} << 10, "stack size limit (ulimit -s)", " KiB",
     1024},
    {RLIMIT_AS, rlim_t{256} << 20, rlim_t{256} << 20, "address space limit (ulimit -v)", " KiB",
     1024},
};

// Each thread's malloc arena reserves 64 MiB of address space: under a limit, whether the next
// thread's stack still fits would depend on how the reservations happened to fall.
void LimitMallocArenas() {
    rlimit addressSpace{};
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
        mallopt(M_ARENA_MAX, 1);
    }
}

} // namespace

std::optional<std::string> MeetResourceLimits() {
    for (const Limit& limit : Limits) {
        rlimit current{};
        if (getrlimit(limit.resource, &current) != 0 || current.rlim_cur == RLIM_INFINITY ||
            current.rlim_cur >= limit.wanted) {
            continue;
        }
        const rlim_t raised = current.rlim_max == RLIM_INFINITY
                                  ? limit.wanted
                                  : std::min(limit.wanted, current.rlim_max);
        if (raised > current.rlim_cur) {
            rlimit wider = current;
            wider.rlim_cur = raised;
            if (setrlimit(limit.resource, &wider) == 0) {
                current = wider;
            }
        }
        if (current.rlim_cur < limit.needed) {
            return "cannot start: the " + std::string(limit.what) + " is " +
                   std::to_string(current.rlim_cur / limit.perUnit) + limit.unit +
                   "; it needs at least " + std::to_string(limit.needed / limit.perUnit) +
                   limit.unit;
        }
        if (limit.resource == RLIMIT_STACK) {
            // Threads take their stack size from the limit the process started with.
            pthread_attr_t attributes;
            if (pthread_attr_init(&attributes) == 0) {
                pthread_attr_setstacksize(&attributes, current.rlim_cur);
                pthread_setattr_default_np(&attributes);
                pthread_attr_destroy(&attributes);
            }
        }
    }
    LimitMallocArenas();
    return std::nullopt;
}

} // namespace velkora
