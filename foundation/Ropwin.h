#pragma once
// The window of the help popup: a box of text lines with a dotted shadow, no border; any key, any
// mouse click (the mouse is captured) or its timer closes it.

#include <QBrush>
#include <QDialog>
#include <QStringList>
#include <QTimer>

class TRopInst : public QDialog {
    Q_OBJECT
public:
    explicit TRopInst(QWidget* owner = nullptr);

    QStringList Lines;
    QBrush Brush{Qt::white};
    int xPos = 0;
    int yPos = 0;
    int TimeClose = 0;
    QTimer* Timer1;

    // Sizes and places the popup after its text and starts the timer; call before showing.
    void SizeToText();
    // The popup's bounds for text of the given size: 40 x 30 pixels larger than the text, at
    // (xPos, yPos), each centred on the screen when 0.
    static QRect PopupBounds(QSize text, QSize screen, int xPos, int yPos);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void done(int result) override;
};
