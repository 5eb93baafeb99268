/*
 * Lays out and paints the help popup. SizeToText measures the lines with LayOut, which stacks them
 * in columns no taller than the screen allows and asks PopupBounds where the popup stands; it then
 * keeps the line boxes for paintEvent and starts the close timer. Once shown, the popup captures
 * the mouse. A key, a click or the timer each end in done, which stops the timer and releases the
 * mouse before the dialog returns 0.
 */
#include "Ropwin.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// The text starts at (6, 6); the popup is 40 x 30 pixels larger than its text (frame, margins, shadow).
constexpr int TextLeft = 6;
constexpr int TextTop = 6;
constexpr int ExtraWidth = 40;
constexpr int ExtraHeight = 30;
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop;
const QString ColumnGap = QStringLiteral("    ");

// 8 x 8 pattern, rows from the top; the shadow darkens where a bit is clear.
QBitmap shadowPattern() {
    static const uchar rows[8] = {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00};
    uchar clear[8];
    for (int i = 0; i < 8; ++i)
        clear[i] = uchar(~rows[i]);
    return QBitmap::fromData(QSize(8, 8), clear, QImage::Format_Mono);
}

} // namespace

TRopInst::TRopInst(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), Timer1(new QTimer(this)) {
    setWindowTitle(QStringLiteral("RopInst"));
    setModal(true);
    // Only what the paint handler draws is seen.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // The timer fires once per start, and each SizeToText call starts it afresh.
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { done(0); });
}

// Example: text 200 x 100 on a screen at (0, 0) sized 1920 x 1080 with both positions 0 gives a
// size of 240 x 130. Left is (1920 - 200) / 2 = 860 and top is (1080 - 100) / 2 = 490, both inside
// the bounds, so the popup stands at (860, 490). Centring uses the text's size, not the popup's.
QRect TRopInst::PopupBounds(QSize text, QRect screen, int xPos, int yPos) {
    const QSize size(qMin(text.width() + ExtraWidth, screen.width()),
                     qMin(text.height() + ExtraHeight, screen.height()));
    const int left = xPos != 0 ? xPos : screen.x() + (screen.width() - text.width()) / 2;
    const int top = yPos != 0 ? yPos : screen.y() + (screen.height() - text.height()) / 2;
    // The upper bound is the screen's far edge minus the popup's size. Because the size is capped
    // at the screen's size, the upper bound never falls below the lower one.
    return QRect(QPoint(qBound(screen.left(), left, screen.x() + screen.width() - size.width()),
                        qBound(screen.top(), top, screen.y() + screen.height() - size.height())),
                 size);
}

TRopInst::TLayout TRopInst::LayOut(const QStringList& lines, const QFontMetrics& metrics, QRect screen,
                                   int xPos, int yPos) {
    // One pitch for every line keeps the rows of the columns level; a line in a fallback font may
    // stand taller than the font's own height.
    QList<int> widths;
    int pitch = metrics.height();
    for (const QString& line : lines) {
        const QRect r = metrics.boundingRect(QRect(0, 0, 100000, 100000), TextFlags, line);
        widths << r.width();
        pitch = qMax(pitch, r.height());
    }
    const int count = int(lines.size());
    // Example: available height 1080 and pitch 20 give fit = 52 lines per column. Then 120 lines
    // give 3 columns of 40 rows each, so the columns come out even rather than 52, 52 and 16.
    const int fit = qMax(1, (screen.height() - ExtraHeight) / pitch);
    const int columns = qMax(1, (count + fit - 1) / fit);
    const int rows = (count + columns - 1) / columns;
    const int gap = metrics.horizontalAdvance(ColumnGap);

    TLayout layout;
    int right = TextLeft;
    // Each column takes the next `rows` lines, is as wide as its widest line, and starts one gap
    // right of the previous column. With no lines the loop never runs, so there are no boxes and
    // the text size is 0 x 0.
    for (int first = 0; first < count; first += rows) {
        const int last = qMin(count, first + rows);
        const int width = *std::max_element(widths.begin() + first, widths.begin() + last);
        const int left = first == 0 ? TextLeft : right + gap;
        for (int i = first; i < last; ++i)
            layout.LineBoxes << QRect(left, TextTop + (i - first) * pitch, width, pitch);
        right = left + width;
    }
    // The text's size runs from TextLeft to the right edge of the last column, and its height is
    // the tallest column's rows times the common pitch.
    layout.Bounds = PopupBounds(QSize(right - TextLeft, rows * pitch), screen, xPos, yPos);
    return layout;
}

void TRopInst::SizeToText() {
    // The popup goes on the screen of the window it was opened over, or on its own screen when it
    // has no parent.
    const QWidget* over = parentWidget() ? parentWidget() : this;
    const TLayout layout =
        LayOut(Lines, QFontMetrics(font(), this), over->screen()->availableGeometry(), xPos, yPos);
    FLineBoxes = layout.LineBoxes;
    setGeometry(layout.Bounds);
    // When TimeClose is 0 or less, the timer is not started, so only a key or a click closes the
    // popup.
    if (TimeClose > 0) {
        Timer1->setInterval(TimeClose);
        Timer1->start();
    }
}

void TRopInst::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The capture sends a click anywhere on the screen to mousePressEvent, so a click outside the
    // popup closes it too.
    grabMouse();
}

void TRopInst::keyPressEvent(QKeyEvent*) {
    done(0);
}

void TRopInst::mousePressEvent(QMouseEvent*) {
    done(0);
}

void TRopInst::done(int result) {
    // The timer is stopped so a timeout cannot call done again on a dialog that has already ended.
    Timer1->stop();
    releaseMouse();
    QDialog::done(result);
}

void TRopInst::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    QPainter p(this);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Brush);
    // The box leaves a 16-pixel strip on the right and at the bottom for the shadow bands drawn
    // below.
    p.drawRect(QRect(1, 1, w - 17, h - 17));
    p.setPen(palette().color(QPalette::WindowText));
    for (qsizetype i = 0; i < FLineBoxes.size() && i < Lines.size(); ++i)
        p.drawText(FLineBoxes[i], TextFlags, Lines[i]);
    const QBrush shadow(Qt::black, shadowPattern());
    // The two bands are offset 16 pixels from the box's top-left, at the bottom and down the right
    // side. The right band's extra height falls outside the widget and is clipped.
    p.fillRect(QRect(16, h - 16, w - 16, 16), shadow);
    p.fillRect(QRect(w - 16, 16, 16, h), shadow);
}
