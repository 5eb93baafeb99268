#pragma once
// The SQL of the detail and summary query: the month-table template of each mode in each dialect and
// the outer query that sums the month copies again.

#include <QString>
#include <QStringList>

// What one run of the query asks for.
struct TBillSearchRequest {
    QString DbType; // "SQLSERVER" or "DB2"
    int Mode = 0;   // 0 detail, 1 goods, 2 bill, 3 bill maker, 4 bill date, 5 posting date, 6 department,
                    // 7 supplier
    bool ByBatch = false;   // goods summary also per batch and production date
    bool BySubCode = false; // goods summary also per sub-code
    QString StartDate;      // YYYYMMDD
    QString EndDate;        // YYYYMMDD
    QString Condition;      // the condition dialog's text, trimmed; empty for none
};

constexpr int BillSearchModeCount = 8;

// The modes as the mode box lists them, and the report title of each.
const QStringList& BillSearchModeNames();
const QStringList& BillSearchReportTitles();

// True for the database kinds the query has SQL for.
bool BillSearchDialectKnown(const QString& dbType);

// The month-table template of the mode (select list, FROM, WHERE, condition, group clause).
QString BillSearchInnerSql(const TBillSearchRequest& request);
// The full query: the template over every month of the range joined by " Union All ", inside the
// mode's outer query. The dialect must be known.
QString BuildBillSearchSql(const TBillSearchRequest& request);
