#pragma once
// Query results as the module receives them: data packets and recordsets.

#include "ClientDataSet.h"
#include "HostAbi.h"
#include "HostDatabase.h"

#include <QByteArray>
#include <QHash>

#include <memory>

// The data packet of a result. A column name that repeats is dropped after its first occurrence,
// as the module resolves names to their first occurrence anyway.
QByteArray PacketFromResult(const TSqlResult& result);
// The same packet of a result read column by column.
QByteArray PacketFromColumns(TSqlColumns result);

// A recordset over a result read column by column (one reference held by the caller's TRecordsetRef);
// it hands its columns over whole.
TRecordsetRef RecordsetFromColumns(TSqlColumns result);

// A stored value in the type of a packet field; null stays null.
QVariant ValueForField(const QVariant& value, TFieldType type);

// A record of a packet or a result, its values by lower-case field name. The records of one packet
// or result share their names and one block of values, so that reading many takes no allocation
// per value.
class THostRecord {
public:
    // The value of the field of that lower-case name; invalid when there is no such field.
    const QVariant& value(const QString& name) const;
    // The lower-case field names, each once.
    const QStringList& keys() const;

private:
    friend class THostRecordsMaker;
    struct TBlock;
    std::shared_ptr<const TBlock> FBlock;
    qsizetype FFirst = 0; // the record's first value in the block
};
using THostRecords = QList<THostRecord>;

// The records of a data set from its first on; of fields whose names differ only in case the first
// is kept.
THostRecords RecordsOfDataSet(TClientDataSet& dataSet);
// The rows of a result; of columns whose names differ only in case the last one's value is kept.
THostRecords RecordsOfResult(const TSqlResult& result);
