#pragma once
// Query results as the module receives them: data packets and recordsets.

#include "ClientDataSet.h"
#include "HostAbi.h"
#include "HostDatabase.h"

#include <QByteArray>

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
