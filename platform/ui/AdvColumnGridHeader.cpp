/*
 * Paints the grid's fixed rows inside a horizontal header view and guards column resizing.
 * DrawGridCellText, shared with the footer, draws plain text, or lays the text out as HTML when it
 * holds both '<' and '>'. Each header section stacks FFixedRows cells of FRowHeight pixels, and
 * sizeHint gives the header that same height. A press near a section edge is checked against the
 * grid's CanSizeColumn before the view may start a resize.
 */
#include "AdvColumnGridHeader.h"

#include "AdvColumnGrid.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

void DrawGridCellText(QPainter* p, const QRect& rect, const QString& text, Qt::Alignment alignment,
                      const QColor& color, const QFont& font) {
    const QRect inner = rect.adjusted(2, 0, -2, 0);
    if (text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>'))) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        QTextOption option;
        // Only the horizontal part goes to the document; vertical centring is done by the
        // translate below.
        option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::NoWrap);
        doc.setDefaultTextOption(option);
        doc.setHtml(text);
        doc.setTextWidth(inner.width());
        p->save();
        p->setClipRect(inner);
        // Centres the document's height in the cell: a 20-pixel cell with a 14-pixel document
        // moves down by 3.
        p->translate(inner.left(), inner.top() + (inner.height() - doc.size().height()) / 2);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, color);
        doc.documentLayout()->draw(p, context);
        p->restore();
        return;
    }
    p->setPen(color);
    p->drawText(inner, int(alignment), text);
}

TGridHeader::TGridHeader(TAdvColumnGrid* grid) : QHeaderView(Qt::Horizontal, grid), G(grid) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setDefaultSectionSize(64);
    setStretchLastSection(false);
}

// The height is the fixed rows'; the view asks for nothing else. Qt's own hint measures every
// section's text and is asked again after each column change, which made it a large part of a form's
// open.
QSize TGridHeader::sizeHint() const {
    return QSize(length(), G->FFixedRows * G->FRowHeight);
}

void TGridHeader::paintSection(QPainter* p, const QRect& rect, int col) const {
    // Sections beyond the grid's column count paint nothing.
    if (col < 0 || col >= G->ColCount())
        return;
    p->save();
    for (int row = 0; row < G->FFixedRows; ++row) {
        const QRect cell(rect.left(), rect.top() + row * G->FRowHeight, rect.width(), G->FRowHeight);
        p->fillRect(cell, ColorToQColor(G->backgroundOf(col, row)));
        p->setPen(ColorToQColor(G->GridLineColor()));
        p->drawLine(cell.topRight(), cell.bottomRight());
        p->drawLine(cell.bottomLeft(), cell.bottomRight());
        DrawGridCellText(p, cell, G->Cells(col, row), G->alignmentOf(col, row),
                         ColorToQColor(G->FixedFontColor()), font());
    }
    p->restore();
}

void TGridHeader::mousePressEvent(QMouseEvent* e) {
    const int x = e->position().toPoint().x();
    const int col = logicalIndexAt(x);
    if (col >= 0 && e->button() == Qt::LeftButton) {
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int left = sectionViewportPosition(col);
        int edgeOf = -1; // the column whose right edge is under the mouse
        // Within grip pixels of the right edge, the column itself is being sized. Within grip
        // pixels of the left edge, it is the nearest visible section before it in visual order,
        // because hidden sections have no edge on screen.
        if (x > left + sectionSize(col) - grip) {
            edgeOf = col;
        } else if (x < left + grip) {
            for (int v = visualIndex(col) - 1; v >= 0 && edgeOf < 0; --v)
                if (!isSectionHidden(logicalIndex(v)))
                    edgeOf = logicalIndex(v);
        }
        // A press on a forbidden edge is consumed, so the base class never starts the drag;
        // presses elsewhere, or with other buttons, pass through unchanged.
        if (edgeOf >= 0 && !G->CanSizeColumn(edgeOf)) {
            e->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(e);
}
