#pragma once
// TClientDataSet: an in-memory data set that loads and writes XML data packets
// (DATAPACKET Version="2.0"). Fields are found by name without regard to case; a repeated column
// name resolves to its first occurrence. Every value may be null (a null field is an absent
// attribute in the packet).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

enum TFieldType {
    ftUnknown,
    ftString,     // packet "string", with WIDTH in bytes (code page 936)
    ftWideString, // packet "string.uni", WIDTH in bytes (two per character)
    ftSmallint,   // "i2"
    ftInteger,    // "i4"
    ftLargeint,   // "i8"
    ftFloat,      // "r8"
    ftBCD,        // "fixed", with DECIMALS and WIDTH
    ftBoolean,    // "boolean"
    ftDate,       // "date"
    ftDateTime,   // "dateTime"
    ftBlob,       // "bin.hex"
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TClientDataSet;
struct TRowStore;

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftString;
    // Byte width of string fields (0: any width; the packet then gives the widest value); digits of
    // fixed fields.
    int Size = 0;
    int Precision = 0; // decimals of fixed fields
    bool Required = false;
    QString DisplayLabel; // given to the field when it opens without a label of its own
    // Added at run time with the data set as its owner, beside the fields a form declares; a packet
    // loaded later keeps this mark and the label on its field of the same name.
    bool OwnedByDataSet = false;
};

class TFieldDefs {
public:
    void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    const TFieldDef& operator[](int i) const { return FItems[size_t(i)]; }
    TFieldDef& operator[](int i) { return FItems[size_t(i)]; }
    int IndexOf(const QString& name) const; // without regard to case; -1 when missing

private:
    std::vector<TFieldDef> FItems;
};

// A field of the data set's current record (the edit buffer while editing or inserting).
// A field object lives as long as its data set: reopening with a field of the same name brings the
// same object back (with its display properties); while its name is missing from the open data set
// reading or writing it raises EDatabaseError.
class TField {
public:
    const QString& FieldName() const { return FName; }
    TFieldType DataType() const { return FType; }
    int Size() const { return FSize; }
    int Index() const { return FIndex; } // -1 while not in the open data set

    bool IsNull() const;
    QVariant Value() const;   // null QVariant for null
    QString AsString() const; // "" for null; floats in the general format with "."
    int AsInteger() const;    // 0 for null; raises EConvertError when the text is no integer
    qint64 AsLargeInt() const;
    double AsFloat() const; // 0 for null
    bool AsBoolean() const;
    QDateTime AsDateTime() const; // invalid for null

    // A null QVariant clears; raises EDatabaseError outside Edit/Insert and EConvertError when the
    // value does not convert to the field's type; "" clears a field that is no string field; string
    // values are cut to the field's byte width.
    void SetValue(const QVariant& v);
    void SetAsString(const QString& v);
    void SetAsInteger(int v);
    void SetAsFloat(double v);
    void SetAsBoolean(bool v);
    void Clear();

    // Display properties the data-aware grids read.
    QString DisplayLabel;
    QString DisplayFormat;
    bool Visible = true;
    int DisplayWidth = 0;
    int Tag = 0;

private:
    friend class TClientDataSet;
    TField(TClientDataSet* owner, int index) : FOwner(owner), FIndex(index) {}
    TClientDataSet* FOwner;
    int FIndex;
    QString FName;
    TFieldType FType = ftUnknown;
    int FSize = 0;
};

// Integer, float and fixed fields: their values are numbers, not text.
bool IsNumericType(TFieldType type);
inline bool IsNumericField(const TField* field) {
    return field && IsNumericType(field->DataType());
}

// The text a control shows for a value of the field: numbers through its DisplayFormat (FormatFloat;
// a format without a digit placeholder is shown as it stands, a mask such as "*.**"); null is empty.
QString DisplayText(const TField& field, const QVariant& value);

// What a data-aware control hears from its data set (the data-source link). Calls arrive after the
// change; while controls are disabled they are held back and one DataSetChanged follows.
class TDataLink {
public:
    virtual ~TDataLink() = default;
    virtual void ActiveChanged() {}    // opened or closed
    virtual void DataSetChanged() {}   // records, filter or order changed
    virtual void DataSetScrolled() {}  // the cursor moved to another record
    virtual void DataSetDestroyed() {} // the data set is going; the link is dropped
};

struct TIndexDef {
    QString Name;
    QString Fields;     // separated by ";"
    QString DescFields; // the fields sorted descending
    bool CaseInsensitive = false;
};

class TClientDataSet {
public:
    TClientDataSet();
    virtual ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    TFieldDefs FieldDefs;

    // Structure and packets.
    void CreateDataSet(); // empty data set from FieldDefs; raises when FieldDefs is empty
    // The packet of every record in record order, whatever the filter and index (change log
    // included as merged); empty while inactive.
    QByteArray Data() const;
    // Raises EDatabaseError with a clear message on a broken packet and leaves the data set as it
    // was; an empty packet closes the data set.
    void SetData(const QByteArray& packet);
    void Close(); // inactive, no fields, no records
    bool Active() const;
    void EmptyDataSet(); // removes every record, keeps the fields

    // Declares a field while the data set is closed (a field definition and its field object). Once
    // fields are declared, FieldDefs is the structure: closed, the data set lists a field (unbound)
    // for every definition, those added to FieldDefs later too.
    TField* AddField(const QString& name, TFieldType type, int size = 0);
    bool FieldsDeclared() const;

    // Fields; while closed, the declared fields.
    int FieldCount() const;
    TField* Fields(int index) const;
    TField* FindField(const QString& name) const;   // nullptr when missing
    TField* FieldByName(const QString& name) const; // raises EDatabaseError "Field 'x' not found"

    // Cursor.
    int RecordCount() const;
    int RecNo() const; // 1-based, 0 when empty
    void SetRecNo(int recNo);
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);

    // Editing.
    TDataSetState State() const;
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Appends one record with the values in field order and posts it.
    void AppendRecord(const QVariantList& values);

    // Change log.
    int ChangeCount() const;
    void MergeChangeLog();
    void CancelUpdates();
    bool LogChanges = true;

    // Search, filter and order.
    // Fields separated by ";"; values in the same order. Options: case-insensitive, partial key.
    bool Locate(const QString& keyFields, const QVariantList& values, bool caseInsensitive = false,
                bool partialKey = false);
    // A record filter applied while Filtered is set.
    void SetFilter(std::function<bool(const TClientDataSet&)> filter);
    void SetFiltered(bool filtered);
    bool Filtered() const;
    // The filter as text (see FilterExpression.h); applies while Filtered is set, together with a
    // filter function. A text that does not parse or names a missing field raises EDatabaseError and
    // leaves filter and records as they were.
    void SetFilterText(const QString& text);
    QString FilterText() const;
    // Sorts the view by the fields named (separated by ";"), ascending unless listed in descFields;
    // stable, nulls first; strings in code page 936 byte order.
    void SetIndexFieldNames(const QString& fields, const QString& descFields = QString(),
                            bool caseInsensitive = false);
    QString IndexFieldNames() const;
    // Named indexes: IndexName selects one ("" none); setting IndexFieldNames clears it.
    const QList<TIndexDef>& IndexDefs() const;
    void AddIndex(const QString& name, const QString& fields, const QString& descFields = QString(),
                  bool caseInsensitive = false);
    void DeleteIndex(const QString& name); // raises when no index has the name
    void SetIndexName(const QString& name);
    QString IndexName() const;

    // Data-aware controls.
    void AddDataLink(TDataLink* link);
    void RemoveDataLink(TDataLink* link);
    // Nested; the last EnableControls tells the links once that the data set changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    // Raw access by record index (0-based, in view order) for grids and benchmarks.
    QVariant RecordValue(int record, int field) const;
    // The sum of a number field over the records in view (nulls count 0; other fields give 0).
    double FieldSum(int field) const;

    struct Impl;

protected:
    // Opens on rows built elsewhere (the recordset data set).
    void OpenRows(std::vector<TFieldDef> defs, TRowStore store);

private:
    friend class TField;
    std::unique_ptr<Impl> d;
};

// Disables the data set's controls for as long as it lives (nullptr: none).
class TControlsDisabled {
public:
    explicit TControlsDisabled(TClientDataSet* dataSet) : FDataSet(dataSet) {
        if (FDataSet)
            FDataSet->DisableControls();
    }
    ~TControlsDisabled() {
        if (FDataSet)
            FDataSet->EnableControls();
    }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TClientDataSet* FDataSet;
};
