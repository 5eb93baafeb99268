/*
 * Finds the controls of a form that keep the focus under Tab or Shift+Tab. It first makes the
 * form's window active, then gathers each distinct outermost tab-stop control that is visible and
 * enabled. Each control is given the focus, the key is sent to whichever widget then holds it, and
 * the control is listed if the focus is still inside it afterwards.
 */
#include "FocusWalk.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

bool tabStop(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The outermost widget with a tab stop that holds `w`, inside `form`.
QWidget* controlOf(QWidget* w, const QWidget* form) {
    QWidget* control = w;
    for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (tabStop(p))
            control = p;
    return control;
}

} // namespace

QStringList ControlsKeepingTheFocus(QWidget* form) {
    QWidget* window = form->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("window not active")};
    QList<QWidget*> controls;
    // Each focusable inner widget maps to its outermost tab-stop control, so a control with
    // several focusable parts is tried only once.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (tabStop(w) && w->isVisible() && w->isEnabled() && !controls.contains(controlOf(w, form)))
            controls << controlOf(w, form);
    QStringList kept;
    for (QWidget* control : controls) {
        for (const bool back : {false, true}) {
            control->setFocus(Qt::OtherFocusReason);
            QWidget* from = QApplication::focusWidget();
            // A control that does not keep the focus it is given is listed by name alone, and its
            // Shift+Tab pass is skipped.
            if (!from || controlOf(from, form) != control) {
                kept << control->objectName();
                break;
            }
            if (back)
                QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(from, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now && controlOf(now, form) == control)
                kept << control->objectName() +
                            (back ? QStringLiteral(" Shift+Tab") : QStringLiteral(" Tab"));
        }
    }
    return kept;
}
