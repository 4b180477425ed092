// Which of Qt's releases carry each fault the program works around: the releases Debian ships
// (12: 6.4.2, 13: 6.8.2, testing: 6.11.2), each mending release and the one before it.
#include "desktop/linux/qt_workarounds/qt_faults.h"

#include <QString>
#include <QTest>
#include <QVersionNumber>

using velkora::QtFault;

// Lets a QtFault travel in Qt's meta-type system, which the table's column and QFETCH use to store
// and fetch it. The macro specialises a Qt template, so it stands at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(QtFault)

class tst_QtFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void holdsForTheReleasesBeforeItsMend_data();
    void holdsForTheReleasesBeforeItsMend();
};

// The rows stand on both sides of the release where a fault ends. WindowAfterARefusal, for one, is
// expected in 6.4.2, 6.4.3 and 6.5.0, and no longer from 6.5.1 on. A new fault needs at least one
// row of each kind, or an answer that is the same for all releases would pass.
void tst_QtFaults::holdsForTheReleasesBeforeItsMend_data() {
    QTest::addColumn<QtFault>("fault");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<bool>("has");
    struct Row {
        const char* name;
        QtFault fault;
        const char* qt;
        bool has;
    };
    // From Qt's sources of each release and the mending commits' first tags.
    const Row rows[] = {
        {"Wayland abort at hiding, Debian 12", QtFault::WaylandAbortAtHiding, "6.4.2", true},
        {"Wayland abort at hiding, its mend", QtFault::WaylandAbortAtHiding, "6.4.3", false},
        {"Wayland abort at hiding, 6.5.0", QtFault::WaylandAbortAtHiding, "6.5.0", false},
        {"Wayland abort at hiding, Debian 13", QtFault::WaylandAbortAtHiding, "6.8.2", false},
        {"Wayland abort at hiding, testing", QtFault::WaylandAbortAtHiding, "6.11.2", false},
        {"unchecked atoms, Debian 12", QtFault::UncheckedAtomReplies, "6.4.2", true},
        {"unchecked atoms, Debian 13", QtFault::UncheckedAtomReplies, "6.8.2", false},
        {"unchecked atoms, testing", QtFault::UncheckedAtomReplies, "6.11.2", false},
        {"window after a refusal, Debian 12", QtFault::WindowAfterARefusal, "6.4.2", true},
        {"window after a refusal, 6.4.3", QtFault::WindowAfterARefusal, "6.4.3", true},
        {"window after a refusal, 6.5.0", QtFault::WindowAfterARefusal, "6.5.0", true},
        {"window after a refusal, its mend", QtFault::WindowAfterARefusal, "6.5.1", false},
        {"window after a refusal, Debian 13", QtFault::WindowAfterARefusal, "6.8.2", false},
        {"window after a refusal, testing", QtFault::WindowAfterARefusal, "6.11.2", false},
        {"C locale without UTF-8, Debian 12", QtFault::CLocaleLeftWithoutUtf8, "6.4.2", true},
        {"C locale without UTF-8, its mend", QtFault::CLocaleLeftWithoutUtf8, "6.5.0", false},
        {"C locale without UTF-8, Debian 13", QtFault::CLocaleLeftWithoutUtf8, "6.8.2", false},
        {"C locale without UTF-8, testing", QtFault::CLocaleLeftWithoutUtf8, "6.11.2", false},
    };
    // The row's name is what a failed run prints, so it tells both the fault and the release.
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.fault << QString::fromLatin1(row.qt) << row.has;
    }
}

void tst_QtFaults::holdsForTheReleasesBeforeItsMend() {
    QFETCH(QtFault, fault);
    QFETCH(QString, qt);
    QFETCH(bool, has);
    // The text is parsed into a version because releases compare number by number: 6.11.2 comes
    // after 6.5.1, though as plain text it would sort before it. The 6.11.2 rows would catch a
    // comparison of strings.
    QCOMPARE(velkora::HasFault(fault, QVersionNumber::fromString(qt)), has);
}

QTEST_GUILESS_MAIN(tst_QtFaults)
#include "tst_qtfaults.moc"
