// Which scale settings are kept and which dropped with a line, read as Qt reads them: each in its
// range, and all of them together between 0.1 and 10 times the window's size.
#include "desktop/linux/startup/scale_settings.h"
#include "standard_descriptors.h"

#include <QByteArray>
#include <QTest>

#include <unistd.h>

#include <optional>
#include <string>

namespace {

// These variables belong to the whole process, so what one row sets the next would find; cleanup
// unsets all three. A variable added here must be added there too.
const char* const Factor = "QT_SCALE_FACTOR";
const char* const Screens = "QT_SCREEN_SCALE_FACTORS";
const char* const Dpi = "QT_FONT_DPI";

// A variable set to `value`, or unset where it is null.
void Set(const char* variable, const QByteArray& value) {
    // Null and empty differ here: a null value removes the variable, while an empty one would
    // leave it set to nothing.
    if (value.isNull()) {
        qunsetenv(variable);
    } else {
        qputenv(variable, value);
    }
}

// A variable's value, null where it is unset.
QByteArray Value(const char* variable) {
    return qEnvironmentVariableIsSet(variable) ? qgetenv(variable) : QByteArray();
}

// A line the program says, of its beginning and its end.
QByteArray Line(const char* start, const QByteArray& end) {
    return QByteArray(start) + end;
}

// What `step` writes on standard error.
template <typename Step> QByteArray Said(const Step& step) {
    // The step runs to its end before anything reads the pipe, so what it says has to fit the
    // pipe's buffer.
    int ends[2];
    if (pipe(ends) != 0) {
        // QCOMPARE returns without a value and so cannot be used in this function. The failure
        // goes back as a text no row expects, and the caller's comparison fails on it.
        return "no pipe";
    }
    {
        // The redirection lasts for the inner block only, so it is over before the pipe is
        // drained. With this test's own writing end closed as well, the reader can come to the end
        // of the pipe.
        const Redirected toPipe(STDERR_FILENO, ends[1]);
        close(ends[1]);
        step();
    }
    return QByteArray::fromStdString(Drain(ends[0]));
}

} // namespace

// The first test sets the three variables and checks what is left of them; the second hands in a
// font resolution as the X resources would give it. Both compare the words said on standard error
// too, so a setting dropped in silence fails, and so does a line about one that is kept.
class tst_ScaleSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTheSettingsAScreenCanUse_data();
    void keepsTheSettingsAScreenCanUse();
    void takesTheUsualResolutionForAnUnusableResource_data();
    void takesTheUsualResolutionForAnUnusableResource();
    void cleanup();
};

// QTest calls this after every row, also after one whose check failed and returned early, so no
// setting leaks into the next row.
void tst_ScaleSettings::cleanup() {
    for (const char* variable : {Factor, Screens, Dpi}) {
        qunsetenv(variable);
    }
}

void tst_ScaleSettings::keepsTheSettingsAScreenCanUse_data() {
    // Each as set, null where unset; then as left, and what was said.
    QTest::addColumn<QByteArray>("factor");
    QTest::addColumn<QByteArray>("screens");
    QTest::addColumn<QByteArray>("dpi");
    QTest::addColumn<QByteArray>("factorLeft");
    QTest::addColumn<QByteArray>("screensLeft");
    QTest::addColumn<QByteArray>("dpiLeft");
    QTest::addColumn<QByteArray>("said");
    // A default-constructed QByteArray is null, which Set takes as a variable to remove.
    const QByteArray unset;
    // The ends of the expected lines, each beginning with the colon that follows the value; Line
    // puts the variable and its value in front.
    const QByteArray factorRange = ": not a scale factor from 0.1 to 10\n";
    const QByteArray dpiRange = ": not a whole number of dots per inch from 10 to 960\n";
    const QByteArray screensRange = ": not scale factors from 0.1 to 10, one for each screen\n";

    QTest::newRow("none") << unset << unset << unset << unset << unset << unset << QByteArray();
    QTest::newRow("a factor of 1.5") << QByteArray("1.5") << unset << unset << QByteArray("1.5")
                                     << unset << unset << QByteArray();
    // Both ends of the range belong to it: 0.1 and 10 are kept, 0.09 and 10.5 are not.
    QTest::newRow("a factor at its lowest") << QByteArray("0.1") << unset << unset
                                            << QByteArray("0.1") << unset << unset << QByteArray();
    QTest::newRow("a factor at its highest")
        << QByteArray("10") << unset << unset << QByteArray("10") << unset << unset << QByteArray();
    QTest::newRow("a factor just under its range")
        << QByteArray("0.09") << unset << unset << unset << unset << unset
        << Line("velkora: ignoring QT_SCALE_FACTOR=0.09", factorRange);
    QTest::newRow("a factor just over its range")
        << QByteArray("10.5") << unset << unset << unset << unset << unset
        << Line("velkora: ignoring QT_SCALE_FACTOR=10.5", factorRange);
    // Qt's own conversion reads "inf" as a valid number, so being a number is not enough; the
    // range has to turn it down.
    QTest::newRow("an infinite factor")
        << QByteArray("inf") << unset << unset << unset << unset << unset
        << Line("velkora: ignoring QT_SCALE_FACTOR=inf", factorRange);
    // The whole value must be a number: the 2 at its start is not taken for a factor of 2.
    QTest::newRow("a factor that is no number")
        << QByteArray("2x") << unset << unset << unset << unset << unset
        << Line("velkora: ignoring QT_SCALE_FACTOR=2x", factorRange);
    QTest::newRow("96 dpi") << unset << unset << QByteArray("96") << unset << unset
                            << QByteArray("96") << QByteArray();
    // Qt reads a whole number in any base.
    QTest::newRow("96 dpi in hexadecimal") << unset << unset << QByteArray("0x60") << unset << unset
                                           << QByteArray("0x60") << QByteArray();
    // The limits follow from the usual 96 dots per inch: 10 / 96 is about 0.104, just inside the
    // scale's range, and 960 / 96 is exactly 10.
    QTest::newRow("10 dpi") << unset << unset << QByteArray("10") << unset << unset
                            << QByteArray("10") << QByteArray();
    QTest::newRow("960 dpi") << unset << unset << QByteArray("960") << unset << unset
                             << QByteArray("960") << QByteArray();
    // 9 / 96 is about 0.094, below the lowest scale of 0.1.
    QTest::newRow("9 dpi") << unset << unset << QByteArray("9") << unset << unset << unset
                           << Line("velkora: ignoring QT_FONT_DPI=9", dpiRange);
    // 961 / 96 is about 10.01, above the highest scale of 10.
    QTest::newRow("961 dpi") << unset << unset << QByteArray("961") << unset << unset << unset
                             << Line("velkora: ignoring QT_FONT_DPI=961", dpiRange);
    // The variable has to be whole and is not rounded, unlike the X resource in the other table,
    // where 96.4 is accepted.
    QTest::newRow("a resolution that is not whole")
        << unset << unset << QByteArray("96.5") << unset << unset << unset
        << Line("velkora: ignoring QT_FONT_DPI=96.5", dpiRange);
    QTest::newRow("a factor for each screen by order")
        << unset << QByteArray("2;1") << unset << unset << QByteArray("2;1") << unset
        << QByteArray();
    // Entries may name their screen; the number after the equals sign is what has to be in range.
    // The value stays exactly as written.
    QTest::newRow("a factor for each screen by name")
        << unset << QByteArray("HDMI-1=2;DP-1=1.5") << unset << unset
        << QByteArray("HDMI-1=2;DP-1=1.5") << unset << QByteArray();
    // Qt skips an empty entry.
    QTest::newRow("screen factors with an empty entry")
        << unset << QByteArray("2;;1") << unset << unset << QByteArray("2;;1") << unset
        << QByteArray();
    // One bad entry drops the whole variable, the good factor of 1 with it, and the line shows the
    // value in full.
    QTest::newRow("a screen factor under its range")
        << unset << QByteArray("1;0.05") << unset << unset << unset << unset
        << Line("velkora: ignoring QT_SCREEN_SCALE_FACTORS=1;0.05", screensRange);
    QTest::newRow("a named screen factor that is no number")
        << unset << QByteArray("HDMI-1=x") << unset << unset << unset << unset
        << Line("velkora: ignoring QT_SCREEN_SCALE_FACTORS=HDMI-1=x", screensRange);
    // Together: 4 times 288 / 96, 12.
    QTest::newRow("a factor and a resolution too large together")
        << QByteArray("4") << unset << QByteArray("288") << unset << unset << unset
        << QByteArray("velkora: ignoring QT_SCALE_FACTOR=4 and QT_FONT_DPI=288: together they "
                      "scale the window by 12, not by 0.1 to 10\n");
    // 0.3 times 24 / 96, 0.075.
    QTest::newRow("a factor and a resolution too small together")
        << QByteArray("0.3") << unset << QByteArray("24") << unset << unset << unset
        << QByteArray("velkora: ignoring QT_SCALE_FACTOR=0.3 and QT_FONT_DPI=24: together they "
                      "scale the window by 0.075, not by 0.1 to 10\n");
    // 0.2 times 48 / 96: exactly the lowest.
    QTest::newRow("a factor and a resolution at the lowest together")
        << QByteArray("0.2") << unset << QByteArray("48") << QByteArray("0.2") << unset
        << QByteArray("48") << QByteArray();
    // The window may go to either screen: 5 times 3, 15.
    QTest::newRow("a factor and the second screen's too large together")
        << QByteArray("5") << QByteArray("1;3") << unset << unset << unset << unset
        << QByteArray("velkora: ignoring QT_SCALE_FACTOR=5 and QT_SCREEN_SCALE_FACTORS=1;3: "
                      "together they scale the window by 15, not by 0.1 to 10\n");
    // Dropped on its own, the factor counts for nothing: 960 / 96 alone is 10.
    QTest::newRow("a dropped factor beside the highest resolution")
        << QByteArray("1000") << unset << QByteArray("960") << unset << unset << QByteArray("960")
        << Line("velkora: ignoring QT_SCALE_FACTOR=1000", factorRange);
}

void tst_ScaleSettings::keepsTheSettingsAScreenCanUse() {
    QFETCH(QByteArray, factor);
    QFETCH(QByteArray, screens);
    QFETCH(QByteArray, dpi);
    QFETCH(QByteArray, factorLeft);
    QFETCH(QByteArray, screensLeft);
    QFETCH(QByteArray, dpiLeft);
    QFETCH(QByteArray, said);
    Set(Factor, factor);
    Set(Screens, screens);
    Set(Dpi, dpi);
    // The call reads the environment, so all three variables are set before it, and what it left
    // is read only afterwards.
    QCOMPARE(Said([] { velkora::IgnoreUnusableScaleSettings(); }), said);
    QCOMPARE(Value(Factor), factorLeft);
    QCOMPARE(Value(Screens), screensLeft);
    QCOMPARE(Value(Dpi), dpiLeft);
}

// Here the resolution comes from the X resource. A bad one cannot be unset like a variable, so the
// expected remedy is QT_FONT_DPI set to 96, which comes before the resource.
void tst_ScaleSettings::takesTheUsualResolutionForAnUnusableResource_data() {
    QTest::addColumn<QByteArray>("dpi");      // QT_FONT_DPI as set; null: unset
    QTest::addColumn<QByteArray>("resource"); // Xft.dpi; null: none
    // False only where QT_FONT_DPI is already set: then the answer cannot depend on the resource,
    // and it must not be read.
    QTest::addColumn<bool>("asked");          // whether the resource is read at all
    QTest::addColumn<QByteArray>("dpiLeft");
    QTest::addColumn<QByteArray>("said");
    const QByteArray unset;
    const QByteArray range = " in the X resources: not a whole number of dots per inch from 10 "
                             "to 960\n";
    QTest::newRow("no resource") << unset << unset << true << unset << QByteArray();
    // A usable resource changes nothing: QT_FONT_DPI stays unset and no line is said.
    QTest::newRow("144 dpi") << unset << QByteArray("144") << true << unset << QByteArray();
    // A fraction, as GNOME once wrote it, is rounded as Qt rounds it.
    QTest::newRow("a fraction of 96")
        << unset << QByteArray("96.4") << true << unset << QByteArray();
    // Rounding comes before the range check: 9.6 becomes 10, the lowest allowed, though 9.6 itself
    // lies below it.
    QTest::newRow("a fraction rounded up into the range")
        << unset << QByteArray("9.6") << true << unset << QByteArray();
    // 9600 / 96 would scale the window by 100. The 96 set in its place gives a scale of 1.
    QTest::newRow("9600 dpi") << unset << QByteArray("9600") << true << QByteArray("96")
                              << Line("velkora: ignoring Xft.dpi: 9600", range);
    QTest::newRow("1 dpi") << unset << QByteArray("1") << true << QByteArray("96")
                           << Line("velkora: ignoring Xft.dpi: 1", range);
    // The exponent form is read as a number, and the line repeats it as written, not as
    // 1000000000.
    QTest::newRow("a thousand million dpi")
        << unset << QByteArray("1e9") << true << QByteArray("96")
        << Line("velkora: ignoring Xft.dpi: 1e9", range);
    // Qt has no use for it either.
    QTest::newRow("no number") << unset << QByteArray("many") << true << unset << QByteArray();
    // QT_FONT_DPI comes first, with Qt as here.
    QTest::newRow("QT_FONT_DPI set")
        << QByteArray("120") << QByteArray("9600") << false << QByteArray("120") << QByteArray();
}

void tst_ScaleSettings::takesTheUsualResolutionForAnUnusableResource() {
    QFETCH(QByteArray, dpi);
    QFETCH(QByteArray, resource);
    QFETCH(bool, asked);
    QFETCH(QByteArray, dpiLeft);
    QFETCH(QByteArray, said);
    Set(Dpi, dpi);
    // Set by the function below when it is called, so the test can tell a resource that was never
    // asked for from one that was asked for and absent.
    bool read = false;
    // Stands in for the X resources: it gives the row's text, or nothing where the row's resource
    // is null. The return type is spelled out because the function under test takes an optional
    // string.
    const auto resources = [&]() -> std::optional<std::string> {
        read = true;
        return resource.isNull() ? std::nullopt : std::optional(resource.toStdString());
    };
    // The reader is handed over uncalled; whether and when it runs is up to the function under
    // test. It captures by reference, so the flag it sets is the one checked on the next line.
    QCOMPARE(Said([&] { velkora::IgnoreUnusableFontDpiResource(resources); }), said);
    QCOMPARE(read, asked);
    QCOMPARE(Value(Dpi), dpiLeft);
}

QTEST_GUILESS_MAIN(tst_ScaleSettings)
#include "tst_scalesettings.moc"
