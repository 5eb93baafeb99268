#pragma once
// The module's own modal boxes in the flat controls, coloured from the colour options: a message box
// with an icon and a row of buttons, a one-line input box and a pick-list box.

#include "Colors.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QFontMetrics;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// In the order the buttons are shown.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

class TMsgDlgButtons {
public:
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (TMsgDlgBtn b : buttons)
            FBits |= 1u << b;
    }
    bool Contains(TMsgDlgBtn b) const { return FBits & (1u << b); }

private:
    unsigned FBits = 0;
};

// Modal results; mrNone (the help button) leaves a box open.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;

// A box whose buttons end it with their Tag (0 keeps it open); Esc and the close box end it with
// EscapeResult.
class TFlatDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TFlatDialogForm(int escapeResult);
    void reject() override;
    // After the dialog's own focus handling, which would select the text of the focused edit box.
    void setVisible(bool visible) override;
    void DialogButtonClick();

    std::function<void(QWidget* form)> OnShow;

private:
    int FEscapeResult;
};

// The message box. Enter answers the focused button (the first one when the box opens); Esc and the
// close box answer No where the box has No, else Cancel, else its only button.
class TMessageForm : public TFlatDialogForm {
    Q_OBJECT
public:
    explicit TMessageForm(int escapeResult);
};

TMessageForm* CreateFlatMessageDialog(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons);
int FlatMessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx);
// Left at x when x >= 0, top at y when y >= 0, centred on the screen otherwise.
int FlatMessageDlgPos(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx, int x,
                      int y, const QString& helpFileName = QString());

// Value := def, then FlatEditQuery; cancelled, Value is def.
bool FlatInputQuery(const QString& caption, const QString& prompt, const QString& def, QString& value);
// True when confirmed, Value then the typed text; otherwise Value is kept.
bool FlatEditQuery(const QString& caption, const QString& prompt, QString& value,
                   QChar passwordChar = QChar());
// Style 0: a drop-down list, 1: an editable drop-down. Confirmed, Value := the chosen item (kept when
// none is chosen); cancelled, Value is kept.
void FlatSelectQuery(const QString& caption, const QString& prompt, const QStringList& items, QString& value,
                     quint8 style);

// The average width of the letters A to Z and a to z, and the line height.
QSize GetAveCharSize(const QFontMetrics& metrics);
