// The contrast of two colours by WCAG 2's formula, and the text colour kept readable on a fixed
// background; each value worked out by hand from the formula.
#include "window/contrast.h"

#include <QColor>
#include <QTest>

#include <cmath>

using velkora::ContrastRatio;
using velkora::ReadableTextColour;

class tst_Contrast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void measuresTheContrastOfTwoColours_data();
    void measuresTheContrastOfTwoColours();
    void keepsTheThemesTextWhereItReads_data();
    void keepsTheThemesTextWhereItReads();
};

// Relative luminance L = 0.2126 R + 0.7152 G + 0.0722 B of the linear channels (c / 12.92 up to
// 0.04045, else ((c + 0.055) / 1.055) ^ 2.4); the ratio is (lighter + 0.05) / (darker + 0.05).
void tst_Contrast::measuresTheContrastOfTwoColours_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black, the same") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself")
        << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
    // L = 0.2126: 1.05 / 0.2626 and 0.2626 / 0.05.
    QTest::newRow("white on red") << QColor(Qt::white) << QColor(255, 0, 0) << 3.9985;
    QTest::newRow("black on red") << QColor(Qt::black) << QColor(255, 0, 0) << 5.252;
    // L = 0.7152 and 0.0722: green weighs most, blue least.
    QTest::newRow("white on green") << QColor(Qt::white) << QColor(0, 255, 0) << 1.3722;
    QTest::newRow("black on blue") << QColor(Qt::black) << QColor(0, 0, 255) << 2.444;
    // 118 / 255 = 0.4627, linear 0.1812: 1.05 / 0.2312, the grey that just passes 4.5:1.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.542;
    // 128 / 255 = 0.5020, linear 0.2159: 1.05 / 0.2659.
    QTest::newRow("#808080 on white") << QColor(0x80, 0x80, 0x80) << QColor(Qt::white) << 3.949;
    // 10 / 255 = 0.0392, below 0.04045: linear 0.0392 / 12.92 = 0.003035, so 0.053035 / 0.05.
    QTest::newRow("near-black on black") << QColor(10, 10, 10) << QColor(Qt::black) << 1.0607;
}

void tst_Contrast::measuresTheContrastOfTwoColours() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    const double measured = ContrastRatio(first, second);
    QVERIFY2(std::abs(measured - ratio) < 0.001, qPrintable(QString::number(measured, 'f', 4)));
}

void tst_Contrast::keepsTheThemesTextWhereItReads_data() {
    QTest::addColumn<QColor>("theme");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("floor");
    QTest::addColumn<QColor>("chosen");
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor grey(0x76, 0x76, 0x76);
    QTest::newRow("the theme's grey at 4.54:1 over a floor of 4.5") << grey << white << 4.5 << grey;
    QTest::newRow("the theme's grey at 4.54:1 under a floor of 4.6")
        << grey << white << 4.6 << black;
    QTest::newRow("a dark theme's white text on white") << white << white << 4.5 << black;
    QTest::newRow("black text on black") << black << black << 3.0 << white;
    // Black reads at 5.25:1 on red, white at 4.0:1: the better of the two, though both pass 3.
    QTest::newRow("red text on red") << QColor(255, 0, 0) << QColor(255, 0, 0) << 3.0 << black;
    // White at 8.59:1 on blue, black at 2.44:1.
    QTest::newRow("blue text on blue") << QColor(0, 0, 255) << QColor(0, 0, 255) << 3.0 << white;
    // At 1:1, which reaches a floor of 1.
    QTest::newRow("any text at a floor of 1") << white << white << 1.0 << white;
}

void tst_Contrast::keepsTheThemesTextWhereItReads() {
    QFETCH(QColor, theme);
    QFETCH(QColor, background);
    QFETCH(double, floor);
    QFETCH(QColor, chosen);
    QCOMPARE(ReadableTextColour(theme, background, floor), chosen);
}

QTEST_APPLESS_MAIN(tst_Contrast)
#include "tst_contrast.moc"
