// MainForm: the window, its controls, and the CatalogueView over them.
#include "window/main_form.h"

#include "core/catalogue.h"
#include "window/accessibility.h"
#include "window/assignment_text.h"
#include "window/caption_clear_style.h"
#include "window/continent_option.h"
#include "window/contrast.h"
#include "window/focus_ring.h"
#include "window/pick_announcer.h"
#include "window/report_box.h"
#include "window/screen_fit.h"
#include "window/snake_list.h"
#include "window/snake_list_accessible.h"
#include "window/twips.h"
#include "window/utf8_text.h"
#include "window/window_font.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>

#include <utility>

namespace velkora {

namespace {

const QColor WindowColour(192, 192, 255);
const QColor LabelColour(255, 192, 128);
const QColor OptionColour(192, 64, 0);

constexpr QSize ClientTwips(6975, 5175);

constexpr TwipRect Label1Twips[2] = {{960, 0, 4095, 375}, {3120, 600, 3615, 375}};
constexpr TwipRect Frame1Twips = {120, 480, 2655, 2175};
constexpr TwipRect List1Twips[2] = {{3120, 960, 3615, 1485}, {6120, 1680, 495, 915}};
constexpr TwipRect Text1Twips = {120, 2760, 6735, 2295};
// In the frame's coordinates.
constexpr TwipRect Option1Twips(int k) {
    return {120, 300 + 300 * k, 2415, 300};
}

// Labels and the frame's caption read at least as AA asks of 12 pt text; the options at least
// as well as black does on their red, which is a little less.
constexpr double LabelContrast = 4.5;
const double OptionContrast = ContrastRatio(Qt::black, OptionColour);
// A control's boundary, such as an option's circle, is seen at 3:1.
constexpr double BoundaryContrast = 3.0;

// The window's colour would otherwise reach the frames and scroll bars of these controls.
void KeepSystemBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QApplication::palette(widget).color(QPalette::Window));
    widget->setPalette(palette);
}

// The box's text: line breaks, never a stray mark for a CR.
QString AsShown(const std::string& text) {
    QString shown = ToQt(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

// Lines read as sentences; a line that ends in a colon runs on into the next.
QString SpokenReport(const QString& shown) {
    QString spoken;
    const QStringList lines = shown.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (!spoken.isEmpty()) {
            spoken += spoken.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(". ");
        }
        spoken += line;
    }
    return spoken.isEmpty() ? spoken : spoken + u'.';
}

QScreen* ScreenToOpenOn() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

} // namespace

MainForm::MainForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    // A plain top-level QWidget is a "filler" to AT-SPI, so a screen reader finds no title bar.
    MakeAccessibleAs(staticMetaObject, WidgetWithRole<QAccessible::Window>);
    MakeAccessibleAs(SnakeList::staticMetaObject, [](QObject* list) -> QAccessibleInterface* {
        return new SnakeListAccessible(static_cast<SnakeList*>(list));
    });
    setWindowTitle(QStringLiteral("https://velkora.example.org  Велкора"));
    setFont(WindowFont());

    CreateControls();
    ApplyColours();
    UseCaptionClearStyle();

    QScreen* screen = ScreenToOpenOn();
    const qreal dpiX = screen->logicalDotsPerInchX();
    const qreal dpiY = screen->logicalDotsPerInchY();
    PlaceControls(dpiX, dpiY);
    const QSize client =
        ToPixels({0, 0, ClientTwips.width(), ClientTwips.height()}, dpiX, dpiY).size();
    setFixedSize(client);
    move(CentredPosition(client, screen->availableGeometry()));
    new ScreenFit(*this);

    SetFocusOrder();
    BindNotifications();
}

MainForm::~MainForm() = default;

void MainForm::CreateControls() {
    const std::array<QString, 2> labelTexts{QStringLiteral("Велкора"),
                                            QStringLiteral("Вид отровна змия")};
    for (std::size_t i = 0; i < label1_.size(); ++i) {
        auto* label = new QLabel(labelTexts[i], this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label1_[i] = label;
    }

    frame1_ = new QGroupBox(QStringLiteral("Континенти"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setAccessibleName(QStringLiteral("Континенти"));
    for (std::size_t k = 0; k < option1_.size(); ++k) {
        auto* option = new ContinentOption(ToQt(Continents[k]), frame1_);
        option->setObjectName(QStringLiteral("Option1(%1)").arg(k));
        option1_[k] = option;
    }

    snakeList_ = new SnakeList(this);
    snakeList_->setObjectName(QStringLiteral("List1(0)"));
    snakeList_->setAccessibleName(QStringLiteral("Вид отровна змия"));
    label1_[1]->setBuddy(snakeList_);

    // A window of its own that is never created: a hidden child would still be listed, as an
    // invisible object, to assistive technology.
    codeList_ = new QListWidget(this);
    codeList_->setWindowFlags(Qt::Window);
    codeList_->setFont(font()); // windows do not take their parent's font
    codeList_->setObjectName(QStringLiteral("List1(1)"));
    codeList_->setFocusPolicy(Qt::NoFocus);
    codeList_->setSortingEnabled(false);
    codeList_->hide();

    QStringList names;
    QStringList codes;
    for (const Snake& snake : Snakes) {
        names.append(ToQt(snake.Name));
        codes.append(ToQt(snake.Code));
    }
    snakeList_->addItems(names);
    codeList_->addItems(codes);

    text1_ = new ReportBox(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(QStringLiteral("Справка"));
    text1_->setReadOnly(true);
    // Caret navigation lets a screen reader read the report line by line.
    text1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text1_->setTabChangesFocus(true);
    text1_->setUndoRedoEnabled(false);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text1_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ShowOutput(std::string(AssignmentText));
    announcer_ = new PickAnnouncer(this);

    // The styles' own focus marks are faint or missing on these colours. The ring's outer
    // pixel lies on the window's colour, the label's or, between the options, their red.
    auto* rings = new FocusRings(*this, {WindowColour, LabelColour, OptionColour});
    for (const ContinentOption* option : option1_) {
        rings->Add(*option);
    }
    rings->Add(*snakeList_);
    rings->Add(*text1_);
}

void MainForm::UseCaptionClearStyle() {
    QStyle* previous = frame1_->style();
    const QString name = QApplication::style()->name();
    // A style that the program was handed ready-made has no name to make another by.
    CaptionClearStyle* style = name.isEmpty() ? nullptr : new CaptionClearStyle(name);
    if (style != nullptr) {
        style->setParent(frame1_);
    }
    frame1_->setStyle(style);
    if (previous != QApplication::style()) {
        previous->deleteLater();
    }
}

void MainForm::ApplyColours() {
    if (applyingColours_) {
        return;
    }
    const QScopedValueRollback guard(applyingColours_, true);
    PaintOnFixedBackground(this, WindowColour, LabelContrast, {});
    for (QLabel* label : label1_) {
        PaintOnFixedBackground(label, LabelColour, LabelContrast, {QPalette::WindowText});
    }
    // Styles draw a group box's caption in either of these roles.
    PaintOnFixedBackground(frame1_, WindowColour, LabelContrast,
                           {QPalette::WindowText, QPalette::Text});
    for (ContinentOption* option : option1_) {
        PaintOnFixedBackground(option, OptionColour, OptionContrast, {QPalette::WindowText});
        // The indicator is drawn on the theme's base or button colour (as the style has it),
        // in its text colour: not the caption's, which the frame would hand down. A dark
        // theme's colours are hardly seen on the red: white is, and it looks unpicked, where
        // black would look like a dot; the dot keeps to what reads on it.
        const QPalette theme = QApplication::palette(option);
        QPalette palette = option->palette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor base = ReadableTextColour(theme.color(group, QPalette::Base), OptionColour,
                                                   BoundaryContrast);
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Button,
                             ReadableTextColour(theme.color(group, QPalette::Button), OptionColour,
                                                BoundaryContrast));
            palette.setColor(
                group, QPalette::Text,
                ReadableTextColour(theme.color(group, QPalette::Text), base, BoundaryContrast));
        }
        option->setPalette(palette);
    }
    KeepSystemBackground(snakeList_);
    KeepSystemBackground(text1_);
}

void MainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new theme while the window is open reaches it as a change of its own palette, and so
    // does the window's own setPalette in applyColours, which must not start it again.
    if (event->type() == QEvent::PaletteChange) {
        ApplyColours();
    }
    // So does a new style, which the frame's own style must follow.
    if (event->type() == QEvent::StyleChange && frame1_ != nullptr) {
        UseCaptionClearStyle();
    }
}

void MainForm::PlaceControls(qreal dpiX, qreal dpiY) {
    for (std::size_t i = 0; i < label1_.size(); ++i) {
        label1_[i]->setGeometry(ToPixels(Label1Twips[i], dpiX, dpiY));
    }
    frame1_->setGeometry(ToPixels(Frame1Twips, dpiX, dpiY));
    for (std::size_t k = 0; k < option1_.size(); ++k) {
        option1_[k]->setGeometry(ToPixels(Option1Twips(static_cast<int>(k)), dpiX, dpiY));
    }
    snakeList_->setGeometry(ToPixels(List1Twips[0], dpiX, dpiY));
    codeList_->resize(ToPixels(List1Twips[1], dpiX, dpiY).size());
    text1_->setGeometry(ToPixels(Text1Twips, dpiX, dpiY));
}

void MainForm::SetFocusOrder() {
    // Text box, the first four options, the list, then the last two options; labels, the
    // frame and the hidden list take no focus.
    const std::array<QWidget*, 8> chain{text1_,      option1_[0], option1_[1], option1_[2],
                                        option1_[3], snakeList_,  option1_[4], option1_[5]};
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i], chain[i + 1]);
    }
    text1_->setFocus(Qt::OtherFocusReason);
}

void MainForm::BindNotifications() {
    // Changes made from code raise these too; the controller's guard drops them, and
    // AnnouncePick waits for the handler they were raised in.
    connect(snakeList_, &SnakeList::SelectionMoved, this, [this] {
        controller_.OnListClick();
        AnnouncePick();
    });
    for (std::size_t k = 0; k < option1_.size(); ++k) {
        connect(option1_[k], &ContinentOption::Picked, this, [this, k] {
            controller_.OnOptionClick(static_cast<std::int16_t>(k));
            AnnouncePick();
        });
    }
}

void MainForm::AnnouncePick() {
    // Inside a running handler the pick is not over; a handler that returned at once showed
    // no report, and a screen reader hears each report once.
    if (controller_.State().UpdateSource != RunningHandler::Idle ||
        !std::exchange(reportToAnnounce_, false)) {
        return;
    }
    // In the list the announcement, which cuts off the screen reader's own words for the
    // entry, names the snake too.
    const QString report = SpokenReport(AsShown(outputText_));
    const std::int16_t picked = SelectedSnake();
    announcer_->Announce(snakeList_->hasFocus() && picked != NoSnakeSelected
                             ? snakeList_->item(picked)->text() + QStringLiteral(". ") + report
                             : report);
}

std::int16_t MainForm::SnakeCount() const {
    return static_cast<std::int16_t>(snakeList_->count());
}

std::string MainForm::SnakeName(std::int16_t position) const {
    return ToStd(snakeList_->item(position)->text());
}

std::string MainForm::SnakeContinentCode(std::int16_t position) const {
    return ToStd(codeList_->item(position)->text());
}

std::string MainForm::ContinentCaption(std::int16_t continent) const {
    return ToStd(option1_.at(static_cast<std::size_t>(continent))->text());
}

std::int16_t MainForm::SelectedSnake() const {
    // An assistive technology may select without moving the current entry, so ask the selection.
    const QModelIndexList rows = snakeList_->selectionModel()->selectedRows();
    return rows.isEmpty() ? NoSnakeSelected : static_cast<std::int16_t>(rows.constFirst().row());
}

void MainForm::SelectSnake(std::int16_t position) {
    snakeList_->SelectFromCode(position);
}

void MainForm::CheckContinent(std::int16_t continent) {
    if (continent >= 0 && static_cast<std::size_t>(continent) < option1_.size()) {
        option1_[static_cast<std::size_t>(continent)]->setChecked(true);
    }
}

std::string MainForm::OutputText() const {
    return outputText_;
}

void MainForm::SetOutputText(const std::string& text) {
    ShowOutput(text);
    // Only a pick's handler writes the box through the view.
    reportToAnnounce_ = true;
}

void MainForm::ShowOutput(const std::string& text) {
    outputText_ = text;
    text1_->setPlainText(AsShown(text));
}

} // namespace velkora
