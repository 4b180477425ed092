// Where a close ends the program before Qt hides the window: Qt 6.4.2's Wayland client alone.
#include "desktop/linux/qt_workarounds/wayland_hide_abort.h"

#include <QString>
#include <QTest>
#include <QVersionNumber>

// Qt Test pairs the two slots by the _data suffix, so their names must change together; the second
// runs once for each row the first adds.
class tst_WindowClose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsAtTheCloseOnlyWhereHidingMayAbort_data();
    void endsAtTheCloseOnlyWhereHidingMayAbort();
};

// QFETCH looks these columns up at run time by name and type, so a mismatch shows when the test
// runs, not when it compiles.
void tst_WindowClose::endsAtTheCloseOnlyWhereHidingMayAbort_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<bool>("endsAtTheClose");
    QTest::newRow("Debian 12's Qt 6.4.2 on Wayland")
        << QStringLiteral("wayland") << QStringLiteral("6.4.2") << true;
    // The release that mended it, and those after.
    QTest::newRow("Qt 6.4.3 on Wayland")
        << QStringLiteral("wayland") << QStringLiteral("6.4.3") << false;
    // Its last number is lower than that of 6.4.2, so comparing patch numbers alone would fail
    // here.
    QTest::newRow("Qt 6.5.0 on Wayland")
        << QStringLiteral("wayland") << QStringLiteral("6.5.0") << false;
    QTest::newRow("Debian 13's Qt 6.8.2 on Wayland")
        << QStringLiteral("wayland") << QStringLiteral("6.8.2") << false;
    // As text "6.11.0" sorts before "6.4.2"; this row needs a comparison by number.
    QTest::newRow("Qt 6.11.0 on Wayland")
        << QStringLiteral("wayland") << QStringLiteral("6.11.0") << false;
    // Hiding aborts only in Qt's Wayland client.
    QTest::newRow("Qt 6.4.2 on X11") << QStringLiteral("xcb") << QStringLiteral("6.4.2") << false;
    QTest::newRow("Qt 6.4.2 offscreen")
        << QStringLiteral("offscreen") << QStringLiteral("6.4.2") << false;
}

void tst_WindowClose::endsAtTheCloseOnlyWhereHidingMayAbort() {
    QFETCH(QString, platform);
    QFETCH(QString, qt);
    QFETCH(bool, endsAtTheClose);
    // Platform and version are passed in, so every row runs whichever Qt the test is built with.
    QCOMPARE(velkora::HidingMayAbort(platform, QVersionNumber::fromString(qt)), endsAtTheClose);
}

QTEST_GUILESS_MAIN(tst_WindowClose)
#include "tst_windowclose.moc"
