// The faults of Qt's releases that the program works around, and the release that mends each.
#include "desktop/linux/qt_workarounds/qt_faults.h"

#include <QLibraryInfo>
#include <QVersionNumber>

#include <algorithm>
#include <iterator>

namespace velkora {

namespace {

struct Mend {
    QtFault fault;
    int major;
    int minor;
    int micro;
};

// The first release without each fault; the fix each comes from is named with the fault.
constexpr Mend Mends[] = {
    {QtFault::WaylandAbortAtHiding, 6, 4, 3},
    {QtFault::UncheckedAtomReplies, 6, 8, 2},
    {QtFault::WindowAfterARefusal, 6, 5, 1},
    {QtFault::CLocaleLeftWithoutUtf8, 6, 5, 0},
};

} // namespace

bool HasFault(QtFault fault, const QVersionNumber& qt) {
    const auto* mend = std::find_if(std::begin(Mends), std::end(Mends),
                                    [fault](const Mend& each) { return each.fault == fault; });
    return mend != std::end(Mends) && qt < QVersionNumber(mend->major, mend->minor, mend->micro);
}

bool RunningQtHasFault(QtFault fault) {
    return HasFault(fault, QLibraryInfo::version());
}

} // namespace velkora
