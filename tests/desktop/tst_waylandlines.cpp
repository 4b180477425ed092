// libwayland's lines as the program passes them on, and a crash after a compositor's refusal,
// which Qt 6.4 meets, ended as a failed start is.
#include "desktop/linux/wayland/crash_after_refusal.h"
#include "desktop/linux/wayland/wayland_client_library.h"
#include "desktop/linux/wayland/wayland_log_lines.h"
#include "in_a_child.h"
#include "standard_descriptors.h"

#include <QTest>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <string>

namespace {

// libwayland calls its log handler with a format and its arguments.
void LogAsLibwaylandDoes(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    velkora::PassOnWaylandLine(format, arguments);
    va_end(arguments);
}

} // namespace

class tst_WaylandLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsACrashAfterARefusalWithOneLine_data();
    void endsACrashAfterARefusalWithOneLine();
    // Last: a protocol error passed on stays the refusal a later crash would be ended with.
    void passesOnLibwaylandsLinesAsOneLineEach_data();
    void passesOnLibwaylandsLinesAsOneLineEach();
};

void tst_WaylandLines::passesOnLibwaylandsLinesAsOneLineEach_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("a protocol error") << QByteArray("wl_display#1: error 1: bad\x1b[31m thing\r\n")
                                      << QByteArray("wl_display#1: error 1: bad?[31m thing?\n");
    // libwayland's own lines are short; a compositor's text is not: the first 1 023 bytes.
    QTest::newRow("longer than the handler keeps")
        << QByteArray(2000, 'x') << QByteArray(1023, 'x') + '\n';
}

void tst_WaylandLines::passesOnLibwaylandsLinesAsOneLineEach() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    {
        const Redirected toPipe(STDERR_FILENO, ends[1]);
        close(ends[1]);
        LogAsLibwaylandDoes("%s", text.constData());
    }
    QCOMPARE(QByteArray::fromStdString(Drain(ends[0])), written);
}

void tst_WaylandLines::endsACrashAfterARefusalWithOneLine_data() {
    QTest::addColumn<bool>("refused"); // the compositor's protocol error read before the crash
    QTest::addColumn<QByteArray>("handedOver"); // WAYLAND_SOCKET, where a parent handed one over
    QTest::addColumn<QByteArray>("compositor"); // as the line names it
    QTest::newRow("after a refusal")
        << true << QByteArray() << QByteArray("at \"/run/velkora-test/wayland-9\"");
    // libwayland takes the handed-over connection before any socket, and the line names the
    // compositor as a failed start without the crash names it.
    QTest::newRow("after a refusal on a handed-over connection")
        << true << QByteArray("7") << QByteArray("on descriptor 7 (WAYLAND_SOCKET)");
    QTest::newRow("without one") << false << QByteArray() << QByteArray();
}

void tst_WaylandLines::endsACrashAfterARefusalWithOneLine() {
    QFETCH(bool, refused);
    QFETCH(QByteArray, handedOver);
    QFETCH(QByteArray, compositor);
    if (velkora::WaylandClientLibrary() == nullptr) {
        QSKIP("no libwayland-client (libwayland-client0) to hand the handler to");
    }
    const ChildEnd end = EndOfAChildThatRuns([refused, &handedOver] {
        setenv("XDG_SESSION_TYPE", "wayland", 1);
        setenv("WAYLAND_DISPLAY", "/run/velkora-test/wayland-9", 1);
        if (!handedOver.isEmpty()) {
            setenv("WAYLAND_SOCKET", handedOver.constData(), 1);
        }
        if (velkora::SetWaylandLogHandler()) {
            velkora::WatchForCrashAfterRefusal();
        }
        // libwayland unsets it as it takes the connection.
        unsetenv("WAYLAND_SOCKET");
        if (refused) {
            LogAsLibwaylandDoes("%s@%u: error %d: %s\n", "wl_display", 1U, 1, "no\x1b windows");
        }
        // As Qt 6.4 crashes on the compositor object it never got.
        raise(SIGSEGV);
    });
    if (refused) {
        QCOMPARE(end.status, std::optional<int>(1));
        QCOMPARE(end.said, "wl_display@1: error 1: no? windows\n"
                           "velkora: cannot open a window: the Wayland compositor " +
                               compositor.toStdString() +
                               " ended the connection: wl_display@1: error 1: no? windows\n");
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
