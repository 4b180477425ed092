// Which displays are on this machine's own X sockets, the only ones the watch for an X server
// that goes can prove gone, and their numbers.
#include "desktop/linux/x11/x_server_gone_watch.h"

#include <QTest>

#include <string>
#include <string_view>

class tst_LocalDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsTheNumberOfALocalDisplay_data();
    void findsTheNumberOfALocalDisplay();
};

void tst_LocalDisplay::findsTheNumberOfALocalDisplay_data() {
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("number"); // empty: not a local display
    QTest::newRow("the first") << QByteArray(":0") << QByteArray("0");
    QTest::newRow("with its screen") << QByteArray(":0.0") << QByteArray("0");
    QTest::newRow("two digits and a screen") << QByteArray(":12.1") << QByteArray("12");
    QTest::newRow("by its Unix socket") << QByteArray("unix:0") << QByteArray("0");
    QTest::newRow("by its Unix socket, with its screen")
        << QByteArray("unix:3.0") << QByteArray("3");
    // Over the network: nothing on this machine's sockets to look for.
    QTest::newRow("this machine over TCP") << QByteArray("localhost:0") << QByteArray();
    QTest::newRow("another machine") << QByteArray("teacher:10.0") << QByteArray();
    QTest::newRow("a host whose name begins as unix") << QByteArray("unixhost:0") << QByteArray();
    QTest::newRow("nothing") << QByteArray() << QByteArray();
    QTest::newRow("a colon alone") << QByteArray(":") << QByteArray();
    QTest::newRow("unix and a colon") << QByteArray("unix:") << QByteArray();
    QTest::newRow("a screen without a number") << QByteArray(":.0") << QByteArray();
    QTest::newRow("no number") << QByteArray(":x") << QByteArray();
    QTest::newRow("a number and more") << QByteArray(":1x") << QByteArray();
    QTest::newRow("a number and a newline") << QByteArray(":0\n") << QByteArray();
}

void tst_LocalDisplay::findsTheNumberOfALocalDisplay() {
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, number);
    const std::string named = display.toStdString(); // the number is a view into it
    const std::string_view found = velkora::LocalDisplayNumber(named);
    QCOMPARE(QByteArray(found.data(), qsizetype(found.size())), number);
}

QTEST_APPLESS_MAIN(tst_LocalDisplay)
#include "tst_localdisplay.moc"
