// The flat lists: packaging units, reasons, sub-codes and batches.
#include "UnitVeyraClass.h"

#include "ListView.h"
#include "SysUtils.h"
#include "VeyraListSupport.h"

using namespace VeyraList;

// ---- packaging-unit list ------------------------------------------------------------------------

void TVeyraClass::ShowMorePackList(const TPickListRequest& request, TMorePackInfo& out) {
    // Starts with an empty search text and mode 0; this list builds its query without any search
    // text.
    StartList(TListKind::MorePack, request.EditCtrl, request.FocusCtrl, QString(), 0, &out);
    out.FSpbm.clear();
    out.FSptm.clear();
    out.FJldw.clear();
    // FXh is set to -1 rather than 0, because 0 is the sequence the base-unit row carries.
    out.FXh = -1;
    out.FDwbl = 0;
    // Saved before the empty check, so AcceptMorePackRow, which queries by FList.ContextCode, sees
    // this call's code.
    FList.ContextCode = request.GoodsCode;
    // A blank or all-space goods code shows an error and returns before any view is built.
    if (request.GoodsCode.trimmed().isEmpty()) {
        ShowListError(QStringLiteral("联想多包装率时，商品编码不能为空！"));
        return;
    }
    // If the current period cannot be read, the call returns with no view built.
    if (!ReadCurrentPeriod())
        return;
    PrepareListView(request.Parent, request.Color);
    AddListColumn(QStringLiteral("序号"), 6);
    AddListColumn(QStringLiteral("计量单位"), 10);
    AddListColumn(QStringLiteral("与标准单位比率"), 16);
    SetListWidth(36);
    PlaceListView(request.Left, request.Top, request.Height, request.Width);
    ListView()->ClearItems();

    const QString goods = QuotedStr(request.GoodsCode);
    // Package rows are those with f_dwbl above 1 for the quoted goods code. f_jldw is aliased
    // f_jldw_ so both halves of the union share one column name.
    QString sql =
        QStringLiteral(
            "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm=") +
        goods;
    // With PackagesOnly 0, a second select adds one row from tbspda with sequence 0 and ratio 1.
    // FirstRow keeps the barcode subquery to one row in the dialect's form, and isnull gives an
    // empty barcode when the goods has no package.
    if (request.PackagesOnly == 0) {
        // The base unit as sequence 0, carrying the barcode of a package where the goods has one.
        const QString packageBarcode =
            QLatin1Char('(') +
            FDialect.FirstRow(QStringLiteral("Select"),
                              QStringLiteral("f_sptm from tbsptm where f_dwbl>1 and f_spbm=da.f_spbm")) +
            QLatin1Char(')');
        sql +=
            QStringLiteral(" union all Select da.f_spbm,isnull(") + packageBarcode +
            QStringLiteral(",'') f_sptm,0 f_xh,da.f_jldw f_jldw_,1 f_dwbl from tbspda da where da.f_spbm=") +
            goods;
    }
    // Ordering by f_xh puts the base row, sequence 0, ahead of any package with a positive
    // sequence.
    ListQueryRows(
        sql + QStringLiteral(" order by f_xh"),
        [&out](const TClientDataSet& ds) {
            out.FSpbm = Text(ds, QStringLiteral("f_Spbm"));
            out.FSptm = Text(ds, QStringLiteral("f_Sptm"));
            out.FXh = Int(ds, QStringLiteral("f_xh"));
            out.FJldw = Text(ds, QStringLiteral("f_jldw_"));
            out.FDwbl = Float(ds, QStringLiteral("f_dwbl"));
            return true;
        },
        [](const TClientDataSet& ds) {
            // The row's caption is its sequence text, which AcceptMorePackRow reads back; the unit
            // and ratio follow as sub-items.
            return QStringList{Text(ds, QStringLiteral("f_xh")), Text(ds, QStringLiteral("f_jldw_")),
                               Text(ds, QStringLiteral("f_dwbl"))};
        });
}

// A caption other than "0" is looked up again as a package of the context goods; "0" is built as
// the base unit.
void TVeyraClass::AcceptMorePackRow(TListView* sender) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    TMorePackInfo& p = Out<TMorePackInfo>();
    const QString goods = QuotedStr(FList.ContextCode);
    if (caption != QLatin1String("0")) {
        // SqlNumber turns the caption into a number for the query, with the sequence label passed
        // along. A failed query, or no row, leaves the record untouched.
        if (!RunServiceQuery(
                QStringLiteral("Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_xh=") +
                SqlNumber(caption, QStringLiteral("包装序号")) + QStringLiteral(" and f_spbm=") + goods) ||
            FDataSet->IsEmpty())
            return;
        const TClientDataSet& ds = *FDataSet;
        p.FSpbm = Text(ds, QStringLiteral("f_Spbm"));
        p.FSptm = Text(ds, QStringLiteral("f_Sptm"));
        p.FXh = Int(ds, QStringLiteral("f_xh"));
        p.FJldw = Text(ds, QStringLiteral("f_jldw_"));
        p.FDwbl = Float(ds, QStringLiteral("f_dwbl"));
        return;
    }
    // For the base unit only the first package barcode is fetched, using the same Top and
    // FetchFirst pair, given 1.
    const QString sql = QStringLiteral("Select ") + FDialect.Top(1, QStringLiteral("Top")) +
                        QStringLiteral("f_spbm,f_sptm from tbsptm where f_dwbl>1 and f_spbm=") + goods +
                        FDialect.FetchFirst(1);
    // A failed query returns with the record unchanged.
    if (!RunServiceQuery(sql))
        return;
    p.FSpbm = FList.ContextCode;
    if (FDataSet->IsEmpty())
        p.FSpbm.clear();
    else
        p.FSptm = Text(*FDataSet, QStringLiteral("f_Sptm"));
    p.FXh = 0;
    // Sub-item 0 is the unit text shown in the row's second column, and the base unit's ratio is
    // fixed at 1.
    p.FJldw = TListView::SubItem(item, 0);
    p.FDwbl = 1.0;
}

// ---- reason and sub-code lists --------------------------------------------------------------------

// A flat list of three columns whose row goes into a record of three texts as shown.
struct TFlatList {
    TListKind Kind;
    // Each column's width goes to AddListColumn, and its field is read both for display and for
    // the out record.
    struct {
        const char16_t* Caption;
        int WidthInA;
        const char16_t* Field;
    } Columns[3];
    // The whole list width is a little more than the column sum: 40 against 38 for reasons, and 58
    // against 54 for sub-codes.
    int WidthInA;
};

namespace {

const TFlatList ReasonList = {
    TListKind::Reason,
    {{u"原因编码", 10, u"f_yybm"}, {u"助记符", 8, u"f_zjf"}, {u"原因内容", 20, u"f_yymc"}},
    40};
const TFlatList SubCodeList = {
    TListKind::Zm,
    {{u"子码编码", 14, u"f_zmbm"}, {u"子码名称", 20, u"f_zmmc"}, {u"规格型号", 20, u"f_Ggxh"}},
    58};

} // namespace

// fields must point into out in column order. They are cleared before the query, so if no row is
// taken, all three stay empty.
void TVeyraClass::ShowFlatList(const TFlatList& list, const TPickListRequest& request, TListOut out,
                               const std::array<QString*, 3>& fields, const QString& sql) {
    StartList(list.Kind, request.EditCtrl, request.FocusCtrl, request.SearchText, request.Mode, out);
    for (QString* field : fields)
        field->clear();
    PrepareListView(request.Parent, request.Color);
    for (const auto& column : list.Columns)
        AddListColumn(QString::fromUtf16(column.Caption), column.WidthInA);
    SetListWidth(list.WidthInA);
    PlaceListView(request.Left, request.Top, request.Height, request.Width);
    ListView()->ClearItems();

    // One reader serves both display and accept, so a row is shown and stored with the same three
    // texts.
    const auto texts = [&list](const TClientDataSet& ds) {
        QStringList row;
        for (const auto& column : list.Columns)
            row << Text(ds, QString::fromUtf16(column.Field));
        return row;
    };
    ListQueryRows(
        sql,
        [&](const TClientDataSet& ds) {
            const QStringList row = texts(ds);
            // Copies column i into fields[i]; for example, a reason row writes f_yybm, f_zjf and
            // f_yymc into FYybm, FZjf and FYymc.
            for (int i = 0; i < 3; ++i)
                *fields[size_t(i)] = row[i];
            return true;
        },
        texts);
}

void TVeyraClass::ShowReasonList(const TPickListRequest& request, TReasonInfo& out) {
    // Only codes that compare below '9000' as text are listed; Mode 1 matches the f_zjf column,
    // and any other mode matches the code.
    const QString sql =
        QStringLiteral("Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and ") +
        (request.Mode == 1 ? QStringLiteral(" f_zjf Like ") : QStringLiteral("f_yybm Like ")) +
        Prefix(request.SearchText);
    ShowFlatList(ReasonList, request, &out, {&out.FYybm, &out.FZjf, &out.FYymc}, sql);
}

void TVeyraClass::ShowSubCodeList(const TPickListRequest& request, TZmInfo& out) {
    // Lists only sub-codes of the requested goods, ordered by code; Mode 0 matches the code and
    // any other mode the name.
    const QString sql =
        QStringLiteral(" select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm=") +
        QuotedStr(request.GoodsCode) +
        (request.Mode == 0 ? QStringLiteral(" and f_zmbm Like ") : QStringLiteral(" and f_zmmc Like ")) +
        Prefix(request.SearchText) + QStringLiteral(" order by f_zmbm");
    ShowFlatList(SubCodeList, request, &out, {&out.FZmbm, &out.FZmmc, &out.FGgxh}, sql);
}

// ---- batch list -----------------------------------------------------------------------------------

namespace {

// Per batch of the goods: the warehouse's month quantity plus the positive or returned quantities
// of the waiting table.
QString BatchStockSQL(const QString& period, const QString& dept, const QString& goods,
                      const QString& warehouse) {
    // The same warehouse, goods and department condition filters both halves of the union.
    const QString where = QStringLiteral("f_ckbm=") + QuotedStr(warehouse) + QStringLiteral(" and f_spbm=") +
                          QuotedStr(goods) + QStringLiteral(" and f_bmbm=") + QuotedStr(dept);
    // Per goods and batch, the inner union takes the computed quantity from the period's
    // tb<period>_Ckslfzyhj table for non-empty batches, and the tbwcpmx f_xpsl totals for rows
    // with f_xpsl above 0 or a non-empty f_thqdh. The outer group adds them. Example: 10 from the
    // month table and 3 waiting give f_kcsl 13.
    return QStringLiteral(" Select f_spbm,f_spph,sum(f_cpsl) f_kcsl from (") +
           QStringLiteral(
               " Select f_spbm,f_spph,(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-"
               "f_phsl) f_cpsl  from tb") +
           period + QStringLiteral("_Ckslfzyhj  where f_spph<>'' and ") + where +
           QStringLiteral(" Union All ") +
           QStringLiteral(" Select f_spbm,f_spph, IsNull(Sum(f_Cpsl),0) f_Cpsl From ( Select f_spbm,f_spph,"
                          "IsNull(sum(f_xpsl),0) f_cpsl from tbwcpmx where ") +
           where +
           QStringLiteral(
               " and (f_xpsl>0 or f_thqdh<>'') group by f_spbm,f_spph  ) A group by f_spbm,f_spph  ") +
           QStringLiteral(") kc group by f_spbm,f_spph ");
}

} // namespace

void TVeyraClass::ShowBatchList(const TPickListRequest& request, TSpphInfo& out) {
    StartList(TListKind::Spph, request.EditCtrl, request.FocusCtrl, request.SearchText, request.Mode, &out);
    out.FSpph.clear();
    out.FScrq.clear();
    PrepareListView(request.Parent, request.Color);
    // The quantity column is added for Scope "0" and "2", and for "1" only with a stock warehouse;
    // the list is 55 wide with it and 40 without.
    const bool quantity = request.Scope == QLatin1String("0") || request.Scope == QLatin1String("2") ||
                          (request.Scope == QLatin1String("1") && !request.StockWarehouse.isEmpty());
    AddListColumn(QStringLiteral("商品批号"), 15);
    AddListColumn(QStringLiteral("到期日期"), 15);
    if (quantity)
        AddListColumn(QStringLiteral("可用数量"), 10);
    SetListWidth(quantity ? 55 : 40);
    PlaceListView(request.Left, request.Top, request.Height, request.Width);
    ListView()->ClearItems();

    const QString& p = MonthOfTable(request.Period);
    QString mapping;
    // Scopes "0" and "1" keep only batches mapped to the goods: "0" in tbmdphdz, with StoreCode as
    // f_bmbm; "1" in tbgysphdz, with SupplierCode as f_gysbm.
    if (request.Scope == QLatin1String("0") || request.Scope == QLatin1String("1")) {
        const bool store = request.Scope == QLatin1String("0");
        mapping = QStringLiteral(" and f_spph in (select f_spph from ") +
                  (store ? QStringLiteral("tbmdphdz") : QStringLiteral("tbgysphdz")) +
                  QStringLiteral(" a  where a.f_spbm=yhj.f_spbm and ") +
                  (store ? QStringLiteral("f_bmbm") : QStringLiteral("f_gysbm")) + QLatin1Char('=') +
                  QuotedStr(store ? request.StoreCode : request.SupplierCode) + QLatin1Char(')');
    }
    // An empty department or goods code adds no condition.
    const QString dept =
        request.DeptCode.isEmpty() ? QString() : QStringLiteral(" and f_bmbm=") + QuotedStr(request.DeptCode);
    const QString goods = request.GoodsCode.isEmpty()
                              ? QString()
                              : QStringLiteral(" and f_spbm=") + QuotedStr(request.GoodsCode);
    // Mode 0 matches the search text against the batch number and skips blank batches; any other
    // mode matches the production date and skips blank dates. f_kcsl is computed from the month
    // table's quantity columns.
    QString sql =
        QStringLiteral("Select distinct ") + QuotedStr(request.GoodsCode) +
        (request.Mode == 0 ? QStringLiteral(" f_spbm, f_spph,f_scrq,")
                           : QStringLiteral(" f_spbm, f_spph,f_spph,f_scrq,")) +
        QStringLiteral("(f_qcsl+f_jhsl+f_brsl+f_sysl+f_pssl-f_xssl-f_bcsl-f_shsl-f_phsl) f_kcsl from tb") +
        p + QStringLiteral("_Fzyhj yhj ") +
        (request.Mode == 0 ? QStringLiteral("where f_spph<>'' and  f_spph Like ")
                           : QStringLiteral("where f_scrq<>'' and  f_scrq Like ")) +
        Prefix(request.SearchText) + dept + goods + mapping;
    // The split warehouse's code is first checked in tbzyfgck, and a failed check returns with the
    // list empty. When a row is found, batches are limited to those held in warehouses whose code
    // begins with one of the split's warehouse codes; for example, "01" matches "0105".
    if (!request.SplitWarehouse.isEmpty()) {
        const QString split = QuotedStr(request.SplitWarehouse);
        if (!RunListQuery(FDialect.FirstRow(QStringLiteral("select"),
                                            QStringLiteral("f_zybm from tbzyfgck where f_zybm=") + split)))
            return;
        if (!FDataSet->IsEmpty())
            sql += QStringLiteral(" and f_spph in (select f_spph from tb") + p +
                   QStringLiteral(
                       "_ckslfzyhj ckyhj,tbzyfgck zyfgck  where left(ckyhj.f_ckbm,len(zyfgck.f_ckbm))="
                       "zyfgck.f_ckbm  and zyfgck.f_zybm=") +
                   split + QLatin1Char(' ') + dept + goods + QLatin1Char(')');
    }
    // Scope "1" wraps the query in a left join on BatchStockSQL, so a batch with no stock row
    // shows 0; rows are sorted by batch, then by quantity.
    if (request.Scope == QLatin1String("1"))
        sql = QStringLiteral("Select a.f_spph,a.f_scrq,isnull(b.f_kcsl,0) f_kcsl from (") + sql +
              QStringLiteral(") a left join (") +
              BatchStockSQL(p, request.DeptCode, request.GoodsCode, request.StockWarehouse) +
              QStringLiteral(") b on a.f_spbm=b.f_spbm and a.f_spph=b.f_spph order by a.f_spph ,f_kcsl");
    ListQueryRows(
        sql,
        [&out](const TClientDataSet& ds) {
            out.FSpph = Text(ds, QStringLiteral("f_spph"));
            out.FScrq = Text(ds, QStringLiteral("f_scrq"));
            return true;
        },
        [quantity](const TClientDataSet& ds) {
            QStringList texts{Text(ds, QStringLiteral("f_spph")), Text(ds, QStringLiteral("f_scrq"))};
            // The quantity is formatted with two decimals, so 12.5 shows as 12.50.
            if (quantity)
                texts << FormatFloat(QStringLiteral("0.00"), Float(ds, QStringLiteral("f_kcsl")));
            return texts;
        });
}
