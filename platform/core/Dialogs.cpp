/*
 * Rebuilds the Windows message box on QMessageBox. The low four bits of `type` choose the buttons,
 * the next four the icon, and bits 8 to 11 the index of the default button. Each button stores its
 * ID in a "buttonId" property, and that property of the button that closed the box is the result.
 * ShowStatusNote climbs from a widget's window through the windows that own it to the first one
 * with a status bar.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>
#include <QWidget>

namespace {

struct ButtonDef {
    int id;
    const char16_t* caption;
    QMessageBox::ButtonRole role;
};

// Only the low four bits count: MB_YESNOCANCEL | MB_ICONQUESTION = 0x23 gives 0x3, so Yes, No and
// Cancel; a value that matches no case gets a single OK.
QList<ButtonDef> buttonsFor(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{IDOK, u"确定", QMessageBox::AcceptRole}, {IDCANCEL, u"取消", QMessageBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, u"中止(&A)", QMessageBox::RejectRole},
                {IDRETRY, u"重试(&R)", QMessageBox::AcceptRole},
                {IDIGNORE, u"忽略(&I)", QMessageBox::AcceptRole}};
    case MB_YESNOCANCEL:
        return {{IDYES, u"是(&Y)", QMessageBox::YesRole},
                {IDNO, u"否(&N)", QMessageBox::NoRole},
                {IDCANCEL, u"取消", QMessageBox::RejectRole}};
    case MB_YESNO:
        return {{IDYES, u"是(&Y)", QMessageBox::YesRole}, {IDNO, u"否(&N)", QMessageBox::NoRole}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, u"重试(&R)", QMessageBox::AcceptRole},
                {IDCANCEL, u"取消", QMessageBox::RejectRole}};
    default:
        return {{IDOK, u"确定", QMessageBox::AcceptRole}};
    }
}

// With the same 0x23, masking with 0xF0 gives 0x20, so the icon is Question.
QMessageBox::Icon iconFor(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Buttons in the order Windows shows them (Yes, No, Cancel), whatever the desktop style says.
class WindowsButtonOrder : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

int MessageBoxA(HWND owner, const QString& text, const QString& caption, UINT type) {
    QMessageBox box(FindWindowWidget(owner));
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(iconFor(type));
    const QList<ButtonDef> defs = buttonsFor(type);
    QList<QPushButton*> buttons;
    for (const ButtonDef& d : defs) {
        QPushButton* b = box.addButton(QString::fromUtf16(d.caption), d.role);
        b->setProperty("buttonId", d.id);
        buttons << b;
    }
    // MB_DEFBUTTON2 (0x100) gives index 1, the second button; an index past the list, such as
    // MB_DEFBUTTON3 with two buttons, falls back to the first through value().
    const int def = int((type & 0xF00) >> 8);
    box.setDefaultButton(buttons.value(def, buttons.first()));
    // Esc and the close box: Cancel where there is one, else No, else the single button.
    QPushButton* escape = nullptr;
    // The outer loop sets the order of preference, and the !escape test keeps the first match.
    // Abort, Retry, Ignore has none of these IDs, so its Esc button becomes the first button.
    for (int want : {IDCANCEL, IDNO, IDOK}) {
        for (QPushButton* b : buttons)
            if (!escape && b->property("buttonId").toInt() == want)
                escape = b;
    }
    box.setEscapeButton(escape ? escape : buttons.first());
    // The style is given only to the box's button row and is parented to the box, so it is deleted
    // with the box.
    if (auto* buttonBox = box.findChild<QDialogButtonBox*>()) {
        auto* style = new WindowsButtonOrder;
        style->setParent(&box);
        buttonBox->setStyle(style);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // When no button was clicked, the Escape button found above stands for the answer, and
    // IDCANCEL is returned only when there is none.
    if (!clicked)
        clicked = escape;
    return clicked ? clicked->property("buttonId").toInt() : IDCANCEL;
}

// The loop starts at `near`, then moves to the parent of each window, which is the window that
// owns it. The first status bar found shows the note for NoteMs, 6 seconds. Without one, the note
// shows as a tool tip at the widget's bottom-left corner.
void ShowStatusNote(QWidget* near, const QString& text) {
    constexpr int NoteMs = 6000;
    for (QWidget* w = near; w; w = w->window()->parentWidget())
        if (auto* line = w->window()->findChild<QStatusBar*>()) {
            line->showMessage(text, NoteMs);
            return;
        }
    if (near)
        QToolTip::showText(near->mapToGlobal(QPoint(0, near->height())), text, near, QRect(), NoteMs);
}
