#pragma once

#include <functional>

#include <QTreeWidget>

class FontFamily;

// The font list's control: a one-column hierarchical list whose rows are
// addressed by a flat index from the top (family rows, then the face rows
// of each expanded folder below it). A row's tag is its FontFamily (family
// rows) or its font name (face rows). Face rows exist only while their
// folder is expanded: the window adds them on ExpandRow and the control drops
// them after CollapseRow has run.
class FontListBox final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontListBox)

public:
    explicit FontListBox(QWidget* parent = nullptr);
    ~FontListBox() override;

    // Appends a plain row or a collapsed folder; while ExpandRow is being
    // handled, rows are appended as children of the expanding folder.
    void AddRow(const QString& text);
    void AddFolder(const QString& text);
    // Index of the row added last; -1 before any.
    int LastIndex() const { return m_lastIndex; }

    // Tags of column 0.
    void setFamilyTag(int row, const FontFamily* family);
    void setNameTag(int row, const QString& fontName);
    // The family of a family row; null for a face row or no row.
    const FontFamily* familyTag(int row) const;
    // A face row's font name; "" otherwise.
    QString nameTag(int row) const;

    // The selected row, -1 when none; assigning selects it (and raises Change
    // when the selection moves).
    int ListIndex() const;
    void setListIndex(int row);
    int ListCount() const;
    QString rowText(int row) const;

    bool isFolder(int row) const;
    bool Expanded(int row) const;
    // Expanding a folder raises ExpandRow, collapsing it CollapseRow.
    void setExpanded(int row, bool expanded);

    // The key handler: true when it handled the key (Qt key code).
    std::function<bool(int key)> onKeyDown;

signals:
    void ExpandRow(int row);
    void CollapseRow(int row);
    void Change();
    void DoubleClick();
    // Raised by a press on a row, before the press selects it.
    void CellClick(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QTreeWidgetItem* itemAtRow(int row) const;
    int rowOf(const QTreeWidgetItem* item) const;
    void expanded(QTreeWidgetItem* item);
    void collapsed(QTreeWidgetItem* item);
    void append(QTreeWidgetItem* item);

    QTreeWidgetItem* m_expanding = nullptr;
    int m_lastIndex = -1;
    // Face rows present; while there are none a flat row is a top-level index.
    int m_childRows = 0;
};
