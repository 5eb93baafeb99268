#pragma once
// What the list files of TVeyraClass share: field readers, search patterns and the lists' messages.

#include "ClientDataSet.h"
#include "global.h"

#include <QString>

namespace VeyraList {

inline const QString LevelZeroText = QStringLiteral("按编码联想时，取最小级别是为0！");
inline const QString NoPartyTypeText = QStringLiteral("没有可利用的厂商类型！");

inline QString Text(const TClientDataSet& ds, const QString& field) {
    return ds.FieldByName(field)->AsString();
}
inline int Int(const TClientDataSet& ds, const QString& field) {
    TField* f = ds.FieldByName(field);
    return f->IsNull() ? 0 : f->AsInteger();
}
inline double Float(const TClientDataSet& ds, const QString& field) {
    return ds.FieldByName(field)->AsFloat();
}

inline QString Level(int level) {
    return QString::number(level);
}
// 'text%': the search text as a prefix.
inline QString Prefix(const QString& text) {
    return QuotedStr(text + QLatin1Char('%'));
}
// '%text%': the search text anywhere.
inline QString Anywhere(const QString& text) {
    return QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
}

// A period names month tables, so it must be a month and nothing else; raises otherwise.
const QString& MonthOfTable(const QString& period);

} // namespace VeyraList
