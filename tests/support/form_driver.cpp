/*
 * Operates a MainForm through synthetic key, mouse and wheel events and reads back what is checked
 * or selected. Controls are looked up by object name on each use, and a missing one ends the test
 * run at once. Clicking a list entry first scrolls it into view by wheel events, checking its
 * visibility after each notch.
 */
#include "form_driver.h"

#include "core/catalogue.h"
#include "core/code_value.h"
#include "core/continent_report.h"
#include "core/headless_catalogue_view.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

namespace velkora::test {

QString Shown(const std::string& text) {
    return ToQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar letter : text) {
        // The key code comes from the capital and the text keeps the letter's case: "в" (U+0432)
        // is sent with key 0x0412 and text "в".
        const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(letter), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(letter), Qt::NoModifier);
    }
}

QWidget* FormDriver::control(const QString& name) const {
    QWidget* found = form_.findChild<QWidget*>(name);
    if (found == nullptr) {
        // qFatal ends the process, so the accessors below need no check for a missing control.
        qFatal("no control %s", qPrintable(name));
    }
    return found;
}

QRadioButton* FormDriver::option(int k) const {
    return qobject_cast<QRadioButton*>(control(QStringLiteral("Option1(%1)").arg(k)));
}

QListWidget* FormDriver::snakeList() const {
    return qobject_cast<QListWidget*>(control(QStringLiteral("List1(0)")));
}

QListWidget* FormDriver::codeList() const {
    return qobject_cast<QListWidget*>(control(QStringLiteral("List1(1)")));
}

QPlainTextEdit* FormDriver::text1() const {
    return qobject_cast<QPlainTextEdit*>(control(QStringLiteral("Text1")));
}

int FormDriver::checkedOption() const {
    int checked = -1;
    for (int k = 0; k < 6; ++k) {
        if (option(k)->isChecked()) {
            // A second checked button settles the answer, so the scan stops there.
            if (checked != -1) {
                return -2;
            }
            checked = k;
        }
    }
    return checked;
}

int FormDriver::selectedRow() const {
    const auto rows = snakeList()->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : (rows.isEmpty() ? -1 : -2);
}

void FormDriver::clickEntry(int row, Qt::KeyboardModifiers modifiers) const {
    QListWidget* list = snakeList();
    // An entry whose top is above the viewport needs the wheel turned up, any other down. The
    // bound of one notch per entry keeps a list that does not scroll from looping forever.
    for (int notch = 0; notch < list->count() && !entryFullyVisible(row); ++notch) {
        rollWheel(list->visualItemRect(list->item(row)).top() < 0 ? 1 : -1);
    }
    if (!entryFullyVisible(row)) {
        qFatal("the wheel does not bring entry %d into view", row);
    }
    // Item rectangles are relative to the viewport and shift with scrolling, so this one is taken
    // only after the wheel has stopped.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void FormDriver::rollWheel(int notches) const {
    QWidget* viewport = snakeList()->viewport();
    const QPointF position = QRectF(viewport->rect()).center();
    QWheelEvent wheel(position, viewport->mapToGlobal(position), QPoint(),
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so clickEntry can test visibility straight after.
    QApplication::sendEvent(viewport, &wheel);
}

bool FormDriver::entryFullyVisible(int row) const {
    QListWidget* list = snakeList();
    // A row cut off at an edge does not count as visible, which keeps the centre that clickEntry
    // aims at inside the viewport.
    return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
}

void FormDriver::clickOption(int k) const {
    QRadioButton* button = option(k);
    // Four pixels in from the right edge at half height: a button of 100 × 20 is clicked at (96,
    // 10).
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      QPoint(button->width() - 4, button->height() / 2));
}

} // namespace velkora::test
