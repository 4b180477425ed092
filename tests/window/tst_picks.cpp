/*
 * Drives the form with synthetic clicks, key presses, wheel steps and touches, then compares what
 * the user sees (report text, checked option, selected row) with what the controller holds. The
 * form, its helper and the report counter come from the fixture, and the counts assume that a test
 * or data row starts with none. Two kinds of pick meet here: an option moves the list to the last
 * snake of its continent, while an entry checks its continent and keeps its own row. Rows are
 * catalogue indices throughout, so the expected numbers hold as long as the catalogue keeps its
 * order.
 */
#include "core/catalogue.h"
#include "form_driver.h"
#include "form_fixture.h"
#include "window/assignment_text.h"
#include "window/main_form.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

using velkora::MainForm;
using namespace velkora::test;

// What a pick shows: the lists as the catalogue fills them, and each click on an option or an
// entry.
class tst_Picks : public FormFixture {
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheAssignmentAndNothingPicked();
    void fillsBothListsFromTheCatalogue();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there. Renaming one of a pair without the other breaks the link.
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
};

// Activation comes first because a window that is not active has no focus widget to compare.
void tst_Picks::startsWithTheAssignmentAndNothingPicked() {
    activate();
    QCOMPARE(form->OutputText(), std::string(velkora::AssignmentText));
    // The form's own text and the text box are compared separately: the text box must hold the
    // same assignment with its line breaks reduced to a bare newline.
    QCOMPARE(ui->text1()->toPlainText(), Shown(std::string(velkora::AssignmentText)));
    QVERIFY(!ui->text1()->toPlainText().contains(u'\r'));
    // Seven lines, and the empty one after the last break.
    QCOMPARE(ui->text1()->document()->blockCount(), 8);
    // Here -1 stands for nothing checked and nothing selected; option 0 and row 0 are real picks.
    QCOMPARE(ui->checkedOption(), -1);
    QCOMPARE(ui->selectedRow(), -1);
    // Qt tracks the current entry apart from the selection, so an empty selection alone would not
    // show that the list has no current entry.
    QVERIFY(!ui->snakeList()->currentIndex().isValid());
    QCOMPARE(QApplication::focusWidget(), ui->text1());
    QVERIFY(!form->Controller().State().SnakeIndex.has_value());
    QVERIFY(!form->Controller().State().ContinentIndex.has_value());
    QCOMPARE(reports->count(), 0);
}

void tst_Picks::fillsBothListsFromTheCatalogue() {
    QCOMPARE(ui->snakeList()->count(), 19);
    QCOMPARE(ui->codeList()->count(), 19);
    // Sorting would reorder the entries and part a row from its catalogue index, on which the
    // tests below depend.
    QVERIFY(!ui->snakeList()->isSortingEnabled());
    for (int p = 0; p < 19; ++p) {
        const auto& snake = velkora::Snakes[static_cast<std::size_t>(p)];
        QCOMPARE(ui->snakeList()->item(p)->text(), velkora::ToQt(snake.Name));
        QCOMPARE(ui->codeList()->item(p)->text(), velkora::ToQt(snake.Code));
        QCOMPARE(form->SnakeName(static_cast<std::int16_t>(p)), std::string(snake.Name));
    }
    // The loop compares the form with the same table that fills it and would not notice an edit to
    // the table. This literal does, down to the two spaces after the hyphen.
    QCOMPARE(form->SnakeName(14), std::string("Очиларка -  Индийска кобра"));
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(ui->option(k)->text(),
                 velkora::ToQt(velkora::Continents[static_cast<std::size_t>(k)]));
    }
}

void tst_Picks::clickingAContinentShowsItsReport_data() {
    QTest::addColumn<int>("continent");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("lastRow");
    // Builds the expected report with CRLF breaks, one of them after the last snake too. The names
    // are spelled out in the rows below instead of read from the catalogue, so a snake filed under
    // the wrong continent shows up. The six lists hold 6 + 6 + 2 + 1 + 2 + 2 = 19 names, one for
    // each list entry.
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

void tst_Picks::clickingAContinentShowsItsReport() {
    QFETCH(int, continent);
    QFETCH(QString, expected);
    QFETCH(int, lastRow);
    ui->clickOption(continent);
    QCOMPARE(velkora::ToQt(form->OutputText()), expected);
    // The replacement works on a copy because replace() changes the string it is called on.
    QCOMPARE(ui->text1()->toPlainText(),
             QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(ui->checkedOption(), continent);
    QCOMPARE(ui->selectedRow(), lastRow);
    // Touching the viewport is enough here: the entry may be cut off at an edge.
    QVERIFY(ui->snakeList()->viewport()->rect().intersects(
        ui->snakeList()->visualItemRect(ui->snakeList()->item(lastRow))));
    // One report for one click: moving the list to the last snake must not count as a second pick.
    QCOMPARE(reports->count(), 1);
    // The current entry follows once the list has the keyboard: arrows go on from the pick.
    activate();
    ui->snakeList()->setFocus(Qt::TabFocusReason);
    QCOMPARE(ui->snakeList()->currentRow(), lastRow);
    // Gaining focus sets the current entry but is no pick, so the count stays.
    QCOMPARE(reports->count(), 1);
}

void tst_Picks::clickingASnakeChecksItsContinent_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < 19; ++row) {
        // The name is passed as an argument so that it is not read as a format. "%s" reads up to a
        // terminating zero, which must therefore follow each catalogue name.
        QTest::addRow("%s", velkora::Snakes[static_cast<std::size_t>(row)].Name.data()) << row;
    }
}

void tst_Picks::clickingASnakeChecksItsContinent() {
    QFETCH(int, row);
    ui->clickEntry(row);
    const int continent = ContinentOfRow(row);
    expectAgreement(continent);
    QCOMPARE(ui->selectedRow(), row); // the list stays on the snake the user picked
    QCOMPARE(reports->count(), 1);
}

void tst_Picks::followsThePickSequenceByMouse() {
    ui->clickEntry(7); // Крайт
    expectAgreement(1);
    QCOMPARE(ui->selectedRow(), 7);
    // The state does not hold the clicked row: for row 7 it holds 14, the last Asian snake, while
    // the list stays on 7. Code that needs the user's own choice must take it from the list.
    QCOMPARE(form->Controller().State().SnakeIndex, std::optional<std::int16_t>(14));
    QCOMPARE(reports->count(), 1);

    ui->clickOption(4); // Европа
    expectAgreement(4);
    QCOMPARE(ui->selectedRow(), 15);
    QCOMPARE(reports->count(), 2);

    ui->clickEntry(8); // Кралска кобра
    expectAgreement(1);
    // Азия is already checked through the entry just clicked, yet the click moves the list from 8
    // to 14 and makes the fourth report.
    ui->clickOption(1); // Азия
    QCOMPARE(ui->selectedRow(), 14);
    QCOMPARE(reports->count(), 4);

    ui->clickEntry(12); // another Asian snake: the options stay as they are
    expectAgreement(1);
    QCOMPARE(ui->selectedRow(), 12);
    QCOMPARE(reports->count(), 5);
}

void tst_Picks::clickingTheCheckedOptionMovesTheListAgain() {
    ui->clickEntry(9); // Летяща змия checks Азия
    QCOMPARE(ui->checkedOption(), 1);
    // The spy is created after the entry click, whose own change of the option must not be
    // counted.
    QSignalSpy toggles(ui->option(1), &QAbstractButton::toggled);
    ui->clickOption(1);
    QCOMPARE(toggles.count(), 0); // the click changed no check state
    QCOMPARE(ui->selectedRow(), 14);
    expectAgreement(1);
    QCOMPARE(reports->count(), 2);
}

void tst_Picks::nothingButAnotherPickClearsThePickedSnake() {
    ui->clickEntry(3);
    // In a Qt item view Ctrl with a click, or with Space as below, can deselect a selected entry.
    // Here neither may do so, nor make a report.
    ui->clickEntry(3, Qt::ControlModifier);
    QCOMPARE(ui->selectedRow(), 3);
    expectAgreement(0);
    activate();
    ui->snakeList()->setFocus();
    QTest::keyClick(ui->snakeList(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(ui->selectedRow(), 3);
    // Scrolled to the bottom, the list has a blank below its last entry.
    QListWidget* list = ui->snakeList();
    // One notch for each entry is a generous bound; notches past the end change nothing.
    for (int notch = 0; notch < 19; ++notch) {
        ui->rollWheel(-1);
    }
    // Item rectangles are in viewport coordinates and shift with scrolling, so this is measured
    // after the wheel.
    const QRect last = list->visualItemRect(list->item(18));
    // Halfway between the last entry and the viewport's lower edge: with a bottom of 100 and a
    // height of 110 the click lands at 105.
    const QPoint blank(last.center().x(), (last.bottom() + list->viewport()->height()) / 2);
    // Without a real gap the click would hit an entry, and the checks after it would prove nothing
    // about blank space.
    QVERIFY(last.bottom() < blank.y() && !list->indexAt(blank).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, blank);
    QCOMPARE(ui->selectedRow(), 3);
    expectAgreement(0);
    // Of all the input above, the first click alone made a report.
    QCOMPARE(reports->count(), 1);
}

namespace {

// These three enums are the axes of the press test, which runs every combination of them.
enum class Scroll { None, WheelToTop, WheelToBottom, DragBarToTop };
enum class FocusBefore { Option, TextBox, List, ListOfAnInactiveWindow };
enum class Pointer { Mouse, Touch };

// Drags the list's scroll bar handle to the top of its groove, as a pupil would.
void DragScrollBarToTop(QScrollBar* bar) {
    // The bar's own initStyleOption() is protected, so the option is filled by hand. The style
    // works out the handle's place from range, position and page step; a value left out would put
    // the press beside the handle.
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
    // Steps of 4 pixels need not end at 0: from y = 30 the last move is at 2. The handle is held
    // by its middle, so its upper end meets the end of the groove before the pointer gets there.
    for (int y = handle.y(); y >= 0; y -= 4) {
        // A move is caused by no button, hence NoButton; the held left button goes in the next
        // argument, without which the bar ignores the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(handle.x(), y),
                         bar->mapToGlobal(QPointF(handle.x(), y)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(handle.x(), 0));
}

} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace and ahead of the
// first addColumn() and QFETCH that use these types.
Q_DECLARE_METATYPE(Scroll)
Q_DECLARE_METATYPE(FocusBefore)
Q_DECLARE_METATYPE(Pointer)

void tst_Picks::aPressPicksTheEntryUnderThePointer_data() {
    // Values are streamed into a row in the order of these columns.
    QTest::addColumn<Scroll>("scroll");
    QTest::addColumn<FocusBefore>("focus");
    QTest::addColumn<Pointer>("pointer");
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
    // Makes 4 * 4 * 2 = 32 rows, named for example "wheel to the top, focus on the list, touch".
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
void tst_Picks::aPressPicksTheEntryUnderThePointer() {
    QFETCH(Scroll, scroll);
    QFETCH(FocusBefore, focus);
    QFETCH(Pointer, pointer);
    activate();
    ui->clickOption(2); // Африка: the list moves to Мамба
    QCOMPARE(ui->selectedRow(), 10);
    QListWidget* list = ui->snakeList();
    switch (focus) {
    case FocusBefore::Option:
        // The click on the option has already given it the focus, so this case just confirms it.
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
        // Kept in a member so that the window outlives this switch and still holds the activation
        // while the list is scrolled.
        other = std::make_unique<QWidget>(); // another program's window
        other->setGeometry(0, 0, 40, 40);    // clear of the form, where a touch finds its window
        other->show();
        // A Wayland client cannot count on activating its own window by request, so the keyboard
        // is handed over by a helper there.
        if (QGuiApplication::platformName() == u"wayland") {
            HandKeyboardTo(other.get());
        } else {
            other->activateWindow();
        }
        // Activation changes arrive later as events; scrolling before that would test an active
        // window.
        QVERIFY(QTest::qWaitFor([this] { return !form->isActiveWindow(); }));
        break;
    }
    QScrollBar* bar = list->verticalScrollBar();
    switch (scroll) {
    case Scroll::None:
        break;
    case Scroll::WheelToTop:
        // The cap of 19 ends the loop if the wheel has no effect, and the comparison after it then
        // fails instead of the test hanging.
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
    // The window wakes after the scrolling and before the press is aimed, so a list that jumps
    // back on activation is measured where it ends up.
    if (focus == FocusBefore::ListOfAnInactiveWindow) {
        activate(); // as the window manager does when the press reaches the window
        QCOMPARE(QApplication::focusWidget(), list);
    }
    // Remembered for the report count at the end, because the entry in the middle may be the one
    // already selected.
    const int before = ui->selectedRow();
    // The entry in the middle of the list as the pupil sees it now.
    const QPoint press = list->viewport()->rect().center();
    const int row = list->indexAt(press).row();
    // indexAt() gives row -1 on blank space. A partly hidden entry is ruled out too, since
    // bringing it into view would move the list.
    QVERIFY(row >= 0 && ui->entryFullyVisible(row));
    if (pointer == Pointer::Mouse) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    } else {
        // Static, so that all touch rows share one device instead of registering another each
        // time.
        static QPointingDevice* const screen = QTest::createTouchDevice();
        // Each temporary sends its event when its statement ends, so press and release arrive as
        // two events. They share touch point 0, which makes them one tap.
        QTest::touchEvent(list->viewport(), screen).press(0, press);
        QTest::touchEvent(list->viewport(), screen).release(0, press);
    }
    QCOMPARE(ui->selectedRow(), row);
    // Whatever had the focus before, the press hands it to the list.
    QCOMPARE(QApplication::focusWidget(), list);
    expectAgreement(ContinentOfRow(row));
    // The continent click made the first report. Pressing another entry adds one; pressing the
    // selected row, say 10 while the list is unscrolled, adds none.
    QCOMPARE(reports->count(), row == before ? 1 : 2);
}

void tst_Picks::theSecondPressOfADoubleClickPicksToo_data() {
    QTest::addColumn<int>("keyBetween"); // 0: none
    QTest::addColumn<int>("reportsAfter");
    // The second press finds its row already picked and adds no report.
    QTest::newRow("double-click") << 0 << 1;
    // Quicker than the double-click interval: the second press lands where the first did.
    QTest::newRow("click, Home, click") << int(Qt::Key_Home) << 3;
    QTest::newRow("click, Up, click") << int(Qt::Key_Up) << 3;
}

void tst_Picks::theSecondPressOfADoubleClickPicksToo() {
    QFETCH(int, keyBetween);
    QFETCH(int, reportsAfter);
    activate();
    QListWidget* list = ui->snakeList();
    const int row = 4; // Златна змия, in view, whose neighbours are of another continent
    QVERIFY(ui->entryFullyVisible(row));
    // Away from the screen's corner, where a platform lets it be placed, so that a press made
    // at the screen's position would find another entry or none.
    list->window()->move(list->window()->pos() + QPoint(160, 240));
    // Lets the move take effect before the screen position is worked out from the window's place.
    QCoreApplication::processEvents();
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(ui->selectedRow(), row);
    if (keyBetween != 0) {
        QTest::keyClick(list, Qt::Key(keyBetween));
    }
    // Looked up again after the key, since a scrolled list would have another entry at the same
    // point.
    const int under = list->indexAt(at).row();
    QCOMPARE(under, row); // the list has not moved
    // As Qt delivers the second press of a double-click: a double-click event alone, where
    // QTest::mouseDClick would send a press and a release before it.
    QMouseEvent second(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &second);
    // Checked before the release, which could otherwise make the pick itself and hide a press that
    // did nothing.
    QCOMPARE(ui->selectedRow(), under); // on the press, as a single click picks
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(ui->selectedRow(), under);
    expectAgreement(ContinentOfRow(under));
    QCOMPARE(reports->count(), reportsAfter);
}

// Supplies main() with a QApplication, which widgets need. The generated moc code is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Picks)
#include "tst_picks.moc"
