/*
 * Keeps each form's key preview handlers in a hidden child object of that form, so they live and
 * die with the form and are found by scanning its children. A key of a control goes up the
 * control's parents to the nearest form that holds handlers. It calls the form's handler first,
 * then the control's own handler. It stops as soon as a handler has cleared the key.
 */
#include "KeyPreview.h"

#include <QKeyEvent>

namespace {

class TKeyPreviewHolder : public QObject {
public:
    // Parenting the holder to the form lets Qt delete it, and the handlers with it, when the form
    // goes.
    TKeyPreviewHolder(QWidget* form, TKeyPreview preview) : QObject(form), Preview(std::move(preview)) {}
    TKeyPreview Preview;
};

TKeyPreviewHolder* holderOf(const QWidget* form) {
    if (form)
        for (QObject* child : form->children())
            if (auto* holder = dynamic_cast<TKeyPreviewHolder*>(child))
                return holder;
    return nullptr;
}

} // namespace

void SetKeyPreview(QWidget* form, TKeyPreview preview) {
    // Deleting a null pointer does nothing. An existing holder is removed first, so a form never
    // holds two.
    delete holderOf(form);
    // With both handlers empty no holder is made, and that turns the preview off.
    if (preview.OnKeyDown || preview.OnKeyPress)
        new TKeyPreviewHolder(form, std::move(preview));
}

QWidget* KeyPreviewForm(const QWidget* control) {
    // The search starts at the parent, so a control is never treated as its own form.
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (holderOf(w))
            return w;
    return nullptr;
}

const TKeyPreview* KeyPreviewOf(const QWidget* form) {
    TKeyPreviewHolder* holder = holderOf(form);
    return holder ? &holder->Preview : nullptr;
}

namespace {

// The form's handler, then the control's own; `swallowed` tells a key a handler has taken.
template <class Handler, class Key, class... Rest>
bool dispatch(QWidget* control, Handler TKeyPreview::*formHandler, const Handler& own, Key& key,
              bool (*swallowed)(const Key&), Rest... rest) {
    if (QWidget* form = KeyPreviewForm(control)) {
        // KeyPreviewOf cannot return null here, because KeyPreviewForm returned this form only
        // after finding its holder.
        const Handler& preview = KeyPreviewOf(form)->*formHandler;
        if (preview) {
            preview(form, key, rest...);
            // A key the form swallows never reaches the control's own handler, and the caller gets
            // false.
            if (swallowed(key))
                return false;
        }
    }
    if (own) {
        own(control, key, rest...);
        if (swallowed(key))
            return false;
    }
    return true;
}

bool zeroKey(const int& key) {
    return key == 0;
}

bool nullChar(const QChar& key) {
    return key.isNull();
}

} // namespace

bool DispatchKeyDown(QWidget* control, const TKeyDownEvent& own, int& key, Qt::KeyboardModifiers shift) {
    return dispatch(control, &TKeyPreview::OnKeyDown, own, key, &zeroKey, shift);
}

bool DispatchKeyPress(QWidget* control, const TKeyPressEvent& own, QChar& key) {
    return dispatch(control, &TKeyPreview::OnKeyPress, own, key, &nullChar);
}

bool MovesFocus(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
