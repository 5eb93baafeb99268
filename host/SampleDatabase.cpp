/*
 * Builds the sample host database at a new path. Inside one transaction it creates the schema and
 * the month tables of the previous and the current period, then runs sample.sql after replacing
 * each ${name} with a period or a yyyyMMdd day derived from the given date. Any exception removes
 * the file before propagating.
 */
#include "HostMessages.h"
#include "HostSchema.h"
#include "HostServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// The value of a placeholder of sample.sql for the day the database is made.
QString placeholder(const QString& name, const QDate& today) {
    const QDate previous = today.addMonths(-1);
    if (name == QLatin1String("P"))
        return PeriodOf(today);
    if (name == QLatin1String("PP"))
        return PeriodOf(previous);
    if (name == QLatin1String("T"))
        return dayText(today);
    if (name == QLatin1String("YA"))
        return dayText(today.addYears(1));
    // D and Q name a day of the current and the previous month, clamped: with today 2024-03-15,
    // ${D20} gives 20240315 (never later than today) and ${Q31} gives 20240229.
    static const QRegularExpression day(QStringLiteral("^([DQ])(\\d{1,2})$"));
    const auto m = day.match(name);
    if (m.hasMatch()) {
        const int n = m.captured(2).toInt();
        if (m.captured(1) == QLatin1String("D"))
            return dayText(QDate(today.year(), today.month(), qBound(1, n, today.day())));
        return dayText(QDate(previous.year(), previous.month(), qBound(1, n, previous.daysInMonth())));
    }
    throw EHostError(QStringLiteral("sample.sql: unknown placeholder ${%1}").arg(name));
}

} // namespace

void CreateSampleDatabase(const QString& path, const QDate& today) {
    if (QFileInfo::exists(path))
        throw EHostError(HostMsg::DatabaseOpenFailed.arg(path, HostMsg::SampleTargetExists));
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        TSqliteDb db(path, true);
        TTransaction transaction(db);
        CreateHostSchema(db);
        CreateMonthTables(db, PeriodOf(today.addMonths(-1)));
        CreateMonthTables(db, PeriodOf(today));

        QString script = HostScript(QStringLiteral("sample.sql"));
        static const QRegularExpression token(QStringLiteral("\\$\\{(\\w+)\\}"));
        QString filled;
        qsizetype at = 0;
        for (auto it = token.globalMatch(script); it.hasNext();) {
            const auto m = it.next();
            filled += script.mid(at, m.capturedStart() - at) + placeholder(m.captured(1), today);
            at = m.capturedEnd();
        }
        filled += script.mid(at);
        db.ExecScript(filled);
        transaction.Commit();
    } catch (...) {
        // The try block's database and transaction are already destroyed when this handler runs,
        // so the file is closed when it is removed.
        QFile::remove(path);
        throw;
    }
}
