/*
 * Builds the enlarged goods database the goods benchmarks open. MakeDatabase first lays down the
 * host's sample database, then writes 200,000 extra goods rows through one prepared insert inside
 * a single transaction. Exec is the helper for the plain statements: any SQL error ends the
 * process with a fatal message. A fixed random seed means every run writes the same codes, names
 * and prices.
 */
#pragma once
// The reference host's sample database enlarged by 200,000 goods, for the benchmarks.
#include "HostServer.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

inline constexpr int Goods = 200000;
inline const QDate Day(2024, 3, 15);

inline void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // qFatal aborts the process, so a half-built database never reaches a benchmark.
        qFatal("%s: %s", sql, error);
    }
}

// The sample database with 200,000 more goods (about a third of them with 牛奶 in their names)
// and the stock column off.
inline QString MakeDatabase(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("goods.db"));
    CreateSampleDatabase(path, Day);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // A single transaction around all the inserts commits once, rather than once per row.
    Exec(db, "begin");
    Exec(db, "update tbSysMsg set f_csz='0' where f_csmc='lxckkc'");
    sqlite3_stmt* st = nullptr;
    // Origin, unit and the last four columns are fixed in the SQL text; only the six placeholders
    // change from row to row.
    sqlite3_prepare_v2(
        db,
        "insert into tbspda (f_spbm, f_spmc, f_sphh, f_spcd, f_ggxh, f_jldw, f_sccsbm, f_xsdj, "
        "f_jb, f_mj, f_phhs, f_zmqy) values (?, ?, ?, '杭州', ?, '个', ?, ?, 2, 1, 0, 0)",
        -1, &st, nullptr);
    const QStringList brands = {QStringLiteral("光明"),   QStringLiteral("伊利"), QStringLiteral("蒙牛"),
                                QStringLiteral("康师傅"), QStringLiteral("统一"), QStringLiteral("旺旺")};
    const QStringList kinds = {QStringLiteral("纯牛奶"), QStringLiteral("酸奶"), QStringLiteral("方便面"),
                               QStringLiteral("饼干"),   QStringLiteral("果汁"), QStringLiteral("牛奶片"),
                               QStringLiteral("矿泉水"), QStringLiteral("薯片"), QStringLiteral("花生牛奶")};
    // The fixed seed 7 gives the same sequence of names, models, suppliers and prices on every
    // run.
    QRandomGenerator random(7);
    for (int i = 0; i < Goods; ++i) {
        // Each code is 9 followed by the row index padded to seven digits: row 42 gives 90000042.
        // The codes run from 90000000 to 90199999.
        const QByteArray code = QStringLiteral("9%1").arg(i, 7, 10, QLatin1Char('0')).toUtf8();
        const QByteArray name = (brands[random.bounded(brands.size())] + kinds[random.bounded(kinds.size())] +
                                 QString::number(random.bounded(1000)) + QStringLiteral("型"))
                                    .toUtf8();
        const QByteArray article = QStringLiteral("A%1").arg(i).toUtf8();
        const QByteArray model = QStringLiteral("%1g").arg(50 + random.bounded(950)).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because these byte arrays end with the loop
        // body. The literals bound on 678 live for the whole program, so SQLITE_STATIC serves for
        // them.
        sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, article.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, model.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, random.bounded(2) ? "301" : "302", -1, SQLITE_STATIC);
        // Prices run from 0.00 to 99.99 in steps of 0.01.
        sqlite3_bind_double(st, 6, random.bounded(10000) / 100.0);
        if (sqlite3_step(st) != SQLITE_DONE)
            qFatal("insert: %s", sqlite3_errmsg(db));
        // Resetting lets the same prepared statement insert the next row; each bind call replaces
        // the previous row's values.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec(db, "commit");
    sqlite3_close(db);
    return path;
}
