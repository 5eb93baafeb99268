/*
 * Paints the grid's last row as a strip over the viewport: the floating-footer colour, a grid line
 * along its top, then each visible column's cell text at that column's viewport position, so the
 * strip follows sideways scrolling. Presses and double-clicks are accepted and go no further.
 */
#include "AdvColumnGridFooter.h"

#include "AdvColumnGrid.h"
#include "AdvColumnGridHeader.h"

#include <QMouseEvent>
#include <QPainter>

TGridFooter::TGridFooter(TAdvColumnGrid* grid) : QWidget(grid->viewport()), G(grid) {}

void TGridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(G->FloatingFooterColor()));
    const int row = G->RowCount() - 1;
    const QColor line = ColorToQColor(G->GridLineColor());
    p.setPen(line);
    p.drawLine(rect().topLeft(), rect().topRight());
    for (int col = 0; col < G->ColCount(); ++col) {
        if (G->isColumnHidden(col))
            continue;
        // The cell takes the footer's own height, not the grid's row height.
        const QRect cell(G->columnViewportPosition(col), 0, G->columnWidth(col), height());
        p.setPen(line);
        p.drawLine(cell.topRight(), cell.bottomRight());
        DrawGridCellText(&p, cell, G->FCells[size_t(row)][size_t(col)].Text, G->alignmentOf(col, row),
                         G->palette().color(QPalette::Text), G->font());
    }
}

// Clicks on the footer move no cursor.
void TGridFooter::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void TGridFooter::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}
