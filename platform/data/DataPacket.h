#pragma once
// Cell storage of TClientDataSet and the XML data packet reader and writer.

#include "ClientDataSet.h"

#include <QStringView>

#include <bit>
#include <vector>

// Rows of 8-byte cells in row order, one null flag per cell; the characters of every string cell
// in one shared buffer, blobs aside. A cell holds: integers, booleans (0/1), dates (Julian day),
// date-times (Julian day * 86400000 + milliseconds of the day) as qint64; r8 and fixed as the bits
// of a double; strings as offset (low 32 bits) and length (high 32 bits) into the buffer; blobs as
// an index into the blob list. Rows are never changed once written, except while being built.
struct TRowStore {
    int FieldCount = 0;
    std::vector<qint64> Cells;
    std::vector<quint8> Nulls;
    std::vector<char16_t> Chars;
    std::vector<QByteArray> Blobs;

    void Reset(int fieldCount);
    int RowCount() const { return FieldCount ? int(Nulls.size() / size_t(FieldCount)) : 0; }
    int AddRow(); // every cell null
    int CopyRow(const TRowStore& from, int row, const std::vector<TFieldDef>& defs);

    size_t Cell(int row, int field) const { return size_t(row) * size_t(FieldCount) + size_t(field); }
    bool IsNull(int row, int field) const { return Nulls[Cell(row, field)] != 0; }
    qint64 Int(int row, int field) const { return Cells[Cell(row, field)]; }
    double Float(int row, int field) const { return std::bit_cast<double>(Cells[Cell(row, field)]); }
    QStringView Text(int row, int field) const {
        const quint64 c = quint64(Cells[Cell(row, field)]);
        return QStringView(Chars.data() + (c & 0xffffffffu), qsizetype(c >> 32));
    }
    const QByteArray& Blob(int row, int field) const { return Blobs[size_t(Cells[Cell(row, field)])]; }

    void SetInt(int row, int field, qint64 v) {
        Cells[Cell(row, field)] = v;
        Nulls[Cell(row, field)] = 0;
    }
    void SetFloat(int row, int field, double v) { SetInt(row, field, std::bit_cast<qint64>(v)); }
    void SetText(int row, int field, QStringView v);
    void SetBlob(int row, int field, const QByteArray& v);
};

// Date-times in cells.
constexpr qint64 MSecsPerDay = 86400000;

struct TIntegerRange {
    qint64 Low, High;
};
// The values an integer field of the type holds.
TIntegerRange IntegerRange(TFieldType type);

// A stored cell as the data set hands it out: QString, int, qlonglong, double, bool, QDate,
// QDateTime or QByteArray; a null QVariant for null.
QVariant CellValue(const TRowStore& store, const TFieldDef& def, int row, int field);
// A value of any type in the field's own type, as a field takes it; raises EConvertError.
QVariant ConvertFieldValue(const TFieldDef& def, const QVariant& value);
// Stores a value already converted to the field's type (see CellValue).
void StoreValue(TRowStore& store, const TFieldDef& def, int row, int field, const QVariant& value);

struct TDataPacket {
    std::vector<TFieldDef> Defs;
    TRowStore Store; // rows in packet order
};

// Raises EDatabaseError with a message naming the fault.
TDataPacket ReadDataPacket(const QByteArray& packet);
// The rows are written in the order given.
QByteArray WriteDataPacket(const std::vector<TFieldDef>& defs, const TRowStore& store,
                           const std::vector<int>& rows);
