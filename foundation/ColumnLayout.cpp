/*
 * Stores and restores each grid column's visibility and width in the ini file, under one key per
 * column built from its header text. Load and save both pass the folder through LayoutFolder and
 * the key through storedKey, so a layout that was saved reads back under the same keys. Values are
 * "V,W" strings built by LayoutValue and parsed back by SplitLayoutValue and LayoutWidth.
 */
#include "ColumnLayout.h"

#include "AdvColumnGrid.h"
#include "SysUtils.h"
#include "global.h"

QString LayoutFolder(const QString& folder) {
    if (folder.isEmpty())
        return QStringLiteral("\\");
    // A folder already ending in either separator is returned unchanged; "cfg" becomes "cfg/".
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

void SplitLayoutValue(const QString& value, QString& visible, QString& width) {
    const int comma = int(value.indexOf(QLatin1Char(',')));
    visible = comma < 0 ? QString() : value.left(comma);
    // Without a comma, comma is -1 and mid(0) makes the whole value W: "120" gives an empty V and
    // W "120", which loads as a hidden column.
    width = value.mid(comma + 1);
}

bool LayoutWidth(const QString& width, int& pixels) {
    int value = 0;
    // "0" is the stored default; any other whole number is applied as it stands
    if (!IsIntegerStr(width) || width == QLatin1String("0") || !TryStrToInt(width, value))
        return false;
    pixels = value;
    return true;
}

QString LayoutValue(bool visible, int width) {
    return (visible ? QStringLiteral("1,") : QStringLiteral("0,")) + QString::number(width);
}

QString ColumnLayoutKey(const TAdvColumnGrid& grid, int col) {
    QString key = StripHeaderTags(grid.Columns()[col]->Header());
    // With two fixed rows, header "Name" over "Qty" gives "Name|Qty", while "Name" over "Name"
    // stays "Name".
    if (grid.FixedRows() == 2) {
        const QString second = grid.Cells(col, 1);
        if (second != key)
            key += QLatin1Char('|') + second;
    }
    return key;
}

namespace {

// A column without a header is kept under a key of its own, both ways.
QString storedKey(const TAdvColumnGrid& grid, int col) {
    const QString key = ColumnLayoutKey(grid, col);
    return key.isEmpty() ? EmptyColumnKey : key;
}

} // namespace

void LoadColumnLayout(TAdvColumnGrid& grid, const QString& iniFile, const QString& section,
                      const QString& folder) {
    const QString dir = LayoutFolder(folder);
    for (int col = 0; col < grid.ColCount(); ++col) {
        TGridColumnItem* column = grid.Columns()[col];
        if (!column->Visible())
            continue;
        QString v;
        QString w;
        SplitLayoutValue(IniReadString(iniFile, section, storedKey(grid, col), QStringLiteral("1,0"), dir), v,
                         w);
        // Only a V of exactly "1" shows the column; a missing key reads "1,0", which keeps the
        // column visible and leaves its width unchanged.
        column->SetVisible(v == QLatin1String("1"));
        int width = 0;
        if (LayoutWidth(w, width))
            column->SetWidth(width);
    }
}

void SaveColumnLayout(const TAdvColumnGrid& grid, const QString& iniFile, const QString& section,
                      const QString& folder, const QList<int>& leaveStored) {
    const QString dir = LayoutFolder(folder);
    for (int col = 0; col < grid.ColCount(); ++col) {
        if (leaveStored.contains(col))
            continue;
        const TGridColumnItem* column = grid.Columns()[col];
        IniWriteString(iniFile, section, storedKey(grid, col),
                       LayoutValue(column->Visible(), column->Width()), dir);
    }
}
