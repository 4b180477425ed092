// A plain Qt window with the same controls and texts as the program, written the usual way:
// the two labels, radio buttons in a group box that pick on toggle, a QListWidget, the code
// list as a hidden child, a read-only text box. The yardstick for how soon a screen reader
// speaks (bench/speech_latency.py).
#include "core/catalogue.h"
#include "window/utf8_text.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

// Builds the controls first, then connects the handlers, then lays out and orders the focus. A
// pick in the list goes through the radio buttons, so the report is written from one place.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference  Велкора"));
    auto* text = new QPlainTextEdit(&window);
    text->setReadOnly(true);
    text->setTabChangesFocus(true);
    text->setAccessibleName(QStringLiteral("Справка"));
    auto* title = new QLabel(QStringLiteral("Велкора"), &window);
    auto* listLabel = new QLabel(QStringLiteral("Вид отровна змия"), &window);
    auto* group = new QGroupBox(QStringLiteral("Континенти"), &window);
    auto* options = new QVBoxLayout(group);
    // A button's position here is its continent's index in Continents, which both handlers below
    // rely on.
    std::array<QRadioButton*, 6> buttons{};
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        buttons[k] = new QRadioButton(velkora::ToQt(velkora::Continents[k]), group);
        options->addWidget(buttons[k]);
    }
    auto* list = new QListWidget(&window);
    list->setAccessibleName(QStringLiteral("Вид отровна змия"));
    for (const velkora::Snake& snake : velkora::Snakes) {
        list->addItem(velkora::ToQt(snake.Name));
    }
    auto* codes = new QListWidget(&window);
    for (const velkora::Snake& snake : velkora::Snakes) {
        codes->addItem(velkora::ToQt(snake.Code));
    }
    codes->hide();
    // Replaces the whole text with the continent's name and its snakes in table order. For
    // continent 3 the code sought is "3", which gives "Евразия" and the single snake "Усойница".
    const auto report = [text](std::size_t continent) {
        QString shown = QStringLiteral("Избран континент: ") +
                        velkora::ToQt(velkora::Continents[continent]) +
                        QStringLiteral("\nВидове отровни змии:\n");
        for (const velkora::Snake& snake : velkora::Snakes) {
            if (snake.Code == std::to_string(continent)) {
                shown += velkora::ToQt(snake.Name) + u'\n';
            }
        }
        text->setPlainText(shown);
    };
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        // Checking one button unchecks another, and both emit toggled; only the one switched on
        // may report. The captures are copies, since k changes with the loop.
        QObject::connect(buttons[k], &QRadioButton::toggled, &window, [=](bool on) {
            if (on) {
                report(k);
            }
        });
    }
    // Rows match Snakes because the list was filled in that order. Row 17 has code "3", so button
    // 3 is checked and its toggled signal writes the report. If that button is already checked, no
    // signal follows and the text stays as it is.
    QObject::connect(list, &QListWidget::currentRowChanged, &window, [=](int row) {
        const std::string code(velkora::Snakes.at(static_cast<std::size_t>(row)).Code);
        const std::size_t continent = static_cast<std::size_t>(std::stoi(code));
        buttons[continent]->setChecked(true);
    });
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(title);
    layout->addWidget(group);
    layout->addWidget(listLabel);
    layout->addWidget(list);
    layout->addWidget(text);
    // Each call places its second widget after its first, so the calls follow the chain from its
    // head: text box, the six buttons, then the list.
    QWidget::setTabOrder(text, buttons[0]);
    for (std::size_t k = 0; k + 1 < buttons.size(); ++k) {
        QWidget::setTabOrder(buttons[k], buttons[k + 1]);
    }
    QWidget::setTabOrder(buttons.back(), list);
    window.resize(465, 345);
    window.show();
    // Keyboard focus starts at the head of the tab chain, in the text box.
    text->setFocus();
    return QApplication::exec();
}
