// Which of Qt's words reach the terminal while the program runs, and as what: one line each,
// sentences joined as sentences.
#include "desktop/lines/qt_messages.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// One message as the program handed it on, with its type, so that a test can see that a warning is
// still a warning.
struct Passed {
    QtMsgType type;
    QString text;
};

// Qt's message handlers are plain function pointers and cannot capture anything, so Record finds
// its list through this pointer. It points at a local of the running test and is null outside it.
QList<Passed>* passedOn = nullptr;

// The text Keep was last given; each call replaces it.
QString passedText;

void Keep(QtMsgType, const QMessageLogContext&, const QString& text) {
    passedText = text;
}

// Appends without looking at the pointer, so it may be installed only while passedOn is set.
void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
    passedOn->append({type, text});
}

} // namespace

class tst_RuntimeMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passesOnWhatThePupilCouldMend_data();
    void passesOnWhatThePupilCouldMend();
    void passesOnQtsWordsAsOneLine_data();
    void passesOnQtsWordsAsOneLine();
};

void tst_RuntimeMessages::passesOnWhatThePupilCouldMend_data() {
    QTest::addColumn<QString>("category"); // empty: Qt's default
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // empty: dropped
    // A busy screen reader under Qt 6.4 and Orca 43: Qt handles the key itself.
    QTest::newRow("a screen reader's late answer to a key")
        << QString()
        << QStringLiteral("QSpiApplication::keyEventError  \"org.freedesktop.DBus.Error.NoReply\" "
                          "\"Did not receive a reply.\"")
        << QString();
    // Orca 48 asks Qt 6.8 for events it does not know.
    QTest::newRow("a screen reader's unknown subscription")
        << QStringLiteral("qt.accessibility.atspi")
        << QStringLiteral("Subscription string not handled: \"window:destroy:\"") << QString();
    // This message holds a line end of its own; it is dropped whole, not line by line.
    QTest::newRow("Qt's switch to UTF-8, which it mends")
        << QString()
        << QStringLiteral("Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which "
                          "is not UTF-8.\nQt depends on a UTF-8 locale, and has switched to "
                          "\"C.UTF-8\" instead.")
        << QString();
    QTest::newRow("Qt's runtime folder that nothing could make")
        << QString()
        << QStringLiteral("QStandardPaths: error creating runtime directory '/tmp/runtime-x' "
                          "(No such file or directory)")
        << QString();
    QTest::newRow("a word of Qt's own")
        << QString() << QStringLiteral("Unknown scale factor rounding policy: Bogus.")
        << QStringLiteral("Unknown scale factor rounding policy: Bogus.");
    // The same text is dropped above under qt.accessibility.atspi: there the category counts as
    // well as the words.
    QTest::newRow("the same words in another category")
        << QStringLiteral("qt.qpa.xcb")
        << QStringLiteral("Subscription string not handled: \"window:destroy:\"")
        << QStringLiteral("Subscription string not handled: \"window:destroy:\"");
    // The escape, the carriage return and the newline each become one question mark. No sentence
    // ends before the line end, so the two parts are not joined by a space.
    QTest::newRow("control bytes")
        << QString() << QStringLiteral("a\x1b[7m\r\nb") << QStringLiteral("a?[7m??b");
}

void tst_RuntimeMessages::passesOnWhatThePupilCouldMend() {
    QFETCH(QString, category);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QList<Passed> passed;
    passedOn = &passed;
    // Takes the test library's handler off, leaving Qt's default in place, and keeps it to be put
    // back below.
    const QtMessageHandler testlibs = qInstallMessageHandler(nullptr);
    velkora::WatchMessagesWhileRunning(Record);
    const QByteArray name = category.toUtf8();
    // A QLoggingCategory keeps the pointer it is given, not a copy, so the byte array has to
    // outlive it.
    const QLoggingCategory from(name.isEmpty() ? "default" : name.constData());
    // Without noquote, QDebug would put the string in quotes and escape its control bytes before
    // the handler saw them. The message is sent as the temporary stream ends, so Record has run by
    // the next line.
    qCWarning(from).noquote() << text;
    // The handler goes back before the first check, because a failed check returns at once and
    // would leave Record installed with a list that is gone.
    qInstallMessageHandler(testlibs);
    passedOn = nullptr;
    if (shown.isEmpty()) {
        QCOMPARE(passed.size(), 0);
        return;
    }
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed.front().type, QtWarningMsg);
    QCOMPARE(passed.front().text, shown);
}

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
    // The carriage return, the newline and both spaces shrink to the one space between the
    // sentences.
    QTest::newRow("a Windows line end")
        << QStringLiteral("One.\r\n  Two.") << QStringLiteral("One. Two.");
    // A line end inside a quoted value is the value's: shown, not joined.
    QTest::newRow("in a quoted value") << QStringLiteral("policy: Bo\x1b[31mgus\r\nX.")
                                       << QStringLiteral("policy: Bo?[31mgus??X.");
    // No sentence follows, so there is nothing to join and the line end shows as a question mark.
    QTest::newRow("a sentence's end at the end")
        << QStringLiteral("Done.\n") << QStringLiteral("Done.?");
}

void tst_RuntimeMessages::passesOnQtsWordsAsOneLine() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QMessageLogContext context;
    // Called directly with Keep as the receiver, so no handler has to be installed or put back.
    velkora::PassOnAsOneLine(Keep, QtWarningMsg, context, text);
    QCOMPARE(passedText, shown);
}

QTEST_GUILESS_MAIN(tst_RuntimeMessages)
#include "tst_runtimemessages.moc"
