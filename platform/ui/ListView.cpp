/*
 * Turns QTreeWidget into a flat report list with one selected row at most and no editing, sorting
 * or clickable headers. Columns are added one at a time with a width in pixels. Each row is a
 * top-level item whose column 0 is the caption and whose later columns are the sub-items. Key
 * presses, double clicks and leaving the list are passed on to the OnKeyDown, OnDblClick and
 * OnExit callbacks. Each callback is guarded by a QPointer, because a handler may destroy the
 * view.
 */
#include "ListView.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>

TListView::TListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // The list starts with no columns; AddColumn builds them up.
    setColumnCount(0);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    resize(250, 150);
}

// Takes the advance of 'a' in the current font, so the value follows the font set in the
// constructor.
int TListView::CharWidth() const {
    return fontMetrics().horizontalAdvance(QLatin1Char('a'));
}

void TListView::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
    // Under a parent's style sheet the viewport holds a palette of its own once polished.
    viewport()->setPalette(p);
}

QColor TListView::Color() const {
    return palette().color(QPalette::Base);
}

void TListView::ClearColumns() {
    clear();
    setColumnCount(0);
}

// The new column goes at index n. For example, with two columns the count becomes three and
// caption and width go to index 2.
void TListView::AddColumn(const QString& caption, int width) {
    const int n = columnCount();
    QTreeWidgetItem* h = headerItem();
    setColumnCount(n + 1);
    h->setText(n, caption);
    header()->resizeSection(n, width);
}

QString TListView::ColumnCaption(int index) const {
    return headerItem()->text(index);
}

int TListView::ColumnWidth(int index) const {
    return header()->sectionSize(index);
}

void TListView::ClearItems() {
    clear();
}

QTreeWidgetItem* TListView::MakeItem(const QString& caption, const QStringList& subItems) {
    QStringList texts;
    texts.reserve(subItems.size() + 1);
    texts << caption << subItems;
    return new QTreeWidgetItem(texts);
}

void TListView::AddItems(const QList<QTreeWidgetItem*>& items) {
    addTopLevelItems(items);
}

QTreeWidgetItem* TListView::AddItem(const QString& caption, const QStringList& subItems) {
    QTreeWidgetItem* item = MakeItem(caption, subItems);
    addTopLevelItem(item);
    return item;
}

QString TListView::Caption(const QTreeWidgetItem* item) {
    return item ? item->text(0) : QString();
}

// Sub-items count from 0, so sub-item n sits in column n+1; a null item gives an empty string.
QString TListView::SubItem(const QTreeWidgetItem* item, int n) {
    return item ? item->text(n + 1) : QString();
}

// In single selection there is at most one selected item; with none the result is nullptr.
QTreeWidgetItem* TListView::Selected() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// An index out of range makes topLevelItem return null, and then nothing changes.
void TListView::SelectItem(int index) {
    QTreeWidgetItem* item = topLevelItem(index);
    if (!item)
        return;
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

// A null parent is ignored, and the list is only reparented when the parent actually differs.
void TListView::SetParentControl(QWidget* parent) {
    if (parent && parentWidget() != parent)
        setParent(parent);
}

// Pulls the list back so that it ends inside its parent. For example, with a parent 300 wide, a
// list 250 wide and left 100, left becomes 50. When the list is wider than the parent, left ends
// up negative.
void TListView::PlaceClamped(int left, int top) {
    if (QWidget* p = parentWidget()) {
        if (left + width() > p->width())
            left = p->width() - width();
        if (top + height() > p->height())
            top = p->height() - height();
    }
    move(left, top);
}

void TListView::keyPressEvent(QKeyEvent* event) {
    int key;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = VK_RETURN;
        break;
    case Qt::Key_Escape:
        key = VK_ESCAPE;
        break;
    case Qt::Key_Space:
        key = VK_SPACE;
        break;
    default:
        key = event->key();
        break;
    }
    // Return, Escape and Space are always consumed here and never reach QTreeWidget.
    const bool ownKey = key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE;
    // The handler may hide the list or free its owner, and this list view with it.
    QPointer<TListView> self(this);
    if (OnKeyDown)
        OnKeyDown(key, event->modifiers());
    if (!self)
        return;
    // A handler that sets key to 0 swallows the key; other keys, such as the arrows, go on to the
    // base class.
    if (ownKey || key == 0) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QPointer<TListView> self(this);
    // The base class handles the click first, so OnDblClick sees the row that was double-clicked
    // as current.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (self && OnDblClick)
        OnDblClick();
}

void TListView::focusOutEvent(QFocusEvent* event) {
    QPointer<TListView> self(this);
    QTreeWidget::focusOutEvent(event);
    // A message box or another window taking over is no exit: the list keeps its place.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (self && OnExit)
        OnExit();
}
