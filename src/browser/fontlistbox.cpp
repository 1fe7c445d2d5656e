/*
 * Keeps a QTreeWidget's items in step with a flat row numbering. itemAtRow and rowOf translate
 * between a flat row and an item by walking the top-level items and their children, and use a
 * direct top-level lookup while no face rows exist. m_childRows counts those face rows, and
 * m_expanding, set only while ExpandRow is being emitted, sends appended rows into the expanding
 * folder. Tags ride on two item data roles, selection changes and presses are forwarded as the
 * control's own signals, and the user cannot empty the selection.
 */
#include "browser/fontlistbox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The family pointer is stored as an integer in this role; a row without one reads back as 0,
// which familyTag turns into null.
constexpr int FamilyRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

} // namespace

FontListBox::FontListBox(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setSectionsMovable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setExpandsOnDoubleClick(false); // the window's DoubleClick handler toggles, exactly once
    setItemsExpandable(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setFocusPolicy(Qt::StrongFocus);

    connect(this, &QTreeWidget::itemExpanded, this, &FontListBox::expanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &FontListBox::collapsed);
    // Raised for every selection change, including one made by setListIndex.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &FontListBox::Change);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit DoubleClick(); });
}

FontListBox::~FontListBox() = default;

void FontListBox::append(QTreeWidgetItem* item)
{
    if (m_expanding) {
        m_expanding->addChild(item);
        ++m_childRows;
        m_lastIndex = rowOf(item);
    } else {
        addTopLevelItem(item);
        // A new top-level row follows every existing row, so its flat index is the top-level rows
        // before it plus all face rows: with 3 top rows and 2 faces open, the fourth top row lands
        // at 3 + 2 = 5.
        m_lastIndex = topLevelItemCount() - 1 + m_childRows;
    }
}

void FontListBox::AddRow(const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    append(item);
}

void FontListBox::AddFolder(const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    append(item);
}

void FontListBox::setFamilyTag(int row, const FontFamily* family)
{
    if (QTreeWidgetItem* item = itemAtRow(row)) {
        // Setting one tag clears the other, so a row carries either a family or a font name, never
        // both.
        item->setData(0, FamilyRole, QVariant::fromValue(reinterpret_cast<quintptr>(family)));
        item->setData(0, NameRole, QVariant());
    }
}

void FontListBox::setNameTag(int row, const QString& fontName)
{
    if (QTreeWidgetItem* item = itemAtRow(row)) {
        item->setData(0, FamilyRole, QVariant());
        item->setData(0, NameRole, fontName);
    }
}

const FontFamily* FontListBox::familyTag(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    if (!item)
        return nullptr;
    return reinterpret_cast<const FontFamily*>(item->data(0, FamilyRole).value<quintptr>());
}

QString FontListBox::nameTag(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    return item ? item->data(0, NameRole).toString() : QString();
}

// Rows are counted over every item present: face rows exist only while
// their folder is expanded, and during CollapseRow they still count.
QTreeWidgetItem* FontListBox::itemAtRow(int row) const
{
    if (row < 0)
        return nullptr;
    if (m_childRows == 0)
        return topLevelItem(row);
    // Example: a plain row, then a folder with two faces open; for row 3 the walk passes top 0
    // (index becomes 1), finds top 1 at index 1, and since 3 < 2 + 2 it returns child 3 - 2 = 1,
    // the second face.
    int index = 0;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        if (index == row)
            return top;
        ++index;
        const int children = top->childCount();
        if (row < index + children)
            return top->child(row - index);
        index += children;
    }
    return nullptr;
}

int FontListBox::rowOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    if (m_childRows == 0)
        return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    int index = 0;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        if (top == item)
            return index;
        ++index;
        const int child = top->indexOfChild(const_cast<QTreeWidgetItem*>(item));
        if (child >= 0)
            return index + child;
        index += top->childCount();
    }
    return -1;
}

int FontListBox::ListIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // In single selection mode at most one item is selected.
    return selected.isEmpty() ? -1 : rowOf(selected.front());
}

void FontListBox::setListIndex(int row)
{
    QTreeWidgetItem* item = itemAtRow(row);
    if (!item) {
        // An out-of-range row, including -1, empties the selection instead of keeping the old one.
        clearSelection();
        return;
    }
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item);
}

int FontListBox::ListCount() const
{
    return topLevelItemCount() + m_childRows;
}

QString FontListBox::rowText(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    return item ? item->text(0) : QString();
}

bool FontListBox::isFolder(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    // Face rows have a parent and plain rows show no indicator, so only top-level folders qualify.
    return item && !item->parent() && item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

bool FontListBox::Expanded(int row) const
{
    const QTreeWidgetItem* item = itemAtRow(row);
    return item && item->isExpanded();
}

void FontListBox::setExpanded(int row, bool expand)
{
    // Only folders open and close; a plain row or a face row has nothing to show.
    if (!isFolder(row))
        return;
    itemAtRow(row)->setExpanded(expand);
}

void FontListBox::expanded(QTreeWidgetItem* item)
{
    const int row = rowOf(item);
    // The expansion of a nested item is not a folder's, and it raises nothing.
    if (row < 0 || item->parent())
        return;
    // Rows that the ExpandRow handler adds while it runs inside this emit go into this folder; the
    // pointer is cleared straight afterwards.
    m_expanding = item;
    emit ExpandRow(row);
    m_expanding = nullptr;
}

void FontListBox::collapsed(QTreeWidgetItem* item)
{
    const int row = rowOf(item);
    if (row < 0 || item->parent())
        return;
    emit CollapseRow(row);
    // The faces go once the handler has moved any selection off them, last first.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        // Taking children from the end leaves the lower child indices unchanged, and each removal
        // lowers m_childRows so that ListCount and the flat rows stay right.
        delete item->takeChild(i);
        --m_childRows;
    }
}

void FontListBox::mousePressEvent(QMouseEvent* event)
{
    // A press on empty space finds no item, rowOf gives -1 and no CellClick is raised.
    const int row = rowOf(itemAt(event->position().toPoint()));
    if (row >= 0)
        emit CellClick(row);
    QTreeWidget::mousePressEvent(event);
}

void FontListBox::keyPressEvent(QKeyEvent* event)
{
    // A handled key is consumed, so the tree's own handling of that key does not also run (Left
    // and Right would otherwise collapse or expand).
    if (onKeyDown && onKeyDown(event->key())) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// The user cannot clear the selection: a press that would deselect the
// selected row, or a press on no row, leaves it as it is.
QItemSelectionModel::SelectionFlags FontListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTreeWidget::selectionCommand(index, event);
    if (!index.isValid() && (flags & QItemSelectionModel::Clear))
        return QItemSelectionModel::NoUpdate;
    if (index.isValid() && selectionModel()->isSelected(index)
        && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    // Any other command, such as selecting a different row, passes through unchanged.
    return flags;
}
