// Where libwayland looks for the compositor's socket, from the variables alone: WAYLAND_DISPLAY
// as a full path, or as a name in the runtime folder ("wayland-0" where unset).
#include "desktop/linux/startup/session_environment.h"

#include <QTest>

#include <map>
#include <string>

class tst_SessionEnvironment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsTheCompositorsSocket_data();
    void findsTheCompositorsSocket();
};

void tst_SessionEnvironment::findsTheCompositorsSocket_data() {
    // Each variable as set; empty where unset.
    QTest::addColumn<QString>("display"); // WAYLAND_DISPLAY
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR
    QTest::addColumn<QString>("socket");
    const QString runtime = QStringLiteral("/run/user/1000");
    // The default name "wayland-0" is no use without a folder to look in, so the result is empty,
    // not a bare name.
    QTest::newRow("neither") << QString() << QString() << QString();
    QTest::newRow("the runtime folder alone")
        << QString() << runtime << QStringLiteral("/run/user/1000/wayland-0");
    QTest::newRow("a name in the runtime folder")
        << QStringLiteral("wayland-1") << runtime << QStringLiteral("/run/user/1000/wayland-1");
    // A name set without a folder gives no path either; it isn't taken relative to the working
    // folder.
    QTest::newRow("a name without a runtime folder")
        << QStringLiteral("wayland-1") << QString() << QString();
    // The leading slash decides: the value is used as it stands, and the runtime folder isn't put
    // before it.
    QTest::newRow("a full path") << QStringLiteral("/tmp/w/wayland-9") << runtime
                                 << QStringLiteral("/tmp/w/wayland-9");
    QTest::newRow("a full path without a runtime folder")
        << QStringLiteral("/tmp/w/wayland-9") << QString() << QStringLiteral("/tmp/w/wayland-9");
    // libwayland looks from the working folder.
    QTest::newRow("a relative runtime folder")
        << QStringLiteral("wayland-7") << QStringLiteral("relative")
        << QStringLiteral("relative/wayland-7");
}

void tst_SessionEnvironment::findsTheCompositorsSocket() {
    QFETCH(QString, display);
    QFETCH(QString, runtime);
    QFETCH(QString, socket);
    // Stands in for the process's environment, so the session that runs the test has no say in the
    // result. Both names are present even where a row leaves them unset, with an empty value.
    const std::map<std::string, std::string> variables{{"WAYLAND_DISPLAY", display.toStdString()},
                                                       {"XDG_RUNTIME_DIR", runtime.toStdString()}};
    // A name that isn't in the map reads as empty, the same as one set to nothing, so the lookup
    // can't tell the two apart. The map is captured by reference and has to outlive the call.
    const auto read = [&variables](const char* name) {
        const auto found = variables.find(name);
        return found != variables.end() ? found->second : std::string();
    };
    QCOMPARE(QString::fromStdString(velkora::WaylandSocketPath(read)), socket);
}

QTEST_APPLESS_MAIN(tst_SessionEnvironment)
#include "tst_sessionenvironment.moc"
