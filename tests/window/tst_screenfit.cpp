// Where the window goes on its screen: centred at start, and kept whole as the usable area
// changes, worked out from the placing rules alone.
#include "window/screen_fit.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTest>

using velkora::CentredPosition;
using velkora::FittedPosition;

class tst_ScreenFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void centresTheWindowInTheArea_data();
    void centresTheWindowInTheArea();
    void keepsTheWindowWholeWhenTheAreaChanges_data();
    void keepsTheWindowWholeWhenTheAreaChanges();
};

namespace {

// A client area of 400 by 300 pixels, and its frame with a title bar of 30 above it.
const QSize Client(400, 300);

QRect FrameAt(int x, int y) {
    return {x, y, 400, 330};
}

} // namespace

void tst_ScreenFit::centresTheWindowInTheArea_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("position");
    // (1280 - 400) / 2 and (1024 - 300) / 2.
    QTest::newRow("a whole screen") << QRect(0, 0, 1280, 1024) << QPoint(440, 362);
    QTest::newRow("a panel on the left")
        << QRect(48, 0, 1232, 1024) << QPoint(48 + (1232 - 400) / 2, 362);
    QTest::newRow("a panel on top") << QRect(0, 32, 1280, 992) << QPoint(440, 32 + (992 - 300) / 2);
    QTest::newRow("the second of two screens")
        << QRect(1280, 0, 1920, 1080) << QPoint(1280 + (1920 - 400) / 2, (1080 - 300) / 2);
    QTest::newRow("exactly the window's size") << QRect(10, 20, 400, 300) << QPoint(10, 20);
    // Its title bar and close button within reach: the top-left corner where it cannot be
    // centred, on each axis.
    QTest::newRow("narrower than the window")
        << QRect(0, 0, 320, 1024) << QPoint(0, (1024 - 300) / 2);
    QTest::newRow("lower than the window") << QRect(0, 0, 1280, 200) << QPoint((1280 - 400) / 2, 0);
    QTest::newRow("smaller both ways, away from the origin")
        << QRect(100, 50, 320, 200) << QPoint(100, 50);
}

void tst_ScreenFit::centresTheWindowInTheArea() {
    QFETCH(QRect, area);
    QFETCH(QPoint, position);
    QCOMPARE(CentredPosition(Client, area), position);
}

void tst_ScreenFit::keepsTheWindowWholeWhenTheAreaChanges_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("before");
    QTest::addColumn<QRect>("after");
    QTest::addColumn<QPoint>("position");
    const QRect screen(0, 0, 1280, 1024);
    const QRect projector(0, 0, 800, 600);
    QTest::newRow("still whole: left where it is")
        << FrameAt(100, 100) << screen << projector << QPoint(100, 100);
    // A panel added below, clear of the window: no reason to move it, centred or not.
    QTest::newRow("centred and still whole")
        << FrameAt(440, 362) << screen << QRect(0, 0, 1280, 900) << QPoint(440, 362);
    // Centred anew on 800 by 600: (800 - 400) / 2 and (600 - 300) / 2.
    QTest::newRow("where it was placed at start")
        << FrameAt(440, 362) << screen << projector << QPoint(200, 150);
    // Its 400 by 330 frame centred on the screen.
    QTest::newRow("its frame centred")
        << FrameAt(440, 347) << screen << projector << QPoint(200, 150);
    QTest::newRow("its frame 8 pixels off the centre both ways")
        << FrameAt(448, 355) << screen << projector << QPoint(200, 150);
    // Not centred: its right edge to the area's right, its bottom edge to the area's bottom.
    QTest::newRow("its frame 9 pixels off the centre")
        << FrameAt(449, 347) << screen << projector << QPoint(800 - 400, 600 - 330);
    QTest::newRow("off the right edge alone")
        << FrameAt(700, 100) << screen << projector << QPoint(800 - 400, 100);
    QTest::newRow("a panel added on top")
        << FrameAt(100, 10) << screen << QRect(0, 32, 1280, 992) << QPoint(100, 32);
    QTest::newRow("larger than what is left: its top-left corner")
        << FrameAt(50, 50) << screen << QRect(0, 0, 320, 240) << QPoint(0, 0);
    // Its monitor on the right gone: onto the one on the left, as far in as it fits.
    QTest::newRow("onto the monitor that remains")
        << FrameAt(1400, 100) << QRect(1280, 0, 1280, 1024) << screen << QPoint(1280 - 400, 100);
    QTest::newRow("centred on the monitor that went")
        << FrameAt(1280 + 440, 362) << QRect(1280, 0, 1280, 1024) << screen << QPoint(440, 362);
}

void tst_ScreenFit::keepsTheWindowWholeWhenTheAreaChanges() {
    QFETCH(QRect, frame);
    QFETCH(QRect, before);
    QFETCH(QRect, after);
    QFETCH(QPoint, position);
    QCOMPARE(FittedPosition(frame, Client, before, after), position);
}

QTEST_APPLESS_MAIN(tst_ScreenFit)
#include "tst_screenfit.moc"
