// The visible snake list (List1(0)), whose selection the user moves but never clears.
#include "window/snake_list.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include <chrono>
#include <utility>

namespace velkora {

namespace {

// How long after a change of the selection assistive technology is told of it.
constexpr std::chrono::milliseconds SelectionReportDelay{500};

// The list that is getting focus with a pick: its current entry's focus event follows at once.
QPointer<QObject>& ListGettingFocus() {
    static QPointer<QObject> list;
    return list;
}

QAccessible::UpdateHandler& HandlerBefore() {
    static QAccessible::UpdateHandler handler = nullptr;
    return handler;
}

// Holds back the list's own focus event. A screen reader works through each focus event it
// gets; Orca 43 spends some hundred calls on one that the entry's overtakes before it speaks,
// and the entry's, whose parent is the list, tells it the list has the keyboard too.
void WithoutTheListsOwnFocus(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus && event->child() < 0 &&
        event->object() == ListGettingFocus()) {
        return;
    }
    // Qt gives an installed handler the events in place of its bridge: the rest go on as
    // they would without it.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(HandlerBefore());
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

} // namespace

SnakeList::SnakeList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Every entry is one line in one font; otherwise each move of the selection measures
    // all of them again.
    setUniformItemSizes(true);
    // A screen reader says nothing of a change in the selection: it reads the entry it moves
    // to as it stands. Orca 43 still asks some fifteen questions of every such event in its
    // queue before it speaks at all, so they wait until it has named what the key reached.
    selectionReport_ = new QTimer(this);
    selectionReport_->setSingleShot(true);
    selectionReport_->setInterval(SelectionReportDelay);
    connect(selectionReport_, &QTimer::timeout, this, &SnakeList::ReportSelectionChanges);
}

SnakeList::~SnakeList() {
    StopHoldingBackOwnFocus();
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

void SnakeList::SelectFromCode(int row) {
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

void SnakeList::SelectFromAssistiveTechnology(int row) {
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void SnakeList::focusInEvent(QFocusEvent* event) {
    const QScopedValueRollback gettingFocus(gettingFocus_, true);
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        QListWidget::focusInEvent(event);
        // Getting focus makes the first entry current without selecting it; the first arrow
        // key would then skip it. Until something is picked, nothing is current either.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    // Arrow keys go on from the picked entry, which code may have selected without making it
    // current; made current first, it also keeps the base view from making the first entry
    // current on the way. A press gives the focus before it is handled: were the list to
    // scroll to that entry now, the press would land on whichever entry moved under the
    // pointer.
    const bool byPointer = event->reason() == Qt::MouseFocusReason;
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(autoScroll && !byPointer);
    selectionModel()->setCurrentIndex(selected.constFirst(), QItemSelectionModel::NoUpdate);
    setAutoScroll(autoScroll);
    QListWidget::focusInEvent(event);
    // Qt announces the list itself as focused after this handler; a screen reader would then
    // say "list" and not which snake is picked. That announcement is held back, and the entry
    // announced in its place, once, unless a press or a key has made another entry current
    // (and announced it) meanwhile.
    if (QAccessible::isActive() && ListGettingFocus() == nullptr) {
        const QAccessible::UpdateHandler before =
            QAccessible::installUpdateHandler(WithoutTheListsOwnFocus);
        if (before != WithoutTheListsOwnFocus) {
            HandlerBefore() = before;
        }
        ListGettingFocus() = this;
    }
    entryToAnnounce_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            StopHoldingBackOwnFocus();
            if (std::exchange(entryToAnnounce_, false)) {
                AnnounceCurrentEntry();
            }
        },
        Qt::QueuedConnection);
}

void SnakeList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click picks the entry under it too. The base view takes it
    // for a press only where its last press was on another entry, and a key may have moved the
    // pick away since; Qt 6.8 also makes a tap's press a double-click after a click there.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !selectionModel()->isSelected(index)) {
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers(), event->pointingDevice());
        mousePressEvent(&press);
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void SnakeList::keyPressEvent(QKeyEvent* event) {
    // A key moves the selection before the current entry, and the pick that follows changes
    // the options and the report: a screen reader would work through all of that before it
    // could name the entry the pupil went to.
    {
        const QScopedValueRollback handlingKey(handlingKey_, true);
        QListWidget::keyPressEvent(event);
    }
    if (std::exchange(movedByKey_, false)) {
        Q_EMIT SelectionMoved();
    }
}

void SnakeList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Not QListView's: it announces every new current entry as focused, in a list without
    // focus too, and while the list gets focus, just before the list itself is announced.
    // Each of those costs a screen reader a round of queries before it can speak.
    QAbstractItemView::currentChanged(current, previous);
    if (!gettingFocus_) {
        entryToAnnounce_ = false;
        AnnounceCurrentEntry();
    }
}

void SnakeList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // Not QListView's either: it reports the change at once, so that a screen reader works
    // through it before the focus event that the same key sends next. Reported a moment
    // later, the change costs the pupil no wait; the state it reports is already true.
    QAbstractItemView::selectionChanged(selected, deselected);
    if (handlingKey_) {
        movedByKey_ = true;
    } else {
        Q_EMIT SelectionMoved();
    }
    if (!QAccessible::isActive()) {
        return;
    }
    for (const QItemSelection* changed : {&selected, &deselected}) {
        for (const QModelIndex& index : changed->indexes()) {
            if (!selectionChanges_.contains(index.row())) {
                selectionChanges_.append(index.row());
            }
        }
    }
    // Started once, not again: keys held down would put the report off for as long.
    if (!selectionChanges_.isEmpty() && !selectionReport_->isActive()) {
        selectionReport_->start();
    }
}

bool SnakeList::HasSelectionToReport() const {
    return selectionReport_->isActive();
}

void SnakeList::ReportSelectionChanges() {
    const QList<int> rows = std::exchange(selectionChanges_, {});
    if (!QAccessible::isActive()) {
        return;
    }
    for (const int row : rows) {
        const bool isSelected = selectionModel()->isRowSelected(row);
        QAccessibleEvent event(this, isSelected ? QAccessible::SelectionAdd
                                                : QAccessible::SelectionRemove);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

void SnakeList::StopHoldingBackOwnFocus() {
    if (ListGettingFocus() != this) {
        return;
    }
    ListGettingFocus() = nullptr;
    // Unless another handler has taken the place since, as a test's recorder does.
    const QAccessible::UpdateHandler current =
        QAccessible::installUpdateHandler(std::exchange(HandlerBefore(), nullptr));
    if (current != WithoutTheListsOwnFocus) {
        QAccessible::installUpdateHandler(current);
    }
}

void SnakeList::AnnounceCurrentEntry() {
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid() || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
}

} // namespace velkora
