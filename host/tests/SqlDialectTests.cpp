// The dialect adapter on its own: what each construct becomes, and what it leaves alone.
#include "SqlCases.h"
#include "SqlDialect.h"

#include <gtest/gtest.h>

namespace {

// One adaptation: a name for the case, the dialect, the input text and the exact text AdaptSql
// must give back, spaces included.
struct TCase {
    const char* Name;
    TSqlDialect Dialect;
    const char* In;
    const char* Out;
};

const TSqlDialect MS = TSqlDialect::SqlServer;
const TSqlDialect DB2 = TSqlDialect::Db2;

// The expected texts show the rules: a SQL Server TOP n, plain, after DISTINCT or in parentheses,
// is removed and " LIMIT n " put at the end of its own select, before a subquery's closing
// parenthesis or trailing comments; a TOP in one compound member wraps that member as SELECT *
// FROM (...). DB2 FETCH FIRST n ROW(S) ONLY becomes LIMIT n. isnull, len, left and right are
// renamed in both dialects, except inside literals or after a qualifier; a number run into a word
// gets a space; each dialect leaves the other's limit untouched.
const TCase Cases[] = {
    {"top of the outer query", MS,
     "Select top 1000 f_csbm from tbcsda where f_csmc Like '%A%' order by f_csbm ",
     "Select f_csbm from tbcsda where f_csmc Like '%A%' order by f_csbm  LIMIT 1000 "},
    {"top after distinct", MS, "Select distinct Top 1000 f_spbm from tbspda",
     "Select distinct f_spbm from tbspda LIMIT 1000 "},
    {"top in parentheses", MS, "select top (5) a from t", "select a from t LIMIT 5 "},
    {"top in a subquery ends at its parenthesis", MS,
     "select x from t left join (Select Top 1 a.* from s a order by f_Dwbl) tm on t.k=tm.k",
     "select x from t left join (Select a.* from s a order by f_Dwbl LIMIT 1 ) tm on t.k=tm.k"},
    {"top in nested subqueries", MS,
     "Select top 1 a from t where f_Xh=(select f_xh from (Select top 1 f_Xh from s order by f_Dwbl Desc) ll)",
     "Select a from t where f_Xh=(select f_xh from (Select f_Xh from s order by f_Dwbl Desc LIMIT 1 ) ll) "
     "LIMIT 1 "},
    {"top of a compound member keeps to that member", MS, "select top 1 a from t union select b from u",
     "SELECT * FROM (select a from t  LIMIT 1) union select b from u"},
    {"top goes before a trailing line comment", MS, "select top 1 a from t -- first row",
     "select a from t  LIMIT 1 -- first row"},
    {"top goes before trailing comments of a compound member", MS,
     "select a from t union select top 2 b from u /* last */ -- two",
     "select a from t union SELECT * FROM (select b from u  LIMIT 2) /* last */ -- two"},
    {"fetch first in the outer query", DB2, "select a from t order by a fetch first 1000 row only",
     "select a from t order by a LIMIT 1000"},
    {"fetch first rows in a subquery", DB2,
     "(select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only) x",
     "(select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc LIMIT 1) x"},
    {"functions renamed in both dialects", DB2,
     "select isnull(a,0), IsNull(b,''), len(c), left(d,2), right (e,1) from t left join u on 1=1",
     "select ifnull(a,0), ifnull(b,''), sd_len(c), sd_left(d,2), sd_right (e,1) from t left join u on "
     "1=1"},
    {"literals untouched", MS,
     "select 'top 5 isnull(x) it''s', \"left(\" from t where a='fetch first 1 row only'",
     "select 'top 5 isnull(x) it''s', \"left(\" from t where a='fetch first 1 row only'"},
    {"a number ends where a word begins", DB2, "select f_id from t where f_id=1and f_mj=1 or x=0x1F",
     "select f_id from t where f_id=1 and f_mj=1 or x=0x1F"},
    {"a qualified name is no function", MS, "select t.len (1) from t", "select t.len (1) from t"},
    {"top stays in DB2", DB2, "select top 1 a from t", "select top 1 a from t"},
    {"fetch first stays in SQL Server", MS, "select a from t fetch first 1 row only",
     "select a from t fetch first 1 row only"},
};

class SqlDialectCase : public testing::TestWithParam<TCase> {};

} // namespace

// Every case must come back as its Out with an empty Condition, meaning no IF EXISTS split took
// place.
TEST_P(SqlDialectCase, Adapts) {
    const TCase& c = GetParam();
    // Both runs must give the same text, so nothing AdaptSql keeps between calls may change its
    // answer for a text.
    for (int time : {1, 2}) { // the second from what the first left remembered
        SCOPED_TRACE(time);
        const TAdaptedSql out = AdaptSql(QString::fromUtf8(c.In), c.Dialect);
        EXPECT_TRUE(out.Condition.isEmpty());
        EXPECT_EQ(out.Sql, QString::fromUtf8(c.Out));
    }
}

// The case index serves as the test name, since Google Test names take only letters, digits and
// underscores and the Name strings hold spaces.
INSTANTIATE_TEST_SUITE_P(Constructs, SqlDialectCase, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& info) {
                             return std::to_string(info.index);
                         });

// IF EXISTS(cond) A ELSE B becomes a Condition SELECT EXISTS(cond) and the two branches, each
// adapted on its own. Traced for A: " Select top 1 dd.f_Yhdh ... dd " loses "top 1 " and gains "
// LIMIT 1 ", hence the two spaces before LIMIT and the leading space kept from the text.
TEST(SqlDialect, IfExistsBecomesATestAndTwoStatements) {
    const TAdaptedSql out = AdaptSql(
        QStringLiteral(
            "If Exists(Select Name From SysObjects Where Name='tb202401_spgjzb') Select top 1 dd.f_Yhdh "
            "from (select f_yhdh from a) dd else Select top 1 dd.f_Yhdh from (select f_yhdh from b) dd "),
        MS);
    EXPECT_EQ(out.Condition,
              QStringLiteral("SELECT EXISTS(Select Name From SysObjects Where Name='tb202401_spgjzb')"));
    EXPECT_EQ(out.Sql, QStringLiteral(" Select dd.f_Yhdh from (select f_yhdh from a) dd  LIMIT 1 "));
    EXPECT_EQ(out.ElseSql, QStringLiteral(" Select dd.f_Yhdh from (select f_yhdh from b) dd  LIMIT 1 "));

    // DB2 has no such statement; the text goes to SQLite as it is.
    EXPECT_TRUE(AdaptSql(QStringLiteral("If Exists(select 1) select 1"), DB2).Condition.isEmpty());
}

// Where the quick look ends: what sends a text through the full adaptation, and what does not.
TEST(SqlDialect, QuickLookPassesOnlyTextsWithNothingToAdapt) {
    // The NUL is built as a QChar and added as a QString, so it stays in the text instead of
    // ending a char literal there.
    const QChar nul(0);
    // Per text, whether SqlNeedsAdapting must say yes in each dialect. Only whole words count
    // (f_left, top_n, @len, #right and fetched do not), and nothing in brackets, quotes, comments
    // or an unended literal is looked at. A long s folds to s, so the word reads as isnull. A
    // number run into letters counts, but "1 and", a1b, 1.5 and "1--" do not. A NUL counts only
    // inside a literal. t.left(a) counts although the full adaptation leaves a qualified name
    // alone.
    const struct {
        QString Text;
        bool SqlServer, Db2; // whether it needs adapting
    } texts[] = {
        // the lookups of a bill's lines as they are saved
        {"Select f_Csz from tbSysMsg Where f_Csmc='dqny'", false, false},
        {"Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='101' and f_spbm='010001'", false, false},
        {"Select f_bmbm from tbBmspdz Where f_bmbm='0101' and f_spbm='01'", false, false},
        {"select x from tb202403_spgjcb where f_je=-1.5e3 and f_djh=0000000001", false, false},
        {"", false, false},
        // the words adapted, as words only
        {"select isnull(a,0) from t", true, true},
        {"select IsNull (a,0), LEN(b) from t", true, true},
        {"select t.left(a) from t", true, true},
        {QString("select i") + QChar(0x17F) + "null(a,0) from t", true, true}, // a long s folds to s
        {"select top 1 a from t", true, false},
        {"select a from t fetch first 1 row only", false, true},
        {"If Exists(select 1) select 2 else select 3", true, false},
        {"select f_left, top_n, @len, #right, fetched, ifx from t", false, false},
        {"select [isnull], \"top\", 'left(x)', 'it''s len(' from t", false, false},
        {"select a -- top 5\n from t /* isnull( */", false, false},
        {"select 'unended isnull(", false, false},
        {"select [unended top 1", false, false},
        // a number run into a word
        {"select a from t where f_id=1and f_mj=1", true, true},
        {"select 1e5x, .5e", true, true},
        {"select 0x1F", true, true},
        {"select 1 and 2, a1b, 1.5", false, false},
        {"select f_sl from t where f_sl=1-- top", false, false},
        // a NUL inside a literal; outside one it stays as it is
        {"select 'a" + QString(nul) + "b'", true, true},
        {"select a" + QString(nul) + "b", false, false},
    };
    // Each text is checked in both dialects and then handed to ExpectAdaptedAsFully.
    for (const auto& t : texts) {
        SCOPED_TRACE(t.Text.toStdString());
        EXPECT_EQ(SqlNeedsAdapting(t.Text, MS), t.SqlServer);
        EXPECT_EQ(SqlNeedsAdapting(t.Text, DB2), t.Db2);
        ExpectAdaptedAsFully(t.Text);
    }
    // Every adaptation case's input and an IF NOT EXISTS text with nested parentheses also go
    // through ExpectAdaptedAsFully.
    for (const TCase& c : Cases)
        ExpectAdaptedAsFully(QString::fromUtf8(c.In));
    ExpectAdaptedAsFully(QStringLiteral("If Not Exists(select 1 from t where a=(1)) select top 1 a from t "
                                        "else select isnull(b, 0) from u"));
}
