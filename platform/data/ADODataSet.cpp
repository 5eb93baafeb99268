/*
 * Loads a host recordset into a TRowStore and opens the data set on it through OpenRows.
 * SetRecordset first picks the fields: the declared ones, bound to columns by name, or one per
 * column typed by RecordsetFieldType. It then stores each column the recordset hands over whole,
 * through storeColumn and putColumn. The remaining fields are filled row by row through storeCell,
 * moving the recordset cursor from the first row to the end. SetSort turns the ADO Sort text into
 * index field names of the client data set.
 */
#include "ADODataSet.h"

#include "DataPacket.h"
#include "SysUtils.h"

#include <algorithm>
#include <bit>

TFieldType RecordsetFieldType(IRecordset::TFieldKind kind) {
    switch (kind) {
    case IRecordset::fkString:
        return ftString;
    case IRecordset::fkInteger:
        return ftLargeint;
    case IRecordset::fkFloat:
        return ftFloat;
    case IRecordset::fkBoolean:
        return ftBoolean;
    case IRecordset::fkDate:
        return ftDate;
    case IRecordset::fkDateTime:
        return ftDateTime;
    case IRecordset::fkBinary:
        return ftBlob;
    }
    // Reached only for a kind outside the cases above; such a column is treated as text.
    return ftString;
}

namespace {

// Stores one recordset value; the common pairs of value and field type skip the general conversion.
void storeCell(TRowStore& store, const TFieldDef& def, int row, int field, const QVariant& v) {
    // A null or missing value stores nothing, so the cell keeps whatever state the store gave it.
    if (!v.isValid() || v.isNull())
        return;
    const int type = v.metaType().id();
    switch (def.DataType) {
    case ftString:
    case ftWideString:
        // the host's text is kept whole: the declared size is for display
        if (type == QMetaType::QString) {
            store.SetText(row, field, *static_cast<const QString*>(v.constData()));
        } else {
            // The conversion sees Size 0, so a number or date turned into text is not cut to the
            // declared width.
            TFieldDef any = def;
            any.Size = 0;
            StoreValue(store, def, row, field, ConvertFieldValue(any, v));
        }
        return;
    case ftFloat:
    case ftBCD:
        if (type == QMetaType::Double) {
            store.SetFloat(row, field, v.toDouble());
            return;
        }
        break;
    case ftLargeint:
        // Only Int and LongLong go straight into the cell; any other value, and every value for a
        // Smallint or Integer field, goes through ConvertFieldValue, which checks the type's
        // range.
        if (type == QMetaType::LongLong || type == QMetaType::Int) {
            store.SetInt(row, field, v.toLongLong());
            return;
        }
        break;
    default:
        break;
    }
    // This path raises EConvertError or EDatabaseError for a value that does not fit the field,
    // ending SetRecordset before the data set changes.
    StoreValue(store, def, row, field, ConvertFieldValue(def, v));
}

// The recordset's column into the store: its arrays taken over where the recordset gives them up
// (`from`, when no other field reads the column), else copied; integers stored as doubles when
// `toFloat`.
void putColumn(TRowStore& store, int field, const IRecordset::TColumn& column, IRecordset* from, int source,
               bool toFloat) {
    IRecordset::TColumnStorage taken;
    // The recordset is asked to give its arrays up only when from is set, that is when no other
    // field reads this column.
    if (from && from->TakeColumn(source, taken)) {
        // Float cells hold a double's bit pattern in a qint64, so integers are converted in place:
        // cell 3 becomes the bits of 3.0.
        if (toFloat)
            for (qint64& cell : taken.Cells)
                cell = std::bit_cast<qint64>(double(cell));
        store.SetColumn(field, std::move(taken.Cells), std::move(taken.Nulls), std::move(taken.Chars));
        return;
    }
    if (!toFloat) {
        // Not taken over: the column's arrays are handed to the store as they stand.
        store.SetColumn(field, column.Cells, column.Nulls, column.Chars, size_t(column.CharCount));
        return;
    }
    // Integers into a float field: converted to double bit patterns in a local array passed with
    // the nulls.
    std::vector<qint64> floats(size_t(column.Rows));
    for (size_t r = 0; r < floats.size(); ++r)
        floats[r] = std::bit_cast<qint64>(double(column.Cells[r]));
    store.SetColumn(field, floats.data(), column.Nulls);
}

// Stores a whole column when the recordset gives it in a kind the field takes as it is; false when
// the field must take it row by row (a value out of its range raises there, as a single one would).
bool storeColumn(TRowStore& store, const TFieldDef& def, int field, IRecordset::TFieldKind kind,
                 const IRecordset::TColumn& column, IRecordset* from, int source) {
    // A column can be stored whole only if it has the row count StartColumns gave the store.
    if (column.Rows != store.RowCount())
        return false;
    switch (def.DataType) {
    case ftString:
    case ftWideString:
        if (kind != IRecordset::fkString)
            return false;
        // the host's text is kept whole: the declared size is for display
        putColumn(store, field, column, from, source, false);
        return true;
    case ftFloat:
    case ftBCD:
        // An integer column goes into a float field as doubles.
        if (kind != IRecordset::fkFloat && kind != IRecordset::fkInteger)
            return false;
        putColumn(store, field, column, from, source, kind == IRecordset::fkInteger);
        return true;
    case ftSmallint:
    case ftInteger:
    case ftLargeint: {
        if (kind != IRecordset::fkInteger)
            return false;
        const TIntegerRange range = IntegerRange(def.DataType);
        // One non-null value outside the field type's range sends the whole column row by row,
        // where storeCell's conversion raises with that value in its message.
        for (size_t r = 0; r < size_t(column.Rows); ++r)
            if (!column.Nulls[r] && (column.Cells[r] < range.Low || column.Cells[r] > range.High))
                return false;
        putColumn(store, field, column, from, source, false);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void TADODataSet::SetRecordset(IRecordset* recordset) {
    SetRecordset(TRecordsetRef(recordset));
}

void TADODataSet::SetRecordset(TRecordsetRef hold) {
    // hold keeps the reference for the whole load; the raw-pointer overload wraps its argument in
    // one.
    IRecordset* rs = hold.get();
    if (!rs) {
        Close();
        return;
    }
    const int columns = rs->FieldCount();
    std::vector<TFieldDef> defs;
    // Declared fields keep their definitions and order. Each is bound to the first column whose
    // name matches without regard to case. A field with no such column raises before anything has
    // changed.
    if (FieldsDeclared())
        for (int i = 0; i < FieldDefs.Count(); ++i)
            defs.push_back(FieldDefs[i]);
    std::vector<int> source; // recordset column of every field
    if (defs.empty()) {
        for (int c = 0; c < columns; ++c) {
            TFieldDef def;
            def.Name = rs->FieldName(c);
            def.DataType = RecordsetFieldType(rs->FieldKind(c));
            defs.push_back(def);
            source.push_back(c);
        }
    } else {
        for (const TFieldDef& def : defs) {
            int found = -1;
            for (int c = 0; c < columns && found < 0; ++c)
                if (rs->FieldName(c).compare(def.Name, Qt::CaseInsensitive) == 0)
                    found = c;
            if (found < 0)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(def.Name));
            source.push_back(found);
        }
    }
    TRowStore store;
    store.Reset(int(defs.size()));
    // Whole columns where the recordset gives them; the rest row by row.
    std::vector<char> whole(defs.size(), 0);
    std::vector<IRecordset::TColumn> given(defs.size());
    int wholeRows = -1;
    // Each whole column must have the row count of the first one the recordset gave; a column of
    // another length falls back to row by row.
    for (size_t f = 0; f < defs.size(); ++f)
        if (rs->Column(source[f], given[f]) && (wholeRows < 0 || given[f].Rows == wholeRows)) {
            wholeRows = int(given[f].Rows);
            whole[f] = 1;
        }
    // A column read by one field alone may be taken over: nothing reads it again.
    std::vector<int> readers(size_t(qMax(columns, 0)), 0);
    for (const int c : source)
        ++readers[size_t(c)];
    if (wholeRows >= 0) {
        // StartColumns sizes the store to wholeRows; fields not stored whole get a null column
        // here, which the loop below fills.
        store.StartColumns(wholeRows);
        for (size_t f = 0; f < defs.size(); ++f) {
            if (whole[f])
                whole[f] = storeColumn(store, defs[f], int(f), rs->FieldKind(source[f]), given[f],
                                       readers[size_t(source[f])] == 1 ? rs : nullptr, source[f]);
            if (!whole[f])
                store.NullColumn(int(f));
        }
    }
    // The row loop runs when some field is not stored whole, or when there are no fields at all.
    // With no fields it only adds rows, so the record count still matches the recordset.
    if (std::find(whole.begin(), whole.end(), 0) != whole.end() || defs.empty()) {
        if (wholeRows < 0) {
            // Without whole columns, rows are added one by one, with room reserved first when the
            // recordset reports a positive record count.
            const int expected = rs->RecordCount();
            if (expected > 0)
                store.Reserve(expected);
        }
        int row = 0;
        rs->MoveFirst();
        // With whole columns the rows already exist: row counts from 0 and the loop stops at
        // wholeRows, even if the recordset has more rows.
        while (!rs->Eof() && (wholeRows < 0 || row < wholeRows)) {
            if (wholeRows < 0)
                row = store.AddRow();
            for (size_t f = 0; f < defs.size(); ++f)
                if (!whole[f])
                    storeCell(store, defs[f], row, int(f), rs->Value(source[f]));
            ++row;
            rs->MoveNext();
        }
    }
    // The data set changes only here; any exception above leaves it as it was.
    OpenRows(std::move(defs), std::move(store));
}

void TADODataSet::SetSort(const QString& sort) {
    QStringList fields, desc;
    // Each comma-separated part is a name and an optional direction, with blank runs collapsed by
    // simplified(), so "f_a desc" and "f_a  DESC" read the same; blank parts are skipped.
    for (const QString& part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words[0].isEmpty())
            continue;
        const QString name = words[0];
        const QString dir = words.size() > 1 ? words[1].toUpper() : QStringLiteral("ASC");
        if (words.size() > 2 || (dir != QLatin1String("ASC") && dir != QLatin1String("DESC")))
            throw EDatabaseError(QStringLiteral("Invalid sort order \"%1\"").arg(part.trimmed()));
        // Names are checked only while open; a closed data set keeps them, and an unknown one is
        // dropped when it opens.
        if (Active() && !FindField(name))
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        fields << name;
        if (dir == QLatin1String("DESC"))
            desc << name;
    }
    // The sort becomes the index field names, compared without regard to case, and empty text
    // clears the order. FSort changes only after that call succeeded.
    SetIndexFieldNames(fields.join(QLatin1Char(';')), desc.join(QLatin1Char(';')), true);
    FSort = sort;
}
