/*
 * Writes out, piece by piece, the SQL that BuildBillSearchSql is expected to produce, so a test
 * can compare expected() with built(), which runs the real builder on the same inputs. Each mode
 * is a Union All of one copy of its query per month table, wrapped in an outer select named stemp
 * that sorts (mode 0) or re-groups and re-sums the copies (modes 1 to 7). fromClause,
 * wholePackages, loosePackages, whereClause and condition are shared by all modes, and db2 chooses
 * between the two dialects' forms of the packaging lookup and the case syntax.
 */
#pragma once
// The detail and summary query's SQL as written out from its description, for the tests that check the
// texts the form builds and for the tests that run them on the reference host.

#include "BillSearchSql.h"

#include <QMap>
#include <QStringList>

namespace BillSearchCases {

// Joins bill heads, lines, the internal supplier, sub-codes, return reasons, departments,
// suppliers and goods, and joins tbsptm only to the row with the largest f_dwbl for each goods,
// picked with fetch first 1 rows on DB2 and top 1 otherwise.
inline QString fromClause(bool db2) {
    const QString head = QStringLiteral(
        "from tb000000_spgjzb zb left join tbcsda nbgys on nbgys.f_csbm=zb.f_nbgysbm and nbgys.f_cslx='0',"
        "tb000000_spgjcb cb  left join tbzmda cmda on cb.f_zmbm=cmda.f_zmbm and cb.f_spbm=cmda.f_spbm left "
        "join "
        "tbyyda yyda on cb.f_thyybm=yyda.f_yybm,tbbmda bmda,tbcsda csda,tbspda spda  left join ");
    return head +
           (db2 ? QStringLiteral("(Select * from tbsptm a where f_xh = (select f_Xh from tbsptm where "
                                 "f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) Sptm on "
                                 "spda.f_Spbm = Sptm.f_Spbm ")
                : QStringLiteral("tbsptm sptm on spda.f_spbm=sptm.f_spbm and f_Xh=(select f_xh from (Select "
                                 "top 1 f_Xh,f_Dwbl from tbSptm where f_Spbm=Spda.f_Spbm order by f_Dwbl "
                                 "Desc) ll) "));
}

// Whole packages are floor(f_gjsl / f_dwbl), with a missing ratio taken as 1 and a ratio that
// rounds to 1 giving 0: 25 with ratio 12 gives 2. summed wraps the expression in sum().
inline QString wholePackages(bool db2, bool summed) {
    const QString c = db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 then 0 else "
                                           "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end")
                          : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 then 0 else "
                                           "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end");
    return (summed ? "sum(" + c + ")" : c) + " f_gjzsl";
}

// The remainder after whole packages: 25 with ratio 12 gives 25 - 2*12 = 1; with a ratio of 1 the
// whole f_gjsl is loose.
inline QString loosePackages(bool db2, bool summed) {
    const QString c =
        (db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 ")
             : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 ")) +
        QStringLiteral("then f_gjsl else cb.f_gjsl-floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as "
                       "int))*IsNull(sptm.f_dwbl,1) end");
    return (summed ? "sum(" + c + ")" : c) + " f_gjlsl";
}

// Ties each head to its lines by bill, department and type, keeps type '5' only, and bounds the
// posting date inclusively with the yyyyMMdd strings pasted in as literals.
inline QString whereClause(const QString& s, const QString& e) {
    return "where zb.f_djh=cb.f_djh and zb.f_bmbm=cb.f_bmbm and zb.f_gjlx=cb.f_gjlx and zb.f_gjlx='5' and "
           "cb.f_spbm=spda.f_spbm and zb.f_bmbm=bmda.f_bmbm and zb.f_gysbm=csda.f_csbm and zb.f_rzrq>='" +
           s + "' and zb.f_rzrq<='" + e + "' ";
}

// One copy per month with the tb000000 prefix replaced: months A and B turn tb000000_spgjzb into
// tbA_spgjzb and tbB_spgjzb, joined by Union All; an empty list gives an empty string.
inline QString expand(const QString& text, const QStringList& months) {
    QStringList copies;
    for (const QString& m : months)
        copies << QString(text).replace(QStringLiteral("tb000000"), "tb" + m);
    return copies.join(QStringLiteral(" Union All "));
}

// Parenthesised after "and" so an or inside the user's condition cannot escape the fixed filters.
inline QString condition(const QString& c) {
    return c.isEmpty() ? QString() : "and (" + c + ")";
}

// S and E are the yyyyMMdd bounds; Months holds one table suffix for each copy that expand makes.
struct TRange {
    QString S, E;
    QStringList Months;
};

// Mode 0: every line, with the condition applied inside each month copy, sorted across copies by
// posting date and then bill number.
inline QString detailQuery(bool db2, const TRange& r, const QString& cond = QString()) {
    const QString select =
        "select zb.f_djh,cb.f_spbm,spda.f_spmc,spda.f_sphh,zb.f_zdrq,zb.f_rzrq,zb.f_zdrbm,"
        "IsNull(zb.f_nbgysbm,'') f_nbgysbm,IsNull(nbgys.f_csmc,'') f_nbgysmc,zb.f_zdrmc,zb.f_bmbm,"
        "bmda.f_bmmc,zb.f_yhdh,zb.f_gysbm,csda.f_csmc f_gysmc,spda.f_jldw," +
        wholePackages(db2, false) + "," + loosePackages(db2, false) +
        ",cb.f_gjsl,cb.f_gjdj,cb.f_gjje,cb.f_gjdj*(1+cb.f_sl/100) f_hsdj,(cb.f_gjje+cb.f_gjsj) f_hsje,"
        "cb.f_lsje-cb.f_gjje f_jxcj,cb.f_sl,cb.f_lsdj,cb.f_lsje,cb.f_dqrq,cb.f_scrq,cb.f_thyybm,"
        "yyda.f_yymc,cb.f_ysbz,case cb.f_zpbz when'1' then '是' else '否' end f_zpbz,"
        "case spda.f_phhs when 1 then '是'  else '否' end f_phhs,"
        "case spda.f_zmqy when 1 then '是'  else '否' end f_zmqy,cb.f_spph,cb.f_zmbm,cmda.f_zmmc ";
    return "select * from (" +
           expand(select + fromClause(db2) + whereClause(r.S, r.E) + condition(cond), r.Months) +
           ") stemp order by f_rzrq,f_djh";
}

// Mode 1: sums per goods in each month copy, then sums the copies again by goods. batch adds
// f_phhs, f_spph and f_scrq and sub adds f_zmqy, f_zmbm and f_zmmc to both selects and both
// groupings; when off they are blank so the column set never changes.
inline QString goodsQuery(bool db2, const TRange& r, bool batch, bool sub, const QString& cond = QString()) {
    const QString select =
        "select '' f_djh,cb.f_spbm,spda.f_spmc,spda.f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_nbgysbm,"
        "'' f_nbgysmc,'' f_zdrmc,'' f_bmbm,'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_zpbz,spda.f_jldw,"
        "0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' f_thyybm,'' f_yymc,'' f_ysbz," +
        wholePackages(db2, true) + "," + loosePackages(db2, true) +
        ",sum(cb.f_gjsl) f_gjsl,sum(cb.f_gjje) f_gjje,sum(cb.f_gjje+cb.f_gjsj) f_hsje,"
        "sum(cb.f_lsje-cb.f_gjje) f_jxcj,sum(cb.f_lsje) f_lsje " +
        (batch ? ",case spda.f_phhs when 1 then '是' else '否' end f_phhs,cb.f_spph,cb.f_scrq "
               : ",'' f_phhs,'' f_spph,'' f_scrq ") +
        (sub ? ",case spda.f_zmqy when 1 then '是' else '否' end f_zmqy,cb.f_zmbm,cmda.f_zmmc "
             : ",'' f_zmqy,'' f_zmbm,'' f_zmmc ");
    const QString inner = select + fromClause(db2) + whereClause(r.S, r.E) + condition(cond) +
                          " Group by cb.f_spbm,spda.f_sphh,spda.f_spmc,spda.f_jldw" +
                          (batch ? ",spda.f_phhs,cb.f_spph,cb.f_scrq " : "") +
                          (sub ? ",spda.f_zmqy,cb.f_zmbm,cmda.f_zmmc " : "");
    return "select '' f_djh,f_spbm,f_spmc,f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zpbz,'' f_zdrmc,'' "
           "f_bmbm,"
           "'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,f_jldw,0.00 f_gjdj,0.00 "
           "f_hsdj,"
           "0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' f_thyybm,'' f_yymc,'' f_ysbz,sum(f_gjzsl) "
           "f_gjzsl,sum(f_gjlsl) "
           "f_gjlsl,sum(f_gjsl) f_gjsl,sum(f_gjje) f_gjje,sum(f_hsje) f_hsje,sum(f_jxcj) f_jxcj,sum(f_lsje) "
           "f_lsje " +
           QString(batch ? ",f_phhs,f_spph,f_scrq " : ",'' f_phhs,'' f_spph,'' f_scrq ") +
           (sub ? ",f_zmqy,f_zmbm,f_zmmc " : ",'' f_zmqy,'' f_zmbm,'' f_zmmc ") + "from (" +
           expand(inner, r.Months) + ") stemp Group by stemp.f_spbm,stemp.f_spmc,stemp.f_sphh,stemp.f_jldw " +
           (batch ? ",stemp.f_phhs,stemp.f_spph,stemp.f_scrq " : "") +
           (sub ? ",stemp.f_zmqy,stemp.f_zmbm,stemp.f_zmmc " : "") + "order by stemp.f_spbm";
}

// Summaries 2 to 7: a group key keeps its detail expression, every other column is summed or blank.
inline QString summaryQuery(int mode, bool db2, const TRange& r, const QString& cond = QString()) {
    // Modes lists the digits of the modes in which the alias is a group key: f_zdrq's "24" makes
    // it a key in modes 2 and 4.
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
    // The fixed column order of each inner copy.
    const QStringList order =
        QStringLiteral(
            "f_djh,f_spbm,f_spmc,f_sphh,f_zdrq,f_rzrq,f_zdrbm,f_nbgysbm,f_nbgysmc,f_zdrmc,f_bmbm,f_bmmc,"
            "f_yhdh,f_gysbm,f_gysmc,f_zpbz,f_jldw,f_gjdj,f_hsdj,f_lsdj,f_sl,f_scrq,f_dqrq,f_thyybm,f_yymc,"
            "f_ysbz,f_gjzsl,f_gjlsl,f_gjsl,f_gjje,f_hsje,f_jxcj,f_lsje,f_phhs,f_zmqy,f_spph,f_zmbm,f_zmmc")
            .split(',');
    // Measure columns are summed in every summary; prices and the tax rate are zeroed.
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
        // A column defaults to blank, then takes its detail expression when a key lists the
        // current mode: in mode 6 f_bmbm becomes zb.f_bmbm and f_bmmc becomes bmda.f_bmmc, while
        // f_djh stays ''.
        QString expr = sums.value(alias, "'' " + alias);
        for (const TKey& k : keys)
            if (alias == QLatin1String(k.Alias) && QByteArray(k.Modes).contains(char('0' + mode)))
                expr = QLatin1String(k.Expr);
        columns << expr;
    }
    // Inner groupings by mode minus 2: mode 2 groups per bill, modes 3 to 7 by operator, entry
    // date, posting date, department and supplier.
    static const char* const groups[] = {
        ("zb.f_djh,zb.f_zdrq,zb.f_rzrq,zb.f_bmbm,bmda.f_bmmc,zb.f_gysbm,csda."
         "f_csmc,zb.f_nbgysbm,nbgys.f_csmc,zb.f_yhdh"),
        "zb.f_zdrbm,zb.f_zdrmc",
        "zb.f_zdrq",
        "zb.f_rzrq",
        "zb.f_bmbm,bmda.f_bmmc",
        "zb.f_gysbm,csda.f_csmc"};
    // The outer select's leading columns, keeping from stemp only the key columns of that mode.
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
    // Outer re-grouping across the month copies, each with its sort order.
    static const char* const outerGroups[] = {
        ("stemp.f_djh,stemp.f_zdrq,stemp.f_rzrq,stemp.f_bmbm,stemp.f_bmmc,stemp.f_gysbm,stemp.f_gysmc,"
         "stemp.f_nbgysbm,stemp.f_nbgysmc,stemp.f_yhdh order by stemp.f_rzrq,stemp.f_djh"),
        "stemp.f_zdrbm,stemp.f_zdrmc order by stemp.f_zdrbm",
        "stemp.f_zdrq order by stemp.f_zdrq",
        "stemp.f_rzrq order by stemp.f_rzrq",
        "stemp.f_bmbm,stemp.f_bmmc order by stemp.f_bmbm",
        "stemp.f_gysbm,stemp.f_gysmc order by stemp.f_gysbm"};
    // Modes 2 to 7 index the three tables at 0 to 5.
    const int m = mode - 2;
    const QString inner = "select " + columns.join(',') + " " + fromClause(db2) + whereClause(r.S, r.E) +
                          condition(cond) + " Group by " + QLatin1String(groups[m]);
    return QLatin1String(heads[m]) +
           "'' f_jldw,0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_scrq,'' f_dqrq,'' f_thyybm,'' "
           "f_yymc,'' "
           "f_ysbz,sum(f_gjzsl) f_gjzsl,sum(f_gjlsl) f_gjlsl,sum(f_gjsl) f_gjsl,sum(f_gjje) "
           "f_gjje,sum(f_hsje) "
           "f_hsje,sum(f_jxcj) f_jxcj,sum(f_lsje) f_lsje ,'' f_phhs,'' f_zmqy,'' f_spph,'' f_zmbm,'' f_zmmc "
           "from (" +
           expand(inner, r.Months) + ") stemp Group by " + QLatin1String(outerGroups[m]);
}

// Mode 0 is the detail, mode 1 the goods summary, and any other mode goes to summaryQuery.
inline QString expected(int mode, bool db2, const TRange& r, bool batch = false, bool sub = false,
                        const QString& cond = QString()) {
    if (mode == 0)
        return detailQuery(db2, r, cond);
    if (mode == 1)
        return goodsQuery(db2, r, batch, sub, cond);
    return summaryQuery(mode, db2, r, cond);
}

inline QString built(int mode, bool db2, const TRange& r, bool batch = false, bool sub = false,
                     const QString& cond = QString()) {
    TBillSearchRequest q;
    // The two DbType strings used here select the DB2 form or the other dialect's form of the
    // text.
    q.DbType = db2 ? QStringLiteral("DB2") : QStringLiteral("SQLSERVER");
    q.Mode = mode;
    q.ByBatch = batch;
    q.BySubCode = sub;
    q.StartDate = r.S;
    q.EndDate = r.E;
    q.Condition = cond;
    return BuildBillSearchSql(q);
}

} // namespace BillSearchCases
