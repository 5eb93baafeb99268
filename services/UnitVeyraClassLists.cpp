// The pick-list mechanism of the service: opening, placing, searching, taking a row, keys, accepting
// and drilling down, and the form's wait. The lists themselves are in the files of their families.
#include "UnitVeyraClass.h"

#include "Dialogs.h"
#include "FlatControls.h"
#include "Forms.h"
#include "ListRowRules.h"
#include "ListView.h"
#include "SysUtils.h"
#include "VeyraListSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>

using namespace VeyraList;

// Accepts only a text of exactly six characters, each an ASCII digit; anything else, such as
// "12345" or "12a456", throws with the period appended to the message. The argument itself is
// returned by reference, so the result lives only as long as the caller's string.
const QString& VeyraList::MonthOfTable(const QString& period) {
    const bool month = period.size() == 6 && std::all_of(period.begin(), period.end(), [](QChar c) {
                           return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                       });
    if (!month)
        throw Exception(QStringLiteral("会计年月不正确：") + period);
    return period;
}

void TVeyraClass::StartList(TListKind kind, QWidget* editCtrl, QWidget* focusCtrl, const QString& searchText,
                            quint8 mode, TListOut out) {
    // Resetting to a default TOpenList first means no field of a previous list, such as its drill
    // level, pending close or goods and class context, carries over before the new kind, targets,
    // search text, mode and output are stored.
    FList = TOpenList();
    FList.Kind = kind;
    FList.TargetEdit = editCtrl;
    FList.TargetGrid = focusCtrl;
    FList.SearchText = searchText;
    FList.Mode = mode;
    FList.Out = out;
}

// The message box comes first, then the list ends with no row taken, so focus returns to the edit
// if the view had it.
void TVeyraClass::ShowListError(const QString& text) {
    ErrorBox(text);
    EndListWithoutChoice();
}

// On a failed query the list is ended without a choice before false is returned, so callers only
// need to stop; on success the caller reads the rows from FDataSet.
bool TVeyraClass::RunListQuery(const QString& sql) {
    if (RunServiceQuery(sql))
        return true;
    EndListWithoutChoice();
    return false;
}

// Takes f_csz from the current record of CurrentPeriodSql's result into FCurrentPeriod; an empty
// result shows NoCurrentPeriodText, ends the list and returns false.
bool TVeyraClass::ReadCurrentPeriod() {
    if (!RunListQuery(CurrentPeriodSql))
        return false;
    if (FDataSet->IsEmpty()) {
        ShowListError(NoCurrentPeriodText);
        return false;
    }
    FCurrentPeriod = Text(*FDataSet, QStringLiteral("f_csz"));
    return true;
}

// Re-parents the shared view and clears its columns, so each list starts with no columns, single
// selection and its own colour.
void TVeyraClass::PrepareListView(QWidget* parent, const QColor& color) {
    ListView()->SetParentControl(parent);
    ListView()->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView()->ClearColumns();
    ListView()->SetColor(color);
}

// Widths are given in characters and scaled by the view's character width; for example 10
// characters at a CharWidth of 7 give a 70-pixel column.
void TVeyraClass::AddListColumn(const QString& caption, int widthInA) {
    ListView()->AddColumn(caption, widthInA * ListView()->CharWidth());
}

void TVeyraClass::SetListWidth(int widthInA) {
    ListView()->resize(widthInA * ListView()->CharWidth(), ListView()->height());
}

// A zero height or width keeps the view's current size in that dimension; the view is placed
// through PlaceClamped only after the resize.
void TVeyraClass::PlaceListView(int left, int top, int height, int width) {
    ListView()->resize(width != 0 ? width : ListView()->width(), height != 0 ? height : ListView()->height());
    ListView()->PlaceClamped(left, top);
}

// Returns -1 when the query fails, yields no rows or a null m_jb, each time after ending the list;
// returns 0 after an error box when m_jb is zero or negative; otherwise stores the level as
// FList.DrillLevel and returns it, so m_jb 3 gives 3.
int TVeyraClass::LowestListLevel(const QString& sql) {
    if (!RunListQuery(sql))
        return -1;
    if (FDataSet->IsEmpty() || FDataSet->FieldByName(QStringLiteral("m_jb"))->IsNull()) {
        EndListWithoutChoice();
        return -1;
    }
    const int level = Int(*FDataSet, QStringLiteral("m_jb"));
    if (level <= 0) {
        ShowListError(LevelZeroText);
        return 0;
    }
    FList.DrillLevel = level;
    return level;
}

// Used when a single row is taken without showing the view: focus moves to the grid, the view
// hides, and the drill level and pending-close flag are cleared at the end.
void TVeyraClass::TakeListRowAtOnce() {
    FList.ClosePending = true;
    if (FList.TargetGrid)
        FList.TargetGrid->setFocus();
    ListView()->hide();
    FList.DrillLevel = 0;
    FList.ClosePending = false;
}

// Only a visible view is touched, and focus goes back to the target edit only when the view holds
// it, so focus the user has moved elsewhere stays there. Both flags are cleared even when the view
// was already hidden.
void TVeyraClass::EndListWithoutChoice() {
    if (ListView()->isVisible()) {
        if (ListView()->hasFocus() && FList.TargetEdit)
            FocusBox(FList.TargetEdit);
        ListView()->hide();
    }
    FList.DrillLevel = 0;
    FList.ClosePending = false;
}

// Unlike EndListWithoutChoice, hides without moving focus; OnListExit uses it when focus has
// already left the view.
void TVeyraClass::CloseList() {
    ListView()->hide();
    FList.DrillLevel = 0;
    FList.ClosePending = false;
}

// Shows the filled view on top with focus and the first row selected, then wires its key,
// double-click and exit events to the handlers below, each run through GuardEvent.
void TVeyraClass::ShowListRows() {
    TListView* lv = ListView();
    lv->show();
    lv->raise();
    lv->setFocus();
    lv->SelectItem(0);
    lv->OnKeyDown = [this, lv](int& key, Qt::KeyboardModifiers shift) {
        GuardEvent(lv, [&] { OnListKeyDown(lv, key, shift); });
    };
    lv->OnDblClick = [this, lv] { GuardEvent(lv, [&] { OnListDblClick(lv); }); };
    lv->OnExit = [this, lv] { GuardEvent(lv, [&] { OnListExit(lv); }); };
}

// Ends the list on a failed query or no rows. With exactly one row, takeSingle decides whether
// that row is taken at once without showing the view. Otherwise rowTexts gives, per record, the
// caption first and the sub-items after, so it must return at least one string; {"001","Name"}
// makes caption "001" with one sub-item.
void TVeyraClass::ListQueryRows(const QString& sql,
                                const std::function<bool(const TClientDataSet&)>& takeSingle,
                                const std::function<QStringList(const TClientDataSet&)>& rowTexts) {
    if (!RunListQuery(sql))
        return;
    TClientDataSet& ds = *FDataSet;
    if (ds.IsEmpty()) {
        EndListWithoutChoice();
        return;
    }
    if (ds.RecordCount() == 1 && takeSingle(ds)) {
        TakeListRowAtOnce();
        return;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(ds.RecordCount());
    // Walks from First to Eof, so the data set's cursor ends past the last record.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QStringList texts = rowTexts(ds);
        items << TListView::MakeItem(texts.first(), texts.mid(1));
    }
    ListView()->AddItems(items);
    ShowListRows();
}

// asIs selects the Space path. The QPointer tells whether accepting the row destroyed the view, in
// which case nothing more is touched. ClosePending decides whether the list closes: the key and
// double-click handlers raise it and DrillDown clears it, so a drill-down during acceptance leaves
// the view open for the next level. With no row selected, focus returns to the edit.
void TVeyraClass::ChooseListRow(TListView* sender, bool asIs) {
    QPointer<TListView> alive(sender);
    if (sender->Selected()) {
        if (asIs)
            AcceptListRowAsIs(sender);
        else
            AcceptListRow(sender);
        if (!alive)
            return;
        if (FList.ClosePending && FList.TargetGrid)
            FList.TargetGrid->setFocus();
    } else if (FList.TargetEdit) {
        FocusBox(FList.TargetEdit);
    }
    if (FList.ClosePending)
        CloseList();
}

// Raises ClosePending, then lets pending events run; the view may be destroyed meanwhile, so the
// QPointer is checked first. Enter accepts the row, Space accepts it as-is only when FSpaceAccepts
// is set, Escape closes without a choice, and any other key only leaves the flag raised.
void TVeyraClass::OnListKeyDown(TListView* sender, int& key, Qt::KeyboardModifiers) {
    FList.ClosePending = true;
    QPointer<TListView> alive(sender);
    QCoreApplication::processEvents();
    if (!alive)
        return;
    if (key == TListView::VK_RETURN) {
        ChooseListRow(sender);
    } else if (key == TListView::VK_SPACE && FSpaceAccepts) {
        ChooseListRow(sender, true);
    } else if (key == TListView::VK_ESCAPE) {
        // Focus first: a hidden focus widget hands the focus to the next control of the tab order.
        if (FList.TargetEdit)
            FocusBox(FList.TargetEdit);
        CloseList();
    }
}

// Same pattern as the key handler; a double click always takes the normal accepting path.
void TVeyraClass::OnListDblClick(TListView* sender) {
    FList.ClosePending = true;
    QPointer<TListView> alive(sender);
    QCoreApplication::processEvents();
    if (alive)
        ChooseListRow(sender);
}

// Leaving the view closes it with no row taken and no focus change.
void TVeyraClass::OnListExit(TListView*) {
    CloseList();
}

// Spins the event loop, blocking for events, until the service's view hides or is destroyed.
// Returns false for a null service or a destroyed view and true when it only hid; a view already
// hidden returns true at once.
bool TVeyraClass::WaitForPickList(TVeyraClass* service) {
    if (!service)
        return false;
    // The list view lives as long as its service: once it is gone, so is the service.
    QPointer<TListView> list(service->ListView());
    while (list && list->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !list.isNull();
}

// Opens the next level of the current list: the level becomes one more than the row's, so a row at
// level 1 gives 2, the row's code becomes the search text, and ClosePending is cleared so
// ChooseListRow leaves the view open. Each kind reopens its list with the context kept in FList.
void TVeyraClass::DrillDown(const QString& code, int level) {
    FList.DrillLevel = level + 1;
    FList.ClosePending = false;
    FList.SearchText = code;
    switch (FList.Kind) {
    case TListKind::Manufacturer:
        ShowSupplierList({.Mode = FList.Mode, .SearchText = FList.SearchText}, Out<TManufacturerInfo>());
        break;
    case TListKind::Department:
        ShowDepartmentList(
            {.Mode = FList.Mode, .SearchText = FList.SearchText, .ControlFlag = QStringLiteral("0")},
            Out<TDepartmentInfo>());
        break;
    case TListKind::Goods:
    case TListKind::GoodsCw:
        ShowGoodsList({.Mode = FList.Mode,
                       .SearchText = FList.SearchText,
                       .StockDept = FList.GoodsDepartment,
                       .ShowOrigin = FList.GoodsOption},
                      Out<TGoodsInfo>());
        break;
    case TListKind::MultiGoods:
        // FList.Chosen is dereferenced here, so it must point to the chosen set whenever this kind
        // drills down.
        ShowMultiGoodsList(
            {.Mode = FList.Mode, .SearchText = FList.SearchText, .StockDept = FList.GoodsDepartment},
            Out<TGoodsInfo>(), *FList.Chosen);
        break;
    case TListKind::GoodsClass:
        ShowGoodsClassList({.Mode = FList.Mode,
                            .SearchText = FList.SearchText,
                            .ClassId = FList.ClassId,
                            .Level = FList.ClassLevel},
                           Out<TGoodsClassInfo>());
        break;
    case TListKind::GoodsClassById:
        ShowGoodsClassListById({.Mode = FList.Mode,
                                .Parent = FList.Parent,
                                .SearchText = FList.SearchText,
                                .EditCtrl = FList.TargetEdit,
                                .FocusCtrl = FList.TargetGrid,
                                .ClassId = FList.ClassId},
                               Out<TGoodsClassInfo>());
        break;
    case TListKind::Storage:
        ShowWarehouseList(
            {.Mode = FList.Mode, .SearchText = FList.SearchText, .GoodsCode = FList.ContextCode},
            Out<TWarehouseInfo>());
        break;
    case TListKind::Exhibit: {
        // ExhibitArgs is read by position; QStringList::value gives an empty string for any
        // missing index, so a short list yields empty fields rather than failing.
        const QStringList a = FList.ExhibitArgs;
        ShowExhibitItemList({.Mode = FList.Mode,
                             .SearchText = FList.SearchText,
                             .Unit = a.value(3),
                             .Channel = a.value(0),
                             .BillNo = a.value(1),
                             .Date = a.value(2),
                             .DeptUnit = a.value(4)},
                            Out<TExhibitInfo>());
        break;
    }
    case TListKind::ChannelFee:
        ShowChannelFeeList({.Mode = FList.Mode, .SearchText = FList.SearchText}, Out<TChannelFeeInfo>());
        break;
    default:
        // Kinds without a case here go to DrillPlainTreeKind.
        DrillPlainTreeKind(FList.Kind);
        break;
    }
}

// Expects a selected row, as ChooseListRow checks. The caption is the first column and sub(n) the
// column n places after it, so for Reason FYybm takes the caption, FZjf the second column and
// FYymc the third. Kinds without their own case go to the rule table when the output is a
// TListRecord, otherwise to AcceptFurtherRow.
void TVeyraClass::AcceptListRow(TListView* sender) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    const auto sub = [item](int n) { return TListView::SubItem(item, n); };
    switch (FList.Kind) {
    case TListKind::Reason: {
        TReasonInfo& r = Out<TReasonInfo>();
        r.FYybm = caption;
        r.FZjf = sub(0);
        r.FYymc = sub(1);
        break;
    }
    case TListKind::Spph: {
        TSpphInfo& b = Out<TSpphInfo>();
        b.FSpph = caption;
        b.FScrq = sub(0);
        break;
    }
    case TListKind::Department:
        AcceptDepartmentRow(caption, sub(0));
        break;
    case TListKind::Manufacturer:
        AcceptSupplierRow(caption, sub(0));
        break;
    case TListKind::Goods:
        AcceptGoodsRow(sender);
        break;
    case TListKind::MorePack:
        AcceptMorePackRow(sender);
        break;
    case TListKind::Zm: {
        TZmInfo& z = Out<TZmInfo>();
        z.FZmbm = caption;
        z.FZmmc = sub(0);
        z.FGgxh = sub(1);
        break;
    }
    case TListKind::MultiGoods:
        AcceptMultiGoods(sender);
        break;
    case TListKind::GoodsCw:
        AcceptGoodsRow(sender);
        break;
    case TListKind::None:
        break;
    default:
        if (std::holds_alternative<TListRecord*>(FList.Out))
            AcceptRuleRow(sender, false);
        else
            AcceptFurtherRow(sender, false);
        break;
    }
}

// Handles Space. locate moves FDataSet's cursor to the record whose field equals the caption and
// succeeds only if the data set is open and has that field, so the extra fields below are filled
// only on a match.
void TVeyraClass::AcceptListRowAsIs(TListView* sender) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    const auto sub = [item](int n) { return TListView::SubItem(item, n); };
    // What the list does not show comes from the row's own record of the list's query.
    const auto locate = [this](const QString& field, const QString& value) {
        return FDataSet->Active() && FDataSet->FindField(field) && FDataSet->Locate(field, {value});
    };
    switch (FList.Kind) {
    case TListKind::Manufacturer: {
        TManufacturerInfo& m = Out<TManufacturerInfo>();
        // The record fills the rest first; code and name are then taken from the row, so they win
        // over the record's values.
        if (locate(QStringLiteral("f_csbm"), caption))
            FillSupplierRow(m, *FDataSet);
        m.FCsbm = caption;
        m.FCsmc = sub(0);
        break;
    }
    case TListKind::Department: {
        TDepartmentInfo& d = Out<TDepartmentInfo>();
        d.FBmbm = caption;
        d.FBmmc = sub(0);
        if (locate(QStringLiteral("f_bmbm"), caption)) {
            d.FPszq = Int(*FDataSet, QStringLiteral("f_pszq"));
            d.FBmlx = Text(*FDataSet, QStringLiteral("f_bmlx"));
        }
        break;
    }
    case TListKind::Goods:
        AcceptGoodsRow(sender, true);
        break;
    case TListKind::MultiGoods:
        AcceptMultiGoods(sender);
        break;
    case TListKind::GoodsClass:
    case TListKind::GoodsClassById: {
        TGoodsClassInfo& o = Out<TGoodsClassInfo>();
        o.FFlbm = caption;
        o.FFlmc = sub(0);
        if (locate(QStringLiteral("f_flbm"), caption))
            o.FJb = Int(*FDataSet, QStringLiteral("f_jb"));
        break;
    }
    // On Space these kinds leave their output untouched; the list still closes when ClosePending
    // is set.
    case TListKind::CheckArea:
    case TListKind::Reason:
    case TListKind::Spph:
    case TListKind::Zm:
    case TListKind::MorePack:
    case TListKind::GoodsCw:
    case TListKind::None:
        break;
    default:
        if (std::holds_alternative<TListRecord*>(FList.Out))
            AcceptRuleRow(sender, true);
        else
            AcceptFurtherRow(sender, true);
        break;
    }
}

// Collects one sub-item per column after the caption, so four columns give three subs. Without
// asIs, Dycl and Spstorage first run a lookup by the caption whose rows are then read from
// FDataSet; a false result from WriteListRowByRule stops here.
void TVeyraClass::AcceptRuleRow(TListView* sender, bool asIs) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    QStringList subs;
    for (int n = 0; n + 1 < sender->columnCount(); ++n)
        subs << TListView::SubItem(item, n);
    TListRecord& out = Out<TListRecord>();
    if (!asIs && FList.Kind == TListKind::Dycl)
        RunServiceQuery(QStringLiteral("select f_cxbm from tbdyclda where f_clbm=") + QuotedStr(caption));
    if (!asIs && FList.Kind == TListKind::Spstorage)
        RunServiceQuery(QStringLiteral("select f_ckbm,f_ckmc,f_jb,f_mj from tbckda where f_ckbm=") +
                        QuotedStr(caption));
    if (!WriteListRowByRule(FList.Kind, caption, subs, sender->columnCount(), FList.ContextCode, asIs, out))
        return;
    // Read after the rule write: for Dycl it holds the lookup's rows, or on Space the list's own
    // rows.
    TClientDataSet& ds = *FDataSet;
    // The vehicle type: from the lookup, or on Space from the row's own record of the list.
    if (FList.Kind == TListKind::Dycl && ds.Active() && !ds.IsEmpty() &&
        ds.FindField(QStringLiteral("f_cxbm")) &&
        (!asIs || (ds.FindField(QStringLiteral("f_clbm")) && ds.Locate(QStringLiteral("f_clbm"), {caption}))))
        out[5] = Text(ds, QStringLiteral("f_cxbm"));
    // For Cwda, the record whose f_cwbm equals out[1] overwrites out[1] to out[7] from the seven
    // named fields in order, f_cwbm into out[1] through f_ccqymc into out[7], then out[8] to
    // out[10] from the integer fields f_x, f_y and f_z.
    if (FList.Kind == TListKind::Cwda && ds.Active() && ds.FindField(QStringLiteral("f_cwbm")) &&
        ds.Locate(QStringLiteral("f_cwbm"), {out[1]})) {
        const char* const fields[] = {"f_cwbm", "f_cwlx", "f_dy", "f_zt", "f_hjlx", "f_ccqybm", "f_ccqymc"};
        for (int i = 0; i < 7; ++i)
            out[i + 1] = Text(ds, QLatin1String(fields[i]));
        out[8] = Int(ds, QStringLiteral("f_x"));
        out[9] = Int(ds, QStringLiteral("f_y"));
        out[10] = Int(ds, QStringLiteral("f_z"));
    }
}
