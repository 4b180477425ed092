// The probe of the session bus: which socket an address names, and what a bus that takes the
// connection and says nothing, or closes it, or is not there, is taken for.
#include "desktop/linux/startup/session_bus_probe.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

Q_DECLARE_METATYPE(velkora::SessionBusAnswer)

namespace {

using namespace std::chrono_literals;

// A socket that listens, and accepts or answers nothing: the kernel completes connections
// into its queue, as a stopped bus's does.
int Listening(const std::string& path) {
    // A failed socket() needs no check of its own: bind() on -1 fails too, and the caller gets -1.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and one byte is held back, so the path stays terminated; a longer
    // path would be cut short without an error.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind() creates the socket's file, so the path must not exist yet. Nothing here calls
    // accept(), and the backlog of 8 leaves room for the probe's connection.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

} // namespace

class tst_SessionBusProbe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsTheSocketThatLibdbusConnectsTo_data();
    void findsTheSocketThatLibdbusConnectsTo();
    void takesABusThatSaysNothingForSilent();
    void takesABusThatIsNotThereOrHangsUpForOneThatAnswers();
};

void tst_SessionBusProbe::findsTheSocketThatLibdbusConnectsTo_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("socket");
    QTest::newRow("a path") << QStringLiteral("unix:path=/run/user/1000/bus")
                            << QStringLiteral("/run/user/1000/bus");
    // The path ends at the comma. Taken whole, it would name a file "/tmp/b,guid=0123abcd".
    QTest::newRow("with a guid") << QStringLiteral("unix:path=/tmp/b,guid=0123abcd")
                                 << QStringLiteral("/tmp/b");
    QTest::newRow("guid first") << QStringLiteral("unix:guid=0123abcd,path=/tmp/b")
                                << QStringLiteral("/tmp/b");
    // An abstract socket has no file; the leading "@" marks it in the result, so it can't be
    // mistaken for the path "/tmp/dbus-Xy12".
    QTest::newRow("abstract") << QStringLiteral("unix:abstract=/tmp/dbus-Xy12")
                              << QStringLiteral("@/tmp/dbus-Xy12");
    // The address has to be split at its commas before the escapes are decoded: with %2c decoded
    // first, the path would end at "/tmp/a b".
    QTest::newRow("escaped") << QStringLiteral("unix:path=/tmp/a%20b%2cc")
                             << QStringLiteral("/tmp/a b,c");
    QTest::newRow("the first of two")
        << QStringLiteral("unix:path=/tmp/one;unix:path=/tmp/two") << QStringLiteral("/tmp/one");
    // From here on the rows name no unix socket, and an empty result says so.
    QTest::newRow("tcp") << QStringLiteral("tcp:host=localhost,port=1234") << QString();
    QTest::newRow("autolaunch") << QStringLiteral("autolaunch:") << QString();
    QTest::newRow("an empty path") << QStringLiteral("unix:path=") << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void tst_SessionBusProbe::findsTheSocketThatLibdbusConnectsTo() {
    QFETCH(QString, address);
    QFETCH(QString, socket);
    // QCOMPARE holds a null QString equal to an empty one, so QString() in a row matches an empty
    // std::string.
    QCOMPARE(QString::fromStdString(velkora::FirstUnixSocketOf(address.toStdString())), socket);
}

void tst_SessionBusProbe::takesABusThatSaysNothingForSilent() {
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("bus")).toStdString();
    const int listener = Listening(path);
    QVERIFY(listener >= 0);
    // The steady clock doesn't jump when the system's time is set, which could otherwise fail the
    // limit check.
    const auto started = std::chrono::steady_clock::now();
    const auto answer = velkora::ProbeSessionBus("unix:path=" + path, 300ms);
    const auto took = std::chrono::steady_clock::now() - started;
    // Closed ahead of the checks, since a failing QCOMPARE returns from the function at once.
    close(listener);
    QCOMPARE(answer, velkora::SessionBusAnswer::BusSilent);
    // Far above the 300 ms asked for, so that a loaded machine doesn't fail the test while a probe
    // that ignores its limit still does.
    QVERIFY(took < 10s); // its limit holds
}

void tst_SessionBusProbe::takesABusThatIsNotThereOrHangsUpForOneThatAnswers() {
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string missing = folder.filePath(QStringLiteral("none")).toStdString();
    QCOMPARE(velkora::ProbeSessionBus("unix:path=" + missing, 5s),
             velkora::SessionBusAnswer::Answers);
    // One that hangs up: libdbus fails at once there too, whether the bus hangs up before the
    // probe has written or after, as the rounds meet it.
    const std::string path = folder.filePath(QStringLiteral("bus")).toStdString();
    const int listener = Listening(path);
    QVERIFY(listener >= 0);
    // Whether the close comes before or after the probe's write depends on how the two threads are
    // scheduled, so one round would show only one of the orders.
    for (int round = 0; round < 50; ++round) {
        std::thread hangsUp([listener] {
            // Blocks until the probe connects, so the join below returns only after a connection
            // was made or accept() failed.
            const int connection = accept(listener, nullptr, nullptr);
            if (connection >= 0) {
                close(connection);
            }
        });
        const auto answer = velkora::ProbeSessionBus("unix:path=" + path, 5s);
        // Joined before the answer is looked at: QFAIL returns, and destroying a thread that is
        // still joinable ends the whole program.
        hangsUp.join();
        if (answer != velkora::SessionBusAnswer::Answers) {
            close(listener);
            QFAIL(qPrintable(QStringLiteral("taken as silent in round %1").arg(round)));
        }
    }
    close(listener);
}

QTEST_APPLESS_MAIN(tst_SessionBusProbe)
#include "tst_sessionbusprobe.moc"
