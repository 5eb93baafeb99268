#pragma once
// Key preview: a form with key preview on sees the keys of its controls before they do; a handler that
// sets Key to 0 (or aborts) swallows the key. Key is a Qt::Key value; Sender is the form.

#include <QChar>
#include <QWidget>

#include <functional>

class QKeyEvent;

using TKeyDownEvent = std::function<void(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
using TKeyPressEvent = std::function<void(QWidget* Sender, QChar& Key)>;

struct TKeyPreview {
    TKeyDownEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
};
// Turns the key preview of `form` on with these handlers (both empty: off).
void SetKeyPreview(QWidget* form, TKeyPreview preview);
// The form around `control` whose key preview is on, or nullptr.
QWidget* KeyPreviewForm(const QWidget* control);
const TKeyPreview* KeyPreviewOf(const QWidget* form);

// A key of `control` goes to the key preview of its form first, then to the control's own handler;
// false when one of them swallowed it (set it to 0 or to a null character).
bool DispatchKeyDown(QWidget* control, const TKeyDownEvent& own, int& key, Qt::KeyboardModifiers shift);
bool DispatchKeyPress(QWidget* control, const TKeyPressEvent& own, QChar& key);

// Tab and Shift+Tab (without Ctrl or Alt) move the focus to the next or previous control before the
// form or the control sees them as keys; a key filter lets them pass untouched.
bool MovesFocus(const QKeyEvent* e);
