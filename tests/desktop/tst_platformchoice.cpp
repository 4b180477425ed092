#include "desktop/lines/command_line.h"
#include "desktop/linux/startup/platform_choice.h"

#include <QTest>

using velkora::CommandLine;

// Whether Qt will go to an X server first, as the start leaves the choice: where it says so
// wrongly, a crash in another platform could be blamed on an X server that was never asked.
class tst_PlatformChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knowsWhenQtTriesX11First_data();
    void knowsWhenQtTriesX11First();
};

void tst_PlatformChoice::knowsWhenQtTriesX11First_data() {
    QTest::addColumn<QString>("platform");    // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<QString>("sessionType"); // XDG_SESSION_TYPE; empty: unset
    QTest::addColumn<bool>("platformOption"); // -platform on the command line
    QTest::addColumn<bool>("x11First");
    QTest::newRow("an X11 desktop") << QString() << QStringLiteral("x11") << false << true;
    QTest::newRow("nothing said") << QString() << QString() << false << true;
    QTest::newRow("a Wayland session left to Qt")
        << QString() << QStringLiteral("wayland") << false << false;
    QTest::newRow("X11, then Wayland")
        << QStringLiteral("xcb;wayland") << QStringLiteral("wayland") << false << true;
    QTest::newRow("Wayland, then X11")
        << QStringLiteral("wayland;xcb") << QStringLiteral("wayland") << false << false;
    QTest::newRow("X11 with an argument")
        << QStringLiteral("xcb:nograb") << QString() << false << true;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << QString() << false << false;
    QTest::newRow("a platform whose name begins alike")
        << QStringLiteral("xcbfake") << QString() << false << false;
    QTest::newRow("-platform, whichever") << QString() << QString() << true << false;
}

void tst_PlatformChoice::knowsWhenQtTriesX11First() {
    QFETCH(QString, platform);
    QFETCH(QString, sessionType);
    QFETCH(bool, platformOption);
    QFETCH(bool, x11First);
    const auto set = [](const char* name, const QString& value) {
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toUtf8());
        }
    };
    set("QT_QPA_PLATFORM", platform);
    set("XDG_SESSION_TYPE", sessionType);
    qunsetenv("WAYLAND_DISPLAY");
    CommandLine commandLine;
    commandLine.platformChosen = platformOption;
    QCOMPARE(velkora::QtTriesX11First(commandLine), x11First);
}

QTEST_GUILESS_MAIN(tst_PlatformChoice)
#include "tst_platformchoice.moc"
