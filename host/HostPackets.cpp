#include "HostPackets.h"

#include "DataPacket.h"
#include "Encoding.h"

#include <bit>
#include <cmath>
#include <numeric>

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

TDeclared readDeclaredType(const QString& declType) {
    // Searched as Latin-1 bytes, upper-cased as QString does it: the words looked for are ASCII, and a
    // character that is not Latin-1 becomes '?', which none of them holds.
    const QByteArray decl = declType.toUpper().toLatin1();
    const auto has = [&decl](const char* word) { return decl.contains(word); };
    TDeclared d;
    if (has("INT"))
        d.Kind = vkInt;
    else if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC"))
        d.Kind = vkFloat;
    else if (has("CHAR") || has("TEXT") || has("CLOB")) {
        d.Kind = vkText;
        // the first "(digits)"
        for (qsizetype open = decl.indexOf('('); open >= 0; open = decl.indexOf('(', open + 1)) {
            qsizetype end = open + 1;
            while (end < decl.size() && decl.at(end) >= '0' && decl.at(end) <= '9')
                ++end;
            if (end > open + 1 && end < decl.size() && decl.at(end) == ')') {
                d.Width = decl.mid(open + 1, end - open - 1).toInt();
                break;
            }
        }
    }
    return d;
}

// A module's queries name a few declared types again and again.
TDeclared declaredType(const QString& declType) {
    constexpr qsizetype MaxRemembered = 256;
    thread_local QHash<QString, TDeclared> remembered;
    if (const auto it = remembered.constFind(declType); it != remembered.cend())
        return *it;
    if (remembered.size() >= MaxRemembered)
        remembered.clear();
    return *remembered.insert(declType, readDeclaredType(declType));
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
        FFloatTextWidth.resize(FResult.Cells.size());
        FTaken.resize(FResult.Cells.size());
        for (size_t c = 0; c < FResult.Cells.size(); ++c) {
            TSqlColumnCells& cells = FResult.Cells[c];
            const TColumnType type =
                typeOf(declaredType(FResult.Columns[qsizetype(c)].DeclType),
                       {cells.HasInteger, cells.HasLargeInteger, cells.HasFloat, cells.HasText});
            FTypes << type;
            FFloatTextWidth[c] = settle(cells, type.Type);
        }
    }
    int FieldCount() override { return int(FResult.Columns.size()); }
    QString FieldName(int index) override { return FResult.Columns.value(index).Name; }
    TFieldKind FieldKind(int index) override { return kindOf(FTypes.value(index).Type); }
    // Measured when asked: a reader with fields of its own never asks, and measuring encodes every text.
    int FieldSize(int index) override { return width(index); }
    int RecordCount() override { return int(FResult.Rows); }
    bool Eof() override { return FRow >= FResult.Rows; }
    void MoveFirst() override { FRow = 0; }
    void MoveNext() override {
        if (FRow < FResult.Rows)
            ++FRow;
    }
    QVariant Value(int index) override {
        if (Eof() || !given(index) || FResult.Cells[size_t(index)].Nulls[size_t(FRow)])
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
        if (!given(index))
            return false;
        const TSqlColumnCells& cells = FResult.Cells[size_t(index)];
        column.Rows = FResult.Rows;
        column.Cells = cells.Cells.data();
        column.Nulls = cells.Nulls.data();
        column.Chars = cells.Chars.data();
        column.CharCount = qsizetype(cells.Chars.size());
        return true;
    }
    bool TakeColumn(int index, TColumnStorage& column) override {
        if (HeldElsewhere() || !given(index))
            return false;
        TSqlColumnCells& cells = FResult.Cells[size_t(index)];
        column.Cells = std::move(cells.Cells);
        column.Nulls = std::move(cells.Nulls);
        column.Chars = std::move(cells.Chars);
        cells = TSqlColumnCells();
        FTaken[size_t(index)] = 1;
        return true;
    }

    const QList<TSqlColumn>& Columns() const { return FResult.Columns; }
    // The column's packet field type, a text column's width measured as the row-by-row result's is.
    TColumnType Type(int index) const { return {FTypes[index].Type, width(index)}; }
    const TSqlColumnCells& Cells(int index) const { return FResult.Cells[size_t(index)]; }

private:
    ~THostRecordset() override = default;

    bool given(int index) const { return index >= 0 && index < FTypes.size() && !FTaken[size_t(index)]; }

    int width(int index) const {
        if (!given(index) || FTypes[index].Type != ftString)
            return 0;
        const TSqlColumnCells& cells = FResult.Cells[size_t(index)];
        int width = qMax(FTypes[index].Width, FFloatTextWidth[size_t(index)]);
        for (size_t r = 0; r < cells.Nulls.size(); ++r) {
            const TSqlColumnCells::TCellKind kind = cells.KindAt(r);
            if (kind != TSqlColumnCells::ckNull && kind != TSqlColumnCells::ckFloat)
                width = qMax(width, int(AnsiLength(text(index, qsizetype(r)).toString())));
        }
        return width;
    }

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
                if (cells.KindAt(r) == TSqlColumnCells::ckInteger)
                    cells.Cells[r] = std::bit_cast<qint64>(double(cells.Cells[r]));
        } else if (type == ftString && (cells.HasInteger || cells.HasFloat)) {
            for (size_t r = 0; r < cells.Cells.size(); ++r) {
                QString shown;
                const TSqlColumnCells::TCellKind kind = cells.KindAt(r);
                if (kind == TSqlColumnCells::ckInteger)
                    shown = QString::number(cells.Cells[r]);
                else if (kind == TSqlColumnCells::ckFloat) {
                    const double d = std::bit_cast<double>(cells.Cells[r]);
                    shown = QString::number(d, 'g', 15);
                    floatWidth = qMax(floatWidth, int(AnsiLength(QVariant(d).toString())));
                } else
                    continue;
                const size_t offset = cells.Chars.size();
                cells.Chars.append(shown.utf16(), shown.utf16() + shown.size());
                cells.Cells[r] = qint64((quint64(shown.size()) << 32) | quint64(offset));
            }
        }
        return floatWidth;
    }

    TSqlColumns FResult;
    QList<TColumnType> FTypes;
    std::vector<int> FFloatTextWidth;
    std::vector<quint8> FTaken; // columns handed over
    qsizetype FRow = 0;
};

// A packet's fields: one per column name (a name that repeats keeps its first column, listed in
// `kept`), each of the type `typeOf` gives its column; refused as a data set refuses them.
template <class TTypeOf>
std::vector<TFieldDef> packetFields(const QList<TSqlColumn>& columns, TTypeOf typeOf, QList<int>& kept) {
    TFieldDefs fields;
    for (int c = 0; c < columns.size(); ++c) {
        if (fields.IndexOf(columns[c].Name) >= 0)
            continue;
        const TColumnType t = typeOf(c);
        fields.Add(columns[c].Name, t.Type, t.Type == ftString ? t.Width : 0);
        kept << c;
    }
    if (kept.isEmpty()) // a statement without columns still answers with a readable packet
        fields.Add(QStringLiteral("f_none"), ftString, 1);
    std::vector<TFieldDef> defs;
    for (int i = 0; i < fields.Count(); ++i) {
        if (fields[i].Name.trimmed().isEmpty()) { // refused by the data set, in its own words
            TClientDataSet refused;
            refused.FieldDefs = fields;
            refused.CreateDataSet();
        }
        defs.push_back(fields[i]);
    }
    return defs;
}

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
    QList<int> kept;
    const std::vector<TFieldDef> defs = packetFields(
        result.Columns, [&result](int c) { return columnType(result, c); }, kept);
    // The rows stored as a data set stores records appended to it, without a data set around them.
    TRowStore store;
    store.Reset(int(defs.size()));
    std::vector<int> rows;
    if (!kept.isEmpty()) {
        store.Reserve(int(result.Rows.size()));
        for (const QVariantList& values : result.Rows) {
            const int row = store.AddRow();
            for (int i = 0; i < kept.size(); ++i) {
                const TFieldDef& def = defs[size_t(i)];
                StoreValue(store, def, row, i,
                           ConvertFieldValue(def, ValueForField(values[kept[i]], def.DataType)));
            }
            rows.push_back(row);
        }
    }
    return WriteDataPacket(defs, store, rows);
}

QByteArray PacketFromColumns(TSqlColumns result) {
    auto* recordset = new THostRecordset(std::move(result));
    const TRecordsetRef hold(recordset);
    QList<int> kept;
    const std::vector<TFieldDef> defs = packetFields(
        recordset->Columns(), [recordset](int c) { return recordset->Type(c); }, kept);
    TRowStore store;
    store.Reset(int(defs.size()));
    std::vector<int> rows;
    if (!kept.isEmpty()) {
        const int count = recordset->RecordCount();
        store.StartColumns(count);
        std::vector<IRecordset::TColumn> columns(size_t(kept.size()));
        for (int i = 0; i < kept.size(); ++i)
            recordset->Column(kept[i], columns[size_t(i)]);
        // An infinite float is refused as a data set given it refuses it: the first, row by row.
        for (int r = 0; r < count; ++r)
            for (int i = 0; i < kept.size(); ++i) {
                const IRecordset::TColumn& c = columns[size_t(i)];
                if (defs[size_t(i)].DataType == ftFloat && !c.Nulls[r] &&
                    !std::isfinite(std::bit_cast<double>(c.Cells[r])))
                    ConvertFieldValue(defs[size_t(i)], std::bit_cast<double>(c.Cells[r]));
            }
        for (int i = 0; i < kept.size(); ++i) {
            const TFieldDef& def = defs[size_t(i)];
            // a float's text may be wider than the column measured it, and is cut to the width
            std::vector<int> floats;
            if (def.DataType == ftString && recordset->Cells(kept[i]).HasFloat)
                for (int r = 0; r < count; ++r)
                    if (recordset->Cells(kept[i]).KindAt(size_t(r)) == TSqlColumnCells::ckFloat)
                        floats.push_back(r);
            // the packet's maker holds the recordset alone: its columns move into the store
            IRecordset::TColumnStorage taken;
            if (recordset->TakeColumn(kept[i], taken)) {
                store.SetColumn(i, std::move(taken.Cells), std::move(taken.Nulls), std::move(taken.Chars));
            } else {
                const IRecordset::TColumn& c = columns[size_t(i)];
                store.SetColumn(i, c.Cells, c.Nulls, c.Chars, size_t(c.CharCount));
            }
            for (const int r : floats)
                StoreValue(store, def, r, i, ConvertFieldValue(def, store.Text(r, i).toString()));
        }
        rows.resize(size_t(count));
        std::iota(rows.begin(), rows.end(), 0);
    }
    return WriteDataPacket(defs, store, rows);
}

TRecordsetRef RecordsetFromColumns(TSqlColumns result) {
    return TRecordsetRef(new THostRecordset(std::move(result)));
}

// ---- records -------------------------------------------------------------------------------------

struct THostRecord::TBlock {
    QStringList Names;
    QHash<QString, qsizetype> Index;
    std::vector<QVariant> Values; // record by record, each in the order of Names
};

// Gathers the names once and the values record by record into one block.
class THostRecordsMaker {
public:
    // Adds a name and answers its place; a name met before answers the place it already has.
    qsizetype Name(const QString& lowerName) {
        const auto it = FBlock->Index.constFind(lowerName);
        if (it != FBlock->Index.cend())
            return *it;
        FBlock->Names << lowerName;
        return FBlock->Index.insert(lowerName, FBlock->Names.size() - 1).value();
    }
    qsizetype NameCount() const { return FBlock->Names.size(); }
    // Room for that many records; their values start null.
    void Records(qsizetype count) { FBlock->Values.resize(size_t(count * NameCount())); }
    QVariant& Value(qsizetype record, qsizetype name) {
        return FBlock->Values[size_t(record * NameCount() + name)];
    }
    THostRecords Take() {
        THostRecords records;
        const qsizetype width = NameCount();
        const qsizetype count = width ? qsizetype(FBlock->Values.size()) / width : 0;
        records.resize(count);
        std::shared_ptr<const THostRecord::TBlock> block = std::move(FBlock);
        for (qsizetype i = 0; i < count; ++i) {
            records[i].FBlock = block;
            records[i].FFirst = i * width;
        }
        return records;
    }

private:
    std::shared_ptr<THostRecord::TBlock> FBlock = std::make_shared<THostRecord::TBlock>();
};

const QVariant& THostRecord::value(const QString& name) const {
    static const QVariant none;
    if (!FBlock)
        return none;
    const auto it = FBlock->Index.constFind(name);
    return it == FBlock->Index.cend() ? none : FBlock->Values[size_t(FFirst + *it)];
}

const QStringList& THostRecord::keys() const {
    static const QStringList none;
    return FBlock ? FBlock->Names : none;
}

THostRecords RecordsOfDataSet(TClientDataSet& dataSet) {
    THostRecordsMaker maker;
    std::vector<const TField*> fields; // by name place, the first field of each name
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        if (maker.Name(dataSet.Fields(i)->FieldName().toLower()) == qsizetype(fields.size()))
            fields.push_back(dataSet.Fields(i));
    maker.Records(dataSet.RecordCount());
    qsizetype record = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next(), ++record)
        for (size_t f = 0; f < fields.size(); ++f)
            maker.Value(record, qsizetype(f)) = fields[f]->Value();
    return maker.Take();
}

THostRecords RecordsOfResult(const TSqlResult& result) {
    THostRecordsMaker maker;
    std::vector<qsizetype> place; // by column
    for (const TSqlColumn& column : result.Columns)
        place.push_back(maker.Name(column.Name.toLower()));
    maker.Records(result.Rows.size());
    for (qsizetype r = 0; r < result.Rows.size(); ++r)
        for (size_t c = 0; c < place.size(); ++c)
            maker.Value(r, place[c]) = result.Rows[r].value(qsizetype(c));
    return maker.Take();
}
