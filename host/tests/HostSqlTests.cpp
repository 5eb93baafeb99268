// The module's SELECT texts through the dialect adapter on the sample database, in both dialects.
#include "HostFixture.h"
#include "SqlDialect.h"

namespace {

struct TSqlCase {
    QString Name;
    QString SqlServer; // the text sent when the host reports SQLSERVER
    QString Db2;       // the DB2 text; empty: the same text in both dialects; SqlServerOnly: none
    int Rows;
    QList<QPair<QString, QString>> FirstRow; // column and value of the first row
};

// A text that exists only in its SQL Server form; DB2 refuses it (see the refusal test).
const QString SqlServerOnly = QStringLiteral("-");

const QString DeptFilter = QStringLiteral("f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or "
                                          "f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12'");
const QString SupplierColumns = QStringLiteral("f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh");
const QString GoodsColumns = QStringLiteral("da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,"
                                            "da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,"
                                            "da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_"
                                            "zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb");

// The business query of a batch line for a unit type that reads every department's rows.
QString businessByBatch(const QString& goods, const QString& batch) {
    return QStringLiteral(
               " select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) f_yxxs,"
               "isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) f_yxjh,"
               "isnull(spph.f_yxjhth,jyzt.f_yxjhth) "
               "f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  "
               "from tbspjyztda jyzt,tbLsdkz kz  left join (select "
               "a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,"
               "b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='%1' and "
               "a.f_spph='%2"
               "') spph on (spph.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='%1'")
        .arg(goods, batch);
}

// The business query of a batch line for unit type "00": the department's row before its class rows.
QString businessOfDepartment(const QString& dept, const QString& goods, const QString& batch) {
    const QString flags =
        QStringLiteral("f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj");
    return QStringLiteral(
               " select isnull(spph.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,xx.f_yxxs) f_yxxs,"
               "isnull(spph.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,xx.f_yxjh) f_yxjh,"
               "isnull(spph.f_yxjhth,xx.f_yxjhth) "
               "f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from "
               "(select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,%4 from tblsdkz kz,tbspjyztda jyzt where "
               "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='%1' and kz.f_spbm='%2' union all "
               "select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,%4 from tblsdkz kz,tbspjyztda jyzt where "
               "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz "
               "where "
               "f_dzbm='%1') and kz.f_spbm='%2') xx  left join (select "
               "a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,"
               "b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     "
               "a.f_spbm='%2' and "
               "a.f_spph='%3') spph on (spph.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc")
        .arg(dept, goods, batch, flags);
}

// The detail query's FROM clause per dialect, against the month placeholder.
QString detailFrom(bool db2) {
    const QString head = QStringLiteral(
        "from tb000000_spgjzb zb left join tbcsda nbgys on nbgys.f_csbm=zb.f_nbgysbm and nbgys.f_cslx='0',"
        "tb000000_spgjcb cb  left join tbzmda cmda on cb.f_zmbm=cmda.f_zmbm and cb.f_spbm=cmda.f_spbm left "
        "join "
        "tbyyda yyda on cb.f_thyybm=yyda.f_yybm,tbbmda bmda,tbcsda csda,tbspda spda  left join ");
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
    const QString c = db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 then 0 else "
                                           "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end")
                          : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 then 0 else "
                                           "floor(cast(cb.f_gjsl/IsNull(sptm.f_dwbl,1) as int)) end");
    return (summed ? QStringLiteral("sum(") + c + QStringLiteral(")") : c) + QStringLiteral(" f_gjzsl");
}

QString loosePackages(bool db2, bool summed) {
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
    return QStringLiteral("select * from (") + expandMonths(select + detailFrom(db2) + DetailWhere) +
           QStringLiteral(") stemp order by f_rzrq,f_djh");
}

QString goodsSummaryQuery(bool db2) {
    const QString select =
        QStringLiteral(
            "select '' f_djh,cb.f_spbm,spda.f_spmc,spda.f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_nbgysbm,"
            "'' f_nbgysmc,'' f_zdrmc,'' f_bmbm,'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' "
            "f_zpbz,spda.f_jldw,"
            "0.00 f_gjdj,0.00 f_hsdj,0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' f_thyybm,'' f_yymc,'' f_ysbz,") +
        wholePackages(db2, true) + QLatin1Char(',') + loosePackages(db2, true) +
        QStringLiteral(
            ",sum(cb.f_gjsl) f_gjsl,sum(cb.f_gjje) f_gjje,sum(cb.f_gjje+cb.f_gjsj) f_hsje,"
            "sum(cb.f_lsje-cb.f_gjje) f_jxcj,sum(cb.f_lsje) f_lsje ,'' f_phhs,'' f_spph,'' f_scrq ,'' f_zmqy,"
            "'' f_zmbm,'' f_zmmc ");
    const QString inner = select + detailFrom(db2) + DetailWhere +
                          QStringLiteral(" Group by cb.f_spbm,spda.f_sphh,spda.f_spmc,spda.f_jldw");
    return QStringLiteral("select '' f_djh,f_spbm,f_spmc,f_sphh,'' f_zdrq,'' f_rzrq,'' f_zdrbm,'' f_zpbz,'' "
                          "f_zdrmc,'' f_bmbm,"
                          "'' f_bmmc,'' f_yhdh,'' f_gysbm,'' f_gysmc,'' f_nbgysbm,'' f_nbgysmc,f_jldw,0.00 "
                          "f_gjdj,0.00 f_hsdj,"
                          "0.00 f_lsdj,0.00 f_sl,'' f_dqrq,'' f_thyybm,'' f_yymc,'' f_ysbz,sum(f_gjzsl) "
                          "f_gjzsl,sum(f_gjlsl) "
                          "f_gjlsl,sum(f_gjsl) f_gjsl,sum(f_gjje) f_gjje,sum(f_hsje) f_hsje,sum(f_jxcj) "
                          "f_jxcj,sum(f_lsje) f_lsje "
                          ",'' f_phhs,'' f_spph,'' f_scrq ,'' f_zmqy,'' f_zmbm,'' f_zmmc from (") +
           expandMonths(inner) +
           QStringLiteral(
               ") stemp Group by stemp.f_spbm,stemp.f_spmc,stemp.f_sphh,stemp.f_jldw order by stemp.f_spbm");
}

QString waybillQuery(const QString& period, const QString& previous, const QString& waybill) {
    const QString one = QStringLiteral("select f_yhdh from tb%1_spgjzb where f_yhdh='%2' and f_gjlx=5");
    return QStringLiteral("If Exists(Select Name From SysObjects Where Name='tb%1_spgjzb') Select top 1 "
                          "dd.f_Yhdh from (")
               .arg(previous) +
           one.arg(period, waybill) + QStringLiteral(" union ") + one.arg(previous, waybill) +
           QStringLiteral(") dd else Select top 1 dd.f_Yhdh from (") + one.arg(period, waybill) +
           QStringLiteral(") dd ");
}

QList<TSqlCase> cases() {
    const QString wholeGoodsTail = QStringLiteral(
        ",isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,"
        "isnull(tm.f_ggxh,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,"
        "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da "
        "left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select %1a.*,zm.f_zmmc,zm.f_ggxh f_zmgg "
        "from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where "
        "a.f_spbm ='010001' and a.f_sptm<>''  order by f_Dwbl%2) tm on da.f_spbm=tm.f_spbm  where "
        "da.f_spbm ='010001'");
    const QString goodsHead = QStringLiteral(
        "da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,"
        "da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,"
        "da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj");
    const QString batches = QStringLiteral(
        "Select distinct '010002' f_spbm, f_spph,f_scrq,(f_qcsl+f_jhsl+f_brsl+f_sysl+f_pssl-f_xssl-"
        "f_bcsl-f_shsl-f_phsl) f_kcsl from tb202403_Fzyhj yhj where f_spph<>'' and  f_spph Like 'B%' "
        "and f_bmbm='0101' and f_spbm='010002'");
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
        {"split warehouse", "select top 1 f_zybm from tbzyfgck where f_zybm='01'", SqlServerOnly, 1, {}},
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
         SqlServerOnly,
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
        {"store-priced goods", " Select * From tbMdzdjsp ", "", 1, {}},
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
         6,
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
    };
}

class HostSql : public HostFixture {};

} // namespace

TEST_F(HostSql, ModuleTextsRunInBothDialects) {
    for (const TSqlCase& c : cases()) {
        for (const TSqlDialect dialect : {TSqlDialect::SqlServer, TSqlDialect::Db2}) {
            const bool db2 = dialect == TSqlDialect::Db2;
            if (db2 && c.Db2 == SqlServerOnly)
                continue;
            const QString text = db2 && !c.Db2.isEmpty() ? c.Db2 : c.SqlServer;
            SCOPED_TRACE(c.Name.toStdString() + (db2 ? " (DB2)" : " (SQL Server)"));
            TSqlResult r;
            try {
                r = RunModuleQuery(Db(), text, dialect);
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

TEST_F(HostSql, WaybillSearchOfAFirstMonthTakesTheElseBranch) {
    const TSqlResult r =
        RunModuleQuery(Db(), waybillQuery("202402", "202401", "YH20240201"), TSqlDialect::SqlServer);
    ASSERT_EQ(r.Rows.size(), 1);
    EXPECT_EQ(r.Value(0, "f_yhdh").toString(), QStringLiteral("YH20240201"));
}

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
        SCOPED_TRACE(r.Text);
        try {
            RunModuleQuery(Db(), QString::fromUtf8(r.Text), r.Dialect);
            ADD_FAILURE() << "ran";
        } catch (const EHostError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(r.Message))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(Count("select count(*) from tbspda"), 9);
}
