#pragma once
// Edit boxes refuse control characters other than TAB, LF and CR, which no data packet can carry:
// an edit by the user (typing, pasting, dropping) that would bring one in is refused before the box
// changes, and the box says "录入的数据有误!" as the forms say of bad data. Texts set by the program
// are left alone, and such a text can still be edited.

class QLineEdit;
class QValidator;

void RefuseControlCharacters(QLineEdit* box);

// The validator that checks an edit after the guard has let it through (the box's own validator
// where the box has no guard).
const QValidator* EditValidator(const QLineEdit* box);
void SetEditValidator(QLineEdit* box, QValidator* validator);
