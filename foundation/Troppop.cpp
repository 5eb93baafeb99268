#include "Troppop.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Ropwin.h"

#include <QApplication>
#include <memory>

TRopWin::TRopWin(QObject* owner) : QObject(owner), Font(QApplication::font()) {}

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
