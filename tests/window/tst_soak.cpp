// Random user actions on the real window, with the pickers checked after every one. The seed
// is printed; VELKORA_SOAK_SEED replays a run, VELKORA_SOAK_ACTIONS sets its length.
#include "form_driver.h"
#include "window/assignment_text.h"
#include "window/main_form.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <random>

using namespace velkora::test;

namespace {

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

} // namespace

class tst_Soak : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsThePickersInAgreement();
};

void tst_Soak::keepsThePickersInAgreement() {
    const quint32 seed = FromEnvironment("VELKORA_SOAK_SEED", 20261218);
    const quint32 actions = FromEnvironment("VELKORA_SOAK_ACTIONS", 10000);
    qInfo("seed %u, %u actions (replay with VELKORA_SOAK_SEED=%u)", seed, actions, seed);
    std::mt19937 random(seed);
    const auto below = [&random](std::size_t n) { return static_cast<int>(random() % n); };

    velkora::MainForm form;
    const FormDriver ui(form);
    QSignalSpy reports(ui.text1(), &QPlainTextEdit::textChanged);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    for (quint32 action = 1; action <= actions; ++action) {
        const int checkedBefore = ui.checkedOption();
        const int selectedBefore = ui.selectedRow();
        const auto reportsBefore = reports.count();
        QString what;
        switch (below(5)) {
        case 0: {
            const int k = below(6);
            what = QStringLiteral("click option %1").arg(k);
            ui.clickOption(k);
            break;
        }
        case 1:
            what = QStringLiteral("click the checked option");
            ui.clickOption(checkedBefore >= 0 ? checkedBefore : below(6));
            break;
        case 2: {
            const int row = below(19);
            what = QStringLiteral("click entry %1").arg(row);
            ui.clickEntry(row);
            break;
        }
        case 3: {
            const Qt::Key key = Keys[static_cast<std::size_t>(below(Keys.size()))];
            QWidget* target = QApplication::focusWidget();
            what = QStringLiteral("key %1 on %2").arg(key, 0, 16).arg(target->objectName());
            QTest::keyClick(target, key);
            break;
        }
        default: {
            const QString letter = Letters.at(below(static_cast<std::size_t>(Letters.size())));
            QWidget* target = QApplication::focusWidget();
            what = QStringLiteral("letter %1 on %2").arg(letter, target->objectName());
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
        if (built > 1 || (changed && built != 1)) {
            fault = QStringLiteral("%1 reports built").arg(built);
        } else if (!picked) {
            if (form.OutputText() != velkora::AssignmentText || checked != -1 || selected != -1) {
                fault = QStringLiteral("changed before anything was picked");
            }
        } else if (checked < 0 || selected < 0) {
            fault = QStringLiteral("option %1, entry %2").arg(checked).arg(selected);
        } else if (ContinentOfRow(selected) != checked) {
            fault = QStringLiteral("entry %1 is not of option %2").arg(selected).arg(checked);
        } else if (form.OutputText() != ReportOf(checked) ||
                   ui.text1()->toPlainText() != Shown(ReportOf(checked))) {
            fault = QStringLiteral("the box does not hold the report of option %1").arg(checked);
        }
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("seed %1, action %2 (%3): %4")
                                                 .arg(seed)
                                                 .arg(action)
                                                 .arg(what, fault)));
    }
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
