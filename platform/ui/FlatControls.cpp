#include "FlatControls.h"

#include "ControlCharacterGuard.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOption>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

QColor qc(TColor c) {
    return ColorToQColor(c);
}

// A one-pixel frame just inside r, filled edge by edge: a stroked rectangle costs far more.
void drawBorder(QPainter* p, const QRect& r, const QColor& colour) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

// Light on the top and left edges, dark on the bottom and right ones; swapped, the box looks sunken.
void drawBevel(QPainter* p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p->save();
    p->setPen(topLeft);
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    p->setPen(bottomRight);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->restore();
}

// The flat scroll bar's colours.
namespace ScrollColour {
const QColor Groove(0xF0, 0xF0, 0xF0);
const QColor Slider(0xCD, 0xCD, 0xCD);
const QColor SliderOver(0xA6, 0xA6, 0xA6);
const QColor SliderDown(0x60, 0x60, 0x60);
const QColor ButtonDown(0xDA, 0xDA, 0xDA);
const QColor Arrow(0x60, 0x60, 0x60);
const QColor ArrowDisabled(0xBF, 0xBF, 0xBF);
} // namespace ScrollColour

// The one style of the flat controls: it paints each with its colour properties, so a colour change
// costs a repaint and no control carries a style sheet of its own. Everything else goes to the
// application's style.
class TFlatStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        if (pe == PE_PanelLineEdit) {
            if (const auto* e = qobject_cast<const TFlatEdit*>(w)) {
                p->fillRect(opt->rect, qc(opt->state & State_HasFocus ? e->ColorFocused() : e->ColorFlat()));
                drawBorder(p, opt->rect, qc(e->ColorBorder()));
                return;
            }
        }
        if (pe == PE_IndicatorCheckBox || pe == PE_IndicatorRadioButton) {
            TColor border = 0, check = 0;
            if (const auto* c = qobject_cast<const TFlatCheckBox*>(w)) {
                border = c->ColorBorder();
                check = c->ColorCheck();
            } else if (const auto* r = qobject_cast<const TFlatRadioButton*>(w)) {
                border = r->ColorBorder();
                check = r->ColorCheck();
            } else {
                QProxyStyle::drawPrimitive(pe, opt, p, w);
                return;
            }
            const QRect r = opt->rect.adjusted(0, 0, -1, -1);
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(qc(border));
            p->setBrush(QColor(Qt::white));
            pe == PE_IndicatorRadioButton ? p->drawEllipse(r) : p->drawRect(r);
            // Ticked: a tick in the box, a dot in the circle, in the check colour on white.
            if (opt->state & State_On) {
                const QRectF in = QRectF(r).adjusted(3, 3, -3, -3);
                if (pe == PE_IndicatorRadioButton) {
                    p->setPen(Qt::NoPen);
                    p->setBrush(qc(check));
                    p->drawEllipse(in);
                } else {
                    p->setPen(QPen(qc(check), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p->setBrush(Qt::NoBrush);
                    const QPointF tick[] = {{in.left(), in.center().y()},
                                            {in.left() + in.width() * 0.4, in.bottom()},
                                            {in.right(), in.top()}};
                    p->drawPolyline(tick, 3);
                }
            }
            p->restore();
            return;
        }
        // A view row's own panel shows only for a selected or an alternate row; asking the
        // application's style for the others cost as much as painting the cells.
        if (pe == PE_PanelItemViewRow) {
            const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(opt);
            if (v && !(v->state & State_Selected) && !(v->features & QStyleOptionViewItem::Alternate))
                return;
        }
        if (pe == PE_PanelItemViewItem) {
            if (const auto* l = qobject_cast<const TFlatListBox*>(w)) {
                p->fillRect(opt->rect, qc(opt->state & State_Selected ? l->ColorItemsSelect()
                                                                      : l->ColorItemsBackground()));
                return;
            }
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
        switch (ce) {
        case CE_PushButtonBevel:
            if (const auto* b = qobject_cast<const TFlatButton*>(w)) {
                drawButton(*b, opt, p);
                return;
            }
            break;
        case CE_ShapedFrame:
            if (const auto* m = qobject_cast<const TFlatMemo*>(w)) {
                drawBorder(p, opt->rect, qc(m->ColorBorder()));
                return;
            }
            if (const auto* l = qobject_cast<const TFlatListBox*>(w)) {
                drawBorder(p, opt->rect, qc(l->ColorBorder()));
                return;
            }
            break;
        case CE_ProgressBar:
            if (drawBar(qobject_cast<const QProgressBar*>(w), opt, p))
                return;
            break;
        case CE_TabBarTabShape:
            if (const auto* t = qobject_cast<const TFlatTabControl*>(w)) {
                p->fillRect(opt->rect,
                            qc(opt->state & State_Selected ? t->Color() : t->ColorUnselectedTab()));
                drawBorder(p, opt->rect, qc(t->ColorBorder()));
                return;
            }
            break;
        case CE_Splitter:
            if (const auto* s = qobject_cast<const TFlatSplitter*>(w)) {
                p->fillRect(opt->rect, qc(s->Color()));
                drawBorder(p, opt->rect, qc(s->ColorBorder()));
                return;
            }
            break;
        default:
            break;
        }
        QProxyStyle::drawControl(ce, opt, p, w);
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        if (cc == CC_ComboBox) {
            TColor back = 0, border = 0;
            if (const auto* c = qobject_cast<const TFlatComboBox*>(w)) {
                back = c->Color();
                border = c->ColorBorder();
            } else if (const auto* d = qobject_cast<const TFlatDateTimePicker*>(w)) {
                back = d->Color();
                border = d->ColorBorder();
            } else {
                QProxyStyle::drawComplexControl(cc, opt, p, w);
                return;
            }
            p->fillRect(opt->rect, qc(back));
            drawBorder(p, opt->rect, qc(border));
            const QRect arrow = subControlRect(cc, opt, SC_ComboBoxArrow, w);
            p->save();
            p->setPen(qc(border));
            p->drawLine(arrow.topLeft(), arrow.bottomLeft());
            p->restore();
            QStyleOption a(*opt);
            a.rect = arrow.adjusted(3, 3, -3, -3);
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &a, p, w);
            return;
        }
        if (cc == CC_SpinBox) {
            if (const auto* s = qobject_cast<const TFlatSpinEditInteger*>(w)) {
                p->fillRect(opt->rect, qc(opt->state & State_HasFocus ? s->ColorFocused() : s->ColorFlat()));
                drawBorder(p, opt->rect, qc(s->ColorBorder()));
                for (const auto& [sub, arrow] : {std::pair{SC_SpinBoxUp, PE_IndicatorSpinUp},
                                                 std::pair{SC_SpinBoxDown, PE_IndicatorSpinDown}}) {
                    QStyleOption a(*opt);
                    a.rect = subControlRect(cc, opt, sub, w);
                    proxy()->drawPrimitive(arrow, &a, p, w);
                }
                return;
            }
        }
        if (cc == CC_ScrollBar) {
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
                drawScrollBar(bar, p, w);
                return;
            }
        }
        if (cc == CC_GroupBox) {
            if (const auto* g = qobject_cast<const TFlatGroupBox*>(w)) {
                const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
                if (box) {
                    drawBorder(p, subControlRect(cc, opt, SC_GroupBoxFrame, w), qc(g->ColorBorder()));
                    const QRect label = subControlRect(cc, opt, SC_GroupBoxLabel, w);
                    p->fillRect(label, qc(g->Color()));
                    p->save();
                    p->setPen(TextColor(g->FontColor(), box->state & State_Enabled));
                    p->drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, box->text);
                    p->restore();
                    if (box->subControls & SC_GroupBoxCheckBox) {
                        QStyleOptionGroupBox check(*box);
                        check.subControls = SC_GroupBoxCheckBox;
                        QProxyStyle::drawComplexControl(cc, &check, p, w);
                    }
                    return;
                }
            }
        }
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_Table_GridLineColor && w) {
            const QVariant colour = w->property("GridLineColor");
            if (colour.isValid())
                return int(qc(colour.toInt()).rgba());
        }
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }

    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
        switch (m) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            if (qobject_cast<const TFlatCheckBox*>(w) || qobject_cast<const TFlatRadioButton*>(w))
                return 13;
            break;
        case PM_DefaultFrameWidth:
            if (qobject_cast<const TFlatEdit*>(w) || qobject_cast<const TFlatMemo*>(w) ||
                qobject_cast<const TFlatListBox*>(w))
                return 1;
            break;
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
            if (qobject_cast<const TFlatButton*>(w))
                return 1;
            break;
        default:
            break;
        }
        return QProxyStyle::pixelMetric(m, opt, w);
    }

private:
    // Released: flat in its colour with a border; under the mouse or with the focus: raised; held
    // down: ColorDown; checked: sunken and shaded, so a button that stays down reads as down.
    static void drawButton(const TFlatButton& b, const QStyleOption* opt, QPainter* p) {
        const QRect r = opt->rect;
        if (opt->state & State_On) {
            QColor shade = qc(b.Color());
            const QColor down = qc(b.ColorDown());
            shade.setRgb((shade.red() + down.red()) / 2, (shade.green() + down.green()) / 2,
                         (shade.blue() + down.blue()) / 2);
            p->fillRect(r, shade);
            drawBevel(p, r, qc(b.ColorShadow()), qc(b.ColorHighLight()));
            drawBevel(p, r.adjusted(1, 1, -1, -1), qc(b.ColorShadow()).darker(130), shade);
        } else if (opt->state & State_Sunken) {
            p->fillRect(r, qc(b.ColorDown()));
            drawBorder(p, r, qc(b.ColorBorder()));
        } else if (opt->state & (State_MouseOver | State_HasFocus)) {
            p->fillRect(r, qc(b.ColorFocused()));
            drawBevel(p, r, qc(b.ColorHighLight()), qc(b.ColorShadow()));
        } else {
            p->fillRect(r, qc(b.Color()));
            drawBorder(p, r, qc(b.ColorBorder()));
        }
    }

    // A scroll bar in solid fills only: the application's style strokes and shades it, and on a tall
    // bar every stroke is cut into many row spans that Qt hands to its thread pool and waits for.
    void drawScrollBar(const QStyleOptionSlider* o, QPainter* p, const QWidget* w) const {
        const bool enabled = o->state & State_Enabled;
        p->fillRect(o->rect, ScrollColour::Groove);
        const QRect slider = subControlRect(CC_ScrollBar, o, SC_ScrollBarSlider, w);
        if (enabled && o->maximum > o->minimum && slider.isValid()) {
            const bool held = (o->activeSubControls & SC_ScrollBarSlider) && (o->state & State_Sunken);
            const bool over = (o->activeSubControls & SC_ScrollBarSlider) && (o->state & State_MouseOver);
            const QRect thumb = o->orientation == Qt::Horizontal ? slider.adjusted(0, 2, 0, -2)
                                                                 : slider.adjusted(2, 0, -2, 0);
            p->fillRect(thumb, held   ? ScrollColour::SliderDown
                               : over ? ScrollColour::SliderOver
                                      : ScrollColour::Slider);
        }
        const bool horizontal = o->orientation == Qt::Horizontal;
        for (const auto sub : {SC_ScrollBarSubLine, SC_ScrollBarAddLine}) {
            const QRect button = subControlRect(CC_ScrollBar, o, sub, w);
            if (!button.isValid())
                continue;
            if ((o->activeSubControls & sub) && (o->state & State_Sunken))
                p->fillRect(button, ScrollColour::ButtonDown);
            const bool towardsStart = sub == SC_ScrollBarSubLine;
            drawArrow(p, button, horizontal, towardsStart,
                      enabled ? ScrollColour::Arrow : ScrollColour::ArrowDisabled);
        }
    }

    // A small solid triangle pointing along the bar, one fill per row of pixels.
    static void drawArrow(QPainter* p, const QRect& box, bool horizontal, bool towardsStart,
                          const QColor& c) {
        const int size = std::max(2, std::min(box.width(), box.height()) / 4);
        const QPoint centre = box.center();
        for (int i = 0; i < size; ++i) {
            // Row i from the tip: 2i+1 pixels wide.
            const int along = (towardsStart ? -size / 2 + i : size / 2 - i);
            if (horizontal)
                p->fillRect(QRect(centre.x() + along, centre.y() - i, 1, 2 * i + 1), c);
            else
                p->fillRect(QRect(centre.x() - i, centre.y() + along, 2 * i + 1, 1), c);
        }
    }

    // The gauge: its bar and the percentage; the progress bar: blocks without text.
    static bool drawBar(const QProgressBar* bar, const QStyleOption* opt, QPainter* p) {
        const auto* o = qstyleoption_cast<const QStyleOptionProgressBar*>(opt);
        const auto* gauge = qobject_cast<const TFlatGauge*>(bar);
        const auto* blocks = qobject_cast<const TFlatProgressBar*>(bar);
        if (!o || (!gauge && !blocks))
            return false;
        const QRect r = o->rect;
        p->fillRect(r, qc(gauge ? gauge->Color() : blocks->Color()));
        const qint64 span = qint64(o->maximum) - o->minimum;
        const int filled = span > 0 ? int((qint64(o->progress) - o->minimum) * (r.width() - 2) / span) : 0;
        const QRect inner = r.adjusted(1, 1, -1, -1);
        if (gauge) {
            p->fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), qc(gauge->BarColor()));
        } else {
            for (int x = 0; x + 8 <= filled; x += 10)
                p->fillRect(QRect(inner.left() + x + 1, inner.top() + 1, 8, inner.height() - 2),
                            qc(blocks->ColorElement()));
        }
        drawBorder(p, r, qc(gauge ? gauge->ColorBorder() : blocks->ColorBorder()));
        if (gauge && o->textVisible) {
            p->save();
            p->setPen(TextColor(gauge->FontColor(), o->state & State_Enabled));
            p->drawText(r, Qt::AlignCenter, o->text);
            p->restore();
        }
        return true;
    }
};

} // namespace

void FocusBox(QWidget* box) {
    box->setFocus(Qt::OtherFocusReason);
    // Selected here rather than on the focus event: while the window is not yet active again (a
    // message box just closed) the event comes later, as a window activation, which selects nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
}

QStyle* FlatStyle() {
    // Freed with the code it runs (the module may be unloaded before the application goes), not by
    // the application.
    static const std::unique_ptr<TFlatStyle> style = std::make_unique<TFlatStyle>();
    return style.get();
}

namespace {

// Every flat control takes the one style (unless it paints through it itself) and the colours its
// text and background are drawn in.
void setColours(QWidget* w, std::initializer_list<std::pair<QPalette::ColorRole, TColor>> colours,
                bool takeStyle = true) {
    if (takeStyle && w->style() != FlatStyle())
        w->setStyle(FlatStyle());
    QPalette p = w->palette();
    for (const auto& [role, colour] : colours)
        if (role == QPalette::Text || role == QPalette::ButtonText || role == QPalette::WindowText)
            SetTextColor(p, role, colour);
        else
            p.setColor(role, qc(colour));
    w->setPalette(p);
    w->update();
}

} // namespace

TFlatEdit::TFlatEdit(QWidget* parent) : QLineEdit(parent) {
    Restyle();
    RefuseControlCharacters(this);
}

void TFlatEdit::Restyle() {
    setColours(this, {{QPalette::Base, FColorFlat}, {QPalette::Text, FFontColor}});
}

void TFlatEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    // Qt draws no caret in a read-only box; an empty one would then show no sign of the focus at all.
    if (!isReadOnly() || !hasFocus() || !FCaretOn || hasSelectedText())
        return;
    // Where an edit box draws it: the caret's rectangle has it in the middle, one pixel above its foot.
    QPainter p(this);
    const QRect r = cursorRect();
    p.fillRect(QRect(r.left() + r.width() / 2, r.top(), 1, r.height() - 1), palette().color(QPalette::Text));
}

void TFlatEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    FCaretOn = true;
    if (const int flash = QApplication::cursorFlashTime(); isReadOnly() && flash >= 2)
        FCaretBlink.start(flash / 2, this);
}

void TFlatEdit::focusOutEvent(QFocusEvent* e) {
    FCaretBlink.stop();
    QLineEdit::focusOutEvent(e);
}

void TFlatEdit::timerEvent(QTimerEvent* e) {
    if (e->timerId() != FCaretBlink.timerId()) {
        QLineEdit::timerEvent(e);
        return;
    }
    FCaretOn = !FCaretOn;
    update(cursorRect());
}

TFlatComboBox::TFlatComboBox(QWidget* parent) : QComboBox(parent) {
    Restyle();
}

void TFlatComboBox::Restyle() {
    setColours(this,
               {{QPalette::Base, FColor},
                {QPalette::Button, FColor},
                {QPalette::Text, FFontColor},
                {QPalette::ButtonText, FFontColor},
                {QPalette::WindowText, FFontColor}},
               false);
}

void TFlatComboBox::paintEvent(QPaintEvent*) {
    // A combo box given a style makes its drop-down list at once; painted through the flat style
    // instead, the list waits until it first drops down.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    FlatStyle()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
        opt.currentText = placeholderText();
    }
    FlatStyle()->drawControl(QStyle::CE_ComboBoxLabel, &opt, &p, this);
}

TFlatButton::TFlatButton(QWidget* parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    Restyle();
}

TFlatButton::TFlatButton(const QString& caption, QWidget* parent) : TFlatButton(parent) {
    setText(caption);
}

void TFlatButton::Restyle() {
    setColours(this, {{QPalette::Button, FColor}, {QPalette::ButtonText, FFontColor}});
}

TFlatCheckBox::TFlatCheckBox(QWidget* parent) : QCheckBox(parent) {
    setAutoFillBackground(true);
    Restyle();
}

void TFlatCheckBox::Restyle() {
    // A button fills with Button and writes with ButtonText.
    setColours(this, {{QPalette::Window, FColor},
                      {QPalette::Button, FColor},
                      {QPalette::WindowText, FFontColor},
                      {QPalette::ButtonText, FFontColor}});
}

TFlatRadioButton::TFlatRadioButton(QWidget* parent) : QRadioButton(parent) {
    setAutoFillBackground(true);
    Restyle();
}

void TFlatRadioButton::Restyle() {
    // A button fills with Button and writes with ButtonText.
    setColours(this, {{QPalette::Window, FColor},
                      {QPalette::Button, FColor},
                      {QPalette::WindowText, FFontColor},
                      {QPalette::ButtonText, FFontColor}});
}

TFlatSpinEditInteger::TFlatSpinEditInteger(QWidget* parent) : QSpinBox(parent) {
    Restyle();
}

void TFlatSpinEditInteger::Restyle() {
    setColours(this, {{QPalette::Base, FColorFlat}, {QPalette::Text, FFontColor}});
}

TFlatGauge::TFlatGauge(QWidget* parent) : QProgressBar(parent) {
    setAlignment(Qt::AlignCenter);
    Restyle();
}

void TFlatGauge::Restyle() {
    setColours(this, {{QPalette::Base, FColor}, {QPalette::Text, FFontColor}});
}

TFlatProgressBar::TFlatProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    Restyle();
}

void TFlatProgressBar::Restyle() {
    setColours(this, {{QPalette::Base, FColor}});
}

TFlatPanel::TFlatPanel(QWidget* parent) : QFrame(parent) {}

void TFlatPanel::setCaption(const QString& caption) {
    FCaption = caption;
    update();
}

void TFlatPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(rect(), ColorToQColor(FColor));
    drawBevel(&p, r, ColorToQColor(FColorHighLight), ColorToQColor(FColorShadow));
    if (!FCaption.isEmpty()) {
        p.setPen(TextColor(FFontColor, isEnabled()));
        p.drawText(rect(), Qt::AlignCenter, FCaption);
    }
}

TFlatGroupBox::TFlatGroupBox(QWidget* parent) : QGroupBox(parent) {
    setAutoFillBackground(true);
    Restyle();
}

void TFlatGroupBox::Restyle() {
    setColours(this, {{QPalette::Window, FColor}, {QPalette::WindowText, FFontColor}});
}

TFlatMemo::TFlatMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setWantTabs(false);
    Restyle();
}

void TFlatMemo::Restyle() {
    setColours(this,
               {{QPalette::Base, hasFocus() ? FColorFocused : FColorFlat}, {QPalette::Text, FFontColor}});
}

void TFlatMemo::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    Restyle();
}

void TFlatMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    Restyle();
}

TFlatListBox::TFlatListBox(QWidget* parent) : QListWidget(parent) {
    Restyle();
}

void TFlatListBox::Restyle() {
    setColours(
        this,
        {{QPalette::Base, FColor}, {QPalette::Text, FFontColor}, {QPalette::Highlight, FColorItemsSelect}});
}

TFlatTabControl::TFlatTabControl(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    Restyle();
}

void TFlatTabControl::Restyle() {
    setColours(this, {{QPalette::WindowText, FFontColor}, {QPalette::ButtonText, FFontColor}});
}

TFlatSplitter::TFlatSplitter(QWidget* parent) : QSplitter(parent) {
    Restyle();
}

void TFlatSplitter::Restyle() {
    setColours(this, {});
}

TFlatDateTimePicker::TFlatDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Restyle();
}

namespace {

// The digits of year, month and day.
constexpr int DatePartWidths[] = {4, 2, 2};

bool isDateDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isDateSeparator(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('/');
}

struct TDatePart {
    int Begin = 0;
    QString Digits;
    int End() const { return Begin + int(Digits.size()); }
};

// The parts of a date typed digit by digit, from part `first` on (0 year, 1 month, 2 day): a part ends at
// a separator or once it has its digits; digits past the day make more parts. Nothing when the text holds
// anything else, or a separator that ends no part.
std::optional<QList<TDatePart>> SplitTypedDate(QStringView text, int first = 0) {
    QList<TDatePart> parts;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDateSeparator(c)) {
            if (parts.isEmpty() || parts.last().Digits.isEmpty())
                return std::nullopt;
            parts.append({i + 1, QString()});
        } else if (isDateDigit(c)) {
            const int index = first + int(parts.size()) - 1;
            if (parts.isEmpty() || parts.last().Digits.size() >= DatePartWidths[std::min(index, 2)])
                parts.append({i, QString()});
            parts.last().Digits += c;
        } else {
            return std::nullopt;
        }
    }
    return parts;
}

// A typed date in the box's own form (YYYY-MM-DD): empty when its parts are not a year of four digits, a
// month and a day.
QString ShownFormOfTypedDate(const QString& text) {
    const auto parts = SplitTypedDate(text.trimmed());
    if (!parts || parts->size() != 3)
        return QString();
    const QString &year = (*parts)[0].Digits, &month = (*parts)[1].Digits, &day = (*parts)[2].Digits;
    if (year.size() != 4 || month.isEmpty() || day.isEmpty())
        return QString();
    return year + QLatin1Char('-') + month.rightJustified(2, QLatin1Char('0')) + QLatin1Char('-') +
           day.rightJustified(2, QLatin1Char('0'));
}

bool ReadTypedDate(const QString& text, QDate& date) {
    return TFlatDateTimePicker::ReadDate(ShownFormOfTypedDate(text), date);
}

} // namespace

bool TFlatDateTimePicker::ReadDate(const QString& text, QDate& date) {
    const QString t = text.trimmed();
    const QDate d =
        QDate::fromString(t, t.size() == 8 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

QValidator::State TFlatDateTimePicker::validate(QString& input, int&) const {
    QDate d;
    if (ReadTypedDate(input, d))
        return d >= minimumDate() && d <= maximumDate() ? QValidator::Acceptable : QValidator::Intermediate;
    return SplitTypedDate(input.trimmed()) ? QValidator::Intermediate : QValidator::Invalid;
}

QDateTime TFlatDateTimePicker::dateTimeFromText(const QString& text) const {
    QDate d;
    return ReadTypedDate(text, d) ? d.startOfDay() : dateTime();
}

void TFlatDateTimePicker::keyPressEvent(QKeyEvent* e) {
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        DropDown();
        return;
    }
    const QString typed = e->text();
    if (plain && typed.size() == 1 && (isDateDigit(typed[0]) || isDateSeparator(typed[0]))) {
        Type(typed[0]);
        return;
    }
    if (plain && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        FTyping = true;
        if (e->key() == Qt::Key_Backspace && EntryGoesOn() && !FEntry.Typed.isEmpty()) {
            FEntry.Typed.chop(1);
            ShowEntry();
            return;
        }
        // The box's own section editing would read a partly typed date at once and put the old one back.
        FEntry = {};
        QSignalBlocker quiet(lineEdit());
        if (e->key() == Qt::Key_Backspace)
            lineEdit()->backspace();
        else
            lineEdit()->del();
        return;
    }
    if (FTyping && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !readTyped()) {
        Refuse();
        return;
    }
    QDateEdit::keyPressEvent(e);
    ColourCalendar(); // a key may have dropped the calendar down
}

void TFlatDateTimePicker::Type(QChar c) {
    FTyping = true;
    if (!EntryGoesOn())
        BeginEntry();
    if (!FEntry.Active) {
        // A text that is no date of parts takes the character where the cursor is.
        QSignalBlocker quiet(lineEdit());
        lineEdit()->insert(QString(c));
        return;
    }
    if (isDateSeparator(c)) {
        // A separator ends the part being typed; before its first digit, or after the day, it ends none.
        const auto parts = SplitTypedDate(FEntry.Typed, FEntry.Start);
        if (!parts || parts->isEmpty() || parts->last().Digits.isEmpty() ||
            FEntry.Start + parts->size() - 1 >= 2)
            return;
    }
    FEntry.Typed += c;
    ShowEntry();
}

void TFlatDateTimePicker::BeginEntry() {
    const QString text = lineEdit()->text();
    FEntry = {};
    if (text.isEmpty() || lineEdit()->selectedText() == text) {
        FEntry.Active = true;
        return;
    }
    const auto parts = SplitTypedDate(text);
    if (!parts || parts->isEmpty())
        return;
    const bool selected = lineEdit()->hasSelectedText();
    const int pos = selected ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    int i = 0;
    while (i + 1 < parts->size() && (*parts)[i].End() < pos)
        ++i;
    if (i > 2)
        return;
    const TDatePart& part = (*parts)[i];
    FEntry.Active = true;
    FEntry.Start = i;
    FEntry.Before = text.left(part.Begin);
    for (int j = i; j < std::min(int(parts->size()), 3); ++j)
        FEntry.Old << (*parts)[j].Digits;
    // Typing replaces the part it begins in, unless the cursor ends a part not yet full (a digit taken
    // back with Backspace): that part goes on filling.
    if (!selected && pos == part.End() && pos > part.Begin && part.Digits.size() < DatePartWidths[i])
        FEntry.Typed = part.Digits;
}

bool TFlatDateTimePicker::EntryGoesOn() const {
    return FEntry.Active && lineEdit()->text() == FEntry.Shown && !lineEdit()->hasSelectedText() &&
           lineEdit()->cursorPosition() == FEntry.CursorAt;
}

void TFlatDateTimePicker::ShowEntry() {
    const auto parts = SplitTypedDate(FEntry.Typed, FEntry.Start);
    qsizetype reached = parts ? parts->size() : 0;
    if (reached > 0 && parts->last().Digits.isEmpty())
        --reached;
    const QStringList rest = FEntry.Old.mid(reached);
    const auto apart = [](QString& text) {
        if (!text.isEmpty() && !isDateSeparator(text.back()))
            text += QLatin1Char('-');
    };
    QString text = FEntry.Before;
    QString typed = FEntry.Typed;
    if (!FEntry.Old.isEmpty()) {
        // Typed among parts kept, year, month and day are shown apart, also where typing moved on by
        // itself.
        apart(text);
        for (qsizetype k = reached - 1; k > 0 && parts; --k)
            if (FEntry.Start + k <= 2 && (*parts)[k].Begin == (*parts)[k - 1].End())
                typed.insert((*parts)[k].Begin, QLatin1Char('-'));
    }
    text += typed;
    FEntry.CursorAt = int(text.size());
    if (!rest.isEmpty()) {
        apart(text);
        text += rest.join(QLatin1Char('-'));
    }
    QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(FEntry.CursorAt);
    FEntry.Shown = text;
}

void TFlatDateTimePicker::DropDown() {
    if (!calendarPopup() || isReadOnly())
        return;
    if (FTyping && !readTyped()) {
        Refuse();
        return;
    }
    // The box drops its calendar down on a press of its arrow only; a press there opens it where the
    // arrow opens it, at the box's date.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
}

void TFlatDateTimePicker::Refuse() {
    lineEdit()->selectAll();
    emit dateRefused();
}

bool TFlatDateTimePicker::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

void TFlatDateTimePicker::focusInEvent(QFocusEvent* e) {
    const QString typed = lineEdit()->text();
    QDateEdit::focusInEvent(e);
    FEntry = {};
    const Qt::FocusReason reason = e->reason();
    if (FTyping) {
        // A text refused when the box was left stays to be mended, selected, so that what is typed next
        // (after the refusal's message, too) replaces it; the box's own handling would show the last
        // date again.
        QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(typed);
        lineEdit()->selectAll();
    } else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
               reason == Qt::ShortcutFocusReason) {
        // Tabbed into, the box is typed over whole, as every other box is.
        selectAll();
    }
}

void TFlatDateTimePicker::focusOutEvent(QFocusEvent* e) {
    const QString typed = lineEdit()->text();
    const bool refused = FTyping && !readTyped();
    FEntry = {};
    QDateEdit::focusOutEvent(e);
    if (refused) {
        // The box's own handling would put the last date back and the typed one would be lost.
        QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(typed);
        FTyping = true;
    }
}

bool TFlatDateTimePicker::readTyped() {
    QDate d;
    if (!ReadTypedDate(lineEdit()->text(), d) || d < minimumDate() || d > maximumDate())
        return false;
    FTyping = false;
    FEntry = {};
    setDate(d);
    QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(date().toString(displayFormat()));
    return true;
}

void TFlatDateTimePicker::Restyle() {
    setColours(this, {{QPalette::Base, FColor},
                      {QPalette::Button, FColor},
                      {QPalette::Text, FFontColor},
                      {QPalette::ButtonText, FFontColor},
                      {QPalette::WindowText, FFontColor}});
    ColourCalendar();
}

void TFlatDateTimePicker::ColourCalendar() {
    // The calendar is made when it first drops down; asking for it earlier would make it.
    auto* calendar = findChild<QCalendarWidget*>();
    QWidget* title =
        calendar ? calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar")) : nullptr;
    if (!title)
        return;
    QPalette p = title->palette();
    p.setColor(title->backgroundRole(), qc(FCalTitleBackColor));
    title->setPalette(p);
}

void TFlatDateTimePicker::mousePressEvent(QMouseEvent* e) {
    QDateEdit::mousePressEvent(e);
    ColourCalendar();
}
