// The further lists of the service that no form of the module opens: warehouses with the split-warehouse
// level, display items and channel-fee items, and the accept of every further list.
#include "UnitVeyraClass.h"

#include "ListView.h"
#include "SysUtils.h"
#include "VeyraListSupport.h"

using namespace VeyraList;

namespace {

// kNotFree and kFree are the state texts shown in the display-item list. AcceptFurtherRow compares
// the shown state with kFree, so the list and the accept must both use these same constants.
const QString kNotFree = QStringLiteral("非空闲");
const QString kFree = QStringLiteral("空闲");

// YYYYMMDD as YYYY-MM-DD.
QString Dashed(const QString& date) {
    // Cuts the text by position only. A shorter or non-digit text still gives three parts joined
    // by dashes, and some of those parts may be empty.
    return date.mid(0, 4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') + date.mid(6, 2);
}

qint64 DateNumber(const QString& date) {
    // Dates compare as YYYYMMDD numbers, so a later day is a larger number. Text that is not a
    // number, an empty one included, gives 0 through QString::toLongLong.
    return date.trimmed().toLongLong();
}

} // namespace

// ---- warehouses -----------------------------------------------------------------------------------

bool TVeyraClass::SplitWarehouseLevel(qint32& codeLength, qint32& level, const QString&, QString& errorText) {
    // The split level comes from the system parameters. Every query of this method passes false as
    // its second argument.
    if (!RunServiceQuery(QStringLiteral("select f_csz from tbsysmsg where f_csmc='fgckjb'"), false)) {
        errorText = QStringLiteral("取得系统参数时出错！");
        return false;
    }
    if (FDataSet->IsEmpty()) {
        errorText = QStringLiteral("没有可利用的分割仓库级别！");
        return false;
    }
    level = StrToInt(Trim(Text(*FDataSet, QStringLiteral("f_csz"))));
    if (!RunServiceQuery(QStringLiteral("select isnull(max(f_jb),0) f_jb from tbckda where f_mj=1"), false)) {
        errorText = QStringLiteral("取仓库档案最大级别时出错！");
        return false;
    }
    // The deepest level among leaf warehouses (f_mj=1). The query's isnull makes a table with no
    // leaves give 0.
    const int deepest = FDataSet->IsEmpty() ? 0 : Int(*FDataSet, QStringLiteral("f_jb"));
    // For example, when the deepest level is 3, a parameter of 4 or -1 is rejected and 0 to 3
    // pass. The error text itself says that 0 means the last level.
    if (level < 0 || level > deepest) {
        errorText = QStringLiteral("分割仓库级别应在0到") + QString::number(deepest) +
                    QStringLiteral("之间(0为最末级)！");
        return false;
    }
    if (!RunServiceQuery(
            QStringLiteral("select distinct isnull(len(f_ckbm),20) f_len from tbckda where f_jb=") +
                Level(level),
            false)) {
        errorText = QStringLiteral("取分割仓库级别对应的仓库编码长度时出错！");
        return false;
    }
    // The code length of the warehouses at that level, or 20 when the level has none. When the
    // level holds several distinct lengths, only the first row's length is taken.
    codeLength = FDataSet->IsEmpty() ? 20 : Int(*FDataSet, QStringLiteral("f_len"));
    return true;
}

void TVeyraClass::ShowWarehouseList(const TPickListRequest& request, TWarehouseInfo& out) {
    // DrillLevel 0 marks a fresh list. A nonzero level is a drill-down: it reuses the view and
    // only refreshes the rows.
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::Storage, request.EditCtrl, request.FocusCtrl, request.SearchText, request.Mode,
                  &out);
        // The goods code decides whether stock is read and shown. It is refreshed on drill-down
        // calls too.
        FList.ContextCode = request.GoodsCode.trimmed();
        // The current period names the monthly stock table used below. Without it the list stops
        // before any view is prepared.
        if (!ReadCurrentPeriod())
            return;
        if (FStorageLevelOnly) {
            qint32 codeLength = 0;
            QString error;
            if (!SplitWarehouseLevel(codeLength, FStorageLevel, FCurrentPeriod, error)) {
                ShowListError(error);
                return;
            }
            // A split level of 0 sets no limit. The restriction is switched off for this call and
            // for later calls until something sets it again.
            if (FStorageLevel == 0)
                FStorageLevelOnly = false;
        }
        PrepareListView(request.Parent, request.Color);
        AddListColumn(QStringLiteral("仓库编码"), 12);
        AddListColumn(QStringLiteral("仓库名称"), 30);
        SetListWidth(44);
        // The stock column adds its 10 to the width, so the width goes from 44 to 54.
        if (!FList.ContextCode.isEmpty()) {
            AddListColumn(QStringLiteral("库存数量"), 10);
            SetListWidth(54);
        }
        out = TWarehouseInfo();
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    } else {
        FList.ContextCode = request.GoodsCode.trimmed();
    }
    ListView()->ClearItems();

    const QString& text = FList.SearchText;
    const QString& goods = FList.ContextCode;
    // upTo keeps the name search and the lowest-level query to levels no deeper than the split
    // level. It is empty when the restriction is off.
    const QString upTo = FStorageLevelOnly ? QStringLiteral(" and f_jb<=") + Level(FStorageLevel) : QString();
    QString sql;
    // On a fresh call, mode 1 searches names that contain the text anywhere, capped at 1000 rows.
    // Drilled calls and the other modes list one level at a time by code prefix.
    if (fresh && FList.Mode == 1) {
        // The level condition stands before the DB2 text's ordering and row limit.
        sql = IsSqlServer()
                  ? QStringLiteral("Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like ") +
                        Anywhere(text) + upTo
                  : QStringLiteral("Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like ") +
                        Anywhere(text) + (upTo.isEmpty() ? QString() : upTo + QLatin1Char(' ')) +
                        QStringLiteral("order by f_ckbm fetch first 1000 row only");
    } else {
        // On a fresh prefix search, a lowest level of 0 or less returns at once and leaves the
        // cleared view with no rows.
        if (fresh &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbckda where f_ckbm Like ") +
                            Prefix(text) + upTo) <= 0)
            return;
        const QString where = QStringLiteral(" where ckda.f_jb=") + Level(FList.DrillLevel);
        // With a goods code, each warehouse is left-joined to that goods' row in the period's
        // stock table. A warehouse without a stock row shows 0 through isnull.
        sql = goods.isEmpty()
                  ? QStringLiteral("Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda") + where +
                        QStringLiteral(" and ckda.f_ckbm Like ") + Prefix(text)
                  : QStringLiteral(
                        "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj,isnull(cksl.f_qcsl+cksl.f_jhsl+cksl.f_yrsl+"
                        "cksl.f_brsl+cksl.f_sysl+cksl.f_pssl-cksl.f_xssl-cksl.f_ycsl-cksl.f_bcsl-cksl.f_"
                        "shsl-cksl.f_phsl,0) f_hjsl from tbckda ckda left join tb") +
                        MonthOfTable(FCurrentPeriod) +
                        QStringLiteral("_ckslyhj cksl on (ckda.f_ckbm=cksl.f_ckbm and cksl.f_spbm=") +
                        QuotedStr(goods) + QLatin1Char(')') + where +
                        QStringLiteral(" and  ckda.f_ckbm Like ") + Prefix(text);
        // The level limit is applied to drilled calls as well, so a drill-down never goes below
        // the split level.
        if (FStorageLevelOnly)
            sql += QStringLiteral(" and ckda.f_jb<=") + Level(FStorageLevel);
    }
    // A name search reads no stock; its rows show none.
    const auto stock = [](const TClientDataSet& ds) {
        // f_hjsl exists only in the joined stock query. The name search and queries without a
        // goods code give 0 here.
        return ds.FindField(QStringLiteral("f_hjsl")) ? Float(ds, QStringLiteral("f_hjsl")) : 0.0;
    };
    ListQueryRows(
        sql,
        [&](const TClientDataSet& ds) {
            // Only leaf warehouses fill the record, unless the level restriction is on. Then any
            // row within the allowed levels does.
            if (!FStorageLevelOnly && Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TWarehouseInfo& o = Out<TWarehouseInfo>();
            o.FCkbm = Text(ds, QStringLiteral("f_ckbm"));
            o.FCkmc = Text(ds, QStringLiteral("f_ckmc"));
            if (!goods.isEmpty())
                o.FKcsl = stock(ds);
            return true;
        },
        [&](const TClientDataSet& ds) {
            // The stock text is appended exactly when the stock column was added, so the texts
            // stay aligned with the columns.
            QStringList texts{Text(ds, QStringLiteral("f_ckbm")), Text(ds, QStringLiteral("f_ckmc"))};
            if (!goods.isEmpty())
                texts << FormatFloat(QStringLiteral("0.00"), stock(ds));
            return texts;
        });
}

// ---- display items --------------------------------------------------------------------------------

void TVeyraClass::ShowExhibitItemList(const TPickListRequest& request, TExhibitInfo& out) {
    // DrillLevel 0 starts the list. Otherwise only the rows are rebuilt under the existing
    // columns.
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::Exhibit, request.EditCtrl, request.FocusCtrl, request.SearchText, request.Mode,
                  &out);
        out = TExhibitInfo();
        PrepareListView(request.Parent, request.Color);
        AddListColumn(QStringLiteral("陈列项目编码"), 14);
        AddListColumn(QStringLiteral("陈列项目名称"), 20);
        AddListColumn(QStringLiteral("核算单位"), 20);
        AddListColumn(QStringLiteral("项目属性"), 10);
        // The state column is added on the list view directly with its own width of 50, not
        // through AddListColumn.
        ListView()->AddColumn(QStringLiteral("状态"), 50);
        AddListColumn(QStringLiteral("最后结束日期"), 12);
        SetListWidth(70);
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    // The channel, bill, date and units of the request are stored on every call, drilled or not.
    FList.ExhibitArgs = {request.Channel, request.BillNo, request.Date, request.Unit, request.DeptUnit};
    ListView()->ClearItems();

    const QString& text = FList.SearchText;
    // For each item, the subquery takes the latest end date over bills of the same channel and
    // accounting unit that list the item, are in state 1 or 2, and are not the current bill. The
    // text then goes on with the FROM clause and the channel condition.
    const QString join =
        QStringLiteral(",(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = ") +
        QuotedStr(request.Channel) +
        QStringLiteral(
            " and zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and zb.f_djh<>") +
        QuotedStr(request.BillNo) +
        QStringLiteral(
            " and cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,da.f_mj from tbTdclxmda da "
            "where da.f_Tdbm = ") +
        QuotedStr(request.Channel);
    // Each clause starts with "and" and no leading blank, so the text placed before filters must
    // end in a blank. The department clause applies only when a department unit is given and
    // differs from the unit.
    const auto filters = [&](bool closedByBlank) {
        QString f;
        if (!request.DeptUnit.isEmpty() && request.DeptUnit != request.Unit)
            f += QStringLiteral(
                     "and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where f_hsdwh=") +
                 QuotedStr(request.DeptUnit) + QStringLiteral("))");
        if (!request.Unit.isEmpty())
            f += QStringLiteral("and da.f_hsdwh=") + QuotedStr(request.Unit) +
                 (closedByBlank ? QStringLiteral(" ") : QString());
        return f;
    };
    const QString order = QStringLiteral(" order by da.f_clxmbm");
    QString sql;
    // On a fresh call, mode 1 searches item names anywhere and is capped at 1000 rows. Only items
    // with f_ztbz '0' are listed in every branch.
    if (fresh && FList.Mode == 1) {
        const QString condition = QStringLiteral(" And da.f_ztbz='0' and da.f_clxmmc Like ") +
                                  Anywhere(text) + QLatin1Char(' ') + filters(!IsSqlServer());
        sql =
            IsSqlServer()
                ? QStringLiteral("Select Top 1000 da.f_clxmbm,da.f_hsdwh,da.f_clxmmc,da.f_sfbz,da.f_xmsx,"
                                 "da.f_xmzt") +
                      join + condition + order
                : QStringLiteral("Select da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt") +
                      join + condition + order + QStringLiteral(" ") + FDialect.FetchFirst(1000);
    } else {
        // The accounting unit narrows the lowest level only where one is given, as it does the rows.
        if (fresh &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbTdclxmda where f_clxmbm Like ") +
                            Prefix(text) +
                            (request.Unit.isEmpty() ? QString()
                                                    : QStringLiteral(" and f_hsdwh=") +
                                                          QuotedStr(request.Unit) + QLatin1Char(' '))) <= 0)
            return;
        // Drilled and prefix queries list one level at a time, and the filters always end in a
        // blank before the order text.
        sql = QStringLiteral("Select da.f_clxmbm,da.f_clxmmc,da.f_sfbz,da.f_hsdwh,da.f_xmsx,da.f_xmzt") +
              join + QStringLiteral(" And da.f_ztbz='0' and da.f_jb=") + Level(FList.DrillLevel) +
              QStringLiteral(" and  da.f_clxmbm Like ") + Prefix(text) + QLatin1Char(' ') + filters(true) +
              order;
    }
    // An empty or non-numeric request date gives 0, so no last end date can fall before it.
    const qint64 day = DateNumber(request.Date);
    ListQueryRows(
        sql,
        [&](const TClientDataSet& ds) {
            // Only leaf items fill the record.
            if (Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TExhibitInfo& o = Out<TExhibitInfo>();
            o.FClxmbm = Text(ds, QStringLiteral("f_clxmbm"));
            o.FClxmmc = Text(ds, QStringLiteral("f_clxmmc"));
            o.FSfbz = Float(ds, QStringLiteral("f_sfbz"));
            o.FXmsx = Text(ds, QStringLiteral("f_xmsx"));
            o.FXmzt = Text(ds, QStringLiteral("f_xmzt"));
            o.FHsdwh = Text(ds, QStringLiteral("f_hsdwh"));
            const QString last = Trim(Text(ds, QStringLiteral("f_maxjsrq")));
            // The end date is kept only for an item whose state is not "0" and that has a last end
            // date.
            o.FJsrq = o.FXmzt != QLatin1String("0") && !last.isEmpty() ? Dashed(last) : QString();
            // For example, an item in state "1" whose last end date is earlier than the request
            // day has its state set to "0", while FJsrq keeps the dashed date.
            if (o.FJsrq.isEmpty() || DateNumber(last) < day)
                o.FXmzt = QStringLiteral("0");
            return true;
        },
        [&](const TClientDataSet& ds) {
            const QString last = Trim(Text(ds, QStringLiteral("f_maxjsrq")));
            QString state = kFree;
            QString shown;
            // An item in state "0", or one without an end date, shows as free. Otherwise it is
            // free only when its last end date falls before the request day, and the date is shown
            // dashed.
            if (Text(ds, QStringLiteral("f_xmzt")) != QLatin1String("0") && !last.isEmpty()) {
                state = DateNumber(last) < day ? kFree : kNotFree;
                shown = Dashed(last);
            }
            return QStringList{Text(ds, QStringLiteral("f_clxmbm")),
                               Text(ds, QStringLiteral("f_clxmmc")),
                               Text(ds, QStringLiteral("f_hsdwh")),
                               Text(ds, QStringLiteral("f_xmsx")) == QLatin1String("0")
                                   ? QStringLiteral("独占")
                                   : QStringLiteral("非独占"),
                               state,
                               shown};
        });
}

// ---- channel-fee items ----------------------------------------------------------------------------

void TVeyraClass::ShowChannelFeeList(const TPickListRequest& request, TChannelFeeInfo& out) {
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::ChannelFee, request.EditCtrl, request.FocusCtrl, request.SearchText,
                  request.Mode, &out);
        out = TChannelFeeInfo();
        // The period is read before the view is prepared. A failure ends the call with the record
        // already cleared.
        if (!ReadCurrentPeriod())
            return;
        PrepareListView(request.Parent, request.Color);
        // Modes above 1 are refused. The error appears after the view is prepared and before any
        // column is added.
        if (request.Mode > 1) {
            ShowListError(NoPartyTypeText);
            return;
        }
        AddListColumn(QStringLiteral("通道费用编码"), 14);
        AddListColumn(QStringLiteral("通道费用名称"), 22);
        SetListWidth(45);
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    ListView()->ClearItems();

    const QString& text = FList.SearchText;
    QString sql;
    // Mode 1 lists only leaves (f_mj=1) whose names contain the text. Joining tbtdda keeps only
    // items that have a channel record.
    if (fresh && FList.Mode == 1) {
        sql =
            QStringLiteral("select ") + FDialect.Top(1000) +
            QStringLiteral("f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and "
                           "xm.f_tdbm=td.f_tdbm and f_clxmmc like ") +
            Anywhere(text) + QStringLiteral(" order by f_clxmbm ") + FDialect.FetchFirst(1000).trimmed();
    } else {
        if (fresh &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbtdclxmda where f_clxmbm like ") +
                            Prefix(text)) <= 0)
            return;
        // Prefix and drilled queries list one level, branches and leaves alike, so branches can be
        // drilled into.
        sql = QStringLiteral(" select f_clxmbm,f_clxmmc,f_sfbz,f_mj from tbtdclxmda xm,tbtdda td where "
                             "xm.f_tdbm=td.f_tdbm and xm.f_jb=") +
              Level(FList.DrillLevel) + QStringLiteral(" and f_clxmbm like ") + Prefix(text) +
              QStringLiteral(" order by f_clxmbm");
    }
    ListQueryRows(
        sql,
        [this](const TClientDataSet& ds) {
            // Only leaf items fill the record.
            if (Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TChannelFeeInfo& o = Out<TChannelFeeInfo>();
            o.FClxmbm = Text(ds, QStringLiteral("f_clxmbm"));
            o.FClxmmc = Text(ds, QStringLiteral("f_clxmmc"));
            o.FSfbz = Float(ds, QStringLiteral("f_sfbz"));
            return true;
        },
        [](const TClientDataSet& ds) {
            return QStringList{Text(ds, QStringLiteral("f_clxmbm")), Text(ds, QStringLiteral("f_clxmmc"))};
        });
}

// ---- accepting a row of a further list -------------------------------------------------------------

void TVeyraClass::AcceptFurtherRow(TListView* sender, bool asIs) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    const auto sub = [item](int n) { return TListView::SubItem(item, n); };
    // lookup is true only when the query ran and returned a row. On false, every case below
    // returns and leaves the record unchanged.
    const auto lookup = [this](const QString& sql) { return RunServiceQuery(sql) && !FDataSet->IsEmpty(); };
    // leaf treats any nonzero f_mj as a leaf. The list queries instead test for exactly 1.
    const auto leaf = [this] { return Int(*FDataSet, QStringLiteral("f_mj")) != 0; };
    const auto level = [this] { return Int(*FDataSet, QStringLiteral("f_jb")); };
    switch (FList.Kind) {
    case TListKind::GoodsClass:
    case TListKind::GoodsClassById: {
        // The same code can stand in several class tables: the row is looked up in its own.
        if (!lookup(QStringLiteral("select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm=") +
                    QuotedStr(caption) + QStringLiteral(" and f_id=") + QString::number(FList.ClassId)))
            return;
        // Without asIs, a branch with a nonzero level is drilled into. A branch at level 0 is
        // taken like a leaf.
        if (!asIs && !leaf() && level() != 0) {
            DrillDown(caption, level());
            return;
        }
        TGoodsClassInfo& o = Out<TGoodsClassInfo>();
        o.FFlbm = caption;
        o.FFlmc = sub(0);
        // FJb is filled only when the row is taken as is or the kind is GoodsClassById.
        if (asIs || FList.Kind == TListKind::GoodsClassById)
            o.FJb = level();
        return;
    }
    case TListKind::Storage: {
        // Space takes the row as shown, without a lookup.
        if (!asIs) {
            // The lookup runs only when the row is not taken as is. It decides between a
            // drill-down and taking the row.
            if (!lookup(QStringLiteral("select f_ckbm,f_ckmc,f_jb,f_mj from tbckda where f_ckbm=") +
                        QuotedStr(caption)))
                return;
            if (!leaf()) {
                DrillDown(caption, level());
                return;
            }
        }
        TWarehouseInfo& o = Out<TWarehouseInfo>();
        o.FCkbm = caption;
        o.FCkmc = sub(0);
        // Stock is read from the stock column (sub 1). When taken as is, that depends on whether
        // there is a context code; otherwise on whether the list has a third column.
        if (asIs ? !FList.ContextCode.isEmpty() : sender->columnCount() > 2)
            o.FKcsl = StrToFloat(sub(1));
        return;
    }
    case TListKind::Exhibit: {
        TExhibitInfo& o = Out<TExhibitInfo>();
        // As is, only the code and name are written; the other fields keep their earlier values.
        if (asIs) {
            o.FClxmbm = caption;
            o.FClxmmc = sub(0);
            return;
        }
        if (!lookup(QStringLiteral(
                        "select f_clxmbm,f_clxmmc,f_sfbz,f_xmsx,f_xmzt,f_jb,f_mj,f_hsdwh from tbTdclxmda "
                        "where f_clxmbm=") +
                    QuotedStr(caption) + QStringLiteral("  order by f_clxmbm")))
            return;
        if (!leaf()) {
            DrillDown(caption, level());
            return;
        }
        o.FClxmbm = caption;
        o.FClxmmc = sub(0);
        o.FSfbz = Float(*FDataSet, QStringLiteral("f_sfbz"));
        o.FXmsx = Text(*FDataSet, QStringLiteral("f_xmsx"));
        // The list row gives the state, end date and unit (subs 3, 4 and 1), so they reflect the
        // request date. kFree becomes "0"; any other state becomes "1".
        o.FXmzt = sub(3) == kFree ? QStringLiteral("0") : QStringLiteral("1");
        o.FJsrq = sub(4);
        o.FHsdwh = sub(1);
        return;
    }
    case TListKind::ChannelFee: {
        // The lookup runs even when the row is taken as is, so the item must still exist with a
        // channel record to be taken.
        if (!lookup(QStringLiteral(
                        " select f_clxmbm,f_clxmmc,f_sfbz,f_jb,f_mj from tbtdclxmda xm,tbtdda td where "
                        "xm.f_tdbm=td.f_tdbm and f_clxmbm=") +
                    QuotedStr(caption) + QStringLiteral("  order by f_clxmbm")))
            return;
        if (!asIs && !leaf()) {
            DrillDown(caption, level());
            return;
        }
        TChannelFeeInfo& o = Out<TChannelFeeInfo>();
        o.FClxmbm = caption;
        o.FClxmmc = sub(0);
        o.FSfbz = Float(*FDataSet, QStringLiteral("f_sfbz"));
        return;
    }
    default:
        // Every other kind goes to AcceptPlainTreeKind with the code, the name and the asIs
        // switch.
        AcceptPlainTreeKind(FList.Kind, caption, sub(0), asIs);
        return;
    }
}
