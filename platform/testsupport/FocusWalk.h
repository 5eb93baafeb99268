#pragma once
// Tab and Shift+Tab from every control of a form, sent where a key goes: to the focus widget.

#include <QStringList>

class QWidget;

// The controls of `form` (visible, enabled, with a tab stop) that Tab or Shift+Tab does not leave,
// as "name Tab" or "name Shift+Tab"; "name" alone for a control that does not keep the focus it is
// given. A control's inner parts (a grid's cell editor, a combo or spin box's text) count as the
// control. The form's window is made active first.
QStringList ControlsKeepingTheFocus(QWidget* form);
