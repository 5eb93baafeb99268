#pragma once
// Data packets for scripted answers, built from rows.

#include "ClientDataSet.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// A packet with the named columns; each row holds its values in column order, a null QVariant for
// NULL. A column's type follows its first non-null value (int, double, else string).
inline QByteArray MakePacket(const QStringList& fields, const QList<QVariantList>& rows = {}) {
    TClientDataSet ds;
    for (int f = 0; f < fields.size(); ++f) {
        TFieldType type = ftString;
        for (const QVariantList& row : rows) {
            if (row.value(f).isNull())
                continue;
            type = row[f].typeId() == QMetaType::Int      ? ftInteger
                   : row[f].typeId() == QMetaType::Double ? ftFloat
                                                          : ftString;
            break;
        }
        ds.FieldDefs.Add(fields[f], type, type == ftString ? 200 : 0);
    }
    ds.CreateDataSet();
    for (const QVariantList& row : rows)
        ds.AppendRecord(row);
    ds.MergeChangeLog();
    return ds.Data();
}
