#pragma once
// The click bindings of a form's buttons to its event handlers.

#include "Forms.h"

#include <QAbstractButton>
#include <functional>
#include <initializer_list>

// One binding: the button, its handler and, for the bill forms, whether the command waits while the
// tool bar is blocked.
template <class Form> struct TClick {
    QAbstractButton* Button;
    void (Form::*Handler)();
    bool Waits = false;
};

// Connects each button to its handler, guarded as every event handler; `blocked` (when given) holds
// back the commands that wait.
template <class Form>
void ConnectClicks(Form* form, std::initializer_list<TClick<Form>> clicks,
                   std::function<bool()> blocked = {}) {
    for (const TClick<Form>& c : clicks)
        QObject::connect(c.Button, &QAbstractButton::clicked, form, Guarded(form, [form, c, blocked](bool) {
                             if (c.Waits && blocked && blocked())
                                 return;
                             (form->*c.Handler)();
                         }));
}
