#pragma once
// The application object of the module and the exception guard of event handlers.

#include "HostAbi.h"
#include "SysUtils.h"

#include <functional>

class QWidget;

struct TApplication {
    HWND Handle = 0; // the window the module's top-level windows belong to
};
extern TApplication Application;

// Shows an exception the way an unhandled one is shown: an error box with its message.
void ShowException(QWidget* owner, const std::exception& e);

// Runs an event handler so that no exception crosses Qt's event dispatch: EAbort ends it quietly,
// anything else is shown in an error box owned by the widget's window.
void GuardEvent(QWidget* owner, const std::function<void()>& handler);

// Places a form in the middle of its screen's work area (a form positioned "screen centre"). Called
// before the form is shown: a window moved while it is being shown is put there by the window
// manager while Qt keeps it where it was made, and its drop-down lists and menus open at that place.
void CentreOnScreen(QWidget* form);

// Wraps a handler for connect(): [guarded](args...) runs under GuardEvent.
template <class F> auto Guarded(QWidget* owner, F handler) {
    return [owner, handler](auto&&... args) {
        GuardEvent(owner, [&] { handler(std::forward<decltype(args)>(args)...); });
    };
}
