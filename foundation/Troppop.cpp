#include "Troppop.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Ropwin.h"

#include <QApplication>
#include <memory>

namespace {

// A popup placed on a form writes in the form's font.
QFont OwnerFont(const QObject* owner) {
    const auto* form = qobject_cast<const QWidget*>(owner);
    return form ? form->font() : QApplication::font();
}

// The popup stands over the window it is called from: a modal dialog stays in front of its parent while
// its help shows, and has the focus back when the help closes.
QWidget* CallingWindow(const QObject* owner) {
    if (const auto* form = qobject_cast<const QWidget*>(owner))
        return form->window();
    return FindWindowWidget(Application.Handle);
}

} // namespace

TRopWin::TRopWin(QObject* owner) : QObject(owner), Font(OwnerFont(owner)) {}

void TRopWin::Execute() {
    if (Lines.isEmpty()) {
        MessageBoxA(Application.Handle, QStringLiteral("The Lines is empty"), QStringLiteral("Error"), MB_OK);
        return;
    }
    auto popup = std::make_unique<TRopInst>(CallingWindow(parent()));
    popup->setFont(Font);
    popup->Brush = Brush;
    popup->Lines = Lines;
    popup->xPos = xPos;
    popup->yPos = yPos;
    popup->TimeClose = TimeClose;
    popup->SizeToText();
    popup->exec();
}
