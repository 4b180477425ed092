// Random user actions on the real window. Before each action the test works out what it must
// do from what is under the pointer or which entry is current, and checks that, and that the
// pickers agree, after every one. The seed is printed; VELKORA_SOAK_SEED replays a run,
// VELKORA_SOAK_ACTIONS sets its length.
#include "form_driver.h"
#include "window/assignment_text.h"
#include "window/main_form.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <memory>
#include <optional>
#include <random>

using namespace velkora::test;

namespace {

// An unset variable, or one that is no decimal number of 32 unsigned bits, such as "-1" or "ten",
// gives the fallback; "0" is taken as it is and, as the number of actions, makes an empty run.
quint32 FromEnvironment(const char* name, quint32 fallback) {
    bool ok = false;
    const quint32 value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

const std::array<Qt::Key, 11> Keys{Qt::Key_Up,    Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right,
                                   Qt::Key_Home,  Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown,
                                   Qt::Key_Space, Qt::Key_Tab,  Qt::Key_Backtab};
// First letters of the names, and two that start none.
const QString Letters = QStringLiteral("АБДЗИКЛММОПТУЯЖФ");
// Where a continent pick moves the list: the last of its snakes.
constexpr std::array<int, 6> LastSnakeOf{16, 14, 10, 17, 15, 18};
constexpr int LastRow = 18;

// What an action must leave picked; nothing set means only that the pickers agree.
struct Expected {
    std::optional<int> option; // that continent picked, and the list on its last snake
    std::optional<int> row;    // that snake picked, and its continent checked
    bool nothing = false;      // no pick and no report
};

} // namespace

class tst_Soak : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void doesWhatEachActionMeans();
};

void tst_Soak::doesWhatEachActionMeans() {
    const quint32 seed = FromEnvironment("VELKORA_SOAK_SEED", 20261218);
    const quint32 actions = FromEnvironment("VELKORA_SOAK_ACTIONS", 10000);
    qInfo("seed %u, %u actions (replay with VELKORA_SOAK_SEED=%u)", seed, actions, seed);
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must not be 0. The C++ standard fixes the engine's number sequence for a
    // seed, while its distributions may differ between libraries.
    const auto below = [&random](std::size_t n) { return static_cast<int>(random() % n); };
    // Keeps the point `margin` pixels inside each edge: for a width of 100 and a margin of 2, x
    // runs from left + 2 to left + 97. Both sides must be longer than twice the margin, or the
    // remainder is taken by zero or by a huge wrapped number.
    const auto pointIn = [&below](const QRect& rect, int margin) {
        return QPoint(
            rect.left() + margin + below(static_cast<std::size_t>(rect.width() - 2 * margin)),
            rect.top() + margin + below(static_cast<std::size_t>(rect.height() - 2 * margin)));
    };

    // One window serves the whole run, so every action starts from the pick, focus and scroll
    // position that earlier ones left.
    velkora::MainForm form;
    const FormDriver ui(form);
    QListWidget* list = ui.snakeList();
    // Clicks and taps must go to the viewport, the child widget that receives a scroll area's
    // pointer events; indexAt takes its coordinates too.
    QWidget* viewport = list->viewport();
    QScrollBar* bar = list->verticalScrollBar();
    // Unregistered again when it is deleted.
    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    // Connected once the form is built, so text set during construction is not counted. The growth
    // of the count over an action is taken as the number of reports it built.
    QSignalSpy reports(ui.text1(), &QPlainTextEdit::textChanged);
    form.show();
    form.activateWindow();
    // Key and letter actions go to the focus widget, which is null while no window of the program
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    for (quint32 action = 1; action <= actions; ++action) {
        const int checkedBefore = ui.checkedOption();
        const int selectedBefore = ui.selectedRow();
        const auto reportsBefore = reports.count();
        QString what;
        Expected expected;
        switch (below(8)) {
        case 0:
        case 1: {
            // The checked option half the time, once there is one.
            const int k = checkedBefore >= 0 && below(2) == 0 ? checkedBefore : below(6);
            QRadioButton* button = ui.option(k);
            const QPoint at = pointIn(button->rect(), 2);
            what = QStringLiteral("click option %1 at %2,%3").arg(k).arg(at.x()).arg(at.y());
            // Expected of the checked option as well: clicking it again must bring the list back
            // to its continent's last snake and build one report, though no radio button changes.
            expected.option = k;
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
            break;
        }
        case 2: {
            // Wherever the list happens to be scrolled: the entry under the pointer now.
            const QPoint at = pointIn(viewport->rect(), 2);
            const int row = list->indexAt(at).row();
            const bool touch = below(4) == 0;
            what = QStringLiteral("%1 entry %2 at %3,%4")
                       .arg(touch ? QStringLiteral("tap") : QStringLiteral("click"))
                       .arg(row)
                       .arg(at.x())
                       .arg(at.y());
            // indexAt gives an invalid index, row -1, where no entry lies; such a click has no
            // expectation of its own and meets only the general checks.
            if (row >= 0) {
                expected.row = row;
            }
            if (touch) {
                // Each touch sequence is a temporary that sends its events when destroyed at the
                // end of its statement, so press and release arrive separately.
                QTest::touchEvent(viewport, touchScreen.get()).press(0, at);
                QTest::touchEvent(viewport, touchScreen.get()).release(0, at);
            } else {
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
            }
            break;
        }
        case 3: {
            const int notches = below(7) - 3;
            what = QStringLiteral("%1 wheel notches").arg(notches);
            expected.nothing = true;
            ui.rollWheel(notches);
            break;
        }
        case 4: {
            const QPoint at = pointIn(bar->rect(), 1);
            what = QStringLiteral("click the scroll bar at %1,%2").arg(at.x()).arg(at.y());
            expected.nothing = true;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
            break;
        }
        case 5:
        case 6: {
            const Qt::Key key = Keys[static_cast<std::size_t>(below(Keys.size()))];
            // Kept from before the key is sent, since Tab can move the focus and the PageDown
            // check below still asks where the key went.
            QWidget* target = QApplication::focusWidget();
            what = QStringLiteral("key %1 on %2").arg(key, 0, 16).arg(target->objectName());
            const int current = list->currentIndex().row();
            if (target == list && current >= 0) {
                switch (key) {
                case Qt::Key_Down:
                    // Clamped, as the list must not wrap: Down on row 18 stays there, and so does
                    // Up on row 0.
                    expected.row = std::min(current + 1, LastRow);
                    break;
                case Qt::Key_Up:
                    expected.row = std::max(current - 1, 0);
                    break;
                case Qt::Key_Home:
                    expected.row = 0;
                    break;
                case Qt::Key_End:
                    expected.row = LastRow;
                    break;
                default:
                    // PageUp, PageDown, the sideways arrows, Space and both Tab keys set no exact
                    // row; PageDown gets a range check after the key, the rest just the general
                    // checks.
                    break;
                }
            } else if (target == list) {
                // Until something is current, the first arrow starts at the top and End at
                // the bottom.
                if (key == Qt::Key_Down) {
                    expected.row = 0;
                } else if (key == Qt::Key_End) {
                    expected.row = LastRow;
                }
            } else if (key == Qt::Key_Space) {
                for (int k = 0; k < 6; ++k) {
                    if (target == ui.option(k)) {
                        expected.option = k;
                    }
                }
            } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // Tab away from anything but the list must not pick; with the list in focus no
                // such expectation is set.
                expected.nothing = true;
            }
            // Whole rows that fit, with the first entry's height taken for every row: 200 pixels
            // at 17 a row give 11.
            const int rowsPerPage =
                viewport->height() / list->visualItemRect(list->item(0)).height();
            QTest::keyClick(target, key);
            if (target == list && current >= 0 && key == Qt::Key_PageDown) {
                const int row = ui.selectedRow();
                // The landing row is checked as a range: from row 5 with 11 rows per page, 6 to 16
                // pass. From the last row it must not move. A lost selection reads as -1 and fails
                // too.
                if (current == LastRow ? row != LastRow
                                       : row <= current || row > current + rowsPerPage) {
                    QFAIL(qPrintable(QStringLiteral("seed %1, action %2 (%3): PageDown from %4 "
                                                    "went to %5")
                                         .arg(seed)
                                         .arg(action)
                                         .arg(what)
                                         .arg(current)
                                         .arg(row)));
                }
            }
            break;
        }
        default: {
            const QString letter = Letters.at(below(static_cast<std::size_t>(Letters.size())));
            QWidget* target = QApplication::focusWidget();
            what = QStringLiteral("letter %1 on %2").arg(letter, target->objectName());
            // Which entry a letter finds is not predicted: `expected` stays empty and the general
            // checks decide.
            TypeText(target, letter);
            break;
        }
        }

        const int checked = ui.checkedOption();
        const int selected = ui.selectedRow();
        const auto built = reports.count() - reportsBefore;
        const bool changed = checked != checkedBefore || selected != selectedBefore;
        const bool picked = form.Controller().State().ContinentIndex.has_value();
        QString fault;
        // The first fault found is the one told. An expectation that is met does not end the
        // chain: the later checks of report count, pickers and text still apply.
        if (expected.nothing && (changed || built != 0)) {
            fault = QStringLiteral("picked option %1, entry %2 with %3 reports")
                        .arg(checked)
                        .arg(selected)
                        .arg(built);
        } else if (expected.option &&
                   (checked != *expected.option ||
                    selected != LastSnakeOf.at(std::size_t(*expected.option)) || built != 1)) {
            fault = QStringLiteral("option %1, entry %2 and %3 reports instead of option %4")
                        .arg(checked)
                        .arg(selected)
                        .arg(built)
                        .arg(*expected.option);
        } else if (expected.row && selected != *expected.row) {
            fault =
                QStringLiteral("entry %1 picked instead of %2").arg(selected).arg(*expected.row);
        } else if (built > 1 || (changed && built != 1)) {
            // No action may build two reports, and one that changes the pick must build one; with
            // the pick unchanged, none or one passes.
            fault = QStringLiteral("%1 reports built").arg(built);
        } else if (!picked) {
            if (form.OutputText() != velkora::AssignmentText || checked != -1 || selected != -1) {
                fault = QStringLiteral("changed before anything was picked");
            }
        } else if (checked < 0 || selected < 0) {
            // After a pick both pickers must show one; this also keeps -1 from reaching
            // ContinentOfRow and ReportOf below.
            fault = QStringLiteral("option %1, entry %2").arg(checked).arg(selected);
        } else if (ContinentOfRow(selected) != checked) {
            fault = QStringLiteral("entry %1 is not of option %2").arg(selected).arg(checked);
        } else if (form.OutputText() != ReportOf(checked) ||
                   ui.text1()->toPlainText() != Shown(ReportOf(checked))) {
            fault = QStringLiteral("the box does not hold the report of option %1").arg(checked);
        }
        // Returns from the test on a fault, so the first bad action ends the run, named with the
        // seed that replays it.
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("seed %1, action %2 (%3): %4")
                                                 .arg(seed)
                                                 .arg(action)
                                                 .arg(what, fault)));
    }
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
