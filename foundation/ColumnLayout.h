#pragma once
// Column layouts in the ini file: one key per column, the value "V,W" with V "1" (visible) or "0" and
// W the width in pixels; a missing key reads "1,0".

#include <QList>
#include <QString>

class TAdvColumnGrid;

// The key of a column whose header is empty.
inline const QString EmptyColumnKey = QStringLiteral("12345");

// The folder as the layout routines hand it to the ini routines: with a trailing separator, an empty
// folder becoming "\" (the host program's folder).
QString LayoutFolder(const QString& folder);
// Splits a stored value at its first comma: V before it, W after it (without a comma, V is empty).
void SplitLayoutValue(const QString& value, QString& visible, QString& width);
// True, with the width, when W is a whole number other than the text "0".
bool LayoutWidth(const QString& width, int& pixels);
QString LayoutValue(bool visible, int width);

// The key of a grid column: its plain header, and with two fixed rows "|" and the second header line
// when that differs.
QString ColumnLayoutKey(const TAdvColumnGrid& grid, int col);

// Applies the stored layout; a column hidden at this moment stays hidden and keeps its width.
void LoadColumnLayout(TAdvColumnGrid& grid, const QString& iniFile, const QString& section,
                      const QString& folder = QString());
// Columns listed in `leaveStored` keep what the file holds for them (those hidden only because the
// operator may not see them: another operator on the same PC may).
void SaveColumnLayout(const TAdvColumnGrid& grid, const QString& iniFile, const QString& section,
                      const QString& folder = QString(), const QList<int>& leaveStored = {});
