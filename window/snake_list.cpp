#include "window/snake_list.h"

#include <QAccessible>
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
    // A press on the blank below the last entry would clear the pick.
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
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

void SnakeList::selectFromCode(int row) {
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid()) {
        return;
    }
    if (hasFocus()) {
        setCurrentIndex(index);
    } else {
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
}

void SnakeList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        // Getting focus makes the first entry current without selecting it; the first arrow
        // key would then skip it. Until something is picked, nothing is current either.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    // Arrow keys go on from the picked entry, which code may have selected without making it
    // current. A press gives the focus before it is handled: were the list to scroll to that
    // entry now, the press would land on whichever entry moved under the pointer.
    const bool byPointer = event->reason() == Qt::MouseFocusReason;
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(autoScroll && !byPointer);
    selectionModel()->setCurrentIndex(selected.constFirst(), QItemSelectionModel::NoUpdate);
    setAutoScroll(autoScroll);
    // Qt announces the list itself as focused after this handler; a screen reader would then
    // say "list" and not which snake is picked. The entry is announced again after that.
    QMetaObject::invokeMethod(this, &SnakeList::announceCurrentEntry, Qt::QueuedConnection);
}

void SnakeList::announceCurrentEntry() {
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid() || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
}

} // namespace velkora
