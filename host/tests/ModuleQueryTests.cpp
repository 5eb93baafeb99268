// What the host runs of the module's query texts: one reading statement, the whole text of it.
#include "HostFixture.h"
#include "SqlDialect.h"

namespace {

class ModuleQueryTest : public HostFixture {
protected:
    // Forwards to RunModuleQuery on the fixture's connection, so a test sees exactly the result or
    // exception it gives; SQL Server is the default dialect.
    TSqlResult Run(const QString& sql, TSqlDialect dialect = TSqlDialect::SqlServer) {
        return RunModuleQuery(Db(), sql, dialect);
    }
    // Whether a save could still run and the connection sees only its own database.
    void ExpectConnectionUntouched() {
        EXPECT_EQ(Db().Query(QStringLiteral("PRAGMA foreign_keys")).Rows.value(0).value(0).toInt(), 1);
        EXPECT_EQ(Db().Query(QStringLiteral("PRAGMA query_only")).Rows.value(0).value(0).toInt(), 0);
        // A single row here means no ATTACH outlived a refused text.
        EXPECT_EQ(Db().Query(QStringLiteral("PRAGMA database_list")).Rows.size(), 1);
        TTransaction t(Db()); // raises when a transaction was left open
        t.Commit();
    }
};

} // namespace

TEST_F(ModuleQueryTest, RunsOnlyASingleReadingStatement) {
    // A second database file with a table of its own gives the ATTACH texts something real to
    // open.
    const QString other = Sample.FilePath(QStringLiteral("other.db"));
    TSqliteDb(other, true).Exec(QStringLiteral("create table secret (x)"));
    const QString refused[] = {
        QStringLiteral("PRAGMA query_only=1"),
        QStringLiteral("PRAGMA foreign_keys=OFF"),
        QStringLiteral("pragma table_info(tbspda)"),
        QStringLiteral("BEGIN"),
        QStringLiteral("begin immediate transaction"),
        QStringLiteral("SAVEPOINT s1"),
        QStringLiteral("ATTACH '%1' AS x").arg(other),
        QStringLiteral("/* a comment */ attach database '%1' as x").arg(other),
        QStringLiteral("explain select 1"),
        QStringLiteral("delete from tbspda"),
        QStringLiteral("with d as (select 1) delete from tbspda"),
        QStringLiteral("select 1; delete from tbspda"),
        QStringLiteral("analyze"),
        QStringLiteral("vacuum"),
        QStringLiteral("reindex"),
        QStringLiteral("create temp table t (x)"),
    };
    for (const QString& sql : refused) {
        try {
            Run(sql);
            // Reaching this line means the text ran; the loop goes on, so every refused text that
            // ran is reported.
            ADD_FAILURE() << "ran: " << sql.toStdString();
        } catch (const EHostError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("只能执行一条查询语句！")) << sql.toStdString();
        }
    }
    ExpectConnectionUntouched();
    // tbspda still has rows, so none of the delete texts ran.
    EXPECT_GT(Count(QStringLiteral("select count(*) from tbspda")), 0);

    // Leading comments, a trailing semicolon, plain and recursive CTEs, VALUES and a compound
    // select with ORDER BY are accepted; the recursive text counts 1, 2, 3 and returns max 3.
    const QString accepted[] = {
        QStringLiteral("select count(*) from tbspda"),
        QStringLiteral("  -- the goods\n select count(*) from tbspda;"),
        QStringLiteral("with n(c) as (select count(*) from tbspda) select c from n"),
        QStringLiteral(
            "with recursive r(i) as (values(1) union all select i+1 from r where i<3) select max(i) "
            "from r"),
        QStringLiteral("values (1), (2)"),
        QStringLiteral("select 1 union select 2 order by 1"),
    };
    // The row check sits inside EXPECT_NO_THROW, so a refusal and an empty result both fail,
    // naming the text.
    for (const QString& sql : accepted)
        EXPECT_NO_THROW(EXPECT_FALSE(Run(sql).Rows.isEmpty())) << sql.toStdString();
}

// NULs inside literals must reach SQLite as part of the text, in both dialects, rather than end
// it.
TEST_F(ModuleQueryTest, TextWithANulCharacterRunsWhole) {
    const QChar nul(0);
    for (const TSqlDialect dialect : {TSqlDialect::SqlServer, TSqlDialect::Db2}) {
        // Both literals keep a NUL inside them, so no row can match.
        TSqlResult r = Run(QStringLiteral("select f_spmc from tbspda where f_spbm='01") + nul +
                               QStringLiteral("0001' or f_spmc='") + nul + QStringLiteral("'"),
                           dialect);
        EXPECT_TRUE(r.Rows.isEmpty()) << "no goods has such a code or name";

        // Traced: the literal holds NUL, a, a doubled quote, NUL, NUL; the doubled quote reads as
        // one quote, giving the five characters NUL a ' NUL NUL, with both adjacent NULs kept.
        r = Run(QStringLiteral("select '") + nul + QStringLiteral("a''") + nul + nul + QStringLiteral("' v"),
                dialect);
        ASSERT_EQ(r.Rows.size(), 1);
        EXPECT_EQ(r.Rows[0][0].toString(), QString(nul) + QStringLiteral("a'") + nul + nul);
    }
}
