#pragma once
// Module SELECT texts run through the dialect adapter: each case's text in both dialects, its row
// count and the values of its first row.

#include "HostDatabase.h"
#include "SqlDialect.h"

#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

struct TSqlCase {
    QString Name;
    QString SqlServer; // the text sent when the host reports SQLSERVER
    QString Db2;       // the DB2 text; empty: the same text in both dialects; SqlServerOnly: none
    int Rows;
    QList<QPair<QString, QString>> FirstRow; // column and value of the first row
};

// A text that exists only in its SQL Server form; DB2 refuses it (see the refusal test).
inline const QString SqlServerOnly = QStringLiteral("-");

inline void RunSqlCases(TSqliteDb& db, const QList<TSqlCase>& cases) {
    for (const TSqlCase& c : cases) {
        for (const TSqlDialect dialect : {TSqlDialect::SqlServer, TSqlDialect::Db2}) {
            const bool db2 = dialect == TSqlDialect::Db2;
            if (db2 && c.Db2 == SqlServerOnly)
                continue;
            const QString text = db2 && !c.Db2.isEmpty() ? c.Db2 : c.SqlServer;
            SCOPED_TRACE(c.Name.toStdString() + (db2 ? " (DB2)" : " (SQL Server)"));
            TSqlResult r;
            try {
                r = RunModuleQuery(db, text, dialect);
            } catch (const Exception& e) {
                ADD_FAILURE() << e.Message().toStdString();
                continue;
            }
            ASSERT_EQ(r.Rows.size(), c.Rows);
            for (const auto& [column, value] : c.FirstRow) {
                ASSERT_GE(r.ColumnIndex(column), 0) << column.toStdString();
                EXPECT_EQ(r.Value(0, column).toString(), value) << column.toStdString();
            }
        }
    }
}

// AdaptSql, which hands a text that holds nothing to adapt back as it is, answers as the full
// adaptation does, in both dialects.
inline void ExpectAdaptedAsFully(const QString& text) {
    for (const TSqlDialect dialect : {TSqlDialect::SqlServer, TSqlDialect::Db2}) {
        SCOPED_TRACE(text.toStdString() + (dialect == TSqlDialect::Db2 ? " (DB2)" : " (SQL Server)"));
        const TAdaptedSql quick = AdaptSql(text, dialect);
        const TAdaptedSql full = AdaptSqlFully(text, dialect);
        EXPECT_EQ(quick.Condition, full.Condition);
        EXPECT_EQ(quick.Sql, full.Sql);
        EXPECT_EQ(quick.ElseSql, full.ElseSql);
    }
}
