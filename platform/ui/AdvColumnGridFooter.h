#pragma once
// The grid's floating footer: its last row, drawn at the bottom of the visible rows.

#include <QWidget>

class TAdvColumnGrid;

class TGridFooter : public QWidget {
public:
    explicit TGridFooter(TAdvColumnGrid* grid);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TAdvColumnGrid* G;
};
