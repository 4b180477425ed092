#include "form_driver.h"
#include "form_fixture.h"
#include "window/main_form.h"
#include "window/program_icon.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

using velkora::MainForm;
using namespace velkora::test;

namespace {
struct Look;
class UnderLook;
} // namespace

// What the window looks like: its controls at their places, colours, font and icon, readable under
// any theme, no text clipped.
class tst_Look : public FormFixture {
    Q_OBJECT

private Q_SLOTS:
    void hasAHamburgerIconIn256Colours();
    void placesEveryControlAtItsTwips_data();
    void placesEveryControlAtItsTwips();
    void paintsItsColours_data();
    void paintsItsColours();
    void staysReadableUnderTheDesktopsTheme_data();
    void staysReadableUnderTheDesktopsTheme();
    void usesTimesNewRomanTwelvePoints();
    void clipsNoText();
    void showsWhereTheKeyboardIs_data();
    void showsWhereTheKeyboardIs();
    void showsNoFocusWithoutTheKeyboard();
    void showsTheUncheckedCirclesOnTheirPanel_data();
    void showsTheUncheckedCirclesOnTheirPanel();
    void keepsTheFramesCaptionOffTheFirstOption_data();
    void keepsTheFramesCaptionOffTheFirstOption();
    void followsAStyleChosenWhileOpen();
    void savesAScreenshot();

private:
    // The window opened anew under the look, until the object goes.
    std::unique_ptr<UnderLook> openUnder(const Look& look);
};

void tst_Look::hasAHamburgerIconIn256Colours() {
    const QIcon icon = velkora::ProgramIcon();
    QVERIFY(!icon.isNull());
    // The list of sizes is compared whole, so an additional size fails just as a missing one does.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    // Loaded from the resource itself, because a pixmap taken from the icon would not tell whether
    // the file is stored with a colour table.
    const QImage picture(QStringLiteral(":/icons/velkora-32.png"));
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QVERIFY(picture.colorCount() <= 256);
    QVERIFY(picture.pixelColor(16, 20).alpha() > 0); // the patty
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);   // a transparent corner
}

// A twip is 1/1440 inch, so at 96 dpi 15 of them make a pixel. Frame1 at 120, 480 with 2655 by
// 2175 is therefore expected at 8, 32 with 177 by 145 pixels. The options are given relative to
// the frame that holds them, and the empty name stands for the form.
void tst_Look::placesEveryControlAtItsTwips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Label1(0)") << QStringLiteral("Label1(0)") << QRect(960, 0, 4095, 375);
    QTest::newRow("Frame1") << QStringLiteral("Frame1") << QRect(120, 480, 2655, 2175);
    for (int k = 0; k < 6; ++k) {
        QTest::addRow("Option1(%d)", k)
            << QStringLiteral("Option1(%1)").arg(k) << QRect(120, 300 + 300 * k, 2415, 300);
    }
    QTest::newRow("Label1(1)") << QStringLiteral("Label1(1)") << QRect(3120, 600, 3615, 375);
    QTest::newRow("List1(0)") << QStringLiteral("List1(0)") << QRect(3120, 960, 3615, 1485);
    QTest::newRow("Text1") << QStringLiteral("Text1") << QRect(120, 2760, 6735, 2295);
    QTest::newRow("client") << QString() << QRect(0, 0, 6975, 5175);
}

void tst_Look::placesEveryControlAtItsTwips() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    // The division by 15 below holds at 96 dpi alone, so another density skips the test instead of
    // failing it.
    if (form->logicalDpiX() != 96 || form->logicalDpiY() != 96) {
        QSKIP("positions are given for 96 dpi");
    }
    QWidget* widget = name.isEmpty() ? form.get() : ui->find<QWidget>(name);
    // Where the form stands on the screen does not matter here, so it is given the origin and its
    // size alone is compared.
    const QRect actual = name.isEmpty() ? QRect(QPoint(0, 0), form->size()) : widget->geometry();
    const QRect expected(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    // One pixel either way is accepted, which leaves room for rounding in the layout.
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

void tst_Look::paintsItsColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("window") << QString() << QColor(192, 192, 255);
    QTest::newRow("Label1(0)") << QStringLiteral("Label1(0)") << QColor(255, 192, 128);
    QTest::newRow("Label1(1)") << QStringLiteral("Label1(1)") << QColor(255, 192, 128);
    for (int k = 0; k < 6; ++k) {
        QTest::addRow("Option1(%d)", k)
            << QStringLiteral("Option1(%1)").arg(k) << QColor(192, 64, 0);
    }
}

// Sampled close to each control's top-right corner, away from its text.
void tst_Look::paintsItsColours() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    const QImage shot = form->grab().toImage();
    // The picture holds ratio times as many pixels as the form in each direction. At ratio 2 the
    // form's point 3, 3 is found at 6, 6.
    const qreal ratio = shot.devicePixelRatio();
    QPoint at(3, 3);
    if (!name.isEmpty()) {
        QWidget* widget = ui->find<QWidget>(name);
        at = widget->mapTo(form.get(), QPoint(widget->width() - 3, 2));
    }
    const QColor actual = shot.pixelColor(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
    // rgb() leaves the alpha channel out of the comparison.
    QCOMPARE(actual.rgb(), colour.rgb());
}

namespace {

// Where an option button draws its caption: beside its indicator, in its own coordinates.
QRect CaptionArea(QRadioButton* button) {
    // The room for the caption depends on the style and the button's state, so the style is asked
    // instead of an indicator width being assumed.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
}

} // namespace

namespace {

// WCAG 2, written out here rather than taken from the window.
double Contrast(const QColor& a, const QColor& b) {
    // Turns a stored colour channel, from 0 to 1, into linear light: a straight piece near black,
    // a power curve above it.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour is always the numerator, so the arguments may come in either order. Equal
    // colours give 1, black and white give (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Of a region of a picture: its commonest colour, taken as the background, and the pixel that
// stands out from it most, which is the core of a glyph's stroke.
std::pair<QColor, QColor> BackgroundAndStroke(const QImage& shot, const QRect& region) {
    // Counts the pixels of each colour. The region needs at least one pixel, since the search
    // below takes an entry from this map.
    std::map<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            ++counts[shot.pixel(x, y)];
        }
    }
    const QColor background(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first);
    // Starts from the background itself, so a region of a single colour returns it twice and its
    // contrast is 1, below any floor used here. A caption that is not drawn at all therefore
    // fails.
    QColor stroke = background;
    for (const auto& [rgb, count] : counts) {
        if (Contrast(QColor(rgb), background) > Contrast(stroke, background)) {
            stroke = QColor(rgb);
        }
    }
    return {background, stroke};
}

double TextContrast(const QImage& shot, const QRect& region) {
    const auto [background, stroke] = BackgroundAndStroke(shot, region);
    return Contrast(stroke, background);
}

QColor StrokeColour(const QImage& shot, const QRect& region) {
    return BackgroundAndStroke(shot, region).second;
}

QPalette DarkPalette() {
    // The constructor derives a full palette from one colour, so roles that are not set below
    // still get values that suit a dark theme.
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
    p.setColor(QPalette::Text, QColor(255, 255, 0));
    p.setColor(QPalette::Button, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0, 255, 255));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

} // namespace

void tst_Look::staysReadableUnderTheDesktopsTheme_data() {
    QTest::addColumn<QPalette>("theme");
    QTest::addColumn<QPalette>("before"); // the theme the window opened under
    QTest::addColumn<bool>("whileOpen");
    // Read while the rows are made, before one of them has replaced the application's palette.
    const QPalette light = QApplication::palette();
    QTest::newRow("light") << light << light << false;
    QTest::newRow("light, chosen while open") << light << DarkPalette() << true;
    QTest::newRow("dark") << DarkPalette() << light << false;
    QTest::newRow("dark, chosen while open") << DarkPalette() << light << true;
    QTest::newRow("high contrast") << HighContrastPalette() << light << false;
    QTest::newRow("high contrast, chosen while open") << HighContrastPalette() << light << true;
}

void tst_Look::staysReadableUnderTheDesktopsTheme() {
    QFETCH(QPalette, theme);
    QFETCH(QPalette, before);
    QFETCH(bool, whileOpen);
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    const auto openUnder = [this](const QPalette& palette) {
        cleanup();
        QApplication::setPalette(palette);
        init();
    };
    openUnder(whileOpen ? before : theme);
    // As a pupil sees it: a theme may have other colours for a window in the background (GTK's
    // backdrop, from Qt 6.5 on), which the window makes readable too.
    activate();
    ui->clickEntry(0); // a report in the box, a selected entry and a checked option, too
    if (whileOpen) {
        QApplication::setPalette(theme);
    }
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const auto pixels = [&](QWidget* widget, QRect rect) {
        rect.translate(widget->mapTo(form.get(), QPoint(0, 0)));
        return QRect(qRound(rect.x() * ratio), qRound(rect.y() * ratio),
                     qRound(rect.width() * ratio), qRound(rect.height() * ratio));
    };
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
    QVERIFY(checked->isChecked());
    QStyleOptionButton indicator;
    indicator.initFrom(checked);
    regions.append({QStringLiteral("Option1(4)'s indicator"),
                    pixels(checked, checked->style()->subElementRect(
                                        QStyle::SE_RadioButtonIndicator, &indicator, checked)),
                    3.0});
    QListWidget* list = ui->snakeList();
    // An entry that is not highlighted, and the box's text.
    regions.append({QStringLiteral("List1(0)"),
                    pixels(list->viewport(), list->visualItemRect(list->item(1))), 4.5});
    regions.append({QStringLiteral("Text1"),
                    pixels(ui->text1()->viewport(), ui->text1()->viewport()->rect()), 4.5});
    for (const Region& region : regions) {
        const double contrast = TextContrast(shot, region.area);
        QVERIFY2(contrast >= region.floor - 0.01, qPrintable(QStringLiteral("%1: %2:1, under %3:1")
                                                                 .arg(region.name)
                                                                 .arg(contrast, 0, 'f', 2)
                                                                 .arg(region.floor, 0, 'f', 2)));
    }
    // Where the theme's own text reads well enough, it is kept: the light theme's captions
    // are its text colour, not white, which would read better still.
    if (theme == light) {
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
    activate();
    ui->clickEntry(0);
    QApplication::processEvents();
    const QImage reference = form->grab().toImage();
    QCOMPARE(shot.size(), reference.size());
    for (const Region& region : regions) {
        QVERIFY2(shot.copy(region.area) == reference.copy(region.area),
                 qPrintable(region.name + QStringLiteral(" differs from a window opened so")));
    }
    QCOMPARE(shot, reference);
}

void tst_Look::usesTimesNewRomanTwelvePoints() {
    // Under a font environment of the test's own, exactly the face it names; on the
    // machine's own fonts, the metric-compatible face that fonts-liberation2 brings.
    const QString expected = qEnvironmentVariable("VELKORA_EXPECT_FONT");
    const QStringList accepted =
        expected.isEmpty()
            ? QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}
            : QStringList{expected};
    // The options sit inside Frame1 and are not direct children of the form, so one of them is
    // added by hand, and the form itself as well.
    const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                                     << ui->option(0) << form.get();
    for (QWidget* widget : controls) {
        // QFontInfo tells which face was really found, where QFont would repeat what was asked
        // for.
        const QFontInfo info(widget->font());
        QVERIFY2(accepted.contains(info.family()),
                 qPrintable(widget->objectName() + QStringLiteral(": ") + info.family()));
        QCOMPARE(info.pointSize(), 12);
        QCOMPARE(info.weight(), int(QFont::Normal));
        QVERIFY(!info.italic());
        QVERIFY(!info.underline());
        QVERIFY(QFontMetrics(widget->font()).inFont(QChar(u'Ж')));
    }
}

// Whatever the scale, every caption fits its control whole.
void tst_Look::clipsNoText() {
    for (int i = 0; i < 2; ++i) {
        auto* label = ui->find<QLabel>(QStringLiteral("Label1(%1)").arg(i));
        // The width comes from the drawn text, but the height is taken from the font, so that room
        // is left for its tallest letters.
        const QRect needed = label->fontMetrics().boundingRect(label->text());
        QVERIFY2(needed.width() <= label->contentsRect().width() &&
                     label->fontMetrics().height() <= label->contentsRect().height(),
                 qPrintable(label->objectName()));
    }
    for (int k = 0; k < 6; ++k) {
        QRadioButton* button = ui->option(k);
        const QRect contents = CaptionArea(button);
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        // right() is the last column inside the rectangle, so it has to be less than the width,
        // not equal to it.
        QVERIFY2(needed <= contents.width() && contents.right() < button->width(),
                 qPrintable(button->text()));
        QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(button->text()));
    }
    QListWidget* list = ui->snakeList();
    for (int row = 0; row < list->count(); ++row) {
        const int needed = list->fontMetrics().horizontalAdvance(list->item(row)->text());
        QVERIFY2(needed <= list->viewport()->width(), qPrintable(list->item(row)->text()));
    }
    auto* frame = ui->find<QGroupBox>(QStringLiteral("Frame1"));
    QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width());
    // By the table of twips option 5 ends at pixel row 120 + 20 - 1 = 139, in a frame 145 high.
    QVERIFY(ui->option(5)->geometry().bottom() < frame->height());
}

namespace {

// A look the window may open under: a style, and the palette of the desktop's theme.
struct Look {
    QString style;
    QString palette; // "own", "dark" or "high contrast"
};

// The styles every Qt has, Breeze where it is installed, and the one the test started with,
// which a platform theme (GTK's, say) may have chosen.
QStringList StylesToLookAt() {
    QStringList styles{QStringLiteral("fusion"), QStringLiteral("windows"),
                       QStringLiteral("breeze")};
    const QString started = QApplication::style()->name().toLower();
    if (!styles.contains(started)) {
        styles.append(started);
    }
    return styles;
}

// Rows of every look, after a first column "look".
void AddLookRows(const std::function<void(const QString&, const Look&)>& addRow) {
    for (const QString& style : StylesToLookAt()) {
        for (const QString& palette :
             {QStringLiteral("own"), QStringLiteral("dark"), QStringLiteral("high contrast")}) {
            addRow(style + u' ' + palette, Look{style, palette});
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(Look)

namespace {

// Opens the window anew under the look, and puts the test's look back when it goes.
class UnderLook {
public:
    UnderLook(const Look& look, const std::function<void()>& close,
              const std::function<void()>& open)
        : startStyle_(QApplication::style()->name())
        , startPalette_(QApplication::palette())
        , close_(close)
        , open_(open) {
        close_();
        if (!QStyleFactory::keys().contains(look.style, Qt::CaseInsensitive)) {
            available_ = false;
            return;
        }
        QApplication::setStyle(look.style);
        if (look.palette == u"dark") {
            QApplication::setPalette(DarkPalette());
        } else if (look.palette == u"high contrast") {
            QApplication::setPalette(HighContrastPalette());
        } else if (QApplication::style()->name().compare(startStyle_, Qt::CaseInsensitive) == 0) {
            QApplication::setPalette(startPalette_);
        } else {
            QApplication::setPalette(QApplication::style()->standardPalette());
        }
        open_();
    }
    ~UnderLook() {
        close_();
        QApplication::setStyle(startStyle_);
        QApplication::setPalette(startPalette_);
        open_();
    }
    UnderLook(const UnderLook&) = delete;
    UnderLook& operator=(const UnderLook&) = delete;

    bool available() const { return available_; }

private:
    QString startStyle_;
    QPalette startPalette_;
    std::function<void()> close_;
    std::function<void()> open_;
    bool available_ = true;
};

// A widget's rectangle in the device pixels of a grab of its window.
QRect DevicePixels(QWidget* widget, const QRect& rect, qreal ratio) {
    const QRect inWindow = rect.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
    return {qRound(inWindow.x() * ratio), qRound(inWindow.y() * ratio),
            qRound(inWindow.width() * ratio), qRound(inWindow.height() * ratio)};
}

// How the focus shows along the edges of a control, from grabs of the window with the focus on
// it and elsewhere. Each line across an edge, from a little outside to a little inside, passes
// where it crosses a stroke of one colour, at least one logical pixel thick, that is new (it
// differs from the unfocused look by 3:1 or more somewhere) and stands out by 3:1 or more from
// what lies beside it, on one side at least: as an outline does from the window around it,
// also where the text inside comes up to it.
struct FocusFigures {
    double passing = 1.0;      // the share of the lines that pass, on its worst edge
    double medianChange = 1.0; // the median of each line's greatest change, on that edge
    QString worstEdge;
};

FocusFigures MeasureFocus(const QImage& focused, const QImage& unfocused, const QRect& control,
                          qreal ratio) {
    const int corner = qRound(4 * ratio); // rounded corners
    const int outside = qRound(3 * ratio);
    const int inside = qRound(5 * ratio);
    const int thickness = std::max(1, int(ratio));
    const QRect image = focused.rect();
    struct Edge {
        QString name;
        QPoint start; // the first pixel of the edge's first line
        QPoint along; // from one line to the next
        QPoint in;    // from outside to inside
        int lines;
    };
    const QRect r = control;
    const QList<Edge> edges{
        {QStringLiteral("top"), {r.left() + corner, r.top()}, {1, 0}, {0, 1}, r.width()},
        {QStringLiteral("bottom"), {r.left() + corner, r.bottom()}, {1, 0}, {0, -1}, r.width()},
        {QStringLiteral("left"), {r.left(), r.top() + corner}, {0, 1}, {1, 0}, r.height()},
        {QStringLiteral("right"), {r.right(), r.top() + corner}, {0, 1}, {-1, 0}, r.height()},
    };
    FocusFigures worst;
    worst.passing = 2.0;
    for (const Edge& edge : edges) {
        int passing = 0;
        int counted = 0;
        QList<double> changes;
        for (int line = 0; line < edge.lines - 2 * corner; ++line) {
            const QPoint first = edge.start + edge.along * line - edge.in * (outside + 1);
            QList<QColor> f;
            QList<QColor> u;
            for (int i = 0; i < outside + inside + 2; ++i) {
                const QPoint at = first + edge.in * i;
                if (!image.contains(at)) {
                    break;
                }
                f.append(focused.pixelColor(at));
                u.append(unfocused.pixelColor(at));
            }
            if (f.size() < outside + inside + 2) {
                continue;
            }
            ++counted;
            double change = 1.0;
            bool passes = false;
            // Index 0 and the last are only the neighbours of a stroke.
            for (qsizetype i = 1; i + 1 < f.size();) {
                qsizetype end = i;
                bool changed = Contrast(f[i], u[i]) >= 3.0;
                while (end + 1 < f.size() - 1 && f[end + 1] == f[i]) {
                    ++end;
                    changed = changed || Contrast(f[end], u[end]) >= 3.0;
                }
                for (qsizetype k = i; k <= end; ++k) {
                    change = std::max(change, Contrast(f[k], u[k]));
                }
                if (changed && end - i + 1 >= thickness &&
                    std::max(Contrast(f[i], f[i - 1]), Contrast(f[i], f[end + 1])) >= 3.0) {
                    passes = true;
                }
                i = end + 1;
            }
            passing += passes ? 1 : 0;
            changes.append(change);
        }
        if (counted == 0) {
            continue;
        }
        std::sort(changes.begin(), changes.end());
        const double share = double(passing) / counted;
        if (share < worst.passing) {
            worst = {share, changes[changes.size() / 2], edge.name};
        }
    }
    return worst;
}

// Presses Tab, or Shift+Tab, until the widget has the focus, as a pupil would.
bool TabTo(QWidget* widget, bool backwards) {
    for (int press = 0; press < 12 && !widget->hasFocus(); ++press) {
        QWidget* from = QApplication::focusWidget();
        if (from == nullptr) {
            return false;
        }
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QApplication::processEvents();
    return widget->hasFocus();
}

} // namespace

std::unique_ptr<UnderLook> tst_Look::openUnder(const Look& look) {
    const auto close = [this] { cleanup(); };
    const auto open = [this] { init(); };
    return std::make_unique<UnderLook>(look, close, open);
}

void tst_Look::showsWhereTheKeyboardIs_data() {
    QTest::addColumn<Look>("look");
    QTest::addColumn<QString>("control");
    AddLookRows([](const QString& name, const Look& look) {
        for (const QString& control :
             {QStringLiteral("Option1(0)"), QStringLiteral("List1(0)"), QStringLiteral("Text1")}) {
            QTest::newRow(qPrintable(name + u' ' + control)) << look << control;
        }
    });
}

// A pupil at the keyboard sees which control has the focus: it stands out from what
// surrounds it by 3:1 or more, as the focus is seen on a control of any theme.
void tst_Look::showsWhereTheKeyboardIs() {
    QFETCH(Look, look);
    QFETCH(QString, control);
    const auto under = openUnder(look);
    if (!under->available()) {
        QSKIP(qPrintable(look.style + QStringLiteral(" is not installed")));
    }
    activate();
    QWidget* target = ui->control(control);
    QWidget* elsewhere = control == u"Text1" ? static_cast<QWidget*>(ui->option(0)) : ui->text1();
    // The focus goes round by keyboard once, so that every style knows it is the keyboard's.
    QVERIFY(TabTo(ui->option(0), false));
    QVERIFY(TabTo(elsewhere, true));
    const QImage unfocused = form->grab().toImage();
    QVERIFY(TabTo(target, control == u"Text1"));
    const QImage focused = form->grab().toImage();
    QCOMPARE(focused.size(), unfocused.size());
    const qreal ratio = focused.devicePixelRatio();
    const FocusFigures figures =
        MeasureFocus(focused, unfocused, DevicePixels(target, target->rect(), ratio), ratio);
    qInfo("%s under %s, %s: %.0f%% of the %s edge shows the focus at 3:1, median change %.2f:1",
          qPrintable(control), qPrintable(look.style), qPrintable(look.palette),
          figures.passing * 100, qPrintable(figures.worstEdge), figures.medianChange);
    QVERIFY2(figures.passing >= 0.9,
             qPrintable(QStringLiteral("%1's focus is seen along %2% of its %3 edge")
                            .arg(control)
                            .arg(figures.passing * 100, 0, 'f', 0)
                            .arg(figures.worstEdge)));
}

// A window that another has taken the keyboard from shows no focus: around the control that
// had it, the window looks as it does with the focus elsewhere.
void tst_Look::showsNoFocusWithoutTheKeyboard() {
    activate();
    QRadioButton* option = ui->option(0);
    QVERIFY(TabTo(option, false));
    QVERIFY(TabTo(ui->text1(), true));
    const QImage elsewhere = form->grab().toImage();
    QVERIFY(TabTo(option, false));
    const QImage focused = form->grab().toImage();
    other = std::make_unique<QWidget>();
    other->resize(100, 100);
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other.get()));
    velkora::test::HandKeyboardTo(other.get());
    QVERIFY(QTest::qWaitFor([this] { return !form->isActiveWindow(); }));
    QApplication::processEvents();
    const QImage without = form->grab().toImage();
    // Against the window in the background as well, whose colours a theme may change (GTK's
    // backdrop): the same with its focus on the box.
    ui->text1()->setFocus();
    QApplication::processEvents();
    const QImage elsewhereWithout = form->grab().toImage();
    const qreal ratio = focused.devicePixelRatio();
    const QRect around = DevicePixels(option, option->rect().adjusted(-3, -3, 3, 3), ratio);
    QVERIFY2(focused.copy(around) != elsewhere.copy(around), "the focus is not seen at all");
    QVERIFY2(without.copy(around) == elsewhereWithout.copy(around),
             "the focus is still seen without the keyboard");
}

void tst_Look::showsTheUncheckedCirclesOnTheirPanel_data() {
    QTest::addColumn<Look>("look");
    AddLookRows(
        [](const QString& name, const Look& look) { QTest::newRow(qPrintable(name)) << look; });
}

// An option's circle is where it is picked, and must be seen on the panel's red when it is not
// picked: from each side of the circle towards its middle, something of it stands out from the
// panel by 3:1 or more, its rim or what fills it.
void tst_Look::showsTheUncheckedCirclesOnTheirPanel() {
    QFETCH(Look, look);
    const auto under = openUnder(look);
    if (!under->available()) {
        QSKIP(qPrintable(look.style + QStringLiteral(" is not installed")));
    }
    const QColor panel(192, 64, 0);
    const QImage shot = form->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    double worst = 21.0;
    for (int k = 0; k < 6; ++k) {
        QRadioButton* button = ui->option(k);
        QVERIFY(!button->isChecked());
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect circle = DevicePixels(
            button,
            button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button),
            ratio);
        const QPoint middle = circle.center();
        const QList<std::pair<QPoint, QPoint>> ways{{{circle.left(), middle.y()}, {1, 0}},
                                                    {{circle.right(), middle.y()}, {-1, 0}},
                                                    {{middle.x(), circle.top()}, {0, 1}},
                                                    {{middle.x(), circle.bottom()}, {0, -1}}};
        for (const auto& [from, step] : ways) {
            double best = 1.0;
            for (QPoint at = from; at != middle && circle.contains(at); at += step) {
                best = std::max(best, Contrast(shot.pixelColor(at), panel));
            }
            worst = std::min(worst, best);
        }
    }
    qInfo("unchecked circles under %s, %s: %.2f:1 on the panel", qPrintable(look.style),
          qPrintable(look.palette), worst);
    QVERIFY2(worst >= 3.0,
             qPrintable(
                 QStringLiteral("an unchecked circle at %1:1 on its panel").arg(worst, 0, 'f', 2)));
}

void tst_Look::keepsTheFramesCaptionOffTheFirstOption_data() {
    QTest::addColumn<Look>("look");
    AddLookRows([](const QString& name, const Look& look) {
        if (look.palette == u"own") {
            QTest::newRow(qPrintable(name)) << look;
        }
    });
}

// The frame's caption stands clear above the first option: none of what it paints, not even
// what the option would cover, comes within a logical pixel of the option.
void tst_Look::keepsTheFramesCaptionOffTheFirstOption() {
    QFETCH(Look, look);
    const auto under = openUnder(look);
    if (!under->available()) {
        QSKIP(qPrintable(look.style + QStringLiteral(" is not installed")));
    }
    auto* frame = ui->find<QGroupBox>(QStringLiteral("Frame1"));
    const qreal ratio = form->devicePixelRatioF();
    // The caption alone, as the frame's style paints it, on nothing.
    QImage caption(frame->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    caption.setDevicePixelRatio(ratio);
    caption.fill(Qt::transparent);
    {
        QStyleOptionGroupBox box;
        box.initFrom(frame);
        box.text = frame->title();
        box.textAlignment = frame->alignment();
        box.lineWidth = 1;
        box.subControls = QStyle::SC_GroupBoxLabel;
        box.textColor = QColor::fromRgba(
            QRgb(frame->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &box, frame)));
        // As a painter on the frame itself starts.
        QPainter painter(&caption);
        painter.setFont(frame->font());
        painter.setPen(frame->palette().color(frame->foregroundRole()));
        frame->style()->drawComplexControl(QStyle::CC_GroupBox, &box, &painter, frame);
    }
    // The frame as it paints itself, without the options over it: the caption is there, pixel
    // for pixel, also where an option would hide it.
    QImage own(caption.size(), QImage::Format_ARGB32_Premultiplied);
    own.setDevicePixelRatio(ratio);
    own.fill(Qt::transparent);
    frame->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QRect ink;
    int opaque = 0;
    for (int y = 0; y < caption.height(); ++y) {
        for (int x = 0; x < caption.width(); ++x) {
            const QColor pixel = caption.pixelColor(x, y);
            if (pixel.alpha() == 0) {
                continue;
            }
            ink |= QRect(x, y, 1, 1);
            if (pixel.alpha() == 255) {
                ++opaque;
                QVERIFY2(own.pixelColor(x, y) == pixel,
                         qPrintable(QStringLiteral("the caption alone differs at %1,%2: %3, %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(own.pixelColor(x, y).name(QColor::HexArgb),
                                             pixel.name(QColor::HexArgb))));
            }
        }
    }
    QVERIFY2(opaque > 0, "the caption paints nothing");
    QRadioButton* first = ui->option(0);
    const QRect option(qRound(first->x() * ratio), qRound(first->y() * ratio),
                       qRound(first->width() * ratio), qRound(first->height() * ratio));
    const int gap = option.top() - ink.bottom() - 1;
    qInfo("caption under %s: rows %d to %d, the first option from row %d, %d pixels between",
          qPrintable(look.style), ink.top(), ink.bottom(), option.top(), gap);
    QVERIFY2(
        gap >= qRound(ratio),
        qPrintable(QStringLiteral("%1 pixels between the caption and the first option").arg(gap)));
    QVERIFY2(ink.top() > 0, "the caption reaches the frame's top edge, and may be cut off there");
}

// A style chosen while the window is open reaches the frame too, whose caption has a style of its
// own: the frame looks as in a window opened under that style.
void tst_Look::followsAStyleChosenWhileOpen() {
    const QString start = QApplication::style()->name();
    const QPalette startPalette = QApplication::palette();
    const auto restore = qScopeGuard([&] {
        cleanup();
        QApplication::setStyle(start);
        QApplication::setPalette(startPalette);
        init();
    });
    const QString chosen = start.compare(u"windows", Qt::CaseInsensitive) == 0
                               ? QStringLiteral("fusion")
                               : QStringLiteral("windows");
    const QPalette palette = startPalette;
    cleanup();
    QApplication::setStyle(chosen);
    QApplication::setPalette(palette);
    init();
    // The frame and its options: the box's caret blinks.
    const auto frame = [this] { return ui->control(QStringLiteral("Frame1"))->grab().toImage(); };
    const QImage reference = frame();
    cleanup();
    QApplication::setStyle(start);
    QApplication::setPalette(palette);
    init();
    QApplication::setStyle(chosen);
    QApplication::setPalette(palette);
    QApplication::processEvents();
    QCOMPARE(frame(), reference);
}

void tst_Look::savesAScreenshot() {
    ui->clickEntry(7);
    // Platform and scale are part of the file name, so runs that differ in them do not overwrite
    // each other's picture.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("velkora-%1-%2x.png")
                                                   .arg(QGuiApplication::platformName())
                                                   .arg(form->devicePixelRatioF()));
    QVERIFY(form->grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

// The class is declared in a .cpp file, so the code that moc generates for it has to be included
// below.
QTEST_MAIN(tst_Look)
#include "tst_look.moc"
