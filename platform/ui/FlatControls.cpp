#include "FlatControls.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

QString css(TColor c) {
    return ColorToCss(c);
}

// The box of an edit-like control: background, one-pixel border and text colour, another
// background while it has the focus.
QString boxSheet(const char* cls, TColor back, TColor focused, TColor border, TColor font) {
    return QStringLiteral("%1 { background-color: %2; border: 1px solid %3; color: %4; }"
                          " %1:focus { background-color: %5; }")
        .arg(QLatin1String(cls), css(back), css(border), css(font), css(focused));
}

// A check box or radio button: the indicator is a box in the border colour, filled when checked.
QString indicatorSheet(const char* cls, TColor back, TColor border, TColor check, TColor font, int radius) {
    return QStringLiteral("%1 { background-color: %2; color: %3; }"
                          " %1::indicator { width: 11px; height: 11px; border: 1px solid %4;"
                          " border-radius: %6px; background-color: white; }"
                          " %1::indicator:checked { background-color: %5; }")
        .arg(QLatin1String(cls), css(back), css(font), css(border), css(check))
        .arg(radius);
}

} // namespace

TFlatEdit::TFlatEdit(QWidget* parent) : QLineEdit(parent) {
    Restyle();
}

void TFlatEdit::Restyle() {
    setStyleSheet(boxSheet("TFlatEdit", FColorFlat, FColorFocused, FColorBorder, FFontColor));
}

TFlatComboBox::TFlatComboBox(QWidget* parent) : QComboBox(parent) {
    Restyle();
}

void TFlatComboBox::Restyle() {
    setStyleSheet(QStringLiteral("TFlatComboBox { background-color: %1; border: 1px solid %2; color: %3;"
                                 " padding-left: 2px; }"
                                 " TFlatComboBox::drop-down { border-left: 1px solid %2; }")
                      .arg(css(FColor), css(FColorBorder), css(FFontColor)));
}

TFlatButton::TFlatButton(QWidget* parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    Restyle();
}

TFlatButton::TFlatButton(const QString& caption, QWidget* parent) : TFlatButton(parent) {
    setText(caption);
}

void TFlatButton::Restyle() {
    setStyleSheet(QStringLiteral("TFlatButton { background-color: %1; border: 1px solid %2; color: %3;"
                                 " padding: 2px 6px; }"
                                 " TFlatButton:hover, TFlatButton:focus { background-color: %4;"
                                 " border-color: %5 %6 %6 %5; }"
                                 " TFlatButton:pressed { background-color: %7; }")
                      .arg(css(FColor), css(FColorBorder), css(FFontColor), css(FColorFocused),
                           css(FColorHighLight), css(FColorShadow), css(FColorDown)));
}

TFlatCheckBox::TFlatCheckBox(QWidget* parent) : QCheckBox(parent) {
    Restyle();
}

void TFlatCheckBox::Restyle() {
    setStyleSheet(indicatorSheet("TFlatCheckBox", FColor, FColorBorder, FColorCheck, FFontColor, 0));
}

TFlatRadioButton::TFlatRadioButton(QWidget* parent) : QRadioButton(parent) {
    Restyle();
}

void TFlatRadioButton::Restyle() {
    setStyleSheet(indicatorSheet("TFlatRadioButton", FColor, FColorBorder, FColorCheck, FFontColor, 6));
}

TFlatSpinEditInteger::TFlatSpinEditInteger(QWidget* parent) : QSpinBox(parent) {
    Restyle();
}

void TFlatSpinEditInteger::Restyle() {
    setStyleSheet(boxSheet("TFlatSpinEditInteger", FColorFlat, FColorFocused, FColorBorder, FFontColor));
}

TFlatGauge::TFlatGauge(QWidget* parent) : QProgressBar(parent) {
    setAlignment(Qt::AlignCenter);
    Restyle();
}

void TFlatGauge::Restyle() {
    setStyleSheet(QStringLiteral("TFlatGauge { background-color: %1; border: 1px solid %2; color: %3; }"
                                 " TFlatGauge::chunk { background-color: %4; }")
                      .arg(css(FColor), css(FColorBorder), css(FFontColor), css(FBarColor)));
}

TFlatProgressBar::TFlatProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    Restyle();
}

void TFlatProgressBar::Restyle() {
    setStyleSheet(
        QStringLiteral("TFlatProgressBar { background-color: %1; border: 1px solid %2; }"
                       " TFlatProgressBar::chunk { background-color: %3; width: 8px; margin: 1px; }")
            .arg(css(FColor), css(FColorBorder), css(FColorElement)));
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
    p.setPen(ColorToQColor(FColorHighLight));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(ColorToQColor(FColorShadow));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (!FCaption.isEmpty()) {
        p.setPen(ColorToQColor(FFontColor));
        p.drawText(rect(), Qt::AlignCenter, FCaption);
    }
}

TFlatGroupBox::TFlatGroupBox(QWidget* parent) : QGroupBox(parent) {
    Restyle();
}

void TFlatGroupBox::Restyle() {
    setStyleSheet(
        QStringLiteral("TFlatGroupBox { background-color: %1; border: 1px solid %2; color: %3;"
                       " margin-top: 8px; }"
                       " TFlatGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }")
            .arg(css(FColor), css(FColorBorder), css(FFontColor)));
}

TFlatMemo::TFlatMemo(QWidget* parent) : QPlainTextEdit(parent) {
    Restyle();
}

void TFlatMemo::Restyle() {
    setStyleSheet(boxSheet("TFlatMemo", FColorFlat, FColorFocused, FColorBorder, FFontColor));
}

TFlatListBox::TFlatListBox(QWidget* parent) : QListWidget(parent) {
    Restyle();
}

void TFlatListBox::Restyle() {
    setStyleSheet(QStringLiteral("TFlatListBox { background-color: %1; border: 1px solid %2; color: %3; }"
                                 " TFlatListBox::item { background-color: %4; }"
                                 " TFlatListBox::item:selected { background-color: %5; }")
                      .arg(css(FColor), css(FColorBorder), css(FFontColor), css(FColorItemsBackground),
                           css(FColorItemsSelect)));
}

TFlatTabControl::TFlatTabControl(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    Restyle();
}

void TFlatTabControl::Restyle() {
    setStyleSheet(
        QStringLiteral("TFlatTabControl::tab { background-color: %1; border: 1px solid %2; color: %3;"
                       " padding: 3px 10px; }"
                       " TFlatTabControl::tab:selected { background-color: %4; }")
            .arg(css(FColorUnselectedTab), css(FColorBorder), css(FFontColor), css(FColor)));
}

TFlatSplitter::TFlatSplitter(QWidget* parent) : QSplitter(parent) {
    Restyle();
}

void TFlatSplitter::Restyle() {
    setStyleSheet(QStringLiteral("TFlatSplitter::handle { background-color: %1; border: 1px solid %2; }")
                      .arg(css(FColor), css(FColorBorder)));
}

TFlatDateTimePicker::TFlatDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Restyle();
}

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
    static const QRegularExpression typing(
        QStringLiteral("^\\s*(\\d{0,8}|\\d{4}-\\d{0,2}(-\\d{0,2})?)\\s*$"));
    QDate d;
    if (ReadDate(input, d))
        return d >= minimumDate() && d <= maximumDate() ? QValidator::Acceptable : QValidator::Intermediate;
    return typing.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

QDateTime TFlatDateTimePicker::dateTimeFromText(const QString& text) const {
    QDate d;
    return ReadDate(text, d) ? d.startOfDay() : dateTime();
}

void TFlatDateTimePicker::keyPressEvent(QKeyEvent* e) {
    const QString typed = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool digit = typed.size() == 1 && (typed[0].isDigit() || typed[0] == QLatin1Char('-'));
    if (plain && (digit || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        // The box's own section editing would read a partly typed date at once and put the old one
        // back; the text is read on Enter or when the box is left.
        QSignalBlocker quiet(lineEdit());
        if (digit)
            lineEdit()->insert(typed);
        else if (e->key() == Qt::Key_Backspace)
            lineEdit()->backspace();
        else
            lineEdit()->del();
        FTyping = true;
        return;
    }
    if (FTyping && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
        readTyped();
    QDateEdit::keyPressEvent(e);
}

void TFlatDateTimePicker::focusOutEvent(QFocusEvent* e) {
    if (FTyping)
        readTyped();
    QDateEdit::focusOutEvent(e);
}

void TFlatDateTimePicker::readTyped() {
    FTyping = false;
    QDate d;
    if (ReadDate(lineEdit()->text(), d) && d >= minimumDate() && d <= maximumDate())
        setDate(d);
    QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(date().toString(displayFormat()));
}

void TFlatDateTimePicker::Restyle() {
    setStyleSheet(
        QStringLiteral("TFlatDateTimePicker { background-color: %1; border: 1px solid %2; color: %3; }")
            .arg(css(FColor), css(FColorBorder), css(FFontColor)));
    calendarWidget()->setStyleSheet(
        QStringLiteral("QWidget#qt_calendar_navigationbar { background-color: %1; }")
            .arg(css(FCalTitleBackColor)));
}
