#pragma once
// A host recordset over a table held in memory, for tests that hand the module a query result (the
// answer of OpenRecordset). It frees itself when the last reference goes.

#include "HostAbi.h"

#include <QList>
#include <QVariantList>

class TFakeRecordset : public TRefCounted<IRecordset> {
public:
    struct TColumn {
        QString Name;
        TFieldKind Kind = fkString;
        int Size = 0;
    };

    // A recordset held by the reference returned (put it in a QVariant for a server answer).
    static TRecordsetRef Make(QList<TColumn> columns, QList<QVariantList> rows) {
        return TRecordsetRef(new TFakeRecordset(std::move(columns), std::move(rows)));
    }

    int FieldCount() override { return int(FColumns.size()); }
    QString FieldName(int index) override { return FColumns.value(index).Name; }
    TFieldKind FieldKind(int index) override { return FColumns.value(index).Kind; }
    int FieldSize(int index) override { return FColumns.value(index).Size; }
    int RecordCount() override { return int(FRows.size()); }
    bool Eof() override { return FRow >= FRows.size(); }
    void MoveFirst() override { FRow = 0; }
    void MoveNext() override {
        if (FRow < FRows.size())
            ++FRow;
    }
    QVariant Value(int index) override { return Eof() ? QVariant() : FRows[FRow].value(index); }

private:
    TFakeRecordset(QList<TColumn> columns, QList<QVariantList> rows)
        : FColumns(std::move(columns)), FRows(std::move(rows)) {}
    ~TFakeRecordset() override = default;
    QList<TColumn> FColumns;
    QList<QVariantList> FRows;
    qsizetype FRow = 0;
};
