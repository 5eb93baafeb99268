/*
 * Keeps each standard control's colours as TColor fields and applies them to the widget. Labels,
 * edit boxes, memos and list boxes get them through their palettes. The tool bar gets a style
 * sheet, while the panel and the shape paint theirs directly. Restyle pushes the current fields
 * onto the widget, and each constructor that has one calls it so the widget shows its colours from
 * the start.
 */
#include "StandardControls.h"

#include "ControlCharacterGuard.h"

#include <QAbstractScrollArea>
#include <QPainter>

// Sets only the given background role plus both text roles: Window for a label, Base for boxes
// that show text on a field.
void SetPaletteColors(QWidget* widget, QPalette::ColorRole background, TColor back, TColor font) {
    QPalette p = widget->palette();
    p.setColor(background, ColorToQColor(back));
    SetTextColor(p, QPalette::WindowText, font);
    SetTextColor(p, QPalette::Text, font);
    widget->setPalette(p);
    // Under a style sheet of a parent the viewport holds a palette of its own once polished.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->setPalette(p);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    Restyle();
}

TLabel::TLabel(const QString& caption, QWidget* parent) : TLabel(parent) {
    setText(caption);
}

void TLabel::setTransparent(bool transparent) {
    FTransparent = transparent;
    Restyle();
}

void TLabel::Restyle() {
    SetPaletteColors(this, QPalette::Window, FColor, FFontColor);
    // A transparent label paints no background of its own, so its parent shows through.
    setAutoFillBackground(!FTransparent);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {}

void TPanel::setCaption(const QString& caption) {
    FCaption = caption;
    update();
}

void TPanel::setBevelOuter(TBevelCut bevel) {
    FBevelOuter = bevel;
    update();
}

// A raised bevel is light on the top and left edges and dark on the bottom and right; a lowered
// bevel swaps the two.
void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(FColor));
    if (FBevelOuter != bvNone) {
        const QRect r = rect();
        const QColor light = ColorToQColor(clBtnHighlight);
        const QColor dark = ColorToQColor(clBtnShadow);
        p.setPen(FBevelOuter == bvRaised ? light : dark);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(FBevelOuter == bvRaised ? dark : light);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (!FCaption.isEmpty()) {
        p.setPen(TextColor(FFontColor, isEnabled()));
        p.drawText(rect(), Qt::AlignCenter, FCaption);
    }
}

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(ColorToQColor(FPenColor));
    p.setBrush(ColorToQColor(FBrushColor));
    // Shrinking the rectangle by one keeps the right and bottom edges of the pen inside the
    // widget. For a shape 100 wide, the outline falls on columns 0 and 99.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TToolBar::TToolBar(QWidget* parent) : QToolBar(parent) {
    Restyle();
}

void TToolBar::Restyle() {
    // A style sheet, as a parent's style sheet paints a tool bar without its palette.
    setStyleSheet(QStringLiteral("TToolBar { background-color: %1; }").arg(ColorToCss(FColor)));
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    Restyle();
    RefuseControlCharacters(this);
}

void TEdit::Restyle() {
    SetPaletteColors(this, QPalette::Base, FColor, FFontColor);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setWantTabs(false);
    Restyle();
}

void TMemo::Restyle() {
    SetPaletteColors(this, QPalette::Base, FColor, FFontColor);
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    Restyle();
}

void TListBox::Restyle() {
    SetPaletteColors(this, QPalette::Base, FColor, FFontColor);
}
