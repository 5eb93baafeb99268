/*
 * Implements TClientDataSet, an in-memory data set, together with its TField accessors. Rows live
 * in a TRowStore and are never changed in place: Post appends a new row, and Recs maps each record
 * to its current row. The change log therefore only keeps a copy of Recs for CancelUpdates. The
 * cursor walks a view over Recs: either all records in order, or the records the filter kept,
 * sorted by the index fields. Edits, deletes and filter or index changes keep view and cursor
 * consistent, and the data links hear of it once per outermost change.
 */
#include "ClientDataSet.h"

#include "DataPacket.h"
#include "Encoding.h"
#include "FilterExpression.h"
#include "SysUtils.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

// Field names compare without regard to case. Names are ASCII as a rule, and folding ASCII is a
// subtraction; anything else goes to Qt's full Unicode folding.
bool sameFieldName(const QString& a, const QString& b) {
    // Texts of different UTF-16 lengths never match, non-ASCII ones included. At equal length, any
    // non-ASCII unit hands the whole comparison to Qt's case-insensitive compare.
    if (a.size() != b.size())
        return false;
    const QChar* p = a.constData();
    const QChar* q = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = p[i].unicode(), y = q[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

QString msgClosed() {
    return QStringLiteral("Cannot perform this operation on a closed dataset");
}
QString msgEmpty() {
    return QStringLiteral("Cannot perform this operation on an empty dataset");
}
QString msgNotEditing() {
    return QStringLiteral("Dataset not in edit or insert mode");
}
QString msgFieldNotFound(const QString& name) {
    return QStringLiteral("Field '%1' not found").arg(name);
}
QString msgFieldDetached(const QString& name) {
    return QStringLiteral("Field '%1' is not in the open dataset").arg(name);
}
QString msgRequired(const QString& name) {
    return QStringLiteral("Field '%1' must have a value").arg(name);
}
QString msgOutOfRange(qint64 value, const QString& name, qint64 low, qint64 high) {
    return QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
        .arg(value)
        .arg(name)
        .arg(low)
        .arg(high);
}
QString msgInvalid(const QString& text, const char* what) {
    return QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what));
}
QString msgCannotRead(const QString& name, const char* as) {
    return QStringLiteral("Field '%1' cannot be read as %2").arg(name, QLatin1String(as));
}

bool isNullVariant(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool isTextVariant(const QVariant& v) {
    const int id = v.metaType().id();
    // A QChar counts as text too, so it converts as a one-character string.
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

bool isIntegerVariant(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool isFloatVariant(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isBoolVariant(const QVariant& v) {
    return v.metaType().id() == QMetaType::Bool;
}

QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString dateTimeText(const QDateTime& dt) {
    // A date-time at exactly midnight is written as its date alone.
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dateText(dt.date());
    return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Text of a value of any type, as a string field takes it.
QString variantText(const QVariant& v) {
    // Floats and booleans get the Pascal forms ("0.1", "True") and dates the ISO forms; anything
    // else uses QVariant's own text.
    if (isFloatVariant(v))
        return FloatToStr(v.toDouble());
    if (isBoolVariant(v))
        return boolText(v.toBool());
    if (v.metaType().id() == QMetaType::QDate)
        return dateText(v.toDate());
    if (v.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(v.toDateTime());
    return v.toString();
}

// Only true/t and false/f are accepted, trimmed and in any case; "1" or "yes" fails.
bool textToBool(const QString& s, bool& b) {
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0) {
        b = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0) {
        b = false;
        return true;
    }
    return false;
}

bool textToDateTime(const QString& s, QDateTime& dt) {
    const QString t = s.trimmed();
    // The formats are tried in order and the first that parses wins; a text holding only a date is
    // read at midnight.
    static const char* const formats[] = {
        "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss",  "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss.zzz",
        "yyyy-MM-ddThh:mm:ss",     "yyyyMMddThh:mm:sszzz", "yyyyMMddThh:mm:ss"};
    for (const char* f : formats) {
        const QDateTime parsed = QDateTime::fromString(t, QLatin1String(f));
        if (parsed.isValid()) {
            dt = parsed;
            return true;
        }
    }
    static const char* const dateFormats[] = {"yyyy-MM-dd", "yyyyMMdd", "yyyy/MM/dd"};
    for (const char* f : dateFormats) {
        const QDate parsed = QDate::fromString(t, QLatin1String(f));
        if (parsed.isValid()) {
            dt = QDateTime(parsed, QTime(0, 0));
            return true;
        }
    }
    return false;
}

// Dates the packet can carry.
bool dateInRange(const QDate& d) {
    // Years 1 to 9999 only.
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

// Cuts a text to a byte width in code page 936 without splitting a character.
QString fitWidth(const TFieldDef& def, QString s) {
    if (def.Size <= 0)
        return s;
    if (def.DataType == ftWideString) {
        // A wide string's Size counts bytes, two per UTF-16 unit, so Size 5 keeps 2 units; a cut
        // that would split a surrogate pair keeps one unit fewer.
        const qsizetype chars = def.Size / 2;
        if (s.size() > chars)
            s.truncate(chars > 0 && s[chars - 1].isHighSurrogate() ? chars - 1 : chars);
        return s;
    }
    // Other strings are cut to Size bytes of their code page 936 form.
    return FitAnsiLength(s, def.Size);
}

void checkRange(const TFieldDef& def, qint64 v) {
    const TIntegerRange range = IntegerRange(def.DataType);
    if (v < range.Low || v > range.High)
        throw EDatabaseError(msgOutOfRange(v, def.Name, range.Low, range.High));
}

// Rounds half to even, as the Pascal runtime does when a float goes into an integer.
qint64 roundToInteger(double d, const QString& text) {
    // std::nearbyint rounds in the current rounding mode, which by default is to nearest with ties
    // to even: 2.5 gives 2, 3.5 gives 4. The ±9.2e18 bound keeps the cast inside qint64.
    const double r = std::nearbyint(d);
    if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18)
        throw EConvertError(msgInvalid(text, "integer value"));
    return qint64(r);
}

// A value of any type in the field's own type (see CellValue); raises when it does not convert.
QVariant toFieldValue(const TFieldDef& def, const QVariant& v) {
    if (isNullVariant(v))
        return QVariant();
    const bool text = isTextVariant(v);
    // An empty text is null for every type but strings, so assigning "" to a number field stores
    // null instead of failing.
    if (text && v.toString().isEmpty() && def.DataType != ftString && def.DataType != ftWideString)
        return QVariant();
    switch (def.DataType) {
    case ftString:
    case ftWideString:
        // A value that is not text is turned into text first, then cut to the field's width.
        return fitWidth(def, text ? v.toString() : variantText(v));
    case ftSmallint:
    case ftInteger:
    case ftLargeint: {
        qint64 i = 0;
        // Text goes through StrToInt64, so " 12" and "$1F" are accepted and "12.5" raises; a float
        // is rounded half to even; a boolean is 1 or 0.
        if (text)
            i = StrToInt64(v.toString().trimmed());
        else if (isFloatVariant(v))
            i = roundToInteger(v.toDouble(), variantText(v));
        else if (isBoolVariant(v))
            i = v.toBool() ? 1 : 0;
        else if (isIntegerVariant(v))
            i = v.toLongLong();
        else
            throw EConvertError(msgInvalid(variantText(v), "integer value"));
        // The result is checked against the field type's range; Smallint and Integer come back as
        // int, Largeint as qlonglong.
        checkRange(def, i);
        return def.DataType == ftLargeint ? QVariant(qlonglong(i)) : QVariant(int(i));
    }
    case ftFloat:
    case ftBCD: {
        double d = 0;
        if (text)
            d = StrToFloat(v.toString());
        else if (isFloatVariant(v) || isIntegerVariant(v) || isBoolVariant(v))
            d = v.toDouble();
        else
            throw EConvertError(msgInvalid(variantText(v), "floating point value"));
        // An infinite or NaN double from a variant raises here.
        if (!std::isfinite(d))
            throw EConvertError(msgInvalid(variantText(v), "floating point value"));
        return d;
    }
    case ftBoolean: {
        bool b = false;
        if (text) {
            if (!textToBool(v.toString(), b))
                throw EConvertError(msgInvalid(v.toString(), "boolean value"));
        } else if (isBoolVariant(v) || isIntegerVariant(v) || isFloatVariant(v)) {
            // Any nonzero number is true.
            b = v.toDouble() != 0;
        } else {
            throw EConvertError(msgInvalid(variantText(v), "boolean value"));
        }
        return b;
    }
    case ftDate:
    case ftDateTime: {
        QDateTime dt;
        const int id = v.metaType().id();
        // A QDate is read at midnight; a QDateTime is rebuilt from its date and time fields alone.
        if (id == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (id == QMetaType::QDateTime)
            dt = QDateTime(v.toDateTime().date(), v.toDateTime().time());
        else if (!text || !textToDateTime(v.toString(), dt))
            throw EConvertError(
                msgInvalid(variantText(v), def.DataType == ftDate ? "date" : "date and time"));
        // A date outside years 1..9999 raises like one that did not parse.
        if (!dateInRange(dt.date()))
            throw EConvertError(
                msgInvalid(variantText(v), def.DataType == ftDate ? "date" : "date and time"));
        if (def.DataType == ftDate)
            return dt.date();
        return dt;
    }
    case ftBlob:
        if (v.metaType().id() == QMetaType::QByteArray)
            return v.toByteArray();
        // Anything but a byte array is stored as its text passed through ToAnsi.
        return ToAnsi(variantText(v));
    case ftUnknown:
        break;
    }
    return QVariant();
}

QString valueText(const TFieldDef& def, const QVariant& v) {
    // A null value has empty text.
    if (!v.isValid())
        return QString();
    switch (def.DataType) {
    case ftFloat:
    case ftBCD:
        return FloatToStr(v.toDouble());
    case ftBoolean:
        return boolText(v.toBool());
    case ftDate:
        return dateText(v.toDate());
    case ftDateTime:
        return dateTimeText(v.toDateTime());
    case ftBlob:
        return FromAnsi(v.toByteArray());
    default:
        return v.toString();
    }
}

// Days since 1899-12-30, the Pascal date-time.
double pascalDateTime(const QDateTime& dt) {
    // Julian day 2415019 is day zero of the Pascal date-time, so 1899-12-31 12:00 gives 1.5.
    constexpr qint64 pascalEpochJulianDay = 2415019;
    return double(dt.date().toJulianDay() - pascalEpochJulianDay) +
           double(dt.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
}

QStringList splitNames(const QString& names) {
    QStringList out;
    if (names.isEmpty()) // a data set without an index, opened packet after packet
        return out;
    // Names are split at ';', trimmed, and empty ones dropped: "a; ;b " gives a and b.
    for (const QString& n : names.split(QLatin1Char(';')))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

// Sort weights of the characters: their code page 936 bytes read as one number, so comparing
// weights character by character gives the order of the encoded bytes (no character's bytes begin
// another's). Built once.
const std::vector<quint32>& ansiWeights() {
    // Built on first use; a function-local static is initialised once, even across threads.
    static const std::vector<quint32> weights = [] {
        std::vector<quint32> w(0x10000);
        QStringEncoder encoder("GBK");
        for (quint32 c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000) {
                w[c] = 0xFF000000u | c; // halves of characters beyond the first plane: last, in code order
                continue;
            }
            const char16_t ch = char16_t(c);
            const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
            quint32 weight = 0;
            // The encoded bytes are packed from the top byte down and padded with zeros: bytes
            // 0x41 weigh 0x41000000 and bytes 0xB0 0xA1 weigh 0xB0A10000. Comparing weights thus
            // compares the byte sequences.
            for (qsizetype i = 0; i < 4; ++i)
                weight = (weight << 8) | (i < bytes.size() ? quint8(bytes[i]) : 0u);
            w[c] = weight;
        }
        return w;
    }();
    return weights;
}

char16_t upperUnit(char16_t c) {
    // ASCII letters are upper-cased by subtraction, other units by Qt's single-unit mapping.
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    return QChar(c).toUpper().unicode();
}

// Compares two texts in code page 936 byte order.
int compareAnsi(QStringView a, QStringView b, bool caseInsensitive) {
    const std::vector<quint32>& w = ansiWeights();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // Identical units are equal whatever the case setting; only differing ones are folded and
        // weighed.
        if (x == y)
            continue;
        if (caseInsensitive) {
            x = upperUnit(x);
            y = upperUnit(y);
        }
        // Units that still differ but weigh the same count as equal, and the scan goes on.
        if (x != y && w[x] != w[y])
            return w[x] < w[y] ? -1 : 1;
    }
    // When the common prefix is equal, the shorter text sorts first.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int compareBytes(const QByteArray& a, const QByteArray& b) {
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    if (c)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <typename T> int compareValues(T a, T b) {
    // With bool arguments false sorts before true, which CompareRecords uses to put a null before
    // a value.
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    FItems.push_back(def);
}

void TFieldDefs::Delete(int index) {
    // Raises EListError carrying the index for any index outside 0..Count()-1.
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    FItems.erase(FItems.begin() + index);
}

int TFieldDefs::IndexOf(const QString& name) const {
    // The first definition whose name matches without regard to case; -1 when none does.
    for (int i = 0; i < Count(); ++i)
        if (sameFieldName(FItems[size_t(i)].Name, name))
            return i;
    return -1;
}

struct TClientDataSet::Impl {
    TClientDataSet* Q;
    TDataSetState State = dsInactive;
    std::vector<TFieldDef> Defs; // structure of the open data set
    // The answers FindField gave for the present Defs: a line loop asks for the same names again and
    // again.
    mutable std::unordered_map<QString, int, TTextHash> FoundFields;
    TRowStore Store;
    // While open, rows are only appended, so a changed record gets a new row number here and its
    // old row stays in Store.
    std::vector<int> Recs; // row of every record, in record order

    // Change log: the records as at the last load or merge, kept once the first change is logged.
    std::vector<int> Base;
    bool BaseKept = false;
    // Counts the logged posts and deletes since the log was last cleared.
    int Changes = 0;

    // View: the records the cursor walks (indexes into Recs); all of them in order while no filter
    // or index applies.
    bool ViewAll = true;
    std::vector<int> View;
    // Cur indexes the view, not Recs, and is -1 only when the view is empty.
    int Cur = -1;
    bool BofFlag = true, EofFlag = true;

    // One value per field, already in the field's type; an invalid QVariant means null.
    std::vector<QVariant> Buffer; // edit buffer
    bool Modified = false;
    int EditRec = -1;  // record being edited, or where an inserted one goes
    int ProbeRow = -1; // row the fields read while the filter looks at it

    // FieldPool owns every TField ever created, so pointers from Fields stay valid across Close
    // and reopening.
    std::vector<std::unique_ptr<TField>> FieldPool;
    std::vector<TField*> Fields;

    std::function<bool(const TClientDataSet&)> Filter;
    bool FilterOn = false;
    std::shared_ptr<const TFilterExpression> FilterExpr;
    TBoundFilter RowFilter; // the filter text bound to the open structure
    QList<TIndexDef> IndexDefList;
    QString CurrentIndexName;

    bool Declared = false; // fields declared before opening (AddField): FieldDefs is the structure
    std::vector<TDataLink*> Links;
    int DisableCount = 0;
    // While above zero, NotifyChanged and NotifyScrolled send nothing; the outermost TChangeScope
    // sends one DataSetChanged when it ends.
    int ChangeDepth = 0; // inside a change the links hear of at its end
    // Set when a notification came while controls were disabled, and sent by EnableControls.
    bool PendingActive = false, PendingChange = false;
    QString IndexNames, IndexDesc;
    bool IndexCaseInsensitive = false;
    struct TSortKey {
        int Field;
        bool Desc;
        // Text keys compare in code page 936 byte order, the others by their stored values.
        bool IsText;
    };
    std::vector<TSortKey> SortKeys;

    explicit Impl(TClientDataSet* q) : Q(q) {}

    bool Editing() const { return State == dsEdit || State == dsInsert; }

    template <typename F> void Tell(F call, bool& pending) {
        if (DisableCount > 0) {
            pending = true;
            return;
        }
        const std::vector<TDataLink*> links = Links; // a link may leave while it is told
        // A link is told only if it is still attached when its turn comes.
        for (TDataLink* link : links)
            if (std::find(Links.begin(), Links.end(), link) != Links.end())
                call(link);
    }
    void NotifyActive() {
        Tell([](TDataLink* l) { l->ActiveChanged(); }, PendingActive);
    }
    void NotifyChanged() {
        if (ChangeDepth == 0)
            Tell([](TDataLink* l) { l->DataSetChanged(); }, PendingChange);
    }
    void NotifyScrolled() {
        // A scroll while controls are disabled is remembered as a pending change, so
        // EnableControls sends DataSetChanged for it.
        if (ChangeDepth == 0)
            Tell([](TDataLink* l) { l->DataSetScrolled(); }, PendingChange);
    }
    // A change that the links hear of once, when the outermost one ends.
    struct TChangeScope {
        Impl& D;
        explicit TChangeScope(Impl& d) : D(d) { ++D.ChangeDepth; }
        // The notification is also sent when the scope ends through an exception.
        ~TChangeScope() {
            if (--D.ChangeDepth == 0)
                D.NotifyChanged();
        }
    };

    void BindFilterText() {
        RowFilter = {};
        if (FilterExpr && !FilterExpr->Empty()) {
            try {
                // Binding resolves the filter's field names against the new Defs and Store.
                RowFilter = FilterExpr->Bind(Defs, Store);
            } catch (const Exception&) {
                // a text that does not fit the new structure filters nothing
                RowFilter = {};
            }
        }
    }
    int ViewCount() const { return ViewAll ? int(Recs.size()) : int(View.size()); }
    // With ViewAll, a view position is the record number itself.
    int RecAt(int v) const { return ViewAll ? v : View[size_t(v)]; }
    int RowAt(int v) const { return Recs[size_t(RecAt(v))]; }

    void CheckActive() const {
        if (State == dsInactive)
            throw EDatabaseError(msgClosed());
    }

    void CheckBrowseMode() {
        CheckActive();
        if (Editing()) {
            // A pending edit is posted if a field was set, otherwise dropped; Post can raise, for
            // a required field, which stops the calling operation.
            if (Modified)
                Q->Post();
            else
                Q->Cancel();
        }
    }

    // The stored row the field values come from; -1 while they come from the edit buffer or there is no
    // record.
    int ValueRow() const {
        // A probed row comes first, then the edit buffer, then the cursor's row.
        if (ProbeRow >= 0)
            return ProbeRow;
        return Editing() || Cur < 0 ? -1 : RowAt(Cur);
    }

    QVariant Value(int field) const {
        if (ProbeRow < 0 && Editing())
            return Buffer[size_t(field)];
        const int row = ValueRow();
        // With no current record every value reads as null.
        return row < 0 ? QVariant() : CellValue(Store, Defs[size_t(field)], row, field);
    }

    bool IsNull(int field) const {
        if (ProbeRow >= 0)
            return Store.IsNull(ProbeRow, field);
        if (Editing())
            return !Buffer[size_t(field)].isValid();
        // With no current record every field is null.
        return Cur < 0 || Store.IsNull(RowAt(Cur), field);
    }

    // Field objects keep their identity across reopening: a field of the same name takes the
    // object it had before.
    void BindFields() {
        // Every pooled field is detached first, and only those matched below get an index again. A
        // field whose name the new structure lacks stays detached and raises when used.
        for (auto& f : FieldPool)
            f->FIndex = -1;
        Fields.clear();
        // Closed, a data set with declared fields lists them, unbound.
        const bool listDeclared = State == dsInactive && Declared;
        const int count = listDeclared ? Q->FieldDefs.Count() : int(Defs.size());
        std::vector<bool> taken(FieldPool.size(), false);
        for (int i = 0; i < count; ++i) {
            const TFieldDef& def = listDeclared ? Q->FieldDefs[i] : Defs[size_t(i)];
            TField* field = nullptr;
            for (size_t p = 0; p < FieldPool.size() && !field; ++p)
                if (!taken[p] && FieldPool[p]->FName.compare(def.Name, Qt::CaseInsensitive) == 0) {
                    field = FieldPool[p].get();
                    taken[p] = true;
                }
            if (!field) {
                FieldPool.push_back(std::unique_ptr<TField>(new TField(Q, -1)));
                taken.push_back(true);
                field = FieldPool.back().get();
            }
            field->FIndex = listDeclared ? -1 : i;
            // A DisplayLabel set on the field object is kept; only an empty one takes the
            // definition's.
            if (field->DisplayLabel.isEmpty())
                field->DisplayLabel = def.DisplayLabel;
            field->FName = def.Name;
            field->FType = def.DataType;
            field->FSize = def.Size;
            Fields.push_back(field);
        }
    }

    // Declared fields may have been added to FieldDefs since the fields were listed.
    void SyncClosedFields() {
        // Compared by count only: when FieldDefs has grown or shrunk, a closed data set with
        // declared fields lists them again.
        if (State == dsInactive && Declared && int(Fields.size()) != Q->FieldDefs.Count())
            BindFields();
    }

    int FindField(const QString& name) const {
        // The exact text is looked up, so "NAME" and "name" are cached as separate entries with
        // the same answer.
        const auto known = FoundFields.find(name);
        if (known != FoundFields.end())
            return known->second;
        int found = -1;
        for (size_t i = 0; i < Defs.size() && found < 0; ++i)
            if (sameFieldName(Defs[i].Name, name))
                found = int(i);
        FoundFields.emplace(name, found);
        return found;
    }

    void Open(std::vector<TFieldDef> defs, TRowStore store) {
        for (TFieldDef& d : defs) {
            // The new definitions take display labels and OwnedByDataSet from same-named old
            // definitions, and then FieldDefs is replaced by the new structure.
            const int before = Q->FieldDefs.IndexOf(d.Name);
            if (before < 0)
                continue;
            if (d.DisplayLabel.isEmpty())
                d.DisplayLabel = Q->FieldDefs[before].DisplayLabel;
            d.OwnedByDataSet = d.OwnedByDataSet || Q->FieldDefs[before].OwnedByDataSet;
        }
        Q->FieldDefs.Clear();
        for (const TFieldDef& d : defs) {
            Q->FieldDefs.Add(d.Name, d.DataType, d.Size, d.Required);
            TFieldDef& added = Q->FieldDefs[Q->FieldDefs.Count() - 1];
            added.Precision = d.Precision;
            added.DisplayLabel = d.DisplayLabel;
            added.OwnedByDataSet = d.OwnedByDataSet;
        }
        Defs = std::move(defs);
        FoundFields.clear();
        Store = std::move(store);
        // Every stored row becomes a record, record i on row i.
        Recs.resize(size_t(Store.RowCount()));
        for (size_t i = 0; i < Recs.size(); ++i)
            Recs[i] = int(i);
        ClearLog();
        Buffer.clear();
        State = dsBrowse;
        // The order matters: fields, sort keys and filter text are bound to the new Defs before
        // the view is built, and the links hear of the open data set last.
        BindFields();
        ResolveSortKeys();
        BindFilterText();
        RebuildAllViews();
        NotifyActive();
    }

    void ClearLog() {
        Base.clear();
        // shrink_to_fit frees the copy, which can be as long as the whole record list.
        Base.shrink_to_fit();
        BaseKept = false;
        Changes = 0;
    }

    // Before a change: keeps the records as they were when the change is logged.
    void LogChange() {
        // With LogChanges off, nothing is counted and no copy is taken.
        if (!Q->LogChanges)
            return;
        if (!BaseKept) {
            Base = Recs;
            BaseKept = true;
        }
        ++Changes;
    }

    // After a change that is not logged: a kept state takes it too, so cancelling keeps it.
    void ApplyUnlogged(int oldRow, int newRow, int rec) {
        // Acts only when logging is off but a copy is still kept. It mirrors the unlogged change
        // into Base, so CancelUpdates restores the logged state without undoing this change.
        if (Q->LogChanges || !BaseKept)
            return;
        const auto at = std::find(Base.begin(), Base.end(), oldRow);
        if (newRow < 0) {
            if (at != Base.end())
                Base.erase(at);
        } else if (oldRow >= 0) {
            if (at != Base.end())
                *at = newRow;
        } else {
            // An inserted row goes into Base before the row of the record that now follows it, or
            // at the end when there is none or it is not in Base. For example, inserting at record
            // 1 of Recs [4, 7] gives Recs [4, new, 7] and places new before 7 in Base.
            const auto next = size_t(rec) + 1 < Recs.size()
                                  ? std::find(Base.begin(), Base.end(), Recs[size_t(rec) + 1])
                                  : Base.end();
            Base.insert(next, newRow);
        }
    }

    // Rows no record refers to any more are dropped once nothing can bring them back.
    void Compact() {
        // Never while a copy of the old records is kept, and only when the store holds more than
        // twice the records plus 1024 rows: 100 records are compacted once the store passes 1224
        // rows.
        if (BaseKept || size_t(Store.RowCount()) <= Recs.size() * 2 + 1024)
            return;
        TRowStore fresh;
        fresh.Reset(Store.FieldCount);
        for (int& row : Recs)
            row = fresh.CopyRow(Store, row, Defs);
        Store = std::move(fresh);
    }

    void ResolveSortKeys() {
        SortKeys.clear();
        const QStringList desc = splitNames(IndexDesc);
        for (const QString& name : splitNames(IndexNames)) {
            const int f = FindField(name);
            // An index name the open structure lacks is dropped without an error.
            if (f < 0)
                continue;
            // A field sorts descending when the descending list also names it, compared without
            // regard to case.
            const bool isDesc = desc.contains(name, Qt::CaseInsensitive);
            const TFieldType t = Defs[size_t(f)].DataType;
            SortKeys.push_back({f, isDesc, t == ftString || t == ftWideString});
        }
    }

    // A filter counts only when it is switched on and there is a filter function or bound filter
    // text.
    bool NeedsView() const { return !SortKeys.empty() || (FilterOn && (Filter || RowFilter)); }

    bool Accepts(int row) {
        if (!FilterOn)
            return true;
        // The filter text is tested first; the filter function runs only for rows the text
        // accepts.
        if (RowFilter && !RowFilter(row))
            return false;
        return FilterFunctionAccepts(row);
    }

    bool FilterFunctionAccepts(int row) {
        if (!Filter)
            return true;
        struct TProbe {
            int& Row;
            // Resets ProbeRow even when the filter function raises.
            ~TProbe() { Row = -1; }
        } probe{ProbeRow};
        ProbeRow = row;
        return Filter(*Q);
    }

    // Compares two records by the index fields; equal ones by their place.
    int CompareRecords(int a, int b) const {
        const int rowA = Recs[size_t(a)], rowB = Recs[size_t(b)];
        for (size_t k = 0; k < SortKeys.size(); ++k) {
            const TSortKey& key = SortKeys[k];
            const int f = key.Field;
            const bool nullA = Store.IsNull(rowA, f), nullB = Store.IsNull(rowB, f);
            int c = 0;
            if (nullA || nullB) {
                // A null sorts before any value, and two nulls are equal on this key.
                c = compareValues(!nullA, !nullB);
            } else if (key.IsText) {
                c = compareAnsi(Store.Text(rowA, f), Store.Text(rowB, f), IndexCaseInsensitive);
            } else if (Defs[size_t(f)].DataType == ftFloat || Defs[size_t(f)].DataType == ftBCD) {
                c = compareValues(Store.Float(rowA, f), Store.Float(rowB, f));
            } else if (Defs[size_t(f)].DataType == ftBlob) {
                c = compareBytes(Store.Blob(rowA, f), Store.Blob(rowB, f));
            } else {
                c = compareValues(Store.Int(rowA, f), Store.Int(rowB, f));
            }
            // Descending negates the whole result, nulls included, so nulls come last.
            if (c)
                return key.Desc ? -c : c;
        }
        // Records equal on every key keep their record order. This makes the comparison a total
        // order, which the sorted view and the binary search in PlaceInView rely on.
        return compareValues(a, b);
    }

    // Sorts records by one key of plain values: nulls first (last when descending), equal values
    // in record order.
    template <typename T, typename Less>
    void SortByValues(std::vector<int>& view, const TSortKey& key, T (TRowStore::*read)(int, int) const,
                      Less less) const {
        std::vector<int> nulls;
        std::vector<std::pair<T, int>> values;
        values.reserve(view.size());
        // The view arrives in record order, and stable_sort keeps that order among equal values,
        // matching CompareRecords' tie-break.
        for (int r : view) {
            const int row = Recs[size_t(r)];
            if (Store.IsNull(row, key.Field))
                nulls.push_back(r);
            else
                values.emplace_back((Store.*read)(row, key.Field), r);
        }
        if (key.Desc)
            std::stable_sort(values.begin(), values.end(),
                             [&](const auto& x, const auto& y) { return less(y.first, x.first); });
        else
            std::stable_sort(values.begin(), values.end(),
                             [&](const auto& x, const auto& y) { return less(x.first, y.first); });
        view.clear();
        if (!key.Desc)
            view = std::move(nulls);
        for (const auto& v : values)
            view.push_back(v.second);
        if (key.Desc)
            view.insert(view.end(), nulls.begin(), nulls.end());
    }

    void SortView(std::vector<int>& view) const {
        // A single text, float or integer-like key is sorted on extracted values; a blob key, or
        // several keys, use CompareRecords for every comparison.
        if (SortKeys.size() == 1) {
            const TSortKey& key = SortKeys.front();
            const TFieldType type = Defs[size_t(key.Field)].DataType;
            if (key.IsText) {
                const bool ci = IndexCaseInsensitive;
                SortByValues(view, key, &TRowStore::Text,
                             [ci](QStringView x, QStringView y) { return compareAnsi(x, y, ci) < 0; });
                return;
            }
            if (type == ftFloat || type == ftBCD) {
                SortByValues(view, key, &TRowStore::Float, std::less<double>());
                return;
            }
            if (type != ftBlob) {
                SortByValues(view, key, &TRowStore::Int, std::less<qint64>());
                return;
            }
        }
        std::stable_sort(view.begin(), view.end(), [&](int a, int b) { return CompareRecords(a, b) < 0; });
    }

    void SetCursor(int v) {
        const int n = ViewCount();
        const int was = Cur;
        // Clamped into the view, or -1 when it is empty; Bof and Eof are both true only for an
        // empty view.
        Cur = n == 0 ? -1 : std::clamp(v, 0, n - 1);
        BofFlag = EofFlag = n == 0;
        // The links hear of a scroll only when the cursor actually moved.
        if (Cur != was)
            NotifyScrolled();
    }

    // Rebuilds the view; the cursor stays on its record when asked and still visible, otherwise
    // it goes to the first record. A filter that raises leaves the view as it was.
    void RebuildView(bool keepRecord) {
        TChangeScope change(*this);
        // keep is a record number, not a view position, since positions change with the new view.
        const int keep = keepRecord && Cur >= 0 ? RecAt(Cur) : -1;
        std::vector<int> view;
        const bool all = !NeedsView();
        if (!all) {
            if (FilterOn && RowFilter) {
                // the filter text over blocks of records, then the filter function over those it keeps
                constexpr int Block = 1024;
                // RowFilter.Select gets up to 1024 rows and writes into passed the offsets within
                // the block of the rows it accepts, returning their count. The filter function
                // then runs on those rows only.
                int passed[Block];
                for (int start = 0; start < int(Recs.size()); start += Block) {
                    const int kept = RowFilter.Select(Recs.data() + start,
                                                      std::min(Block, int(Recs.size()) - start), passed);
                    for (int i = 0; i < kept; ++i)
                        if (FilterFunctionAccepts(Recs[size_t(start + passed[i])]))
                            view.push_back(start + passed[i]);
                }
            } else {
                for (int r = 0; r < int(Recs.size()); ++r)
                    if (Accepts(Recs[size_t(r)]))
                        view.push_back(r);
            }
            if (!SortKeys.empty())
                SortView(view);
        }
        // View and ViewAll change only here, after filtering and sorting succeeded, so an
        // exception above leaves both as they were.
        View = std::move(view);
        ViewAll = all;
        int v = 0;
        if (keep >= 0) {
            if (ViewAll) {
                v = keep;
            } else {
                const auto at = std::find(View.begin(), View.end(), keep);
                // When the new view lacks the kept record, the cursor goes to the first position.
                v = at != View.end() ? int(at - View.begin()) : 0;
            }
        }
        SetCursor(v);
        // Bof is set when the cursor went to the first record instead of staying on its own.
        if (keep < 0 && Cur >= 0)
            BofFlag = true;
    }

    // After the records changed as a whole; consistent even when the filter raises.
    void RebuildAllViews() {
        TChangeScope change(*this);
        View.clear();
        ViewAll = true;
        // Resetting to all records first keeps the view valid for the new Recs if the rebuild
        // below raises.
        SetCursor(0);
        RebuildView(false);
    }

    // Places a posted record in the view and makes it current; one the filter rejects leaves the
    // cursor where it was.
    void PlaceInView(int rec, bool inserted, int oldCur, bool visible) {
        // Without a view, record numbers are positions, so the posted record becomes current
        // directly.
        if (ViewAll) {
            SetCursor(rec);
            return;
        }
        if (inserted) {
            // An inserted record shifts by one every viewed record at or after its number.
            for (int& r : View)
                if (r >= rec)
                    ++r;
        } else if (oldCur >= 0 && oldCur < int(View.size()) && View[size_t(oldCur)] == rec) {
            // An edited record leaves the view, to be placed again by its new values.
            View.erase(View.begin() + oldCur);
        }
        // A record the filter rejects is not placed, and the cursor goes to the old position,
        // clamped to the shorter view.
        if (!visible) {
            SetCursor(oldCur);
            return;
        }
        // The view is sorted by CompareRecords, which is record order when no index applies, so
        // binary search finds the new place.
        const auto at = std::lower_bound(View.begin(), View.end(), rec,
                                         [&](int a, int b) { return CompareRecords(a, b) < 0; });
        const int v = int(at - View.begin());
        View.insert(at, rec);
        SetCursor(v);
    }

    void StartEditing(TDataSetState state, int rec) {
        State = state;
        EditRec = rec;
        Modified = false;
        Buffer.assign(Defs.size(), QVariant());
        // An edit starts from the current cell values, an insert from all nulls.
        if (state == dsEdit)
            for (size_t f = 0; f < Defs.size(); ++f)
                Buffer[f] = CellValue(Store, Defs[f], Recs[size_t(rec)], int(f));
    }
};

// ---- TField

namespace {

TClientDataSet::Impl& openImpl(TClientDataSet::Impl& d, const TField& field) {
    // A field outside the open structure, on a closed data set or missing from the structure,
    // raises EDatabaseError.
    if (field.Index() < 0)
        throw EDatabaseError(msgFieldDetached(field.FieldName()));
    return d;
}

} // namespace

bool TField::IsNull() const {
    return openImpl(*FOwner->d, *this).IsNull(FIndex);
}

QVariant TField::Value() const {
    return openImpl(*FOwner->d, *this).Value(FIndex);
}

QString TField::AsString() const {
    const auto& d = openImpl(*FOwner->d, *this);
    const TFieldDef& def = d.Defs[size_t(FIndex)];
    // A stored text is handed out as it is, without a variant on the way.
    if (def.DataType == ftString || def.DataType == ftWideString) {
        // A text read from a row is taken straight from the store; the edit buffer and other types
        // go through valueText.
        const int row = d.ValueRow();
        if (row >= 0)
            return d.Store.IsNull(row, FIndex) ? QString() : d.Store.Text(row, FIndex).toString();
    }
    return valueText(def, d.Value(FIndex));
}

qint64 TField::AsLargeInt() const {
    const QVariant v = Value();
    // Null reads as 0.
    if (!v.isValid())
        return 0;
    switch (FType) {
    case ftString:
    case ftWideString:
        return StrToInt64(v.toString().trimmed());
    case ftFloat:
    case ftBCD:
        // A float rounds half to even and raises beyond about ±9.2e18.
        return roundToInteger(v.toDouble(), FloatToStr(v.toDouble()));
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftBoolean:
        // A boolean reads as 1 or 0.
        return v.toLongLong();
    default:
        throw EConvertError(msgCannotRead(FName, "an integer"));
    }
}

int TField::AsInteger() const {
    const qint64 v = AsLargeInt();
    // Raises when the 64-bit value does not fit an int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EConvertError(msgInvalid(QString::number(v), "integer value"));
    return int(v);
}

double TField::AsFloat() const {
    // A stored float is read straight from its row, and a null one reads as 0.
    if (FType == ftFloat || FType == ftBCD) {
        const auto& d = openImpl(*FOwner->d, *this);
        const TFieldType stored = d.Defs[size_t(FIndex)].DataType;
        const int row = d.ValueRow();
        if (row >= 0 && (stored == ftFloat || stored == ftBCD))
            return d.Store.IsNull(row, FIndex) ? 0 : d.Store.Float(row, FIndex);
    }
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (FType) {
    case ftString:
    case ftWideString:
        return StrToFloat(v.toString());
    case ftDate:
    case ftDateTime:
        // Dates read as Pascal days since 1899-12-30.
        return pascalDateTime(v.toDateTime());
    case ftBlob:
        throw EConvertError(msgCannotRead(FName, "a float"));
    default:
        return v.toDouble();
    }
}

bool TField::AsBoolean() const {
    const QVariant v = Value();
    if (!v.isValid())
        return false;
    switch (FType) {
    case ftString:
    case ftWideString: {
        bool b = false;
        if (!textToBool(v.toString(), b))
            throw EConvertError(msgInvalid(v.toString(), "boolean value"));
        return b;
    }
    case ftDate:
    case ftDateTime:
    case ftBlob:
        throw EConvertError(msgCannotRead(FName, "a boolean"));
    default:
        // Numbers are true when nonzero.
        return v.toDouble() != 0;
    }
}

QDateTime TField::AsDateTime() const {
    const QVariant v = Value();
    if (!v.isValid())
        return QDateTime();
    switch (FType) {
    case ftDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case ftDateTime:
        return v.toDateTime();
    case ftString:
    case ftWideString: {
        QDateTime dt;
        if (!textToDateTime(v.toString(), dt))
            throw EConvertError(msgInvalid(v.toString(), "date and time"));
        return dt;
    }
    default:
        throw EConvertError(msgCannotRead(FName, "a date and time"));
    }
}

void TField::SetValue(const QVariant& v) {
    auto& d = openImpl(*FOwner->d, *this);
    // No field can be written while the filter function probes a row, nor outside edit or insert.
    if (d.ProbeRow >= 0 || !d.Editing())
        throw EDatabaseError(msgNotEditing());
    // The conversion runs before the buffer is touched, so a value that does not fit raises and
    // the field keeps its value.
    d.Buffer[size_t(FIndex)] = toFieldValue(d.Defs[size_t(FIndex)], v);
    // Modified is set even for an unchanged value, so CheckBrowseMode will post.
    d.Modified = true;
}

void TField::SetAsString(const QString& v) {
    SetValue(v);
}

void TField::SetAsInteger(int v) {
    SetValue(v);
}

void TField::SetAsFloat(double v) {
    SetValue(v);
}

void TField::SetAsBoolean(bool v) {
    SetValue(v);
}

void TField::Clear() {
    // A null value stays null whatever the field type.
    SetValue(QVariant());
}

// ---- TClientDataSet

TClientDataSet::TClientDataSet() : d(std::make_unique<Impl>(this)) {}

TClientDataSet::~TClientDataSet() {
    // The links are taken out first, so a link that detaches itself in DataSetDestroyed changes
    // nothing being iterated.
    const std::vector<TDataLink*> links = std::exchange(d->Links, {});
    for (TDataLink* link : links)
        link->DataSetDestroyed();
}

void TClientDataSet::CreateDataSet() {
    if (FieldDefs.Count() == 0)
        throw EDatabaseError(QStringLiteral("Cannot create a dataset without field definitions"));
    std::vector<TFieldDef> defs;
    for (int i = 0; i < FieldDefs.Count(); ++i) {
        const TFieldDef& def = FieldDefs[i];
        // Every definition needs a name and a type; the first that lacks one raises with its
        // 1-based number, before anything opens.
        if (def.Name.trimmed().isEmpty() || def.DataType == ftUnknown)
            throw EDatabaseError(QStringLiteral("Field definition %1 has no name or no type").arg(i + 1));
        defs.push_back(def);
    }
    TRowStore store;
    store.Reset(int(defs.size()));
    d->Open(std::move(defs), std::move(store));
}

QByteArray TClientDataSet::Data() const {
    if (!Active())
        return QByteArray();
    // The packet holds every record in record order, whatever the filter or index, and leaves out
    // an unposted edit.
    return WriteDataPacket(d->Defs, d->Store, d->Recs);
}

void TClientDataSet::SetData(const QByteArray& packet) {
    // An empty packet closes the data set.
    if (packet.isEmpty()) {
        Close();
        return;
    }
    // ReadDataPacket can raise before the data set changes.
    TDataPacket read = ReadDataPacket(packet);
    d->Open(std::move(read.Defs), std::move(read.Store));
}

void TClientDataSet::Close() {
    const bool was = Active();
    d->State = dsInactive;
    d->Defs.clear();
    d->FoundFields.clear();
    d->Store.Reset(0);
    d->Recs.clear();
    d->ClearLog();
    d->View.clear();
    d->ViewAll = true;
    d->Buffer.clear();
    d->SortKeys.clear();
    d->RowFilter = {};
    // With the state inactive, BindFields lists the declared fields unbound, or no fields at all.
    d->BindFields();
    d->SetCursor(0);
    // The links hear of the close only if the data set was open.
    if (was)
        d->NotifyActive();
}

bool TClientDataSet::Active() const {
    return d->State != dsInactive;
}

void TClientDataSet::EmptyDataSet() {
    d->CheckActive();
    // A pending edit is dropped, not posted, and the change log goes with the records, so
    // CancelUpdates cannot bring them back.
    Cancel();
    d->Store.Reset(int(d->Defs.size()));
    d->Recs.clear();
    d->ClearLog();
    d->RebuildAllViews();
}

int TClientDataSet::FieldCount() const {
    d->SyncClosedFields();
    return int(d->Fields.size());
}

TField* TClientDataSet::Fields(int index) const {
    d->SyncClosedFields();
    if (index < 0 || index >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return d->Fields[size_t(index)];
}

TField* TClientDataSet::AddField(const QString& name, TFieldType type, int size) {
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot add the field '%1' to an open dataset").arg(name));
    if (name.trimmed().isEmpty() || type == ftUnknown)
        throw EDatabaseError(QStringLiteral("A field needs a name and a type"));
    // Field names must be unique without regard to case.
    if (FieldDefs.IndexOf(name) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    FieldDefs.Add(name, type, size);
    d->Declared = true;
    d->BindFields();
    // The new field is last in Fields, as it is last in FieldDefs.
    return d->Fields.back();
}

bool TClientDataSet::FieldsDeclared() const {
    return d->Declared;
}

void TClientDataSet::OpenRows(std::vector<TFieldDef> defs, TRowStore store) {
    d->Open(std::move(defs), std::move(store));
}

TField* TClientDataSet::FindField(const QString& name) const {
    if (!Active()) {
        d->SyncClosedFields();
        for (TField* f : d->Fields)
            if (sameFieldName(f->FName, name))
                return f;
        return nullptr;
    }
    const int f = d->FindField(name);
    // While open, positions in Defs and in Fields match, since BindFields lists Defs in order.
    return f < 0 ? nullptr : d->Fields[size_t(f)];
}

TField* TClientDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f)
        throw EDatabaseError(msgFieldNotFound(name));
    return f;
}

int TClientDataSet::RecordCount() const {
    return d->ViewCount();
}

int TClientDataSet::RecNo() const {
    // 0 when the view is empty.
    return d->Cur + 1;
}

void TClientDataSet::SetRecNo(int recNo) {
    d->CheckBrowseMode();
    d->SetCursor(recNo - 1);
}

bool TClientDataSet::Eof() const {
    return d->EofFlag;
}

bool TClientDataSet::Bof() const {
    return d->BofFlag;
}

void TClientDataSet::First() {
    d->CheckBrowseMode();
    d->SetCursor(0);
    // SetCursor cleared the flags, so Bof is set again: the cursor is on the first record.
    d->BofFlag = true;
}

void TClientDataSet::Last() {
    d->CheckBrowseMode();
    d->SetCursor(d->ViewCount() - 1);
    d->EofFlag = true;
}

void TClientDataSet::Next() {
    MoveBy(1);
}

void TClientDataSet::Prior() {
    MoveBy(-1);
}

int TClientDataSet::MoveBy(int distance) {
    d->CheckBrowseMode();
    // At the edge in the direction of travel nothing moves and 0 is returned, so Next right after
    // Last returns 0.
    if (distance == 0 || (distance > 0 && d->EofFlag) || (distance < 0 && d->BofFlag))
        return 0;
    const int n = d->ViewCount();
    // The target is computed in 64 bits, so a large distance cannot overflow. For 5 records with
    // Cur 3, MoveBy(10) stops on the last record, sets Eof and returns 1.
    const qint64 target = qint64(d->Cur) + distance;
    const int from = d->Cur;
    d->SetCursor(int(std::clamp<qint64>(target, 0, n - 1)));
    if (target >= n)
        d->EofFlag = true;
    else if (target < 0)
        d->BofFlag = true;
    return d->Cur - from;
}

TDataSetState TClientDataSet::State() const {
    return d->State;
}

void TClientDataSet::Append() {
    d->CheckBrowseMode();
    // The new record will go after all the others.
    d->StartEditing(dsInsert, int(d->Recs.size()));
}

void TClientDataSet::Insert() {
    d->CheckBrowseMode();
    // The new record takes the current record's place, pushing it back; in an empty view it goes
    // at the end.
    d->StartEditing(dsInsert, d->Cur >= 0 ? d->RecAt(d->Cur) : int(d->Recs.size()));
}

void TClientDataSet::Edit() {
    d->CheckActive();
    if (d->Editing())
        return;
    // Edit on an empty view starts an insert instead.
    if (d->Cur < 0) {
        Insert();
        return;
    }
    d->StartEditing(dsEdit, d->RecAt(d->Cur));
}

void TClientDataSet::Post() {
    d->CheckActive();
    if (!d->Editing())
        return;
    Impl::TChangeScope change(*d);
    // Required fields are checked before any row is written, so a failure leaves the edit open and
    // nothing stored.
    for (size_t f = 0; f < d->Defs.size(); ++f)
        if (d->Defs[f].Required && !d->Buffer[f].isValid())
            throw EDatabaseError(msgRequired(d->Defs[f].Name));
    // Every post writes a new row, edits included; the old row stays for the change log.
    const int row = d->Store.AddRow();
    for (size_t f = 0; f < d->Defs.size(); ++f)
        StoreValue(d->Store, d->Defs[f], row, int(f), d->Buffer[f]);
    const int rec = d->EditRec;
    const bool inserted = d->State == dsInsert;
    // Visibility is judged on the new row before Recs changes; in a view that only sorts, Accepts
    // passes every row.
    const bool visible = d->ViewAll || d->Accepts(row);
    d->LogChange();
    if (inserted) {
        d->Recs.insert(d->Recs.begin() + rec, row);
        d->ApplyUnlogged(-1, row, rec);
    } else {
        const int old = d->Recs[size_t(rec)];
        d->Recs[size_t(rec)] = row;
        d->ApplyUnlogged(old, row, rec);
    }
    d->State = dsBrowse;
    d->Buffer.clear();
    d->PlaceInView(rec, inserted, d->Cur, visible);
}

void TClientDataSet::Cancel() {
    // Does nothing outside edit or insert, and raises nothing on a closed data set.
    if (!d->Editing())
        return;
    d->State = dsBrowse;
    d->Buffer.clear();
}

void TClientDataSet::Delete() {
    d->CheckActive();
    // Deleting during an insert only drops the new record.
    if (d->State == dsInsert) {
        Cancel();
        return;
    }
    // An unposted edit is dropped before the record is deleted.
    Cancel();
    if (d->Cur < 0)
        throw EDatabaseError(msgEmpty());
    Impl::TChangeScope change(*d);
    const int rec = d->RecAt(d->Cur);
    const int old = d->Recs[size_t(rec)];
    d->LogChange();
    d->Recs.erase(d->Recs.begin() + rec);
    d->ApplyUnlogged(old, -1, rec);
    if (!d->ViewAll) {
        // The record leaves the view, and view entries after it are renumbered.
        d->View.erase(d->View.begin() + d->Cur);
        for (int& r : d->View)
            if (r > rec)
                --r;
    }
    // Clamps the cursor to the shorter view; the change scope tells the links.
    d->SetCursor(d->Cur);
}

void TClientDataSet::AppendRecord(const QVariantList& values) {
    d->CheckActive();
    // More values than fields raise before any edit starts; fewer leave the remaining fields null.
    if (values.size() > FieldCount())
        throw EDatabaseError(
            QStringLiteral("%1 values given for %2 fields").arg(values.size()).arg(FieldCount()));
    // Append first posts or drops an edit in progress.
    Append();
    try {
        for (qsizetype i = 0; i < values.size(); ++i)
            d->Fields[size_t(i)]->SetValue(values[i]);
        Post();
    } catch (...) {
        // Any failure cancels the new record, so no partial record is posted, and the exception is
        // raised again.
        Cancel();
        throw;
    }
}

int TClientDataSet::ChangeCount() const {
    return d->Changes;
}

void TClientDataSet::MergeChangeLog() {
    d->CheckBrowseMode();
    d->ClearLog();
    // With the copy gone, rows no record uses may be dropped.
    d->Compact();
}

void TClientDataSet::CancelUpdates() {
    d->CheckActive();
    Cancel();
    // Without a kept copy no change was logged and Recs stays; rows posted since remain in Store
    // until compacted.
    if (d->BaseKept)
        d->Recs = std::move(d->Base);
    d->ClearLog();
    d->RebuildAllViews();
}

bool TClientDataSet::Locate(const QString& keyFields, const QVariantList& values, bool caseInsensitive,
                            bool partialKey) {
    d->CheckBrowseMode();
    const QStringList names = splitNames(keyFields);
    // Key names are separated by ';', and each needs exactly one value.
    if (names.isEmpty() || names.size() != values.size())
        throw EDatabaseError(QStringLiteral("Locate needs one value per key field (%1 fields, %2 values)")
                                 .arg(names.size())
                                 .arg(values.size()));
    struct TKey {
        int Field;
        QVariant Value;
        bool IsText;
    };
    std::vector<TKey> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int f = FieldByName(names[i])->Index();
        const TFieldDef& def = d->Defs[size_t(f)];
        const bool isText = def.DataType == ftString || def.DataType == ftWideString;
        QVariant v;
        try {
            // Text fields compare with the key's text as given; other fields with the key
            // converted to the field's type.
            v = isText && !isNullVariant(values[i]) ? QVariant(variantText(values[i]))
                                                    : toFieldValue(def, values[i]);
        } catch (const Exception&) {
            return false; // no record can hold a value that does not fit the field
        }
        keys.push_back({f, v, isText});
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Searches the view from its first record and stops at the first match; the cursor moves only
    // on a match.
    for (int v = 0; v < d->ViewCount(); ++v) {
        const int row = d->RowAt(v);
        bool match = true;
        for (const TKey& k : keys) {
            const bool null = d->Store.IsNull(row, k.Field);
            // A null key matches only a null cell, and a null cell only a null key.
            if (!k.Value.isValid() || null) {
                match = !k.Value.isValid() && null;
            } else if (k.IsText) {
                const QStringView text = d->Store.Text(row, k.Field);
                const QString key = k.Value.toString();
                // partialKey applies to text fields only: the stored text must begin with the key.
                match = partialKey ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
            } else {
                // Other types compare as the QVariant values CellValue gives for the field.
                match = CellValue(d->Store, d->Defs[size_t(k.Field)], row, k.Field) == k.Value;
            }
            if (!match)
                break;
        }
        if (match) {
            d->SetCursor(v);
            return true;
        }
    }
    return false;
}

void TClientDataSet::SetFilter(std::function<bool(const TClientDataSet&)> filter) {
    if (Active())
        d->CheckBrowseMode();
    // The new filter is swapped in and the view rebuilt; if the filter raises, the old one is
    // swapped back, and the view was never replaced.
    std::swap(d->Filter, filter);
    if (Active() && d->FilterOn) {
        try {
            // The cursor goes to the first record of the new view.
            d->RebuildView(false);
        } catch (...) {
            std::swap(d->Filter, filter);
            throw;
        }
    }
}

void TClientDataSet::SetFiltered(bool filtered) {
    if (Active())
        d->CheckBrowseMode();
    // No rebuild when the setting does not change.
    if (d->FilterOn == filtered)
        return;
    d->FilterOn = filtered;
    if (Active()) {
        try {
            d->RebuildView(false);
        } catch (...) {
            d->FilterOn = !filtered;
            throw;
        }
    }
}

bool TClientDataSet::Filtered() const {
    return d->FilterOn;
}

void TClientDataSet::SetFilterText(const QString& text) {
    // The text is parsed and, while open, bound before anything is replaced, so a text that does
    // not fit the structure raises and the old filter stays. On a closed data set, binding waits
    // for the next open.
    auto expr = std::make_shared<const TFilterExpression>(text);
    TBoundFilter bound;
    if (Active()) {
        d->CheckBrowseMode();
        if (!expr->Empty())
            bound = expr->Bind(d->Defs, d->Store);
    }
    std::swap(d->FilterExpr, expr);
    std::swap(d->RowFilter, bound);
    if (Active() && d->FilterOn) {
        try {
            // Unlike SetFilter and SetFiltered, this keeps the cursor on its record when the new
            // view still shows it.
            d->RebuildView(true);
        } catch (...) {
            std::swap(d->FilterExpr, expr);
            std::swap(d->RowFilter, bound);
            throw;
        }
    }
}

QString TClientDataSet::FilterText() const {
    return d->FilterExpr ? d->FilterExpr->Text() : QString();
}

const QList<TIndexDef>& TClientDataSet::IndexDefs() const {
    return d->IndexDefList;
}

void TClientDataSet::AddIndex(const QString& name, const QString& fields, const QString& descFields,
                              bool caseInsensitive) {
    // Index names must be unique without regard to case.
    for (const TIndexDef& def : d->IndexDefList)
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("Index '%1' already exists").arg(name));
    // Field names are checked only while open; adding an index does not change the order until
    // SetIndexName selects it.
    if (Active())
        for (const QString& f : splitNames(fields))
            FieldByName(f);
    d->IndexDefList.append({name, fields, descFields, caseInsensitive});
}

void TClientDataSet::DeleteIndex(const QString& name) {
    for (qsizetype i = 0; i < d->IndexDefList.size(); ++i)
        if (d->IndexDefList[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            d->IndexDefList.removeAt(i);
            // Deleting the index in use returns the data set to record order.
            if (d->CurrentIndexName.compare(name, Qt::CaseInsensitive) == 0)
                SetIndexFieldNames(QString());
            return;
        }
    throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
}

void TClientDataSet::SetIndexName(const QString& name) {
    if (name.isEmpty()) {
        SetIndexFieldNames(QString());
        return;
    }
    for (const TIndexDef& def : d->IndexDefList)
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0) {
            // SetIndexFieldNames clears the current index name, so the name is set after that
            // call.
            SetIndexFieldNames(def.Fields, def.DescFields, def.CaseInsensitive);
            d->CurrentIndexName = def.Name;
            return;
        }
    throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
}

QString TClientDataSet::IndexName() const {
    return d->CurrentIndexName;
}

void TClientDataSet::AddDataLink(TDataLink* link) {
    // Null links and links already attached are ignored.
    if (link && std::find(d->Links.begin(), d->Links.end(), link) == d->Links.end())
        d->Links.push_back(link);
}

void TClientDataSet::RemoveDataLink(TDataLink* link) {
    d->Links.erase(std::remove(d->Links.begin(), d->Links.end(), link), d->Links.end());
}

void TClientDataSet::DisableControls() {
    ++d->DisableCount;
}

void TClientDataSet::EnableControls() {
    // An EnableControls without a matching DisableControls is ignored; only the call that ends the
    // outermost disable sends what is pending.
    if (d->DisableCount == 0 || --d->DisableCount > 0)
        return;
    const bool active = std::exchange(d->PendingActive, false);
    const bool change = std::exchange(d->PendingChange, false);
    // When both are pending, only ActiveChanged is sent.
    if (active)
        d->NotifyActive();
    else if (change)
        d->NotifyChanged();
}

bool TClientDataSet::ControlsDisabled() const {
    return d->DisableCount > 0;
}

void TClientDataSet::SetIndexFieldNames(const QString& fields, const QString& descFields,
                                        bool caseInsensitive) {
    d->CurrentIndexName.clear();
    if (Active()) {
        // While open, a pending edit is settled and every name checked first, so an unknown name
        // raises and the order stays. On a closed data set the names are kept and resolved at
        // open.
        d->CheckBrowseMode();
        for (const QString& name : splitNames(fields))
            FieldByName(name);
    }
    d->IndexNames = fields;
    d->IndexDesc = descFields;
    d->IndexCaseInsensitive = caseInsensitive;
    if (Active()) {
        d->ResolveSortKeys();
        // The cursor stays on its record in the new order.
        d->RebuildView(true);
    }
}

QString TClientDataSet::IndexFieldNames() const {
    return d->IndexNames;
}

bool IsNumericType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftBCD:
        return true;
    default:
        return false;
    }
}

QString DisplayText(const TField& field, const QVariant& value) {
    if (!value.isValid())
        return QString();
    // A numeric field with a DisplayFormat goes through FormatFloat; a format without '0' or '#'
    // is shown as it stands, in place of the number.
    if (IsNumericField(&field) && !field.DisplayFormat.isEmpty()) {
        const QString& f = field.DisplayFormat;
        if (!f.contains(QLatin1Char('0')) && !f.contains(QLatin1Char('#')))
            return f;
        return FormatFloat(f, value.toDouble());
    }
    TFieldDef def;
    def.DataType = field.DataType();
    // Other fields get valueText for their type, the same text AsString gives.
    return valueText(def, value);
}

QVariant ConvertFieldValue(const TFieldDef& def, const QVariant& value) {
    return toFieldValue(def, value);
}

QVariant TClientDataSet::RecordValue(int record, int field) const {
    // A record outside the view or a field outside the list gives null.
    if (record < 0 || record >= d->ViewCount() || field < 0 || field >= FieldCount())
        return QVariant();
    // In edit mode the current record reads from the edit buffer, so a grid shows the unposted
    // values; a record being inserted is not in the view yet.
    if (d->State == dsEdit && record == d->Cur)
        return d->Buffer[size_t(field)];
    return CellValue(d->Store, d->Defs[size_t(field)], d->RowAt(record), field);
}

double TClientDataSet::FieldSum(int field) const {
    if (!Active() || field < 0 || field >= int(d->Defs.size()))
        return 0;
    const TFieldType type = d->Defs[size_t(field)].DataType;
    const bool isFloat = type == ftFloat || type == ftBCD;
    if (!isFloat && type != ftSmallint && type != ftInteger && type != ftLargeint)
        return 0;
    // While editing, the sum goes through RecordValue, so the current record counts with its
    // unposted values; a null adds 0.
    if (d->Editing())
        return [&] {
            double sum = 0;
            for (int r = 0; r < RecordCount(); ++r)
                sum += RecordValue(r, field).toDouble();
            return sum;
        }();
    double sum = 0;
    const auto add = [&](int row) {
        if (!d->Store.IsNull(row, field))
            sum += isFloat ? d->Store.Float(row, field) : double(d->Store.Int(row, field));
    };
    // Order does not change a sum: without a filter the records are read in their stored order.
    if (!(d->FilterOn && (d->Filter || d->RowFilter))) {
        // Without a filter every record is in the view, so Recs is summed directly in stored
        // order.
        for (int row : d->Recs)
            add(row);
    } else {
        const int n = d->ViewCount();
        for (int v = 0; v < n; ++v)
            add(d->RowAt(v));
    }
    return sum;
}
