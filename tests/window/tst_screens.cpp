#include "expected_caption.h"
#include "form_driver.h"
#include "form_fixture.h"
#include "window/main_form.h"

#include <QScreen>
#include <QStyle>
#include <QTest>

using velkora::MainForm;
using namespace velkora::test;

// The window on its screen: fixed, centred, with its caption; whole when the screen changes; scaled
// as a whole.
class tst_Screens : public FormFixture {
    Q_OBJECT

private Q_SLOTS:
    void isAFixedCentredWindowWithItsCaption();
    void staysWholeWhenItsScreenChanges_data();
    void staysWholeWhenItsScreenChanges();
    void isCentredAgainAfterEachChange();
    void staysOnTheScreenItWasMovedTo();
    void scalesAsAWhole();
};

void tst_Screens::isAFixedCentredWindowWithItsCaption() {
    QCOMPARE(form->windowTitle(), QString::fromUtf8(ExpectedCaption));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    if (QGuiApplication::platformName() == u"wayland") {
        return; // the compositor places windows; clients cannot know where
    }
    const QRect available = form->screen()->availableGeometry();
    if (form->width() > available.width() || form->height() > available.height()) {
        // Larger than the screen (offscreen's 800 by 600 at scale 2): its title bar at the
        // screen's top-left corner, as far down as the platform puts it.
        const QPoint corner = form->frameGeometry().topLeft() - available.topLeft();
        QVERIFY2(corner.x() >= 0 && corner.x() <= 4, qPrintable(QString::number(corner.x())));
        QVERIFY2(corner.y() >= 0 && corner.y() <= 40, qPrintable(QString::number(corner.y())));
        return;
    }
    const QPoint offset = form->frameGeometry().center() - available.center();
    // Within the frame's margins, which are not known before the window is first shown.
    QVERIFY2(qAbs(offset.x()) <= 4, qPrintable(QString::number(offset.x())));
    // A window manager's title bar may push the client area down by its height.
    QVERIFY2(offset.y() >= -4 && offset.y() <= 40, qPrintable(QString::number(offset.y())));
}

enum class Placed { Centred, NearTheBottomRight };
Q_DECLARE_METATYPE(Placed)

void tst_Screens::staysWholeWhenItsScreenChanges_data() {
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<QSize>("margin"); // the new area's size less the window's frame's
    QTest::addColumn<QString>("expected");
    QTest::newRow("centred, screen shrinks")
        << Placed::Centred << QSize(60, 40) << QStringLiteral("centred");
    QTest::newRow("moved, screen shrinks")
        << Placed::NearTheBottomRight << QSize(60, 40) << QStringLiteral("at the bottom right");
    QTest::newRow("moved, screen grows")
        << Placed::NearTheBottomRight << QSize(2000, 2000) << QStringLiteral("where it was");
    // The title bar and its close button stay on the screen, where the rest cannot.
    QTest::newRow("centred, screen smaller than the window")
        << Placed::Centred << QSize(-40, -30) << QStringLiteral("at the top left");
    QTest::newRow("screen smaller than the window")
        << Placed::NearTheBottomRight << QSize(-40, -30) << QStringLiteral("at the top left");
}

// A projector plugged in, or a lower resolution: the window moves to be whole again.
void tst_Screens::staysWholeWhenItsScreenChanges() {
    QFETCH(Placed, placed);
    QFETCH(QSize, margin);
    QFETCH(QString, expected);
    if (QGuiApplication::platformName() == u"wayland") {
        QSKIP("the compositor places windows; clients cannot know where");
    }
    QScreen* screen = form->windowHandle()->screen();
    const QRect available = screen->availableGeometry();
    if (form->width() > available.width() || form->height() > available.height()) {
        QSKIP("at this scale the window is larger than this screen, and cannot be centred on it");
    }
    if (placed == Placed::NearTheBottomRight) {
        const QSize frame = form->frameGeometry().size();
        if (frame.width() + 60 >= available.width() || frame.height() + 40 >= available.height()) {
            QSKIP("at this scale the window is nearly as large as this screen");
        }
        // In the corner, where the smaller area no longer holds it.
        form->move(available.bottomRight() - QPoint(frame.width(), frame.height()) + QPoint(1, 1));
        QVERIFY(QTest::qWaitFor([&] {
            return available.contains(form->frameGeometry()) &&
                   form->frameGeometry().right() > available.right() - 20;
        }));
    }
    const QRect before = form->frameGeometry();
    // The screen's own signal, as the platform raises it when the area changes; the area
    // keeps the screen's top-left corner.
    const QRect area(available.topLeft(), before.size() + margin);
    Q_EMIT screen->availableGeometryChanged(area);
    const QMap<QString, QPoint> where{
        {QStringLiteral("centred"),
         QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form->size(), area).topLeft()},
        {QStringLiteral("at the bottom right"),
         area.bottomRight() - QPoint(before.width(), before.height()) + QPoint(1, 1)},
        {QStringLiteral("where it was"), before.topLeft()},
        {QStringLiteral("at the top left"), area.topLeft()}};
    // Waited for, then compared, so that a failure says where the window went.
    static_cast<void>(
        QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == where.value(expected); }));
    QCOMPARE(form->frameGeometry().topLeft(), where.value(expected));
    if (margin.width() >= 0) {
        QVERIFY(area.contains(form->frameGeometry()));
    }
}

// A panel added, then another: the centred window is centred on what each change leaves.
void tst_Screens::isCentredAgainAfterEachChange() {
    if (QGuiApplication::platformName() == u"wayland") {
        QSKIP("the compositor places windows; clients cannot know where");
    }
    QScreen* screen = form->windowHandle()->screen();
    const QRect available = screen->availableGeometry();
    const QSize frame = form->frameGeometry().size();
    if (frame.width() + 80 >= available.width() || frame.height() + 80 >= available.height()) {
        QSKIP("at this scale the window is nearly as large as this screen");
    }
    for (const QSize& margin : {QSize(60, 60), QSize(20, 20)}) {
        const QRect area(available.topLeft(), frame + margin);
        Q_EMIT screen->availableGeometryChanged(area);
        const QPoint centred =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form->size(), area).topLeft();
        static_cast<void>(
            QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == centred; }));
        QCOMPARE(form->frameGeometry().topLeft(), centred);
    }
}

// A laptop and a projector: the window moved onto the projector stays there when a panel
// is added to the laptop's screen, and follows the projector's own changes.
void tst_Screens::staysOnTheScreenItWasMovedTo() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || QGuiApplication::platformName() == u"wayland") {
        QSKIP(
            "needs two screens that a client may move its window between (screens.offscreen.two)");
    }
    QScreen* first = form->windowHandle()->screen();
    QScreen* second = screens.at(screens.indexOf(first) == 0 ? 1 : 0);
    const QRect far = second->availableGeometry();
    if (form->frameGeometry().width() + 80 >= far.width() ||
        form->frameGeometry().height() + 80 >= far.height()) {
        QSKIP("at this scale the window is nearly as large as the second screen");
    }
    form->move(far.topLeft() + QPoint(40, 40));
    QVERIFY(QTest::qWaitFor([&] { return form->windowHandle()->screen() == second; }));
    const QPoint moved = form->frameGeometry().topLeft();

    const QRect laptop = first->availableGeometry();
    Q_EMIT first->availableGeometryChanged(laptop.adjusted(0, 0, 0, -laptop.height() / 2));
    QTest::qWait(50); // nothing should happen; a wrong move would be queued no longer than this
    QCOMPARE(form->frameGeometry().topLeft(), moved);
    QCOMPARE(form->windowHandle()->screen(), second);

    // The projector's own change still counts: there the window is kept whole.
    const QRect smaller(far.topLeft(), form->frameGeometry().size() + QSize(20, 20));
    Q_EMIT second->availableGeometryChanged(smaller);
    static_cast<void>(QTest::qWaitFor([&] { return smaller.contains(form->frameGeometry()); }));
    QVERIFY(smaller.contains(form->frameGeometry()));
}

// Runs at a scaled screen say which factor to expect; the window's geometry in device-
// independent pixels stays the same while the picture grows by that factor.
void tst_Screens::scalesAsAWhole() {
    bool given = false;
    const qreal expected = qEnvironmentVariable("VELKORA_EXPECT_SCALE").toDouble(&given);
    const qreal scale = given ? expected : 1.0;
    QCOMPARE(form->devicePixelRatioF(), scale);
    QCOMPARE(form->size(), QSize(465, 345));
    const QPixmap picture = form->grab();
    QCOMPARE(picture.size(), QSize(qRound(465 * scale), qRound(345 * scale)));
}

QTEST_MAIN(tst_Screens)
#include "tst_screens.moc"
