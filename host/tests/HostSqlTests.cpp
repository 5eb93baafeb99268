// The module's SELECT texts through the dialect adapter on the sample database, in both dialects.
#include "HostFixture.h"
#include "SqlCases.h"
#include "SqlDialect.h"

namespace {

// Builds the SQL Server texts of the service's lookups, with Db2 texts where they differ, and runs
// them against the sample database through the host's query path. Fragments in the biz namespace
// are joined in fixed orders into the business-status queries, and allCases joins the lists from
// cases, acceptCases, listCases, checkCases and formCases. One test runs every case on the
// database, and another passes each text to ExpectAdaptedAsFully without a database. The rest
// cover the waybill query's else branch, refused texts with their messages, and index use for code
// prefix lookups after OpenServer. Period tables are named with 202403 and 202402, and 202403 is
// the f_csz value the first case expects.
const QString DeptFilter = QStringLiteral("f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or "
                                          "f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12'");
// Ten columns shared by the supplier searches; where such a case has both texts, each splices this
// same list, so the two differ only in the row limit clause.
const QString SupplierColumns = QStringLiteral("f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh");
// Goods columns qualified by da, except f_phhs and f_zmqy, which stay bare; one name is split
// across literals, and "da.f_" followed by "zdkc," is joined at compile time into da.f_zdkc, so
// that split must not gain a space or comma.
const QString GoodsColumns = QStringLiteral("da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,"
                                            "da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,"
                                            "da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_"
                                            "zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb");

// Pieces of the business-status query; the texts below join them as the service does.
namespace biz {
// Eleven flag columns listed bare; A, A10, U and U0 read them from the join of tblsdkz kz with
// tbspjyztda jyzt, and X1, X0, Y1 and Y0 carry them as columns of the derived table xx.
const QString Flags =
    QStringLiteral("f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj");
// Shared from clause and start of the where clause; it ends with "and ", so each user appends its
// next condition straight after it, as A does with kz.f_bmlx=1.
const QString Join = QStringLiteral(" from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and ");
// Opens a status query for the f_bmlx=1 row of one f_bmbm: the caller appends the f_bmbm value, B,
// the goods code and then Q to close the last literal. checkCases builds A + "02" + B + "010003" +
// Q, which ends in kz.f_bmbm='02' and kz.f_spbm='010003'.
const QString A =
    QStringLiteral(" select kz.f_jyztbm,") + Flags + Join + QStringLiteral("kz.f_bmlx=1 and kz.f_bmbm='");
// Closes the f_bmbm literal and opens the f_spbm one; Q below closes whichever literal a text
// leaves open last.
const QString B = QStringLiteral("' and kz.f_spbm='");
const QString Q = QStringLiteral("'");
// Like A but without the f_bmlx and f_bmbm conditions, so only kz.f_spbm filters the rows; the
// caller appends the goods code and Q.
const QString A10 = QStringLiteral(" select kz.f_jyztbm,") + Flags + Join + QStringLiteral("kz.f_spbm='");
// The select list that takes a batch's or variant's own status (alias) over the rows' one (rows).
QString head(const QString& alias, const QString& rows) {
    // The first five columns prefer the alias value and fall back to rows. With rows "kz", the
    // code falls back to kz.f_jyztbm but the four flags fall back to jyzt, while any other rows
    // alias serves both. So head("spph","xx") gives isnull(spph.f_jyztbm,xx.f_jyztbm) and
    // isnull(spph.f_yxxs,xx.f_yxxs). The last seven flags stay unqualified, so the from clause the
    // caller adds must make each of them resolve to exactly one table.
    const QString flags = rows == QLatin1String("kz") ? QStringLiteral("jyzt") : rows;
    return QStringLiteral(
               " select isnull(%1.f_jyztbm,%2.f_jyztbm) f_jyztbm,isnull(%1.f_yxxs,%3.f_yxxs) f_yxxs,"
               "isnull(%1.f_yxxsth,%3.f_yxxsth) f_yxxsth, isnull(%1.f_yxjh,%3.f_yxjh) f_yxjh,"
               "isnull(%1.f_yxjhth,%3.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,"
               "f_thtj")
        .arg(alias, rows, flags);
}
// Opens the from clause that left-joins the rows of table onto kz, each row joined to tbspjyztda b
// for its flags. The text stops inside the a.f_spbm literal, so the caller must go on with the
// goods code, then P1, or P2 and P3, for the row's own key, and then J1 or J2 to close and name
// the derived table.
QString ownStatus(const QString& table) {
    return QStringLiteral("  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,"
                          "b.f_yxxsth,b.f_yxjh,b.f_yxjhth from %1 a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm "
                          "and     a.f_spbm='")
        .arg(table);
}
// H1 pairs the spph alias with tbSpph, and H2 pairs spyscm with tbSpyscm; J1 and J2 must name the
// derived table with that same alias, since the head's isnull columns refer to it.
const QString H1 = head(QStringLiteral("spph"), QStringLiteral("kz")) + ownStatus(QStringLiteral("tbSpph"));
const QString H2 =
    head(QStringLiteral("spyscm"), QStringLiteral("kz")) + ownStatus(QStringLiteral("tbSpyscm"));
// Key fragments for the derived table: P1 picks a batch by a.f_spph, and P2 then P3 pick a variant
// by a.f_ysbm and a.f_cmbm.
const QString P1 = QStringLiteral("' and a.f_spph='");
const QString P2 = QStringLiteral("' and a.f_ysbm='");
const QString P3 = QStringLiteral("' and a.f_cmbm='");
// Closes the derived table, names it, and joins it on the goods code; a kz row with no matching
// own row gets nulls there, so head's isnull falls back to the kz or jyzt value.
const QString J1 = QStringLiteral("') spph on (spph.f_spbm=kz.f_spbm) ");
const QString J2 = QStringLiteral("') spyscm on (spyscm.f_spbm=kz.f_spbm) ");
// Outer where clauses after H1 or H2. W1 keeps the f_bmlx=1 row of one f_bmbm and is followed by
// that value, B, the goods code and Q; W10 matches on the goods code alone and is followed by the
// code and Q.
const QString W1 = QStringLiteral(" where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='");
const QString W10 = QStringLiteral(" where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='");
// U and U0 put kz.f_bmlx in the select list so O can order the union by it. U takes the f_bmlx=1
// row of one f_bmbm, and U0 takes the f_bmlx=0 rows whose f_bmbm is among the codes D lists.
const QString U = QStringLiteral("select kz.f_bmlx,kz.f_jyztbm,") + Flags + Join +
                  QStringLiteral("kz.f_bmlx=1 and kz.f_bmbm='");
// union all keeps the rows of both halves, so the f_bmlx=1 row and every f_bmlx=0 row all reach
// the ordering.
const QString UA = QStringLiteral(" union all");
const QString U0 = QStringLiteral(" select kz.f_bmlx,kz.f_jyztbm,") + Flags + Join +
                   QStringLiteral("kz.f_bmlx=0 and kz.f_bmbm in ");
// Subquery of the f_bmflbm codes mapped to one f_dzbm in tbdjbmfldz; the caller appends that
// f_dzbm value and then E, which closes the subquery and opens the goods literal.
const QString D = QStringLiteral("(select f_bmflbm from tbdjbmfldz where f_dzbm='");
const QString E = QStringLiteral("') and kz.f_spbm='");
// Closes the goods literal and sorts by f_bmlx descending, so the f_bmlx=1 row of the f_bmbm comes
// before the f_bmlx=0 rows of its classes.
const QString O = QStringLiteral("' order by f_bmlx Desc");
// X1 and X0 are the two halves of the derived table xx for a batch line, and Y1 and Y0 are the
// halves for a variant. union all pairs columns by position, so each f_bmlx=1 half must list
// f_bmlx, f_spbm and f_jyztbm in the same order as its f_bmlx=0 half: X puts f_bmlx first, Y puts
// f_spbm first.
const QString X1 = head(QStringLiteral("spph"), QStringLiteral("xx")) +
                   QStringLiteral(" from (select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,") + Flags + Join +
                   QStringLiteral("kz.f_bmlx=1 and kz.f_bmbm='");
// Second half of xx for a batch line; its column order matches X1's inner select, not Y1's.
const QString X0 = QStringLiteral(" select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,") + Flags + Join +
                   QStringLiteral("kz.f_bmlx=0 and kz.f_bmbm in ");
// Same as X1, with spyscm as the preferred alias and f_spbm ahead of f_bmlx in the inner select.
const QString Y1 = head(QStringLiteral("spyscm"), QStringLiteral("xx")) +
                   QStringLiteral(" from (select kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,") + Flags + Join +
                   QStringLiteral("kz.f_bmlx=1 and kz.f_bmbm='");
const QString Y0 = QStringLiteral(" select kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,") + Flags + Join +
                   QStringLiteral("kz.f_bmlx=0 and kz.f_bmbm in ");
// Closes the goods literal of X0 or Y0 and the union, and names the derived table xx that head and
// O1 or O2 refer to.
const QString XX = QStringLiteral("') xx ");
// L1 and L2 left-join the tbSpph or tbSpyscm rows, with their flags, onto xx. Each ends with "and
// ", so LA, the goods code and the key fragments follow: P1 for a batch, or P2 and P3 for a
// variant.
const QString L1 =
    QStringLiteral(" left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth "
                   "from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and ");
const QString L2 =
    QStringLiteral(" left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth "
                   "from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and ");
const QString LA = QStringLiteral("    a.f_spbm='");
const QString O1 = QStringLiteral("') spph on (spph.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc");
const QString O2 = QStringLiteral("') spyscm on (spyscm.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc");
} // namespace biz

// The business query of a batch line for a unit type that reads every department's rows.
QString businessByBatch(const QString& goods, const QString& batch) {
    using namespace biz;
    // The goods code goes in twice, once in the derived table's a.f_spbm filter and once in the
    // outer kz.f_spbm filter. For ("010002", "B003") the text reads a.f_spbm='010002' and
    // a.f_spph='B003', then where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='010002'.
    return H1 + goods + P1 + batch + J1 + W10 + goods + Q;
}

// The business query of a batch line for unit type "00": the department's row before its class rows.
QString businessOfDepartment(const QString& dept, const QString& goods, const QString& batch) {
    using namespace biz;
    // The department code goes in twice: as the f_bmbm of the f_bmlx=1 half and as the f_dzbm of
    // D's subquery. The goods code goes in three times: once per union half and once for the
    // joined tbSpph rows. With an empty batch, as cases() passes it, the join looks for
    // a.f_spph='', and the rows of xx come out in f_bmlx descending order.
    return X1 + dept + B + goods + Q + UA + X0 + D + dept + E + goods + XX + L1 + LA + goods + P1 + batch +
           O1;
}

// Looks for a waybill number in the f_gjlx=type rows of tb<period>_spgjzb tables, with each period
// spliced into the table name. Only the previous period's table is checked, through SysObjects. If
// it exists, the top row of the union of both tables is taken; otherwise only the current table is
// searched. So waybillQuery("202402", "202401", ...) takes the else branch when tb202401_spgjzb is
// absent.
QString waybillQuery(const QString& period, const QString& previous, const QString& waybill, int type = 5) {
    // Select over one table. Its %1 and %2 markers stay open here and are filled per table by
    // arg(period, waybill) and arg(previous, waybill); type is appended as a number and is 5
    // unless given.
    const QString one = QStringLiteral("select f_yhdh from tb%1_spgjzb where f_yhdh='%2' and f_gjlx=") +
                        QString::number(type);
    // The If Exists test gets previous through its own arg before the waybill parts are appended,
    // so that arg never scans the text spliced in afterwards.
    return QStringLiteral("If Exists(Select Name From SysObjects Where Name='tb%1_spgjzb') Select top 1 "
                          "dd.f_Yhdh from (")
               .arg(previous) +
           one.arg(period, waybill) + QStringLiteral(" union ") + one.arg(previous, waybill) +
           QStringLiteral(") dd else Select top 1 dd.f_Yhdh from (") + one.arg(period, waybill) +
           QStringLiteral(") dd ");
}

// Lookups of the service against the sample data. Each entry gives a label, the SQL Server text, a
// Db2 text or an empty field, a number, and column-value pairs; where the Db2 field is empty, the
// adaptation test checks the SQL Server text alone.
QList<TSqlCase> cases() {
    // Tail shared by both texts of the whole goods case. %1 sets the row limit inside the barcode
    // subquery and %2 sets it after that subquery's order by: "Top 1 " and empty for SQL Server,
    // empty and " fetch first 1 rows only" for Db2. This gives Select Top 1 a.* in one text and
    // order by f_Dwbl fetch first 1 rows only in the other.
    const QString wholeGoodsTail = QStringLiteral(
        ",isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,"
        "isnull(tm.f_zmgg,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,"
        "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da "
        "left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select %1a.*,zm.f_zmmc,zm.f_ggxh f_zmgg "
        "from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where "
        "a.f_spbm ='010001' and a.f_sptm<>''  order by f_Dwbl%2) tm on da.f_spbm=tm.f_spbm  where "
        "da.f_spbm ='010001'");
    // Select list of that case; both texts start with it, and only the SQL Server text puts top 1
    // before it.
    const QString goodsHead = QStringLiteral(
        "da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,"
        "da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,"
        "da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj");
    // Batch rows of goods 010002 in f_bmbm 0101 from the 202403 period table, with f_kcsl computed
    // per row from five added and four subtracted columns; each of the three batch cases appends
    // its own suffix. The split warehouse suffix matches warehouse codes by prefix: with
    // zyfgck.f_ckbm '01', left('0101',2) is '01', so rows of warehouse 0101 match.
    const QString batches = QStringLiteral(
        "Select distinct '010002' f_spbm, f_spph,f_scrq,(f_qcsl+f_jhsl+f_brsl+f_sysl+f_pssl-f_xssl-"
        "f_bcsl-f_shsl-f_phsl) f_kcsl from tb202403_Fzyhj yhj where f_spph<>'' and  f_spph Like 'B%' "
        "and f_bmbm='0101' and f_spbm='010002'");
    // Per-batch f_kcsl from two sources joined by union all: the period's warehouse rows, with
    // f_yrsl also added and f_ycsl also subtracted, and the f_xpsl sums of tbwcpmx rows with
    // f_xpsl>0 or a non-empty f_thqdh. The outer group by adds both per f_spbm and f_spph. The
    // supplier batch case left-joins this as b, so a batch with no such rows gets 0 through
    // isnull(b.f_kcsl,0).
    const QString batchStock = QStringLiteral(
        " Select f_spbm,f_spph,sum(f_cpsl) f_kcsl from ( Select "
        "f_spbm,f_spph,(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+"
        "f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl) f_cpsl  from tb202403_Ckslfzyhj  where f_spph<>'' and "
        "f_ckbm='0101' and f_spbm='010002' and f_bmbm='0101' Union All  Select f_spbm,f_spph, "
        "IsNull(Sum(f_Cpsl),0) "
        "f_Cpsl From ( Select f_spbm,f_spph,IsNull(sum(f_xpsl),0) f_cpsl from tbwcpmx where f_ckbm='0101' "
        "and "
        "f_spbm='010002' and f_bmbm='0101' and (f_xpsl>0 or f_thqdh<>'') group by f_spbm,f_spph  ) A group "
        "by "
        "f_spbm,f_spph  ) kc group by f_spbm,f_spph ");

    // Db2 texts here replace top N with fetch first N row only at the end; in the waybill case
    // they replace the whole If Exists test with a plain union. The control flags case carries 15,
    // which is the 6 plus the 9 of the two halves' own cases in formCases. union drops no row
    // across the halves because f_phcm is '0' on one side and '1' on the other.
    return {
        {"current period", "Select f_Csz from tbSysMsg Where f_Csmc='dqny'", "", 1, {{"f_csz", "202403"}}},
        {"period and stock switch",
         "Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ",
         "",
         2,
         {}},
        {"supplier by name",
         "Select top 1000 " + SupplierColumns +
             " from tbcsda where (f_cslx='0') and  f_csmc Like '%食品%' order by f_csbm ",
         "Select " + SupplierColumns +
             " from tbcsda where (f_cslx='0') and  f_csmc Like '%食品%' order by f_csbm fetch first 1000 row "
             "only",
         1,
         {{"f_csbm", "101"}, {"f_csmc", "华联食品有限公司"}}},
        {"supplier lowest level",
         "Select min(f_jb) as m_jb from tbcsda where (f_cslx='0') and f_csbm Like '1%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {"supplier level",
         "Select " + SupplierColumns +
             " from tbcsda where (f_cslx='0') and f_jb=2 and  f_csbm Like '1%' order by f_csbm ",
         "",
         5,
         {{"f_csbm", "101"}, {"f_mj", "1"}}},
        {"supplier accept",
         "select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from tbcsda where f_csbm='104'",
         "",
         1,
         {{"f_kzbz", "1"}}},
        {"level-1 department code length",
         "select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1",
         "select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only",
         1,
         {{"f_len", "2"}}},
        {"department by name without a stopped one",
         "Select Top 1000 * from tbbmda where (" + DeptFilter +
             ") and  f_bmmc Like '%店%'  And f_kzbz ='0'  ",
         "Select * from tbbmda where (" + DeptFilter +
             ") and  f_bmmc Like '%店%'   And f_kzbz ='0'  order by f_bmbm fetch first 1000 row only",
         2,
         {}},
        {"department level",
         "Select * from tbbmda where (" + DeptFilter +
             ") and f_jb=3 and  f_bmbm Like '0103%'   And f_kzbz ='0'   order by f_bmbm",
         "",
         2,
         {{"f_bmbm", "010301"}, {"f_mj", "1"}}},
        {"goods by name",
         "Select distinct top 1000 f_spbm,f_spmc,isnull(cs.f_csmc,'') "
         "f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,"
         "' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' f_sptm  from tbspda da left join tbcsda cs on "
         "da.f_sccsbm=cs.f_csbm "
         "where f_spmc Like '%牛%' order by f_spmc",
         "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') "
         "f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' "
         "f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on "
         "da.f_sccsbm=cs.f_csbm where "
         "f_spmc Like '%牛%' order by f_spmc fetch first 1000 row only",
         2,
         {{"f_csmc", "康达食品厂"}}},
        {"goods by barcode",
         "Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') "
         "f_zmmc,isnull(zm.f_ggxh,'') "
         "f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join "
         "tbzmda zm "
         "on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm  and tm.f_sptm "
         "Like "
         "'69012345001%' order by tm.f_sptm",
         "Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,da.f_spmc,f_phhs,f_zmqy,"
         "da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm "
         "and "
         "tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm  and tm.f_sptm Like '69012345001%' order "
         "by "
         "tm.f_sptm fetch first 1000 row only",
         4,
         {{"f_sptm", "6901234500103"}, {"f_zmmc", "黑色"}}},
        {"goods level",
         "Select min(f_jb) as m_jb from tbspda where f_spbm Like '01%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {"whole goods with its smallest package",
         "Select top 1 " + goodsHead + wholeGoodsTail.arg(QStringLiteral("Top 1 "), QString()),
         "Select " + goodsHead + wholeGoodsTail.arg(QString(), QStringLiteral(" fetch first 1 rows only")),
         1,
         {{"f_sptm", "6901234500011"}, {"f_xh", "0"}, {"f_dwbl", "1"}, {"f_bzq", "180"}}},
        {"goods accept with the base-unit barcode",
         "Select top 1 " + GoodsColumns +
             ",isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') "
             "f_jldw_,isnull(tm.f_dwbl,1) "
             "f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm "
             "and "
             "tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='020002'",
         "Select " + GoodsColumns +
             ",isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') "
             "f_jldw_,isnull(tm.f_dwbl,1) "
             "f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm "
             "and "
             "tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='020002' fetch first 1 row only",
         1,
         {{"f_dwbl", "1"}, {"f_zmqy", "1"}}},
        {"packages",
         "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm='010001' "
         "order by f_xh",
         "",
         2,
         {{"f_jldw_", "箱"}, {"f_dwbl", "24"}}},
        {"base unit of a package",
         "Select Top 1 f_spbm,f_sptm from tbsptm where f_dwbl>1 and f_spbm='010002'",
         "Select f_spbm,f_sptm from tbsptm where f_dwbl>1 and f_spbm='010002' fetch first 1 row only",
         1,
         {{"f_sptm", "6901234500059"}}},
        {"reasons by code",
         "Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and f_yybm Like '%'",
         "",
         3,
         {}},
        {"reasons by mnemonic",
         "Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and  f_zjf Like 'Z%'",
         "",
         1,
         {{"f_yymc", "质量问题"}}},
        {"sub-codes",
         " select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='020002' and f_zmbm Like '%' order by "
         "f_zmbm",
         "",
         3,
         {{"f_zmmc", "白色"}}},
        {"batches of a department",
         batches + " order by f_spph",
         "",
         3,
         {{"f_spph", "B001"}, {"f_kcsl", "22"}}},
        {"split warehouse",
         "select top 1 f_zybm from tbzyfgck where f_zybm='01'",
         "select f_zybm from tbzyfgck where f_zybm='01' fetch first 1 row only",
         1,
         {}},
        {"batches in a split warehouse",
         batches +
             " and f_spph in (select f_spph from tb202403_ckslfzyhj ckyhj,tbzyfgck zyfgck  where "
             "left(ckyhj.f_ckbm,len(zyfgck.f_ckbm))=zyfgck.f_ckbm  and zyfgck.f_zybm='01'  and f_bmbm='0101' "
             "and f_spbm='010002')",
         "",
         2,
         {}},
        {"batches of a supplier with warehouse stock",
         "Select a.f_spph,a.f_scrq,isnull(b.f_kcsl,0) f_kcsl from (" + batches +
             " and f_spph in (select f_spph from tbgysphdz a  where a.f_spbm=yhj.f_spbm and f_gysbm='101')) "
             "a left "
             "join (" +
             batchStock + ") b on a.f_spbm=b.f_spbm and a.f_spph=b.f_spph order by a.f_spph ,f_kcsl",
         "",
         2,
         {{"f_spph", "B001"}, {"f_kcsl", "22"}}},
        {"goods stock",
         "Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl),0) "
         "f_sl from "
         "tb202403_ckslyhj where f_ckbm like '%' and f_spbm='010001'",
         "",
         1,
         {{"f_sl", "200"}}},
        {"level-1 goods",
         "select top 1 f_spbm from tbspda where f_jb=1",
         "select f_spbm from tbspda where f_jb=1 fetch first 1 row only",
         1,
         {{"f_spbm", "01"}}},
        {"department goods", "Select f_bmbm from tbBmspdz Where f_bmbm='0101' and f_spbm='01'", "", 1, {}},
        {"supplier goods mode",
         "Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='102' and f_spbm='020002'",
         "",
         1,
         {{"f_jyfs", "2"}}},
        {"bundle", "Select f_spbm from tbkbsp Where f_spbm='010004'", "", 1, {}},
        {"sale-based goods of a department",
         " select f_spbm from tbyxjjsxda where (f_spbm='010003') and  (f_Lx='0' or  f_Lx='1' or   f_Lx='5')  "
         "and "
         "(f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='0101')) ",
         "",
         1,
         {}},
        {"business status of a batch",
         businessByBatch("010002", "B003"),
         "",
         1,
         {{"f_jyztbm", "0003"}, {"f_yxjh", "0"}, {"f_yxdp", "1"}}},
        {"business status of a department's goods",
         businessOfDepartment("01", "010001", ""),
         "",
         2,
         {{"f_jyztbm", "0001"}, {"f_yxdp", "1"}}},
        {"business rows at all",
         "select top 1 f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm ",
         "select f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm fetch first 1 row "
         "only",
         1,
         {}},
        {"last purchase price",
         "Select f_zhjj from tbgysdz Where f_gysbm='101' and f_spbm='010001'",
         "",
         1,
         {{"f_zhjj", "2.6"}}},
        {"special price",
         "Select f_tgjqsrq,f_tgjjsrq,f_tgj from tbgysdz where f_spbm='010001' and f_gysbm='101' and "
         "'20240315' between "
         "f_tgjqsrq and f_tgjjsrq ",
         "",
         1,
         {{"f_tgj", "2.5"}}},
        {"base unit info",
         "Select top 1 da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,isnull(tm.f_jldw,'') "
         "f_jldw_,"
         "isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm "
         "on "
         "da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='010003'",
         "Select da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,isnull(tm.f_jldw,'') f_jldw_,"
         "isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm "
         "on "
         "da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='010003' fetch first 1 row only",
         1,
         {{"f_sptm", ""}, {"f_bzq", "15"}, {"f_spbz", "生鲜"}}},
        {"largest package",
         "Select top 1 f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) "
         "from "
         "tbsptm where f_dwbl>1 and f_spbm='010001') and f_spbm='010001'",
         "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from "
         "tbsptm "
         "where f_dwbl>1 and f_spbm='010001') and f_spbm='010001' fetch first 1 row only",
         1,
         {{"f_dwbl", "24"}}},
        {"waybill in this or the last month",
         waybillQuery("202403", "202402", "YH20240201"),
         "Select dd.f_Yhdh from (select f_yhdh from tb202403_spgjzb where f_yhdh='YH20240201' and f_gjlx=5 "
         "union "
         "select f_yhdh from tb202402_spgjzb where f_yhdh='YH20240201' and f_gjlx=5) dd fetch first 1 row "
         "only ",
         1,
         {{"f_yhdh", "YH20240201"}}},
        {"store-priced goods", " Select * From tbMdzdjsp ", "", 2, {}},
        {"barcode of a sub-code",
         "Select f_sptm from tbSptm where f_spbm='020002' and f_zmbm='02'",
         "",
         1,
         {{"f_sptm", "6901234500103"}}},
        {"package of a sub-code", "Select * from tbsptm where f_spbm='020002' and f_zmbm='01' ", "", 1, {}},
        {"sizes of a group",
         "select dz.f_cmbm,da.f_cmmc from tbCmzcmdz dz left join tbcmda da on dz.f_cmbm=da.f_cmbm where "
         "dz.f_cmzbm='WZ'",
         "",
         3,
         {}},
        {"control flags",
         " select f_Spbm,f_Ysbm f_FirstBm,f_Cmbm f_SecondBm,f_Kzbz,'0' f_phcm from tbSpyscm  union select "
         "f_spbm,"
         "f_Spph f_FirstBm,'' f_Secondbm,f_Kzbz,'1' f_phcm from tbSpph ",
         "",
         15,
         {}},
        {"control flag of a batch",
         " Select f_kzbz f_kzbz from tbSpph  Where f_spbm='010002' and f_spph='B003'",
         "",
         1,
         {{"f_kzbz", "3"}}},
        {"department class filter",
         "select distinct f_dzbm from tbbmfldz where f_dzlx='0' and f_bmflbm like '01%'",
         "",
         2,
         {}},
    };
}

// The lookups that take a chosen row of a pick list.
QList<TSqlCase> acceptCases() {
    // Barcode source for the main unit: the tbsptm rows with f_zjdw=1, plus the f_dwbl=1 rows of
    // goods that have no f_zjdw=1 row at all. A goods therefore draws from its f_zjdw=1 rows when
    // it has any, and otherwise from its f_zjdw=0 rows with f_dwbl=1. The on clause is left open
    // after the goods key, so each text appends the barcode condition and the closing parenthesis.
    const QString baseUnit = QStringLiteral(",isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) "
                                            "f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) "
                                            "f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join "
                                            "(select * from tbsptm  where f_zjdw=1 union "
                                            "select * from tbsptm  where f_zjdw=0 and f_dwbl=1 and f_spbm "
                                            "not in(select f_spbm from tbsptm  where "
                                            "f_zjdw=1 )) tm on (da.f_spbm=tm.f_spbm ");
    // Each text reads one row by its code; the main-unit barcode case is the only one here with a
    // Db2 text.
    return {
        {"department accept",
         "select f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_pszq from tbbmda where f_bmbm='0103' order by f_bmbm",
         "",
         1,
         {{"f_mj", "0"}, {"f_pszq", "0"}}},
        {"goods accept of a package barcode",
         "Select distinct " + GoodsColumns +
             ",tm.f_sptm,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm "
             "where "
             "da.f_spbm=tm.f_spbm and tm.f_sptm='6901234500028' and tm.f_spbm ='010001'",
         "",
         1,
         {{"f_jldw_", "箱"}, {"f_dwbl", "24"}}},
        {"package accept",
         "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_xh=2 and f_spbm='010001'",
         "",
         1,
         {{"f_jldw_", "提"}}},
        {"goods accept with the main-unit barcode",
         "Select top 1 " + GoodsColumns + baseUnit + "  and tm.f_sptm<>'')  where da.f_spbm ='020002'",
         "Select " + GoodsColumns + baseUnit +
             " and tm.f_sptm<>'')  where da.f_spbm ='020002' fetch first 1 row only",
         1,
         {{"f_sptm", "6901234500097"}}},
        {"goods class accept, in the class table of its list",
         "select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm='01' and f_id=1",
         "",
         1,
         {{"f_mj", "0"}}},
        {"goods class accept by id",
         "select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm='0101' and f_id=1",
         "",
         1,
         {{"f_jb", "2"}}},
        {"vehicle accept", "select f_cxbm from tbdyclda where f_clbm='01'", "", 1, {{"f_cxbm", "C01"}}},
        {"warehouse accept",
         "select f_ckbm,f_ckmc,f_jb,f_mj from tbckda where f_ckbm='01'",
         "",
         1,
         {{"f_mj", "0"}}},
        {"display item accept",
         "select f_clxmbm,f_clxmmc,f_sfbz,f_xmsx,f_xmzt,f_jb,f_mj,f_hsdwh from tbTdclxmda where "
         "f_clxmbm='0102'  "
         "order by f_clxmbm",
         "",
         1,
         {{"f_xmzt", "1"}, {"f_sfbz", "150"}}},
        {"channel fee accept",
         " select f_clxmbm,f_clxmmc,f_sfbz,f_jb,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm "
         "and "
         "f_clxmbm='0101'  order by f_clxmbm",
         "",
         1,
         {{"f_sfbz", "200"}}},
        {"client class accept",
         "select f_khflbm,f_khflmc,f_jb,f_mj from tbfxkhflda where f_khflbm='01'",
         "",
         1,
         {{"f_khflmc", "团购"}}},
        {"department class accept",
         "select f_bmflbm,f_bmflmc,f_jb,f_mj from tbbmflda where f_bmflbm='01'",
         "",
         1,
         {{"f_mj", "0"}}},
        {"second department class accept",
         "select f_bmflbm,f_bmflmc,f_jb,f_mj from tbdjbmflda where f_bmflbm='MD'",
         "",
         1,
         {{"f_bmflmc", "门店"}}},
        {"district accept",
         "select f_sqbm,f_sqmc,f_jb,f_mj from tbsqda where f_sqbm='0101'",
         "",
         1,
         {{"f_sqmc", "文三路商圈"}}},
        {"client accept",
         "SELECT f_csbm, f_csmc, f_jb,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm = '2'",
         "",
         1,
         {{"f_mj", "0"}}},
        {"area accept", " select * from tbpdqy where f_qybm='01'", "", 1, {{"f_qymc", "前场"}}},
    };
}

// The name, lowest-level and level searches of a plain tree list: the rows whose name holds the text,
// then the lowest level and the level-2 rows under the level-1 code root.
QList<TSqlCase> treeListCases(const QString& table, const QString& code, const QString& name,
                              const QString& text, const QString& root, int byName, int onLevel2) {
    // columns already ends in the from clause, so the by-name and level texts only append their
    // where clauses; for tbsqda it reads f_sqbm,f_sqmc,f_mj from tbsqda.
    const QString columns = code + QLatin1Char(',') + name + QStringLiteral(",f_mj from ") + table;
    // text sits between % markers, so it may appear anywhere in the name, while the level texts
    // match codes that start with root; for tbsqda with root "01" they read f_sqbm Like '01%'.
    const QString byNameWhere = QStringLiteral(" where ") + name + QStringLiteral(" Like '%") + text + "%'";
    // byName and onLevel2 fill the number slot of the by-name and level cases, and the
    // lowest-level case always carries 1 and m_jb 1. Each label starts with the table name, so the
    // four calls in listCases give twelve distinct labels.
    return {
        {table + " by name",
         "Select Top 1000 " + columns + byNameWhere,
         "Select " + columns + byNameWhere + " fetch first 1000 row only",
         byName,
         {}},
        {table + " lowest level",
         "Select min(f_jb) as m_jb from " + table + " where " + code + " Like '" + root + "%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {table + " level",
         "Select " + columns + " where f_jb=2 and  " + code + " Like '" + root + "%'",
         "",
         onLevel2,
         {}},
    };
}

// The further pick lists of the service.
QList<TSqlCase> listCases() {
    // Ends with f_sphh and a space, so callers append either = 'HS001' or Like 'X%' as the
    // comparison; only rows with da.f_mj=1 are searched.
    const QString articleNo = QStringLiteral(
        "f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' "
        "f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm "
        "where da.f_mj=1 and f_sphh ");
    // Same f_kcsl expression as the batches text in cases(), spliced here into the two batch
    // texts.
    const QString stock =
        QStringLiteral("(f_qcsl+f_jhsl+f_brsl+f_sysl+f_pssl-f_xssl-f_bcsl-f_shsl-f_phsl) f_kcsl");
    // Six f_bmlx values: DeptFilter's eight without '00' and '12'. The outlet case also requires
    // f_Hsdwh '001' and f_kzbz '0'.
    const QString outlets = QStringLiteral(
        "f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' ");
    // Adds f_maxjsrq, the latest zb.f_jsrq over tbTdspzb rows with f_Tdbm '01' and f_zt '1' or '2'
    // whose tbTdspcb row matches the item, the f_hsdwh and the f_djh; one fixed f_djh is excluded.
    // With no such row, max yields null. The text ends with "and " for the caller's name or level
    // condition.
    const QString exhibitJoin =
        QStringLiteral(",(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = '01' and "
                       "zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and "
                       "zb.f_djh<>'0000000009' and "
                       "cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,da.f_mj from tbTdclxmda da "
                       "where da.f_Tdbm = "
                       "'01' And da.f_ztbz='0' and ");
    // Limits f_bmbm to empty or to a code with f_hsdwh '002', and leaves the da.f_hsdwh='001
    // literal open; every caller supplies the closing quote before its order by.
    const QString exhibitFilters = QStringLiteral("and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from "
                                                  "tbbmda where f_hsdwh='002'))and da.f_hsdwh='001");
    // Package rows with f_dwbl>1, followed by one built row for the goods itself with f_xh 0 and
    // f_dwbl 1, whose barcode comes from the %1 subquery. order by f_xh puts the built row first,
    // matching the f_xh 0 the case names. The case's 3 is the 2 of the plain packages case in
    // cases() plus this built row.
    const QString packages =
        QStringLiteral("Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and "
                       "f_spbm='010001' union all Select da.f_spbm,isnull(%1,'') f_sptm,0 f_xh,da.f_jldw "
                       "f_jldw_,1 f_dwbl from tbspda da where da.f_spbm='010001' order by f_xh");
    // Class rows of list f_id 1; each caller appends a leaf or level condition and a name or code
    // pattern.
    const QString goodsClasses = QStringLiteral("Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=1");
    // Lists each level-2 warehouse under 01 with the goods' f_hjsl. The left join keeps warehouses
    // that have no tb202403_ckslyhj row for 010001, and isnull turns their null sum into 0. The
    // goods filter sits in the on clause rather than in where, so it does not drop those
    // warehouses.
    const QString warehouseStock = QStringLiteral(
        "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj,isnull(cksl.f_qcsl+cksl.f_jhsl+cksl.f_yrsl+cksl.f_brsl+"
        "cksl.f_sysl+cksl.f_pssl-cksl.f_xssl-cksl.f_ycsl-cksl.f_bcsl-cksl.f_shsl-cksl.f_phsl,0) f_hjsl from "
        "tbckda ckda left join tb202403_ckslyhj cksl on (ckda.f_ckbm=cksl.f_ckbm and cksl.f_spbm='010001') "
        "where ckda.f_jb=2 and  ckda.f_ckbm Like '01%'");

    // Two entries put SqlServerOnly in the Db2 slot; the adaptation test skips that field just as
    // it skips an empty one.
    QList<TSqlCase> out = {
        {"supplier by mnemonic among suppliers and producers",
         "Select top 1000 " + SupplierColumns +
             " from tbcsda where (f_cslx='0'  or f_cslx='2') and  f_zjf Like '%JM%' order by f_csbm ",
         "Select " + SupplierColumns +
             " from tbcsda where (f_cslx='0'  or f_cslx='2') and  f_zjf Like '%JM%' order by f_csbm fetch "
             "first "
             "1000 row only",
         1,
         {{"f_csbm", "302"}}},
        {"outlet by name in one accounting unit",
         "Select Top 1000 * from tbbmda where (" + outlets +
             ") and  f_bmmc Like '%山%' And f_Hsdwh = '001'  And f_kzbz ='0'  ",
         "Select * from tbbmda where (" + outlets +
             ") and  f_bmmc Like '%山%'  And f_Hsdwh = '001'  And f_kzbz ='0'  order by f_bmbm fetch first "
             "1000 "
             "row only",
         1,
         {{"f_bmbm", "0101"}}},
        {"lowest level of a department type",
         "Select min(f_jb) as m_jb from tbbmda where (f_bmlx='12' ) and f_bmbm Like '03%'  And f_kzbz ='0'  ",
         "",
         1,
         {{"m_jb", "2"}}},
        {"goods by article number",
         "Select distinct top 1000 " + articleNo + "= 'HS001' order by f_sphh",
         "Select distinct " + articleNo + "= 'HS001' order by f_sphh fetch first 1000 row only",
         1,
         {{"f_spbm", "010001"}}},
        {"goods by article number prefix",
         "Select distinct top 1000 " + articleNo + "Like 'X%' order by f_sphh",
         "Select distinct " + articleNo + "Like 'X%' order by f_sphh fetch first 1000 row only",
         2,
         {{"f_spbm", "020003"}}},
        {"goods by base-unit barcode",
         "Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') "
         "f_zmmc,isnull(zm.f_ggxh,'') "
         "f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join "
         "tbzmda "
         "zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm  and "
         "tm.f_dwbl=1 and tm.f_sptm Like '69012345000%' order by tm.f_sptm",
         "Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,da.f_spmc,f_phhs,f_zmqy,"
         "da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm "
         "and "
         "tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm  and tm.f_dwbl=1 and tm.f_sptm Like "
         "'69012345000%' order by tm.f_sptm fetch first 1000 row only",
         5,
         {{"f_sptm", "6901234500011"}}},
        {"goods level with base-unit barcodes",
         "Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj,"
         "isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,"
         "isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join "
         "tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm   where da.f_jb=2 and tm.f_dwbl=1 and "
         "da.f_spbm Like '02%' order by da.f_spbm",
         "",
         9,
         {{"f_spbm", "020001"}}},
        {"goods level",
         "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') "
         "f_csmc,f_phhs,f_zmqy,f_sphh,f_ggxh,f_spcd,da.f_mj,"
         "f_xsdj from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_jb=2 and f_spbm Like "
         "'01%' order by f_spbm",
         "",
         4,
         {{"f_csmc", "康达食品厂"}}},
        {"whole goods of a sub-code barcode",
         "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,"
         "da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_"
         "jdrq,"
         "da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') "
         "f_zmmc,isnull(zm.f_ggxh,'') "
         "f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join "
         "tbzmda "
         "zm on tm.f_spbm=zm.f_spbm and zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm  and tm.f_sptm "
         "='6901234500110'",
         "",
         1,
         {{"f_zmmc", "灰色"}, {"f_xh", "2"}}},
        {"packages with the base unit",
         packages.arg("(Select top 1 f_sptm from tbsptm where f_dwbl>1 and f_spbm=da.f_spbm)"),
         packages.arg(
             "(Select f_sptm from tbsptm where f_dwbl>1 and f_spbm=da.f_spbm fetch first 1 row only)"),
         3,
         {{"f_xh", "0"}, {"f_jldw_", "袋"}}},
        {"sub-codes by name",
         " select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='020002' and f_zmmc Like '黑%' order by "
         "f_zmbm",
         "",
         1,
         {{"f_zmbm", "02"}}},
        {"batches by date",
         "Select distinct '010002' f_spbm, f_spph,f_spph,f_scrq," + stock +
             " from tb202403_Fzyhj yhj where f_scrq<>'' and  f_scrq Like '2024022%' and f_bmbm='0101' and "
             "f_spbm='010002'",
         "",
         2,
         {{"f_spbm", "010002"}}},
        {"batches a store carries",
         "Select distinct '010002' f_spbm, f_spph,f_scrq," + stock +
             " from tb202403_Fzyhj yhj where f_spph<>'' and  f_spph Like '%' and f_bmbm='0101' and "
             "f_spbm='010002' and f_spph in (select f_spph from tbmdphdz a  where a.f_spbm=yhj.f_spbm and "
             "f_bmbm='0101')",
         "",
         1,
         {{"f_spph", "B001"}}},
        {"areas by name",
         "Select distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like '%前%'",
         SqlServerOnly,
         1,
         {}},
        {"area lowest level",
         "Select min(f_jb) as m_jb from tbpdqy where f_qybm Like '0%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {"area level",
         "Select * from tbpdqy where  f_jb=1 and  f_qybm Like '0%'  order by f_qybm",
         "",
         1,
         {}},
        {"department classes of a level under a prefix, by name",
         "Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_jb=2 and  f_bmflmc Like '社区%' and  f_bmflbm "
         "Like '01%'",
         "",
         1,
         {{"f_bmflbm", "0101"}}},
        {"department classes of a level under a prefix, by code",
         "Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_jb=2 and  f_bmflbm Like '010%' and  f_bmflbm "
         "Like '01%'",
         "",
         2,
         {}},
        {"districts of a level under a prefix, by name",
         "Select f_sqbm,f_sqmc,f_mj from tbsqda where f_jb=2 and  f_sqmc Like '黄龙%' and  f_sqbm Like '01%'",
         "",
         1,
         {{"f_sqbm", "0102"}}},
        {"districts of a level under a prefix, by code",
         "Select f_sqbm,f_sqmc,f_mj from tbsqda where f_jb=2 and  f_sqbm Like '0101%' and  f_sqbm Like '01%'",
         "",
         1,
         {}},
        {"clients by name",
         "SELECT f_csbm, f_csmc, f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csmc like '%团购%'",
         "",
         1,
         {{"f_csbm", "201"}}},
        {"client lowest level",
         "SELECT min(f_jb) as m_jb FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm like '2%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {"client level",
         "SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_jb = 2 AND f_csbm like '3%'",
         "",
         2,
         {}},
        {"leaf goods classes by name",
         goodsClasses + "and f_mj=1 and f_flmc Like '乳%'",
         "",
         1,
         {{"f_flbm", "0102"}}},
        {"goods classes of a level by name", goodsClasses + "and f_jb=2 and f_flmc Like '方%'", "", 1, {}},
        {"leaf goods classes by code", goodsClasses + " and f_mj=1 and f_flbm Like '01%'", "", 2, {}},
        {"goods classes of a level by code", goodsClasses + " and f_jb=1 and f_flbm Like '0%'", "", 1, {}},
        {"goods class lowest level by id",
         "Select min(f_jb) as m_jb from tbSpfzfl where f_ID = 1 And f_Flbm Like '01%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {"goods class level by id",
         "Select * from tbSpfzfl where f_ID = 1 And f_Jb=2 and  f_Flbm Like '01%' order by f_Flbm",
         "",
         2,
         {{"f_flmc", "方便食品"}}},
        {"warehouses by name",
         "Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%库%'",
         "Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%库%'order by f_ckbm fetch first 1000 row "
         "only",
         2,
         {}},
        {"warehouse lowest level",
         "Select min(f_jb) as m_jb from tbckda where f_ckbm Like '01%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {"warehouse level with a goods' stock",
         warehouseStock,
         "",
         2,
         {{"f_ckbm", "0101"}, {"f_hjsl", "200"}}},
        {"warehouse level",
         "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda where ckda.f_jb=1 and ckda.f_ckbm Like "
         "'0%'",
         "",
         1,
         {{"f_ckmc", "总仓"}}},
        {"split warehouse level",
         "select f_csz from tbsysmsg where f_csmc='fgckjb'",
         "",
         1,
         {{"f_csz", "0"}}},
        {"deepest warehouse level",
         "select isnull(max(f_jb),0) f_jb from tbckda where f_mj=1",
         "",
         1,
         {{"f_jb", "2"}}},
        {"warehouse code length of a level",
         "select distinct isnull(len(f_ckbm),20) f_len from tbckda where f_jb=2",
         "",
         1,
         {{"f_len", "4"}}},
        {"booked display items by name",
         "Select Top 1000 da.f_clxmbm,da.f_hsdwh,da.f_clxmmc,da.f_sfbz,da.f_xmsx,da.f_xmzt" + exhibitJoin +
             "da.f_clxmmc Like '%二号%' " + exhibitFilters + "' order by da.f_clxmbm",
         "Select da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt" + exhibitJoin +
             "da.f_clxmmc Like '%二号%' " + exhibitFilters +
             "'  order by da.f_clxmbm  fetch first 1000 row only",
         1,
         {{"f_clxmbm", "0102"}, {"f_maxjsrq", "20250315"}}},
        {"display item lowest level",
         "Select min(f_jb) as m_jb from tbTdclxmda where f_clxmbm Like '01%' and f_hsdwh='001' ",
         "",
         1,
         {{"m_jb", "1"}}},
        {"display item level",
         "Select da.f_clxmbm,da.f_clxmmc,da.f_sfbz,da.f_hsdwh,da.f_xmsx,da.f_xmzt" + exhibitJoin +
             "da.f_jb=1 and  da.f_clxmbm Like '01%' " + exhibitFilters + "'  order by da.f_clxmbm",
         "",
         2,
         {{"f_clxmbm", "0101"}, {"f_maxjsrq", ""}}},
        {"channel fees by name",
         "select top 1000 f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and "
         "xm.f_tdbm=td.f_tdbm and f_clxmmc like '%端架%' order by f_clxmbm ",
         SqlServerOnly,
         2,
         {}},
        {"channel fee lowest level",
         "Select min(f_jb) as m_jb from tbtdclxmda where f_clxmbm like '01%'",
         "",
         1,
         {{"m_jb", "1"}}},
        {"channel fee level",
         " select f_clxmbm,f_clxmmc,f_sfbz,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and "
         "xm.f_jb=1 and f_clxmbm like '01%' order by f_clxmbm",
         "",
         2,
         {}},
    };
    // Appends three cases per tree table, twelve in all. tbdjbmflda and tbfxkhflda pass 0 for the
    // level search, and tbdjbmflda uses root "MD" where the others use "01".
    out << treeListCases("tbbmflda", "f_bmflbm", "f_bmflmc", "门店", "01", 3, 2)
        << treeListCases("tbsqda", "f_sqbm", "f_sqmc", "商圈", "01", 3, 2)
        << treeListCases("tbdjbmflda", "f_bmflbm", "f_bmflmc", "门店", "MD", 1, 0)
        << treeListCases("tbfxkhflda", "f_khflbm", "f_khflmc", "团", "01", 1, 0);
    return out;
}

// The goods checks and price queries of the service.
QList<TSqlCase> checkCases() {
    using namespace biz;
    // Status texts are built from biz pieces in the same order as the builders above. For the
    // department's variant: H2, goods 020002, P2 with G and P3 with F select the tbSpyscm row with
    // a.f_ysbm='G' and a.f_cmbm='F', then W1 with 01 and B narrows kz to the f_bmlx=1 row of
    // f_bmbm 01.
    return {
        {"sale-based goods", " select f_spbm from tbyxjjsxda where f_spbm='010003' ", "", 1, {}},
        {"sale-based goods of any department",
         " select f_spbm from tbyxjjsxda where f_spbm='010003' and  (f_Lx='0' or  f_Lx='1' or   f_Lx='5') ",
         "",
         1,
         {}},
        {"first barcode of a goods",
         "Select f_sptm from tbSptm where f_spbm='010001' and f_sptm<>'' order by f_dwbl",
         "",
         3,
         {{"f_sptm", "6901234500011"}}},
        {"goods a level-1 department does not carry",
         A + "02" + B + "010003" + Q,
         "",
         1,
         {{"f_jyztbm", "0000"}}},
        {"business status of a department's batch",
         H1 + "010002" + P1 + "B003" + J1 + W1 + "01" + B + "010002" + Q,
         "",
         1,
         {{"f_jyztbm", "0003"}, {"f_yxjh", "0"}}},
        {"business status of a department's variant",
         H2 + "020002" + P2 + "G" + P3 + "F" + J2 + W1 + "01" + B + "020002" + Q,
         "",
         1,
         {{"f_jyztbm", "0003"}}},
        {"business status in any department", A10 + "020003" + Q, "", 1, {{"f_jyztbm", "0002"}}},
        {"business status of a variant in any department",
         H2 + "020002" + P2 + "W" + P3 + "F" + J2 + W10 + "020002" + Q,
         "",
         1,
         {{"f_jyztbm", "0001"}}},
        {"business status of a department before its class",
         U + "01" + B + "010001" + Q + UA + U0 + D + "01" + E + "010001" + O,
         "",
         2,
         {{"f_bmlx", "1"}}},
        {"business status of a department's variant before its class",
         Y1 + "01" + B + "020002" + Q + UA + Y0 + D + "01" + E + "020002" + XX + L2 + LA + "020002" + P2 +
             "G" + P3 + "F" + O2,
         "",
         1,
         {{"f_jyztbm", "0003"}}},
        {"highest approved purchase price",
         "Select f_zghdjj from tbgysdz Where f_gysbm='101' and f_spbm='010001'",
         "",
         1,
         {{"f_zghdjj", "2.8"}}},
        {"special price of a department",
         "Select f_tgjqsrq,f_tgjjsrq,f_tgj from tbbmgysdz where f_spbm='010001' and f_gysbm='101' and "
         "f_bmbm='0102' and '20240315' between f_tgjqsrq and f_tgjjsrq ",
         "",
         1,
         {{"f_tgj", "2.45"}}},
    };
}

// The forms' own texts: control flags, variant and batch dialogs, the waybill check.
QList<TSqlCase> formCases() {
    // All but the waybill case leave the Db2 text empty. The waybill case passes type 3, so both
    // tables are searched with f_gjlx=3, and its Db2 text is the same union ending in fetch first
    // 1 row only.
    return {
        {"control flag of a sub-code",
         " Select f_kzbz f_kzbz from tbSpyscm  Where f_spbm='020002' and f_zmbm='03'",
         "",
         1,
         {{"f_kzbz", "3"}}},
        {"control flags of variants",
         " select f_Spbm,f_Ysbm f_FirstBm,f_Cmbm f_SecondBm,f_Kzbz,'0' f_phcm from tbSpyscm ",
         "",
         6,
         {}},
        {"control flags of batches",
         " select f_spbm,f_Spph f_FirstBm,'' f_Secondbm,f_Kzbz,'1' f_phcm from tbSpph ",
         "",
         9,
         {}},
        {"colours of a group",
         "select dz.f_ysbm,da.f_ysmc from tbyszysdz dz left join tbysda da on dz.f_ysbm=da.f_ysbm where "
         "dz.f_yszbm='WZ'",
         "",
         3,
         {}},
        {"batches of a line",
         "Select distinct f_spph,f_scrq from tb202403_Fzyhj where f_spph<>''  and f_bmbm='0101' and "
         "f_spbm='010002'",
         "",
         3,
         {}},
        {"waybill of a purchase acceptance",
         waybillQuery("202403", "202402", "YH20240309", 3),
         "Select dd.f_Yhdh from (select f_yhdh from tb202403_spgjzb where f_yhdh='YH20240309' and f_gjlx=3 "
         "union "
         "select f_yhdh from tb202402_spgjzb where f_yhdh='YH20240309' and f_gjlx=3) dd fetch first 1 row "
         "only ",
         1,
         {{"f_yhdh", "YH20240309"}}},
    };
}

// Joins the five lists in order; each call builds its texts anew.
QList<TSqlCase> allCases() {
    return cases() + acceptCases() + listCases() + checkCases() + formCases();
}

// Empty subclass that gives the TEST_F tests below their fixture name and the setup HostFixture
// provides.
class HostSql : public HostFixture {};

} // namespace

// Hands every case, in allCases order, to RunSqlCases on the fixture's database.
TEST_F(HostSql, ModuleTextsRunInBothDialects) {
    RunSqlCases(Db(), allCases());
}

// A plain TEST with no fixture, since only the texts are checked and no database is opened.
TEST(HostSqlTexts, AdaptedAsFullyWithOrWithoutTheQuickLook) {
    for (const TSqlCase& c : allCases()) {
        ExpectAdaptedAsFully(c.SqlServer);
        // An empty Db2 field and the SqlServerOnly marker both mean there is no separate Db2 text,
        // so only the SQL Server text is checked for such a case.
        if (!c.Db2.isEmpty() && c.Db2 != SqlServerOnly)
            ExpectAdaptedAsFully(c.Db2);
    }
}

// tb202401_spgjzb is absent from the sample, as the refused texts below also expect, so the If
// Exists test fails and only tb202402_spgjzb is searched; the waybill must still come back from
// that table.
TEST_F(HostSql, WaybillSearchOfAFirstMonthTakesTheElseBranch) {
    const TSqlResult r =
        RunModuleQuery(Db(), waybillQuery("202402", "202401", "YH20240201"), TSqlDialect::SqlServer);
    // ASSERT stops the test on a wrong row count, so Value(0, ...) is never read from an empty
    // result.
    ASSERT_EQ(r.Rows.size(), 1);
    EXPECT_EQ(r.Value(0, "f_yhdh").toString(), QStringLiteral("YH20240201"));
}

// Each text must throw EHostError with a message that contains the given part. The Db2 dialect
// rejects top, SQL Server rejects fetch first, and a lone delete and a select followed by a delete
// share one message.
TEST_F(HostSql, RefusesWhatItCannotRunWithSqliteMessage) {
    const struct {
        const char* Text;
        TSqlDialect Dialect;
        const char* Message;
    } refused[] = {
        {"select f_yhdh from tb202401_spgjzb", TSqlDialect::Db2, "no such table: tb202401_spgjzb"},
        {"select top 1 f_spbm from tbspda", TSqlDialect::Db2, "syntax error"},
        {"select f_spbm from tbspda fetch first 1 row only", TSqlDialect::SqlServer, "syntax error"},
        {"delete from tbspda", TSqlDialect::SqlServer, "只能执行一条查询语句！"},
        {"select 1; delete from tbspda", TSqlDialect::SqlServer, "只能执行一条查询语句！"},
    };
    for (const auto& r : refused) {
        // Labels any failure in this pass with the text that caused it.
        SCOPED_TRACE(r.Text);
        try {
            RunModuleQuery(Db(), QString::fromUtf8(r.Text), r.Dialect);
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << "ran";
        } catch (const EHostError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(r.Message))) << e.Message().toStdString();
        }
    }
    // The count still matches the 11 the test expects, so neither delete text removed a row.
    EXPECT_EQ(Count("select count(*) from tbspda"), 11);
}

// A code typed in part finds its rows through an index, without regard to case, also on a database
// made before the host had those indexes.
TEST_F(HostSql, CodePrefixLookupsUseAnIndexWithoutRegardToCase) {
    // Drops the four prefix indexes so the file looks like one made before they existed; the plan
    // checks below then expect an index on each column again once OpenServer has run on this file.
    Db().ExecScript(QStringLiteral("drop index ix_tbspda_spbm; drop index ix_tbbmda_bmbm; "
                                   "drop index ix_tbcsda_csbm; drop index ix_tbsptm_sptm;"));
    // An upper-case code that the lower-case pattern at the end must still find.
    Db().Exec(QStringLiteral("insert into tbspda (f_spbm, f_spmc, f_jb, f_mj) values ('AB0199', 'x', 1, 1)"));
    // Runs after the drop and the insert, so it sees the altered file.
    OpenServer();
    TSqliteDb fresh(Path, false); // a plan explained on the older connection keeps its older schema
    const struct {
        const char* Table;
        const char* Column;
    } lookups[] = {{"tbspda", "f_spbm"}, {"tbbmda", "f_bmbm"}, {"tbcsda", "f_csbm"}, {"tbsptm", "f_sptm"}};
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.Table);
        // SQLite's explain query plan returns one row per step with the detail text in its last
        // column; an index lookup reads SEARCH ... USING INDEX, while a full scan reads SCAN
        // without it.
        const TSqlResult plan =
            fresh.Query(QStringLiteral("explain query plan select * from %1 where %2 Like '01%'")
                            .arg(QLatin1String(l.Table), QLatin1String(l.Column)));
        // ASSERT keeps Rows[0] from being read when the plan comes back empty.
        ASSERT_FALSE(plan.Rows.isEmpty());
        // Only the first plan row is checked, the step for the single table in the query.
        EXPECT_TRUE(plan.Rows[0].last().toString().contains(QLatin1String("USING INDEX")))
            << plan.Rows[0].last().toString().toStdString();
    }
    // SQLite's LIKE ignores ASCII case by default and uses an index for a prefix only when that
    // index also ignores case, so this lookup together with the plan checks requires both.
    const TSqlResult found = RunModuleQuery(
        fresh, QStringLiteral("select f_spbm from tbspda where f_spbm Like 'ab01%'"), TSqlDialect::SqlServer);
    // ASSERT stops on a wrong row count, so Rows[0][0] is read only when exactly one row came
    // back.
    ASSERT_EQ(found.Rows.size(), 1);
    EXPECT_EQ(found.Rows[0][0].toString(), QStringLiteral("AB0199"));
}
