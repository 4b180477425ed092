// The read-only box the reports are shown in.
#pragma once

#include <QPlainTextEdit>

namespace velkora {

// The read-only box the reports are shown in. The caret moves and text can be selected, so
// an input method would take it for a place to type: it refuses composing altogether.
class ReportBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReportBox(QWidget* parent);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
};

} // namespace velkora
