// The read-only box the reports are shown in.
#include "window/report_box.h"

#include <QInputMethodEvent>

namespace velkora {

ReportBox::ReportBox(QWidget* parent)
    : QPlainTextEdit(parent) {}

QVariant ReportBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) {
        return false;
    }
    return QPlainTextEdit::inputMethodQuery(query);
}

// A preedit would be drawn inside the report and a commit inserted into it.
void ReportBox::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

} // namespace velkora
