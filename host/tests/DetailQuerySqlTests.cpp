// The detail and summary query's texts, as the query form will send them, through the dialect adapter on
// the sample database in both dialects. The form is not built yet; its own tests take these over.
#include "HostFixture.h"
#include "SqlCases.h"

namespace {

// The detail query's FROM clause per dialect, against the month placeholder.
QString detailFrom(bool db2) {
    // The head ends in "left join " so that the dialect part supplies the joined table. Every
    // tb000000 in it is replaced per month by expandMonths.
    const QString head = QStringLiteral(
        "from tb000000_spgjzb zb left join tbcsda nbgys on nbgys.f_csbm=zb.f_nbgysbm and nbgys.f_cslx='0',"
        "tb000000_spgjcb cb  left join tbzmda cmda on cb.f_zmbm=cmda.f_zmbm and cb.f_spbm=cmda.f_spbm left "
        "join "
        "tbyyda yyda on cb.f_thyybm=yyda.f_yybm,tbbmda bmda,tbcsda csda,tbspda spda  left join ");
    // Both texts join to the tbsptm row whose f_xh belongs to the goods' largest f_dwbl. DB2 picks
    // that row with fetch first 1 rows only; the other dialect uses top 1 in a derived table.
    return head +
           (db2 ? QStringLiteral(
                      "(Select * from tbsptm a where f_xh = (select f_Xh from tbsptm where f_Spbm = "
                      "A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) Sptm on spda.f_Spbm = "
                      "Sptm.f_Spbm ")
                : QStringLiteral(
                      "tbsptm sptm on spda.f_spbm=sptm.f_spbm and f_Xh=(select f_xh from (Select top "
                      "1 f_Xh,f_Dwbl from tbSptm where f_Spbm=Spda.f_Spbm order by f_Dwbl Desc) ll) "));
}

QString wholePackages(bool db2, bool summed) {
    // The quantity is divided by the package ratio and truncated by the int cast. A missing ratio
    // counts as 1, and a ratio that rounds to 1 gives 0 whole packages. For example, f_gjsl 90
    // with f_dwbl 24 gives 3.75, which casts to 3. The two dialects differ only in searched versus
    // simple case.
    const QString c = db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 then 0 else "
                                           "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end")
                          : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 then 0 else "
                                           "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end");
    // When summed, the whole case expression is wrapped in sum() before the alias, so inner and
    // outer queries share one column name.
    return (summed ? QStringLiteral("sum(") + c + QStringLiteral(")") : c) + QStringLiteral(" f_gjzsl");
}

QString loosePackages(bool db2, bool summed) {
    // This is the remainder after whole packages. With the same 90 and 24, 90 - 3*24 = 18. A ratio
    // of 1 keeps the whole quantity as loose.
    const QString tail =
        QStringLiteral("then f_gjsl else cb.f_gjsl-floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int))"
                       "*IsNull(sptm.f_dwbl,1) end");
    const QString c = (db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 ")
                           : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 ")) +
                      tail;
    return (summed ? QStringLiteral("sum(") + c + QStringLiteral(")") : c) + QStringLiteral(" f_gjlsl");
}

// One copy per month from 202402 to 202403, joined by " Union All ".
QString expandMonths(const QString& text) {
    QStringList copies;
    for (const char* month : {"202402", "202403"})
        copies << QString(text).replace(QStringLiteral("tb000000"),
                                        QStringLiteral("tb") + QLatin1String(month));
    return copies.join(QStringLiteral(" Union All "));
}

// The posting-date range runs from 20240201 to 20240315 and so spans both month tables. The
// trailing space lets userCondition or a Group by follow directly.
const QString DetailWhere = QStringLiteral(
    "where zb.f_djh=cb.f_djh and zb.f_bmbm=cb.f_bmbm and zb.f_gjlx=cb.f_gjlx and zb.f_gjlx='5' and "
    "cb.f_spbm=spda.f_spbm and zb.f_bmbm=bmda.f_bmbm and zb.f_gysbm=csda.f_csbm and zb.f_rzrq>='20240201' "
    "and "
    "zb.f_rzrq<='20240315' ");

QString detailQuery(bool db2) {
    const QString select =
        QStringLiteral(
            "select zb.f_djh,cb.f_spbm,spda.f_spmc,spda.f_sphh,zb.f_zdrq,zb.f_rzrq,zb.f_zdrbm,"
            "IsNull(zb.f_nbgysbm,'') f_nbgysbm,IsNull(nbgys.f_csmc,'') f_nbgysmc,zb.f_zdrmc,zb.f_bmbm,"
            "bmda.f_bmmc,zb.f_yhdh,zb.f_gysbm,csda.f_csmc f_gysmc,spda.f_jldw,") +
        wholePackages(db2, false) + QLatin1Char(',') + loosePackages(db2, false) +
        QStringLiteral(
            ",cb.f_gjsl,cb.f_gjdj,cb.f_gjje,cb.f_gjdj*(1+cb.f_sl/100) f_hsdj,(cb.f_gjje+cb.f_gjsj) f_hsje,"
            "cb.f_lsje-cb.f_gjje f_jxcj,cb.f_sl,cb.f_lsdj,cb.f_lsje,cb.f_dqrq,cb.f_scrq,cb.f_thyybm,"
            "yyda.f_yymc,cb.f_ysbz,case cb.f_zpbz when'1' then '是' else '否' end f_zpbz,"
            "case spda.f_phhs when 1 then '是'  else '否' end f_phhs,"
            "case spda.f_zmqy when 1 then '是'  else '否' end f_zmqy,cb.f_spph,cb.f_zmbm,cmda.f_zmmc ");
    // The month copies are unioned inside the derived table stemp, so a single order by sorts rows
    // from both months.
    return QStringLiteral("select * from (") + expandMonths(select + detailFrom(db2) + DetailWhere) +
           QStringLiteral(") stemp order by f_rzrq,f_djh");
}

// The condition of the query form's condition dialog as it ends the WHERE clause.
QString userCondition(const QString& condition) {
    // The parentheses keep an "or" in the user's condition from escaping the preceding and-terms.
    return condition.isEmpty() ? QString() : QStringLiteral("and (") + condition + QLatin1Char(')');
}

// The goods summary; split also sums per batch and per sub-code (both check boxes ticked).
QString goodsSummaryQuery(bool db2, bool split = false, const QString& condition = QString()) {
    // Non-grouped columns are constant blanks or zeros, so the text stays valid under Group by
    // while keeping the detail query's column set.
    const QString select =
        QStringLiteral(
            "select '' f_djh,cb.f_spbm,spda.f_spmc,spda.f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_nbgysbm,"
            "'' f_nbgysmc,'' f_zdrmc,'' f_bmbm,'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' "
            "f_zpbz,spda.f_jldw,"
            "0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' f_thyybm,'' f_yymc,'' f_ysbz,") +
        wholePackages(db2, true) + QLatin1Char(',') + loosePackages(db2, true) +
        QStringLiteral(",sum(cb.f_gjsl) f_gjsl,sum(cb.f_gjje) f_gjje,sum(cb.f_gjje+cb.f_gjsj) f_hsje,"
                       "sum(cb.f_lsje-cb.f_gjje) f_jxcj,sum(cb.f_lsje) f_lsje ") +
        (split ? QStringLiteral(
                     ",case spda.f_phhs when 1 then '是' else '否' end f_phhs,cb.f_spph,cb.f_scrq "
                     ",case spda.f_zmqy when 1 then '是' else '否' end f_zmqy,cb.f_zmbm,cmda.f_zmmc ")
               : QStringLiteral(",'' f_phhs,'' f_spph,'' f_scrq ,'' f_zmqy,'' f_zmbm,'' f_zmmc "));
    // The inner query groups per goods within one month. Each month copy yields its own rows,
    // which the outer select sums again across months.
    const QString inner =
        select + detailFrom(db2) + DetailWhere + userCondition(condition) +
        QStringLiteral(" Group by cb.f_spbm,spda.f_sphh,spda.f_spmc,spda.f_jldw") +
        (split ? QStringLiteral(",spda.f_phhs,cb.f_spph,cb.f_scrq ,spda.f_zmqy,cb.f_zmbm,cmda.f_zmmc ")
               : QString());
    // The outer select names columns by alias from stemp, so its column order may differ from the
    // inner one. For example, f_zpbz comes after f_zdrbm here.
    return QStringLiteral("select '' f_djh,f_spbm,f_spmc,f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zpbz,'' "
                          "f_zdrmc,'' f_bmbm,"
                          "'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,f_jldw,0.00 "
                          "f_gjdj,0.00 f_hsdj,"
                          "0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' f_thyybm,'' f_yymc,'' f_ysbz,sum(f_gjzsl) "
                          "f_gjzsl,sum(f_gjlsl) "
                          "f_gjlsl,sum(f_gjsl) f_gjsl,sum(f_gjje) f_gjje,sum(f_hsje) f_hsje,sum(f_jxcj) "
                          "f_jxcj,sum(f_lsje) f_lsje ") +
           (split ? QStringLiteral(",f_phhs,f_spph,f_scrq ,f_zmqy,f_zmbm,f_zmmc ")
                  : QStringLiteral(",'' f_phhs,'' f_spph,'' f_scrq ,'' f_zmqy,'' f_zmbm,'' f_zmmc ")) +
           QStringLiteral("from (") + expandMonths(inner) +
           QStringLiteral(") stemp Group by stemp.f_spbm,stemp.f_spmc,stemp.f_sphh,stemp.f_jldw ") +
           (split ? QStringLiteral(
                        ",stemp.f_phhs,stemp.f_spph,stemp.f_scrq ,stemp.f_zmqy,stemp.f_zmbm,stemp.f_zmmc ")
                  : QString()) +
           QStringLiteral("order by stemp.f_spbm");
}

// The summaries by bill (2), bill maker (3), bill date (4), posting date (5), department (6) and
// supplier (7): a group key keeps its detail expression, every other column is summed or blank.
QString summaryQuery(int mode, bool db2) {
    // Modes holds the digits of the modes in which the column keeps its detail expression instead
    // of a blank.
    struct TKey {
        const char* Alias;
        const char* Expr;
        const char* Modes;
    };
    static const TKey keys[] = {
        {"f_djh", "zb.f_djh", "2"},
        {"f_zdrq", "zb.f_zdrq", "24"},
        {"f_rzrq", "zb.f_rzrq", "25"},
        {"f_zdrbm", "zb.f_zdrbm", "3"},
        {"f_nbgysbm", "IsNull(zb.f_nbgysbm,'') f_nbgysbm", "2"},
        {"f_nbgysmc", "IsNull(nbgys.f_csmc,'') f_nbgysmc", "2"},
        {"f_zdrmc", "zb.f_zdrmc", "3"},
        {"f_bmbm", "zb.f_bmbm", "26"},
        {"f_bmmc", "bmda.f_bmmc", "26"},
        {"f_yhdh", "zb.f_yhdh", "2"},
        {"f_gysbm", "zb.f_gysbm", "27"},
        {"f_gysmc", "csda.f_csmc f_gysmc", "27"},
    };
    // This fixes the inner select's column order for every mode. Each alias becomes a sum, a zero,
    // a blank or a key expression.
    const QStringList order =
        QStringLiteral("f_djh,f_spbm,f_spmc,f_sphh,f_zdrq,f_rzrq,f_zdrbm,f_nbgysbm,f_nbgysmc,f_zdrmc,f_bmbm,"
                       "f_bmmc,f_yhdh,f_gysbm,"
                       "f_gysmc,f_zpbz,f_jldw,f_gjdj,f_hsdj,f_lsdj,f_sl,f_scrq,f_dqrq,f_thyybm,f_yymc,f_ysbz,"
                       "f_gjzsl,f_gjlsl,"
                       "f_gjsl,f_gjje,f_hsje,f_jxcj,f_lsje,f_phhs,f_zmqy,f_spph,f_zmbm,f_zmmc")
            .split(QLatin1Char(','));
    const QMap<QString, QString> sums = {
        {"f_gjzsl", wholePackages(db2, true)},
        {"f_gjlsl", loosePackages(db2, true)},
        {"f_gjsl", "sum(cb.f_gjsl) f_gjsl"},
        {"f_gjje", "sum(cb.f_gjje) f_gjje"},
        {"f_hsje", "sum(cb.f_gjje+cb.f_gjsj) f_hsje"},
        {"f_jxcj", "sum(cb.f_lsje-cb.f_gjje) f_jxcj"},
        {"f_lsje", "sum(cb.f_lsje) f_lsje"},
        {"f_gjdj", "0.00 f_gjdj"},
        {"f_hsdj", "0.00 f_hsdj"},
        {"f_lsdj", "0.00 f_lsdj"},
        {"f_sl", "0.00 f_sl"},
    };
    QStringList columns;
    for (const QString& alias : order) {
        // Columns in sums always take their sum or zero. Any other column defaults to a blank with
        // its alias.
        QString expr = sums.value(alias, QStringLiteral("'' ") + alias);
        for (const TKey& k : keys)
            if (alias == QLatin1String(k.Alias) && QByteArray(k.Modes).contains(char('0' + mode)))
                expr = QLatin1String(k.Expr);
        columns << expr;
    }
    // The groups, heads and outerGroups arrays each have six entries indexed by mode - 2, so mode
    // must lie from 2 to 7.
    static const char* const groups[] = {"zb.f_djh,zb.f_zdrq,zb.f_rzrq,zb.f_bmbm,bmda.f_bmmc,zb.f_gysbm,csda."
                                         "f_csmc,zb.f_nbgysbm,nbgys.f_csmc,zb.f_yhdh",
                                         "zb.f_zdrbm,zb.f_zdrmc",
                                         "zb.f_zdrq",
                                         "zb.f_rzrq",
                                         "zb.f_bmbm,bmda.f_bmmc",
                                         "zb.f_gysbm,csda.f_csmc"};
    // Each head keeps its mode's key columns, blanks the rest and ends in a comma, so the shared
    // tail of totals follows directly.
    static const char* const heads[] = {
        "select f_djh,'' f_spbm,'' f_spmc,'' f_sphh,f_zdrq,f_rzrq,'' f_zdrbm,'' f_zpbz,'' "
        "f_zdrmc,f_bmbm,f_bmmc,"
        "f_yhdh,f_gysbm,f_gysmc,f_nbgysbm,f_nbgysmc,",
        "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,'' f_rzrq,f_zdrbm,f_zdrmc,'' f_bmbm,'' "
        "f_bmmc,"
        "'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
        "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zdrmc,'' f_bmbm,'' "
        "f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
        "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,f_rzrq,'' f_zdrbm,'' f_zdrmc,'' f_bmbm,'' "
        "f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
        "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' "
        "f_zdrmc,f_bmbm,f_bmmc,"
        "'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
        "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zdrmc,'' "
        "f_bmbm,'' "
        "f_bmmc,'' f_yhdh,f_gysbm,f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,"};
    // Each entry carries its own order by after the outer Group by, since nothing is appended
    // after it.
    static const char* const outerGroups[] = {
        "stemp.f_djh,stemp.f_zdrq,stemp.f_rzrq,stemp.f_bmbm,stemp.f_bmmc,stemp.f_gysbm,stemp.f_gysmc,"
        "stemp.f_nbgysbm,stemp.f_nbgysmc,stemp.f_yhdh order by stemp.f_rzrq,stemp.f_djh",
        "stemp.f_zdrbm,stemp.f_zdrmc order by stemp.f_zdrbm",
        "stemp.f_zdrq order by stemp.f_zdrq",
        "stemp.f_rzrq order by stemp.f_rzrq",
        "stemp.f_bmbm,stemp.f_bmmc order by stemp.f_bmbm",
        "stemp.f_gysbm,stemp.f_gysmc order by stemp.f_gysbm"};
    const int m = mode - 2;
    // Key columns appear both in the select list and in the Group by. For mode 4 that is
    // zb.f_zdrq, the only column not blank or aggregated.
    const QString inner = QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QLatin1Char(' ') +
                          detailFrom(db2) + DetailWhere + QStringLiteral(" Group by ") +
                          QLatin1String(groups[m]);
    return QLatin1String(heads[m]) +
           QStringLiteral(
               "'' f_jldw,0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_scrq,'' f_dqrq,'' "
               "f_thyybm,'' f_yymc,'' f_ysbz,sum(f_gjzsl) f_gjzsl,sum(f_gjlsl) f_gjlsl,sum(f_gjsl) "
               "f_gjsl,sum(f_gjje) f_gjje,sum(f_hsje) f_hsje,sum(f_jxcj) f_jxcj,sum(f_lsje) f_lsje ,'' "
               "f_phhs,'' f_zmqy,'' f_spph,'' f_zmbm,'' f_zmmc from (") +
           expandMonths(inner) + QStringLiteral(") stemp Group by ") + QLatin1String(outerGroups[m]);
}

QList<TSqlCase> detailCases() {
    // Two LIKE filters joined by And, passed through userCondition into the inner WHERE of each
    // month copy.
    const QString milkOfHualian =
        QStringLiteral("( spda.f_spmc LIKE '%奶%' ) And ( csda.f_csmc LIKE '%华联%' )");
    // Each case pairs the text built with db2 false and with db2 true, together with a number and
    // column-value pairs for RunSqlCases.
    return {
        {"detail lines over two months",
         detailQuery(false),
         detailQuery(true),
         10,
         {{"f_djh", "0000000001"}, {"f_rzrq", "20240210"}}},
        {"goods summary over two months",
         goodsSummaryQuery(false),
         goodsSummaryQuery(true),
         5,
         {{"f_spbm", "010001"}, {"f_gjsl", "90"}, {"f_gjzsl", "3"}, {"f_gjlsl", "18"}}},
        {"goods summary per batch and sub-code under a condition",
         goodsSummaryQuery(false, true, milkOfHualian),
         goodsSummaryQuery(true, true, milkOfHualian),
         1,
         {{"f_spph", "B001"}, {"f_scrq", "20240205"}, {"f_phhs", "是"}, {"f_gjsl", "36"}}},
        {"summary by bill",
         summaryQuery(2, false),
         summaryQuery(2, true),
         5,
         {{"f_djh", "0000000001"}, {"f_rzrq", "20240210"}, {"f_nbgysmc", "总部内部供应商"}}},
        {"summary by bill maker",
         summaryQuery(3, false),
         summaryQuery(3, true),
         2,
         {{"f_zdrbm", "0001"}, {"f_gjsl", "126"}}},
        {"summary by bill date", summaryQuery(4, false), summaryQuery(4, true), 5, {{"f_zdrq", "20240210"}}},
        {"summary by posting date",
         summaryQuery(5, false),
         summaryQuery(5, true),
         5,
         {{"f_rzrq", "20240210"}}},
        {"summary by department",
         summaryQuery(6, false),
         summaryQuery(6, true),
         3,
         {{"f_bmbm", "0101"}, {"f_bmmc", "中山路店"}}},
        {"summary by supplier",
         summaryQuery(7, false),
         summaryQuery(7, true),
         3,
         {{"f_gysbm", "101"}, {"f_gjsl", "126"}, {"f_gjzsl", "6"}}},
    };
}

class DetailQuerySql : public HostFixture {};

} // namespace

TEST_F(DetailQuerySql, TextsRunInBothDialects) {
    // All nine cases run in this one test on the fixture's database.
    RunSqlCases(Db(), detailCases());
}
