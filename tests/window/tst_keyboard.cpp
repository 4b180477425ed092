/*
 * Plays key events into the window and checks after them that the selection, the checked option
 * and the report agree. Each test function, and each of its data rows, gets a new window from
 * FormFixture, so the count in `reports` starts at zero and shows whether a key caused no pick,
 * one or several. activate() comes first in each test, because the keys go to the focus widget,
 * and there is none without an active window. The list's rows run from 0 to 18 and the continents
 * from 0 to 5.
 */
#include "form_driver.h"
#include "form_fixture.h"
#include "window/assignment_text.h"
#include "window/main_form.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>

using velkora::MainForm;
using namespace velkora::test;

// The window by keyboard alone: the tab order, the arrows, Space and type-ahead, and the report box
// that takes no input.
class tst_Keyboard : public FormFixture {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests. FormFixture's init() and cleanup() are protected,
    // so they are not tests themselves but run around each one.
    void keepsTheCodeListHiddenUnfocusableAndUnannounced();
    // Qt Test calls a slot ending in _data before the test of the same name, then runs that test
    // once for each row it added.
    void tabbingIntoTheListPicksNothing_data();
    void tabbingIntoTheListPicksNothing();
    void movesThroughTheListByKeyboard_data();
    void movesThroughTheListByKeyboard();
    void typeAheadFindsACyrillicName();
    void keysAfterAClickBringTheirEntryIntoView_data();
    void keysAfterAClickBringTheirEntryIntoView();
    void arrowsAndSpaceWorkInTheOptionGroup();
    void followsTheTabOrder_data();
    void followsTheTabOrder();
    void outputBoxRefusesInputButLetsTheCaretMove();
};

void tst_Keyboard::keepsTheCodeListHiddenUnfocusableAndUnannounced() {
    activate();
    QVERIFY(!ui->codeList()->isVisible());
    QCOMPARE(ui->codeList()->focusPolicy(), Qt::NoFocus);
    // A round of the tab order has three stops, so twelve presses go round four times.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != ui->codeList());
    }
    QVERIFY(!ui->codeList()->isVisible());

    // Walks the whole accessibility tree from the window down, with a list of nodes still to visit
    // in place of recursion. Being hidden from sight is not enough: a screen reader must not come
    // across the code list either.
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(form.get())};
    int visited = 0;
    while (!pending.isEmpty()) {
        QAccessibleInterface* node = pending.takeLast();
        ++visited;
        QVERIFY(node->object() != ui->codeList());
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface* child = node->child(i)) {
                pending.append(child);
            }
        }
    }
    QVERIFY(visited > 19); // the walk did reach the visible list's entries
}

void tst_Keyboard::tabbingIntoTheListPicksNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("picked");
    // Nothing is current yet: the first key that moves starts from the end it names.
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 18;
}

void tst_Keyboard::tabbingIntoTheListPicksNothing() {
    QFETCH(int, key);
    QFETCH(int, picked);
    activate();
    // From the report box, where the focus starts, the five stops are option, list, report box,
    // option, list. The list is thus entered twice, and neither visit may pick anything.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), ui->snakeList());
    QCOMPARE(ui->selectedRow(), -1);
    QCOMPARE(ui->checkedOption(), -1);
    // Before the first pick the box holds the assignment's text.
    QCOMPARE(form->OutputText(), std::string(velkora::AssignmentText));
    QCOMPARE(reports->count(), 0);

    QTest::keyClick(ui->snakeList(), static_cast<Qt::Key>(key));
    QCOMPARE(ui->selectedRow(), picked);
    expectAgreement(ContinentOfRow(picked));
    QCOMPARE(reports->count(), 1);
}

void tst_Keyboard::movesThroughTheListByKeyboard_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Down") << 7 << int(Qt::Key_Down) << 8;
    QTest::newRow("Down across continents") << 9 << int(Qt::Key_Down) << 10;
    QTest::newRow("Up") << 1 << int(Qt::Key_Up) << 0;
    QTest::newRow("Home") << 12 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 2 << int(Qt::Key_End) << 18;
    // -1 stands for some other row: how far a page goes depends on how many entries fit in the
    // view.
    QTest::newRow("PageDown") << 0 << int(Qt::Key_PageDown) << -1;
    QTest::newRow("PageUp") << 18 << int(Qt::Key_PageUp) << -1;
}

// Each key that moves the selection is one pick: its continent is checked and shown.
void tst_Keyboard::movesThroughTheListByKeyboard() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    activate();
    ui->clickEntry(from);
    // The click is the first report and the key the second. A key that reported twice, or not at
    // all, would show in the count at the end.
    QCOMPARE(reports->count(), 1);
    QTest::keyClick(ui->snakeList(), static_cast<Qt::Key>(key));
    const int row = ui->selectedRow();
    if (to >= 0) {
        QCOMPARE(row, to);
    } else {
        // selectedRow() gives -1 or -2 when there is not exactly one selected entry, so row >= 0
        // rules these out too.
        QVERIFY(row != from && row >= 0);
    }
    expectAgreement(ContinentOfRow(row));
    QCOMPARE(reports->count(), 2);
}

void tst_Keyboard::typeAheadFindsACyrillicName() {
    activate();
    ui->clickEntry(0);
    // Both letters come within Qt's keyboard input interval, so the list searches for "Ма" and not
    // for each letter alone.
    TypeText(ui->snakeList(), QStringLiteral("Ма"));
    QCOMPARE(ui->selectedRow(), 10); // Мамба
    expectAgreement(2);
    // Once the interval has passed, the search starts afresh. Without the wait the list would look
    // for "МаЯ".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    TypeText(ui->snakeList(), QStringLiteral("Я"));
    QCOMPARE(ui->selectedRow(), 18);
    expectAgreement(5);
}

void tst_Keyboard::keysAfterAClickBringTheirEntryIntoView_data() {
    QTest::addColumn<int>("pickedFirst"); // scrolls the list to its end or its start
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("expected"); // -1: the entry above the one clicked
    QTest::newRow("Home") << 18 << QStringLiteral("Home") << 0;
    QTest::newRow("End") << 0 << QStringLiteral("End") << 18;
    QTest::newRow("Up") << 18 << QStringLiteral("Up") << -1;
    QTest::newRow("type-ahead") << 18 << QStringLiteral("А") << 0; // Аспида
}

// The press turns the list's scrolling to the current entry off while it takes the focus
// (the press must land where it was aimed); the keys after it scroll again.
void tst_Keyboard::keysAfterAClickBringTheirEntryIntoView() {
    QFETCH(int, pickedFirst);
    QFETCH(QString, keys);
    QFETCH(int, expected);
    activate();
    QListWidget* list = ui->snakeList();
    ui->clickEntry(pickedFirst);
    QTest::keyClick(list, Qt::Key_Tab); // the focus elsewhere, a snake picked
    QVERIFY(!list->hasFocus());
    // The entry at the edge of the view, away from the end the list shows.
    int clicked = pickedFirst;
    // Walks from the picked entry towards the other end, up to the last one in full view. If rows
    // 9 to 18 are in view after picking 18, it stops at 9, and "Up" then expects row 8. This
    // relies on the list being longer than its view.
    const int step = pickedFirst == 0 ? 1 : -1;
    while (ui->entryFullyVisible(clicked + step)) {
        clicked += step;
    }
    ui->clickEntry(clicked);
    QVERIFY(list->hasFocus());
    QCOMPARE(ui->selectedRow(), clicked);
    if (expected < 0) {
        expected = clicked - 1;
    }
    // The target must be out of view before the key, or finding it in view afterwards would not
    // prove that the list scrolled.
    QVERIFY(!ui->entryFullyVisible(expected));
    if (keys == u"Home") {
        QTest::keyClick(list, Qt::Key_Home);
    } else if (keys == u"End") {
        QTest::keyClick(list, Qt::Key_End);
    } else if (keys == u"Up") {
        QTest::keyClick(list, Qt::Key_Up);
    } else {
        TypeText(list, keys);
    }
    QCOMPARE(ui->selectedRow(), expected);
    QVERIFY(ui->entryFullyVisible(expected));
}

void tst_Keyboard::arrowsAndSpaceWorkInTheOptionGroup() {
    activate();
    ui->clickOption(1);
    QCOMPARE(reports->count(), 1);
    ui->option(1)->setFocus();
    // An arrow within the group moves the focus and picks in one step: option 2 gets checked and
    // the selection goes to its continent's entry, row 10.
    QTest::keyClick(ui->option(1), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), ui->option(2));
    expectAgreement(2);
    QCOMPARE(ui->selectedRow(), 10);
    QCOMPARE(reports->count(), 2);

    // This is the third report. The continent stays the same, so option 2 remains checked while
    // the selection leaves row 10; Space then has something to restore, and makes the fourth
    // report.
    ui->clickEntry(1); // Бумсланг, also Африка
    ui->option(2)->setFocus();
    QTest::keyClick(ui->option(2), Qt::Key_Space); // Space on the checked option picks it again
    QCOMPARE(ui->selectedRow(), 10);
    QCOMPARE(reports->count(), 4);

    QTest::keyClick(ui->option(2), Qt::Key_Up);
    expectAgreement(1);
    QCOMPARE(reports->count(), 5);
}

void tst_Keyboard::followsTheTabOrder_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("forward");
    // The option group is one tab stop, at the checked option's place in the order (the
    // first option's before any is checked); arrows move within it.
    const QString text = QStringLiteral("Text1");
    const QString list = QStringLiteral("List1(0)");
    QTest::newRow("nothing checked") << -1 << QStringList{QStringLiteral("Option1(0)"), list, text};
    QTest::newRow("Азия checked") << 1 << QStringList{QStringLiteral("Option1(1)"), list, text};
    QTest::newRow("Евразия checked") << 3 << QStringList{QStringLiteral("Option1(3)"), list, text};
    // Options 4 and 5 stand after the list in the tab order, so with one of them checked the list
    // comes first.
    QTest::newRow("Европа checked") << 4 << QStringList{list, QStringLiteral("Option1(4)"), text};
    QTest::newRow("Южна Америка checked")
        << 5 << QStringList{list, QStringLiteral("Option1(5)"), text};
}

void tst_Keyboard::followsTheTabOrder() {
    QFETCH(int, checked);
    QFETCH(QStringList, forward);
    activate();
    if (checked >= 0) {
        form->CheckContinent(static_cast<std::int16_t>(checked));
    }
    // The report box is the last stop in each row's order, so a full round of Tab ends here again
    // and the backward walk starts from the same place.
    ui->text1()->setFocus();
    // Taken after CheckContinent, so that a report it causes is not put down to the focus moves.
    const auto reportsBefore = reports->count();
    const auto walk = [](Qt::Key key, int steps) {
        QStringList visited;
        for (int i = 0; i < steps; ++i) {
            // The focus widget is asked for anew at each step, so each key goes to where the last
            // one led.
            QTest::keyClick(QApplication::focusWidget(), key);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    };
    QCOMPARE(walk(Qt::Key_Tab, int(forward.size())), forward);
    // Reverses the order without its last stop, then adds that stop at the end: option, list, text
    // becomes list, option, text.
    QStringList backward(forward.rbegin() + 1, forward.rend());
    backward << forward.last();
    QCOMPARE(walk(Qt::Key_Backtab, int(forward.size())), backward);
    QCOMPARE(reports->count(), reportsBefore); // moving the focus picks nothing
}

void tst_Keyboard::outputBoxRefusesInputButLetsTheCaretMove() {
    activate();
    QCOMPARE(QApplication::focusWidget(), ui->text1());
    // Gives Ctrl+V something to paste; with an empty clipboard the text would stay the same even
    // in a box that accepts input.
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
    QCOMPARE(reports->count(), 0);

    // Puts the caret at the very start, so that Down can only move it forwards, and Shift+End then
    // has a line to select.
    QTest::keyClick(ui->text1(), Qt::Key_Home, Qt::ControlModifier);
    const int start = ui->text1()->textCursor().position();
    QTest::keyClick(ui->text1(), Qt::Key_Down);
    QVERIFY(ui->text1()->textCursor().position() > start);
    QTest::keyClick(ui->text1(), Qt::Key_End, Qt::ShiftModifier);
    QVERIFY(ui->text1()->textCursor().hasSelection());

    // An input method that composes (ibus, as GNOME sets it) neither draws its preedit in
    // the box nor commits into it.
    QVERIFY(!ui->text1()->inputMethodQuery(Qt::ImEnabled).toBool());
    // sendEvent delivers the event whatever ImEnabled answers, so this checks the box's own
    // refusal as well.
    QInputMethodEvent composing(QStringLiteral("ра'"), {});
    QApplication::sendEvent(ui->text1(), &composing);
    QVERIFY(ui->text1()->document()->firstBlock().layout()->preeditAreaText().isEmpty());
    // A commit is sent apart from the composing, since it is the commit that would change the text
    // itself.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("á"));
    QApplication::sendEvent(ui->text1(), &committed);
    QCOMPARE(ui->text1()->toPlainText(), before);
    QCOMPARE(form->OutputText(), std::string(velkora::AssignmentText));
}

// Makes a main() that creates the QApplication and runs the class. The .moc include below is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
