#include "form_fixture.h"

#include "core/continent_report.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

namespace velkora::test {

void FormFixture::init() {
    form = std::make_unique<MainForm>();
    ui = std::make_unique<FormDriver>(*form);
    reports = std::make_unique<QSignalSpy>(ui->text1(), &QPlainTextEdit::textChanged);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void FormFixture::cleanup() {
    if (QGuiApplication::platformName() == u"wayland") {
        // Qt 6.4.2's Wayland client may destroy a frame callback twice, and abort, when a window
        // goes away just as the compositor answers it (mended in Qt 6.4.3); and Qt 6.11 may give
        // weston 16 at output scale 2 the next window's first buffer at the wrong scale, a
        // protocol error. The last frame is let be answered first.
        QTest::qWait(100);
    }
    other.reset();
    reports.reset();
    ui.reset();
    form.reset();
}

void HandKeyboardTo(QWidget* window) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}

// Bare X servers activate nothing on their own; keyboard input needs an active window. A
// headless compositor has no keyboard to give, and Wayland lets no client take it, so there
// the test hands it over as the compositor would.
void FormFixture::activate() {
    if (QGuiApplication::platformName() == u"wayland") {
        HandKeyboardTo(form.get());
        QVERIFY(QTest::qWaitFor([this] { return form->isActiveWindow(); }));
        return;
    }
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void FormFixture::expectAgreement(int continent) {
    QCOMPARE(ui->checkedOption(), continent);
    QCOMPARE(form->OutputText(), ReportOf(continent));
    QCOMPARE(ui->text1()->toPlainText(), Shown(ReportOf(continent)));
    const int row = ui->selectedRow();
    QVERIFY(row >= 0);
    QCOMPARE(ContinentOfRow(row), continent);
}

} // namespace velkora::test
