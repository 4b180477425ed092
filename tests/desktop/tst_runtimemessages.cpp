// Qt's messages as the program passes them on: one line each, sentences joined as sentences.
#include "desktop/runtime_messages.h"

#include <QTest>

namespace {

QString passedOn;

void Keep(QtMsgType, const QMessageLogContext&, const QString& text) {
    passedOn = text;
}

} // namespace

class tst_RuntimeMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passesOnQtsWordsAsOneLine_data();
    void passesOnQtsWordsAsOneLine();
};

void tst_RuntimeMessages::passesOnQtsWordsAsOneLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Qt's themes (6.5 on), with QDebug's space after the line's end.
    QTest::newRow("two sentences on two lines")
        << QStringLiteral("Application will not react to setting changes.\n Check your DBus "
                          "installation.")
        << QStringLiteral("Application will not react to setting changes. Check your DBus "
                          "installation.");
    QTest::newRow("without the space")
        << QStringLiteral("One.\nTwo.") << QStringLiteral("One. Two.");
    QTest::newRow("a Windows line end")
        << QStringLiteral("One.\r\n  Two.") << QStringLiteral("One. Two.");
    // A line end inside a quoted value is the value's: shown, not joined.
    QTest::newRow("in a quoted value") << QStringLiteral("policy: Bo\x1b[31mgus\r\nX.")
                                       << QStringLiteral("policy: Bo?[31mgus??X.");
    QTest::newRow("a sentence's end at the end")
        << QStringLiteral("Done.\n") << QStringLiteral("Done.?");
}

void tst_RuntimeMessages::passesOnQtsWordsAsOneLine() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QMessageLogContext context;
    velkora::PassOnPrintably(Keep, QtWarningMsg, context, text);
    QCOMPARE(passedOn, shown);
}

QTEST_APPLESS_MAIN(tst_RuntimeMessages)
#include "tst_runtimemessages.moc"
