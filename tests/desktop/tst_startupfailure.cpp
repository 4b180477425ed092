/*
 * Checks the single line that tells a user why no window could be opened, worked out from what was
 * logged before Qt gave up. Small helpers build the logged messages, and each row lists them in
 * the order they came, with the fatal text, the display variables and the line expected. The test
 * hands these to DescribeStartupFailure together with two callbacks, one answering for the
 * environment and one for the plugin loader's error. The order of the messages matters, since a
 * platform's reason comes before the message that its plugin did not load.
 */
#include "desktop/linux/failed_start/startup_failure.h"

#include <QTest>

using velkora::StartupMessage;

using Messages = QList<StartupMessage>;
// Lets addColumn and QFETCH carry the whole list as one column.
Q_DECLARE_METATYPE(Messages)

namespace {

// Qt 6.4's own words, as it prints them on the way to its fatal message.
const QString Fatal =
    QStringLiteral("This application failed to start because no Qt platform plugin could be "
                   "initialized. Reinstalling the application may fix this problem.\n\n"
                   "Available platform plugins are: offscreen, xcb, wayland.\n");

// The plugin itself is absent, which the expected lines put as "is not installed".
StartupMessage NotFound(const QString& platform) {
    return {QStringLiteral("qt.qpa.plugin"),
            QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"").arg(platform)};
}
// Qt says this both of a plugin whose library fails to load and of one that loads but can't reach
// its display. The rows tell the two apart by the other messages, the DISPLAY value and the
// loader's error.
StartupMessage NotLoaded(const QString& platform) {
    return {QStringLiteral("qt.qpa.plugin"),
            QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it "
                           "was found.")
                .arg(platform)};
}
// The name follows without quotes and may be empty, which leaves the text ending in a space: that
// is the case of DISPLAY not being set.
StartupMessage NoX11(const QString& display) {
    return {QStringLiteral("qt.qpa.xcb"),
            QStringLiteral("could not connect to display ") + display};
}
// The category is the program's own constant, not a literal, so the test follows it if it changes.
// The text after it reaches the expected line whole, "wl_display#1: error 1: " included.
StartupMessage Refused(const QString& reason) {
    return {velkora::WaylandProtocolErrorCategory.toString(),
            QStringLiteral("wl_display#1: error 1: ") + reason};
}
// For text that a library wrote to standard error itself instead of logging it through Qt.
StartupMessage Written(const QString& text) {
    return {velkora::StandardErrorCategory.toString(), text};
}
StartupMessage NoShell() {
    return {QStringLiteral("qt.qpa.wayland"), QStringLiteral("Loading shell integration failed.")};
}
// Names no socket, so the path in the expected line has to be worked out from WAYLAND_DISPLAY and
// XDG_RUNTIME_DIR.
StartupMessage NoWayland() {
    return {QStringLiteral("default"),
            QStringLiteral("Failed to create wl_display (No such file or directory)")};
}

} // namespace

class tst_StartupFailure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saysWhatFailed_data();
    void saysWhatFailed();
};

void tst_StartupFailure::saysWhatFailed_data() {
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<QString>("fatal");
    // WAYLAND_DISPLAY, empty where unset.
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("display"); // DISPLAY, where a row sets it
    // The hint only where the session names no display: not where the one it names has gone.
    const QString noDisplay = QStringLiteral(
        "cannot open a window: no X11 or Wayland display could be reached (tried %1; is "
        "DISPLAY or WAYLAND_DISPLAY set?)");
    const QString displayGone = QStringLiteral(
        "cannot open a window: no X11 or Wayland display could be reached (tried %1)");
    QTest::newRow("X11 display unreachable")
        << Messages{NoX11(QStringLiteral(":4093")), NotLoaded(QStringLiteral("xcb"))} << Fatal
        << QString() << displayGone.arg(QStringLiteral("X11 display \":4093\""))
        << QStringLiteral(":4093");
    // With DISPLAY empty the loader callback also reports an error for xcb, yet the line blames
    // the display: Qt's message that it could not connect outweighs the loader's.
    QTest::newRow("DISPLAY unset")
        << Messages{NoX11(QString()), NotLoaded(QStringLiteral("xcb"))} << Fatal << QString()
        << noDisplay.arg(QStringLiteral("X11 display (DISPLAY is not set)")) << QString();
    // Two displays out of reach share one clause, joined by "and" in the order tried.
    // WAYLAND_DISPLAY names one, so the hint is left out although DISPLAY is unset.
    QTest::newRow("Wayland session without a compositor, then X11")
        << Messages{NoWayland(), NotLoaded(QStringLiteral("wayland")), NoX11(QString()),
                    NotLoaded(QStringLiteral("xcb"))}
        << Fatal << QStringLiteral("wayland-1")
        << displayGone.arg(QStringLiteral("Wayland socket \"/run/user/1000/wayland-1\" and X11 "
                                          "display (DISPLAY is not set)"))
        << QString();
    // libwayland's own default.
    QTest::newRow("Wayland session, WAYLAND_DISPLAY unset")
        << Messages{NoWayland(), NotLoaded(QStringLiteral("wayland"))} << Fatal << QString()
        << noDisplay.arg(QStringLiteral("Wayland socket \"/run/user/1000/wayland-0\""))
        << QString();
    // A full path is shown as given, without "/run/user/1000" before it.
    QTest::newRow("Wayland socket by its path")
        << Messages{NoWayland(), NotLoaded(QStringLiteral("wayland"))} << Fatal
        << QStringLiteral("/tmp/compositor/socket")
        << displayGone.arg(QStringLiteral("Wayland socket \"/tmp/compositor/socket\""))
        << QString();
    // Failures of different kinds get a clause each, parted by a semicolon. DISPLAY is unset in
    // this row, so the ":0" can only come from Qt's message.
    QTest::newRow("Wayland plugin missing, X11 display unreachable")
        << Messages{NotFound(QStringLiteral("wayland")), NoX11(QStringLiteral(":0")),
                    NotLoaded(QStringLiteral("xcb"))}
        << Fatal << QString()
        << QStringLiteral("cannot open a window: the Qt platform plugin \"wayland\" is "
                          "not installed (on Debian: qt6-wayland); X11 display \":0\" could not "
                          "be reached")
        << QString();
    // No Debian package is suggested for a name that isn't known.
    QTest::newRow("unknown platform")
        << Messages{NotFound(QStringLiteral("nosuchplatform"))} << Fatal << QString()
        << QStringLiteral("cannot open a window: the Qt platform plugin "
                          "\"nosuchplatform\" is not installed")
        << QString();
    // Found but failing with a display that answers: a library it needs, or no memory left
    // to map one. It is installed: the loader's reason, and no package to install.
    QTest::newRow("X11 plugin that does not load")
        << Messages{NotLoaded(QStringLiteral("xcb"))} << Fatal << QString()
        << QStringLiteral("cannot open a window: the Qt platform plugin \"xcb\" is "
                          "installed but could not be loaded: Cannot load library libqxcb.so: "
                          "(libQt6XcbQpa.so.6: failed to map segment from shared object)")
        << QString();
    // With no platform message to go by, Qt's fatal text is used: the newline and the double space
    // each become one space, the last newline goes, and the unrelated warning is left out.
    QTest::newRow("anything else Qt finds fatal")
        << Messages{{QStringLiteral("default"), QStringLiteral("an unrelated warning")}}
        << QStringLiteral("Something went\nwrong  here.\n") << QString()
        << QStringLiteral("cannot start: Something went wrong here.") << QString();
    // The plugin loads, but Qt says nothing of the display, whose name does not parse (or
    // whose server went during the start): the display is to blame, shown as one line.
    QTest::newRow("X11 display that does not parse")
        << Messages{NotLoaded(QStringLiteral("xcb"))} << Fatal << QString()
        << displayGone.arg(QStringLiteral("X11 display \":9?foo\"")) << QStringLiteral(":9\nfoo");
    // Qt names the display as it tried it, newline and all.
    QTest::newRow("X11 display ending in a newline")
        << Messages{NoX11(QStringLiteral(":0\n")), NotLoaded(QStringLiteral("xcb"))} << Fatal
        << QString() << displayGone.arg(QStringLiteral("X11 display \":0?\""))
        << QStringLiteral(":0\n");
    // A display of one newline still counts as set. Trimming it would leave an empty name and the
    // wrong report that DISPLAY is not set.
    QTest::newRow("X11 display that is a newline")
        << Messages{NoX11(QStringLiteral("\n")), NotLoaded(QStringLiteral("xcb"))} << Fatal
        << QString() << displayGone.arg(QStringLiteral("X11 display \"?\""))
        << QStringLiteral("\n");
    // Qt 6.11 reached the compositor and found no shell: the compositor's reason where
    // libwayland read it, and never that nothing could be reached.
    QTest::newRow("compositor's protocol error")
        << Messages{Refused(QStringLiteral("bad thing")), NoShell(),
                    NotLoaded(QStringLiteral("wayland"))}
        << Fatal << QStringLiteral("wayland-1")
        << QStringLiteral("cannot open a window: the Wayland compositor at "
                          "\"/run/user/1000/wayland-1\" ended the connection: wl_display#1: "
                          "error 1: bad thing")
        << QString();
    // No protocol error was logged, so the line leaves both explanations open instead of picking
    // one.
    QTest::newRow("compositor's connection gone before its reason was read")
        << Messages{NoShell(), NotLoaded(QStringLiteral("wayland"))} << Fatal
        << QStringLiteral("/tmp/compositor/socket")
        << QStringLiteral("cannot open a window: the Wayland compositor at "
                          "\"/tmp/compositor/socket\" ended the connection, or offered Qt no "
                          "shell for a window")
        << QString();
    // The refusal stays with Wayland, whose plugin message follows it, and X11 gets a clause of
    // its own.
    QTest::newRow("compositor's protocol error, then X11")
        << Messages{Refused(QStringLiteral("no")), NotLoaded(QStringLiteral("wayland")),
                    NoX11(QStringLiteral(":0")), NotLoaded(QStringLiteral("xcb"))}
        << Fatal << QStringLiteral("wayland-0")
        << QStringLiteral("cannot open a window: the Wayland compositor at "
                          "\"/run/user/1000/wayland-0\" ended the connection: wl_display#1: "
                          "error 1: no; X11 display \":0\" could not be reached")
        << QString();
    // libxcb wrote the X server's reason itself: a refusal, said as such, and then the next
    // platform's own clause.
    QTest::newRow("X11 display that refuses, then Wayland")
        << Messages{Written(QStringLiteral("Authorization required, but no authorization "
                                           "protocol specified")),
                    NoX11(QStringLiteral(":0")), NotLoaded(QStringLiteral("xcb")), NoWayland(),
                    NotLoaded(QStringLiteral("wayland"))}
        << Fatal << QString()
        << QStringLiteral("cannot open a window: the X11 display \":0\" refused the connection: "
                          "Authorization required, but no authorization protocol specified "
                          "(XAUTHORITY is not set); Wayland socket \"/run/user/1000/wayland-0\" "
                          "could not be reached")
        << QStringLiteral(":0");
    // The newline in the path becomes "?", as in a display's name, so the line stays one line and
    // still shows that something stood there.
    QTest::newRow("Wayland socket with a newline")
        << Messages{NoWayland(), NotLoaded(QStringLiteral("wayland"))} << Fatal
        << QStringLiteral("/tmp/a\nb")
        << displayGone.arg(QStringLiteral("Wayland socket \"/tmp/a?b\"")) << QString();
}

void tst_StartupFailure::saysWhatFailed() {
    QFETCH(Messages, messages);
    QFETCH(QString, fatal);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, expected);
    QFETCH(QString, display);
    // Answers for the environment in place of the real one. Names are compared by content with
    // qstrcmp, as the pointers needn't be equal.
    const auto environment = [&](const char* name) {
        if (qstrcmp(name, "WAYLAND_DISPLAY") == 0) {
            return waylandDisplay.toStdString();
        }
        if (qstrcmp(name, "DISPLAY") == 0) {
            return display.toStdString();
        }
        // The fixed runtime folder is where the "/run/user/1000/wayland-0" of the rows comes from.
        // Any other variable reads as empty, which gives "XAUTHORITY is not set" in the refusal
        // row.
        return qstrcmp(name, "XDG_RUNTIME_DIR") == 0 ? std::string("/run/user/1000")
                                                     : std::string();
    };
    // The xcb plugin of these rows does not load, but where a row names a DISPLAY.
    const auto loadError = [&](const QString& platform) {
        // An empty answer means the loader has no complaint, so the rows that set DISPLAY put the
        // blame on the display. The text has a newline after "segment" where the expected line has
        // a space, which checks that the loader's words are folded too.
        return platform == u"xcb" && display.isEmpty()
                   ? QStringLiteral("Cannot load library libqxcb.so: "
                                    "(libQt6XcbQpa.so.6: failed to map segment\n"
                                    "from shared object)")
                   : QString();
    };
    const QString line = velkora::DescribeStartupFailure(messages, fatal, environment, loadError);
    QCOMPARE(line, expected);
    // Also catches a row whose own expected text was written with a newline, which the comparison
    // above would accept.
    QVERIFY(!line.contains(u'\n'));
}

// Runs with a QCoreApplication, which loads no platform plugin, so the test itself needs no
// display.
QTEST_GUILESS_MAIN(tst_StartupFailure)
#include "tst_startupfailure.moc"
