#pragma once

#include <QListWidget>

namespace velkora {

// The visible snake list: single selection that the user can move but never clear.
class SnakeList final : public QListWidget {
    Q_OBJECT

public:
    explicit SnakeList(QWidget* parent);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace velkora
