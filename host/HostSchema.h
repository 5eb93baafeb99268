#pragma once
// The host's tables: the schema of a new database, the month tables, and periods.

#include "HostDatabase.h"

#include <QDate>
#include <QString>

// A period YYYYMM of a real month.
bool IsPeriod(const QString& text);
QString PeriodOf(const QDate& date);
QString PreviousPeriod(const QString& period);
QString NextPeriod(const QString& period);
// A date YYYYMMDD of a real day.
bool IsDateText(const QString& text);

// The name of a month table: "tb" + period + suffix ("_spgjzb").
QString MonthTable(const QString& period, const QString& suffix);

// A script of the host's resources (schema.sql, indexes.sql, month.sql, sample.sql).
QString HostScript(const QString& name);

void CreateHostSchema(TSqliteDb& db);
// Adds the indexes of code lookups to a database that lacks them.
void CreateLookupIndexes(TSqliteDb& db);
// Creates the month tables of the period when they are missing; on a file opened for reading, empty
// tables that stand in for them.
void CreateMonthTables(TSqliteDb& db, const QString& period);
