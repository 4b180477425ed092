// The snake list and its entries as a screen reader sees them.
#include "window/snake_list_accessible.h"

#include "window/snake_list.h"

#include <QPointer>

namespace velkora {

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Where an attribute's value is a number, it is its decimal text, as ARIA's are.
QVariant Attributes(std::initializer_list<std::pair<QString, int>> values) {
    // Qt takes the value of its Custom attribute as a hash from QString to QString, so the numbers
    // become text first: posinset 2 and setsize 5 are stored as "2" and "5".
    QHash<QString, QString> attributes;
    for (const auto& [name, value] : values) {
        attributes.insert(name, QString::number(value));
    }
    return QVariant::fromValue(attributes);
}
#endif

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using EntryAttributes = QAccessibleAttributesInterface;
// The pointer leaves as void*, and the caller casts it straight back to the interface it asked
// for. An object with several bases holds each at its own address, so it must be cast to that very
// base first.
template <typename Entry> void* AttributesOf(Entry* entry, QAccessible::InterfaceType type) {
    return type == QAccessible::AttributesInterface
               ? static_cast<QAccessibleAttributesInterface*>(entry)
               : nullptr;
}
#else
class EntryAttributes {}; // Qt 6.4 has no attributes interface
template <typename Entry> void* AttributesOf(Entry*, QAccessible::InterfaceType) {
    return nullptr;
}
#endif

// One entry of the list, known only by its row. It keeps no text or state of its own but reads the
// list at each call, so it speaks for whatever item stands at that row now. Having no QObject, it
// is reached through the id under which SnakeListAccessible::child registers it.
class SnakeEntryAccessible final : public QAccessibleInterface,
                                   public EntryAttributes,
                                   public QAccessibleActionInterface {
public:
    SnakeEntryAccessible(SnakeList* list, int row)
        : list_(list)
        , row_(row) {}

    // With 3 entries, rows 0 to 2 are valid. An entry made for row 3 earlier turns invalid when
    // the list shrinks to 3, and valid again if the list grows back.
    bool isValid() const override { return list_ && row_ < list_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(list_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return isValid() && (t == QAccessible::Name) ? list_->item(row_)->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        // The item's rectangle is in the viewport's coordinates, so the viewport maps it to the
        // screen; mapping from the list itself would be off by the frame. It is not clipped: a
        // scrolled-out entry gets a place outside the view.
        const QRect inView = list_->visualItemRect(list_->item(row_));
        return {list_->viewport()->mapToGlobal(inView.topLeft()), inView.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = list_->selectionModel()->isRowSelected(row_);
        // Selected and focused can differ: a pick by assistive technology leaves the current entry
        // where it was, and no entry is focused while the list is not.
        state.focused = list_->hasFocus() && list_->currentRow() == row_;
        // An entry that shows in part still counts as visible. In a viewport 100 pixels high, one
        // starting at 90 does, one starting at 100 does not.
        if (!list_->viewport()->rect().intersects(list_->visualItemRect(list_->item(row_)))) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return AttributesOf(this, type);
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // The pick cannot be cleared: toggling the picked entry leaves it picked.
    void doAction(const QString& name) override {
        // The row must be checked here, as SelectFromAssistiveTechnology does not: an invalid
        // index there would clear the pick and select nothing.
        if (name == toggleAction() && isValid()) {
            list_->SelectFromAssistiveTechnology(row_);
        }
    }

    int Row() const { return row_; }
    const SnakeList* Snakes() const { return list_.data(); }

private:
    // Becomes null when the list is destroyed, so each method tests it, mostly through isValid,
    // before using the list.
    QPointer<SnakeList> list_;
    int row_;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
public:
    QList<QAccessible::Attribute> attributeKeys() const override {
        return {QAccessible::Attribute::Custom};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override {
        if (key != QAccessible::Attribute::Custom || !isValid()) {
            return {};
        }
        // Positions count from 1 and rows from 0: the first of 5 entries gives posinset 1 and
        // setsize 5.
        return Attributes({{QStringLiteral("posinset"), row_ + 1},
                           { QStringLiteral("setsize"),
                             list_->count() }});
    }
#endif
};

} // namespace

SnakeListAccessible::SnakeListAccessible(SnakeList* list)
    : QAccessibleWidget(list, QAccessible::List) {}

// The entries belong to no QObject whose end would remove them from Qt's cache, so they are
// deleted here by id. An id of 0 marks a row that was never asked for.
SnakeListAccessible::~SnakeListAccessible() {
    for (const QAccessible::Id id : std::as_const(entries_)) {
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

// The cast holds because the constructor takes nothing but a SnakeList.
SnakeList* SnakeListAccessible::Snakes() const {
    return static_cast<SnakeList*>(widget());
}

void* SnakeListAccessible::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    case QAccessible::SelectionInterface:
        return static_cast<QAccessibleSelectionInterface*>(this);
#endif
    case QAccessible::TableInterface:
        return static_cast<QAccessibleTableInterface*>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case QAccessible::AttributesInterface:
        return static_cast<QAccessibleAttributesInterface*>(this);
#endif
    default:
        return QAccessibleWidget::interface_cast(type);
    }
}

// Entries are made when first asked for and then reused, one for each row. Asking for row 4 first
// grows the ids to 5 and leaves rows 0 to 3 at 0. The range test comes before that and also turns
// away -1, which callers pass for "no entry".
QAccessibleInterface* SnakeListAccessible::child(int index) const {
    if (index < 0 || index >= Snakes()->count()) {
        return nullptr;
    }
    if (entries_.size() <= index) {
        entries_.resize(index + 1, 0);
    }
    // Taken only after the resize, which may move the ids elsewhere in memory.
    QAccessible::Id& id = entries_[index];
    if (id == 0) {
        // Kept by Qt's cache under this id until this list's interface goes.
        id = QAccessible::registerAccessibleInterface(new SnakeEntryAccessible(Snakes(), index));
    }
    return QAccessible::accessibleInterface(id);
}

int SnakeListAccessible::childCount() const {
    return Snakes()->count();
}

// Null, another kind of interface or an entry of another list gives -1, which selectRow then
// refuses.
int SnakeListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* entry = dynamic_cast<const SnakeEntryAccessible*>(child);
    return entry != nullptr && entry->Snakes() == Snakes() ? entry->Row() : -1;
}

// The point is in screen coordinates; on the blank below the last entry there is no index, hence
// no child.
QAccessibleInterface* SnakeListAccessible::childAt(int x, int y) const {
    const QModelIndex index = Snakes()->indexAt(Snakes()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

// With focus but nothing picked, the list has no current entry: currentRow is -1 and child returns
// null.
QAccessibleInterface* SnakeListAccessible::focusChild() const {
    return Snakes()->hasFocus() ? child(Snakes()->currentRow()) : nullptr;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// In a single column an item, a row and a cell are the same, so the selection interface leaves its
// work to the table's methods.
int SnakeListAccessible::selectedItemCount() const {
    return selectedRowCount();
}

QList<QAccessibleInterface*> SnakeListAccessible::selectedItems() const {
    return selectedCells();
}

bool SnakeListAccessible::select(QAccessibleInterface* childItem) {
    return selectRow(indexOfChild(childItem));
}

bool SnakeListAccessible::unselect(QAccessibleInterface*) {
    return false; // nothing but another pick clears the picked snake
}

bool SnakeListAccessible::selectAll() {
    return false;
}

bool SnakeListAccessible::clear() {
    return false;
}
#endif

QAccessibleInterface* SnakeListAccessible::caption() const {
    return nullptr;
}

QAccessibleInterface* SnakeListAccessible::summary() const {
    return nullptr;
}

QString SnakeListAccessible::columnDescription(int) const {
    return {};
}

QString SnakeListAccessible::rowDescription(int) const {
    return {};
}

int SnakeListAccessible::columnCount() const {
    return 1;
}

int SnakeListAccessible::rowCount() const {
    return Snakes()->count();
}

QAccessibleInterface* SnakeListAccessible::cellAt(int row, int column) const {
    return column == 0 ? child(row) : nullptr;
}

int SnakeListAccessible::selectedCellCount() const {
    return selectedRowCount();
}

// Columns never count as selected, even where the list's only entry is picked; selectedColumns and
// isColumnSelected agree.
int SnakeListAccessible::selectedColumnCount() const {
    return 0;
}

int SnakeListAccessible::selectedRowCount() const {
    return static_cast<int>(selectedRows().size());
}

QList<QAccessibleInterface*> SnakeListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows()) {
        cells.append(child(row));
    }
    return cells;
}

QList<int> SnakeListAccessible::selectedColumns() const {
    return {};
}

// Read from the selection model at each call, so it is already up to date while SnakeList still
// holds back its report of the change.
QList<int> SnakeListAccessible::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : Snakes()->selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    return rows;
}

bool SnakeListAccessible::isColumnSelected(int) const {
    return false;
}

bool SnakeListAccessible::isRowSelected(int row) const {
    return Snakes()->selectionModel()->isRowSelected(row);
}

// The range test keeps the pick: a row outside the list would otherwise clear it.
bool SnakeListAccessible::selectRow(int row) {
    if (row < 0 || row >= Snakes()->count()) {
        return false;
    }
    Snakes()->SelectFromAssistiveTechnology(row);
    return true;
}

bool SnakeListAccessible::selectColumn(int) {
    return false;
}

bool SnakeListAccessible::unselectRow(int) {
    return false;
}

bool SnakeListAccessible::unselectColumn(int) {
    return false;
}

// Nothing to update: the entries hold only their row, and counts and texts are read from the list
// when asked for.
void SnakeListAccessible::modelChange(QAccessibleTableModelChangeEvent*) {}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QList<QAccessible::Attribute> SnakeListAccessible::attributeKeys() const {
    return {QAccessible::Attribute::Custom};
}

// The list has a size but no position of its own, so it gives setsize without posinset.
QVariant SnakeListAccessible::attributeValue(QAccessible::Attribute key) const {
    if (key != QAccessible::Attribute::Custom) {
        return {};
    }
    // Orca reads the list's size from the list itself.
    return Attributes({{QStringLiteral("setsize"), Snakes()->count()}});
}
#endif

} // namespace velkora
