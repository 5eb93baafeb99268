// The grid keys of line entry and the lookups behind them (goods, packaging unit, batch, sub-code,
// reason, quantity).
#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "Dialogs.h"
#include "Forms.h"
#include "ListView.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <cmath>

namespace {

// Background colour that ListRequest puts into every pick-list request.
const QColor ListColour(Qt::white);

} // namespace

// Top edge for a pick list: one default row height times the current row plus one, offset by the
// grid's top, so the list opens just under the current row. With rows 20 high and the cursor on
// row 3 that is 80 plus the grid's y.
int TBillLineEntry::ListTop() const {
    return Grid->DefaultRowHeight() * (Grid->Row() + 1) + Grid->y();
}

// Left edge for a pick list: the grid's x plus the widths of the visible columns 0 through
// lastCol, so the list starts at the right edge of lastCol. With widths 60, 80 (hidden) and 100
// and lastCol 2, the result is x + 160. The loop also stops at ColCount.
int TBillLineEntry::ColumnsLeft(int lastCol) const {
    int left = Grid->x();
    for (int c = 0; c <= lastCol && c < Grid->ColCount(); ++c)
        if (Grid->Columns()[c]->Visible())
            left += Grid->Columns()[c]->Width();
    return left;
}

// Every lookup builds its request here, so they all share the parent, colour and top, and the grid
// serves as both edit control and focus control.
TPickListRequest TBillLineEntry::ListRequest(quint8 mode, int left, const QString& searchText) const {
    return {.Mode = mode,
            .Parent = ListParent,
            .Left = left,
            .Top = ListTop(),
            .Color = ListColour,
            .SearchText = searchText,
            .EditCtrl = Grid,
            .FocusCtrl = Grid};
}

// Waits for the open pick list; a form closed meanwhile ends the key quietly.
bool TBillLineEntry::WaitForList() {
    // When the wait fails, Abort ends the calling event, so a caller that gets a return value
    // always gets true.
    if (!TVeyraClass::WaitForPickList(Service))
        Abort();
    return true;
}

// The modifiers are ignored. Left and Right raise CursorWalkEditor. Any key other than Down,
// Return or Enter lowers it. A Return or Enter that finds it raised only lowers it and does
// nothing else, so one Enter after an arrow walk is swallowed.
void TBillLineEntry::KeyDown(int& key, Qt::KeyboardModifiers) {
    const int row = Grid->Row();
    const int col = Grid->Col();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        Grid->Navigation.CursorWalkEditor = true;
        return;
    case Qt::Key_Down:
        // the down arrow leaves an arrow walk going
        if (row == Lines.Count() && row > 0) {
            key = 0;
            if (!ValidateLine(row))
                return;
            // Row RowCount - 2 is the last input row above the footer, so a new one is appended
            // and the footer sums refreshed. Otherwise the cursor goes down one row and stays in
            // the same column.
            if (row == Grid->RowCount() - 2) {
                Grid->AppendInputRow();
                Policy.SetFooterSums();
            } else {
                Grid->MoveTo(Grid->Col(), row + 1);
            }
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        Grid->Navigation.CursorWalkEditor = false;
        return;
    }
    if (Grid->Navigation.CursorWalkEditor) {
        Grid->Navigation.CursorWalkEditor = false;
        return;
    }
    // With the lines locked, Enter runs no lookup and starts no line.
    if (Policy.LinesLocked())
        return;
    // Enter in a column without an action of its own; past the last column it starts the next line.
    const auto moveOn = [&] {
        if (row > 0 && row == Lines.Count() && col >= LastVisibleCol()) {
            key = 0;
            AdvancePastLastLine(row);
        }
    };
    switch (col) {
    case BillCol::Goods:
    case BillCol::ArticleNo:
    case BillCol::Barcode:
    case BillCol::Name:
        GoodsLookup(col);
        break;
    case BillCol::Batch:
        BatchLookup();
        break;
    case BillCol::ProdDate:
        // A cell the rules keep read-only holds no typed date to check: Enter moves on there.
        if (!Grid->CanEditCell(col, row)) {
            moveOn();
        } else if (HasLine(row) && !State.InsertPending) {
            Grid->Navigation.AdvanceOnEnter = false;
            key = 0;
            if (Policy.ApplyProductionDate(Trim(Grid->Cells(BillCol::ProdDate, row)), row))
                FocusNextEditableCell(Grid, BillCol::SubCode);
            Grid->Navigation.AdvanceOnEnter = true;
        }
        break;
    case BillCol::SubCode:
    case BillCol::SubName:
        SubCodeLookup(col);
        break;
    case BillCol::PackUnit:
        PackLookup();
        break;
    case BillCol::ReasonCode:
    case BillCol::ReasonMnemonic:
        ReasonLookup(col);
        break;
    case BillCol::LooseQty:
        // The take checks for whole quantities. Only a take that succeeds records whether the
        // quantity turned negative; a refused take keeps the earlier flag. When the policy does
        // not take quantities on Enter, the case falls through to moveOn.
        if (Policy.TakesQuantityOnEnter()) {
            if (HasLine(row) && !State.InsertPending) {
                bool turned = false;
                if (TakeLineQuantity(row, turned, true))
                    State.QtyTurnedNegative = turned;
            }
            break;
        }
        [[fallthrough]];
    default:
        moveOn();
        break;
    }
}

// Returns -1 when no column is visible.
int TBillLineEntry::LastVisibleCol() const {
    for (int c = Grid->ColCount() - 1; c >= 0; --c)
        if (Grid->Columns()[c]->Visible())
            return c;
    return -1;
}

// Enter past the end of the last line starts the next one, with a new input row above the footer
// when none is left; leaving the line validates it, and a refused line keeps the cursor.
void TBillLineEntry::AdvancePastLastLine(int row) {
    if (row == Grid->RowCount() - 2) {
        Grid->AppendInputRow();
        Policy.SetFooterSums();
    }
    // The editable-column search runs only after the move to the next row's goods cell has
    // succeeded.
    if (Grid->MoveTo(BillCol::Goods, row + 1))
        Grid->GotoEditableCol(BillCol::Goods);
}

// ---- goods --------------------------------------------------------------------------------------------

void TBillLineEntry::RestoreGoodsCells(int startCol) {
    // Lookups switch AdvanceOnEnter off, and every path back through here turns it on again. The
    // four goods cells are rewritten from the row's line, or emptied when the row has no line,
    // which undoes whatever the user typed. The focus returns to the goods-code cell when the
    // lookup began there and to the article-number cell otherwise.
    Grid->Navigation.AdvanceOnEnter = true;
    const int row = Grid->Row();
    FocusNextEditableCell(Grid, startCol == BillCol::Goods ? BillCol::Goods : BillCol::ArticleNo);
    const TInCounterRecord* line = HasLine(row) ? LineOf(row) : nullptr;
    Grid->SetCells(BillCol::Goods, row, line ? line->FSpbm : QString());
    Grid->SetCells(BillCol::ArticleNo, row, line ? line->FSphh : QString());
    Grid->SetCells(BillCol::Barcode, row, line ? line->FSptm : QString());
    Grid->SetCells(BillCol::Name, row, line ? line->FSpmc : QString());
}

// The unit and barcode of a line by the multi-pack switch. Off: ratio 1 in the base unit. On: the
// package the goods was found by, else its largest package.
void TBillLineEntry::SetUnitByPackRule(TInCounterRecord& line, int row, bool viaPackageBarcode,
                                       const TMorePackInfo* largest, const TMorePackInfo* base) {
    // With multi-pack off, the package-unit cell is emptied. The barcode comes from the base-unit
    // record, or is empty when there is none.
    if (!Policy.MultiPack()) {
        line.FDwbl = 1;
        line.FJldwlx = 0;
        line.FJldw = line.FBzjldw;
        line.FSptm = base ? base->FSptm : QString();
        Grid->SetCells(BillCol::PackUnit, row, QString());
        return;
    }
    // The goods was found through a package barcode, so the line's unit and ratio as already set
    // stand, and only the cells show them. Every multi-pack branch empties the whole-quantity
    // cell.
    if (viaPackageBarcode) {
        Grid->SetCells(BillCol::PackUnit, row, line.FJldw);
        Grid->SetCells(BillCol::WholeQty, row, QString());
    } else if (largest) {
        line.FSptm = largest->FSptm;
        line.FJldwlx = largest->FXh;
        line.FJldw = largest->FJldw;
        line.FDwbl = largest->FDwbl;
        Grid->SetCells(BillCol::PackUnit, row, largest->FJldw);
        Grid->SetCells(BillCol::WholeQty, row, QString());
    } else {
        Grid->SetCells(BillCol::PackUnit, row, QString());
        Grid->SetCells(BillCol::WholeQty, row, QString());
    }
}

// Entered again on cells that still match the line, the lookup opens no list and only turns the
// Enter advance back on.
void TBillLineEntry::GoodsLookup(int col) {
    const int row = Grid->Row();
    Grid->Navigation.AdvanceOnEnter = false;
    const auto cell = [&](int c) { return Trim(Grid->Cells(c, row)); };
    if (!State.InsertPending && HasLine(row)) {
        const TInCounterRecord& line = *LineOf(row);
        if (cell(BillCol::Goods) == line.FSpbm && cell(BillCol::ArticleNo) == line.FSphh &&
            cell(BillCol::Barcode) == line.FSptm && cell(BillCol::Name) == line.FSpmc) {
            Grid->Navigation.AdvanceOnEnter = true;
            return;
        }
    }
    // The flag is cleared before the list opens.
    State.QtyTurnedNegative = false;
    // The gift switch is read before the list opens and is applied to the new line further down.
    const bool gift = Policy.GiftDown();
    // Indexed by the column number, so the four goods columns must be columns 0 to 3 in this
    // order.
    static const quint8 modes[] = {TVeyraClass::gmByCode, TVeyraClass::gmByArticleNo,
                                   TVeyraClass::gmByBarcode, TVeyraClass::gmByName};
    // The list opens at the right edge of column 0 and searches the cell text untrimmed.
    Service->ShowGoodsList(
        ListRequest(modes[col], Grid->Columns()[0]->Width() + Grid->x(), Grid->Cells(col, row)), Goods);
    WaitForList();
    // An empty code means the list closed without a choice.
    if (Goods.FSpbm.isEmpty())
        return RestoreGoodsCells(col);

    // A warning box appears only when the text is not empty. An empty text is used where the
    // service has already reported the problem. Either way the cells are restored.
    const auto refuse = [&](const QString& text) {
        if (!text.isEmpty())
            MessageBoxA(WindowHandle(Owner), text, QStringLiteral("警告"), MB_ICONWARNING);
        RestoreGoodsCells(col);
    };
    const QString goods = Goods.FSpbm;
    const QString supplier = Supplier ? Supplier->FCsbm : QString();
    bool saleCheckFailed = false;
    // The checks run in a fixed order: sale-based goods, the policy's class refusal, the
    // department mapping, the supplier mapping, then bundling. The first one that fails ends the
    // lookup.
    if (Service->IsSaleBasedGoods(goods, QString(), true, 1, &saleCheckFailed))
        return refuse(SaleBasedGoodsText);
    if (saleCheckFailed) // the service shows nothing of its own here
        return refuse(SaleBasedCheckFailedText);
    if (const QString refusal = Policy.RefuseGoodsClass(Goods.FSpfl); !refusal.isEmpty())
        return refuse(refusal);
    // Only the two unit types tested in IsChainUnitType require a department mapping.
    if (IsChainUnitType())
        if (Service->CheckDeptGoods(goods, Department ? Department->FBmbm : QString(), QString()) == 0)
            return refuse(QStringLiteral("该商品没有部门对照，不允许代配!"));
    QString mode;
    // A result of 0 means no supplier mapping: the goods is refused when FCskz is set, and
    // otherwise a warning is shown and entry goes on. A result of 1 passes. Any other value ends
    // the lookup without a message.
    const quint8 supplied = Service->GetSupplierGoodsMode(goods, supplier, mode);
    if (supplied == 0) {
        if (Info.FCskz)
            return refuse(QStringLiteral("该商品没有供应商对照且是厂商控制，不允许代配!"));
        MessageBoxA(WindowHandle(Owner), QStringLiteral("该商品没有供应商对照!"), QStringLiteral("警告"),
                    MB_ICONWARNING);
    } else if (supplied != 1) {
        return refuse(QString());
    }
    // A result of 1 means bundled goods, 0 means not bundled, and anything else means the check
    // failed.
    const quint8 bundled = Service->IsBundledGoods(goods);
    if (bundled == 1)
        return refuse(BundledGoodsText);
    if (bundled != 0) // the check could not be made; the service has said why
        return refuse(QString());

    // Every price and unit query runs before the line is touched, so a failure leaves it as it was.
    const double lastPrice = Service->GetSupplierPurchasePrice(goods, supplier, 0);
    // A price query that returns -1 ends the lookup, with no message and the cells restored.
    if (lastPrice == -1)
        return RestoreGoodsCells(col);
    const double highestPrice = Service->GetSupplierPurchasePrice(goods, supplier, 9);
    if (highestPrice == -1)
        return RestoreGoodsCells(col);
    // The latest price is the supplier's last price when positive, else the goods' FZhjj. It is
    // passed to the special-price query.
    const double latest = lastPrice > 0 ? lastPrice : Goods.FZhjj;
    const double special = Service->GetSpecialPurchasePrice(Info.FDqrq, goods, QString(), supplier, latest);
    TMorePackInfo base;
    base.FSpbm = goods;
    // The base-unit record is fetched only with multi-pack off. The largest package is fetched
    // only with multi-pack on and when the goods did not come through a package barcode, that is,
    // when its ratio is not above 1.
    const bool hasBase = !Policy.MultiPack() && Service->GetBaseUnitInfo(Info.FDqny, base);
    TMorePackInfo largest;
    largest.FSpbm = goods;
    const bool viaPackageBarcode = Goods.FDwbl > 1;
    const bool hasLargest =
        Policy.MultiPack() && !viaPackageBarcode && Service->GetLargestPack(Info.FDqny, largest);

    TInCounterRecord* line = nullptr;
    QString goodsClass = Goods.FSpfl;
    // With an insertion pending, the inserted record is reused while its index is in range;
    // otherwise a record is appended. Either way the pending flag is cleared.
    if (!HasLine(row) || State.InsertPending) {
        line = State.InsertPending && State.InsertedLine >= 0 && State.InsertedLine < Lines.Count()
                   ? Lines.Items(State.InsertedLine)
                   : Lines.Add();
        State.InsertPending = false;
    } else {
        line = LineOf(row);
        if (Policy.KeepsLineClass())
            goodsClass = line->FSpfl;
        // A new goods takes nothing of the old one: only the reason and remark stay with the row.
        TInCounterRecord fresh;
        fresh.FThyybm = line->FThyybm;
        fresh.FYyzjf = line->FYyzjf;
        fresh.FYynl = line->FYynl;
        fresh.FYsbz = line->FYsbz;
        *line = fresh;
    }
    line->FSpbm = goods;
    line->FSphh = Goods.FSphh;
    line->FSpmc = Goods.FSpmc;
    line->FSpcd = Goods.FSpcd;
    line->FGgxh = Goods.FGgxh;
    line->FSpfl = goodsClass;
    line->FSptm = Goods.FSptm;
    // The goods' rate is divided by 100, so 13 becomes 0.13.
    line->FSl = Goods.FSl / 100;
    line->FBzq = Goods.FBzq;
    // A shelf life below 1 clears the expiry date.
    if (line->FBzq < 1)
        line->FDqrq.clear();
    line->FZhjj = Goods.FZhjj;
    line->FXskz = Goods.FXskz;
    line->FJldwlx = Goods.FXh;
    line->FLsdj = Goods.FXsdj;
    // The sub-code is taken from the goods only when it was found by barcode and its FZmqy is 1.
    if (col == BillCol::Barcode && Goods.FZmqy == 1) {
        line->FZmbm = Goods.FZmbm;
        line->FZmmc = Goods.FZmmc;
    }
    // When FXh is 0 the line takes the base unit with ratio 1. Otherwise it takes the alternate
    // unit FJldw_ with the goods' ratio. FBzjldw always keeps the base unit.
    line->FJldw = Goods.FXh == 0 ? Goods.FJldw : Goods.FJldw_;
    line->FDwbl = Goods.FXh == 0 ? 1 : Goods.FDwbl;
    line->FBzjldw = Goods.FJldw;
    if (FAux)
        FAux->ResetForGoods(Goods, line, Department ? Department->FBmbm : QString());
    // A positive supplier last price replaces the goods' FZhjj on the line.
    if (lastPrice > 0)
        line->FZhjj = lastPrice;
    line->FZghdjj = highestPrice;
    SetUnitByPackRule(*line, row, viaPackageBarcode, hasLargest ? &largest : nullptr,
                      hasBase ? &base : nullptr);
    Grid->SetCells(BillCol::BaseUnit, row, Goods.FJldw);

    // The special price counts only when it differs by at least 0.005 from FZhjj rounded to the
    // amount format. A special price of 10.00 against a rounded 10.01 differs by 0.01, so it
    // counts.
    line->FSpecialPriceOn = std::abs(special - StrToFloat(FormatFloat(AmountFormat, line->FZhjj))) >= 0.005;
    line->FSpecialPrice = line->FSpecialPriceOn ? special : 0;
    // A non-zero special price becomes the net price, and the tax-inclusive price is converted
    // from it with the line's rate. Otherwise the retail price becomes the tax-inclusive price,
    // and the net price is converted from it.
    if (special != 0) {
        line->FGjdj = special;
        line->FHsdj = ConvertTaxPrice(false, special, line->FSl);
    } else {
        line->FHsdj = line->FLsdj;
        line->FGjdj = ConvertTaxPrice(true, line->FLsdj, line->FSl);
    }
    Grid->SetCells(BillCol::Price, row, FormatFloat(PriceFormat, line->FGjdj));
    Grid->SetCells(BillCol::TaxPrice, row, FormatFloat(PriceFormat, line->FHsdj));
    // Prices are masked only when the cost right is missing, the goods is not store-priced and the
    // policy does not price alike.
    if (!Policy.CostVisible() && !Policy.StorePriced(goods) && !Policy.PricesAlikeWhateverRight()) {
        Grid->SetCells(BillCol::Price, row, MaskedPrice);
        Grid->SetCells(BillCol::TaxPrice, row, MaskedPrice);
    }
    // A zero retail price zeroes both quantity cells and both price cells, overwriting any mask
    // written just before.
    if (line->FLsdj == 0) {
        Grid->SetCells(BillCol::WholeQty, row, QStringLiteral("0.00"));
        Grid->SetCells(BillCol::LooseQty, row, QStringLiteral("0.00"));
        Grid->SetCells(BillCol::Price, row, FormatFloat(PriceFormat, 0));
        Grid->SetCells(BillCol::TaxPrice, row, FormatFloat(PriceFormat, 0));
    }
    if (!line->FZmbm.isEmpty()) {
        Grid->SetCells(BillCol::SubCode, row, line->FZmbm);
        Grid->SetCells(BillCol::SubName, row, line->FZmmc);
    }
    // A gift line also gets its price and amount cells zeroed by MarkGift.
    line->FZpbz = gift;
    Policy.MarkLineColour(row, gift);
    if (gift)
        MarkGift(row);
    Policy.ShowLineDetails(row);

    // The next cell, in order of precedence: with batches on and a batch-managed goods, the batch
    // cell, or under the policy the first empty of batch and production date. With sub-codes on,
    // the sub-code for a goods that uses sub-codes. A zero retail price goes to the amount.
    // Otherwise the whole quantity when the goods came by a package of ratio above 1 under
    // multi-pack, else the loose quantity.
    int next = BillCol::LooseQty;
    const bool byPackages = Goods.FDwbl > 1 && Policy.MultiPack();
    if (FAux && FAux->FBatchOn && line->FPhhs == 1) {
        next = BillCol::Batch;
        if (Policy.BatchCursorOnFirstEmpty())
            next = cell(BillCol::Batch).isEmpty()      ? BillCol::Batch
                   : cell(BillCol::ProdDate).isEmpty() ? BillCol::ProdDate
                                                       : BillCol::SubCode;
    } else if (FAux && FAux->FSubCodeOn)
        next = line->FZmqy == 1 ? BillCol::SubCode : byPackages ? BillCol::WholeQty : BillCol::LooseQty;
    else
        next = line->FLsdj == 0 ? BillCol::Amount : byPackages ? BillCol::WholeQty : BillCol::LooseQty;
    FocusNextEditableCell(Grid, next);
    Grid->Navigation.AdvanceOnEnter = true;
}

// A row without a line is ignored.
void TBillLineEntry::MarkGift(int row) {
    if (!HasLine(row))
        return;
    // The gift switch stays down, so the goods lookups that follow read it and mark their lines as
    // gifts too.
    Policy.SetGiftDown(true);
    Policy.MarkLineColour(row, true);
    for (int col : {BillCol::Price, BillCol::TaxPrice})
        Grid->SetCells(col, row, FormatFloat(PriceFormat, 0));
    for (int col : {BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax})
        Grid->SetCells(col, row, FormatFloat(AmountFormat, 0));
    LineOf(row)->FZpbz = true;
}

bool TBillLineEntry::IsChainUnitType() const {
    return Info.FDwlx == QLatin1String("10") || Info.FDwlx == QLatin1String("11");
}

// index counts from 0, and the grid row is index + 1. A query failure shows the error list and
// returns false. When no barcode row is found, the line stays as it is and true is returned.
bool TBillLineEntry::TakeSubCodeBarcode(int index) {
    TInCounterRecord& line = *Lines.Items(index);
    QVariant rows;
    const QString sql = QStringLiteral("Select * from tbsptm where f_spbm=") + QuotedStr(line.FSpbm) +
                        QStringLiteral(" and f_zmbm=") + QuotedStr(line.FZmbm) + QLatin1Char(' ');
    if (!Service->Server().RunQuery(sql, rows)) {
        ShowErrorList(WindowHandle(Owner), rows);
        return false;
    }
    TClientDataSet answer;
    answer.SetData(rows.toByteArray());
    if (answer.IsEmpty())
        return true;
    answer.First();
    // The barcode comes from the first record only.
    line.FSptm = answer.FieldByName(QStringLiteral("f_sptm"))->AsString();
    const int row = index + 1;
    TMorePackInfo pack;
    pack.FSpbm = line.FSpbm;
    // With multi-pack off, the base unit applies. With a ratio above 1, the line's package stands.
    // Otherwise the largest package applies.
    if (!Policy.MultiPack()) {
        const bool hasBase = Service->GetBaseUnitInfo(Info.FDqny, pack);
        SetUnitByPackRule(line, row, false, nullptr, hasBase ? &pack : nullptr);
    } else if (line.FDwbl > 1) {
        SetUnitByPackRule(line, row, true, nullptr, nullptr);
    } else {
        const bool hasLargest = Service->GetLargestPack(Info.FDqny, pack);
        SetUnitByPackRule(line, row, false, hasLargest ? &pack : nullptr, nullptr);
    }
    Grid->SetCells(BillCol::BaseUnit, row, line.FBzjldw);
    return true;
}

// ---- units, batches, sub-codes, reasons ---------------------------------------------------------------

void TBillLineEntry::PackLookup() {
    // Does nothing with multi-pack off or on a row without a line.
    const int row = Grid->Row();
    if (!Policy.MultiPack() || !HasLine(row))
        return;
    TInCounterRecord& line = *LineOf(row);
    // The quantity on screen, read with the unit it was typed in.
    double shown = 0;
    // The quantity is read with the old ratio so it survives the change of unit. When a cell holds
    // no number, the stored FGjsl is used instead.
    try {
        shown = CellsQuantity(row, line.FDwbl);
    } catch (const EConvertError&) {
        shown = line.FGjsl;
    }
    Grid->Navigation.AdvanceOnEnter = false;
    // The list opens to the right of the first three columns, counting their widths whether or not
    // they are visible, and offers only packages of the line's goods.
    TPickListRequest request = ListRequest(0,
                                           Grid->x() + Grid->Columns()[0]->Width() +
                                               Grid->Columns()[1]->Width() + Grid->Columns()[2]->Width(),
                                           QString());
    request.PackagesOnly = 1;
    request.GoodsCode = line.FSpbm;
    Service->ShowMorePackList(request, Pack);
    WaitForList();
    // A choice is accepted only with FXh at least 0 and a positive ratio. The same quantity is
    // then written with the new ratio. With a ratio of 1, the whole-quantity cell shows 0 and the
    // loose cell shows the whole quantity, in FSljd decimals.
    if (Pack.FXh >= 0 && Pack.FDwbl > 0) {
        line.FSptm = Pack.FSptm;
        line.FJldwlx = Pack.FXh;
        line.FJldw = Pack.FJldw;
        line.FDwbl = Pack.FDwbl;
        line.FGjsl = shown;
        if (line.FDwbl > 1) {
            WriteQuantityCells(row, line, shown);
        } else {
            Grid->SetCells(BillCol::WholeQty, row, FormatFloat(Info.FSljd, 0));
            Grid->SetCells(BillCol::LooseQty, row, FormatFloat(Info.FSljd, shown));
        }
        FocusNextEditableCell(Grid, BillCol::WholeQty);
        Grid->SetCells(BillCol::PackUnit, row, line.FJldw);
        Grid->SetCells(BillCol::Barcode, row, line.FSptm);
    }
    Grid->Navigation.AdvanceOnEnter = true;
}

void TBillLineEntry::BatchLookup() {
    const int row = Grid->Row();
    // Runs only with batches on, on an existing line whose batch and production-date cells are
    // both empty and whose goods has FPhhs 1.
    if (!HasLine(row) || !FAux || !FAux->FBatchOn)
        return;
    if (!Trim(Grid->Cells(BillCol::Batch, row)).isEmpty() ||
        !Trim(Grid->Cells(BillCol::ProdDate, row)).isEmpty())
        return;
    TInCounterRecord& line = *LineOf(row);
    if (line.FSpbm.isEmpty() || line.FPhhs != 1)
        return;
    Grid->Navigation.AdvanceOnEnter = false;
    // The list opens at the right edge of the current column. It is filtered by the goods, the
    // current period and the department, and it searches the batch cell's text.
    TPickListRequest request =
        ListRequest(TVeyraClass::pmByBatchNo, ColumnsLeft(Grid->Col()), Grid->Cells(BillCol::Batch, row));
    request.GoodsCode = line.FSpbm;
    request.Period = Info.FDqny;
    request.DeptCode = Department ? Department->FBmbm : QString();
    Service->ShowBatchList(request, Batch);
    WaitForList();
    // A chosen batch is stored on the line and in its cell, and the cursor moves to the production
    // date.
    if (!Batch.FSpph.isEmpty()) {
        line.FSpph = Batch.FSpph;
        Grid->SetCells(BillCol::Batch, row, Batch.FSpph);
        FocusNextEditableCell(Grid, BillCol::ProdDate);
    } else if (!Trim(Grid->Cells(BillCol::Batch, row)).isEmpty()) {
        FocusNextEditableCell(Grid, Trim(Grid->Cells(BillCol::ProdDate, row)).isEmpty() ? BillCol::ProdDate
                                                                                        : BillCol::SubCode);
    }
    Grid->Navigation.AdvanceOnEnter = true;
}

void TBillLineEntry::SubCodeLookup(int col) {
    const int row = Grid->Row();
    // Runs only with sub-codes on, on an existing line whose goods has FZmqy 1.
    if (!HasLine(row) || !FAux || !FAux->FSubCodeOn)
        return;
    TInCounterRecord& line = *LineOf(row);
    if (line.FSpbm.isEmpty() || line.FZmqy != 1)
        return;
    Grid->Navigation.AdvanceOnEnter = false;
    TPickListRequest request =
        ListRequest(col == BillCol::SubCode ? TVeyraClass::zmByCode : TVeyraClass::zmByName, ColumnsLeft(col),
                    Grid->Cells(col, row));
    request.GoodsCode = line.FSpbm;
    Service->ShowSubCodeList(request, SubCode);
    WaitForList();
    // After a choice, the line's barcode and unit are refreshed from the sub-code's barcode. The
    // return value is not checked.
    if (!SubCode.FZmbm.isEmpty()) {
        line.FZmbm = SubCode.FZmbm;
        line.FZmmc = SubCode.FZmmc;
        Grid->SetCells(BillCol::SubCode, row, line.FZmbm);
        Grid->SetCells(BillCol::SubName, row, line.FZmmc);
        TakeSubCodeBarcode(row - 1);
        FocusNextEditableCell(Grid, BillCol::SubName + 1);
    } else {
        // Closing the list without a choice clears the sub-code from both the line and the cells.
        line.FZmbm.clear();
        line.FZmmc.clear();
        Grid->SetCells(BillCol::SubCode, row, QString());
        Grid->SetCells(BillCol::SubName, row, QString());
        FocusNextEditableCell(Grid, col + 1);
    }
    Grid->Navigation.AdvanceOnEnter = true;
}

void TBillLineEntry::ReasonLookup(int col) {
    const int row = Grid->Row();
    // Skipped on a row with no line or with an insertion pending.
    if (!HasLine(row) || State.InsertPending)
        return;
    Grid->Navigation.AdvanceOnEnter = false;
    Service->ShowReasonList(
        ListRequest(col == BillCol::ReasonCode ? TVeyraClass::rmByCode : TVeyraClass::rmByMnemonic,
                    ColumnsLeft(col), Grid->Cells(col, row)),
        Reason);
    WaitForList();
    // A chosen reason fills the code, mnemonic and text cells. The line record itself is not
    // written here.
    if (!Reason.FYybm.isEmpty()) {
        Grid->SetCells(BillCol::ReasonCode, row, Reason.FYybm);
        Grid->SetCells(BillCol::ReasonMnemonic, row, Reason.FZjf);
        Grid->SetCells(BillCol::ReasonText, row, Reason.FYymc);
        FocusNextEditableCell(Grid, BillCol::ReasonText);
    } else {
        // Closing the list without a choice clears all three reason cells. The cursor moves to the
        // mnemonic when the lookup began on the code, and to the remark when it began on the
        // mnemonic.
        for (int c : {BillCol::ReasonCode, BillCol::ReasonMnemonic, BillCol::ReasonText})
            Grid->SetCells(c, row, QString());
        FocusNextEditableCell(Grid, col == BillCol::ReasonCode ? BillCol::ReasonMnemonic : BillCol::Remark);
    }
    Grid->Navigation.AdvanceOnEnter = true;
}
