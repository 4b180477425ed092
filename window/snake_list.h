// The visible snake list (List1(0)), whose selection the user moves but never clears.
#pragma once

#include <QListWidget>

class QTimer;

namespace velkora {

// The visible snake list: single selection that the user can move but never clear.
class SnakeList final : public QListWidget {
    Q_OBJECT

public:
    explicit SnakeList(QWidget* parent);
    ~SnakeList() override;
    SnakeList(const SnakeList&) = delete;
    SnakeList& operator=(const SnakeList&) = delete;

    // Selects the entry and scrolls it into view. Without keyboard focus the current entry
    // follows only once the list gets focus: the current entry is where the keyboard is.
    void SelectFromCode(int row);
    // As an assistive technology picks an entry: selected, the keyboard's place unchanged.
    void SelectFromAssistiveTechnology(int row);

    // A change of the selection waits to be told to assistive technology.
    bool HasSelectionToReport() const;

Q_SIGNALS:
    // The selection changed, by the user, an assistive technology or code. A key's change is
    // told once the key is handled: after its focus event has gone to assistive technology.
    void SelectionMoved();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void AnnounceCurrentEntry();
    // Ends holding back the list's own focus event, which getting focus with a pick began.
    void StopHoldingBackOwnFocus();
    void ReportSelectionChanges();

    bool gettingFocus_ = false;
    bool entryToAnnounce_ = false;
    bool handlingKey_ = false;
    bool movedByKey_ = false;
    QList<int> selectionChanges_; // rows whose selection changed, not yet reported
    QTimer* selectionReport_ = nullptr;
};

} // namespace velkora
