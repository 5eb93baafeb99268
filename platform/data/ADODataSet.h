#pragma once
// TADODataSet: the data set of a host recordset. It reads the recordset from the first row to the end
// into its own rows and then works as a client data set (cursor, fields, filter, locate); its order is
// the ADO Sort text.

#include "ClientDataSet.h"
#include "HostAbi.h"

class TADODataSet : public TClientDataSet {
public:
    // Opens on the recordset's rows. With declared fields (AddField, and definitions added to FieldDefs
    // after it) the data set has those, in their order, bound to the recordset's columns by name; a field the
    // recordset lacks raises EDatabaseError and leaves the data set as it was. Without, it has every column
    // of the recordset. A null recordset closes the data set.
    void SetRecordset(IRecordset* recordset);
    // The same, given the caller's reference: when it was the recordset's only one, the data set takes
    // the recordset's columns over instead of copying them.
    void SetRecordset(TRecordsetRef recordset);

    // "f_a ASC,f_b DESC" (ASC when no direction is given); empty: the recordset's order. A text naming a
    // missing field or a direction that is neither raises EDatabaseError and keeps the order.
    QString Sort() const { return FSort; }
    void SetSort(const QString& sort);

private:
    QString FSort;
};

// The data set type of a recordset column.
TFieldType RecordsetFieldType(IRecordset::TFieldKind kind);
