// The snake list and its entries as a screen reader sees them.
#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace velkora {

class SnakeList;

// The snake list as a screen reader sees it, with the list's size and each entry's place in
// it as attributes from Qt 6.8 on. Orca 48 counts only the entries in view where those are
// missing, and would tell a pupil that the list has 7 snakes. Otherwise as Qt's own accessible
// list: entries as children, selection and table interfaces, a toggle action per entry that
// picks it; but it knows its own entries, where Qt's own (6.4.2 to 6.11.2 alike) asks a
// screen reader's every question about one by searching, and warns of it ("Fix my children").
class SnakeListAccessible final : public QAccessibleWidget,
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
                                  public QAccessibleSelectionInterface,
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                                  public QAccessibleAttributesInterface,
#endif
                                  public QAccessibleTableInterface {
public:
    explicit SnakeListAccessible(SnakeList* list);
    ~SnakeListAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // QAccessibleSelectionInterface
    int selectedItemCount() const override;
    QList<QAccessibleInterface*> selectedItems() const override;
    bool select(QAccessibleInterface* childItem) override;
    bool unselect(QAccessibleInterface* childItem) override;
    bool selectAll() override;
    bool clear() override;
#endif

    // QAccessibleTableInterface: one column, a row per entry.
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // QAccessibleAttributesInterface
    QList<QAccessible::Attribute> attributeKeys() const override;
    QVariant attributeValue(QAccessible::Attribute key) const override;
#endif

private:
    SnakeList* Snakes() const;

    mutable QList<QAccessible::Id> entries_; // by row, 0 where not asked for yet
};

} // namespace velkora
