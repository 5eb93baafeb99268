#pragma once
// Cell storage of TClientDataSet and the XML data packet reader and writer.

#include "ClientDataSet.h"
#include "PodVector.h"

#include <QStringView>

#include <bit>
#include <optional>
#include <vector>

// Cells of 8 bytes kept column by column (a filter or sort over one field reads it in one run), one
// null flag per cell; the characters of each string column in one buffer of that column, blobs aside.
// A cell holds: integers, booleans (0/1), dates (Julian day), date-times (Julian day * 86400000 +
// milliseconds of the day) as qint64; r8 and fixed as the bits of a double; strings as offset (low
// 32 bits) and length (high 32 bits) into the column's buffer; blobs as an index into the blob list.
// Rows are never changed once written, except while being built.
struct TRowStore {
    int FieldCount = 0;
    std::vector<TPodVector<qint64>> Cells;   // [field][row]
    std::vector<TPodVector<quint8>> Nulls;   // [field][row]
    std::vector<TPodVector<char16_t>> Chars; // [field]
    std::vector<QByteArray> Blobs;

    void Reset(int fieldCount);
    int RowCount() const { return FRows; }
    int AddRow(); // every cell null
    // Starts an empty store's `count` rows whose cells come whole, column by column: each field's
    // column is then written once, by SetColumn or NullColumn, before any row is read.
    void StartColumns(int count);
    void NullColumn(int field);
    // Every row's cells of one field as stored (texts as spans of chars, given with them).
    void SetColumn(int field, const qint64* cells, const quint8* nulls, const char16_t* chars = nullptr,
                   size_t charCount = 0);
    // The same, taking the arrays over (a row's cells each).
    void SetColumn(int field, TPodVector<qint64>&& cells, TPodVector<quint8>&& nulls,
                   TPodVector<char16_t>&& chars);
    void Reserve(int rows);
    int CopyRow(const TRowStore& from, int row, const std::vector<TFieldDef>& defs);
    size_t TextSize() const; // characters of every string cell

    bool IsNull(int row, int field) const { return Nulls[size_t(field)][size_t(row)] != 0; }
    qint64 Int(int row, int field) const { return Cells[size_t(field)][size_t(row)]; }
    double Float(int row, int field) const { return std::bit_cast<double>(Int(row, field)); }
    QStringView Text(int row, int field) const {
        const quint64 c = quint64(Int(row, field));
        return QStringView(Chars[size_t(field)].data() + (c & 0xffffffffu), qsizetype(c >> 32));
    }
    const QByteArray& Blob(int row, int field) const { return Blobs[size_t(Int(row, field))]; }

    void SetInt(int row, int field, qint64 v) {
        Cells[size_t(field)][size_t(row)] = v;
        Nulls[size_t(field)][size_t(row)] = 0;
    }
    void SetNull(int row, int field) { Nulls[size_t(field)][size_t(row)] = 1; }
    void SetFloat(int row, int field, double v) { SetInt(row, field, std::bit_cast<qint64>(v)); }
    void SetText(int row, int field, QStringView v);
    void SetBlob(int row, int field, const QByteArray& v);

private:
    int FRows = 0;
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

// Packets are well-formed XML 1.0. A control character other than TAB, LF and CR, which XML 1.0
// cannot carry, is written as its picture U+2400 + code (U+0001 as U+2401 "␁"), and a reference
// to one in a packet read is read as that picture: texts that reach the system so keep a visible
// mark where the character was. Field names alone turn the pictures back, so that a name round trips.
// Raises EDatabaseError with a message naming the fault.
TDataPacket ReadDataPacket(const QByteArray& packet);
// The two readers behind ReadDataPacket, apart for tests: the general one, and the one for exactly
// the layout WriteDataPacket writes, which returns nothing for anything else and never raises.
TDataPacket ReadDataPacketGeneral(const QByteArray& packet);
std::optional<TDataPacket> TryReadCanonicalPacket(const QByteArray& packet);
// The rows are written in the order given.
QByteArray WriteDataPacket(const std::vector<TFieldDef>& defs, const TRowStore& store,
                           const std::vector<int>& rows);

// Called with every packet WriteDataPacket writes, when set: the tests check each one.
extern void (*DataPacketWritten)(const QByteArray& packet);
