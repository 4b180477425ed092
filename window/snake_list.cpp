#include "window/snake_list.h"

#include <QFocusEvent>

namespace velkora {

SnakeList::SnakeList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Every entry is one line in one font; otherwise each move of the selection measures
    // all of them again.
    setUniformItemSizes(true);
}

QItemSelectionModel::SelectionFlags SnakeList::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
    const auto command = QListWidget::selectionCommand(index, event);
    // Ctrl+click and Ctrl+Space would deselect the picked snake and leave the pickers apart.
    if (command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle) &&
        selectionModel()->isSelected(index)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

QModelIndex SnakeList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // With no current entry the base view starts every move at the first one, End included.
    if (!currentIndex().isValid() && action == MoveEnd && count() > 0) {
        return model()->index(count() - 1, 0);
    }
    return QListWidget::moveCursor(action, modifiers);
}

void SnakeList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // Getting focus makes the first entry current without selecting it; the first arrow key
    // would then skip it. Until something is picked, nothing is current either.
    if (!selectionModel()->hasSelection()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

} // namespace velkora
