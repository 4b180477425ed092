#pragma once

#include "form_driver.h"
#include "window/main_form.h"

#include <QObject>
#include <QSignalSpy>

#include <memory>

class QWidget;

namespace velkora::test {

// What a compositor does when it gives a window the keyboard. Qt 6.5 deprecates this for
// activateWindow(), which Wayland refuses to a client; nothing public replaces it.
void HandKeyboardTo(QWidget* window);

// A new window for each test function, shown and exposed, its controls found by their names.
class FormFixture : public QObject {
    Q_OBJECT

protected Q_SLOTS:
    void init();
    void cleanup();

protected:
    // Gives the window the keyboard, as a window manager or a compositor would.
    void activate();
    // The option, the report and the picked entry all name the continent.
    void expectAgreement(int continent);

    std::unique_ptr<MainForm> form;
    std::unique_ptr<FormDriver> ui;
    std::unique_ptr<QSignalSpy> reports; // one textChanged per report
    std::unique_ptr<QWidget> other;      // a second window, where a test needs one
};

} // namespace velkora::test
