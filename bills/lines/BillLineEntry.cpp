/*
 * Line-level entry logic for a bill grid. It reads and checks the numbers typed into a row,
 * recomputes that row's prices and amounts into both the cells and its TInCounterRecord, and
 * validates a line before the cursor may leave it. It also decides which cells may be edited and
 * which characters they take, and inserts and deletes lines. Grid row r shows line r - 1; row 0 is
 * the header. TBillLinePolicy supplies the form's rules (locking, cost visibility, store pricing,
 * panels). TLineEntryState carries flags between calls: ChangedColumn, InsertPending,
 * ProbingCells, QtyTurnedNegative and ShelfLifeDone. SelectCell drives the flow: leaving a row
 * validates it, and validation recomputes it first.
 */
#include "BillLineEntry.h"

#include "AdvColumnGrid.h"
#include "BillLineTexts.h"
#include "Dialogs.h"
#include "Forms.h"
#include "ListView.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QLineEdit>

#include <cmath>

TBillLineEntry::TBillLineEntry(TBillLinePolicy& policy, TAdvColumnGrid* grid, TInCounterRecords& lines,
                               TLineEntryState& state, const TsysmsgInfo& info, QWidget* owner)
    : Policy(policy), Grid(grid), Lines(lines), State(state), Info(info), Owner(owner) {}

int TBillLineEntry::QtyDecimals() const {
    // Decimals are the length of the FSljd mask minus two, never below 0. For example, "0.000"
    // gives 3.
    return std::max(0, int(Info.FSljd.size()) - 2);
}

// Every number typed into a cell is read with "." whatever the locale; blank and masked cells are 0.
bool TBillLineEntry::TryReadNumber(int col, int row, double& value) const {
    const QString text = Trim(Grid->Cells(col, row));
    value = 0;
    if (text.isEmpty() || text == MaskedPrice || text == MaskedAmount)
        return true;
    // Infinite and NaN results are refused, just like text that cannot be parsed.
    return TryStrToFloat(text, value) && std::isfinite(value);
}

double TBillLineEntry::ReadNumber(int col, int row) const {
    double value = 0;
    if (!TryReadNumber(col, row, value))
        throw EConvertError(BadInputText);
    return value;
}

void TBillLineEntry::RefuseBadNumber(int col, int row) {
    MessageBoxA(WindowHandle(Owner), BadInputText, QStringLiteral("错误"), MB_ICONERROR);
    // The text to mend is selected in its cell; the cell rules are not asked on the way there.
    State.ProbingCells = true;
    // ProbingCells makes SelectCell return at once, so this move bypasses validation and the
    // panels.
    const bool there = Grid->MoveTo(col, row);
    State.ProbingCells = false;
    if (there) {
        Grid->SetEditorMode(true);
        if (Grid->EditorOpen())
            Grid->InplaceEditor()->selectAll();
    }
    // Abort raises EAbort, which RecomputeLine rethrows, so nothing after the first bad cell runs.
    Abort();
}

void TBillLineEntry::RefuseBadNumbers(int row, std::initializer_list<int> cols) {
    double value = 0;
    // Only the first bad column is reported, because RefuseBadNumber aborts.
    for (int col : cols)
        if (!TryReadNumber(col, row, value))
            RefuseBadNumber(col, row);
}

double TBillLineEntry::CellsQuantity(int row, double ratio) const {
    // Each part is rounded half up to the quantity decimals before TotalQuantity combines them
    // with the pack ratio.
    const double whole = RoundHalfUp(quint16(QtyDecimals()), ReadNumber(BillCol::WholeQty, row));
    const double loose = RoundHalfUp(quint16(QtyDecimals()), ReadNumber(BillCol::LooseQty, row));
    return TotalQuantity(ratio, whole, loose);
}

void TBillLineEntry::WriteQuantityCells(int row, const TInCounterRecord& line, double qty) {
    double whole = 0;
    double loose = qty;
    // Without a pack ratio above 1 under multi-pack, the whole quantity is 0 and everything is
    // written as loose quantity.
    if (line.FDwbl > 1 && Policy.MultiPack())
        SplitPackages(whole, loose, line.FDwbl);
    Grid->SetCells(BillCol::WholeQty, row, FormatFloat(Info.FSljd, whole));
    Grid->SetCells(BillCol::LooseQty, row, FormatFloat(Info.FSljd, loose));
}

int TBillLineEntry::QtyColumn(const TInCounterRecord& line) const {
    // Messages and the cursor point to the whole-quantity column only for lines whose pack ratio
    // exceeds 1.
    return line.FDwbl > 1 ? BillCol::WholeQty : BillCol::LooseQty;
}

// ---- arithmetic ---------------------------------------------------------------------------------------

void TBillLineEntry::RecomputeLine() {
    // A locked bill keeps its figures as loaded.
    if (Policy.LinesLocked())
        return;
    const int row = Grid->Row();
    // The header row, a blank goods cell or a row without a line leaves everything untouched.
    if (row <= 0 || Trim(Grid->Cells(BillCol::Goods, row)).isEmpty() || !HasLine(row))
        return;
    TInCounterRecord& line = *LineOf(row);
    const auto set = [&](int col, const QString& text) { Grid->SetCells(col, row, text); };
    const auto cell = [&](int col) { return Trim(Grid->Cells(col, row)); };
    try {
        // Every figure is read before anything is written, so a bad cell changes nothing.
        RefuseBadNumbers(row, {BillCol::WholeQty, BillCol::LooseQty, BillCol::Price, BillCol::Amount,
                               BillCol::TaxPrice, BillCol::TaxAmount, BillCol::RetailAmount});
        const auto reformat = [&](int col, const QString& mask) {
            // Only cells that already parse are reformatted; masked text stays as it is.
            if (IsFloatStr(cell(col)))
                set(col, FormatFloat(mask, StrToFloat(cell(col))));
        };
        reformat(BillCol::WholeQty, Info.FSljd);
        reformat(BillCol::LooseQty, Info.FSljd);
        reformat(BillCol::Amount, AmountFormat);
        reformat(BillCol::TaxPrice, PriceFormat);
        reformat(BillCol::TaxAmount, AmountFormat);
        reformat(BillCol::RetailAmount, AmountFormat);

        double qty = CellsQuantity(row, line.FDwbl);
        // The total quantity is shown only when it differs from the line's stored FGjsl.
        if (qty != line.FGjsl)
            Policy.ShowTotalQuantity(FormatFloat(Info.FSljd, qty));
        const bool storePriced = Policy.StorePriced(line.FSpbm);

        // A line with FZpbz set gets zero prices, amounts and input tax. Only the retail amount is
        // filled, and the margin equals it.
        if (line.FZpbz) {
            WriteQuantityCells(row, line, qty);
            if (qty == 0) {
                set(BillCol::WholeQty, QString());
                set(BillCol::LooseQty, QString());
            }
            set(BillCol::Price, FormatFloat(PriceFormat, 0));
            set(BillCol::Amount, FormatFloat(AmountFormat, 0));
            set(BillCol::TaxPrice, FormatFloat(PriceFormat, 0));
            set(BillCol::TaxAmount, FormatFloat(AmountFormat, 0));
            set(BillCol::InputTax, FormatFloat(AmountFormat, 0));
            // The retail amount is FLsdj × qty, e.g. 2.50 × 4 = 10.00. Without FLsdj, an existing
            // retail cell is kept and only a blank one becomes 0.
            if (line.FLsdj != 0)
                set(BillCol::RetailAmount, FormatFloat(AmountFormat, line.FLsdj * qty));
            else if (cell(BillCol::RetailAmount).isEmpty())
                set(BillCol::RetailAmount, FormatFloat(AmountFormat, 0));
            set(BillCol::Margin, FormatFloat(AmountFormat, ReadNumber(BillCol::RetailAmount, row)));
            return;
        }

        if (line.FLsdj != 0) {
            // A zero quantity clears both amount cells and leaves the record unchanged.
            if (qty == 0) {
                set(BillCol::Amount, QString());
                set(BillCol::TaxAmount, QString());
                return;
            }
            const bool pricedAlike = Policy.PricesAlikeWhateverRight();
            // An operator without the cost right, on a line that is neither store priced nor
            // priced alike, sees masks. The exception is a return (qty < 0) with empty FHth when
            // FThjjclfs is not "0": it shows the line's own prices and goes on to compute.
            if (!Policy.CostVisible() && !storePriced && !pricedAlike) {
                const bool returnWithOwnPrice =
                    qty < 0 && line.FHth.isEmpty() && Info.FThjjclfs != QLatin1String("0");
                if (!returnWithOwnPrice) {
                    set(BillCol::Price, MaskedPrice);
                    set(BillCol::TaxPrice, MaskedPrice);
                    for (int col : {BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax, BillCol::Margin})
                        set(col, MaskedAmount);
                    set(BillCol::RetailAmount, FormatFloat(AmountFormat, line.FLsdj * qty));
                    return;
                }
                set(BillCol::Price, FormatFloat(PriceFormat, line.FGjdj));
                set(BillCol::TaxPrice, FormatFloat(PriceFormat, line.FHsdj));
            }
            // ChangedField is the changed column minus 13: Price 14 gives 1, Amount 15 gives 2,
            // TaxPrice 16 gives 3, TaxAmount 17 gives 4, and LooseQty 13 gives 0. With no change
            // recorded, ChangedColumn becomes 0 and ChangedField becomes -13.
            if (State.ChangedColumn == -1)
                State.ChangedColumn = 0;
            TLineAmountRec rec;
            rec.Price = ReadNumber(BillCol::Price, row);
            rec.Amount = ReadNumber(BillCol::Amount, row);
            rec.TaxPrice = ReadNumber(BillCol::TaxPrice, row);
            rec.TaxAmount = ReadNumber(BillCol::TaxAmount, row);
            rec.TaxRate = line.FSl;
            rec.AmountsOnly = false;
            rec.Qty = qty;
            rec.ChangedField = State.ChangedColumn - 13;
            const bool priceFree = !PriceControl() || storePriced;
            // For a positive quantity, a typed price survives only when it is the changed field
            // and the price is free or priced alike. Otherwise the stored FGjdj or FHsdj replaces
            // it.
            if (qty > 0) {
                // A line priced alike keeps a typed price until the price control replaces it.
                if (!(rec.ChangedField == 1 && (priceFree || pricedAlike)))
                    rec.Price = line.FGjdj;
                if (!(rec.ChangedField == 3 && (priceFree || pricedAlike)))
                    rec.TaxPrice = line.FHsdj;
            }
            // Under price control, a quantity edit (field 0) counts as a price change. FZhjj then
            // replaces the price, and the tax price becomes FZhjj × (1 + FSl), e.g. 10 × 1.13 =
            // 11.30.
            if (qty > 0 && !priceFree) {
                if (rec.ChangedField == 0)
                    rec.ChangedField = 1;
                // Without purchase history the line keeps its price.
                if (rec.ChangedField == 1 && !line.FSpecialPriceOn && line.FZhjj > 0)
                    rec.Price = line.FZhjj;
                if (rec.ChangedField == 3 && !line.FSpecialPriceOn && line.FZhjj > 0)
                    rec.TaxPrice = line.FZhjj * (1 + line.FSl);
            }
            // The record and cells change only when CalcLineAmounts succeeds. Its quantity is
            // taken back because the calculation may alter it.
            if (CalcLineAmounts(rec)) {
                line.FGjdj = rec.Price;
                line.FHsdj = rec.TaxPrice;
                line.FGjje = Round2(rec.Amount);
                line.FHsje = Round2(rec.TaxAmount);
                qty = rec.Qty;
                // This flag tells SelectCell that the quantity has changed to a negative value;
                // the comparison is against the stored FGjsl.
                State.QtyTurnedNegative = qty != line.FGjsl && qty < 0;
                set(BillCol::Price, FormatFloat(PriceFormat, rec.Price));
                set(BillCol::Amount, FormatFloat(AmountFormat, rec.Amount));
                set(BillCol::TaxPrice, FormatFloat(PriceFormat, rec.TaxPrice));
                set(BillCol::TaxAmount, FormatFloat(AmountFormat, rec.TaxAmount));
                set(BillCol::InputTax, FormatFloat(AmountFormat, rec.TaxAmount - rec.Amount));
                set(BillCol::RetailAmount, FormatFloat(AmountFormat, line.FLsdj * qty));
                if (!cell(BillCol::RetailAmount).isEmpty())
                    set(BillCol::Margin,
                        FormatFloat(AmountFormat, ReadNumber(BillCol::RetailAmount, row) - rec.Amount));
            }
            WriteQuantityCells(row, line, qty);
            // Lines priced alike compute real amounts for the record, but an operator without the
            // cost right sees only masks.
            if (pricedAlike && !Policy.CostVisible()) {
                set(BillCol::Amount, MaskedAmount);
                set(BillCol::TaxAmount, MaskedAmount);
            }
            return;
        }

        // A line without retail price is entered by its amounts.
        set(BillCol::Price, FormatFloat(PriceFormat, 0));
        set(BillCol::TaxPrice, FormatFloat(PriceFormat, 0));
        // Amounts are recomputed only after a recorded column change. No quantity or prices take
        // part.
        if (State.ChangedColumn >= 0) {
            TLineAmountRec rec;
            rec.TaxRate = line.FSl;
            rec.AmountsOnly = true;
            rec.ChangedField = State.ChangedColumn - 13;
            rec.Amount = ReadNumber(BillCol::Amount, row);
            rec.TaxAmount = ReadNumber(BillCol::TaxAmount, row);
            if (CalcLineAmounts(rec)) {
                set(BillCol::Amount, FormatFloat(AmountFormat, rec.Amount));
                set(BillCol::TaxAmount, FormatFloat(AmountFormat, rec.TaxAmount));
                line.FGjje = Round2(rec.Amount);
                line.FHsje = Round2(rec.TaxAmount);
                set(BillCol::InputTax, FormatFloat(AmountFormat, rec.TaxAmount - rec.Amount));
                if (!cell(BillCol::RetailAmount).isEmpty())
                    set(BillCol::Margin,
                        FormatFloat(AmountFormat, ReadNumber(BillCol::RetailAmount, row) - rec.Amount));
            }
        }
        // Masking comes last, so the record keeps the computed amounts while the cells hide them.
        if (!Policy.CostVisible() && !storePriced && !Policy.PricesAlikeWhateverRight()) {
            set(BillCol::Price, MaskedPrice);
            for (int col : {BillCol::TaxPrice, BillCol::InputTax, BillCol::Margin})
                set(col, MaskedAmount);
        }
    } catch (const EAbort&) {
        // EAbort passes through so a refusal already shown is not reported twice. Any other
        // failure is shown once as bad input and aborts.
        throw;
    } catch (const std::exception&) {
        MessageBoxA(WindowHandle(Owner), BadInputText, QStringLiteral("错误"), MB_ICONERROR);
        Abort();
    }
}

bool TBillLineEntry::PriceControl() const {
    return Policy.PriceControl(Info.FJjkz);
}

bool TBillLineEntry::TakeLineQuantity(int row, bool& turnedNegative, bool checkWhole) {
    TInCounterRecord& line = *LineOf(row);
    RefuseBadNumbers(row, {BillCol::WholeQty, BillCol::LooseQty});
    const double qty = CellsQuantity(row, line.FDwbl);
    // SelectCell passes checkWhole false to skip the whole-quantity check.
    if (checkWhole && line.FXskz == 1 && !IsWholeQuantity(qty, Policy.WholeQtyTolerance())) {
        MessageBoxA(WindowHandle(Owner), WholeQtyText, QStringLiteral("警告"), MB_ICONWARNING);
        FocusNextEditableCell(Grid, QtyColumn(line));
        return false;
    }
    // The sign change is measured against the old FGjsl, so this must precede the overwrite.
    turnedNegative = qty != line.FGjsl && qty < 0;
    line.FGjsl = qty;
    return true;
}

// ---- validation ---------------------------------------------------------------------------------------

bool TBillLineEntry::RefuseLine(const QString& text, int col) {
    MessageBoxA(WindowHandle(Owner), text, QStringLiteral("警告"), MB_ICONWARNING);
    FocusNextEditableCell(Grid, col);
    return false;
}

// The business status of the line's goods (or batch) for the direction of the line. A refusal or a
// check that could not be made keeps the line and its row; the cursor goes to the goods cell.
bool TBillLineEntry::CheckBusiness(TInCounterRecord& line, double direction) {
    // The batch is sent to the host only for batch-managed goods when auxiliary batch accounting
    // is on.
    const bool byBatch = line.FPhhs == 1 && FAux && FAux->FBatchOn;
    const auto check = [&](TBusinessKind kind) {
        QString error;
        const TBusinessAnswer answer =
            Service->CheckGoodsBusiness(line.FSpbm, Department ? Department->FBmbm : QString(), {kind},
                                        byBatch ? 1 : 0, byBatch ? line.FSpph : QString(), QString(), error);
        if (answer == TBusinessAnswer::Allowed)
            return true;
        // A check that could not be made shows an error; a refusal shows a warning. Both refuse
        // the line.
        if (answer == TBusinessAnswer::NotChecked)
            MessageBoxA(WindowHandle(Owner), error, QStringLiteral("错误"), MB_ICONERROR);
        else
            MessageBoxA(WindowHandle(Owner), error, QStringLiteral("警告"), MB_ICONWARNING);
        return false;
    };
    bool passed = true;
    if (direction > 0) {
        // For acceptances, supplier status 1 or 2 refuses before the host is asked at all.
        if (Supplier && (Supplier->FKzbz == 1 || Supplier->FKzbz == 2)) {
            MessageBoxA(WindowHandle(Owner), SupplierPausedText, QStringLiteral("错误"), MB_ICONERROR);
            passed = false;
        } else {
            passed = check(bkSubdistAccept);
        }
    }
    // Every direction below 0.005, zero included, is checked as a return. A direction of 0.003
    // passes through both checks.
    if (passed && direction < 0.005)
        passed = check(bkSubdistReturnAccept);
    if (!passed) {
        // On refusal the shelf-life panel closes and the cursor goes to the goods cell.
        Policy.HideShelfLifePanel();
        FocusNextEditableCell(Grid, BillCol::Goods);
    }
    return passed;
}

bool TBillLineEntry::ValidateLine(int row) {
    if (Policy.LinesLocked())
        return false;
    // An empty bill, a row without a line or a pending insert never validates.
    if (Lines.Count() == 0 || !HasLine(row) || State.InsertPending)
        return false;
    try {
        // Figures are recomputed first so the checks below read fresh cells. ChangedColumn is then
        // reset for the next edit.
        RecomputeLine();
        State.ChangedColumn = -1;
        TInCounterRecord& line = *LineOf(row);
        const auto cell = [&](int col) { return Trim(Grid->Cells(col, row)); };
        line.FThyybm = cell(BillCol::ReasonCode);
        line.FYyzjf = cell(BillCol::ReasonMnemonic);
        line.FYynl = cell(BillCol::ReasonText);
        line.FYsbz = cell(BillCol::Remark);

        const double qty = CellsQuantity(row, line.FDwbl);
        const bool storePriced = Policy.StorePriced(line.FSpbm);
        // Prices are compared tax-inclusive, rounded to cents. For example, 10.01 against a
        // ceiling of 10.00 at 13% gives 11.31 − 11.30 = 0.01, which is above 0.005 and refused.
        if (!line.FZpbz && qty >= 0 && (!PriceControl() || storePriced) && line.FZghdjj > 0 &&
            Round2(line.FGjdj * (1 + line.FSl)) - Round2(line.FZghdjj * (1 + line.FSl)) > 0.005)
            return RefuseLine(PriceAboveCeilingText, BillCol::Price);
        if (qty > Info.FJhxzsl)
            return RefuseLine(QtyLimitText(Info.FJhxzsl), QtyColumn(line));
        if (line.FXskz == 1 && !IsWholeQuantity(qty, Policy.WholeQtyTolerance()))
            return RefuseLine(WholeQtyText, QtyColumn(line));
        // FGjsl is stored before the zero and amount checks, so a refused line still keeps the
        // typed quantity.
        line.FGjsl = qty;
        if (line.FLsdj != 0 && qty == 0 && !line.FZpbz)
            return RefuseLine(ZeroQtyText, BillCol::Goods);
        // A line without retail price is an acceptance or a return by the sign of its amount.
        const auto direction = [&] { return line.FLsdj != 0 ? qty : line.FGjje; };
        // While sampling, only lines with a direction of 0 or less pass.
        if (Policy.Sampling() && direction() > 0)
            return RefuseLine(SamplingReturnOnlyText, QtyColumn(line));
        // When the cells are masked, the amounts are rebuilt from the stored price, e.g. 4 × 2.50
        // = 10.00, and with 13% tax 11.30.
        if (!Policy.CostVisible() && !storePriced && line.FLsdj != 0) {
            line.FGjje = Round2(qty * line.FGjdj);
            line.FHsje = Round2((line.FSl + 1) * line.FGjdj * qty);
        }
        if (line.FGjje == 0 && !line.FZpbz)
            return RefuseLine(ZeroAmountText, BillCol::Goods);
        // Any line whose absolute amount exceeds 10,000,000 is refused, unless it has FZpbz set.
        if (std::abs(line.FGjje) > 10000000 && !line.FZpbz)
            return RefuseLine(AbsurdAmountText, BillCol::Goods);
        if (Policy.CostVisible() && cell(BillCol::Price).isEmpty()) {
            line.FGjdj = 0;
            Grid->SetCells(BillCol::Price, row, FormatFloat(PriceFormat, 0));
        }
        // FGjsj is the tax part: the tax-inclusive amount minus the amount.
        line.FGjsj = Round2(line.FHsje - line.FGjje);
        if (cell(BillCol::RetailAmount).isEmpty())
            return RefuseLine(QStringLiteral("售价金额不能为空!"), BillCol::Goods);
        line.FLsje = RoundHalfUp(2, ReadNumber(BillCol::RetailAmount, row));

        // The business check sees the batch as typed.
        if (line.FPhhs == 1 && FAux && FAux->FBatchOn) {
            line.FSpph = cell(BillCol::Batch);
            line.FScrq = cell(BillCol::ProdDate);
        }
        if (!CheckBusiness(line, direction()))
            return false;
        // The auxiliary check uses the zero-based line index.
        if (FAux && !FAux->CheckAuxLine(row - 1, Policy.ShelfLifeMode()))
            return false;
        // The GiftDown flag is cleared only once the line has fully passed.
        if (Policy.GiftDown())
            Policy.SetGiftDown(false);
        return true;
    } catch (const std::exception&) {
        // Any std::exception ends validation as a refusal, without a further message.
        return false;
    }
}

// ---- cell rules ---------------------------------------------------------------------------------------

void TBillLineEntry::CanEditCell(int row, int col, bool& canEdit) {
    // ReasonText is never editable, even in rows the later checks skip.
    if (col == BillCol::ReasonText)
        canEdit = false;
    // The header, out-of-range or hidden columns, and rows without a line keep the caller's
    // canEdit.
    if (row == 0 || col >= Grid->ColCount() || !Grid->Columns()[col]->Visible() || !HasLine(row))
        return;
    if (Policy.LinesLocked()) {
        canEdit = false;
        return;
    }
    const TInCounterRecord& line = *LineOf(row);
    // Unit columns are closed. WholeQty opens only for pack ratios above 1 under multi-pack.
    if (col == BillCol::PackUnit || col == BillCol::WholeQty || col == BillCol::BaseUnit)
        canEdit = col == BillCol::WholeQty && line.FDwbl > 1 && Policy.MultiPack();
    const bool moneyCol = col >= BillCol::Price && col <= BillCol::TaxAmount;
    // Lines with FZpbz set close the money columns and skip every later rule, including the
    // auxiliary one.
    if (line.FZpbz) {
        if (moneyCol)
            canEdit = false;
        return;
    }
    if (moneyCol)
        canEdit = true;
    const bool storePriced = Policy.StorePriced(line.FSpbm);
    // Without a retail price, quantities and prices are closed and the amounts and retail amount
    // are open.
    if (line.FLsdj == 0) {
        if (col == BillCol::WholeQty || col == BillCol::LooseQty || col == BillCol::Price ||
            col == BillCol::TaxPrice)
            canEdit = false;
        if (col == BillCol::Amount || col == BillCol::TaxAmount || col == BillCol::RetailAmount)
            canEdit = true;
    } else {
        // With a retail price, the money columns open only when the price is free, and the retail
        // amount is closed.
        if (moneyCol)
            canEdit = !PriceControl() || storePriced;
        if (col == BillCol::RetailAmount)
            canEdit = false;
    }
    // Auxiliary columns 4 to 7 are left to FAux, which may override the decision above.
    if (FAux && col >= BillCol::Batch && col <= BillCol::SubName)
        FAux->CanEditAuxCell(Grid, row, col, canEdit);
    // When FThjjclfs is "2", a negative quantity (read with ratio 1) reopens the money columns
    // even under price control. An unreadable quantity counts as 0 and reopens nothing.
    if (moneyCol && PriceControl() && !Policy.StorePricedReturn(line.FSpbm) &&
        Info.FThjjclfs == QLatin1String("2")) {
        double qty = 0;
        try {
            qty = CellsQuantity(row, 1);
        } catch (const EConvertError&) {
        }
        if (qty < 0)
            canEdit = true;
    }
}

bool TBillLineEntry::AcceptsChar(int col, QChar ch) const {
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    // Character 8 and '\r' pass in every numeric column so editing keys still work.
    const bool common = digit || ch == QLatin1Char('.') || ch == QChar(8) || ch == QLatin1Char('\r');
    switch (col) {
    case BillCol::WholeQty:
    case BillCol::LooseQty:
    case BillCol::Amount:
    case BillCol::TaxAmount:
    case BillCol::InputTax:
        // Quantities and amounts may take a minus sign; prices may not.
        return common || ch == QLatin1Char('-');
    case BillCol::Price:
    case BillCol::TaxPrice:
        return common;
    default:
        return true;
    }
}

void TBillLineEntry::SelectCell(int col, int row, bool& canSelect) {
    if (State.ProbingCells)
        return;
    const int current = Grid->Row();
    // Validation and panels apply only while the form is showing and has its service.
    if (Policy.Showing() && Service) {
        // The row being left is validated first: nothing below may write into a refused line.
        if (row != current && HasLine(current) && !ValidateLine(current)) {
            canSelect = false;
            return;
        }
        // The GiftDown flag follows the row being entered.
        Policy.SetGiftDown(HasLine(row) && LineOf(row)->FZpbz);
        // A quantity that turned negative is handled only on a move within the same row.
        if (HasLine(current) && State.QtyTurnedNegative && row == current && !LineOf(current)->FZpbz) {
            State.QtyTurnedNegative = false;
            bool turned = false;
            if (!TakeLineQuantity(current, turned, false))
                return;
            // When FThjjclfs is "1" or "3", the history panel opens. On the last line, the cursor
            // then stays where it is.
            if ((Info.FThjjclfs == QLatin1String("1") || Info.FThjjclfs == QLatin1String("3")) &&
                Policy.ShowReturnPriceHistory(current) && current == Lines.Count())
                canSelect = false;
        }
        // A panel just left (Esc, or a click elsewhere) stays shut for this whole move, the row
        // entered included: else the click that took the focus away would open it again.
        const bool panelJustLeft = State.ShelfLifeDone;
        if (Policy.PromptShelfLifeOnLeave()) {
            if (HasLine(current) && LineOf(current)->FScrq.isEmpty() && !panelJustLeft) {
                if (!Policy.PromptShelfLife(current)) {
                    canSelect = false;
                    return;
                }
            } else {
                State.ShelfLifeDone = false;
            }
        }
        double qty = 0;
        if (HasLine(row)) {
            try {
                qty = CellsQuantity(row, LineOf(row)->FDwbl);
            } catch (const EConvertError&) {
            }
        }
        // Entering a line with a positive quantity and no production date prompts for shelf life.
        if (HasLine(row) && LineOf(row)->FScrq.isEmpty() && qty > 0 && !panelJustLeft) {
            if (!Policy.PromptShelfLife(row)) {
                canSelect = false;
                return;
            }
        } else {
            State.ShelfLifeDone = false;
        }
    }
    Policy.ShowLineDetails(row);
    // A row past the first empty row is refused and the cursor goes to that empty row. With 5
    // lines, a click on row 7 lands on row 6.
    if (row > Lines.Count() + 1) {
        canSelect = false;
        Grid->MoveTo(Grid->Col(), Lines.Count() + 1);
        Grid->GotoEditableCol(0);
        return;
    }
    // A column change inside a line recomputes it and the footers.
    if (HasLine(row) && col != Grid->Col()) {
        RecomputeLine();
        Grid->CalcAllFooters();
        State.ChangedColumn = -1;
    }
}

// ---- lines --------------------------------------------------------------------------------------------

void TBillLineEntry::InsertLine() {
    const int row = Grid->Row();
    // Inserting requires the current line to validate first.
    if (!ValidateLine(row))
        return;
    Grid->InsertRows(row, 1);
    Lines.Insert(row - 1);
    State.InsertedLine = row - 1;
    // InsertPending keeps ValidateLine from refusing the new blank line until a delete clears it.
    State.InsertPending = true;
}

void TBillLineEntry::DeleteLine() {
    const int row = Grid->Row();
    if (row > 0) {
        if (HasLine(row)) {
            // With three grid rows, the row is emptied in place instead of removed, so the grid
            // keeps its row count.
            if (Grid->RowCount() == 3) {
                for (int c = 0; c < Grid->ColCount(); ++c)
                    Grid->SetCells(c, row, QString());
                Lines.Delete(row - 1);
            } else {
                Lines.Delete(row - 1);
                Grid->RemoveRows(row, 1);
            }
            // The line that moves up is recomputed from its own figures.
            State.ChangedColumn = -1;
            RecomputeLine();
            State.ChangedColumn = -1;
        } else if (Lines.Count() > 0) {
            // A row without a line is removed only when the bill still has lines.
            Grid->RemoveRows(row, 1);
        }
    }
    // Every delete clears a pending insert, whether or not anything was removed.
    State.InsertPending = false;
    Policy.SetFooterSums();
    Grid->CalcAllFooters();
    // The panel follows the line that is now current; it never keeps showing the deleted one.
    Policy.ShowLineDetails(Grid->Row());
}
