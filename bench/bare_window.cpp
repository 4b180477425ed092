/*
 * Builds one window and its child widgets from literal texts, colours and coordinates, and returns
 * it unshown, so the caller decides when show() runs. The children are placed by setGeometry
 * without a layout, inside a window of fixed size. No signal is connected, so picking an option or
 * a name changes nothing elsewhere. The returned pointer owns the window, and the window deletes
 * its children.
 */
#include "bare_window.h"

#include "window/assignment_text.h"
#include "window/utf8_text.h"
#include "window/window_font.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Changes a copy of the palette and sets it back, leaving the other colour roles alone. Auto-fill
// is needed too: without it a child widget such as a label does not paint its Window colour.
void Fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

std::unique_ptr<QWidget> MakeBareWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Bare window  Велкора"));
    // The form's own font and rendering settings, so that the comparison shows what the form
    // itself adds.
    window->setFont(velkora::WindowFont());
    Fill(window.get(), QColor(192, 192, 255));
    window->setFixedSize(465, 345);

    auto* title = new QLabel(QStringLiteral("Велкора"), window.get());
    title->setGeometry(64, 0, 273, 25);
    title->setAlignment(Qt::AlignCenter);
    Fill(title, QColor(255, 192, 128));
    auto* caption = new QLabel(QStringLiteral("Вид отровна змия"), window.get());
    caption->setGeometry(208, 40, 241, 25);
    caption->setAlignment(Qt::AlignCenter);
    Fill(caption, QColor(255, 192, 128));

    auto* frame = new QGroupBox(QStringLiteral("Континенти"), window.get());
    frame->setGeometry(8, 32, 177, 145);
    const QStringList continents{QStringLiteral("Австралия"), QStringLiteral("Азия"),
                                 QStringLiteral("Африка"),    QStringLiteral("Евразия"),
                                 QStringLiteral("Европа"),    QStringLiteral("Южна Америка")};
    for (int k = 0; k < continents.size(); ++k) {
        auto* option = new QRadioButton(continents[k], frame);
        // Coordinates are relative to the frame: option 0 starts at y = 20 and option 5 at y =
        // 120, ending at 140 within the frame's 145.
        option->setGeometry(8, 20 + 20 * k, 161, 20);
        Fill(option, QColor(192, 64, 0));
    }

    auto* names = new QListWidget(window.get());
    names->setGeometry(208, 64, 241, 99);
    // Lets the view measure one row and use that size for the rest.
    names->setUniformItemSizes(true);
    names->addItems({QStringLiteral("Аспида"), QStringLiteral("Бумсланг"),
                     QStringLiteral("Бунгароиден хоплоцефал"), QStringLiteral("Демансии"),
                     QStringLiteral("Златна змия"), QStringLiteral("Източна псевдоная"),
                     QStringLiteral("Континентален тайпан"), QStringLiteral("Крайт"),
                     QStringLiteral("Кралска кобра"), QStringLiteral("Летяща змия"),
                     QStringLiteral("Мамба"), QStringLiteral("Мангшанска куфия"),
                     QStringLiteral("Многоивичест крайт"), QStringLiteral("Мулга"),
                     QStringLiteral("Очиларка -  Индийска кобра"), QStringLiteral("Пепелянка"),
                     QStringLiteral("Тайпан"), QStringLiteral("Усойница"),
                     QStringLiteral("Ярара")});
    // Row for row beside the names: row 4, "Златна змия", has code 5, the index of "Южна Америка".
    // Without hide() this child would appear with its parent.
    auto* codes = new QListWidget(window.get());
    codes->addItems(QStringLiteral("4 2 0 0 5 0 0 1 1 1 2 1 1 0 1 4 0 3 5").split(u' '));
    codes->hide();

    auto* text = new QPlainTextEdit(window.get());
    text->setGeometry(8, 184, 449, 153);
    text->setReadOnly(true);
    text->setPlainText(velkora::ToQt(velkora::AssignmentText)
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return window;
}
