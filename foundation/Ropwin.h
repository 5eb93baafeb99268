#pragma once
// The window of the help popup: a box of text lines with a dotted shadow, no border; any key, any
// mouse click (the mouse is captured) or its timer closes it.

#include <QBrush>
#include <QDialog>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QTimer>

class QFontMetrics;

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

    // Where the popup stands and where each of its lines is drawn (in the popup, one box per line).
    struct TLayout {
        QRect Bounds;
        QList<QRect> LineBoxes;
    };

    // Sizes and places the popup after its text in its font on the screen of its parent and starts the
    // timer; call before showing.
    void SizeToText();
    const QList<QRect>& LineBoxes() const { return FLineBoxes; }

    // The lines measured as they are drawn, in one column when they fit the screen's height, else in as
    // many columns of whole lines as they need.
    static TLayout LayOut(const QStringList& lines, const QFontMetrics& metrics, QRect screen, int xPos,
                          int yPos);
    // The popup's bounds for text of the given size: 40 x 30 pixels larger than the text, at (xPos, yPos),
    // each centred on the screen when 0; no larger than the screen and moved onto it where it would
    // stand off it.
    static QRect PopupBounds(QSize text, QRect screen, int xPos, int yPos);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void done(int result) override;

private:
    QList<QRect> FLineBoxes;
};
