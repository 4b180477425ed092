// The window as a newcomer would write it in plain Qt, the yardstick for whole-process start-up.
//
// The same widgets, texts, places and colours as the program's window, in "Times New Roman" 12,
// with nothing of the program's own: no window library, no font settings beyond the family and
// size, no icon, no checks before Qt starts.
#include "window/assignment_text.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

// Works on a copy of the widget's palette, so only the Window role differs when it is set back.
// The auto-fill flag makes a child paint that colour instead of letting its parent show through.
void Fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Makes a centred label on the orange ground both captions share. The parent owns the label, so
// the returned pointer may be ignored, as main() does, and must not be deleted while the parent
// still owns it.
QLabel* Label(const QString& text, const QRect& place, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    Fill(label, QColor(255, 192, 128));
    return label;
}

} // namespace

// The application object comes before any widget, as Qt requires, and the window, declared after
// it, is destroyed first. The window lives on the stack, but its children come from new with a
// parent and are deleted by the window's destructor.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain window  Велкора"));
    // Set on the window, the font reaches the children by inheritance; 12 is a size in points.
    window.setFont(QFont(QStringLiteral("Times New Roman"), 12));
    Fill(&window, QColor(192, 192, 255));
    window.setFixedSize(465, 345);

    Label(QStringLiteral("Велкора"), {64, 0, 273, 25}, &window);
    Label(QStringLiteral("Вид отровна змия"), {208, 40, 241, 25}, &window);

    auto* frame = new QGroupBox(QStringLiteral("Континенти"), &window);
    frame->setGeometry(8, 32, 177, 145);
    const QStringList continents{QStringLiteral("Австралия"), QStringLiteral("Азия"),
                                 QStringLiteral("Африка"),    QStringLiteral("Евразия"),
                                 QStringLiteral("Европа"),    QStringLiteral("Южна Америка")};
    for (int k = 0; k < continents.size(); ++k) {
        auto* option = new QRadioButton(continents[k], frame);
        // Rows are 20 pixels apart inside the frame: k = 2 gives y = 60. Sharing one parent makes
        // the radio buttons exclusive, and none is checked at the start.
        option->setGeometry(8, 20 + 20 * k, 161, 20);
        Fill(option, QColor(192, 64, 0));
    }

    auto* names = new QListWidget(&window);
    names->setGeometry(208, 64, 241, 99);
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
    auto* codes = new QListWidget(&window);
    // Splitting at the blanks gives 19 entries, one for each name above and in the same order.
    codes->addItems(QStringLiteral("4 2 0 0 5 0 0 1 1 1 2 1 1 0 1 4 0 3 5").split(u' '));
    codes->hide();

    auto* text = new QPlainTextEdit(&window);
    text->setGeometry(8, 184, 449, 153);
    text->setReadOnly(true);
    const std::string_view assignment = velkora::AssignmentText;
    // The length is passed explicitly because a string_view need not end in a null character. Each
    // CR LF pair then becomes a single line feed.
    text->setPlainText(QString::fromUtf8(assignment.data(), qsizetype(assignment.size()))
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    window.show();
    return QApplication::exec();
}
