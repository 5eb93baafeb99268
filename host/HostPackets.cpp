#include "HostPackets.h"

#include "Encoding.h"

#include <QRegularExpression>

namespace {

struct TColumnType {
    TFieldType Type = ftString;
    int Width = 0; // bytes of a string column
};

bool fitsInt32(qint64 v) {
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// The declared type decides where there is one; the values decide otherwise, and a value that the
// declared type cannot hold widens it. Without measure, a text column's width is its declared one alone.
TColumnType columnType(const TSqlResult& result, int column, bool measure = true) {
    const QString decl = result.Columns[column].DeclType.toUpper();
    enum { Unknown, Int, Float, Text } kind = Unknown;
    int width = 0;
    if (decl.contains(QLatin1String("INT")))
        kind = Int;
    else if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA")) ||
             decl.contains(QLatin1String("DOUB")) || decl.contains(QLatin1String("NUM")) ||
             decl.contains(QLatin1String("DEC")))
        kind = Float;
    else if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("TEXT")) ||
             decl.contains(QLatin1String("CLOB"))) {
        kind = Text;
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const auto m = size.match(decl);
        if (m.hasMatch())
            width = m.captured(1).toInt();
    }

    bool large = false;
    for (const QVariantList& row : result.Rows) {
        const QVariant& v = row[column];
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
            if (kind == Unknown)
                kind = Int;
            if (!fitsInt32(v.toLongLong()))
                large = true;
            break;
        case QMetaType::Double:
            if (kind == Unknown || kind == Int)
                kind = Float;
            break;
        default:
            kind = Text;
            break;
        }
    }
    switch (kind) {
    case Int:
        return {large ? ftLargeint : ftInteger, 0};
    case Float:
        return {ftFloat, 0};
    default:
        if (measure)
            for (const QVariantList& row : result.Rows)
                if (!row[column].isNull())
                    width = qMax(width, int(AnsiLength(row[column].toString())));
        return {ftString, qMax(width, 1)};
    }
}

IRecordset::TFieldKind kindOf(TFieldType t) {
    switch (t) {
    case ftInteger:
    case ftLargeint:
    case ftSmallint:
        return IRecordset::fkInteger;
    case ftFloat:
    case ftBCD:
        return IRecordset::fkFloat;
    default:
        return IRecordset::fkString;
    }
}

class THostRecordset : public TRefCounted<IRecordset> {
public:
    explicit THostRecordset(const TSqlResult& result) : FResult(result) {
        for (int c = 0; c < FResult.Columns.size(); ++c)
            FTypes << columnType(FResult, c, false);
    }
    int FieldCount() override { return int(FResult.Columns.size()); }
    QString FieldName(int index) override { return FResult.Columns.value(index).Name; }
    TFieldKind FieldKind(int index) override { return kindOf(FTypes.value(index).Type); }
    // Measured when asked: a reader with fields of its own never asks, and measuring encodes every text.
    int FieldSize(int index) override {
        return FTypes.value(index).Type == ftString ? columnType(FResult, index, true).Width : 0;
    }
    int RecordCount() override { return int(FResult.Rows.size()); }
    bool Eof() override { return FRow >= FResult.Rows.size(); }
    void MoveFirst() override { FRow = 0; }
    void MoveNext() override {
        if (FRow < FResult.Rows.size())
            ++FRow;
    }
    QVariant Value(int index) override {
        if (Eof() || index < 0 || index >= FResult.Columns.size())
            return QVariant();
        return ValueForField(FResult.Rows[FRow][index], FTypes[index].Type);
    }

private:
    ~THostRecordset() override = default;
    TSqlResult FResult;
    QList<TColumnType> FTypes;
    qsizetype FRow = 0;
};

} // namespace

QVariant ValueForField(const QVariant& value, TFieldType type) {
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
    case ftSmallint:
    case ftInteger:
        return value.typeId() == QMetaType::Double ? QVariant(int(qRound(value.toDouble())))
                                                   : QVariant(value.toInt());
    case ftLargeint:
        return value.typeId() == QMetaType::Double ? QVariant(qRound64(value.toDouble()))
                                                   : QVariant(value.toLongLong());
    case ftFloat:
    case ftBCD:
        return QVariant(value.toDouble());
    case ftBoolean:
        return QVariant(value.toString() == QLatin1String("1") ||
                        value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    case ftString:
    case ftWideString:
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    default:
        return value;
    }
}

QByteArray PacketFromResult(const TSqlResult& result) {
    TClientDataSet cds;
    QList<int> kept;
    QList<TFieldType> types;
    for (int c = 0; c < result.Columns.size(); ++c) {
        if (cds.FieldDefs.IndexOf(result.Columns[c].Name) >= 0)
            continue;
        const TColumnType t = columnType(result, c);
        cds.FieldDefs.Add(result.Columns[c].Name, t.Type, t.Type == ftString ? t.Width : 0);
        kept << c;
        types << t.Type;
    }
    if (kept.isEmpty()) // a statement without columns still answers with a readable packet
        cds.FieldDefs.Add(QStringLiteral("f_none"), ftString, 1);
    cds.CreateDataSet();
    for (const QVariantList& row : result.Rows) {
        QVariantList values;
        for (int i = 0; i < kept.size(); ++i)
            values << ValueForField(row[kept[i]], types[i]);
        if (!values.isEmpty())
            cds.AppendRecord(values);
    }
    cds.MergeChangeLog();
    return cds.Data();
}

TRecordsetRef RecordsetFromResult(const TSqlResult& result) {
    return TRecordsetRef(new THostRecordset(result));
}
