// A crash after a compositor's refusal, which Qt 6.4 meets, ends as a failed start does.
#include "desktop/wayland_lines.h"
#include "in_a_child.h"

#include <QTest>

#include <signal.h>
#include <stdlib.h>

#include <cstdarg>
#include <string>

namespace {

// libwayland calls its log handler with a format and its arguments.
void LogAsLibwaylandDoes(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    velkora::WaylandLineAsOneLine(format, arguments);
    va_end(arguments);
}

} // namespace

class tst_WaylandLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsACrashAfterARefusalWithOneLine_data();
    void endsACrashAfterARefusalWithOneLine();
};

void tst_WaylandLines::endsACrashAfterARefusalWithOneLine_data() {
    QTest::addColumn<bool>("refused"); // the compositor's protocol error read before the crash
    QTest::newRow("after a refusal") << true;
    QTest::newRow("without one") << false;
}

void tst_WaylandLines::endsACrashAfterARefusalWithOneLine() {
    QFETCH(bool, refused);
    if (velkora::WaylandClientLibrary() == nullptr) {
        QSKIP("no libwayland-client (libwayland-client0) to hand the handler to");
    }
    const ChildEnd end = EndOfAChildThatRuns([refused] {
        setenv("XDG_SESSION_TYPE", "wayland", 1);
        setenv("WAYLAND_DISPLAY", "/run/velkora-test/wayland-9", 1);
        velkora::KeepWaylandLinesPrintable();
        if (refused) {
            LogAsLibwaylandDoes("%s@%u: error %d: %s\n", "wl_display", 1U, 1, "no\x1b windows");
        }
        // As Qt 6.4 crashes on the compositor object it never got.
        raise(SIGSEGV);
    });
    if (refused) {
        QCOMPARE(end.status, std::optional<int>(1));
        QCOMPARE(end.said, std::string("wl_display@1: error 1: no? windows\n"
                                       "velkora: cannot open a window: the Wayland compositor at "
                                       "\"/run/velkora-test/wayland-9\" ended the connection: "
                                       "wl_display@1: error 1: no? windows\n"));
    } else {
        // Any other crash stays the crash it is, for the handler that was there before: the
        // default's, or a sanitizer's, which reports it.
        QVERIFY2(end.signal == SIGSEGV || end.said.find("Sanitizer") != std::string::npos,
                 end.said.c_str());
        QCOMPARE(end.said.find("velkora:"), std::string::npos);
    }
}

QTEST_GUILESS_MAIN(tst_WaylandLines)
#include "tst_waylandlines.moc"
