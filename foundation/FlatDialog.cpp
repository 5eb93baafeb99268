/*
 * Builds modal boxes by hand from flat buttons, edits and combo boxes, placing each control in
 * dialog units that MulDiv converts from the average character size of the form's font. Every box
 * is a TFlatDialogForm whose buttons carry their modal result in a Tag property and end the box
 * through DialogButtonClick; Esc and the close box end it with the result fixed at construction.
 * The line and back colours live in namespace-level variables that readDialogColours and
 * TMessageForm overwrite, so they carry over from one box to the next. The input and pick-list
 * boxes share the frame from createQueryForm and the key filter TDialogKeys.
 */
#include "FlatDialog.h"

#include "FlatControls.h"
#include "Forms.h"
#include "StandardControls.h"
#include "UnitColorScheme.h"
#include "global.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

namespace {

// Border colour of the boxes' buttons, edit and combo box, and their background. A box whose colour
// switch is off shows the colours the last box read, so they outlive each box.
TColor DialogLineColour = clGreen;
TColor DialogBackColour = BillGridColour;

struct TButtonKind {
    const char* name;
    const char16_t* caption;
    int result;
};

// Indexed by TMsgDlgBtn, so the order here must match that enum; Help's mrNone keeps the box open
// when clicked and leaves it out of the Esc answer.
const TButtonKind ButtonKinds[] = {
    {"Yes", u"是(&Y)", mrYes},
    {"No", u"不(&N)", mrNo},
    {"OK", u"确认(&O)", mrOk},
    {"Cancel", u"放弃(&C)", mrCancel},
    {"Abort", u"&Abort", mrAbort},
    {"Retry", u"&Retry", mrRetry},
    {"Ignore", u"&Ignore", mrIgnore},
    {"All", u"&All", mrAll},
    {"NoToAll", u"N&o to All", mrNoToAll},
    {"YesToAll", u"Yes to &All", mrYesToAll},
    {"Help", u"&Help", mrNone},
};
constexpr int ButtonKindCount = int(std::size(ButtonKinds));

// Measured caption width + 8 of each button kind, filled on first use.
int CaptionWidths[ButtonKindCount] = {};

struct TDlgTypeInfo {
    const char16_t* caption;
    QStyle::StandardPixmap icon;
    const char* iconName;
};

// Indexed by TMsgDlgType; mtCustom has no entry, so every access is guarded by hasIcon.
const TDlgTypeInfo DlgTypes[] = {
    {u"警告", QStyle::SP_MessageBoxWarning, "warning"},
    {u"错误", QStyle::SP_MessageBoxCritical, "error"},
    {u"信息", QStyle::SP_MessageBoxInformation, "information"},
    {u"询问", QStyle::SP_MessageBoxQuestion, "question"},
};

QString captionOf(TMsgDlgBtn kind) {
    return QString::fromUtf16(ButtonKinds[kind].caption);
}

int MulDiv(int number, int numerator, int denominator) {
    const qint64 p = qint64(number) * numerator;
    // Rounds half away from zero using 64-bit arithmetic: MulDiv(50, 7, 4) is (350 + 2) / 4 = 88,
    // and MulDiv(-350, 1, 4) is (-350 - 2) / 4 = -88.
    return int((p + (p >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

QWidget* applicationWindow() {
    return FindWindowWidget(Application.Handle);
}

QFont songTi9() {
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    return f;
}

void setFormColour(QWidget* form, TColor colour) {
    SetPaletteColors(form, QPalette::Window, colour, clWindowText);
    form->setAutoFillBackground(true);
}

void centreOnScreen(QWidget* form) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    form->move(screen.width() / 2 - form->width() / 2, screen.height() / 2 - form->height() / 2);
}

// Enter confirms and Esc cancels a box from its edit or combo box.
class TDialogKeys : public QObject {
public:
    explicit TDialogKeys(QDialog* box) : QObject(box), FBox(box) {}

protected:
    // Returning true consumes the key, so the edit or combo box never sees Enter or Esc. Because
    // the filter is parented to the box, it is deleted together with the box.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FBox->done(mrOk);
            return true;
        case Qt::Key_Escape:
            FBox->done(mrCancel);
            return true;
        default:
            return false;
        }
    }

private:
    QDialog* FBox;
};

// Every edit box of the form gets the focus with the caret after its text.
void EditBoxShow(QWidget* form) {
    // Runs from OnShow, after QDialog::setVisible, so it replaces the selection that the dialog's
    // own focus handling leaves; with several edits, the last one ends up focused.
    for (TFlatEdit* edit : form->findChildren<TFlatEdit*>()) {
        edit->setFocus();
        edit->deselect();
        edit->setCursorPosition(int(edit->text().size()));
    }
}

// The tag is the modal result that DialogButtonClick reads back; mrNone keeps the box open.
TFlatButton* addDialogButton(TFlatDialogForm* form, const QString& caption, int tag, QRect geometry) {
    auto* b = new TFlatButton(caption, form);
    b->setColorBorder(DialogLineColour);
    b->setProperty("Tag", tag);
    b->setGeometry(geometry);
    QObject::connect(b, &QPushButton::clicked, form, &TFlatDialogForm::DialogButtonClick);
    return b;
}

// The input and pick-list boxes take the line and back colours of the ini when the switch is not "0".
void readDialogColours(const QString& switchKey) {
    // With the switch at its default "0", nothing is read and the colours of the previous box
    // stay.
    if (IniReadString(IniFileName, ColourOptionSection, switchKey, QStringLiteral("0")) !=
        QLatin1String("0")) {
        DialogLineColour = ReadColourOption(QStringLiteral("linecolor"), DefaultLineColour);
        DialogBackColour = ReadColourOption(QStringLiteral("backcolor"), DefaultBackColour);
    }
}

// The frame shared by the input and pick-list boxes: caption, prompt and the two buttons.
struct TQueryForm {
    TFlatDialogForm* form;
    QSize ch; // average character size
    TLabel* prompt;
    QList<TFlatButton*> buttons;

    // The edit or combo box under the prompt.
    void placeField(QWidget* field) const {
        // Places the field at the prompt's left edge, 19/8 of a line down and 164/4 character
        // widths wide, at its own preferred height.
        field->setGeometry(prompt->x(), MulDiv(19, ch.height(), 8), MulDiv(164, ch.width(), 4),
                           field->sizeHint().height());
    }
};

TQueryForm createQueryForm(const QString& caption, const QString& prompt) {
    auto* form = new TFlatDialogForm(mrCancel);
    setFormColour(form, DialogBackColour);
    form->setWindowTitle(caption);
    form->setProperty("dlgText", prompt);
    const QSize ch = GetAveCharSize(form->fontMetrics());
    const int cx = ch.width();
    const int cy = ch.height();
    // In dialog units: with a 7 by 16 pixel average character, the box is MulDiv(180, 7, 4) = 315
    // by MulDiv(63, 16, 8) = 126 pixels, and the two buttons share one row at 38 and 92
    // quarter-widths.
    form->setFixedSize(MulDiv(180, cx, 4), MulDiv(63, cy, 8));
    centreOnScreen(form);
    auto* label = new TLabel(prompt, form);
    label->setTransparent(true);
    label->setFont(songTi9());
    label->move(MulDiv(8, cx, 4), MulDiv(8, cy, 8));
    label->adjustSize();
    const int top = MulDiv(41, cy, 8);
    const int w = MulDiv(50, cx, 4);
    const int h = MulDiv(14, cy, 8);
    QList<TFlatButton*> buttons{
        addDialogButton(form, captionOf(mbOK), mrOk, QRect(MulDiv(38, cx, 4), top, w, h)),
        addDialogButton(form, captionOf(mbCancel), mrCancel, QRect(MulDiv(92, cx, 4), top, w, h))};
    return {form, ch, label, buttons};
}

} // namespace

TFlatDialogForm::TFlatDialogForm(int escapeResult)
    : QDialog(applicationWindow()), FEscapeResult(escapeResult) {}

void TFlatDialogForm::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (visible && OnShow)
        OnShow(this);
}

void TFlatDialogForm::reject() {
    done(FEscapeResult);
}

void TFlatDialogForm::DialogButtonClick() {
    // Without a sender, or with a Tag of mrNone as on the help button, the box stays open.
    const int result = sender() ? sender()->property("Tag").toInt() : mrNone;
    if (result != mrNone)
        done(result);
}

TMessageForm::TMessageForm(int escapeResult) : TFlatDialogForm(escapeResult) {
    // The back colour is read for every message box, whatever the colour switch says; the line
    // colour is not.
    DialogBackColour = ReadColourOption(QStringLiteral("backcolor"), DefaultBackColour);
    setFont(QApplication::font("QMessageBox"));
}

QSize GetAveCharSize(const QFontMetrics& metrics) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The summed advance of the 52 letters, divided by 52 and truncated, gives the average width.
    return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

TMessageForm* CreateFlatMessageDialog(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) {
    QList<int> kinds;
    // Collecting the kinds in enum order fixes the left-to-right order of the buttons.
    for (int k = 0; k < ButtonKindCount; ++k)
        if (buttons.Contains(TMsgDlgBtn(k)))
            kinds << k;
    // Leaving the box is never consent: No where the box has it, else Cancel, else its only answer.
    QList<int> answers;
    for (int k : kinds)
        if (ButtonKinds[k].result != mrNone)
            answers << ButtonKinds[k].result;
    // Yes and No give No; OK alone, or OK with Help, gives OK; Yes with YesToAll gives Cancel,
    // even though the box shows no Cancel button.
    int escapeResult = mrCancel;
    if (answers.contains(mrNo))
        escapeResult = mrNo;
    else if (answers.size() == 1)
        escapeResult = answers.first();

    auto* form = new TMessageForm(escapeResult);
    setFormColour(form, DialogBackColour);
    const QFontMetrics fm = form->fontMetrics();
    const QSize ch = GetAveCharSize(fm);
    const int cx = ch.width();
    const int cy = ch.height();
    const int hMargin = MulDiv(8, cx, 4);
    const int vMargin = MulDiv(8, cy, 8);
    const int hSpacing = MulDiv(10, cx, 4);
    const int vSpacing = MulDiv(10, cy, 8);
    int buttonWidth = MulDiv(50, cx, 4);
    const int buttonHeight = MulDiv(14, cy, 8);
    const int buttonSpacing = MulDiv(4, cx, 4);
    // Each button is as wide as the widest caption shown, but never narrower than 50
    // quarter-widths; a caption's width is measured once and reused by later boxes.
    for (int k : kinds) {
        if (CaptionWidths[k] == 0)
            CaptionWidths[k] =
                fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, captionOf(TMsgDlgBtn(k))).width() + 8;
        buttonWidth = qMax(buttonWidth, CaptionWidths[k]);
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The message wraps at half the screen width, so long text makes the box taller rather than
    // wider.
    const QRect text =
        fm.boundingRect(QRect(0, 0, screen.width() / 2, 0), Qt::TextWordWrap | Qt::TextExpandTabs, msg);
    const bool hasIcon = dlgType != mtCustom;
    const int iconTextWidth = text.width() + (hasIcon ? hSpacing + 32 : 0);
    const int iconTextHeight = hasIcon ? qMax(text.height(), 32) : text.height();
    const int n = int(kinds.size());
    // Three buttons 88 wide with spacing 7 make a row of 3 * 88 + 2 * 7 = 278 pixels; the box
    // takes the wider of this row and the icon plus text, plus both margins.
    const int buttonRowWidth = n > 0 ? n * buttonWidth + (n - 1) * buttonSpacing : 0;
    const int clientWidth = qMax(iconTextWidth, buttonRowWidth) + 2 * hMargin;
    form->setFixedSize(clientWidth, iconTextHeight + buttonHeight + vSpacing + 2 * vMargin);
    centreOnScreen(form);

    form->setWindowTitle(hasIcon ? QString::fromUtf16(DlgTypes[dlgType].caption)
                                 : QGuiApplication::applicationDisplayName());
    form->setProperty("dlgText", msg);
    form->setProperty("dlgIcon", hasIcon ? QString::fromLatin1(DlgTypes[dlgType].iconName) : QString());
    if (hasIcon) {
        auto* image = new QLabel(form);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(form->style()->standardIcon(DlgTypes[dlgType].icon).pixmap(32, 32));
        image->setGeometry(hMargin, vMargin, 32, 32);
    }
    auto* message = new TLabel(msg, form);
    message->setObjectName(QStringLiteral("Message"));
    message->setTransparent(true);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This places the text right of the icon at hMargin + hSpacing + 32, or at hMargin when there
    // is no icon; in right-to-left mode the offset is mirrored from the right edge.
    int left = iconTextWidth + hMargin - text.width();
    if (QApplication::isRightToLeft())
        left = clientWidth - left - text.width();
    message->setGeometry(left, vMargin, text.width(), text.height());

    // The row is centred, and the first button gets default and focus, so Enter answers it.
    int x = (clientWidth - buttonRowWidth) / 2;
    const int top = iconTextHeight + vMargin + vSpacing;
    bool first = true;
    for (int k : kinds) {
        auto* b = addDialogButton(form, captionOf(TMsgDlgBtn(k)), ButtonKinds[k].result,
                                  QRect(x, top, buttonWidth, buttonHeight));
        b->setObjectName(QLatin1String(ButtonKinds[k].name));
        if (first) {
            b->setDefault(true);
            b->setFocus();
            first = false;
        }
        x += buttonWidth + buttonSpacing;
    }
    return form;
}

int FlatMessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx) {
    return FlatMessageDlgPos(msg, dlgType, buttons, helpCtx, -1, -1);
}

int FlatMessageDlgPos(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx, int x,
                      int y, const QString& helpFileName) {
    // The unique_ptr deletes the box after exec has returned its modal result.
    std::unique_ptr<TMessageForm> form(CreateFlatMessageDialog(msg, dlgType, buttons));
    form->setProperty("HelpContext", helpCtx);
    form->setProperty("HelpFile", helpFileName);
    // Each coordinate overrides the centred position on its own, so giving only x keeps the
    // vertical centring.
    if (x >= 0)
        form->move(x, form->y());
    if (y >= 0)
        form->move(form->x(), y);
    return form->exec();
}

bool FlatInputQuery(const QString& caption, const QString& prompt, const QString& def, QString& value) {
    value = def;
    return FlatEditQuery(caption, prompt, value);
}

bool FlatEditQuery(const QString& caption, const QString& prompt, QString& value, QChar passwordChar) {
    readDialogColours(QStringLiteral("colorstyle"));
    TQueryForm q = createQueryForm(caption, prompt);
    std::unique_ptr<TFlatDialogForm> form(q.form);
    q.buttons[0]->setObjectName(QStringLiteral("btnOK"));
    q.buttons[1]->setObjectName(QStringLiteral("btnCancel"));
    auto* edit = new TFlatEdit(form.get());
    edit->setColorBorder(DialogLineColour);
    edit->setFont(songTi9());
    q.placeField(edit);
    edit->setMaxLength(255);
    // Only whether a password character was given matters; the character itself is not used.
    if (!passwordChar.isNull())
        edit->setEchoMode(QLineEdit::Password);
    edit->setText(value);
    edit->selectAll();
    edit->installEventFilter(new TDialogKeys(form.get()));
    form->setTabOrder(edit, q.buttons.first());
    form->OnShow = EditBoxShow;
    // Any result but OK, including Esc, leaves value as it was; the edit is read before the
    // unique_ptr deletes the form.
    if (form->exec() != mrOk)
        return false;
    value = edit->text();
    return true;
}

void FlatSelectQuery(const QString& caption, const QString& prompt, const QStringList& items, QString& value,
                     quint8 style) {
    readDialogColours(QStringLiteral("style"));
    TQueryForm q = createQueryForm(caption, prompt);
    std::unique_ptr<TFlatDialogForm> form(q.form);
    for (TFlatButton* b : q.buttons)
        b->setFont(songTi9());
    auto* combo = new TFlatComboBox(form.get());
    combo->setColorBorder(DialogLineColour);
    combo->setFont(songTi9());
    // Any other style leaves the combo box's own editable setting.
    if (style == 0)
        combo->setEditable(false);
    else if (style == 1)
        combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
    q.placeField(combo);
    auto* keys = new TDialogKeys(form.get());
    combo->installEventFilter(keys);
    // An editable combo box takes keys in its line edit, so the filter is installed there too.
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(keys);
    form->setTabOrder(combo, q.buttons.first());
    combo->setFocus();
    if (form->exec() != mrOk)
        return;
    // What an editable box shows is the choice only when it is one of the items.
    const int index = combo->isEditable() ? int(items.indexOf(combo->currentText())) : combo->currentIndex();
    if (index >= 0)
        value = items.at(index);
}
