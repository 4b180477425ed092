/*
 * Drives a MainForm by mouse, touch, keyboard and assistive technology and checks that the
 * options, the list, the text box and the controller agree after a pick. init() builds the window,
 * its driver and a spy that counts changes of the text box, and cleanup() drops them, so a row
 * starts with nothing picked and a count of zero. The behaviour tests set the focus, pick, then
 * compare the state and the number of reports. Other tests read pictures of the window or record
 * the accessibility events it sends, which needs a platform with an accessibility bridge.
 */
#include "core/catalogue.h"
#include "core/continent_report.h"
#include "core/headless_catalogue_view.h"
#include "form_driver.h"
#include "window/assignment_text.h"
#include "window/main_form.h"
#include "window/pick_announcer.h"
#include "window/program_icon.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using velkora::MainForm;

using namespace velkora::test;

// QTest calls init() before and cleanup() after the test function for each row of its data, so a
// test must not rely on what another one picked. A slot ending in _data is no test itself but
// fills the table for the slot of the same name.
class tst_MainForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithTheAssignmentAndNothingPicked();
    void isAFixedCentredWindowWithItsCaption();
    void staysWholeWhenItsScreenChanges_data();
    void staysWholeWhenItsScreenChanges();
    void hasAHamburgerIconIn256Colours();
    void fillsBothListsFromTheCatalogue();
    void keepsTheCodeListHiddenUnfocusableAndUnannounced();

    void clickingAContinentShowsItsReport_data();
    void clickingAContinentShowsItsReport();
    void clickingASnakeChecksItsContinent_data();
    void clickingASnakeChecksItsContinent();
    void followsThePickSequenceByMouse();
    void clickingTheCheckedOptionMovesTheListAgain();
    void nothingButAnotherPickClearsThePickedSnake();
    void aPressPicksTheEntryUnderThePointer_data();
    void aPressPicksTheEntryUnderThePointer();
    void theSecondPressOfADoubleClickPicksToo_data();
    void theSecondPressOfADoubleClickPicksToo();

    void tabbingIntoTheListPicksNothing_data();
    void tabbingIntoTheListPicksNothing();
    void movesThroughTheListByKeyboard_data();
    void movesThroughTheListByKeyboard();
    void typeAheadFindsACyrillicName();
    void arrowsAndSpaceWorkInTheOptionGroup();
    void followsTheTabOrder_data();
    void followsTheTabOrder();

    void tellsAScreenReaderOnlyWhatHasTheKeyboard();
    void tellsAScreenReaderTheFocusFirstAndOnce_data();
    void tellsAScreenReaderTheFocusFirstAndOnce();
    void announcesEachReportAsASentence_data();
    void announcesEachReportAsASentence();
    void assistiveToggleOfAnOptionPicksIt();
    void assistiveSelectionOfAnEntryPicksIt();
    void namesItsControlsForAssistiveTechnology();

    void outputBoxRefusesInputButLetsTheCaretMove();

    void placesEveryControlAtItsTwips_data();
    void placesEveryControlAtItsTwips();
    void paintsItsColours_data();
    void paintsItsColours();
    void staysReadableUnderTheDesktopsTheme_data();
    void staysReadableUnderTheDesktopsTheme();
    void usesTimesNewRomanTwelvePoints();
    void clipsNoText();
    void scalesAsAWhole();
    void savesAScreenshot();

private:
    // Needed before keys are sent or the focus is checked, because the application has a focus
    // widget only while one of its windows is active.
    void activate();
    // States the rule that holds after a pick: checked option, stored text, shown text and
    // selected row all belong to one continent.
    void expectAgreement(int continent);

    std::unique_ptr<MainForm> form;
    // Works on the form above, so it has to be dropped before the form is.
    std::unique_ptr<FormDriver> ui;
    std::unique_ptr<QSignalSpy> reports; // one textChanged per report
    // A second window that takes the activation away from the form in one test. It is kept here so
    // that cleanup() closes it even when that test stops early.
    std::unique_ptr<QWidget> other;
};

void tst_MainForm::init() {
    form = std::make_unique<MainForm>();
    ui = std::make_unique<FormDriver>(*form);
    // Attached after the form is constructed, so text set during construction is not counted and a
    // test begins at zero.
    reports = std::make_unique<QSignalSpy>(ui->text1(), &QPlainTextEdit::textChanged);
    form->show();
    // Exposed means that the window system has put the window up and it can paint. Clicks,
    // positions and grabs taken earlier could meet a window that is not finished.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void tst_MainForm::cleanup() {
    if (QGuiApplication::platformName() == u"wayland") {
        // Qt 6.4's Wayland client may destroy a frame callback twice, and abort, when a window
        // goes away just as the compositor answers it (fixed in Qt 6.5): let the last frame
        // be answered first.
        QTest::qWait(100);
    }
    // Dependants go first: the spy watches the text box and the driver works on the form, so both
    // are dropped while the form still exists. The theme test also calls cleanup() in the middle
    // of a row, so it has to leave things ready for another init().
    other.reset();
    reports.reset();
    ui.reset();
    form.reset();
}

namespace {

// What a compositor does when it gives a window the keyboard. Qt 6.5 deprecates this for
// activateWindow(), which Wayland refuses to a client; nothing public replaces it.
void HandKeyboardTo(QWidget* window) {
    // The warning is switched off around this one call, so that a deprecated call elsewhere is
    // still reported.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}

} // namespace

// Bare X servers activate nothing on their own; keyboard input needs an active window. A
// headless compositor has no keyboard to give, and Wayland lets no client take it, so there
// the test hands it over as the compositor would.
void tst_MainForm::activate() {
    if (QGuiApplication::platformName() == u"wayland") {
        HandKeyboardTo(form.get());
        // Waits for the form to notice the change instead of trusting that it took effect at once.
        QVERIFY(QTest::qWaitFor([this] { return form->isActiveWindow(); }));
        return;
    }
    // This is a request to the window manager, which answers later, so the wait belongs to the
    // activation. A failed check in this helper is recorded but returns from the helper alone, and
    // the calling test goes on.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

// The row has to belong to the continent but need not be a particular one, because an option
// selects its last snake while a pressed entry stays selected: for Asia both row 14 and row 7
// pass. Tests that care which row it is compare it themselves.
void tst_MainForm::expectAgreement(int continent) {
    QCOMPARE(ui->checkedOption(), continent);
    QCOMPARE(form->OutputText(), ReportOf(continent));
    QCOMPARE(ui->text1()->toPlainText(), Shown(ReportOf(continent)));
    const int row = ui->selectedRow();
    // A row of -1 means that nothing is selected, and it has to be ruled out before the row is
    // used to look up a continent.
    QVERIFY(row >= 0);
    QCOMPARE(ContinentOfRow(row), continent);
}

void tst_MainForm::startsWithTheAssignmentAndNothingPicked() {
    activate();
    QCOMPARE(form->OutputText(), std::string(velkora::AssignmentText));
    QCOMPARE(ui->text1()->toPlainText(), Shown(std::string(velkora::AssignmentText)));
    // OutputText() keeps its line breaks as CR LF, the box as single line feeds. A carriage return
    // that slipped through would be found here.
    QVERIFY(!ui->text1()->toPlainText().contains(u'\r'));
    // Seven lines, and the empty one after the last break.
    QCOMPARE(ui->text1()->document()->blockCount(), 8);
    QCOMPARE(ui->checkedOption(), -1);
    QCOMPARE(ui->selectedRow(), -1);
    // An empty selection is not enough. With a current entry already on row 0, the first Down
    // would go to row 1, while the keyboard test expects row 0.
    QVERIFY(!ui->snakeList()->currentIndex().isValid());
    // Tests that count Tab presses start from this place.
    QCOMPARE(QApplication::focusWidget(), ui->text1());
    QVERIFY(!form->Controller().State().SnakeIndex.has_value());
    QVERIFY(!form->Controller().State().ContinentIndex.has_value());
    QCOMPARE(reports->count(), 0);
}

void tst_MainForm::isAFixedCentredWindowWithItsCaption() {
    QCOMPARE(form->windowTitle(), QStringLiteral("https://velkora.example.org  Велкора"));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    if (QGuiApplication::platformName() == u"wayland") {
        return; // the compositor places windows; clients cannot know where
    }
    // The available area leaves out panels and docks, and the window is measured with its frame,
    // so centring is judged by what is seen on the screen.
    const QRect available = form->screen()->availableGeometry();
    const QPoint offset = form->frameGeometry().center() - available.center();
    // Within the frame's margins, which are not known before the window is first shown.
    QVERIFY2(qAbs(offset.x()) <= 4, qPrintable(QString::number(offset.x())));
    // A window manager's title bar may push the client area down by its height.
    QVERIFY2(offset.y() >= -4 && offset.y() <= 40, qPrintable(QString::number(offset.y())));
}

// Where the window stands before the screen changes: left as it opened, or first moved into a
// corner by the test. As a type of its own it needs the metatype declaration below before it can
// be a column of test data.
enum class Placed { Centred, NearTheBottomRight };
Q_DECLARE_METATYPE(Placed)

void tst_MainForm::staysWholeWhenItsScreenChanges_data() {
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<QSize>("margin"); // the new area's size less the window's frame's
    QTest::addColumn<QString>("expected");
    // The margin is added to the frame's size to make the new area. For a frame of 465 by 345, a
    // margin of 60 and 40 gives 525 by 385, which still holds the window, while -40 and -30 give
    // 425 by 315, which cannot.
    QTest::newRow("centred, screen shrinks")
        << Placed::Centred << QSize(60, 40) << QStringLiteral("centred");
    QTest::newRow("moved, screen shrinks")
        << Placed::NearTheBottomRight << QSize(60, 40) << QStringLiteral("at the bottom right");
    // An area that still holds the window gives no reason to move it, so the place it was moved to
    // must survive.
    QTest::newRow("moved, screen grows")
        << Placed::NearTheBottomRight << QSize(2000, 2000) << QStringLiteral("where it was");
    QTest::newRow("screen smaller than the window")
        << Placed::NearTheBottomRight << QSize(-40, -30) << QStringLiteral("at the top left");
}

// A projector plugged in, or a lower resolution: the window moves to be whole again.
void tst_MainForm::staysWholeWhenItsScreenChanges() {
    QFETCH(Placed, placed);
    QFETCH(QSize, margin);
    QFETCH(QString, expected);
    if (QGuiApplication::platformName() == u"wayland") {
        QSKIP("the compositor places windows; clients cannot know where");
    }
    // The native window exists because init() has already shown the form.
    QScreen* screen = form->windowHandle()->screen();
    const QRect available = screen->availableGeometry();
    if (placed == Placed::NearTheBottomRight) {
        const QSize frame = form->frameGeometry().size();
        // The screen has to be larger than the shrunken area, which is the frame plus 60 by 40.
        // Otherwise the corner would still lie inside that area and nothing would have to move.
        if (frame.width() + 60 >= available.width() || frame.height() + 40 >= available.height()) {
            QSKIP("at this scale the window is nearly as large as this screen");
        }
        // In the corner, where the smaller area no longer holds it.
        form->move(available.bottomRight() - QPoint(frame.width(), frame.height()) + QPoint(1, 1));
        // bottomRight() is the last pixel inside the area, hence the added 1, 1. On a screen 1024
        // wide that pixel is 1023, so a frame 465 wide goes to 1023 - 465 + 1 = 559 and ends at
        // 1023. The window manager acts later and may keep a small distance, so a gap of up to 19
        // pixels is accepted.
        QVERIFY(QTest::qWaitFor([&] {
            return available.contains(form->frameGeometry()) &&
                   form->frameGeometry().right() > available.right() - 20;
        }));
    }
    // Read after the move, since the new area and two of the expected places are worked out from
    // it.
    const QRect before = form->frameGeometry();
    // The screen's own signal, as the platform raises it when the area changes; the area
    // keeps the screen's top-left corner.
    const QRect area(available.topLeft(), before.size() + margin);
    // Emitting the signal by hand leaves the screen's real geometry as it is. The window is
    // expected to follow the area that comes with the signal, so the places below are computed
    // from that area too.
    Q_EMIT screen->availableGeometryChanged(area);
    // Turns the name of a place into the expected top-left corner of the frame. Centring goes by
    // the client size: 465 by 345 in an area of 525 by 385 lands 30 to the right of the area's
    // corner and 20 below it.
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
    // An area smaller than the frame cannot contain it, so that row is judged by its position
    // alone.
    if (margin.width() >= 0) {
        QVERIFY(area.contains(form->frameGeometry()));
    }
}

void tst_MainForm::hasAHamburgerIconIn256Colours() {
    const QIcon icon = velkora::ProgramIcon();
    QVERIFY(!icon.isNull());
    // Comparing the whole list means that one size too many fails as well as one too few.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    // The file is read directly, since a pixmap made by the icon would no longer show its indexed
    // format or the size of its colour table.
    const QImage picture(QStringLiteral(":/icons/velkora-32.png"));
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QVERIFY(picture.colorCount() <= 256);
    // A drawn point in the middle and a clear one in the corner together show that the picture has
    // a shape and is not a filled square.
    QVERIFY(picture.pixelColor(16, 20).alpha() > 0); // the patty
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);   // a transparent corner
}

void tst_MainForm::fillsBothListsFromTheCatalogue() {
    QCOMPARE(ui->snakeList()->count(), 19);
    QCOMPARE(ui->codeList()->count(), 19);
    // Rows and catalogue are matched by position alone, so a list that sorted itself would break
    // the link between a row and its snake.
    QVERIFY(!ui->snakeList()->isSortingEnabled());
    for (int p = 0; p < 19; ++p) {
        const auto& snake = velkora::Snakes[static_cast<std::size_t>(p)];
        QCOMPARE(ui->snakeList()->item(p)->text(), velkora::ToQt(snake.Name));
        QCOMPARE(ui->codeList()->item(p)->text(), velkora::ToQt(snake.Code));
        QCOMPARE(form->SnakeName(static_cast<std::int16_t>(p)), std::string(snake.Name));
    }
    // The two spaces after the dash belong to the name and have to come through unchanged.
    QCOMPARE(form->SnakeName(14), std::string("Очиларка -  Индийска кобра"));
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(ui->option(k)->text(),
                 velkora::ToQt(velkora::Continents[static_cast<std::size_t>(k)]));
    }
}

void tst_MainForm::keepsTheCodeListHiddenUnfocusableAndUnannounced() {
    activate();
    QVERIFY(!ui->codeList()->isVisible());
    QCOMPARE(ui->codeList()->focusPolicy(), Qt::NoFocus);
    // The option group, the visible list and the text box are the three tab stops, so twelve
    // presses go round the ring four times.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != ui->codeList());
    }
    QVERIFY(!ui->codeList()->isVisible());

    // Walks the accessibility tree depth first, with the list used as a stack. A widget hidden
    // from the eye could still be offered to a screen reader, so visibility alone does not settle
    // this.
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(form.get())};
    int visited = 0;
    while (!pending.isEmpty()) {
        QAccessibleInterface* node = pending.takeLast();
        ++visited;
        QVERIFY(node->object() != ui->codeList());
        for (int i = 0; i < node->childCount(); ++i) {
            // A child that is counted can still come back null; it is passed over.
            if (QAccessibleInterface* child = node->child(i)) {
                pending.append(child);
            }
        }
    }
    QVERIFY(visited > 19); // the walk did reach the visible list's entries
}

void tst_MainForm::clickingAContinentShowsItsReport_data() {
    QTest::addColumn<int>("continent");
    QTest::addColumn<QString>("expected");
    // The list position of the last snake in the report, which is where an option pick moves the
    // selection. For Africa that is Мамба at row 10.
    QTest::addColumn<int>("lastRow");
    // Builds the expected text: a line with the continent, a heading, then one line per snake. The
    // last line ends in CR LF as well, so the report for Eurasia, with its single snake, has three
    // breaks.
    const auto report = [](const char* name, QStringList snakes) {
        QString text = QStringLiteral("Избран континент: ") + QString::fromUtf8(name) +
                       QStringLiteral("\r\nВидове отровни змии:\r\n");
        for (const QString& snake : snakes) {
            text += snake + QStringLiteral("\r\n");
        }
        return text;
    };
    QTest::newRow("Австралия") << 0
                               << report("Австралия",
                                         {QStringLiteral("Бунгароиден хоплоцефал"),
                                          QStringLiteral("Демансии"),
                                          QStringLiteral("Източна псевдоная"),
                                          QStringLiteral("Континентален тайпан"),
                                          QStringLiteral("Мулга"), QStringLiteral("Тайпан")})
                               << 16;
    QTest::newRow("Азия") << 1
                          << report("Азия",
                                    {QStringLiteral("Крайт"), QStringLiteral("Кралска кобра"),
                                     QStringLiteral("Летяща змия"),
                                     QStringLiteral("Мангшанска куфия"),
                                     QStringLiteral("Многоивичест крайт"),
                                     QStringLiteral("Очиларка -  Индийска кобра")})
                          << 14;
    QTest::newRow("Африка") << 2
                            << report("Африка",
                                      {QStringLiteral("Бумсланг"), QStringLiteral("Мамба")})
                            << 10;
    QTest::newRow("Евразия") << 3 << report("Евразия", {QStringLiteral("Усойница")}) << 17;
    QTest::newRow("Европа") << 4
                            << report("Европа",
                                      {QStringLiteral("Аспида"), QStringLiteral("Пепелянка")})
                            << 15;
    QTest::newRow("Южна Америка") << 5
                                  << report("Южна Америка", {QStringLiteral("Златна змия"),
                                                             QStringLiteral("Ярара")})
                                  << 18;
}

void tst_MainForm::clickingAContinentShowsItsReport() {
    QFETCH(int, continent);
    QFETCH(QString, expected);
    QFETCH(int, lastRow);
    ui->clickOption(continent);
    QCOMPARE(velkora::ToQt(form->OutputText()), expected);
    QCOMPARE(ui->text1()->toPlainText(),
             QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(ui->checkedOption(), continent);
    QCOMPARE(ui->selectedRow(), lastRow);
    // A selected row can lie outside the part in view, so this asks separately that the list has
    // scrolled far enough for at least some of the entry to show.
    QVERIFY(ui->snakeList()->viewport()->rect().intersects(
        ui->snakeList()->visualItemRect(ui->snakeList()->item(lastRow))));
    QCOMPARE(reports->count(), 1);
    // The current entry follows once the list has the keyboard: arrows go on from the pick.
    activate();
    // Selection and current entry are separate in Qt's item views. Taking the focus has to bring
    // the current entry to the selected row without counting as a new pick, hence the same report
    // count as before.
    ui->snakeList()->setFocus(Qt::TabFocusReason);
    QCOMPARE(ui->snakeList()->currentRow(), lastRow);
    QCOMPARE(reports->count(), 1);
}

void tst_MainForm::clickingASnakeChecksItsContinent_data() {
    QTest::addColumn<int>("row");
    // One row per catalogue position, tagged with the snake's name so that a failure says which
    // one it was.
    for (int row = 0; row < 19; ++row) {
        QTest::addRow("%s", velkora::Snakes[static_cast<std::size_t>(row)].Name.data()) << row;
    }
}

void tst_MainForm::clickingASnakeChecksItsContinent() {
    QFETCH(int, row);
    ui->clickEntry(row);
    const int continent = ContinentOfRow(row);
    expectAgreement(continent);
    QCOMPARE(ui->selectedRow(), row); // the list stays on the snake the user picked
    QCOMPARE(reports->count(), 1);
}

void tst_MainForm::followsThePickSequenceByMouse() {
    ui->clickEntry(7); // Крайт
    expectAgreement(1);
    QCOMPARE(ui->selectedRow(), 7);
    // The controller's snake index is 14, the last Asian snake, while the list stays on the
    // pressed row 7. The two must not be expected to match after an entry has been pressed.
    QCOMPARE(form->Controller().State().SnakeIndex, std::optional<std::int16_t>(14));
    QCOMPARE(reports->count(), 1);

    ui->clickOption(4); // Европа
    expectAgreement(4);
    QCOMPARE(ui->selectedRow(), 15);
    QCOMPARE(reports->count(), 2);

    ui->clickEntry(8); // Кралска кобра
    expectAgreement(1);
    ui->clickOption(1); // Азия
    QCOMPARE(ui->selectedRow(), 14);
    // Two picks since the last count: entry 8, then the option for Asia. The entry had already
    // checked that option, yet clicking it reports again and moves the row from 8 to 14.
    QCOMPARE(reports->count(), 4);

    ui->clickEntry(12); // another Asian snake: the options stay as they are
    expectAgreement(1);
    QCOMPARE(ui->selectedRow(), 12);
    QCOMPARE(reports->count(), 5);
}

void tst_MainForm::clickingTheCheckedOptionMovesTheListAgain() {
    ui->clickEntry(9); // Летяща змия checks Азия
    QCOMPARE(ui->checkedOption(), 1);
    // A click on a radio button that is already checked leaves it checked and emits no toggled().
    // The second report therefore has to come from the click and not from a change of state.
    QSignalSpy toggles(ui->option(1), &QAbstractButton::toggled);
    ui->clickOption(1);
    QCOMPARE(toggles.count(), 0); // the click changed no check state
    QCOMPARE(ui->selectedRow(), 14);
    expectAgreement(1);
    QCOMPARE(reports->count(), 2);
}

void tst_MainForm::nothingButAnotherPickClearsThePickedSnake() {
    ui->clickEntry(3);
    // In a list that allows toggling, Ctrl+click takes the selection away from a selected entry,
    // and so does Ctrl+Space further down. Here row 3 has to stay selected and neither action may
    // add a report.
    ui->clickEntry(3, Qt::ControlModifier);
    QCOMPARE(ui->selectedRow(), 3);
    expectAgreement(0);
    activate();
    ui->snakeList()->setFocus();
    QTest::keyClick(ui->snakeList(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(ui->selectedRow(), 3);
    // Scrolled to the bottom, the list has a blank below its last entry.
    QListWidget* list = ui->snakeList();
    for (int notch = 0; notch < 19; ++notch) {
        ui->rollWheel(-1);
    }
    const QRect last = list->visualItemRect(list->item(18));
    // Halfway between the last entry and the lower edge of the viewport. With an entry that ends
    // at 80 and a viewport 95 high this is (80 + 95) / 2 = 87.
    const QPoint blank(last.center().x(), (last.bottom() + list->viewport()->height()) / 2);
    // If there were no blank, the click would press an entry and prove nothing about blank space,
    // so the blank is checked first.
    QVERIFY(last.bottom() < blank.y() && !list->indexAt(blank).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, blank);
    QCOMPARE(ui->selectedRow(), 3);
    expectAgreement(0);
    QCOMPARE(reports->count(), 1);
}

namespace {

// What happens to the list between the continent pick and the press.
enum class Scroll { None, WheelToTop, WheelToBottom, DragBarToTop };
// Where the keyboard is before the press. The last value also gives the activation to another
// window, so the form has to be activated again before the press.
enum class FocusBefore { Option, TextBox, List, ListOfAnInactiveWindow };
enum class Pointer { Mouse, Touch };

// Drags the list's scroll bar handle to the top of its groove, as a pupil would.
void DragScrollBarToTop(QScrollBar* bar) {
    // The style can place the handle only when it knows the range, the position and the page size,
    // so the option is filled from the bar before the style is asked.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QPoint handle =
        bar->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
            .center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, handle);
    // Moves up in steps of 4 pixels instead of one jump. From 50 the moves are at 50, 46 and so on
    // to 2, and the release follows at 0.
    for (int y = handle.y(); y >= 0; y -= 4) {
        // The event has to say that the left button is held, or the scroll bar does not treat the
        // move as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(handle.x(), y),
                         bar->mapToGlobal(QPointF(handle.x(), y)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(handle.x(), 0));
}

} // namespace

// The enums live in the unnamed namespace above, but this macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Scroll)
Q_DECLARE_METATYPE(FocusBefore)
Q_DECLARE_METATYPE(Pointer)

void tst_MainForm::aPressPicksTheEntryUnderThePointer_data() {
    QTest::addColumn<Scroll>("scroll");
    QTest::addColumn<FocusBefore>("focus");
    QTest::addColumn<Pointer>("pointer");
    // Four ways of scrolling, four places for the focus and two pointers are crossed into 32 rows,
    // each named after its three parts.
    const std::pair<Scroll, const char*> scrolls[] = {
        {Scroll::None, "not scrolled"},
        {Scroll::WheelToTop, "wheel to the top"},
        {Scroll::WheelToBottom, "wheel to the bottom"},
        {Scroll::DragBarToTop, "bar dragged up"}};
    const std::pair<FocusBefore, const char*> focuses[] = {
        {FocusBefore::Option, "option"},
        {FocusBefore::TextBox, "text box"},
        {FocusBefore::List, "list"},
        {FocusBefore::ListOfAnInactiveWindow, "list of an inactive window"}};
    const std::pair<Pointer, const char*> pointers[] = {{Pointer::Mouse, "mouse"},
                                                        {Pointer::Touch, "touch"}};
    for (const auto& [scroll, scrolled] : scrolls) {
        for (const auto& [focus, focused] : focuses) {
            for (const auto& [pointer, by] : pointers) {
                QTest::addRow("%s, focus on the %s, %s", scrolled, focused, by)
                    << scroll << focus << pointer;
            }
        }
    }
}

// After a continent pick the list shows its last snake; whatever the pupil then scrolls to,
// the entry they press is the one picked, not one the list moved under the pointer.
void tst_MainForm::aPressPicksTheEntryUnderThePointer() {
    QFETCH(Scroll, scroll);
    QFETCH(FocusBefore, focus);
    QFETCH(Pointer, pointer);
    activate();
    ui->clickOption(2); // Африка: the list moves to Мамба
    QCOMPARE(ui->selectedRow(), 10);
    QListWidget* list = ui->snakeList();
    switch (focus) {
    case FocusBefore::Option:
        // The click above has already moved the focus to the option, so this case confirms it and
        // changes nothing.
        QCOMPARE(QApplication::focusWidget(), ui->option(2));
        break;
    case FocusBefore::TextBox:
        ui->text1()->setFocus(Qt::TabFocusReason);
        break;
    case FocusBefore::List:
        list->setFocus(Qt::TabFocusReason);
        break;
    case FocusBefore::ListOfAnInactiveWindow:
        list->setFocus(Qt::TabFocusReason);
        other = std::make_unique<QWidget>(); // another program's window
        other->setGeometry(0, 0, 40, 40);    // clear of the form, where a touch finds its window
        other->show();
        if (QGuiApplication::platformName() == u"wayland") {
            HandKeyboardTo(other.get());
        } else {
            other->activateWindow();
        }
        // Losing the activation takes a moment. Going on too early would test a list in an active
        // window a second time.
        QVERIFY(QTest::qWaitFor([this] { return !form->isActiveWindow(); }));
        break;
    }
    QScrollBar* bar = list->verticalScrollBar();
    switch (scroll) {
    case Scroll::None:
        break;
    case Scroll::WheelToTop:
        // Rolls until the bar reaches its end. The limit of 19 notches makes a bar that does not
        // move fail the comparison below instead of looping for ever.
        for (int notch = 0; notch < 19 && bar->value() > bar->minimum(); ++notch) {
            ui->rollWheel(1);
        }
        QCOMPARE(bar->value(), bar->minimum());
        break;
    case Scroll::WheelToBottom:
        for (int notch = 0; notch < 19 && bar->value() < bar->maximum(); ++notch) {
            ui->rollWheel(-1);
        }
        QCOMPARE(bar->value(), bar->maximum());
        break;
    case Scroll::DragBarToTop:
        DragScrollBarToTop(bar);
        QCOMPARE(bar->value(), bar->minimum());
        break;
    }
    if (focus == FocusBefore::ListOfAnInactiveWindow) {
        activate(); // as the window manager does when the press reaches the window
        QCOMPARE(QApplication::focusWidget(), list);
    }
    // Read after the scrolling and the activation, since either could have changed the list. From
    // here on a change of row comes from the press.
    const int before = ui->selectedRow();
    // The entry in the middle of the list as the pupil sees it now.
    const QPoint press = list->viewport()->rect().center();
    // Asked before the press, so that a list which scrolls under the pointer while it is being
    // pressed is found out: the row picked has to be this one.
    const int row = list->indexAt(press).row();
    QVERIFY(row >= 0 && ui->entryFullyVisible(row));
    if (pointer == Pointer::Mouse) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    } else {
        // Static, so one touch device serves all the touch rows instead of a new one being
        // registered for each.
        static QPointingDevice* const screen = QTest::createTouchDevice();
        // A touch sequence is sent when its temporary object is destroyed, so two statements make
        // two events, the press and then the release.
        QTest::touchEvent(list->viewport(), screen).press(0, press);
        QTest::touchEvent(list->viewport(), screen).release(0, press);
    }
    QCOMPARE(ui->selectedRow(), row);
    QCOMPARE(QApplication::focusWidget(), list);
    expectAgreement(ContinentOfRow(row));
    // The option click gave one report. The press adds a second unless the entry under the pointer
    // was selected already, as row 10 would be.
    QCOMPARE(reports->count(), row == before ? 1 : 2);
}

void tst_MainForm::theSecondPressOfADoubleClickPicksToo_data() {
    QTest::addColumn<int>("keyBetween"); // 0: none
    QTest::addColumn<int>("reportsAfter");
    // Both presses meet the same selected entry, so the second one adds no report.
    QTest::newRow("double-click") << 0 << 1;
    // Quicker than the double-click interval: the second press lands where the first did.
    QTest::newRow("click, Home, click") << int(Qt::Key_Home) << 3;
    // Three picks: row 4 by the click, row 3 by Up, and row 4 again by the second press. With Home
    // the middle pick is row 0.
    QTest::newRow("click, Up, click") << int(Qt::Key_Up) << 3;
}

void tst_MainForm::theSecondPressOfADoubleClickPicksToo() {
    QFETCH(int, keyBetween);
    QFETCH(int, reportsAfter);
    activate();
    QListWidget* list = ui->snakeList();
    const int row = 4; // Златна змия, in view, whose neighbours are of another continent
    // Both presses use one point, so the entry has to be in view from the start, without the list
    // having to scroll for it.
    QVERIFY(ui->entryFullyVisible(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(ui->selectedRow(), row);
    if (keyBetween != 0) {
        QTest::keyClick(list, Qt::Key(keyBetween));
    }
    const int under = list->indexAt(at).row();
    QCOMPARE(under, row); // the list has not moved
    // As Qt delivers the second press of a double-click: a double-click event alone.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The double-click event takes the place of the second press, so a release has to follow it to
    // let the button go.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(ui->selectedRow(), under);
    expectAgreement(ContinentOfRow(under));
    QCOMPARE(reports->count(), reportsAfter);
}

void tst_MainForm::tabbingIntoTheListPicksNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("picked");
    // Nothing is current yet: the first key that moves starts from the end it names.
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    // Down and Home both begin at row 0 and End at row 18, because there is no current entry to
    // count from.
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 18;
}

void tst_MainForm::tabbingIntoTheListPicksNothing() {
    QFETCH(int, key);
    QFETCH(int, picked);
    activate();
    // From the text box the stops are the options, the list, the text box, the options and the
    // list. The fifth press is thus the second arrival in the list, and passing through it the
    // first time must have left no trace.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), ui->snakeList());
    QCOMPARE(ui->selectedRow(), -1);
    QCOMPARE(ui->checkedOption(), -1);
    QCOMPARE(form->OutputText(), std::string(velkora::AssignmentText));
    QCOMPARE(reports->count(), 0);

    QTest::keyClick(ui->snakeList(), static_cast<Qt::Key>(key));
    // The same key press that sets the first current entry is already a pick, with its continent
    // checked and one report.
    QCOMPARE(ui->selectedRow(), picked);
    expectAgreement(ContinentOfRow(picked));
    QCOMPARE(reports->count(), 1);
}

void tst_MainForm::movesThroughTheListByKeyboard_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Down") << 7 << int(Qt::Key_Down) << 8;
    // Row 9 is Asian and row 10 African, so this step has to change the checked option as well as
    // the row.
    QTest::newRow("Down across continents") << 9 << int(Qt::Key_Down) << 10;
    QTest::newRow("Up") << 1 << int(Qt::Key_Up) << 0;
    QTest::newRow("Home") << 12 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 2 << int(Qt::Key_End) << 18;
    // The length of a page depends on how many entries are in view, so no target row is named. A
    // value of -1 asks only for a valid row other than the starting one.
    QTest::newRow("PageDown") << 0 << int(Qt::Key_PageDown) << -1;
    QTest::newRow("PageUp") << 18 << int(Qt::Key_PageUp) << -1;
}

// Each key that moves the selection is one pick: its continent is checked and shown.
void tst_MainForm::movesThroughTheListByKeyboard() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    activate();
    ui->clickEntry(from);
    QCOMPARE(reports->count(), 1);
    QTest::keyClick(ui->snakeList(), static_cast<Qt::Key>(key));
    const int row = ui->selectedRow();
    if (to >= 0) {
        QCOMPARE(row, to);
    } else {
        QVERIFY(row != from && row >= 0);
    }
    expectAgreement(ContinentOfRow(row));
    // One report for the click and one for the key; a key that picked twice or not at all would
    // show here.
    QCOMPARE(reports->count(), 2);
}

void tst_MainForm::typeAheadFindsACyrillicName() {
    activate();
    ui->clickEntry(0);
    // Letters typed quickly one after another add up to a prefix. Several names begin with М, and
    // of those that begin with Ма the first is Мамба at row 10.
    TypeText(ui->snakeList(), QStringLiteral("Ма"));
    QCOMPARE(ui->selectedRow(), 10); // Мамба
    expectAgreement(2);
    // Waits longer than the interval after which the list starts a new prefix. Without the pause
    // the next letter would make it МаЯ, with which no name begins.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    TypeText(ui->snakeList(), QStringLiteral("Я"));
    QCOMPARE(ui->selectedRow(), 18);
    expectAgreement(5);
}

void tst_MainForm::arrowsAndSpaceWorkInTheOptionGroup() {
    activate();
    ui->clickOption(1);
    QCOMPARE(reports->count(), 1);
    ui->option(1)->setFocus();
    // In a radio group an arrow key moves the focus and checks the next button in one go, so one
    // press makes one pick.
    QTest::keyClick(ui->option(1), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), ui->option(2));
    expectAgreement(2);
    QCOMPARE(ui->selectedRow(), 10);
    QCOMPARE(reports->count(), 2);

    ui->clickEntry(1); // Бумсланг, also Африка
    ui->option(2)->setFocus();
    QTest::keyClick(ui->option(2), Qt::Key_Space); // Space on the checked option picks it again
    // Entry 1 had left the list on Бумсланг. Space brings it to the continent's last snake at row
    // 10, and the two picks together raise the count from 2 to 4.
    QCOMPARE(ui->selectedRow(), 10);
    QCOMPARE(reports->count(), 4);

    QTest::keyClick(ui->option(2), Qt::Key_Up);
    expectAgreement(1);
    QCOMPARE(reports->count(), 5);
}

void tst_MainForm::followsTheTabOrder_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("forward");
    // The option group is one tab stop, at the checked option's place in the order (the
    // first option's before any is checked); arrows move within it.
    const QString text = QStringLiteral("Text1");
    const QString list = QStringLiteral("List1(0)");
    QTest::newRow("nothing checked") << -1 << QStringList{QStringLiteral("Option1(0)"), list, text};
    QTest::newRow("Азия checked") << 1 << QStringList{QStringLiteral("Option1(1)"), list, text};
    QTest::newRow("Евразия checked") << 3 << QStringList{QStringLiteral("Option1(3)"), list, text};
    // The list stands between Option1(3) and Option1(4) in the tab order. With option 3 checked
    // the group is reached before the list, with option 4 after it.
    QTest::newRow("Европа checked") << 4 << QStringList{list, QStringLiteral("Option1(4)"), text};
    QTest::newRow("Южна Америка checked")
        << 5 << QStringList{list, QStringLiteral("Option1(5)"), text};
}

void tst_MainForm::followsTheTabOrder() {
    QFETCH(int, checked);
    QFETCH(QStringList, forward);
    activate();
    if (checked >= 0) {
        form->CheckContinent(static_cast<std::int16_t>(checked));
    }
    ui->text1()->setFocus();
    // Counted after the continent has been checked, which may itself have changed the text, so
    // that only the walk is measured.
    const auto reportsBefore = reports->count();
    // Sends the key to whichever widget has the focus at that moment and notes where the focus
    // went, so one call follows the ring for as many steps as asked.
    const auto walk = [](Qt::Key key, int steps) {
        QStringList visited;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    };
    QCOMPARE(walk(Qt::Key_Tab, int(forward.size())), forward);
    // The forward walk ends on Text1. Backwards, the other names come in reverse and Text1 comes
    // last: List1(0), Option1(4), Text1 turns into Option1(4), List1(0), Text1.
    QStringList backward(forward.rbegin() + 1, forward.rend());
    backward << forward.last();
    QCOMPARE(walk(Qt::Key_Backtab, int(forward.size())), backward);
    QCOMPARE(reports->count(), reportsBefore); // moving the focus picks nothing
}

void tst_MainForm::announcesEachReportAsASentence_data() {
    QTest::addColumn<int>("option");     // clicked, or -1
    QTest::addColumn<int>("arrowFrom");  // the entry Down is pressed on in the list, or -1
    QTest::addColumn<QString>("spoken"); // empty: nothing announced
    QTest::newRow("at start-up") << -1 << -1 << QString();
    // The lines of the report become sentences: a full stop and a space stand where a line ended,
    // and after the heading's colon there is a space alone.
    QTest::newRow("Евразия") << 3 << -1
                             << QStringLiteral("Избран континент: Евразия. Видове отровни змии: "
                                               "Усойница.");
    QTest::newRow("Африка") << 2 << -1
                            << QStringLiteral("Избран континент: Африка. Видове отровни змии: "
                                              "Бумсланг. Мамба.");
    // In the list the pupil hears the snake first, then its continent's report.
    QTest::newRow("Крайт by Down in the list")
        << -1 << 6
        << QStringLiteral("Крайт. Избран континент: Азия. Видове отровни змии: Крайт. Кралска "
                          "кобра. Летяща змия. Мангшанска куфия. Многоивичест крайт. Очиларка -  "
                          "Индийска кобра.");
}

void tst_MainForm::announcesEachReportAsASentence() {
    QFETCH(int, option);
    QFETCH(int, arrowFrom);
    QFETCH(QString, spoken);
    auto* announcer = ui->find<velkora::PickAnnouncer>(QStringLiteral("PickAnnouncer"));
    if (option >= 0) {
        ui->clickOption(option);
    }
    if (arrowFrom >= 0) {
        activate();
        ui->clickEntry(arrowFrom);
        // The click on entry 6 is a pick too and is announced. Letting that finish first means
        // that the sentence read below belongs to the Down key, which moves to row 7.
        QApplication::processEvents();
        QTest::keyClick(ui->snakeList(), Qt::Key_Down);
    }
    QApplication::processEvents(); // announced after the pick's own events
    QCOMPARE(announcer->announced(), spoken);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // An announcement event: the notification stays hidden and unnamed.
    QVERIFY(announcer->accessibleName().isEmpty());
    QVERIFY(!announcer->isVisible());
#else
    // Before Qt 6.8 the sentence is the accessible name of the announcer itself, which is visible
    // only when it has something to say.
    QCOMPARE(announcer->accessibleName(), spoken);
    QCOMPARE(announcer->isVisible(), !spoken.isEmpty());
#endif
}

void tst_MainForm::assistiveToggleOfAnOptionPicksIt() {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(ui->option(3));
    QVERIFY(button != nullptr && button->actionInterface() != nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QVERIFY(button->actionInterface()->actionNames().contains(toggle));
    // No mouse or key event takes part in this. It would fail if a pick depended on input events
    // instead of on what the button does.
    button->actionInterface()->doAction(toggle);
    expectAgreement(3);
    QCOMPARE(ui->selectedRow(), 17);
    QCOMPARE(reports->count(), 1);
}

void tst_MainForm::assistiveSelectionOfAnEntryPicksIt() {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ui->snakeList());
    QVERIFY(list != nullptr && list->tableInterface() != nullptr);
    // The list's accessible interface also offers itself as a table, and selecting a row there
    // goes past mouse and keyboard. Row 5 belongs to Australia, index 0, and row 17 below to
    // Eurasia, index 3.
    QVERIFY(list->tableInterface()->selectRow(5)); // Източна псевдоная
    QCOMPARE(ui->selectedRow(), 5);
    expectAgreement(0);
    QCOMPARE(reports->count(), 1);
    QVERIFY(list->tableInterface()->selectRow(17));
    expectAgreement(3);
    QCOMPARE(reports->count(), 2);
}

void tst_MainForm::namesItsControlsForAssistiveTechnology() {
    // Asks for the name a screen reader would get, whether it comes from a caption, a title or a
    // name set for the purpose.
    const auto name = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QCOMPARE(name(ui->snakeList()), QStringLiteral("Вид отровна змия"));
    QCOMPARE(name(ui->find<QGroupBox>(QStringLiteral("Frame1"))), QStringLiteral("Континенти"));
    QVERIFY(!name(ui->text1()).isEmpty());
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(name(ui->option(k)),
                 velkora::ToQt(velkora::Continents[static_cast<std::size_t>(k)]));
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ui->snakeList());
    QCOMPARE(list->tableInterface()->rowCount(), 19);
    QCOMPARE(list->tableInterface()->cellAt(14, 0)->text(QAccessible::Name),
             QStringLiteral("Очиларка -  Индийска кобра"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 counts only the entries in view unless told the list's size and each place.
    const auto attributesOf = [](QAccessibleInterface* object) {
        // An object that offers no attributes gives an empty table, so the comparisons below fail
        // with a message instead of using a null pointer.
        QAccessibleAttributesInterface* attributes = object->attributesInterface();
        return attributes != nullptr ? attributes->attributeValue(QAccessible::Attribute::Custom)
                                           .value<QHash<QString, QString>>()
                                     : QHash<QString, QString>();
    };
    QCOMPARE(attributesOf(list).value(QStringLiteral("setsize")), QStringLiteral("19"));
    // The first, an inner and the last entry. Places count from 1 and rows from 0, so row 14 is
    // place 15 of 19.
    for (const int row : {0, 14, 18}) {
        QAccessibleInterface* entry = list->child(row);
        QVERIFY(entry != nullptr);
        QCOMPARE(list->indexOfChild(entry), row);
        QCOMPARE(entry->parent(), list);
        QCOMPARE(entry->role(), QAccessible::ListItem);
        // An entry that is cut off at the edge counts as invisible here, just like one that is out
        // of view altogether.
        QCOMPARE(entry->state().invisible, !ui->entryFullyVisible(row));
        const QHash<QString, QString> place = attributesOf(entry);
        QCOMPARE(place.value(QStringLiteral("posinset")), QString::number(row + 1));
        QCOMPARE(place.value(QStringLiteral("setsize")), QStringLiteral("19"));
    }
#endif
}

void tst_MainForm::outputBoxRefusesInputButLetsTheCaretMove() {
    activate();
    QCOMPARE(QApplication::focusWidget(), ui->text1());
    // Gives Ctrl+V something to insert. With an empty clipboard the paste would change nothing and
    // prove nothing.
    QApplication::clipboard()->setText(QStringLiteral("вмъкнат текст"));
    const QString before = ui->text1()->toPlainText();
    TypeText(ui->text1(), QStringLiteral("abc Вж"));
    QTest::keyClick(ui->text1(), Qt::Key_Return);
    QTest::keyClick(ui->text1(), Qt::Key_Delete);
    QTest::keyClick(ui->text1(), Qt::Key_Backspace);
    QTest::keyClick(ui->text1(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(ui->text1(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(ui->text1()->toPlainText(), before);
    QCOMPARE(form->OutputText(), std::string(velkora::AssignmentText));
    // A count of zero also rules out an edit that was made and then taken back, which a comparison
    // of the text would miss.
    QCOMPARE(reports->count(), 0);

    // Starts at the very beginning, so that Down has a line to go to. A box that refuses input
    // must still let its text be walked through and selected by keyboard.
    QTest::keyClick(ui->text1(), Qt::Key_Home, Qt::ControlModifier);
    const int start = ui->text1()->textCursor().position();
    QTest::keyClick(ui->text1(), Qt::Key_Down);
    QVERIFY(ui->text1()->textCursor().position() > start);
    QTest::keyClick(ui->text1(), Qt::Key_End, Qt::ShiftModifier);
    QVERIFY(ui->text1()->textCursor().hasSelection());

    // An input method that composes (ibus, as GNOME sets it) neither draws its preedit in
    // the box nor commits into it.
    QVERIFY(!ui->text1()->inputMethodQuery(Qt::ImEnabled).toBool());
    // Sent straight to the box, past the setting checked above. The first event is text still
    // being composed, the second is text being committed.
    QInputMethodEvent composing(QStringLiteral("ра'"), {});
    QApplication::sendEvent(ui->text1(), &composing);
    // Text being composed is kept in a block's layout and not in the document, so toPlainText()
    // would not show it.
    QVERIFY(ui->text1()->document()->firstBlock().layout()->preeditAreaText().isEmpty());
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("á"));
    QApplication::sendEvent(ui->text1(), &committed);
    QCOMPARE(ui->text1()->toPlainText(), before);
    QCOMPARE(form->OutputText(), std::string(velkora::AssignmentText));
}

void tst_MainForm::placesEveryControlAtItsTwips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    // With 15 twips to a pixel at 96 dpi, this label is expected at 64, 0 with 273 by 25 pixels,
    // and the client area at the end of the table with 465 by 345.
    QTest::newRow("Label1(0)") << QStringLiteral("Label1(0)") << QRect(960, 0, 4095, 375);
    QTest::newRow("Frame1") << QStringLiteral("Frame1") << QRect(120, 480, 2655, 2175);
    for (int k = 0; k < 6; ++k) {
        // Measured from the top of the frame and 20 pixels apart: option 5 is at 300 + 1500 = 1800
        // twips, which is pixel row 120.
        QTest::addRow("Option1(%d)", k)
            << QStringLiteral("Option1(%1)").arg(k) << QRect(120, 300 + 300 * k, 2415, 300);
    }
    QTest::newRow("Label1(1)") << QStringLiteral("Label1(1)") << QRect(3120, 600, 3615, 375);
    QTest::newRow("List1(0)") << QStringLiteral("List1(0)") << QRect(3120, 960, 3615, 1485);
    QTest::newRow("Text1") << QStringLiteral("Text1") << QRect(120, 2760, 6735, 2295);
    QTest::newRow("client") << QString() << QRect(0, 0, 6975, 5175);
}

void tst_MainForm::placesEveryControlAtItsTwips() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    // Fifteen twips make a pixel at this density alone. At any other one the expected numbers
    // would be wrong, so the test is skipped.
    if (form->logicalDpiX() != 96 || form->logicalDpiY() != 96) {
        QSKIP("positions are given for 96 dpi");
    }
    QWidget* widget = name.isEmpty() ? form.get() : ui->find<QWidget>(name);
    // For the form the size alone matters, and it is given the origin in place of its position on
    // the screen. For a control, geometry() is relative to its parent, as the table is.
    const QRect actual = name.isEmpty() ? QRect(QPoint(0, 0), form->size()) : widget->geometry();
    const QRect expected(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    // Accepts a difference of one pixel, so that rounding in the layout does not fail the test.
    const auto near = [](int a, int b) { return qAbs(a - b) <= 1; };
    QVERIFY2(near(actual.x(), expected.x()) && near(actual.y(), expected.y()) &&
                 near(actual.width(), expected.width()) && near(actual.height(), expected.height()),
             qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                            .arg(name)
                            .arg(actual.x())
                            .arg(actual.y())
                            .arg(actual.width())
                            .arg(actual.height())));
}

void tst_MainForm::paintsItsColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    // An empty name stands for the window's own background, sampled near its top-left corner.
    QTest::newRow("window") << QString() << QColor(192, 192, 255);
    QTest::newRow("Label1(0)") << QStringLiteral("Label1(0)") << QColor(255, 192, 128);
    QTest::newRow("Label1(1)") << QStringLiteral("Label1(1)") << QColor(255, 192, 128);
    for (int k = 0; k < 6; ++k) {
        QTest::addRow("Option1(%d)", k)
            << QStringLiteral("Option1(%1)").arg(k) << QColor(192, 64, 0);
    }
}

// Sampled close to each control's top-right corner, away from its text.
void tst_MainForm::paintsItsColours() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    const QImage shot = form->grab().toImage();
    // The picture is larger than the form by this ratio, so a point in the form has to be
    // multiplied before it is read. At a ratio of 1.5 the point 3, 3 becomes 4.5, 4.5 and is
    // rounded to 5, 5.
    const qreal ratio = shot.devicePixelRatio();
    QPoint at(3, 3);
    if (!name.isEmpty()) {
        QWidget* widget = ui->find<QWidget>(name);
        // The third pixel from the right in the third row, which stays clear of a border up to two
        // pixels wide.
        at = widget->mapTo(form.get(), QPoint(widget->width() - 3, 2));
    }
    const QColor actual = shot.pixelColor(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
    QCOMPARE(actual.rgb(), colour.rgb());
}

void tst_MainForm::usesTimesNewRomanTwelvePoints() {
    // Under a font environment of the test's own, exactly the face it names; on the
    // machine's own fonts, the metric-compatible face that fonts-liberation2 brings.
    const QString expected = qEnvironmentVariable("VELKORA_EXPECT_FONT");
    // An unset variable and an empty one both read as an empty string, and either leads to the two
    // usual faces.
    const QStringList accepted =
        expected.isEmpty()
            ? QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}
            : QStringList{expected};
    // The options are children of Frame1, so a search among the form's direct children does not
    // find them. One option is added to stand for the six, and the form is checked as well.
    const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                                     << ui->option(0) << form.get();
    for (QWidget* widget : controls) {
        // QFontInfo describes the font that was matched and QFont the one that was requested, so a
        // substitute face is noticed here.
        const QFontInfo info(widget->font());
        QVERIFY2(accepted.contains(info.family()),
                 qPrintable(widget->objectName() + QStringLiteral(": ") + info.family()));
        QCOMPARE(info.pointSize(), 12);
        QCOMPARE(info.weight(), int(QFont::Normal));
        QVERIFY(!info.italic());
        QVERIFY(!info.underline());
        // The captions are Cyrillic. A face without these letters would have them drawn from some
        // other font.
        QVERIFY(QFontMetrics(widget->font()).inFont(QChar(u'Ж')));
    }
}

namespace {

// Where an option button draws its caption: beside its indicator, in its own coordinates.
QRect CaptionArea(QRadioButton* button) {
    // The place of the caption depends on the style and on the state of the button, so both are
    // handed to the style. The clipping test and the theme test use the same area.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
}

} // namespace

// Whatever the scale, every caption fits its control whole.
void tst_MainForm::clipsNoText() {
    for (int i = 0; i < 2; ++i) {
        auto* label = ui->find<QLabel>(QStringLiteral("Label1(%1)").arg(i));
        // The width is that of the drawn text. The height is taken from the font instead, so that
        // the label has room for tall letters and descenders that this caption may lack.
        const QRect needed = label->fontMetrics().boundingRect(label->text());
        QVERIFY2(needed.width() <= label->contentsRect().width() &&
                     label->fontMetrics().height() <= label->contentsRect().height(),
                 qPrintable(label->objectName()));
    }
    for (int k = 0; k < 6; ++k) {
        QRadioButton* button = ui->option(k);
        const QRect contents = CaptionArea(button);
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        // right() names the last column inside the area, so being less than the button's width
        // means that the area ends within the button.
        QVERIFY2(needed <= contents.width() && contents.right() < button->width(),
                 qPrintable(button->text()));
        QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(button->text()));
    }
    QListWidget* list = ui->snakeList();
    for (int row = 0; row < list->count(); ++row) {
        const int needed = list->fontMetrics().horizontalAdvance(list->item(row)->text());
        // The viewport leaves out the border and the scroll bar, so an entry that passes is not
        // hidden behind either.
        QVERIFY2(needed <= list->viewport()->width(), qPrintable(list->item(row)->text()));
    }
    auto* frame = ui->find<QGroupBox>(QStringLiteral("Frame1"));
    QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width());
    // From the table of twips, option 5 covers pixel rows 120 to 139 and the frame is 145 high.
    QVERIFY(ui->option(5)->geometry().bottom() < frame->height());
}

// Runs at a scaled screen say which factor to expect; the window's geometry in device-
// independent pixels stays the same while the picture grows by that factor.
void tst_MainForm::scalesAsAWhole() {
    bool given = false;
    const qreal expected = qEnvironmentVariable("VELKORA_EXPECT_SCALE").toDouble(&given);
    const qreal scale = given ? expected : 1.0;
    QCOMPARE(form->devicePixelRatioF(), scale);
    // The client size from the table of twips: 6975 / 15 by 5175 / 15.
    QCOMPARE(form->size(), QSize(465, 345));
    // At a factor of 1.5 the picture has to be 698 by 518, since 697.5 and 517.5 are rounded up.
    const QPixmap picture = form->grab();
    QCOMPARE(picture.size(), QSize(qRound(465 * scale), qRound(345 * scale)));
}

void tst_MainForm::savesAScreenshot() {
    ui->clickEntry(7);
    // Goes beside the test program. Platform and scale are in the name, so a run on xcb at factor
    // 1 writes velkora-xcb-1x.png and leaves the pictures of other runs alone.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("velkora-%1-%2x.png")
                                                   .arg(QGuiApplication::platformName())
                                                   .arg(form->devicePixelRatioF()));
    QVERIFY(form->grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

namespace {

// WCAG 2, written out here rather than taken from the window.
double Contrast(const QColor& a, const QColor& b) {
    // Colours are stored on a curve, while luminance is a weighted sum of linear light, so each
    // channel is converted first. Very dark values use the straight piece.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant. The result
    // runs from 1 for equal colours to 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Of a region of a picture: its commonest colour, taken as the background, and the pixel that
// stands out from it most, which is the core of a glyph's stroke.
std::pair<QColor, QColor> BackgroundAndStroke(const QImage& shot, const QRect& region) {
    // One counter per colour that occurs in the region. The region must not be empty, because the
    // most frequent colour is then taken from this map.
    std::map<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            ++counts[shot.pixel(x, y)];
        }
    }
    // Where two colours are equally frequent, the one with the lower numeric value wins, since the
    // map is sorted by it and the search keeps the first maximum. The result is thus the same from
    // run to run.
    const QColor background(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first);
    // Begins with the background, whose contrast with itself is 1, and moves on when a colour
    // stands out more. Edge pixels smoothed between text and background lose to the full text
    // colour.
    QColor stroke = background;
    for (const auto& [rgb, count] : counts) {
        if (Contrast(QColor(rgb), background) > Contrast(stroke, background)) {
            stroke = QColor(rgb);
        }
    }
    return {background, stroke};
}

// A region without any text has a stroke equal to its background and gives 1, so a caption that
// vanished fails each of the floors below.
double TextContrast(const QImage& shot, const QRect& region) {
    const auto [background, stroke] = BackgroundAndStroke(shot, region);
    return Contrast(stroke, background);
}

QColor StrokeColour(const QImage& shot, const QRect& region) {
    return BackgroundAndStroke(shot, region).second;
}

QPalette DarkPalette() {
    // Builds all roles from a single colour first. The lines below then fix the roles these tests
    // depend on, for the active, inactive and disabled states alike.
    QPalette p(QColor(53, 53, 53));
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) {
        p.setColor(role, QColor(240, 240, 240));
    }
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// White and yellow on black, as high-contrast themes are.
QPalette HighContrastPalette() {
    QPalette p(Qt::black);
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, Qt::black);
    // Text in fields is yellow and captions are white, so the two roles can be told apart on a
    // picture.
    p.setColor(QPalette::Text, QColor(255, 255, 0));
    p.setColor(QPalette::Button, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0, 255, 255));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

} // namespace

void tst_MainForm::staysReadableUnderTheDesktopsTheme_data() {
    QTest::addColumn<QPalette>("theme");
    QTest::addColumn<QPalette>("before"); // the theme the window opened under
    QTest::addColumn<bool>("whileOpen");
    // The palette in use before a row has changed it. It serves both as a theme of its own and as
    // the theme a window opened under before the switch.
    const QPalette light = QApplication::palette();
    QTest::newRow("light") << light << light << false;
    QTest::newRow("light, chosen while open") << light << DarkPalette() << true;
    QTest::newRow("dark") << DarkPalette() << light << false;
    QTest::newRow("dark, chosen while open") << DarkPalette() << light << true;
    QTest::newRow("high contrast") << HighContrastPalette() << light << false;
    QTest::newRow("high contrast, chosen while open") << HighContrastPalette() << light << true;
}

void tst_MainForm::staysReadableUnderTheDesktopsTheme() {
    QFETCH(QPalette, theme);
    QFETCH(QPalette, before);
    QFETCH(bool, whileOpen);
    const QPalette light = QApplication::palette();
    // A failed check returns at once, and the palette belongs to the whole application. The guard
    // restores it on that path as well, so the tests that run later see the usual one.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    // The window is destroyed first and built again under the new palette, so it has never seen
    // another one. form and ui are replaced by this, and pointers to the old widgets must not be
    // used afterwards.
    const auto openUnder = [this](const QPalette& palette) {
        cleanup();
        QApplication::setPalette(palette);
        init();
    };
    openUnder(whileOpen ? before : theme);
    ui->clickEntry(0); // a report in the box, a selected entry and a checked option, too
    // In these rows the window was opened under the other palette and already shows a pick, so the
    // switch has to repaint controls that are in use.
    if (whileOpen) {
        QApplication::setPalette(theme);
    }
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // Takes a rectangle in a widget's own coordinates to the form and then to pixels of the
    // picture. At ratio 2, one at 8, 184 in the form with 449 by 153 becomes 16, 368 with 898 by
    // 306.
    const auto pixels = [&](QWidget* widget, QRect rect) {
        rect.translate(widget->mapTo(form.get(), QPoint(0, 0)));
        return QRect(qRound(rect.x() * ratio), qRound(rect.y() * ratio),
                     qRound(rect.width() * ratio), qRound(rect.height() * ratio));
    };
    // Black reaches about 3.97 on this colour and cannot reach the 4.5 asked of the other texts.
    // The options are therefore held to what black gives.
    const double optionFloor = Contrast(Qt::black, QColor(192, 64, 0));
    struct Region {
        QString name;
        QRect area;
        double floor;
    };
    QList<Region> regions;
    for (int i = 0; i < 2; ++i) {
        auto* label = ui->find<QLabel>(QStringLiteral("Label1(%1)").arg(i));
        regions.append({label->objectName(), pixels(label, label->contentsRect()), 4.5});
    }
    auto* frame = ui->find<QGroupBox>(QStringLiteral("Frame1"));
    QStyleOptionGroupBox box;
    // The place of the caption follows from the title, its alignment and the parts that are drawn,
    // so these are filled in before the style is asked for it.
    box.initFrom(frame);
    box.text = frame->title();
    box.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    box.textAlignment = frame->alignment();
    const QRect caption =
        frame->style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, frame);
    regions.append({QStringLiteral("Frame1's caption"), pixels(frame, caption), 4.5});
    for (int k = 0; k < 6; ++k) {
        QRadioButton* button = ui->option(k);
        regions.append({button->objectName(), pixels(button, CaptionArea(button)), optionFloor});
    }
    // The checked option's dot on its circle: a graphical object, so 3:1.
    QRadioButton* checked = ui->option(4);
    // Entry 0 is Аспида, a European snake, so option 4 has to be checked. Without this an empty
    // circle would be measured as if it had a dot.
    QVERIFY(checked->isChecked());
    QStyleOptionButton indicator;
    indicator.initFrom(checked);
    regions.append({QStringLiteral("Option1(4)'s indicator"),
                    pixels(checked, checked->style()->subElementRect(
                                        QStyle::SE_RadioButtonIndicator, &indicator, checked)),
                    3.0});
    // Entries and text are drawn in the viewports of these widgets and their rectangles are given
    // in those coordinates, so the viewport is what has to be mapped to the form.
    QListWidget* list = ui->snakeList();
    // An entry that is not highlighted, and the box's text.
    regions.append({QStringLiteral("List1(0)"),
                    pixels(list->viewport(), list->visualItemRect(list->item(1))), 4.5});
    regions.append({QStringLiteral("Text1"),
                    pixels(ui->text1()->viewport(), ui->text1()->viewport()->rect()), 4.5});
    for (const Region& region : regions) {
        const double contrast = TextContrast(shot, region.area);
        // A black option caption lies exactly on its floor, so a hundredth is allowed for
        // rounding.
        QVERIFY2(contrast >= region.floor - 0.01, qPrintable(QStringLiteral("%1: %2:1, under %3:1")
                                                                 .arg(region.name)
                                                                 .arg(contrast, 0, 'f', 2)
                                                                 .arg(region.floor, 0, 'f', 2)));
    }
    // Where the theme's own text reads well enough, it is kept: the light theme's captions
    // are its text colour, not white, which would read better still.
    if (theme == light) {
        // Contrast alone does not settle this: on the options' colour black gives about 3.97 and
        // white about 5.28, and both pass the floor. The colour itself is therefore compared.
        const QColor text = light.color(QPalette::WindowText);
        for (int k = 0; k < 6; ++k) {
            const QColor stroke =
                StrokeColour(shot, pixels(ui->option(k), CaptionArea(ui->option(k))));
            QVERIFY2(stroke == text,
                     qPrintable(QStringLiteral("Option1(%1)'s caption in %2, not %3")
                                    .arg(k)
                                    .arg(stroke.name(), text.name())));
        }
    }
    if (!whileOpen) {
        return;
    }
    // Switched while open, the window looks as one opened under the theme.
    openUnder(theme);
    ui->clickEntry(0);
    QApplication::processEvents();
    // The second window has been through the same pick as the first, so the two pictures may
    // differ in nothing but how the theme arrived. The regions hold no widgets and are still valid
    // for it.
    const QImage reference = form->grab().toImage();
    QCOMPARE(shot.size(), reference.size());
    // Regions come first, so that a difference is reported with the name of a control. The
    // comparison of the whole pictures then covers the space between them.
    for (const Region& region : regions) {
        QVERIFY2(shot.copy(region.area) == reference.copy(region.area),
                 qPrintable(region.name + QStringLiteral(" differs from a window opened so")));
    }
    QCOMPARE(shot, reference);
}

namespace {

// Every accessibility update Qt would send to a screen reader, as it is sent.
struct AccessibilityRecord {
    // Focus events sent for an object that was not the application's focus widget at that moment.
    // It has to stay empty.
    QStringList focusedWithoutKeyboard;
    int announcements = 0;
    QString lastAnnouncement;
    // The latest focus event in the form that Describe() gives it, such as List1(0)/Мамба.
    QString lastFocus;
    // "Focus <object>", "+<entry>", "-<entry>" and "report" (the new report shown), as sent
    QStringList focusAndSelection;
};
// Qt's update handler is a plain function with no room for data of its own, so it reaches its
// record through this pointer. Null means that nobody is recording.
AccessibilityRecord* record = nullptr;

QString Describe(QAccessibleEvent* event) {
    QString text = event->object()->objectName();
    // The child index is negative when the event is about the object itself. For an entry its name
    // is added after a slash, so the list reads List1(0) and its entry List1(0)/Мамба.
    if (event->child() >= 0) {
        QAccessibleInterface* item = event->accessibleInterface();
        text += u'/' + (item != nullptr ? item->text(QAccessible::Name) : QString());
    }
    return text;
}

void RecordUpdate(QAccessibleEvent* event) {
    if (record == nullptr) {
        return;
    }
    if (event->type() == QAccessible::Focus) {
        record->lastFocus = Describe(event);
        // The event is checked while it is being sent, because the focus may have moved on by the
        // time the test looks at the record.
        if (event->object() != QApplication::focusWidget()) {
            record->focusedWithoutKeyboard << Describe(event);
        }
    }
    if (event->type() == QAccessible::Focus) {
        record->focusAndSelection << QStringLiteral("Focus ") + Describe(event);
    }
    if (event->type() == QAccessible::SelectionAdd ||
        event->type() == QAccessible::SelectionRemove) {
        QAccessibleInterface* item = event->accessibleInterface();
        const bool selected = item != nullptr && item->state().selected;
        // What a screen reader reads from the entry must agree with what the event says.
        const bool added = event->type() == QAccessible::SelectionAdd;
        // A plus stands for an entry added that also says it is selected, a minus for one removed
        // that says it is not. When event and entry disagree, a question mark is written, which no
        // expected list contains.
        record->focusAndSelection << (added == selected ? (added ? u'+' : u'-') : u'?') +
                                         (item != nullptr ? item->text(QAccessible::Name)
                                                          : QString());
    }
    // Only Text1 is of interest here, as it shows the report; a text change elsewhere is not
    // recorded.
    if ((event->type() == QAccessible::TextInserted || event->type() == QAccessible::TextUpdated) &&
        event->object()->objectName() == u"Text1") {
        record->focusAndSelection << QStringLiteral("report");
    }
    // Either way of announcing counts, so that a pick announced both ways counts twice.
    if (event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface* shown = event->accessibleInterface();
        // Other objects are shown as well, so only those whose role is a notification are counted.
        if (shown != nullptr && shown->role() == QAccessible::Notification) {
            ++record->announcements;
            record->lastAnnouncement = shown->text(QAccessible::Name);
        }
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        ++record->announcements;
        record->lastAnnouncement = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
}

// Takes what Qt would send a screen reader, instead of its bridge, while it lives.
class AccessibilityRecorder {
public:
    // Installing the handler returns the one before it, which is kept for the destructor. An event
    // that came before the pointer is set would be dropped by the null check in RecordUpdate().
    AccessibilityRecorder()
        : previous_(QAccessible::installUpdateHandler(RecordUpdate)) {
        record = &seen;
    }
    // Puts the earlier handler back before the pointer is cleared. The pointer has to be cleared
    // because the record it names ends with this object.
    ~AccessibilityRecorder() {
        QAccessible::installUpdateHandler(previous_);
        record = nullptr;
    }
    // The global pointer refers to the record inside this very object, so a copy would not be the
    // one that is filled. For the same reason one recorder should live at a time.
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    AccessibilityRecord seen;

private:
    QAccessible::UpdateHandler previous_;
};

} // namespace

// A screen reader trusts every focus event: one for a control the keyboard is not on sends the
// pupil astray. Each pick is announced once, wherever the keyboard is.
void tst_MainForm::tellsAScreenReaderOnlyWhatHasTheKeyboard() {
    if (QGuiApplication::platformName() == u"offscreen") {
        QSKIP("the offscreen platform has no accessibility bridge; the X11 and Wayland runs "
              "test this");
    }
    // Qt reports to assistive technology only while its AT-SPI bridge is on, which the test
    // runs ask for (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, on a session bus of their own).
    QVERIFY2(QTest::qWaitFor(&QAccessible::isActive, 10000), "no AT-SPI bridge");
    // Created once accessibility is active. From here the updates come to the record.
    AccessibilityRecorder recorder;
    AccessibilityRecord& seen = recorder.seen;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form->windowTitle());

    activate();
    // Sends the key to whatever has the focus, so the keys below read as one continuous walk
    // through the window.
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents(); // what is queued for the screen reader, too
    };
    press(Qt::Key_Tab); // to the group, at Австралия
    QCOMPARE(QApplication::focusWidget(), ui->option(0));
    press(Qt::Key_Space); // Австралия
    // The Tab before it moved the focus without a pick, so this single announcement comes from
    // Space.
    QCOMPARE(seen.announcements, 1);
    QVERIFY2(seen.lastAnnouncement.startsWith(u"Избран континент: Австралия."),
             qPrintable(seen.lastAnnouncement));
    press(Qt::Key_Down); // Азия
    press(Qt::Key_Down); // Африка
    QCOMPARE(ui->checkedOption(), 2);
    QCOMPARE(seen.announcements, 3);
    QCOMPARE(seen.lastFocus, QStringLiteral("Option1(2)"));
    press(Qt::Key_Space); // Африка again
    // Picking the checked continent again changes no option but is still announced, as the fourth
    // pick after Space, Down and Down.
    QCOMPARE(seen.announcements, 4);

    press(Qt::Key_Tab); // into the list, which names the picked snake last
    QCOMPARE(QApplication::focusWidget(), ui->snakeList());
    QCOMPARE(seen.lastFocus, QStringLiteral("List1(0)/Мамба"));
    // Moving the focus into the list is no pick, so the count stays at 4 although an entry was
    // named.
    QCOMPARE(seen.announcements, 4);
    press(Qt::Key_Down); // Мангшанска куфия, in Азия
    QCOMPARE(ui->checkedOption(), 1);
    QCOMPARE(seen.announcements, 5);
    QCOMPARE(seen.lastFocus, QStringLiteral("List1(0)/Мангшанска куфия"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui->text1());
    QCOMPARE(seen.announcements, 5);
    // Five picks, five reports and five announcements: four in the option group and one in the
    // list.
    QCOMPARE(reports->count(), 5);
    QVERIFY2(seen.focusedWithoutKeyboard.isEmpty(),
             qPrintable(seen.focusedWithoutKeyboard.join(QStringLiteral(", "))));
}

// A screen reader works through a key's events in the order they come, querying the window
// for each before it speaks: where the keyboard went must come first, and once. The new report
// and the change of the selection come after it, each entry whose state changed told once, in
// agreement with what the entry then says of itself.
void tst_MainForm::tellsAScreenReaderTheFocusFirstAndOnce_data() {
    QTest::addColumn<QList<int>>("before"); // keys pressed first, from the text box
    QTest::addColumn<int>("key");           // the key whose events count; 0: a click
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<QString>("focusedAfter");
    QTest::addColumn<QStringList>("focus");
    QTest::addColumn<QStringList>("selection"); // in any order, after the focus

    const auto mamba = QStringLiteral("Мамба");
    const auto cobra = QStringLiteral("Очиларка -  Индийска кобра");
    const auto kufia = QStringLiteral("Мангшанска куфия");
    // Leads from the text box to Africa: Tab reaches the first option, Space picks Australia, and
    // two Downs go by way of Asia to Africa, whose last snake Мамба is then selected.
    const QList<int> onAfrica{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down};
    QTest::newRow("Tab to the options")
        << QList<int>{} << int(Qt::Key_Tab) << -1 << QStringLiteral("Option1(0)")
        << QStringList{QStringLiteral("Focus Option1(0)")} << QStringList{};
    // Nothing was selected before, so an entry is added and none removed. The focus was on the
    // option already, so no focus event may be sent.
    QTest::newRow("Space picks a continent")
        << QList<int>{Qt::Key_Tab} << int(Qt::Key_Space) << -1 << QStringLiteral("Option1(0)")
        << QStringList{} << QStringList{u'+' + QStringLiteral("Тайпан")};
    // Asia was picked before, with its last snake at row 14 selected. The pick of Africa therefore
    // takes that entry away and adds Мамба.
    QTest::newRow("Down picks the next continent")
        << QList<int>{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Down} << int(Qt::Key_Down) << -1
        << QStringLiteral("Option1(2)") << QStringList{QStringLiteral("Focus Option1(2)")}
        << QStringList{u'-' + cobra, u'+' + mamba};
    // The list is named first and its picked entry second. The selection does not change, so no
    // entry may be reported as added or removed.
    QTest::newRow("Tab into the list, a snake picked")
        << onAfrica << int(Qt::Key_Tab) << -1 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)"), QStringLiteral("Focus List1(0)/") + mamba}
        << QStringList{};
    QTest::newRow("Shift+Tab into the list, nothing picked")
        << QList<int>{Qt::Key_Backtab} << int(Qt::Key_Backtab) << -1 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)")} << QStringList{};
    // The keyboard is in the list already, so the entry alone is named. Row 10 gives way to row
    // 11.
    QTest::newRow("Down in the list picks a snake")
        << onAfrica + QList<int>{Qt::Key_Tab} << int(Qt::Key_Down) << -1
        << QStringLiteral("List1(0)") << QStringList{QStringLiteral("Focus List1(0)/") + kufia}
        << QStringList{u'-' + mamba, u'+' + kufia};
    QTest::newRow("Shift+Tab out of the list")
        << onAfrica + QList<int>{Qt::Key_Tab} << int(Qt::Key_Backtab) << -1
        << QStringLiteral("Option1(2)") << QStringList{QStringLiteral("Focus Option1(2)")}
        << QStringList{};
    // One click moves the focus and picks. The screen reader has to hear of the list, then of the
    // entry, and then of the selection.
    QTest::newRow("a click on an entry, nothing picked")
        << QList<int>{} << 0 << 11 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)"), QStringLiteral("Focus List1(0)/") + kufia}
        << QStringList{u'+' + kufia};
    QTest::newRow("a click on another entry, a snake picked")
        << onAfrica << 0 << 11 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)"), QStringLiteral("Focus List1(0)/") + kufia}
        << QStringList{u'-' + mamba, u'+' + kufia};
}

void tst_MainForm::tellsAScreenReaderTheFocusFirstAndOnce() {
    if (QGuiApplication::platformName() == u"offscreen") {
        QSKIP("the offscreen platform has no accessibility bridge; the X11 and Wayland runs "
              "test this");
    }
    QFETCH(QList<int>, before);
    QFETCH(int, key);
    QFETCH(int, clickedRow);
    QFETCH(QString, focusedAfter);
    QFETCH(QStringList, focus);
    QFETCH(QStringList, selection);
    QVERIFY2(QTest::qWaitFor(&QAccessible::isActive, 10000), "no AT-SPI bridge");
    AccessibilityRecorder recorder;
    AccessibilityRecord& seen = recorder.seen;
    activate();
    const auto press = [](int pressed) {
        if (pressed == int(Qt::Key_Backtab)) { // as X11 sends Shift+Tab
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(pressed));
        }
        // What is queued for the screen reader, and what that queues in turn.
        QApplication::processEvents();
        // Run a second time because handling the first batch can queue more events.
        QApplication::processEvents();
    };
    for (const int pressed : before) {
        press(pressed);
    }
    // The keys that set the scene have left events of their own. They are dropped here, so that
    // the lists below hold only what the tested key or click sends.
    seen.focusAndSelection.clear();
    if (key != 0) {
        press(key);
    } else {
        ui->clickEntry(clickedRow);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), focusedAfter);

    const QStringList sent = seen.focusAndSelection;
    QStringList focusSent;
    QStringList selectionSent;
    for (const QString& event : sent) {
        // Reports are left out of both lists, but they stay in the full sequence, where their
        // place relative to the focus is checked further down.
        if (event != u"report") {
            (event.startsWith(QStringLiteral("Focus ")) ? focusSent : selectionSent) << event;
        }
    }
    QCOMPARE(focusSent, focus);
    // The order among the selection events does not matter, so both sides are sorted. The focus
    // events above are compared in the order they were sent.
    selectionSent.sort();
    selection.sort();
    QCOMPARE(selectionSent, selection);
    // Rows that expect no focus event, such as Space on an option, have no order to check.
    if (!focusSent.isEmpty()) {
        // Everything up to the last focus event has to be a focus event too. The sequence Focus
        // List1(0), Focus List1(0)/Мамба, report passes, while a report ahead of either focus
        // event fails and the whole sequence is printed.
        const qsizetype lastFocus = sent.lastIndexOf(focusSent.constLast());
        for (qsizetype i = 0; i < lastFocus; ++i) {
            QVERIFY2(sent[i].startsWith(QStringLiteral("Focus ")),
                     qPrintable(sent.join(QStringLiteral(", "))));
        }
    }
}

// The class with Q_OBJECT is defined in this .cpp file, so the output of moc has to be included
// after it.
QTEST_MAIN(tst_MainForm)
#include "tst_mainform.moc"
