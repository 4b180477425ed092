#include "core/catalogue.h"
#include "form_driver.h"
#include "form_fixture.h"
#include "window/main_form.h"
#include "window/pick_announcer.h"
#include "window/snake_list.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using velkora::MainForm;
using namespace velkora::test;

// What a screen reader is told and what it can do: names and roles, focus and selection events,
// announcements, picks made through it.
class tst_ScreenReader : public FormFixture {
    Q_OBJECT

private Q_SLOTS:
    void namesItsControlsForAssistiveTechnology();
    void entriesAreFoundWhereTheyAreAndFocusedOnlyWithTheList();
    void assistiveToggleOfAnOptionPicksIt();
    void assistiveSelectionOfAnEntryPicksIt();
    void announcesEachReportAsASentence_data();
    void announcesEachReportAsASentence();
    void tellsAScreenReaderOnlyWhatHasTheKeyboard();
    void aKeyThatMovesNothingSaysNothing_data();
    void aKeyThatMovesNothingSaysNothing();
    void announcesOnlyTheLastOfQuickPicks();
    void tellsAScreenReaderTheFocusFirstAndOnce_data();
    void tellsAScreenReaderTheFocusFirstAndOnce();
};

void tst_ScreenReader::namesItsControlsForAssistiveTechnology() {
    const auto name = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QCOMPARE(name(ui->snakeList()), QStringLiteral("Вид отровна змия"));
    QCOMPARE(name(ui->find<QGroupBox>(QStringLiteral("Frame1"))), QStringLiteral("Континенти"));
    QVERIFY(!name(ui->text1()).isEmpty());
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(name(ui->option(k)),
                 velkora::ToQt(velkora::Continents[static_cast<std::size_t>(k)]));
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ui->snakeList());
    QCOMPARE(list->tableInterface()->rowCount(), 19);
    QCOMPARE(list->tableInterface()->cellAt(14, 0)->text(QAccessible::Name),
             QStringLiteral("Очиларка -  Индийска кобра"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 counts only the entries in view unless told the list's size and each place.
    const auto attributesOf = [](QAccessibleInterface* object) {
        QAccessibleAttributesInterface* attributes = object->attributesInterface();
        return attributes != nullptr ? attributes->attributeValue(QAccessible::Attribute::Custom)
                                           .value<QHash<QString, QString>>()
                                     : QHash<QString, QString>();
    };
    QCOMPARE(attributesOf(list).value(QStringLiteral("setsize")), QStringLiteral("19"));
    for (const int row : {0, 14, 18}) {
        QAccessibleInterface* entry = list->child(row);
        QVERIFY(entry != nullptr);
        QCOMPARE(list->indexOfChild(entry), row);
        QCOMPARE(entry->parent(), list);
        QCOMPARE(entry->role(), QAccessible::ListItem);
        QCOMPARE(entry->state().invisible, !ui->entryFullyVisible(row));
        const QHash<QString, QString> place = attributesOf(entry);
        QCOMPARE(place.value(QStringLiteral("posinset")), QString::number(row + 1));
        QCOMPARE(place.value(QStringLiteral("setsize")), QStringLiteral("19"));
    }
#endif
}

// A screen reader's mouse review asks for the entry at a point of the screen, and trusts an
// entry that says it has the focus.
void tst_ScreenReader::entriesAreFoundWhereTheyAreAndFocusedOnlyWithTheList() {
    activate();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ui->snakeList());
    for (const int row : {0, 3, 6}) {
        QAccessibleInterface* entry = list->child(row);
        const QPoint middle = entry->rect().center(); // on the screen
        QCOMPARE(middle, ui->snakeList()->viewport()->mapToGlobal(
                             ui->snakeList()->visualItemRect(ui->snakeList()->item(row)).center()));
        QAccessibleInterface* found = list->childAt(middle.x(), middle.y());
        QVERIFY(found != nullptr);
        QCOMPARE(found->text(QAccessible::Name), entry->text(QAccessible::Name));
    }
    ui->clickEntry(2);
    ui->option(0)->setFocus();
    QVERIFY(QTest::qWaitFor([this] { return ui->option(0)->hasFocus(); }));
    QVERIFY(!list->child(2)->state().focused);
    QCOMPARE(list->focusChild(), nullptr);
    ui->snakeList()->setFocus();
    QVERIFY(QTest::qWaitFor([this] { return ui->snakeList()->hasFocus(); }));
    QVERIFY(list->child(2)->state().focused);
    QVERIFY(!list->child(3)->state().focused);
}

void tst_ScreenReader::assistiveToggleOfAnOptionPicksIt() {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(ui->option(3));
    QVERIFY(button != nullptr && button->actionInterface() != nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QVERIFY(button->actionInterface()->actionNames().contains(toggle));
    button->actionInterface()->doAction(toggle);
    expectAgreement(3);
    QCOMPARE(ui->selectedRow(), 17);
    QCOMPARE(reports->count(), 1);
}

void tst_ScreenReader::assistiveSelectionOfAnEntryPicksIt() {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ui->snakeList());
    QVERIFY(list != nullptr && list->tableInterface() != nullptr);
    QVERIFY(list->tableInterface()->selectRow(5)); // Източна псевдоная
    QCOMPARE(ui->selectedRow(), 5);
    expectAgreement(0);
    QCOMPARE(reports->count(), 1);
    QVERIFY(list->tableInterface()->selectRow(17));
    expectAgreement(3);
    QCOMPARE(reports->count(), 2);
}

void tst_ScreenReader::announcesEachReportAsASentence_data() {
    QTest::addColumn<int>("option");     // clicked, or -1
    QTest::addColumn<int>("arrowFrom");  // the entry Down is pressed on in the list, or -1
    QTest::addColumn<QString>("spoken"); // empty: nothing announced
    QTest::newRow("at start-up") << -1 << -1 << QString();
    QTest::newRow("Евразия") << 3 << -1
                             << QStringLiteral("Избран континент: Евразия. Видове отровни змии: "
                                               "Усойница.");
    QTest::newRow("Африка") << 2 << -1
                            << QStringLiteral("Избран континент: Африка. Видове отровни змии: "
                                              "Бумсланг. Мамба.");
    // In the list the pupil hears the snake first, then its continent's report.
    QTest::newRow("Крайт by Down in the list")
        << -1 << 6
        << QStringLiteral("Крайт. Избран континент: Азия. Видове отровни змии: Крайт. Кралска "
                          "кобра. Летяща змия. Мангшанска куфия. Многоивичест крайт. Очиларка -  "
                          "Индийска кобра.");
}

void tst_ScreenReader::announcesEachReportAsASentence() {
    QFETCH(int, option);
    QFETCH(int, arrowFrom);
    QFETCH(QString, spoken);
    auto* announcer = ui->find<velkora::PickAnnouncer>(QStringLiteral("PickAnnouncer"));
    if (option >= 0) {
        ui->clickOption(option);
    }
    if (arrowFrom >= 0) {
        activate();
        ui->clickEntry(arrowFrom);
        QApplication::processEvents();
        QTest::keyClick(ui->snakeList(), Qt::Key_Down);
    }
    QApplication::processEvents(); // announced after the pick's own events
    QVERIFY(QTest::qWaitFor([announcer] { return !announcer->HasPending(); }));
    QCOMPARE(announcer->Announced(), spoken);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // An announcement event: the notification stays hidden and unnamed.
    QVERIFY(announcer->accessibleName().isEmpty());
    QVERIFY(!announcer->isVisible());
#else
    // A shown notification whose one label holds the text, which Orca 43 speaks, brailles
    // and keeps in its history; a name that held it too would make Orca skip the label.
    QCOMPARE(announcer->isVisible(), !spoken.isEmpty());
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QVERIFY(notification->text(QAccessible::Name).isEmpty());
    QCOMPARE(notification->childCount(), 1);
    QAccessibleInterface* label = notification->child(0);
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), spoken);
    QCOMPARE(label->state().invisible, spoken.isEmpty());
#endif
}

namespace {

// Every accessibility update Qt would send to a screen reader, as it is sent.
struct AccessibilityRecord {
    QStringList focusedWithoutKeyboard;
    int announcements = 0;
    QString lastAnnouncement;
    QString lastFocus;
    // "Focus <object>", "+<entry>", "-<entry>" and "report" (the new report shown), as sent
    QStringList focusAndSelection;
};
AccessibilityRecord* record = nullptr;

QString Describe(QAccessibleEvent* event) {
    QString text = event->object()->objectName();
    if (event->child() >= 0) {
        QAccessibleInterface* item = event->accessibleInterface();
        text += u'/' + (item != nullptr ? item->text(QAccessible::Name) : QString());
    }
    return text;
}

void RecordUpdate(QAccessibleEvent* event) {
    if (record == nullptr) {
        return;
    }
    if (event->type() == QAccessible::Focus) {
        record->lastFocus = Describe(event);
        if (event->object() != QApplication::focusWidget()) {
            record->focusedWithoutKeyboard << Describe(event);
        }
    }
    if (event->type() == QAccessible::Focus) {
        record->focusAndSelection << QStringLiteral("Focus ") + Describe(event);
    }
    if (event->type() == QAccessible::SelectionAdd ||
        event->type() == QAccessible::SelectionRemove) {
        QAccessibleInterface* item = event->accessibleInterface();
        const bool selected = item != nullptr && item->state().selected;
        // What a screen reader reads from the entry must agree with what the event says.
        const bool added = event->type() == QAccessible::SelectionAdd;
        record->focusAndSelection << (added == selected ? (added ? u'+' : u'-') : u'?') +
                                         (item != nullptr ? item->text(QAccessible::Name)
                                                          : QString());
    }
    if ((event->type() == QAccessible::TextInserted || event->type() == QAccessible::TextUpdated) &&
        event->object()->objectName() == u"Text1") {
        record->focusAndSelection << QStringLiteral("report");
    }
    // Either way of announcing counts, so that a pick announced both ways counts twice.
    if (event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface* shown = event->accessibleInterface();
        if (shown != nullptr && shown->role() == QAccessible::Notification) {
            ++record->announcements;
            // Its text, as a screen reader reads it: its name, or else its label's.
            record->lastAnnouncement = shown->text(QAccessible::Name);
            if (record->lastAnnouncement.isEmpty() && shown->childCount() > 0) {
                record->lastAnnouncement = shown->child(0)->text(QAccessible::Name);
            }
        }
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        ++record->announcements;
        record->lastAnnouncement = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
}

// Takes what Qt would send a screen reader, instead of its bridge, while it lives.
class AccessibilityRecorder {
public:
    AccessibilityRecorder()
        : previous_(QAccessible::installUpdateHandler(RecordUpdate)) {
        record = &seen;
    }
    ~AccessibilityRecorder() {
        QAccessible::installUpdateHandler(previous_);
        record = nullptr;
    }
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    AccessibilityRecord seen;

private:
    QAccessible::UpdateHandler previous_;
};

} // namespace

void tst_ScreenReader::aKeyThatMovesNothingSaysNothing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Left") << int(Qt::Key_Left);
    QTest::newRow("Right") << int(Qt::Key_Right);
    QTest::newRow("Up on the first entry") << int(Qt::Key_Up);
}

// After a key that picked, one that moves nothing picks nothing: no report is built and a
// screen reader hears nothing more.
void tst_ScreenReader::aKeyThatMovesNothingSaysNothing() {
    QFETCH(int, key);
    const bool bridge = QGuiApplication::platformName() != u"offscreen";
    if (bridge) {
        QVERIFY2(QTest::qWaitFor(&QAccessible::isActive, 10000), "no AT-SPI bridge");
    }
    AccessibilityRecorder recorder;
    activate();
    QListWidget* list = ui->snakeList();
    ui->clickEntry(1);
    QTest::keyClick(list, Qt::Key_Up); // Аспида, the first entry: a pick
    QApplication::processEvents();     // what is queued for the screen reader, too
    auto* announcer = ui->find<velkora::PickAnnouncer>(QStringLiteral("PickAnnouncer"));
    QVERIFY(QTest::qWaitFor([announcer] { return !announcer->HasPending(); }));
    QCOMPARE(ui->selectedRow(), 0);
    const qsizetype reportsBefore = reports->count();
    const int announcementsBefore = recorder.seen.announcements;
    if (bridge) {
        QVERIFY(announcementsBefore > 0);
    }
    QTest::keyClick(list, Qt::Key(key));
    QApplication::processEvents();
    QApplication::processEvents();
    QVERIFY(!announcer->HasPending());
    QCOMPARE(ui->selectedRow(), 0);
    expectAgreement(ContinentOfRow(0));
    QCOMPARE(reports->count(), reportsBefore);
    QCOMPARE(recorder.seen.announcements, announcementsBefore);
}

// A second pick before the first is announced: the pupil hears the second's report, and only
// it, never the first's nor none.
void tst_ScreenReader::announcesOnlyTheLastOfQuickPicks() {
    const bool bridge = QGuiApplication::platformName() != u"offscreen";
    if (bridge) {
        QVERIFY2(QTest::qWaitFor(&QAccessible::isActive, 10000), "no AT-SPI bridge");
    }
    AccessibilityRecorder recorder;
    auto* announcer = ui->find<velkora::PickAnnouncer>(QStringLiteral("PickAnnouncer"));
    ui->clickOption(2);               // Африка
    ui->clickOption(3);               // Евразия
    QVERIFY(announcer->HasPending()); // neither said yet
    QVERIFY(QTest::qWaitFor([announcer] { return !announcer->HasPending(); }));
    const QString eurasia =
        QStringLiteral("Избран континент: Евразия. Видове отровни змии: Усойница.");
    QCOMPARE(announcer->Announced(), eurasia);
    expectAgreement(3);
    if (bridge) {
        QCOMPARE(recorder.seen.announcements, 1);
        QCOMPARE(recorder.seen.lastAnnouncement, eurasia);
    }
}

// A screen reader trusts every focus event: one for a control the keyboard is not on sends the
// pupil astray. Each pick is announced once, wherever the keyboard is.
void tst_ScreenReader::tellsAScreenReaderOnlyWhatHasTheKeyboard() {
    if (QGuiApplication::platformName() == u"offscreen") {
        QSKIP("the offscreen platform has no accessibility bridge; the X11 and Wayland runs "
              "test this");
    }
    // Qt reports to assistive technology only while its AT-SPI bridge is on, which the test
    // runs ask for (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, on a session bus of their own).
    QVERIFY2(QTest::qWaitFor(&QAccessible::isActive, 10000), "no AT-SPI bridge");
    AccessibilityRecorder recorder;
    AccessibilityRecord& seen = recorder.seen;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form->windowTitle());

    activate();
    auto* announcer = ui->find<velkora::PickAnnouncer>(QStringLiteral("PickAnnouncer"));
    const auto press = [announcer](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents(); // what is queued for the screen reader, too
        QVERIFY(QTest::qWaitFor([announcer] { return !announcer->HasPending(); }));
    };
    press(Qt::Key_Tab); // to the group, at Австралия
    QCOMPARE(QApplication::focusWidget(), ui->option(0));
    press(Qt::Key_Space); // Австралия
    QCOMPARE(seen.announcements, 1);
    QVERIFY2(seen.lastAnnouncement.startsWith(u"Избран континент: Австралия."),
             qPrintable(seen.lastAnnouncement));
    press(Qt::Key_Down); // Азия
    press(Qt::Key_Down); // Африка
    QCOMPARE(ui->checkedOption(), 2);
    QCOMPARE(seen.announcements, 3);
    QCOMPARE(seen.lastFocus, QStringLiteral("Option1(2)"));
    press(Qt::Key_Space); // Африка again
    QCOMPARE(seen.announcements, 4);

    press(Qt::Key_Tab); // into the list, which names the picked snake last
    QCOMPARE(QApplication::focusWidget(), ui->snakeList());
    QCOMPARE(seen.lastFocus, QStringLiteral("List1(0)/Мамба"));
    QCOMPARE(seen.announcements, 4);
    press(Qt::Key_Down); // Мангшанска куфия, in Азия
    QCOMPARE(ui->checkedOption(), 1);
    QCOMPARE(seen.announcements, 5);
    QCOMPARE(seen.lastFocus, QStringLiteral("List1(0)/Мангшанска куфия"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui->text1());
    QCOMPARE(seen.announcements, 5);
    QCOMPARE(reports->count(), 5);
    QVERIFY2(seen.focusedWithoutKeyboard.isEmpty(),
             qPrintable(seen.focusedWithoutKeyboard.join(QStringLiteral(", "))));
}

// A screen reader works through a key's events in the order they come, querying the window
// for each before it speaks: where the keyboard went must come first, and once. The new report
// and the change of the selection come after it, each entry whose state changed told once, in
// agreement with what the entry then says of itself.
void tst_ScreenReader::tellsAScreenReaderTheFocusFirstAndOnce_data() {
    QTest::addColumn<QList<int>>("before"); // keys pressed first, from the text box
    QTest::addColumn<int>("key");           // the key whose events count; 0: a click
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<QString>("focusedAfter");
    QTest::addColumn<QStringList>("focus");
    QTest::addColumn<QStringList>("selection"); // in any order, after the focus

    const auto mamba = QStringLiteral("Мамба");
    const auto cobra = QStringLiteral("Очиларка -  Индийска кобра");
    const auto kufia = QStringLiteral("Мангшанска куфия");
    const QList<int> onAfrica{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down};
    QTest::newRow("Tab to the options")
        << QList<int>{} << int(Qt::Key_Tab) << -1 << QStringLiteral("Option1(0)")
        << QStringList{QStringLiteral("Focus Option1(0)")} << QStringList{};
    QTest::newRow("Space picks a continent")
        << QList<int>{Qt::Key_Tab} << int(Qt::Key_Space) << -1 << QStringLiteral("Option1(0)")
        << QStringList{} << QStringList{u'+' + QStringLiteral("Тайпан")};
    QTest::newRow("Down picks the next continent")
        << QList<int>{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Down} << int(Qt::Key_Down) << -1
        << QStringLiteral("Option1(2)") << QStringList{QStringLiteral("Focus Option1(2)")}
        << QStringList{u'-' + cobra, u'+' + mamba};
    // With a snake picked, the picked entry is where the keyboard goes: the list's own focus
    // would only be overtaken by it, after a screen reader had worked through it.
    QTest::newRow("Tab into the list, a snake picked")
        << onAfrica << int(Qt::Key_Tab) << -1 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)/") + mamba} << QStringList{};
    QTest::newRow("Shift+Tab into the list, nothing picked")
        << QList<int>{Qt::Key_Backtab} << int(Qt::Key_Backtab) << -1 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)")} << QStringList{};
    QTest::newRow("Down in the list picks a snake")
        << onAfrica + QList<int>{Qt::Key_Tab} << int(Qt::Key_Down) << -1
        << QStringLiteral("List1(0)") << QStringList{QStringLiteral("Focus List1(0)/") + kufia}
        << QStringList{u'-' + mamba, u'+' + kufia};
    QTest::newRow("Shift+Tab out of the list")
        << onAfrica + QList<int>{Qt::Key_Tab} << int(Qt::Key_Backtab) << -1
        << QStringLiteral("Option1(2)") << QStringList{QStringLiteral("Focus Option1(2)")}
        << QStringList{};
    QTest::newRow("a click on an entry, nothing picked")
        << QList<int>{} << 0 << 11 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)"), QStringLiteral("Focus List1(0)/") + kufia}
        << QStringList{u'+' + kufia};
    QTest::newRow("a click on another entry, a snake picked")
        << onAfrica << 0 << 11 << QStringLiteral("List1(0)")
        << QStringList{QStringLiteral("Focus List1(0)/") + kufia}
        << QStringList{u'-' + mamba, u'+' + kufia};
}

void tst_ScreenReader::tellsAScreenReaderTheFocusFirstAndOnce() {
    if (QGuiApplication::platformName() == u"offscreen") {
        QSKIP("the offscreen platform has no accessibility bridge; the X11 and Wayland runs "
              "test this");
    }
    QFETCH(QList<int>, before);
    QFETCH(int, key);
    QFETCH(int, clickedRow);
    QFETCH(QString, focusedAfter);
    QFETCH(QStringList, focus);
    QFETCH(QStringList, selection);
    QVERIFY2(QTest::qWaitFor(&QAccessible::isActive, 10000), "no AT-SPI bridge");
    AccessibilityRecorder recorder;
    AccessibilityRecord& seen = recorder.seen;
    activate();
    // The selection is told a moment after the key: what it tells is part of the key's step.
    auto* list = qobject_cast<velkora::SnakeList*>(ui->snakeList());
    QVERIFY(list != nullptr);
    const auto waitForSelectionReport = [list] {
        QVERIFY(QTest::qWaitFor([list] { return !list->HasSelectionToReport(); }));
    };
    const auto press = [&waitForSelectionReport](int pressed) {
        if (pressed == int(Qt::Key_Backtab)) { // as X11 sends Shift+Tab
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(pressed));
        }
        // What is queued for the screen reader, and what that queues in turn.
        QApplication::processEvents();
        QApplication::processEvents();
        waitForSelectionReport();
    };
    for (const int pressed : before) {
        press(pressed);
    }
    seen.focusAndSelection.clear();
    if (key != 0) {
        press(key);
    } else {
        ui->clickEntry(clickedRow);
        QApplication::processEvents();
        QApplication::processEvents();
        waitForSelectionReport();
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), focusedAfter);

    const QStringList sent = seen.focusAndSelection;
    QStringList focusSent;
    QStringList selectionSent;
    for (const QString& event : sent) {
        if (event != u"report") {
            (event.startsWith(QStringLiteral("Focus ")) ? focusSent : selectionSent) << event;
        }
    }
    QCOMPARE(focusSent, focus);
    selectionSent.sort();
    selection.sort();
    QCOMPARE(selectionSent, selection);
    if (!focusSent.isEmpty()) {
        const qsizetype lastFocus = sent.lastIndexOf(focusSent.constLast());
        for (qsizetype i = 0; i < lastFocus; ++i) {
            QVERIFY2(sent[i].startsWith(QStringLiteral("Focus ")),
                     qPrintable(sent.join(QStringLiteral(", "))));
        }
    }
}

QTEST_MAIN(tst_ScreenReader)
#include "tst_screenreader.moc"
