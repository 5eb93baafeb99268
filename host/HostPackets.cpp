#include "HostPackets.h"

#include "Encoding.h"

#include <bit>

namespace {

struct TColumnType {
    TFieldType Type = ftString;
    int Width = 0; // bytes of a string column
};

// Each kind holds the values of those before it.
enum TValueKind { vkUnknown, vkInt, vkFloat, vkText };

struct TDeclared {
    TValueKind Kind = vkUnknown;
    int Width = 0;
};

TDeclared declaredType(const QString& declType) {
    const QString decl = declType.toUpper();
    TDeclared d;
    if (decl.contains(QLatin1String("INT")))
        d.Kind = vkInt;
    else if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA")) ||
             decl.contains(QLatin1String("DOUB")) || decl.contains(QLatin1String("NUM")) ||
             decl.contains(QLatin1String("DEC")))
        d.Kind = vkFloat;
    else if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("TEXT")) ||
             decl.contains(QLatin1String("CLOB"))) {
        d.Kind = vkText;
        // the first "(digits)", scanned by hand: a pattern compiled and run per column costs more
        // than the rest of a small result's packet
        for (qsizetype open = decl.indexOf(QLatin1Char('(')); open >= 0;
             open = decl.indexOf(QLatin1Char('('), open + 1)) {
            qsizetype end = open + 1;
            while (end < decl.size() && decl.at(end) >= QLatin1Char('0') && decl.at(end) <= QLatin1Char('9'))
                ++end;
            if (end > open + 1 && end < decl.size() && decl.at(end) == QLatin1Char(')')) {
                d.Width = QStringView(decl).mid(open + 1, end - open - 1).toInt();
                break;
            }
        }
    }
    return d;
}

// What a column's values are: the declared type decides where there is one, the values otherwise, and
// a value that the declared type cannot hold widens it. A text column's width is its declared one.
struct TValuesSeen {
    bool Int = false, LargeInt = false, Float = false, Text = false;
};
TColumnType typeOf(const TDeclared& decl, const TValuesSeen& seen) {
    TValueKind kind = decl.Kind;
    if (seen.Int)
        kind = qMax(kind, vkInt);
    if (seen.Float)
        kind = qMax(kind, vkFloat);
    if (seen.Text)
        kind = qMax(kind, vkText);
    switch (kind) {
    case vkInt:
        return {seen.LargeInt ? ftLargeint : ftInteger, 0};
    case vkFloat:
        return {ftFloat, 0};
    default:
        return {ftString, qMax(decl.Width, 1)};
    }
}

bool fitsInt32(qint64 v) {
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// The column's type from its rows, a text column's width measured.
TColumnType columnType(const TSqlResult& result, int column) {
    TValuesSeen seen;
    for (const QVariantList& row : result.Rows) {
        const QVariant& v = row[column];
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
            seen.Int = true;
            if (!fitsInt32(v.toLongLong()))
                seen.LargeInt = true;
            break;
        case QMetaType::Double:
            seen.Float = true;
            break;
        default:
            seen.Text = true;
            break;
        }
    }
    TColumnType t = typeOf(declaredType(result.Columns[column].DeclType), seen);
    if (t.Type == ftString)
        for (const QVariantList& row : result.Rows)
            if (!row[column].isNull())
                t.Width = qMax(t.Width, int(AnsiLength(row[column].toString())));
    return t;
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

// A recordset over a result read column by column. Each column's cells are settled in its type once,
// when the recordset is made: integers widen to doubles in a float column, numbers become their text
// in a text column, as ValueForField has them.
class THostRecordset : public TRefCounted<IRecordset> {
public:
    explicit THostRecordset(TSqlColumns result) : FResult(std::move(result)) {
        FNulls.resize(FResult.Cells.size());
        FFloatTextWidth.resize(FResult.Cells.size());
        for (size_t c = 0; c < FResult.Cells.size(); ++c) {
            TSqlColumnCells& cells = FResult.Cells[c];
            const TColumnType type =
                typeOf(declaredType(FResult.Columns[qsizetype(c)].DeclType),
                       {cells.HasInteger, cells.HasLargeInteger, cells.HasFloat, cells.HasText});
            FTypes << type;
            std::vector<quint8>& nulls = FNulls[c];
            nulls.resize(cells.Kinds.size());
            for (size_t r = 0; r < cells.Kinds.size(); ++r)
                nulls[r] = cells.Kinds[r] == TSqlColumnCells::ckNull;
            FFloatTextWidth[c] = settle(cells, type.Type);
        }
    }
    int FieldCount() override { return int(FResult.Columns.size()); }
    QString FieldName(int index) override { return FResult.Columns.value(index).Name; }
    TFieldKind FieldKind(int index) override { return kindOf(FTypes.value(index).Type); }
    // Measured when asked: a reader with fields of its own never asks, and measuring encodes every text.
    int FieldSize(int index) override {
        if (index < 0 || index >= FTypes.size() || FTypes[index].Type != ftString)
            return 0;
        const TSqlColumnCells& cells = FResult.Cells[size_t(index)];
        int width = qMax(FTypes[index].Width, FFloatTextWidth[size_t(index)]);
        for (size_t r = 0; r < cells.Kinds.size(); ++r)
            if (cells.Kinds[r] != TSqlColumnCells::ckNull && cells.Kinds[r] != TSqlColumnCells::ckFloat)
                width = qMax(width, int(AnsiLength(text(index, qsizetype(r)).toString())));
        return width;
    }
    int RecordCount() override { return int(FResult.Rows); }
    bool Eof() override { return FRow >= FResult.Rows; }
    void MoveFirst() override { FRow = 0; }
    void MoveNext() override {
        if (FRow < FResult.Rows)
            ++FRow;
    }
    QVariant Value(int index) override {
        if (Eof() || index < 0 || index >= FTypes.size() || FNulls[size_t(index)][size_t(FRow)])
            return QVariant();
        const qint64 cell = FResult.Cells[size_t(index)].Cells[size_t(FRow)];
        switch (FTypes[index].Type) {
        case ftInteger:
            return QVariant(int(cell));
        case ftLargeint:
            return QVariant(qlonglong(cell));
        case ftFloat:
            return QVariant(std::bit_cast<double>(cell));
        default:
            return text(index, FRow).toString();
        }
    }
    bool Column(int index, TColumn& column) override {
        if (index < 0 || index >= FTypes.size())
            return false;
        const TSqlColumnCells& cells = FResult.Cells[size_t(index)];
        column.Rows = FResult.Rows;
        column.Cells = cells.Cells.data();
        column.Nulls = FNulls[size_t(index)].data();
        column.Chars = cells.Chars.data();
        column.CharCount = qsizetype(cells.Chars.size());
        return true;
    }

private:
    ~THostRecordset() override = default;

    QStringView text(int index, qsizetype row) const {
        const TSqlColumnCells& cells = FResult.Cells[size_t(index)];
        const quint64 span = quint64(cells.Cells[size_t(row)]);
        return QStringView(cells.Chars.data() + (span & 0xffffffffu), qsizetype(span >> 32));
    }

    // Cells of other kinds in the column's type; the widest float of a text column as it reads as
    // text where it is stored (the width measured of it), which is not the text it shows.
    static int settle(TSqlColumnCells& cells, TFieldType type) {
        int floatWidth = 0;
        if (type == ftFloat && cells.HasInteger) {
            for (size_t r = 0; r < cells.Cells.size(); ++r)
                if (cells.Kinds[r] == TSqlColumnCells::ckInteger)
                    cells.Cells[r] = std::bit_cast<qint64>(double(cells.Cells[r]));
        } else if (type == ftString && (cells.HasInteger || cells.HasFloat)) {
            for (size_t r = 0; r < cells.Cells.size(); ++r) {
                QString shown;
                if (cells.Kinds[r] == TSqlColumnCells::ckInteger)
                    shown = QString::number(cells.Cells[r]);
                else if (cells.Kinds[r] == TSqlColumnCells::ckFloat) {
                    const double d = std::bit_cast<double>(cells.Cells[r]);
                    shown = QString::number(d, 'g', 15);
                    floatWidth = qMax(floatWidth, int(AnsiLength(QVariant(d).toString())));
                } else
                    continue;
                const size_t offset = cells.Chars.size();
                cells.Chars.insert(cells.Chars.end(), shown.utf16(), shown.utf16() + shown.size());
                cells.Cells[r] = qint64((quint64(shown.size()) << 32) | quint64(offset));
            }
        }
        return floatWidth;
    }

    TSqlColumns FResult;
    QList<TColumnType> FTypes;
    std::vector<std::vector<quint8>> FNulls;
    std::vector<int> FFloatTextWidth;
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

TRecordsetRef RecordsetFromColumns(TSqlColumns result) {
    return TRecordsetRef(new THostRecordset(std::move(result)));
}
