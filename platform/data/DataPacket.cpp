/*
 * Converts between XML data packets and TDataPacket, a list of field definitions plus a TRowStore.
 * TRowStore keeps one column per field: a 64-bit cell and a null flag for each row, the column's
 * text in its own UTF-16 buffer that the cells index, and binary values in a list shared by all
 * columns. ReadDataPacket first tries TCanonicalReader, a byte matcher for exactly the layout
 * WriteDataPacket emits; when it declines, TPacketReader parses with QXmlStreamReader and raises
 * EDatabaseError with a precise message. Both readers share fieldDefinition, findColumn and
 * readValue, so they accept the same definitions and values. WriteDataPacket builds the packet in
 * a TOut buffer, and DataPacketWritten, when set, sees each packet it returns.
 */
#include "DataPacket.h"

#include "Encoding.h"
#include "SysUtils.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

// Drops every row and value and makes fieldCount empty columns. Blobs is cleared too, because the
// cells that index it are gone.
void TRowStore::Reset(int fieldCount) {
    FieldCount = fieldCount;
    FRows = 0;
    Cells.assign(size_t(fieldCount), {});
    Nulls.assign(size_t(fieldCount), {});
    Chars.assign(size_t(fieldCount), {});
    Blobs.clear();
}

// The new row starts null in every column. The readers rely on this: a cell that is still null has
// not yet been given in the row. Returns the row's 0-based index.
int TRowStore::AddRow() {
    for (int f = 0; f < FieldCount; ++f) {
        Cells[size_t(f)].push_back(0);
        Nulls[size_t(f)].push_back(1);
    }
    return FRows++;
}

// Column-wise filling: sets the row count first, so that NullColumn and SetColumn each fill FRows
// entries per column. Only allowed on a store with no rows.
void TRowStore::StartColumns(int count) {
    Q_ASSERT(FRows == 0);
    FRows = count;
}

void TRowStore::NullColumn(int field) {
    Cells[size_t(field)].assign(size_t(FRows), 0);
    Nulls[size_t(field)].assign(size_t(FRows), 1);
}

// cells and nulls must hold FRows entries each. chars becomes the column's whole text buffer, and
// the column's text cells keep offsets into it.
void TRowStore::SetColumn(int field, const qint64* cells, const quint8* nulls, const char16_t* chars,
                          size_t charCount) {
    Cells[size_t(field)].assign(cells, cells + FRows);
    Nulls[size_t(field)].assign(nulls, nulls + FRows);
    Chars[size_t(field)].assign(chars, chars + charCount);
}

// The moving form of the call above; the sizes are asserted rather than trusted.
void TRowStore::SetColumn(int field, TPodVector<qint64>&& cells, TPodVector<quint8>&& nulls,
                          TPodVector<char16_t>&& chars) {
    Q_ASSERT(cells.size() == size_t(FRows) && nulls.size() == size_t(FRows));
    Cells[size_t(field)] = std::move(cells);
    Nulls[size_t(field)] = std::move(nulls);
    Chars[size_t(field)] = std::move(chars);
}

void TRowStore::Reserve(int rows) {
    for (int f = 0; f < FieldCount; ++f) {
        Cells[size_t(f)].reserve(size_t(rows));
        Nulls[size_t(f)].reserve(size_t(rows));
    }
}

// The count is in UTF-16 units over all columns; WriteDataPacket uses it to size its output
// buffer.
size_t TRowStore::TextSize() const {
    size_t n = 0;
    for (const auto& c : Chars)
        n += c.size();
    return n;
}

// Appends a copy of the source row and returns its index. Null cells are skipped because AddRow
// already made them null. Text and blobs are added again to this store, because the source cell
// only holds an offset or index that is valid in the source store.
int TRowStore::CopyRow(const TRowStore& from, int row, const std::vector<TFieldDef>& defs) {
    const int to = AddRow();
    for (int f = 0; f < FieldCount; ++f) {
        if (from.IsNull(row, f))
            continue;
        switch (defs[size_t(f)].DataType) {
        case ftString:
        case ftWideString:
            SetText(to, f, from.Text(row, f));
            break;
        case ftBlob:
            SetBlob(to, f, from.Blob(row, f));
            break;
        default:
            SetInt(to, f, from.Int(row, f));
        }
    }
    return to;
}

// A text cell packs the length into the high 32 bits and the offset into the column's Chars into
// the low 32 bits. For example, if the column already holds 10 units, storing "abc" gives offset
// 10 and the cell (3 << 32) | 10. The limit is checked before anything is appended, so a failure
// leaves the store as it was.
void TRowStore::SetText(int row, int field, QStringView v) {
    TPodVector<char16_t>& chars = Chars[size_t(field)];
    const size_t offset = chars.size();
    if (offset + size_t(v.size()) > 0xffffffffu)
        throw EDatabaseError(QStringLiteral("The data set holds too much text"));
    chars.append(v.utf16(), v.utf16() + v.size());
    SetInt(row, field, qint64((quint64(v.size()) << 32) | quint64(offset)));
}

// The cell holds the value's index in Blobs, the list that all columns share.
void TRowStore::SetBlob(int row, int field, const QByteArray& v) {
    Blobs.push_back(v);
    SetInt(row, field, qint64(Blobs.size() - 1));
}

// The inclusive bounds a packet value of an integer type must meet. Every type other than i2 and
// i4 gets the full 64-bit range, which is what ftLargeint uses.
TIntegerRange IntegerRange(TFieldType type) {
    if (type == ftSmallint)
        return {-32768, 32767};
    if (type == ftInteger)
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
}

// Turns a cell back into a QVariant of the field's type; null cells and unknown types give an
// invalid QVariant. Dates are stored as Julian days. Date-times are stored as Julian day times
// MSecsPerDay plus the milliseconds since midnight.
QVariant CellValue(const TRowStore& store, const TFieldDef& def, int row, int field) {
    if (store.IsNull(row, field))
        return QVariant();
    const qint64 v = store.Int(row, field);
    switch (def.DataType) {
    case ftString:
    case ftWideString:
        return store.Text(row, field).toString();
    case ftSmallint:
    case ftInteger:
        return int(v);
    case ftLargeint:
        return qlonglong(v);
    case ftFloat:
    case ftBCD:
        return store.Float(row, field);
    case ftBoolean:
        return v != 0;
    case ftDate:
        return QDate::fromJulianDay(v);
    case ftDateTime:
        // The quotient gives the day and the remainder gives the time of day. A value of d *
        // MSecsPerDay + 43200000 comes back as day d at 12:00.
        return QDateTime(QDate::fromJulianDay(v / MSecsPerDay),
                         QTime::fromMSecsSinceStartOfDay(int(v % MSecsPerDay)));
    case ftBlob:
        return store.Blob(row, field);
    case ftUnknown:
        break;
    }
    return QVariant();
}

// The reverse of CellValue. An invalid QVariant makes the cell null. Every other value is
// converted with QVariant's own conversions, so a value that does not convert (for example, text
// in an integer field) is stored as the conversion's result.
void StoreValue(TRowStore& store, const TFieldDef& def, int row, int field, const QVariant& value) {
    if (!value.isValid()) {
        store.SetNull(row, field);
        return;
    }
    switch (def.DataType) {
    case ftString:
    case ftWideString:
        store.SetText(row, field, value.toString());
        break;
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        store.SetInt(row, field, value.toLongLong());
        break;
    case ftFloat:
    case ftBCD:
        store.SetFloat(row, field, value.toDouble());
        break;
    case ftBoolean:
        store.SetInt(row, field, value.toBool() ? 1 : 0);
        break;
    case ftDate:
        store.SetInt(row, field, value.toDate().toJulianDay());
        break;
    case ftDateTime: {
        const QDateTime dt = value.toDateTime();
        // The time of day is added as milliseconds, so 12:00 on Julian day d is stored as d *
        // MSecsPerDay + 43200000.
        store.SetInt(row, field, dt.date().toJulianDay() * MSecsPerDay + dt.time().msecsSinceStartOfDay());
        break;
    }
    case ftBlob:
        store.SetBlob(row, field, value.toByteArray());
        break;
    case ftUnknown:
        break;
    }
}

namespace {

struct TTypeName {
    TFieldType Type;
    QLatin1String Name;
};

// The single mapping between field types and packet type names, used in both directions by the two
// functions below.
const TTypeName TypeNames[] = {
    {ftString, QLatin1String("string")}, {ftWideString, QLatin1String("string.uni")},
    {ftSmallint, QLatin1String("i2")},   {ftInteger, QLatin1String("i4")},
    {ftLargeint, QLatin1String("i8")},   {ftFloat, QLatin1String("r8")},
    {ftBCD, QLatin1String("fixed")},     {ftBoolean, QLatin1String("boolean")},
    {ftDate, QLatin1String("date")},     {ftDateTime, QLatin1String("dateTime")},
    {ftBlob, QLatin1String("bin.hex")},
};

// The name for writing; a type missing from the table gives "unknown".
QLatin1String packetTypeName(TFieldType type) {
    for (const TTypeName& t : TypeNames)
        if (t.Type == type)
            return t.Name;
    return QLatin1String("unknown");
}

// Matches without regard to case, so "String" reads as ftString. A name that is not in the table
// gives ftUnknown, which fieldDefinition rejects.
TFieldType packetType(QStringView name) {
    for (const TTypeName& t : TypeNames)
        if (name.compare(t.Name, Qt::CaseInsensitive) == 0)
            return t.Type;
    return ftUnknown;
}

// Exact comparison, inlined for the attribute of every cell.
inline bool sameKey(QStringView a, const QString& b) {
    return a.size() == b.size() &&
           std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0;
}

// Case-insensitive comparison with an ASCII name, used for element, attribute and boolean names.
bool isName(QStringView s, const char* name) {
    return s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Codes below 0x20 that XML 1.0 forbids: every one except TAB (9), LF (10) and CR (13).
bool isForbiddenControl(unsigned code) {
    return code < 0x20 && code != 9 && code != 10 && code != 13;
}

// Control characters other than TAB, LF and CR cannot appear in XML 1.0, not even as character
// references: the writer writes each as its picture (see DataPacket.h). Packets of other writers may
// hold such references all the same; before parsing they become references to the entity "sdctl" +
// code, which the parser resolves to the picture.
constexpr char16_t ControlPictures = 0x2400;
// The entity name that protectControlReferences writes and TControlEntities resolves.
const QString ControlEntity = QStringLiteral("sdctl");

// Used only when protectControlReferences rewrote something.
class TControlEntities : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override {
        bool ok = false;
        // "sdctl" followed by a decimal code below 0x20 resolves to that code's picture, so
        // "sdctl1" becomes U+2401. Any other undeclared name resolves to an empty string.
        const uint code = name.startsWith(ControlEntity) ? name.mid(ControlEntity.size()).toUInt(&ok) : 0;
        return ok && code < 0x20 ? QString(QChar(char16_t(ControlPictures + code))) : QString();
    }
};

// A field name with the pictures of forbidden control characters turned back, so that a name round
// trips; values keep the pictures.
QString fieldNameOf(QStringView text) {
    QString name = text.toString();
    // Only pictures of forbidden codes are turned back: U+2401 becomes U+0001, while U+2409, the
    // picture of TAB, stays as it is.
    for (QChar& c : name)
        if (c.unicode() >= ControlPictures && isForbiddenControl(c.unicode() - ControlPictures))
            c = QChar(char16_t(c.unicode() - ControlPictures));
    return name;
}

// Rewrites numeric character references to forbidden control codes, so "&#1;" or "&#x1B;" becomes
// "&sdctl1;" or "&sdctl27;", which a conforming parser would otherwise reject. changed tells the
// caller whether to install the resolver. Without such a reference the input is returned as it is,
// without a copy.
QByteArray protectControlReferences(const QByteArray& in, bool& changed) {
    changed = false;
    QByteArray out;
    const char* data = in.constData();
    const qsizetype n = in.size();
    qsizetype copied = 0;
    // The shortest reference, such as "&#1;", takes four bytes, so scanning stops once fewer
    // remain.
    for (qsizetype i = 0; i + 3 < n; ++i) {
        const void* amp = std::memchr(data + i, '&', size_t(n - i));
        if (!amp)
            break;
        i = static_cast<const char*>(amp) - data;
        // Setting i to the '&' and continuing moves the scan one byte past it.
        if (i + 3 >= n || data[i + 1] != '#')
            continue;
        qsizetype j = i + 2;
        // Only a lowercase 'x' marks the hexadecimal form; "&#X1;" is left for the parser.
        const bool hex = data[j] == 'x';
        if (hex)
            ++j;
        unsigned code = 0;
        const qsizetype digitsFrom = j;
        // At most eight digits are read, which keeps code within 32 bits even in hexadecimal. A
        // longer run leaves a digit where ';' should be, so the reference is skipped.
        while (j < n && j - digitsFrom < 8) {
            const char c = data[j];
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                break;
            code = code * (hex ? 16 : 10) + unsigned(d);
            ++j;
        }
        // The reference is kept unchanged unless it has digits, ends in ';', and names a forbidden
        // code. "&#10;" (LF) therefore stays as it is.
        if (j == digitsFrom || j >= n || data[j] != ';' || !isForbiddenControl(code))
            continue;
        if (!changed) {
            out.reserve(n + 64);
            changed = true;
        }
        // Copies the bytes between the previous rewrite and this '&', then writes the replacement
        // reference.
        out.append(data + copied, i - copied);
        out.append('&');
        out.append(ControlEntity.toLatin1());
        out.append(QByteArray::number(code));
        out.append(';');
        // The next scan starts after the ';'; the loop's ++i then moves past it.
        copied = j + 1;
        i = j;
    }
    if (!changed)
        return in;
    out.append(data + copied, n - copied);
    return out;
}

// Accepts an optional sign followed by decimal digits only, with no spaces or empty input. Returns
// false instead of wrapping on overflow.
bool parseInt(QStringView s, qint64& value) {
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == n)
        return false;
    // The negative side allows one more than the positive side, so "-9223372036854775808" is
    // accepted.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 acc = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        const unsigned d = c - u'0';
        // Rejects a digit that would exceed the limit. For the positive limit, acc
        // 922337203685477580 accepts d = 7 (giving the maximum) but rejects d = 8.
        if (acc > (limit - d) / 10)
            return false;
        acc = acc * 10 + d;
    }
    // 0 - acc is computed in unsigned arithmetic, so the magnitude max + 1 turns into the 64-bit
    // minimum without signed overflow.
    value = negative ? qint64(0 - acc) : qint64(acc);
    return true;
}

// Copies the text into a local ASCII buffer for std::from_chars, which always reads '.' as the
// decimal point whatever the locale. Empty text, text of 64 or more units, and non-ASCII text are
// rejected.
bool parseFloat(QStringView s, double& value) {
    char buf[64];
    const qsizetype n = s.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80)
            return false;
        buf[i] = char(c);
    }
    const char* first = buf;
    const char* last = buf + n;
    // std::from_chars does not accept a leading '+', so it is skipped here.
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed. "inf" and "nan" parse but are rejected as not finite.
    return ec == std::errc() && end == last && std::isfinite(value);
}

// Reads exactly count decimal digits starting at from; callers have already checked the length.
bool parseDigits(QStringView s, qsizetype from, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[from + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// "YYYYMMDD"
bool parseDate(QStringView s, qint64& julianDay) {
    // Needs exactly eight digits. QDate rejects impossible days such as month 13 or day 30 of
    // February.
    int y, m, d;
    if (s.size() != 8 || !parseDigits(s, 0, 4, y) || !parseDigits(s, 4, 2, m) || !parseDigits(s, 6, 2, d))
        return false;
    const QDate date(y, m, d);
    // Year 0 and negative years are rejected even where QDate would accept them, because the
    // writer uses four plain digits.
    if (y < 1 || !date.isValid())
        return false;
    julianDay = date.toJulianDay();
    return true;
}

// "YYYYMMDDTHH:MM:SS" with optional milliseconds "mmm"
bool parseDateTime(QStringView s, qint64& value) {
    qint64 day;
    int h, mi, sec, ms = 0;
    // Accepts two lengths: 17 characters without milliseconds and 20 with three millisecond digits
    // that follow the seconds directly, which is the form WriteDataPacket writes. The separators
    // 'T' and ':' must sit at positions 8, 11 and 14.
    if ((s.size() != 17 && s.size() != 20) || !parseDate(s.first(8), day) || s[8] != u'T' || s[11] != u':' ||
        s[14] != u':' || !parseDigits(s, 9, 2, h) || !parseDigits(s, 12, 2, mi) ||
        !parseDigits(s, 15, 2, sec) || (s.size() == 20 && !parseDigits(s, 17, 3, ms)) ||
        !QTime::isValid(h, mi, sec, ms))
        return false;
    // For "...T13:05:09" the time part is ((13 * 60 + 5) * 60 + 9) * 1000 = 47109000 milliseconds
    // after the day's start.
    value = day * MSecsPerDay + ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

// Each pair of digits is one byte, high nibble first, and either letter case is accepted. "0aFF"
// reads as 0x0A 0xFF; an odd length is rejected.
bool parseHex(QStringView s, QByteArray& bytes) {
    if (s.size() % 2)
        return false;
    bytes.resize(s.size() / 2);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        // The even digit sets the high nibble, and the following odd digit adds the low one.
        if (i % 2)
            bytes[i / 2] = char(bytes[i / 2] | d);
        else
            bytes[i / 2] = char(d << 4);
    }
    return true;
}

// The attributes of a FIELD element that make its definition.
struct TFieldAttributes {
    QStringView Key, Name, Type, Width, Decimals, Required;
};

// A missing attribute counts as 0. Otherwise the text must be a non-negative integer that fits an
// int.
bool readCount(QStringView text, int& count) {
    qint64 v = 0;
    count = 0;
    if (text.isEmpty())
        return true;
    if (!parseInt(text, v) || v < 0 || v > std::numeric_limits<int>::max())
        return false;
    count = int(v);
    return true;
}

// The definition the attributes give, or nothing and the fault.
std::optional<TFieldDef> fieldDefinition(const TFieldAttributes& a, QString& fault) {
    // The row attribute is the only way to tie row values to a column, so a definition without one
    // is refused.
    if (a.Key.isEmpty()) {
        fault = QStringLiteral("a field definition has no name");
        return std::nullopt;
    }
    TFieldDef def;
    // fieldname is present only when the writer had to change the name into a usable key;
    // otherwise the key is the name.
    def.Name = fieldNameOf(a.Name.isEmpty() ? a.Key : a.Name);
    def.DataType = packetType(a.Type);
    if (def.DataType == ftUnknown) {
        fault = QStringLiteral("field '%1' has the unknown type '%2'").arg(def.Name, a.Type.toString());
        return std::nullopt;
    }
    const auto invalidCount = [&def, &fault](const char* what, QStringView text) {
        fault = QStringLiteral("field '%1' has an invalid %2 '%3'")
                    .arg(def.Name, QLatin1String(what), text.toString());
        return std::nullopt;
    };
    // WIDTH and DECIMALS are only parsed here; whether they fit the type is not checked.
    if (!readCount(a.Width, def.Size))
        return invalidCount("width", a.Width);
    if (!readCount(a.Decimals, def.Precision))
        return invalidCount("number of decimals", a.Decimals);
    // Any value other than "true", in any case, leaves the field optional.
    def.Required = a.Required.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return def;
}

// The column a row attribute names: an exact match first, then one in any case; -1 for none. The
// n-th attribute of a row mostly names what it named in the previous row, so that is tried first.
int findColumn(const std::vector<QString>& keys, std::vector<int>& hint, size_t n, QStringView key) {
    // Returns the first matching column, so a repeated key resolves to its first occurrence. The
    // hint is updated only on a match. Example: with keys ID and Name, the second row's ID and
    // Name each hit their hint without a scan.
    int f = n < hint.size() ? hint[n] : -1;
    if (f >= 0 && sameKey(key, keys[size_t(f)]))
        return f;
    f = -1;
    // An exact match on any column is preferred over a case-insensitive match on an earlier
    // column.
    for (size_t k = 0; k < keys.size() && f < 0; ++k)
        if (key == keys[k])
            f = int(k);
    for (size_t k = 0; k < keys.size() && f < 0; ++k)
        if (key.compare(keys[k], Qt::CaseInsensitive) == 0)
            f = int(k);
    if (f >= 0) {
        if (n >= hint.size())
            hint.resize(n + 1, -1);
        hint[n] = f;
    }
    return f;
}

// Stores the text of a cell in the field's type; false when it is no value of that type.
bool readValue(TRowStore& store, TFieldType type, int row, int f, QStringView text) {
    // The text is parsed in the field's type and stored only if it is valid, so a failed cell
    // stays null. Integers must also fit their type's range: "40000" is rejected for an i2 field.
    qint64 i = 0;
    double d = 0;
    switch (type) {
    case ftString:
    case ftWideString:
        store.SetText(row, f, text);
        return true;
    case ftSmallint:
    case ftInteger:
    case ftLargeint: {
        const TIntegerRange range = IntegerRange(type);
        if (!parseInt(text, i) || i < range.Low || i > range.High)
            return false;
        store.SetInt(row, f, i);
        return true;
    }
    case ftFloat:
    case ftBCD:
        if (!parseFloat(text, d))
            return false;
        store.SetFloat(row, f, d);
        return true;
    case ftBoolean:
        // Only TRUE and FALSE, in any case, are accepted; "1" and "yes" are refused.
        if (isName(text, "TRUE"))
            store.SetInt(row, f, 1);
        else if (isName(text, "FALSE"))
            store.SetInt(row, f, 0);
        else
            return false;
        return true;
    case ftDate:
    case ftDateTime:
        if (!(type == ftDate ? parseDate(text, i) : parseDateTime(text, i)))
            return false;
        store.SetInt(row, f, i);
        return true;
    case ftBlob: {
        QByteArray bytes;
        if (!parseHex(text, bytes))
            return false;
        store.SetBlob(row, f, bytes);
        return true;
    }
    // fieldDefinition never yields ftUnknown, so this case is not reached from the readers.
    case ftUnknown:
        break;
    }
    return false;
}

class TPacketReader {
public:
    // The entity resolver is installed only when a forbidden reference was rewritten, so ordinary
    // packets parse without it.
    explicit TPacketReader(const QByteArray& packet) {
        bool references = false;
        const QByteArray bytes = protectControlReferences(packet, references);
        if (references)
            FXml.setEntityResolver(&FControls);
        FXml.addData(bytes);
        // Without namespace processing, qualifiedName is the name exactly as written, which the
        // name comparisons below rely on.
        FXml.setNamespaceProcessing(false);
    }

    // Reads the whole packet or raises EDatabaseError. The root must be DATAPACKET in any case.
    // Its METADATA and ROWDATA children are read in document order, and anything else is skipped.
    TDataPacket Read() {
        if (!FXml.readNextStartElement()) {
            checkXml();
            fail(QStringLiteral("the DATAPACKET element is missing"));
        }
        if (!isName(FXml.qualifiedName(), "DATAPACKET"))
            fail(QStringLiteral("the DATAPACKET element is missing"));
        // METADATA must come before ROWDATA, because readRows refuses rows read before the field
        // definitions. Several ROWDATA elements add their rows in turn.
        while (FXml.readNextStartElement()) {
            if (isName(FXml.qualifiedName(), "METADATA"))
                readMetadata();
            else if (isName(FXml.qualifiedName(), "ROWDATA"))
                readRows();
            else
                FXml.skipCurrentElement();
        }
        // Reads the rest of the document so that a fault after the root, such as a second root
        // element, is still reported.
        while (!FXml.atEnd())
            FXml.readNext();
        checkXml();
        // A packet with no METADATA/FIELDS at all is refused here.
        if (!FHaveFields)
            failNoFields();
        return std::move(FPacket);
    }

private:
    TControlEntities FControls;
    QXmlStreamReader FXml;
    // Set once the first FIELDS element has been read; later FIELDS elements are skipped.
    bool FHaveFields = false;
    TDataPacket FPacket;
    std::vector<QString> FKeys; // the row attribute of every column
    std::vector<int> FHint;     // the column that the n-th attribute of the previous row named
    // The 1-based number of the ROW being read, used only in messages.
    int FRowNo = 0;

    [[noreturn]] void fail(const QString& detail) {
        throw EDatabaseError(QStringLiteral("Invalid data packet: %1").arg(detail));
    }
    [[noreturn]] void failNoFields() {
        fail(QStringLiteral("the field definitions (METADATA/FIELDS) are missing"));
    }

    // Turns the parser's error into a message with its line and column. This is needed because
    // readNextStartElement also returns false on an error.
    void checkXml() {
        if (FXml.hasError())
            fail(QStringLiteral("%1 (line %2, column %3)")
                     .arg(FXml.errorString())
                     .arg(FXml.lineNumber())
                     .arg(FXml.columnNumber()));
    }

    // Only the first FIELDS element counts; PARAMS and any other element are skipped.
    void readMetadata() {
        while (FXml.readNextStartElement()) {
            if (!FHaveFields && isName(FXml.qualifiedName(), "FIELDS"))
                readFields();
            else
                FXml.skipCurrentElement();
        }
    }

    // Elements other than FIELD are skipped. An empty FIELDS element is refused. The store is only
    // shaped once the number of definitions is known.
    void readFields() {
        while (FXml.readNextStartElement()) {
            if (isName(FXml.qualifiedName(), "FIELD"))
                readField();
            // readField reads only the attributes, so this consumes the rest of the FIELD element
            // (or the whole unknown element) to keep the parser in step.
            FXml.skipCurrentElement();
        }
        checkXml();
        if (FPacket.Defs.empty())
            failNoFields();
        FHaveFields = true;
        FPacket.Store.Reset(int(FPacket.Defs.size()));
    }

    // Picks the six defining attributes by name without regard to case and ignores the others,
    // such as SUBTYPE.
    void readField() {
        QStringView key, name, type, width, decimals, required;
        for (const QXmlStreamAttribute& a : FXml.attributes()) {
            const QStringView n = a.qualifiedName();
            if (isName(n, "attrname"))
                key = a.value();
            else if (isName(n, "fieldname"))
                name = a.value();
            else if (isName(n, "fieldtype"))
                type = a.value();
            else if (isName(n, "WIDTH"))
                width = a.value();
            else if (isName(n, "DECIMALS"))
                decimals = a.value();
            else if (isName(n, "required"))
                required = a.value();
        }
        QString fault;
        const std::optional<TFieldDef> def =
            fieldDefinition({key, name, type, width, decimals, required}, fault);
        if (!def)
            fail(fault);
        // Defs and FKeys grow together, so column f's row attribute is FKeys[f].
        FPacket.Defs.push_back(*def);
        FKeys.push_back(key.toString());
    }

    // Each ROW adds a record. Other child elements are skipped but still counted as no row.
    void readRows() {
        if (!FHaveFields)
            failNoFields();
        while (FXml.readNextStartElement()) {
            if (isName(FXml.qualifiedName(), "ROW")) {
                ++FRowNo;
                readRow();
            }
            FXml.skipCurrentElement();
        }
    }

    // The row is added before its attributes are read, and an attribute that is absent leaves its
    // field null. The attributes are copied first because the QXmlStreamReader's current
    // attributes are read again for every cell.
    void readRow() {
        TRowStore& store = FPacket.Store;
        const QXmlStreamAttributes attributes = FXml.attributes();
        const int row = store.AddRow();
        for (qsizetype i = 0; i < attributes.size(); ++i) {
            const QXmlStreamAttribute& a = attributes.at(i);
            const QStringView key = a.qualifiedName();
            const int f = findColumn(FKeys, FHint, size_t(i), key);
            if (f < 0)
                fail(QStringLiteral("row %1: attribute '%2' names no field").arg(FRowNo).arg(key.toString()));
            // Because the row started null, a set cell means a second attribute named the same
            // column. For example, "id" and "ID" would both resolve to one field.
            if (!store.IsNull(row, f))
                fail(QStringLiteral("row %1: field '%2' is given twice")
                         .arg(FRowNo)
                         .arg(FPacket.Defs[size_t(f)].Name));
            if (!readValue(store, FPacket.Defs[size_t(f)].DataType, row, f, a.value()))
                fail(QStringLiteral("row %1: '%2' is not a valid %3 value for field '%4'")
                         .arg(FRowNo)
                         .arg(a.value().toString(), packetTypeName(FPacket.Defs[size_t(f)].DataType),
                              FPacket.Defs[size_t(f)].Name));
        }
    }
};

// Reads exactly the layout WriteDataPacket writes (the form nearly every packet comes in), without
// an XML parser. At anything else it declines and the general reader reads the packet, so every
// fault, and its message, is that reader's.
class TCanonicalReader {
public:
    // Reads the raw bytes with no parser, so nothing is decoded until a value is matched.
    explicit TCanonicalReader(const QByteArray& packet)
        : FP(packet.constData()), FEnd(packet.constData() + packet.size()) {}

    // Any mismatch returns nothing rather than raising an error, and ReadDataPacket then reads the
    // same bytes with the general reader.
    std::optional<TDataPacket> Read() {
        // The prolog and the opening elements must match the writer's output byte for byte, with
        // no whitespace.
        if (!literal(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"))
            return std::nullopt;
        while (literal("<FIELD "))
            if (!readField())
                return std::nullopt;
        // The writer always emits at least one FIELD followed by an empty PARAMS element. A packet
        // without them goes to the general reader, which reports the fault.
        if (FPacket.Defs.empty() || !literal("</FIELDS><PARAMS/></METADATA><ROWDATA>"))
            return std::nullopt;
        FPacket.Store.Reset(int(FPacket.Defs.size()));
        while (literal("<ROW"))
            if (!readRow())
                return std::nullopt;
        // Trailing bytes after the root, even whitespace, make this reader decline.
        if (!literal("</ROWDATA></DATAPACKET>") || FP != FEnd)
            return std::nullopt;
        return std::move(FPacket);
    }

private:
    const char* FP;
    const char* FEnd;
    TDataPacket FPacket;
    std::vector<QString> FKeys;
    std::vector<int> FHint;
    // The current attribute name, widened to UTF-16 so findColumn can compare it.
    std::vector<char16_t> FName;
    // The decoded attribute values. readField keeps several values at once, as offsets into this
    // buffer.
    std::vector<char16_t> FText; // values, decoded

    // Consumes the literal only when it matches completely; N - 1 drops the array's terminating
    // zero.
    template <size_t N> bool literal(const char (&s)[N]) {
        if (FEnd - FP < qsizetype(N - 1) || std::memcmp(FP, s, N - 1) != 0)
            return false;
        FP += N - 1;
        return true;
    }

    static bool nameStart(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool nameChar(uchar c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    // An ASCII attribute name and `="`, the name into FName.
    bool attributeName() {
        // Only ASCII names are accepted, and no space is allowed around '='. A key with non-ASCII
        // letters therefore sends the packet to the general reader.
        const char* p = FP;
        if (p == FEnd || !nameStart(uchar(*p)))
            return false;
        while (p < FEnd && nameChar(uchar(*p)))
            ++p;
        if (FEnd - p < 2 || p[0] != '=' || p[1] != '"')
            return false;
        FName.assign(FP, p);
        FP = p + 2;
        return true;
    }
    QStringView name() const { return QStringView(FName.data(), qsizetype(FName.size())); }

    // The rest of an attribute value and its closing quote, appended to FText.
    bool value() {
        // Copies runs of printable ASCII and decodes references and UTF-8 one character at a time.
        // A raw control byte, '<' or '>' makes the reader decline; WriteDataPacket never emits
        // them inside values.
        for (;;) {
            const char* p = FP;
            while (p < FEnd && uchar(*p) >= 0x20 && uchar(*p) < 0x80 && *p != '"' && *p != '&' && *p != '<' &&
                   *p != '>')
                ++p;
            FText.insert(FText.end(), FP, p);
            FP = p;
            if (p == FEnd)
                return false;
            const uchar c = uchar(*p);
            if (c == '"') {
                ++FP;
                return true;
            }
            if (c == '&') {
                if (!reference())
                    return false;
            } else if (c < 0x80 || !utf8()) {
                return false;
            }
        }
    }

    // Only the five named entities and the decimal references to TAB, LF and CR are accepted,
    // which are the references the writer uses. Anything else, including a hexadecimal reference,
    // declines.
    bool reference() {
        static const struct {
            const char* Text;
            char16_t Char;
        } references[] = {{"&amp;", u'&'},   {"&lt;", u'<'},  {"&gt;", u'>'},   {"&quot;", u'"'},
                          {"&apos;", u'\''}, {"&#9;", u'\t'}, {"&#10;", u'\n'}, {"&#13;", u'\r'}};
        for (const auto& r : references) {
            const size_t n = std::strlen(r.Text);
            if (size_t(FEnd - FP) >= n && std::memcmp(FP, r.Text, n) == 0) {
                FText.push_back(r.Char);
                FP += n;
                return true;
            }
        }
        return false;
    }

    // One character of well-formed UTF-8 that XML allows.
    bool utf8() {
        // Strict decoding: leads C0, C1 and above F4 are refused, as are overlong forms,
        // surrogates, U+FFFE, U+FFFF and code points above U+10FFFF. The length is checked before
        // the continuation bytes are read.
        const uchar* p = reinterpret_cast<const uchar*>(FP);
        const qsizetype left = FEnd - FP;
        const auto tail = [p](int i) { return (p[i] & 0xC0) == 0x80; };
        char32_t c;
        int n;
        if (p[0] >= 0xC2 && p[0] <= 0xDF) {
            n = 2;
            if (left < n || !tail(1))
                return false;
            c = char32_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
        } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
            n = 3;
            if (left < n || !tail(1) || !tail(2))
                return false;
            c = char32_t((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE)
                return false;
        } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
            n = 4;
            if (left < n || !tail(1) || !tail(2) || !tail(3))
                return false;
            c = char32_t((p[0] & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
            if (c < 0x10000 || c > 0x10FFFF)
                return false;
        } else {
            return false;
        }
        // Characters outside the BMP are stored as a surrogate pair, the form QString uses.
        if (c >= 0x10000) {
            FText.push_back(QChar::highSurrogate(c));
            FText.push_back(QChar::lowSurrogate(c));
        } else {
            FText.push_back(char16_t(c));
        }
        FP += n;
        return true;
    }

    // FIELD attributes may come in any order, each at most once, separated by single spaces, and
    // the element must end in "/>". SUBTYPE is accepted and then ignored.
    bool readField() {
        enum { Key, Name, Type, Width, Decimals, SubType, Required, Count };
        static const char* const names[Count] = {"attrname", "fieldname", "fieldtype", "WIDTH",
                                                 "DECIMALS", "SUBTYPE",   "required"};
        size_t from[Count], to[Count];
        unsigned seen = 0;
        FText.clear();
        while (!literal("/>")) {
            if (seen && !literal(" "))
                return false;
            if (!attributeName())
                return false;
            int k = 0;
            while (k < Count && name() != QLatin1String(names[k]))
                ++k;
            // An unknown or repeated attribute makes the reader decline, so the general reader
            // then decides.
            if (k == Count || (seen & (1u << k)))
                return false;
            seen |= 1u << k;
            // Offsets are kept rather than views, because FText may reallocate while later values
            // are appended.
            from[k] = FText.size();
            if (!value())
                return false;
            to[k] = FText.size();
        }
        // An attribute that is absent gives an empty view, which is what fieldDefinition treats as
        // missing.
        const auto text = [&](int k) {
            return seen & (1u << k) ? QStringView(FText.data() + from[k], qsizetype(to[k] - from[k]))
                                    : QStringView();
        };
        QString fault;
        const std::optional<TFieldDef> def = fieldDefinition(
            {text(Key), text(Name), text(Type), text(Width), text(Decimals), text(Required)}, fault);
        if (!def)
            return false;
        FPacket.Defs.push_back(*def);
        FKeys.push_back(text(Key).toString());
        return true;
    }

    bool readRow() {
        TRowStore& store = FPacket.Store;
        const int row = store.AddRow();
        // Each cell is a single space, name=", the value and the closing quote, repeated until
        // "/>". n is the attribute's position in the row, used for findColumn's hint.
        for (size_t n = 0; !literal("/>"); ++n) {
            if (!literal(" ") || !attributeName())
                return false;
            const int f = findColumn(FKeys, FHint, n, name());
            // An unknown column or a repeated one declines, leaving the message to the general
            // reader.
            if (f < 0 || !store.IsNull(row, f))
                return false;
            FText.clear();
            if (!value() || !readValue(store, FPacket.Defs[size_t(f)].DataType, row, f,
                                       QStringView(FText.data(), qsizetype(FText.size()))))
                return false;
        }
        return true;
    }
};

// Output buffer written through a raw pointer; need() makes room before each write.
class TOut {
public:
    // Starts with the caller's size estimate; Need grows the buffer when the estimate is short.
    explicit TOut(qsizetype reserve) {
        FBuf.resize(reserve);
        FP = FBuf.data();
        FEnd = FP + FBuf.size();
    }
    // Grows to at least twice the size, or to the space needed plus 4096 bytes. The write pointers
    // are recomputed because resizing may move the data.
    void Need(qsizetype n) {
        if (FEnd - FP < n) {
            const qsizetype used = FP - FBuf.data();
            FBuf.resize(std::max(FBuf.size() * 2, used + n + 4096));
            FP = FBuf.data() + used;
            FEnd = FBuf.data() + FBuf.size();
        }
    }
    void Raw(const char* s, size_t n) {
        Need(qsizetype(n));
        std::memcpy(FP, s, n);
        FP += n;
    }
    template <size_t N> void Lit(const char (&s)[N]) { Raw(s, N - 1); }
    void Raw(const std::string& s) { Raw(s.data(), s.size()); }
    // 24 bytes covers the 20 characters of the longest 64-bit value, including its sign.
    void Int(qint64 v) {
        Need(24);
        FP = std::to_chars(FP, FEnd, v).ptr;
    }
    // Shortest text that reads back to the same double, in plain notation for everyday magnitudes.
    void Float(double v) {
        // std::to_chars with a format but no precision writes the shortest text that reads back to
        // the same double. Magnitudes from 1e-5 up to 1e17, and zero, are written in fixed
        // notation, so 0.1 becomes "0.1"; others use scientific notation, so 1e20 becomes "1e+20".
        Need(64);
        const double a = std::fabs(v);
        const bool plain = a == 0 || (a >= 1e-5 && a < 1e17);
        FP = std::to_chars(FP, FEnd, v, plain ? std::chars_format::fixed : std::chars_format::scientific).ptr;
    }
    // Writes exactly width digits with leading zeros, from right to left, so Digits(7, 2) writes
    // "07".
    void Digits(int v, int width) {
        Need(width);
        for (int i = width - 1; i >= 0; --i) {
            FP[i] = char('0' + v % 10);
            v /= 10;
        }
        FP += width;
    }
    // The "YYYYMMDD" form that parseDate reads.
    void Date(qint64 julianDay) {
        int y, m, d;
        QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
        Digits(y, 4);
        Digits(m, 2);
        Digits(d, 2);
    }
    // Two uppercase digits per byte, high nibble first, matching parseHex.
    void Hex(const QByteArray& bytes) {
        static const char digits[] = "0123456789ABCDEF";
        Need(bytes.size() * 2);
        for (char b : bytes) {
            *FP++ = digits[(uchar(b) >> 4) & 15];
            *FP++ = digits[uchar(b) & 15];
        }
    }
    // UTF-8, escaped for an attribute value.
    void Text(QStringView s) {
        // Six bytes per UTF-16 unit covers the longest output a unit can produce, the six-byte
        // "&quot;". A surrogate pair takes four bytes for two units.
        Need(s.size() * 6);
        const char16_t* p = s.utf16();
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            unsigned c = p[i];
            if (c < 0x80) {
                if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"') {
                    *FP++ = char(c);
                    continue;
                }
                switch (c) {
                case '&':
                    put("&amp;", 5);
                    break;
                case '<':
                    put("&lt;", 4);
                    break;
                case '>':
                    put("&gt;", 4);
                    break;
                case '"':
                    put("&quot;", 6);
                    break;
                default:
                    // These codes cannot appear in XML at all, so each is written as the UTF-8
                    // form of U+2400 + code. For example, code 1 becomes E2 90 81, which
                    // fieldNameOf turns back for field names.
                    if (isForbiddenControl(c)) { // its picture, U+2400 + code
                        *FP++ = char(0xE2);
                        *FP++ = char(0x90);
                        *FP++ = char(0x80 | c);
                        break;
                    }
                    *FP++ = '&';
                    *FP++ = '#';
                    // Only TAB, LF and CR reach this point. They are written as "&#9;", "&#10;"
                    // and "&#13;" so that attribute-value normalization keeps them; these are also
                    // the forms the canonical reader accepts.
                    FP = std::to_chars(FP, FEnd, c).ptr;
                    *FP++ = ';';
                }
                continue;
            }
            if (c < 0x800) {
                *FP++ = char(0xC0 | (c >> 6));
                *FP++ = char(0x80 | (c & 0x3F));
                continue;
            }
            // A valid surrogate pair becomes one four-byte UTF-8 sequence, and the low surrogate
            // is consumed with it.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                const unsigned u = QChar::surrogateToUcs4(char16_t(c), p[++i]);
                *FP++ = char(0xF0 | (u >> 18));
                *FP++ = char(0x80 | ((u >> 12) & 0x3F));
                *FP++ = char(0x80 | ((u >> 6) & 0x3F));
                *FP++ = char(0x80 | (u & 0x3F));
                continue;
            }
            if (QChar::isSurrogate(c) || c >= 0xFFFE)
                c = 0xFFFD; // no XML character can carry these
            *FP++ = char(0xE0 | (c >> 12));
            *FP++ = char(0x80 | ((c >> 6) & 0x3F));
            *FP++ = char(0x80 | (c & 0x3F));
        }
    }
    // Cuts the buffer to the bytes written and hands it over; the TOut is not used again
    // afterwards.
    QByteArray Take() {
        FBuf.truncate(FP - FBuf.data());
        return std::move(FBuf);
    }

private:
    QByteArray FBuf;
    char* FP;
    char* FEnd;
    void put(const char* s, int n) {
        std::memcpy(FP, s, size_t(n));
        FP += n;
    }
};

// ASCII letters and '_' may appear anywhere, while digits, '-' and '.' may only follow the first
// character. Any other ASCII character is never allowed, and non-ASCII characters are judged with
// QChar's letter tests.
bool isXmlNameChar(QChar c, bool first) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_')
        return true;
    if (u < 0x80)
        return !first && ((u >= u'0' && u <= u'9') || u == u'-' || u == u'.');
    return first ? c.isLetter() : c.isLetterOrNumber();
}

// The row attribute of every column: its name where that is a usable XML name not taken by an
// earlier column, otherwise a name made from it (the packet then carries the field name aside).
std::vector<QString> rowAttributeNames(const std::vector<TFieldDef>& defs) {
    // The keys are kept unique without regard to case, so that findColumn's case-insensitive
    // fallback cannot confuse two columns.
    std::vector<QString> keys;
    auto taken = [&keys](const QString& k) {
        for (const QString& other : keys)
            if (other.compare(k, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const TFieldDef& def : defs) {
        QString key = def.Name;
        // A character not allowed anywhere becomes '_', so "a b" becomes "a_b". A digit in first
        // place is kept and handled below.
        for (qsizetype i = 0; i < key.size(); ++i)
            if (!isXmlNameChar(key[i], i == 0))
                key[i] = isXmlNameChar(key[i], false) ? key[i] : QLatin1Char('_');
        // An empty name becomes "_", and a name starting with a digit gets a leading '_', so "1st"
        // becomes "_1st".
        if (key.isEmpty() || !isXmlNameChar(key[0], true))
            key.prepend(QLatin1Char('_'));
        // The first free numeric suffix is added: fields "a b" and "A_b" give keys "a_b" and
        // "A_b_1".
        if (taken(key)) {
            int n = 1;
            while (taken(key + QLatin1Char('_') + QString::number(n)))
                ++n;
            key += QLatin1Char('_') + QString::number(n);
        }
        keys.push_back(key);
    }
    return keys;
}

// Declared byte width of a string column; without one, the widest value.
int stringWidth(const TFieldDef& def, const TRowStore& store, int field, const std::vector<int>& rows) {
    // An undeclared width is taken from the rows being written. Wide strings count two bytes per
    // UTF-16 unit, and plain strings count AnsiLength's bytes.
    if (def.Size > 0)
        return def.Size;
    qsizetype widest = 0;
    for (int row : rows) {
        if (store.IsNull(row, field))
            continue;
        const QStringView text = store.Text(row, field);
        widest =
            std::max(widest, def.DataType == ftWideString ? text.size() * 2 : AnsiLength(text.toString()));
    }
    // The minimum is one character's width, so a column that is all null or all empty still gets a
    // positive WIDTH.
    return int(std::max<qsizetype>(widest, def.DataType == ftWideString ? 2 : 1));
}

} // namespace

// Always parses with QXmlStreamReader and raises on any fault.
TDataPacket ReadDataPacketGeneral(const QByteArray& packet) {
    return TPacketReader(packet).Read();
}

// Gives nothing for any packet not in the writer's exact layout, and never raises.
std::optional<TDataPacket> TryReadCanonicalPacket(const QByteArray& packet) {
    return TCanonicalReader(packet).Read();
}

// For a packet in the writer's layout both readers give the same result, so the fast path changes
// only the speed. Every fault still comes from the general reader.
TDataPacket ReadDataPacket(const QByteArray& packet) {
    if (std::optional<TDataPacket> read = TryReadCanonicalPacket(packet))
        return std::move(*read);
    return ReadDataPacketGeneral(packet);
}

// Called with every packet WriteDataPacket returns, when set.
void (*DataPacketWritten)(const QByteArray& packet) = nullptr;

// rows chooses which store rows are written and in what order; defs must describe the store's
// columns. The output is the exact layout TCanonicalReader reads back.
QByteArray WriteDataPacket(const std::vector<TFieldDef>& defs, const TRowStore& store,
                           const std::vector<int>& rows) {
    const int fieldCount = int(defs.size());
    // A size estimate only: about twelve bytes per cell plus two per text unit and a fixed margin.
    TOut out(qsizetype(rows.size()) * fieldCount * 12 + qsizetype(store.TextSize()) * 2 + 4096);
    out.Lit(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)");
    const std::vector<QString> keys = rowAttributeNames(defs);
    // These are built once per column and reused for every row. Keys contain only name characters,
    // so they need no escaping.
    std::vector<std::string> prefixes; // ` key="` of every column
    for (int f = 0; f < fieldCount; ++f) {
        const TFieldDef& def = defs[size_t(f)];
        out.Lit(R"(<FIELD attrname=")");
        out.Text(keys[size_t(f)]);
        // fieldname is written only when the key differs from the name; readers otherwise take the
        // key as the name.
        if (keys[size_t(f)] != def.Name) {
            out.Lit(R"(" fieldname=")");
            out.Text(def.Name);
        }
        out.Lit(R"(" fieldtype=")");
        const QLatin1String type = packetTypeName(def.DataType);
        out.Raw(type.data(), size_t(type.size()));
        out.Lit("\"");
        switch (def.DataType) {
        case ftString:
        case ftWideString:
            out.Lit(R"( WIDTH=")");
            out.Int(stringWidth(def, store, f, rows));
            out.Lit("\"");
            break;
        case ftBCD:
            out.Lit(R"( DECIMALS=")");
            out.Int(def.Precision);
            out.Lit(R"(" WIDTH=")");
            // A fixed field without a declared size is given WIDTH 32.
            out.Int(def.Size > 0 ? def.Size : 32);
            out.Lit("\"");
            break;
        case ftBlob:
            out.Lit(R"( SUBTYPE="Binary")");
            break;
        default:
            break;
        }
        if (def.Required)
            out.Lit(R"( required="true")");
        out.Lit("/>");
        // Built from the escaped key, so prefixes[f] is exactly the bytes written for column f
        // above.
        prefixes.push_back(' ' + keys[size_t(f)].toStdString() + "=\"");
    }
    out.Lit("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    for (int row : rows) {
        out.Lit("<ROW");
        for (int f = 0; f < fieldCount; ++f) {
            // A null cell is written as no attribute at all, which the readers read back as null.
            if (store.IsNull(row, f))
                continue;
            out.Raw(prefixes[size_t(f)]);
            const qint64 v = store.Int(row, f);
            switch (defs[size_t(f)].DataType) {
            case ftString:
            case ftWideString:
                out.Text(store.Text(row, f));
                break;
            case ftSmallint:
            case ftInteger:
            case ftLargeint:
                out.Int(v);
                break;
            case ftFloat:
            case ftBCD:
                out.Float(store.Float(row, f));
                break;
            case ftBoolean:
                if (v)
                    out.Lit("TRUE");
                else
                    out.Lit("FALSE");
                break;
            case ftDate:
                out.Date(v);
                break;
            case ftDateTime: {
                // The milliseconds follow the seconds with no separator: 13:05:09.250 gives ms
                // 47109250 and is written "T13:05:09250", the 20-character form parseDateTime
                // reads.
                out.Date(v / MSecsPerDay);
                const int ms = int(v % MSecsPerDay);
                out.Lit("T");
                out.Digits(ms / 3600000, 2);
                out.Lit(":");
                out.Digits(ms / 60000 % 60, 2);
                out.Lit(":");
                out.Digits(ms / 1000 % 60, 2);
                out.Digits(ms % 1000, 3);
                break;
            }
            case ftBlob:
                out.Hex(store.Blob(row, f));
                break;
            case ftUnknown:
                break;
            }
            out.Lit("\"");
        }
        out.Lit("/>");
    }
    out.Lit("</ROWDATA></DATAPACKET>");
    QByteArray packet = out.Take();
    // The hook sees the finished packet before it is returned.
    if (DataPacketWritten)
        DataPacketWritten(packet);
    return packet;
}
