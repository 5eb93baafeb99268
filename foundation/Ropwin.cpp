#include "Ropwin.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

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
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { done(0); });
}

QRect TRopInst::PopupBounds(QSize text, QSize screen, int xPos, int yPos) {
    const int left = xPos != 0 ? xPos : (screen.width() - text.width()) / 2;
    const int top = yPos != 0 ? yPos : (screen.height() - text.height()) / 2;
    return QRect(left, top, text.width() + 40, text.height() + 30);
}

void TRopInst::SizeToText() {
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop,
                                                  Lines.join(QLatin1Char('\n')));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    setGeometry(PopupBounds(text.size(), screen, xPos, yPos));
    if (TimeClose > 0) {
        Timer1->setInterval(TimeClose);
        Timer1->start();
    }
}

void TRopInst::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    grabMouse();
}

void TRopInst::keyPressEvent(QKeyEvent*) {
    done(0);
}

void TRopInst::mousePressEvent(QMouseEvent*) {
    done(0);
}

void TRopInst::done(int result) {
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
    p.drawRect(QRect(1, 1, w - 17, h - 17));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(6, 6, w - 27, h - 27), Qt::AlignLeft | Qt::AlignTop, Lines.join(QLatin1Char('\n')));
    const QBrush shadow(Qt::black, shadowPattern());
    p.fillRect(QRect(16, h - 16, w - 16, 16), shadow);
    p.fillRect(QRect(w - 16, 16, 16, h), shadow);
}
