// The number conversions and SqlNumber on any text: SqlNumber takes exactly the texts that convert,
// and what it returns is a SQL number that SQLite reads as the value converted; integers and
// floats written by the conversions read back as the same value.
#include "SysUtils.h"
#include "global.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what, const QString& text) {
    if (!ok) {
        std::fprintf(stderr, "NumberFuzz: %s: '%s'\n", what, text.toUtf8().constData());
        std::abort();
    }
}

// The value of "select <literal>" on SQLite; false when SQLite does not read it as one number.
bool sqliteValue(const QString& literal, double& value) {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        return d;
    }();
    const QByteArray sql = "select " + literal.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, &tail) == SQLITE_OK && st &&
              *tail == 0 && sqlite3_column_count(st) == 1 && sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        const int type = sqlite3_column_type(st, 0);
        ok = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
        value = sqlite3_column_double(st, 0);
    }
    sqlite3_finalize(st);
    return ok;
}

bool close(double a, double b) {
    return a == b || std::fabs(a - b) <= 1e-13 * std::max(std::fabs(a), std::fabs(b)) ||
           (std::fabs(a) < 1e-300 && std::fabs(b) < 1e-300);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    double v = 0;
    const bool converts = TryStrToFloat(text, v);
    QString sql;
    try {
        sql = SqlNumber(text, QStringLiteral("数量"));
    } catch (const Exception&) {
        check(!converts, "SqlNumber refused a number", text);
    }
    if (converts) {
        check(!sql.isEmpty(), "SqlNumber returned nothing", text);
        double back = 0;
        check(TryStrToFloat(sql, back) && back == v, "SqlNumber changed the value", text);
        double onSqlite = 0;
        check(sqliteValue(sql, onSqlite), "SQLite does not read the SqlNumber text as a number", text);
        check(close(onSqlite, v), "SQLite reads another value", text);
        check(TryStrToFloat(QString::number(v, 'g', 17), back) && back == v, "a float does not read back",
              text);
    }

    qint64 i = 0;
    if (TryStrToInt64(text, i)) {
        qint64 again = 0;
        check(TryStrToInt64(IntToStr(i), again) && again == i, "an integer does not read back", text);
        check(StrToInt64Def(text, ~i) == i, "StrToInt64Def disagrees", text);
    }
    return 0;
}
