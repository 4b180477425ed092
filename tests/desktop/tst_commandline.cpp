/*
 * Checks how ReadCommandLine sorts a program's arguments: its own help and version options, Qt's
 * options that it lets through, and words it rejects and names. A table of rows feeds one test
 * function, which turns each row's words into the char pointers the reader takes and compares the
 * request, the rejected word and platformChosen. StartOnWindows takes a flag of that last name and
 * skips its search for Qt's platform plugin when it is set. A separate test holds the version text
 * to the build's macro.
 */
#include "desktop/lines/command_line.h"

#include <QTest>

#include <string>
#include <vector>

using velkora::CommandLineRequest;

// Lets a QTest column store the enum and QFETCH read it back.
Q_DECLARE_METATYPE(CommandLineRequest)

class tst_CommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest finds the table by its name: this slot must be called like the test, with "_data"
    // added.
    void readsTheProgramsOptionsAndLetsQtsThrough_data();
    void readsTheProgramsOptionsAndLetsQtsThrough();
    void namesTheVersionOfTheBuild();
};

void tst_CommandLine::readsTheProgramsOptionsAndLetsQtsThrough_data() {
    // Each row must give its values in this column order and with exactly these types, hence
    // QString() and not a bare literal where no word is rejected.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLineRequest>("request");
    QTest::addColumn<QString>("rejected");
    QTest::addColumn<bool>("platformChosen");
    const auto open = CommandLineRequest::OpenWindow;
    const auto reject = CommandLineRequest::Reject;
    QTest::newRow("nothing") << QStringList{} << open << QString() << false;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << CommandLineRequest::ShowHelp
                            << QString() << false;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << CommandLineRequest::ShowHelp
                        << QString() << false;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                               << CommandLineRequest::ShowVersion << QString() << false;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << CommandLineRequest::ShowVersion
                        << QString() << false;
    // --help-me is the window's title here, so it is not rejected although it looks like an
    // option.
    QTest::newRow("Qt's options with values")
        << QStringList{QStringLiteral("-platform"),     QStringLiteral("wayland"),
                       QStringLiteral("--style"),       QStringLiteral("fusion"),
                       QStringLiteral("-qwindowtitle"), QStringLiteral("--help-me")}
        << open << QString() << true;
    // Written out here, not taken from the program: each of Qt 6's options that takes a value
    // (QGuiApplication's, QApplication's, the xcb platform's) takes the word after it too.
    for (const char* option :
         {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
          "-geometry", "-qwindowtitle", "-title", "-qwindowicon", "-icon", "-session", "-style",
          "-stylesheet", "-display", "-name", "-visual"}) {
        // Either value would be rejected if read on its own, as "snakes.txt" and "--bogus" are in
        // rows below. The whole option is compared, so -platformtheme and -platformpluginpath do
        // not count as a chosen platform.
        QTest::addRow("%s with its value", option)
            << QStringList{QString::fromLatin1(option), QStringLiteral("file.txt")} << open
            << QString() << (qstrcmp(option, "-platform") == 0);
        QTest::addRow("-%s with its value", option)
            << QStringList{u'-' + QString::fromLatin1(option), QStringLiteral("--bogus")} << open
            << QString() << (qstrcmp(option, "-platform") == 0);
    }
    QTest::newRow("Qt's flags and joined values")
        << QStringList{QStringLiteral("-reverse"), QStringLiteral("--style=fusion"),
                       QStringLiteral("-stylesheet=a.qss"), QStringLiteral("-nograb")}
        << open << QString() << false;
    // Qt takes a platform only where a word follows the option.
    QTest::newRow("-platform without its value")
        << QStringList{QStringLiteral("-reverse"), QStringLiteral("-platform")} << open << QString()
        << false;
    // Qt's own value of an option, not a choice of platform.
    QTest::newRow("-platform as a value")
        << QStringList{QStringLiteral("-qwindowtitle"), QStringLiteral("-platform")} << open
        << QString() << false;
    // A value that looks like an option belongs to the option before it.
    QTest::newRow("a value named like an option")
        << QStringList{QStringLiteral("-display"), QStringLiteral("-v")} << open << QString()
        << false;
    QTest::newRow("help wins over what follows")
        << QStringList{QStringLiteral("-reverse"), QStringLiteral("--help"),
                       QStringLiteral("--bogus")}
        << CommandLineRequest::ShowHelp << QString() << false;
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << reject << QStringLiteral("--bogus") << false;
    // platformChosen stays false although -platform xcb came first: a rejected line carries no
    // choice of platform.
    QTest::newRow("unknown after Qt's")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-q")}
        << reject << QStringLiteral("-q") << false;
    QTest::newRow("an argument") << QStringList{QStringLiteral("snakes.txt")} << reject
                                 << QStringLiteral("snakes.txt") << false;
    QTest::newRow("a prefix of an option")
        << QStringList{QStringLiteral("--vers")} << reject << QStringLiteral("--vers") << false;
}

void tst_CommandLine::readsTheProgramsOptionsAndLetsQtsThrough() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest, request);
    QFETCH(QString, rejected);
    QFETCH(bool, platformChosen);
    // All the strings are stored before a pointer to one is taken, because a growing vector moves
    // its strings and the earlier pointers would no longer hold. No program name is put in front,
    // so the first element is already an argument.
    std::vector<std::string> storage;
    for (const QString& argument : arguments) {
        storage.push_back(argument.toStdString());
    }
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    const velkora::CommandLine line = velkora::ReadCommandLine(argv);
    QCOMPARE(line.request, request);
    QCOMPARE(QString::fromStdString(line.rejected), rejected);
    QCOMPARE(line.platformChosen, platformChosen);
}

void tst_CommandLine::namesTheVersionOfTheBuild() {
    // VELKORA_VERSION must be defined as a quoted string, since it is joined to the literals
    // beside it.
    QCOMPARE(QString::fromStdString(velkora::VersionText()),
             QStringLiteral("velkora " VELKORA_VERSION "\n"));
    QVERIFY(QString::fromStdString(velkora::UsageText()).contains(QStringLiteral("--version")));
}

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
