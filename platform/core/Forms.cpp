/*
 * Shows exceptions as error boxes, as an unhandled exception would be shown. It runs event
 * handlers under a guard and centres forms on their screen's work area.
 */
#include "Forms.h"

#include "Dialogs.h"

#include <QScreen>
#include <QWidget>

TApplication Application;

void ShowException(QWidget* owner, const std::exception& e) {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    // Exception gives its own message; any other std::exception gives what(), decoded as local
    // 8-bit text.
    const QString text = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
    // The box belongs to the widget's top-level window, or to Application.Handle when there is no
    // widget.
    QWidget* window = owner ? owner->window() : nullptr;
    MessageBoxA(window ? WindowHandle(window) : Application.Handle, text, QStringLiteral("错误"),
                MB_OK | MB_ICONERROR);
}

void GuardEvent(QWidget* owner, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowException(owner, e);
    } catch (...) {
        ShowException(owner, Exception(QStringLiteral("未知错误！")));
    }
}

void CentreOnScreen(QWidget* form) {
    // Moves the form so that its centre falls on the centre of the work area; a form without a
    // screen stays where it is.
    if (QScreen* screen = form->screen())
        form->move(screen->availableGeometry().center() - form->rect().center());
}
