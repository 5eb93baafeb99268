/*
 * Validates and steps YYYYMM periods and YYYYMMDD dates, names month tables, and runs SQL scripts
 * from the host's Qt resources to build the schema, lookup indexes and per-month tables. Month
 * tables come from month.sql with the period written into its table names. On a read-only file
 * they are created only when one is lacking, in TSqliteDb::StandInSchema through
 * ExecStandInScript.
 */
#include "HostSchema.h"

#include <QFile>
#include <QRegularExpression>

// Registers the host resource bundle before each script read so the :/host/sql/ paths resolve.
static void initHostResources() {
    Q_INIT_RESOURCE(host);
}

namespace {

// Gives day one of the period's month; month digits outside 01 to 12 give an invalid date, as in
// "202413".
QDate periodStart(const QString& period) {
    return QDate(period.left(4).toInt(), period.mid(4, 2).toInt(), 1);
}

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool IsPeriod(const QString& text) {
    return text.size() == 6 && allDigits(text) && periodStart(text).isValid();
}

QString PeriodOf(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMM"));
}

// Expects a valid period: "202401" steps back across the year to "202312".
QString PreviousPeriod(const QString& period) {
    return PeriodOf(periodStart(period).addMonths(-1));
}

QString NextPeriod(const QString& period) {
    return PeriodOf(periodStart(period).addMonths(1));
}

// Requires ASCII digits and a real day, so "20230229" is rejected.
bool IsDateText(const QString& text) {
    return text.size() == 8 && allDigits(text) &&
           QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

QString MonthTable(const QString& period, const QString& suffix) {
    return QStringLiteral("tb") + period + suffix;
}

QString HostScript(const QString& name) {
    initHostResources();
    QFile f(QStringLiteral(":/host/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw EHostError(QStringLiteral("missing resource ") + name);
    return QString::fromUtf8(f.readAll());
}

void CreateHostSchema(TSqliteDb& db) {
    db.ExecScript(HostScript(QStringLiteral("schema.sql")));
    CreateLookupIndexes(db);
}

void CreateLookupIndexes(TSqliteDb& db) {
    db.ExecScript(HostScript(QStringLiteral("indexes.sql")));
}

void CreateMonthTables(TSqliteDb& db, const QString& period) {
    if (!IsPeriod(period))
        return;
    QString script = HostScript(QStringLiteral("month.sql"));
    // Every tb000000 in the script becomes tb plus the period, e.g. tb202403 for period 202403.
    script.replace(QStringLiteral("tb000000"), QStringLiteral("tb") + period);
    if (!db.IsReadOnly()) {
        db.ExecScript(script);
        return;
    }
    // A month the file lacks reads as a month without bills.
    static const QRegularExpression created(QStringLiteral("CREATE TABLE IF NOT EXISTS (\\w+)"));
    bool lacking = false;
    // Scans the rewritten script's created table names and stops at the first one the file lacks.
    for (auto it = created.globalMatch(script); it.hasNext() && !lacking;)
        lacking = !db.TableExists(it.next().captured(1));
    if (lacking)
        db.ExecStandInScript(script.replace(
            QStringLiteral("CREATE TABLE IF NOT EXISTS "),
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1.").arg(QLatin1String(TSqliteDb::StandInSchema))));
}
