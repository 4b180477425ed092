/*
 * Checks how the program puts its words on the terminal. One table of raw texts and expected lines
 * serves three tests: the line written to standard error, the line a child process says as it
 * ends, and the line returned as a string. Two more tests cover a standard error that takes
 * nothing, and an answer printed on standard output, with the status it gives. What is written is
 * caught by pointing the standard descriptors at pipes, which are read after the redirection's
 * block has ended.
 */
#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"
#include "in_a_child.h"
#include "standard_descriptors.h"

#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

class tst_OneLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saysOneLineOfPrintableText_data();
    void saysOneLineOfPrintableText();
    void endsWithTheSameLineAndStatusOne_data();
    void endsWithTheSameLineAndStatusOne();
    void makesTheSameLineBeforehand_data();
    void makesTheSameLineBeforehand();
    void tellsWhenStandardErrorTakesNothing();
    void printsOutputOrSaysWhyNot();
};

void tst_OneLine::saysOneLineOfPrintableText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << QByteArray("cannot start: no display")
                           << QByteArray("velkora: cannot start: no display\n");
    // Only the escape byte becomes a question mark; the printable "[31m" after it stays, so the
    // text still shows what was typed.
    QTest::newRow("an escape sequence") << QByteArray("unknown option '--bo\x1b[31mgus'")
                                        << QByteArray("velkora: unknown option '--bo?[31mgus'\n");
    QTest::newRow("line ends and a tab")
        << QByteArray("a\r\nb\tc\n") << QByteArray("velkora: a??b?c?\n");
    QTest::newRow("DEL and a bell") << QByteArray("x\x7fy\x07") << QByteArray("velkora: x?y?\n");
    QTest::newRow("Cyrillic kept") << QByteArray("Велкора") << QByteArray("velkora: Велкора\n");
    // In UTF-8 each of these is two bytes, C2 9B and C2 85, yet each gives a single question mark:
    // the replacement goes by character, not by byte.
    QTest::newRow("C1 controls: the 8-bit CSI and NEL")
        << QByteArray(":93\u009bmx\u0085y") << QByteArray("velkora: :93?mx?y\n");
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // unsplit, the digits 31 would join \x9b.
    QTest::newRow("C1 controls as lone bytes") << QByteArray(":93\x9b"
                                                             "31m\x85")
                                               << QByteArray("velkora: :93?31m?\n");
    QTest::newRow("line and paragraph separators")
        << QByteArray("a\u2028b\u2029c") << QByteArray("velkora: a?b?c\n");
    // Five characters before the x and four after it, of three bytes each, give five question
    // marks and four.
    QTest::newRow("bidirectional embeddings, overrides and isolates")
        << QByteArray("\u202a\u202b\u202c\u202d\u202ex\u2066\u2067\u2068\u2069")
        << QByteArray("velkora: ?????x????\n");
    // Their neighbours are text: the Cyrillic letters whose second byte is in 0x80 to 0x9F,
    // a no-break space, the dashes and the en quad next to the separators.
    QTest::newRow("text next to them kept")
        << QByteArray("Вълк: Дунав \u00a0\u00c5\u2014\u2027\u202f\u2065\u206a \U0001F600")
        << QByteArray("velkora: Вълк: Дунав \u00a0\u00c5\u2014\u2027\u202f\u2065\u206a "
                      "\U0001F600\n");
    // Even an empty text makes a whole line: the prefix with its space, and the line end.
    QTest::newRow("nothing") << QByteArray() << QByteArray("velkora: \n");
}

void tst_OneLine::saysOneLineOfPrintableText() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    // Nothing reads the pipe until the text is written, so a row must fit the pipe's buffer, or
    // the write would block for good.
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    bool said = false;
    {
        const Redirected toPipe(STDERR_FILENO, ends[1]);
        close(ends[1]);
        said = velkora::SayOneLine(std::string_view(text.constData(), std::size_t(text.size())));
    }
    QVERIFY(said);
    QCOMPARE(QByteArray::fromStdString(Drain(ends[0])), written);
}

// A start that fails says its one line as any other: a variable's or a library's control
// bytes neither split it nor reach the terminal.
void tst_OneLine::endsWithTheSameLineAndStatusOne_data() {
    saysOneLineOfPrintableText_data();
}

void tst_OneLine::endsWithTheSameLineAndStatusOne() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    // The call ends the process it runs in, so it gets a child of its own and the test reads the
    // child's status and words.
    const ChildEnd end = EndOfAChildThatRuns([&text] {
        velkora::EndWithOneLine(std::string_view(text.constData(), std::size_t(text.size())));
    });
    QCOMPARE(end.status, std::optional<int>(1));
    QCOMPARE(QByteArray::fromStdString(end.said), written);
}

// A signal handler writes a line made before the signal came: it reads as any other.
void tst_OneLine::makesTheSameLineBeforehand_data() {
    saysOneLineOfPrintableText_data();
}

void tst_OneLine::makesTheSameLineBeforehand() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    QCOMPARE(QByteArray::fromStdString(velkora::ProgramLine(
                 std::string_view(text.constData(), std::size_t(text.size())))),
             written);
}

void tst_OneLine::tellsWhenStandardErrorTakesNothing() {
    // Writing to a descriptor opened only for reading fails with EBADF, for root as well. The
    // result starts as true, so only a reported failure passes.
    const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(readOnly >= 0);
    bool said = true;
    {
        const Redirected toNowhere(STDERR_FILENO, readOnly);
        said = velkora::SayOneLine("lost");
    }
    close(readOnly);
    QVERIFY(!said);
}

void tst_OneLine::printsOutputOrSaysWhyNot() {
    int out[2];
    int err[2];
    QCOMPARE(pipe(out), 0);
    QCOMPARE(pipe(err), 0);
    int status = -1;
    {
        const Redirected output(STDOUT_FILENO, out[1]);
        const Redirected errors(STDERR_FILENO, err[1]);
        close(out[1]);
        close(err[1]);
        // An answer goes out as it is: no prefix, and the escape byte kept, unlike in the lines
        // above.
        status = velkora::PrintAnswer("velkora 1.0.0\n\x1b[0m as it is\n");
    }
    QCOMPARE(status, 0);
    QCOMPARE(Drain(out[0]), std::string("velkora 1.0.0\n\x1b[0m as it is\n"));
    QCOMPARE(Drain(err[0]), std::string());

    // Each write to /dev/full fails with ENOSPC, as on a full disk; the answer is then lost, and
    // the reason goes to standard error with status 1.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    QVERIFY(full >= 0);
    QCOMPARE(pipe(err), 0);
    {
        const Redirected output(STDOUT_FILENO, full);
        const Redirected errors(STDERR_FILENO, err[1]);
        close(err[1]);
        status = velkora::PrintAnswer("velkora 1.0.0\n");
    }
    close(full);
    QCOMPARE(status, 1);
    QCOMPARE(Drain(err[0]), "velkora: write error: " + std::string(std::strerror(ENOSPC)) + '\n');
}

QTEST_GUILESS_MAIN(tst_OneLine)
#include "tst_oneline.moc"
