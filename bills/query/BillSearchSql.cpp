/*
 * Builds the SQL text of the bill search for SQL Server and DB2. BillSearchInnerSql assembles a
 * month-table template for one mode from several pieces: a select list, the FROM clause, fixed
 * join and date conditions, the user's condition and the mode's group clause. The select list
 * comes from DetailSelect for detail, GoodsSelect for goods, or SummarySelect for the six header
 * summaries. BuildBillSearchSql expands that template over the months of the range with
 * ExpandMonthTables. It then wraps the result in OuterQuery, which groups the month copies again
 * by the same keys and orders them. Inner and outer selects must use the same aliases, because the
 * outer query reads its columns from stemp by alias.
 */
#include "BillSearchSql.h"

#include "global.h"

namespace {

// Matched exactly against TBillSearchRequest::DbType.
const QString SqlServerType = QStringLiteral("SQLSERVER");
const QString Db2Type = QStringLiteral("DB2");

// Whole packages and loose quantity of a line by the largest packaging of its goods; the two dialects
// differ only in the form of the case expression.
QString WholePackages(bool db2) {
    // A packaging rate that rounds to 1 gives 0 whole packages. Otherwise the quantity is divided
    // by the rate and cast to int, and a missing sptm row or rate counts as 1. Quantity 25 at rate
    // 12 gives 2.
    return db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 then 0 else "
                                "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end")
               : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 then 0 else "
                                "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end");
}

// The remainder after the whole packages: 25 at rate 12 gives 25 − 2·12 = 1. At rate 1 the whole
// quantity is loose.
QString LooseQuantity(bool db2) {
    return (db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 ")
                : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 ")) +
           QStringLiteral("then f_gjsl else cb.f_gjsl-floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int))"
                          "*IsNull(sptm.f_dwbl,1) end");
}

// One result column. Alias is its output name, and the two expression texts already end in that
// alias where one is needed.
struct TColumnSql {
    const char* Alias;
    const char* Detail;  // nullptr: computed per dialect
    const char* Summary; // nullptr: computed per dialect
    // The digits of the summary modes that group on this column and so select it with its detail
    // expression, e.g. "26" for modes 2 and 6.
    const char* KeyModes;
};

// Every result column with its detail and summary expression and the summary modes it is a key of.
const TColumnSql Columns[] = {
    {"f_djh", "zb.f_djh", "'' f_djh", "2"},
    {"f_spbm", "cb.f_spbm", "'' f_spbm", ""},
    {"f_spmc", "spda.f_spmc", "'' f_spmc", ""},
    {"f_sphh", "spda.f_sphh", "'' f_sphh", ""},
    {"f_zdrq", "zb.f_zdrq", "'' f_zdrq", "24"},
    {"f_rzrq", "zb.f_rzrq", "'' f_rzrq", "25"},
    {"f_zdrbm", "zb.f_zdrbm", "'' f_zdrbm", "3"},
    {"f_nbgysbm", "IsNull(zb.f_nbgysbm,'') f_nbgysbm", "'' f_nbgysbm", "2"},
    {"f_nbgysmc", "IsNull(nbgys.f_csmc,'') f_nbgysmc", "'' f_nbgysmc", "2"},
    {"f_zdrmc", "zb.f_zdrmc", "'' f_zdrmc", "3"},
    {"f_bmbm", "zb.f_bmbm", "'' f_bmbm", "26"},
    {"f_bmmc", "bmda.f_bmmc", "'' f_bmmc", "26"},
    {"f_yhdh", "zb.f_yhdh", "'' f_yhdh", "2"},
    {"f_gysbm", "zb.f_gysbm", "'' f_gysbm", "27"},
    {"f_gysmc", "csda.f_csmc f_gysmc", "'' f_gysmc", "27"},
    {"f_jldw", "spda.f_jldw", "'' f_jldw", ""},
    {"f_gjzsl", nullptr, nullptr, ""},
    {"f_gjlsl", nullptr, nullptr, ""},
    {"f_gjsl", "cb.f_gjsl", "sum(cb.f_gjsl) f_gjsl", ""},
    {"f_gjdj", "cb.f_gjdj", "0.00 f_gjdj", ""},
    {"f_gjje", "cb.f_gjje", "sum(cb.f_gjje) f_gjje", ""},
    {"f_hsdj", "cb.f_gjdj*(1+cb.f_sl/100) f_hsdj", "0.00 f_hsdj", ""},
    {"f_hsje", "(cb.f_gjje+cb.f_gjsj) f_hsje", "sum(cb.f_gjje+cb.f_gjsj) f_hsje", ""},
    {"f_jxcj", "cb.f_lsje-cb.f_gjje f_jxcj", "sum(cb.f_lsje-cb.f_gjje) f_jxcj", ""},
    {"f_sl", "cb.f_sl", "0.00 f_sl", ""},
    {"f_lsdj", "cb.f_lsdj", "0.00 f_lsdj", ""},
    {"f_lsje", "cb.f_lsje", "sum(cb.f_lsje) f_lsje", ""},
    {"f_dqrq", "cb.f_dqrq", "'' f_dqrq", ""},
    {"f_scrq", "cb.f_scrq", "'' f_scrq", ""},
    {"f_thyybm", "cb.f_thyybm", "'' f_thyybm", ""},
    {"f_yymc", "yyda.f_yymc", "'' f_yymc", ""},
    {"f_ysbz", "cb.f_ysbz", "'' f_ysbz", ""},
    {"f_zpbz", "case cb.f_zpbz when'1' then '是' else '否' end f_zpbz", "'' f_zpbz", ""},
    {"f_phhs", "case spda.f_phhs when 1 then '是'  else '否' end f_phhs", "'' f_phhs", ""},
    {"f_zmqy", "case spda.f_zmqy when 1 then '是'  else '否' end f_zmqy", "'' f_zmqy", ""},
    {"f_spph", "cb.f_spph", "'' f_spph", ""},
    {"f_zmbm", "cb.f_zmbm", "'' f_zmbm", ""},
    {"f_zmmc", "cmda.f_zmmc", "'' f_zmmc", ""},
};

// The select order of the summary modes 2 to 7.
const char* const SummaryOrder =
    "f_djh,f_spbm,f_spmc,f_sphh,f_zdrq,f_rzrq,f_zdrbm,f_nbgysbm,f_nbgysmc,f_zdrmc,"
    "f_bmbm,f_bmmc,f_yhdh,f_gysbm,f_gysmc,f_zpbz,f_jldw,f_gjdj,f_hsdj,f_lsdj,f_sl,"
    "f_scrq,f_dqrq,f_thyybm,f_yymc,f_ysbz,f_gjzsl,f_gjlsl,f_gjsl,f_gjje,f_hsje,"
    "f_jxcj,f_lsje,f_phhs,f_zmqy,f_spph,f_zmbm,f_zmmc";

// f_gjzsl and f_gjlsl have no stored text, so their expression is built for the dialect and
// wrapped in sum() when summarised. Every other column returns its stored text as it is.
QString ColumnExpr(const TColumnSql& c, bool summary, bool db2) {
    const QString alias = QLatin1String(c.Alias);
    if (alias == QLatin1String("f_gjzsl") || alias == QLatin1String("f_gjlsl")) {
        const QString e = alias == QLatin1String("f_gjzsl") ? WholePackages(db2) : LooseQuantity(db2);
        return (summary ? QStringLiteral("sum(") + e + QLatin1Char(')') : e) + QLatin1Char(' ') + alias;
    }
    return QString::fromUtf8(summary ? c.Summary : c.Detail);
}

// Header zb and lines cb carry the month-table names that ExpandMonthTables expands. The sptm join
// takes, for each goods item, the packaging row with the largest f_dwbl: DB2 uses fetch first 1
// rows only and SQL Server uses top 1.
QString FromClause(bool db2) {
    return QStringLiteral(
               "from tb000000_spgjzb zb left join tbcsda nbgys on nbgys.f_csbm=zb.f_nbgysbm and "
               "nbgys.f_cslx='0',tb000000_spgjcb cb  left join tbzmda cmda on cb.f_zmbm=cmda.f_zmbm "
               "and cb.f_spbm=cmda.f_spbm left join tbyyda yyda on cb.f_thyybm=yyda.f_yybm,tbbmda "
               "bmda,tbcsda csda,tbspda spda  left join ") +
           (db2 ? QStringLiteral(
                      "(Select * from tbsptm a where f_xh = (select f_Xh from tbsptm where f_Spbm = "
                      "A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) Sptm on spda.f_Spbm = "
                      "Sptm.f_Spbm ")
                : QStringLiteral(
                      "tbsptm sptm on spda.f_spbm=sptm.f_spbm and f_Xh=(select f_xh from (Select top 1 "
                      "f_Xh,f_Dwbl from tbSptm where f_Spbm=Spda.f_Spbm order by f_Dwbl Desc) ll) "));
}

// Detail takes every column's detail expression in table order, with no grouping.
QString DetailSelect(bool db2) {
    QStringList list;
    for (const TColumnSql& c : Columns)
        list << ColumnExpr(c, false, db2);
    return QStringLiteral("select ") + list.join(QLatin1Char(',')) + QLatin1Char(' ');
}

// Walks SummaryOrder and, for each alias, finds the matching column. A key column of the mode
// keeps its detail expression, which GroupClause groups on. Every other column takes its summary
// form, either a sum or a blank constant. Mode 3, for example, keeps f_zdrbm and f_zdrmc and
// blanks f_djh.
QString SummarySelect(int mode, bool db2) {
    QStringList list;
    for (const QString& alias : QString::fromLatin1(SummaryOrder).split(QLatin1Char(','))) {
        for (const TColumnSql& c : Columns) {
            if (alias != QLatin1String(c.Alias))
                continue;
            // The mode becomes a single digit character, so only modes 0 to 9 can be looked up
            // this way; summaries use 2 to 7.
            const bool key = QByteArray(c.KeyModes).contains(char('0' + mode));
            list << ColumnExpr(c, !key, db2);
        }
    }
    return QStringLiteral("select ") + list.join(QLatin1Char(',')) + QLatin1Char(' ');
}

// Goods summary keeps the goods columns, blanks the header columns and sums quantities and
// amounts. ByBatch and BySubCode add real batch or sub-code columns, or blanks otherwise, matching
// the extra keys that GroupClause adds for mode 1.
QString GoodsSelect(const TBillSearchRequest& r, bool db2) {
    return QStringLiteral(
               "select '' f_djh,cb.f_spbm,spda.f_spmc,spda.f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' "
               "f_nbgysbm,'' f_nbgysmc,'' f_zdrmc,'' f_bmbm,'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' "
               "f_zpbz,spda.f_jldw,0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' f_thyybm,'' "
               "f_yymc,'' f_ysbz,sum(") +
           WholePackages(db2) + QStringLiteral(") f_gjzsl,sum(") + LooseQuantity(db2) +
           QStringLiteral(
               ") f_gjlsl,sum(cb.f_gjsl) f_gjsl,sum(cb.f_gjje) f_gjje,sum(cb.f_gjje+cb.f_gjsj) f_hsje,"
               "sum(cb.f_lsje-cb.f_gjje) f_jxcj,sum(cb.f_lsje) f_lsje ") +
           (r.ByBatch ? QStringLiteral(
                            ",case spda.f_phhs when 1 then '是' else '否' end f_phhs,cb.f_spph,cb.f_scrq ")
                      : QStringLiteral(",'' f_phhs,'' f_spph,'' f_scrq ")) +
           (r.BySubCode
                ? QStringLiteral(
                      ",case spda.f_zmqy when 1 then '是' else '否' end f_zmqy,cb.f_zmbm,cmda.f_zmmc ")
                : QStringLiteral(",'' f_zmqy,'' f_zmbm,'' f_zmmc "));
}

// Each mode's keys match the columns its select list keeps unsummed. Mode 0 and any unknown mode
// get no group clause.
QString GroupClause(const TBillSearchRequest& r) {
    switch (r.Mode) {
    case 1:
        return QStringLiteral("Group by cb.f_spbm,spda.f_sphh,spda.f_spmc,spda.f_jldw") +
               (r.ByBatch ? QStringLiteral(",spda.f_phhs,cb.f_spph,cb.f_scrq ") : QString()) +
               (r.BySubCode ? QStringLiteral(",spda.f_zmqy,cb.f_zmbm,cmda.f_zmmc ") : QString());
    // A bill summary also groups on every header column it shows, so one bill gives one row.
    case 2:
        return QStringLiteral(
            "Group by zb.f_djh,zb.f_zdrq,zb.f_rzrq,zb.f_bmbm,bmda.f_bmmc,zb.f_gysbm,csda.f_csmc,"
            "zb.f_nbgysbm,nbgys.f_csmc,zb.f_yhdh");
    case 3:
        return QStringLiteral("Group by zb.f_zdrbm,zb.f_zdrmc");
    case 4:
        return QStringLiteral("Group by zb.f_zdrq");
    case 5:
        return QStringLiteral("Group by zb.f_rzrq");
    case 6:
        return QStringLiteral("Group by zb.f_bmbm,bmda.f_bmmc");
    case 7:
        return QStringLiteral("Group by zb.f_gysbm,csda.f_csmc");
    default:
        return QString();
    }
}

// The outer select of the summaries 2 to 7 up to the summed figures; each keeps its own key columns.
const char* const SummaryHeads[] = {
    "select f_djh,'' f_spbm,'' f_spmc,'' f_sphh,f_zdrq,f_rzrq,'' f_zdrbm,'' f_zpbz,'' f_zdrmc,f_bmbm,f_bmmc,"
    "f_yhdh,f_gysbm,f_gysmc,f_nbgysbm,f_nbgysmc,",
    "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,'' f_rzrq,f_zdrbm,f_zdrmc,'' f_bmbm,'' "
    "f_bmmc,'' "
    "f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
    "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zdrmc,'' f_bmbm,'' "
    "f_bmmc,'' "
    "f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
    "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,f_rzrq,'' f_zdrbm,'' f_zdrmc,'' f_bmbm,'' "
    "f_bmmc,'' "
    "f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
    "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' "
    "f_zdrmc,f_bmbm,f_bmmc,'' "
    "f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,",
    "select '' f_djh,'' f_spbm,'' f_spmc,'' f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zdrmc,'' f_bmbm,'' "
    "f_bmmc,'' "
    "f_yhdh,f_gysbm,f_gysmc,'' f_nbgysbm,'' f_nbgysmc,'' f_zpbz,"};

// Indexed by mode − 2, like SummaryHeads: the outer group keys and sort of each summary. The bill
// summary sorts by posting date, then bill number.
const char* const SummaryTails[] = {"stemp.f_djh,stemp.f_zdrq,stemp.f_rzrq,stemp.f_bmbm,stemp.f_bmmc,stemp.f_"
                                    "gysbm,stemp.f_gysmc,stemp.f_nbgysbm,"
                                    "stemp.f_nbgysmc,stemp.f_yhdh order by stemp.f_rzrq,stemp.f_djh",
                                    "stemp.f_zdrbm,stemp.f_zdrmc order by stemp.f_zdrbm",
                                    "stemp.f_zdrq order by stemp.f_zdrq",
                                    "stemp.f_rzrq order by stemp.f_rzrq",
                                    "stemp.f_bmbm,stemp.f_bmmc order by stemp.f_bmbm",
                                    "stemp.f_gysbm,stemp.f_gysmc order by stemp.f_gysbm"};

// t is the union of the month copies. The same key can occur in several months, so the outer query
// sums the partial sums again; detail only needs ordering.
QString OuterQuery(const TBillSearchRequest& r, const QString& t) {
    if (r.Mode == 0)
        return QStringLiteral("select * from (") + t + QStringLiteral(") stemp order by f_rzrq,f_djh");
    if (r.Mode == 1)
        return QStringLiteral(
                   "select '' f_djh,f_spbm,f_spmc,f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zpbz,'' "
                   "f_zdrmc,'' f_bmbm,'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' "
                   "f_nbgysmc,f_jldw,0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' "
                   "f_thyybm,'' f_yymc,'' f_ysbz,sum(f_gjzsl) f_gjzsl,sum(f_gjlsl) f_gjlsl,sum(f_gjsl) "
                   "f_gjsl,sum(f_gjje) f_gjje,sum(f_hsje) f_hsje,sum(f_jxcj) f_jxcj,sum(f_lsje) f_lsje ") +
               (r.ByBatch ? QStringLiteral(",f_phhs,f_spph,f_scrq ")
                          : QStringLiteral(",'' f_phhs,'' f_spph,'' f_scrq ")) +
               (r.BySubCode ? QStringLiteral(",f_zmqy,f_zmbm,f_zmmc ")
                            : QStringLiteral(",'' f_zmqy,'' f_zmbm,'' f_zmmc ")) +
               QStringLiteral("from (") + t +
               QStringLiteral(") stemp Group by stemp.f_spbm,stemp.f_spmc,stemp.f_sphh,stemp.f_jldw ") +
               (r.ByBatch ? QStringLiteral(",stemp.f_phhs,stemp.f_spph,stemp.f_scrq ") : QString()) +
               (r.BySubCode ? QStringLiteral(",stemp.f_zmqy,stemp.f_zmbm,stemp.f_zmmc ") : QString()) +
               QStringLiteral("order by stemp.f_spbm");
    // Here the mode must be 2 to 7, the range of both SummaryHeads and SummaryTails.
    const int m = r.Mode - 2;
    return QString::fromUtf8(SummaryHeads[m]) +
           QStringLiteral(
               "'' f_jldw,0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_scrq,'' f_dqrq,'' f_thyybm,'' "
               "f_yymc,'' f_ysbz,sum(f_gjzsl) f_gjzsl,sum(f_gjlsl) f_gjlsl,sum(f_gjsl) f_gjsl,sum(f_gjje) "
               "f_gjje,sum(f_hsje) f_hsje,sum(f_jxcj) f_jxcj,sum(f_lsje) f_lsje ,'' f_phhs,'' f_zmqy,'' "
               "f_spph,'' f_zmbm,'' f_zmmc from (") +
           t + QStringLiteral(") stemp Group by ") + QString::fromUtf8(SummaryTails[m]);
}

} // namespace

// Index i names mode i, as TBillSearchRequest::Mode numbers them.
const QStringList& BillSearchModeNames() {
    static const QStringList names = {QStringLiteral("明细查询"),     QStringLiteral("商品汇总"),
                                      QStringLiteral("单据号汇总"),   QStringLiteral("制单人汇总"),
                                      QStringLiteral("制单日期汇总"), QStringLiteral("入账日期汇总"),
                                      QStringLiteral("部门汇总"),     QStringLiteral("供应商汇总")};
    return names;
}

// Index i is the report title of mode i.
const QStringList& BillSearchReportTitles() {
    static const QStringList titles = {
        QStringLiteral("代配单明细查询"),     QStringLiteral("代配单商品汇总"),
        QStringLiteral("代配单单据汇总"),     QStringLiteral("代配单制单人汇总"),
        QStringLiteral("代配单制单日期汇总"), QStringLiteral("代配单入账日期汇总"),
        QStringLiteral("代配单部门汇总"),     QStringLiteral("代配单供应商汇总")};
    return titles;
}

// Case-sensitive, exact comparison.
bool BillSearchDialectKnown(const QString& dbType) {
    return dbType == SqlServerType || dbType == Db2Type;
}

QString BillSearchInnerSql(const TBillSearchRequest& r) {
    const bool db2 = r.DbType == Db2Type;
    QString head;
    // For an unknown dialect head stays empty and the text starts at the WHERE clause, so
    // BuildBillSearchSql needs a known dialect.
    if (BillSearchDialectKnown(r.DbType)) {
        if (r.Mode == 0)
            head = DetailSelect(db2);
        else if (r.Mode == 1)
            head = GoodsSelect(r, db2);
        else
            head = SummarySelect(r.Mode, db2);
        head += FromClause(db2);
    }
    // Ties header, lines, goods, department and supplier together and keeps only bills of type
    // '5'. The dates are compared as text, which orders correctly for YYYYMMDD.
    const QString where =
        QStringLiteral(
            "where zb.f_djh=cb.f_djh and zb.f_bmbm=cb.f_bmbm and zb.f_gjlx=cb.f_gjlx and zb.f_gjlx='5' "
            "and cb.f_spbm=spda.f_spbm and zb.f_bmbm=bmda.f_bmbm and zb.f_gysbm=csda.f_csbm ") +
        QStringLiteral("and zb.f_rzrq>='") + r.StartDate + QStringLiteral("' and zb.f_rzrq<='") + r.EndDate +
        QStringLiteral("' ");
    // The parentheses keep an "or" inside the user's condition from escaping the surrounding
    // "and".
    QString tail =
        r.Condition.isEmpty() ? QString() : QStringLiteral("and (") + r.Condition + QLatin1Char(')');
    // The group clause comes after the condition, because it is the last part of the template.
    if (r.Mode != 0)
        tail += QLatin1Char(' ') + GroupClause(r);
    return head + where + tail;
}

QString BuildBillSearchSql(const TBillSearchRequest& r) {
    // The months passed on are the first six characters of each date, in YYYYMM form.
    return OuterQuery(
        r, ExpandMonthTables(BillSearchInnerSql(r), r.StartDate.left(6), r.EndDate.left(6), false));
}
