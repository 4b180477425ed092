#pragma once

#include "tests/support/catalogue_answers.h"
#include "window/main_form.h"
#include "window/utf8_text.h"

#include <QString>

#include <string>
#include <string_view>

class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace velkora::test {

// A text as the box shows it: line breaks without their CR.
QString Shown(const std::string& text);
// QTest::keyClicks handles ASCII only; this sends each letter as a Cyrillic keyboard would.
void TypeText(QWidget* widget, const QString& text);

// Finds a MainForm's controls by their object names and uses them as a user would.
class FormDriver {
public:
    explicit FormDriver(MainForm& form)
        : form_(form) {}

    QWidget* control(const QString& name) const;
    template <typename T> T* find(const QString& name) const {
        return qobject_cast<T*>(control(name));
    }
    QRadioButton* option(int k) const;
    QListWidget* snakeList() const;
    QListWidget* codeList() const;
    QPlainTextEdit* text1() const;

    // The one checked option, -1 for none, -2 for more than one.
    int checkedOption() const;
    // The one selected entry, -1 for none, -2 for more than one.
    int selectedRow() const;

    // Rolls the wheel over the list until the entry is in view, as a pupil would, then clicks it.
    void clickEntry(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // Turns the wheel over the list's viewport by that many notches in one event: up for a
    // positive count, down for a negative one.
    void rollWheel(int notches) const;
    // Whether the viewport shows the whole of the entry.
    bool entryFullyVisible(int row) const;
    // Far from the circle and the caption: the whole coloured button takes the click.
    void clickOption(int k) const;

private:
    MainForm& form_;
};

} // namespace velkora::test
