// The goods pick list: opening it, its query per mode, taking a single goods, listing the rows with
// their stock, and accepting a row.
#include "UnitVeyraClass.h"

#include "ListView.h"
#include "SysUtils.h"
#include "VeyraListSupport.h"

#include <vector>

using namespace VeyraList;

namespace {

// These are the goods columns FillGoods reads. Each caller adds the barcode columns f_sptm, f_xh,
// f_jldw_, f_dwbl and f_xsdj_.
const QString kGoodsColumns = QStringLiteral(
    "da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,"
    "da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_"
    "spfl,"
    "da.f_mj,da.f_jb");

// Fills the goods record from the current row, the package values by its ratio; the sub-code
// fields are left to the caller.
void FillGoods(TGoodsInfo& g, const TClientDataSet& ds) {
    // Fields are read by name, so the data set must carry every column read here, including
    // f_sptm, f_xh and f_dwbl from a barcode join.
    g.FSpbm = Text(ds, QStringLiteral("f_Spbm"));
    g.FSphh = Text(ds, QStringLiteral("f_sphh"));
    g.FSpmc = Text(ds, QStringLiteral("f_spmc"));
    g.FPhhs = Int(ds, QStringLiteral("f_phhs"));
    g.FZmqy = Int(ds, QStringLiteral("f_zmqy"));
    g.FSpcd = Text(ds, QStringLiteral("f_spcd"));
    g.FGgxh = Text(ds, QStringLiteral("f_ggxh"));
    g.FSl = Float(ds, QStringLiteral("f_sl"));
    g.FXxsl = Float(ds, QStringLiteral("f_xxsl"));
    g.FJldw = Text(ds, QStringLiteral("f_jldw"));
    g.FSccsbm = Text(ds, QStringLiteral("f_sccsbm"));
    g.FBzq = Int(ds, QStringLiteral("f_bzq"));
    g.FXsdj = Float(ds, QStringLiteral("f_xsdj"));
    g.FHyj = Float(ds, QStringLiteral("f_hyj"));
    g.FZhjj = Float(ds, QStringLiteral("f_zhjj"));
    g.FZdsj = Float(ds, QStringLiteral("f_zdsj"));
    g.FZgsj = Float(ds, QStringLiteral("f_zgsj"));
    g.FZgkc = Float(ds, QStringLiteral("f_zgkc"));
    g.FZdkc = Float(ds, QStringLiteral("f_zdkc"));
    g.FJdrq = Text(ds, QStringLiteral("f_jdrq"));
    g.FXskz = Int(ds, QStringLiteral("f_xskz"));
    g.FJb = Int(ds, QStringLiteral("f_jb"));
    g.FSptm = Text(ds, QStringLiteral("f_sptm"));
    g.FXh = Int(ds, QStringLiteral("f_xh"));
    const double ratio = Float(ds, QStringLiteral("f_dwbl"));
    // Package values are kept only for a ratio above 1. For example, ratio 12 keeps the package
    // unit and price, while ratio 1 or 0 resets the ratio to 1 and clears them.
    if (ratio > 1) {
        g.FJldw_ = Text(ds, QStringLiteral("f_jldw_"));
        g.FDwbl = ratio;
        g.FXsdj_ = Float(ds, QStringLiteral("f_xsdj_"));
    } else {
        g.FJldw_.clear();
        g.FDwbl = 1.0;
        g.FXsdj_ = 0.0;
    }
    g.FSpfl = Text(ds, QStringLiteral("f_spfl"));
}

// The sub-code size and model of a barcode row, kept with the list item (the list does not show it).
constexpr int kSubCodeSpecRole = Qt::UserRole + 1;

} // namespace

// The stock of the goods in the departments under the prefix; 0 when it cannot be had. Reads into a
// data set of its own: the list is still reading the service's.
double TVeyraClass::GetGoodsStock(const QString& period, const QString& deptPrefix,
                                  const QString& goodsCode) {
    // Any std::exception from the query or the data set gives 0, as a failed or empty query does.
    try {
        // Sums the stock balance over every warehouse whose code starts with deptPrefix, in the
        // period's monthly table, for one goods.
        const QString sql =
            QStringLiteral("Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-"
                           "f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb") +
            MonthOfTable(period) + QStringLiteral("_ckslyhj where f_ckbm like ") + Prefix(deptPrefix) +
            QStringLiteral(" and f_spbm=") + QuotedStr(goodsCode);
        // The result goes into FData and is then copied into a local data set, so FDataSet's
        // current row stays where ListGoodsRows left it.
        if (!FContext.Server.RunQuery(sql, FData))
            return 0;
        TClientDataSet stock;
        stock.SetData(FData.toByteArray());
        if (stock.IsEmpty())
            return 0;
        return Float(stock, QStringLiteral("f_sl"));
    } catch (const std::exception&) {
        return 0;
    }
}

void TVeyraClass::ShowGoodsList(const TPickListRequest& request, TGoodsInfo& out) {
    // A fresh call builds the list. A drill-down only re-runs the query.
    if (FList.DrillLevel == 0) {
        StartList(TListKind::Goods, request.EditCtrl, request.FocusCtrl, request.SearchText, request.Mode,
                  &out);
        // False means the list has already ended or shown an error, so the view is not placed.
        if (!OpenGoodsList(request.Parent, request.Color, request.StockDept, request.ShowOrigin))
            return;
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    ListView()->ClearItems();
    if (!RunGoodsQuery(request.BaseUnitOnly))
        return;
    // With exactly one row, TakeSingleGoods may take it at once. When it returns false, FDataSet
    // holds the whole row it re-read, which is listed, or ends the list when empty.
    if (FDataSet->RecordCount() == 1 && TakeSingleGoods(request.BaseUnitOnly))
        return;
    if (FDataSet->IsEmpty()) {
        EndListWithoutChoice();
        return;
    }
    // The single-select layout: the barcode column appears only in mode 3.
    ListGoodsRows(false);
}

// A fresh call: the record cleared (but its class), the period and the stock switch read, the
// columns built. False when the list has ended.
bool TVeyraClass::OpenGoodsList(QWidget* parent, const QColor& color, const QString& stockDept,
                                bool showOrigin, bool multi) {
    // The mode is read once. It selects the columns and indexes the width tables below.
    const quint8 mode = FList.Mode;
    TGoodsInfo& out = Out<TGoodsInfo>();
    // The class code survives the reset of the record.
    const QString spfl = out.FSpfl;
    out = TGoodsInfo();
    out.FSpfl = spfl;
    // Both parameters come from one query, and Locate then finds each row by name.
    if (!RunListQuery(
            QStringLiteral("Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ")))
        return false;
    const QString key = QStringLiteral("f_Csmc");
    // Without the current period the list shows an error and ends.
    if (!FDataSet->Locate(key, {QStringLiteral("dqny")}, true)) {
        ShowListError(NoCurrentPeriodText);
        return false;
    }
    FCurrentPeriod = Text(*FDataSet, QStringLiteral("f_csz"));
    // A missing stock switch counts as "0".
    FList.ShowStock = FDataSet->Locate(key, {QStringLiteral("lxckkc")}, true)
                          ? Text(*FDataSet, QStringLiteral("f_csz"))
                          : QStringLiteral("0");
    FList.GoodsDepartment = stockDept;
    FList.GoodsOption = showOrigin;
    PrepareListView(parent, color);
    // Modes 0, 2 and 3 need search text. Mode 1 can open with an empty name search.
    if ((mode == 0 || mode == 2 || mode == 3) && FList.SearchText.isEmpty()) {
        EndListWithoutChoice();
        return false;
    }
    // Only the value "1" shows stock. Any other value leaves the stock column out.
    const bool stock = FList.ShowStock == QLatin1String("1");
    // The width tables have four rows, so a mode above 3 must return before they are indexed.
    if (mode > 3) {
        ShowListError(QStringLiteral("没有可利用的商品联想方式！"));
        return false;
    }
    // The column order must match the order of subs in ListGoodsRows. For example, a single-select
    // mode 3 list gets code, barcode, name, sub-code code, sub-code name, spec and price, then
    // stock and origin when they are on.
    QList<std::pair<QString, int>> columns = {{QStringLiteral("商品编码"), 15}};
    // Multi-select allows extended selection and puts the barcode second for every mode.
    if (multi) {
        ListView()->ClearItems();
        ListView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        columns << std::pair(QStringLiteral("商品条码"), 15);
    }
    if (mode == 2)
        columns << std::pair(QStringLiteral("商品货号"), 15);
    // In mode 3 the barcode column is added only once.
    if (mode == 3 && !multi)
        columns << std::pair(QStringLiteral("商品条码"), 15);
    columns << std::pair(QStringLiteral("商品名称"), 25);
    if (mode == 3)
        columns << std::pair(QStringLiteral("子码编码"), 6) << std::pair(QStringLiteral("子码名称"), 18);
    columns << std::pair(QStringLiteral("商品规格"), 20) << std::pair(QStringLiteral("零售单价"), 10);
    if (mode != 3)
        columns << std::pair(QStringLiteral("生产厂商"), 20);
    if (stock)
        columns << std::pair(QStringLiteral("库存数量"), 10);
    if (showOrigin)
        columns << std::pair(QStringLiteral("商品产地"), 10);
    for (const auto& [caption, widthInA] : columns)
        AddListColumn(caption, widthInA);
    if (multi) {
        // With stock / without.
        static const int multiWidths[4][2] = {{119, 109}, {119, 109}, {134, 124}, {115, 105}};
        // For example, mode 3 without stock gives width 105.
        SetListWidth(multiWidths[mode][stock ? 0 : 1]);
        return true;
    }
    // With stock and origin / with neither / otherwise.
    static const int listWidths[4][3] = {{114, 94, 104}, {114, 94, 104}, {128, 109, 119}, {125, 105, 115}};
    // Index 0 is for stock with origin, 1 for a ShowStock of "0" without origin, and 2 for the
    // rest. For example, mode 2 with stock and no origin gives 119.
    SetListWidth(listWidths[mode][stock && showOrigin                                    ? 0
                                  : FList.ShowStock == QLatin1String("0") && !showOrigin ? 1
                                                                                         : 2]);
    return true;
}

// Runs the query of the list's mode (or of its drill-down level); false when the list has ended.
bool TVeyraClass::RunGoodsQuery(bool baseUnitOnly) {
    const bool sqlServer = IsSqlServer();
    // base keeps only barcodes of ratio 1. It enters only the barcode queries.
    const QString base = baseUnitOnly ? QStringLiteral(" and tm.f_dwbl=1") : QString();
    const QString& text = FList.SearchText;
    QString sql;
    // Drilled lists and mode 0 search by code prefix at the drill level in every mode. Mode 3
    // still joins barcodes and sub-codes so its columns can be filled.
    if (FList.DrillLevel > 0 || FList.Mode == 0) {
        // On a fresh call, a lowest level of 0 or less ends the query with false.
        if (FList.DrillLevel == 0 &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbspda where f_spbm Like ") +
                            Prefix(text)) <= 0)
            return false;
        sql = FList.Mode == 3
                  ? QStringLiteral(
                        "Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,"
                        "da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') "
                        "f_zmbm,isnull(zm.f_zmmc,'') "
                        "f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on "
                        "da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_spbm=zm.f_spbm and "
                        "tm.f_zmbm=zm.f_zmbm   where da.f_jb=") +
                        Level(FList.DrillLevel) + base + QStringLiteral(" and da.f_spbm Like ") +
                        Prefix(text) + QStringLiteral(" order by da.f_spbm")
                  : QStringLiteral(
                        "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_sphh,"
                        "f_ggxh,f_spcd,da.f_mj,f_xsdj from tbspda da left join tbcsda cs on "
                        "da.f_sccsbm=cs.f_csbm where da.f_jb=") +
                        Level(FList.DrillLevel) + QStringLiteral(" and f_spbm Like ") + Prefix(text) +
                        QStringLiteral(" order by f_spbm");
    } else if (FList.Mode == 1) {
        // Mode 1 searches names anywhere, capped at 1000 rows. The blank barcode and sub-code
        // columns keep the same columns as the other modes.
        sql =
            sqlServer
                ? QStringLiteral("Select distinct top 1000 f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,"
                                 "f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' "
                                 "f_sptm  from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where "
                                 "f_spmc Like ") +
                      Anywhere(text) + QStringLiteral(" order by f_spmc")
                : QStringLiteral("Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,"
                                 "f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg "
                                 "from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc "
                                 "Like ") +
                      Anywhere(text) + QStringLiteral(" order by f_spmc fetch first 1000 row only");
    } else if (FList.Mode == 2) {
        // Mode 2 lists only leaves (f_mj=1) by item number.
        const QString head =
            QStringLiteral("Select distinct ") + FDialect.Top(1000) +
            QStringLiteral(
                "f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,"
                "f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on "
                "da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh ");
        const QString order = QStringLiteral(" order by f_sphh") + FDialect.FetchFirst(1000);
        // The exact item number is tried first. Exactly one match leaves sql empty so that result
        // stays in FDataSet; otherwise the prefix search replaces it.
        if (!RunListQuery(head + QStringLiteral("= ") + QuotedStr(text) + order))
            return false;
        if (FDataSet->RecordCount() != 1)
            sql = head + QStringLiteral("Like ") + Prefix(text) + order;
    } else {
        // Mode 3 searches barcodes by prefix, capped at 1000 rows.
        sql = (sqlServer ? QStringLiteral(
                               "Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') "
                               "f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,")
                         : QStringLiteral(
                               "Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,")) +
              QStringLiteral(
                  "da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join "
                  "tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where "
                  "tm.f_spbm=da.f_spbm ") +
              base + QStringLiteral(" and tm.f_sptm Like ") + Prefix(text) +
              QStringLiteral(" order by tm.f_sptm") + FDialect.FetchFirst(1000);
    }
    // An empty sql means the exact mode-2 match already stands in FDataSet.
    return sql.isEmpty() || RunListQuery(sql);
}

// The single row found is read whole; a leaf is taken at once (true). Otherwise the whole row is
// what the list shows (false), unless its query failed and ended the list (true).
bool TVeyraClass::TakeSingleGoods(bool baseUnitOnly) {
    TClientDataSet& ds = *FDataSet;
    const bool sqlServer = IsSqlServer();
    const QString base = baseUnitOnly ? QStringLiteral(" and tm.f_dwbl=1") : QString();
    // The single row is keyed by its barcode in mode 3 and by its goods code otherwise.
    const QString key = Text(ds, FList.Mode == 3 ? QStringLiteral("f_sptm") : QStringLiteral("f_Spbm"));
    QString whole;
    // Mode 3 re-reads the goods through that exact barcode, with its own unit and ratio.
    if (FList.Mode == 3) {
        whole = QStringLiteral(
                    "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,"
                    "da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,"
                    "da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_"
                    "sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,"
                    "isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ "
                    "from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and "
                    "zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm ") +
                base + QStringLiteral(" and tm.f_sptm =") + QuotedStr(key);
    } else if (sqlServer) {
        // On SQL Server the row is joined to the non-empty barcode with the smallest ratio. Goods
        // without a barcode still come back through the left join, with ratio 1 from isnull.
        whole = QStringLiteral(
                    "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') "
                    "f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,"
                    "da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,"
                    "da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') "
                    "f_zmmc,"
                    "isnull(tm.f_zmgg,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,"
                    "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ "
                    "from "
                    "tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select Top 1 "
                    "a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm "
                    "and "
                    "a.f_spbm=zm.f_spbm where a.f_spbm =") +
                QuotedStr(key) +
                QStringLiteral(
                    " and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where da.f_spbm =") +
                QuotedStr(key);
    } else {
        // The DB2 form selects the same single barcode with fetch first 1 rows only.
        whole = QStringLiteral(
                    "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') "
                    "f_csmc,"
                    "isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,"
                    "isnull(tm.f_zmgg,'') f_zmgg,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,"
                    "da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_"
                    "xskz,"
                    "da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,"
                    "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ "
                    "from "
                    "tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select "
                    "a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm "
                    "and "
                    "a.f_spbm=zm.f_spbm where a.f_spbm =") +
                QuotedStr(key) +
                QStringLiteral(" and a.f_sptm<>''  order by f_Dwbl fetch first 1 rows only) tm on "
                               "da.f_spbm=tm.f_spbm where da.f_spbm =") +
                QuotedStr(key) + QLatin1Char(' ');
    }
    // A failed query has ended the list, so true stops the caller.
    if (!RunListQuery(whole))
        return true;
    // An empty result or a branch returns false, so the caller lists the row or ends the list when
    // it is empty.
    if (ds.IsEmpty() || Int(ds, QStringLiteral("f_mj")) != 1)
        return false;
    TGoodsInfo& g = Out<TGoodsInfo>();
    FillGoods(g, ds);
    // The sub-code fields are set here because FillGoods leaves them to the caller.
    g.FZmbm = Text(ds, QStringLiteral("f_zmbm"));
    g.FZmmc = Text(ds, QStringLiteral("f_zmmc"));
    g.FZmgg = Text(ds, QStringLiteral("f_zmgg"));
    TakeListRowAtOnce();
    return true;
}

// One item per row, leaf goods with the stock shown in descending order of stock.
void TVeyraClass::ListGoodsRows(bool multi) {
    TClientDataSet& ds = *FDataSet;
    const bool stock = FList.ShowStock == QLatin1String("1");
    const QString zero = QStringLiteral("0.00");
    QList<QTreeWidgetItem*> items;
    std::vector<double> shownStock; // per item, for the ordering
    // Items are built first and added to the view in one call after the loop.
    items.reserve(ds.RecordCount());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const bool leaf = Int(ds, QStringLiteral("f_mj")) == 1;
        const QString code = Text(ds, QStringLiteral("f_spbm"));
        QStringList subs;
        if (multi)
            subs << (leaf ? Text(ds, QStringLiteral("f_sptm")) : QString());
        if (FList.Mode == 2)
            subs << Text(ds, QStringLiteral("f_sphh"));
        if (FList.Mode == 3 && !multi)
            subs << Text(ds, QStringLiteral("f_sptm"));
        subs << Text(ds, QStringLiteral("f_spmc"));
        if (FList.Mode == 3)
            subs << Text(ds, QStringLiteral("f_zmbm")) << Text(ds, QStringLiteral("f_zmmc"));
        subs << Text(ds, QStringLiteral("f_ggxh"));
        // Branches show 0.00 for price and stock, and no stock is queried for them.
        subs << (leaf ? FormatFloat(zero, Float(ds, QStringLiteral("f_xsdj"))) : zero);
        if (FList.Mode != 3)
            subs << Text(ds, QStringLiteral("f_csmc"));
        double qty = 0;
        if (stock) {
            // One stock query runs per leaf row, in a separate data set, so this loop keeps its
            // place.
            const QString shown =
                leaf ? FormatFloat(zero, GetGoodsStock(FCurrentPeriod, FList.GoodsDepartment, code)) : zero;
            // qty is parsed back from the shown text, so the ordering compares the rounded
            // two-decimal values the user sees.
            qty = StrToFloat(shown);
            subs << shown;
        }
        if (FList.GoodsOption)
            subs << Text(ds, QStringLiteral("f_spcd"));
        QTreeWidgetItem* item = TListView::MakeItem(code, subs);
        if (FList.Mode == 3)
            item->setData(0, kSubCodeSpecRole, Text(ds, QStringLiteral("f_zmgg")));
        // Leaf goods stand in descending order of stock; equal stock keeps the order of the result.
        qsizetype at = items.size();
        // For example, shown stocks [5,3] and a new leaf with 4 give [5,4,3]. Equal stock goes
        // after, and branches or lists without stock append at the end.
        if (stock && leaf) {
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (shownStock[size_t(i)] < qty) {
                    at = i;
                    break;
                }
            }
        }
        items.insert(at, item);
        // shownStock stays parallel to items, index for index.
        shownStock.insert(shownStock.begin() + at, qty);
    }
    ListView()->AddItems(items);
    ShowListRows();
}

bool TVeyraClass::LookUpGoodsRow(QTreeWidgetItem* item, bool barcodeMode) {
    const QString code = TListView::Caption(item);
    QString sql;
    // Sub 0 is the barcode in both the single and the multi mode-3 layouts.
    if (barcodeMode) {
        sql = QStringLiteral("Select distinct ") + kGoodsColumns +
              QStringLiteral(
                  ",tm.f_sptm,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm "
                  "tm where da.f_spbm=tm.f_spbm and tm.f_sptm=") +
              QuotedStr(TListView::SubItem(item, 0)) + QStringLiteral(" and tm.f_spbm =") + QuotedStr(code);
    } else {
        // The goods' barcode: of its base unit; the kind "goodscw" takes that of its main unit.
        const QString barcodeJoin =
            FList.Kind == TListKind::GoodsCw
                ? QStringLiteral(
                      "left join (select * from tbsptm  where f_zjdw=1 union select * from tbsptm  where "
                      "f_zjdw=0 and f_dwbl=1 and f_spbm not in(select f_spbm from tbsptm  where f_zjdw=1 "
                      ")) tm on (da.f_spbm=tm.f_spbm") +
                      (IsSqlServer() ? QStringLiteral("   ") : QStringLiteral("  ")) +
                      QStringLiteral("and tm.f_sptm<>'')  where da.f_spbm =")
                : QStringLiteral(
                      "left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  "
                      "where da.f_spbm =");
        // One row per goods, found even without a matching barcode: the left join and isnull then
        // give ratio 1 and blank barcode fields.
        sql =
            QStringLiteral("Select ") + FDialect.Top(1) + kGoodsColumns +
            QStringLiteral(",isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') "
                           "f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da ") +
            barcodeJoin + QuotedStr(code) + FDialect.FetchFirst(1);
    }
    // False when the query fails or finds no goods. FDataSet then holds whatever the query left.
    return RunServiceQuery(sql) && !FDataSet->IsEmpty();
}

void TVeyraClass::AcceptGoodsRow(TListView* sender, bool asIs) {
    QTreeWidgetItem* item = sender->Selected();
    // Barcode lookup applies only to the Goods kind. GoodsCw and other kinds look up by code.
    const bool barcodeMode = FList.Mode == 3 && FList.Kind == TListKind::Goods;
    if (!LookUpGoodsRow(item, barcodeMode))
        return;
    const TClientDataSet& ds = *FDataSet;
    // Without asIs, a branch with a nonzero level is drilled into; otherwise the row is taken.
    if (!asIs && Int(ds, QStringLiteral("f_mj")) == 0 && Int(ds, QStringLiteral("f_jb")) != 0) {
        DrillDown(TListView::Caption(item), Int(ds, QStringLiteral("f_jb")));
        return;
    }
    TGoodsInfo& g = Out<TGoodsInfo>();
    FillGoods(g, ds);
    if (barcodeMode) {
        // The barcode row names its sub-code, as a single barcode match does.
        g.FZmbm = TListView::SubItem(item, 2);
        g.FZmmc = TListView::SubItem(item, 3);
        g.FZmgg = item->data(0, kSubCodeSpecRole).toString();
    }
}

// ---- the multi-select goods list --------------------------------------------------------------------

void TVeyraClass::ShowMultiGoodsList(const TPickListRequest& request, TGoodsInfo& out,
                                     QList<TGoodsInfo>& chosen) {
    if (FList.DrillLevel == 0) {
        StartList(TListKind::MultiGoods, request.EditCtrl, request.FocusCtrl, request.SearchText,
                  request.Mode, &out);
        // The caller's list is stored as a pointer and later written by AddChosenGoods, so it must
        // outlive the open list.
        FList.Chosen = &chosen;
        if (!OpenGoodsList(request.Parent, request.Color, request.StockDept, false, true))
            return;
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    ListView()->ClearItems();
    const QString sql = MultiGoodsSql();
    // An empty sql means a code search found no level and has ended the list.
    if (sql.isEmpty() || !RunListQuery(sql))
        return;
    TClientDataSet& ds = *FDataSet;
    if (ds.IsEmpty()) {
        EndListWithoutChoice();
        return;
    }
    // A single leaf is taken at once through a temporary item that unique_ptr deletes on return.
    // TakeListRowAtOnce runs even when the lookup fails.
    if (ds.RecordCount() == 1 && Int(ds, QStringLiteral("f_mj")) == 1) {
        std::unique_ptr<QTreeWidgetItem> row(
            TListView::MakeItem(Text(ds, QStringLiteral("f_spbm")), {Text(ds, QStringLiteral("f_sptm"))}));
        if (LookUpGoodsRow(row.get(), FList.Mode == 3))
            AddChosenGoods(*FDataSet);
        TakeListRowAtOnce();
        return;
    }
    ListGoodsRows(true);
}

// Every row carries one barcode of its goods: on SQL Server the non-empty one of the smallest ratio, on
// DB2 the one of the largest. Empty when a code search ended the list.
QString TVeyraClass::MultiGoodsSql() {
    const QString& text = FList.SearchText;
    const QString columns = QStringLiteral(
        "da.f_spbm,da.f_spmc,da.f_sphh,isnull(cs.f_csmc,'') "
        "f_csmc,da.f_phhs,da.f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,"
        "da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,"
        "isnull(zm.f_ggxh,'') f_zmgg");
    const QString barcode =
        IsSqlServer()
            ? QStringLiteral(
                  " left join tbsptm tm on tm.f_spbm=da.f_spbm and tm.f_xh=(Select top 1 f_Xh from "
                  "tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl)")
            : QStringLiteral(" left join (Select * from tbsptm a where f_xh = (select f_Xh from tbsptm where "
                             "f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on "
                             "da.f_spbm=tm.f_spbm");
    // The sub-code is joined through the one barcode chosen per goods.
    const QString from =
        QStringLiteral(" from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm") + barcode +
        QStringLiteral(" left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm");
    const QString select = QStringLiteral("Select distinct ");
    if (FList.DrillLevel > 0 || FList.Mode == 0) {
        if (FList.DrillLevel == 0 &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbspda where f_spbm Like ") +
                            Prefix(text)) <= 0)
            return QString();
        return select + columns + from + QStringLiteral(" where da.f_jb=") + Level(FList.DrillLevel) +
               QStringLiteral(" and da.f_spbm Like ") + Prefix(text) + QStringLiteral(" order by da.f_spbm");
    }
    if (FList.Mode == 1)
        return select + FDialect.Top(1000) + columns + from + QStringLiteral(" where da.f_spmc Like ") +
               Anywhere(text) + QStringLiteral(" order by da.f_spbm") + FDialect.FetchFirst(1000);
    // Mode 2 searches the item-number prefix directly, leaves only, with no exact match first.
    if (FList.Mode == 2)
        return select + FDialect.Top(1000) + columns + from +
               QStringLiteral(" where da.f_mj=1 and da.f_sphh Like ") + Prefix(text) +
               QStringLiteral(" order by da.f_spbm") + FDialect.FetchFirst(1000);
    // Mode 3 lists from the barcode table, so a goods appears once per matching barcode, with an
    // empty manufacturer.
    return select + FDialect.Top(1000) +
           QStringLiteral(
               "tm.f_spbm,da.f_spmc,da.f_sphh,'' f_csmc,da.f_phhs,da.f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,"
               "da.f_xsdj,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from "
               "tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da "
               "where tm.f_spbm=da.f_spbm and tm.f_sptm Like ") +
           Prefix(text) + QStringLiteral(" order by tm.f_spbm") + FDialect.FetchFirst(1000);
}

// Appends the goods of the row unless the collection holds it already.
bool TVeyraClass::AddChosenGoods(const TClientDataSet& ds) {
    // Dereferences the pointer set by ShowMultiGoodsList.
    QList<TGoodsInfo>& chosen = *FList.Chosen;
    const QString code = Text(ds, QStringLiteral("f_Spbm"));
    // Duplicates are found by goods code in a linear scan; a duplicate returns false and is not
    // added.
    for (const TGoodsInfo& g : chosen)
        if (g.FSpbm == code)
            return false;
    TGoodsInfo g;
    FillGoods(g, ds);
    chosen << g;
    return true;
}

void TVeyraClass::AcceptMultiGoods(TListView* sender) {
    QTreeWidgetItem* current = sender->Selected();
    // In multi-select, mode 3 looks up by barcode whatever the kind.
    const bool barcodeMode = FList.Mode == 3;
    const auto branch = [this] {
        return Int(*FDataSet, QStringLiteral("f_mj")) == 0 && Int(*FDataSet, QStringLiteral("f_jb")) != 0;
    };
    // A goods chosen twice is taken once, and the rows after it are taken too.
    for (int i = 0; i < sender->ItemCount(); ++i) {
        QTreeWidgetItem* item = sender->Item(i);
        // Skips the current item, unselected items, and items whose lookup fails. Each lookup
        // replaces FDataSet.
        if (item == current || !item->isSelected() || !LookUpGoodsRow(item, barcodeMode))
            continue;
        if (branch()) {
            // Selected branches are deselected and not added.
            item->setSelected(false);
            continue;
        }
        AddChosenGoods(*FDataSet);
    }
    // With no current item, the call returns after adding the other selected rows.
    if (!current || !LookUpGoodsRow(current, barcodeMode))
        return;
    if (branch()) {
        // A branch under the cursor is drilled into after the other selected leaves have been
        // added.
        DrillDown(TListView::Caption(current), Int(*FDataSet, QStringLiteral("f_jb")));
        return;
    }
    AddChosenGoods(*FDataSet);
}
