#pragma once
// The grid's header rows and the painting of a header or footer text.

#include <QFont>
#include <QHeaderView>

class TAdvColumnGrid;

// Draws a header or footer text; text with display tags is drawn as rich text.
void DrawGridCellText(QPainter* p, const QRect& rect, const QString& text, Qt::Alignment alignment,
                      const QColor& color, const QFont& font);

// The header rows: row 0 shows the column headers, further fixed rows their cells.
class TGridHeader : public QHeaderView {
public:
    explicit TGridHeader(TAdvColumnGrid* grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* p, const QRect& rect, int col) const override;
    // A press on a column's edge starts a resize only when the grid allows that column's sizing.
    void mousePressEvent(QMouseEvent* e) override;

private:
    TAdvColumnGrid* G;
};
