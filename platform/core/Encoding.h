#pragma once
// Code page 936 at the edges: ini files, short strings, the file mapping, packet byte widths.

#include <QByteArray>
#include <QString>

QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
QString FromAnsi(const char* data, qsizetype size);
// The byte length of a text in code page 936.
qsizetype AnsiLength(const QString& text);
// The longest start of a text that takes at most `bytes` bytes in code page 936, no character split.
QString FitAnsiLength(const QString& text, qsizetype bytes);
