#pragma once
// Edit boxes refuse control characters other than TAB, LF and CR, which no data packet can carry:
// an edit by the user (typing, pasting, dropping) that brings one in is undone as soon as events
// are processed, and the box says "录入的数据有误!" as the forms say of bad data. Texts set by the
// program are left alone.

class QLineEdit;

void RefuseControlCharacters(QLineEdit* box);
