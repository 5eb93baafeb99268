#pragma once
// TListView: the report-style list view behind every pick list. One row per item: the caption in
// the first column, the sub-items in the further ones. Read-only, whole rows selected, headers
// that do not react to clicks. The owner reacts through OnKeyDown, OnDblClick and OnExit.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTreeWidget>

#include <functional>

class TListView : public QTreeWidget {
    Q_OBJECT
public:
    // Key codes handed to OnKeyDown for the keys the owner handles; other keys arrive as Qt keys.
    static constexpr int VK_RETURN = 13; // Enter and keypad Enter
    static constexpr int VK_ESCAPE = 27;
    static constexpr int VK_SPACE = 32;

    explicit TListView(QWidget* parent = nullptr);

    // The width of "a" in the list's font: the unit of every column and list width.
    int CharWidth() const;
    void SetColor(const QColor& color);
    QColor Color() const;

    void ClearColumns();
    void AddColumn(const QString& caption, int width);
    QString ColumnCaption(int index) const;
    int ColumnWidth(int index) const;

    void ClearItems();
    static QTreeWidgetItem* MakeItem(const QString& caption, const QStringList& subItems);
    // Takes ownership of the items and adds them at the end, in one step.
    void AddItems(const QList<QTreeWidgetItem*>& items);
    QTreeWidgetItem* AddItem(const QString& caption, const QStringList& subItems);
    int ItemCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* Item(int index) const { return topLevelItem(index); }
    static QString Caption(const QTreeWidgetItem* item);
    // Sub-item n (from 0) of the item: the text of column n + 1.
    static QString SubItem(const QTreeWidgetItem* item, int n);
    QTreeWidgetItem* Selected() const;
    // Makes item `index` the selected and the focused item.
    void SelectItem(int index);

    // Gives the list view this parent (when it has another one).
    void SetParentControl(QWidget* parent);
    // Moves to left/top of the parent's client area, moved back inside where the list would
    // reach past the right or bottom edge.
    void PlaceClamped(int left, int top);

    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void()> OnDblClick;
    // The list view lost the focus to another control of its window.
    std::function<void()> OnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
