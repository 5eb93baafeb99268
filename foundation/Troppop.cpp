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

} // namespace

TRopWin::TRopWin(QObject* owner) : QObject(owner), Font(OwnerFont(owner)) {}

void TRopWin::Execute() {
    if (Lines.isEmpty()) {
        MessageBoxA(Application.Handle, QStringLiteral("The Lines is empty"), QStringLiteral("Error"), MB_OK);
        return;
    }
    auto popup = std::make_unique<TRopInst>(FindWindowWidget(Application.Handle));
    popup->setFont(Font);
    popup->Brush = Brush;
    popup->Lines = Lines;
    popup->xPos = xPos;
    popup->yPos = yPos;
    popup->TimeClose = TimeClose;
    popup->SizeToText();
    popup->exec();
}
