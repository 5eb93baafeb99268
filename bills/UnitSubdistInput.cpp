/*
 * Builds the bill entry form and wires its events. The constructor lays out the designed grid,
 * sets up line entry and printing, then routes button clicks, cell changes, resizes, header focus
 * changes and key presses to the form's handlers. Keys reach HeadKeyDown through the grid's key
 * preview or through this form's event filter. Toolbar commands do nothing while the pick list or
 * the shelf-life panel is open. Line details and the shelf-life panel read FLines, where grid row
 * r (counted from 1, after the fixed row) holds item r-1.
 */
#include "UnitSubdistInput.h"

#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "Forms.h"
#include "ListView.h"
#include "RMReport.h"
#include "StorePricedGoods.h"
#include "Troppop.h"
#include "UnitBillpub.h"
#include "UnitChooseFields.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"
#include "ui_UnitSubdistInput.h"

#include <QKeyEvent>
#include <QShowEvent>

QPointer<TFrmSubdist2Input> FrmSubdist2Input;

namespace {

// The grid as designed; the auxiliary-accounting service inserts its columns at start-up.
struct TDesignColumn {
    // UTF-16 heading text, turned into a QString with QString::fromUtf16.
    const char16_t* Header;
    int Width;
    bool ReadOnly;
    // Number columns are aligned right, the others left.
    bool Number;
};
// Nineteen entries, one per designed column, in the grid's column order before the auxiliary
// columns are inserted.
const TDesignColumn DesignColumns[] = {
    {u"商品编码", 80, false, false},  {u"商品货号", 80, false, false},   {u"商品条码", 100, false, false},
    {u"商品名称", 150, false, false}, {u"整件单位", 60, true, false},    {u"整件数量", 64, false, true},
    {u"零头单位", 60, true, false},   {u"零头数量", 64, false, true},    {u"无税进价", 72, false, true},
    {u"无税金额", 80, false, true},   {u"含税进价", 72, false, true},    {u"含税金额", 80, false, true},
    {u"进项税金", 72, true, true},    {u"售价金额", 80, true, true},     {u"进销差价", 72, true, true},
    {u"原因编码", 64, false, false},  {u"原因助记符", 72, false, false}, {u"原因内容", 120, false, false},
    {u"验收备注", 120, false, false},
};

// Columns of the running grid (after the auxiliary columns 4 to 9).
constexpr int ColWholeQty = 11;
constexpr int ColLooseQty = 13;
constexpr int ColAmount = 15;
constexpr int ColTaxAmount = 17;
constexpr int ColInputTax = 18;

} // namespace

TFrmSubdist2Input::TFrmSubdist2Input(QWidget* owner) : TFrmBase(owner), ui(new Ui::TFrmSubdist2Input) {
    ui->setupUi(PanelMain());
    setWindowTitle(QStringLiteral("代配单录入"));
    SetUpGrid();
    SetUpLineEntry();
    SetUpPrinting();
    // Last, because the event filters go only on the children that exist at this point, and the
    // cell-change hook needs the grid already set up.
    ConnectHandlers();
}

TFrmSubdist2Input::~TFrmSubdist2Input() {
    delete ui;
}

void TFrmSubdist2Input::SetUpGrid() {
    TAdvColumnGrid* grid = ui->sgdInput;
    // The column count comes from the table's size, so the loop below never indexes past
    // DesignColumns.
    grid->SetColCount(int(std::size(DesignColumns)));
    for (int c = 0; c < grid->ColCount(); ++c) {
        const TDesignColumn& d = DesignColumns[c];
        TGridColumnItem* column = grid->Columns()[c];
        column->SetHeader(QString::fromUtf16(d.Header));
        column->SetWidth(d.Width);
        column->SetReadOnly(d.ReadOnly);
        column->SetAlignment((d.Number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // One fixed header row and 31 line rows; the 19-pixel height matches the step ResizeBillForm
    // uses to size the grid to whole rows.
    grid->SetFixedRows(1);
    grid->SetRowCount(32);
    grid->SetDefaultRowHeight(19);
    // The footer is shown here; the sums in it are set by SetFooterSums.
    grid->FloatingFooter().SetVisible(true);
    grid->setColumnsColor(BillGridColour);
    grid->setGridLineColor(clGreen);
    grid->SetEditing(true);
}

void TFrmSubdist2Input::ConnectHandlers() {
    // With waits true a click does nothing while ToolBarBlocked holds; with false, as for Exit, it
    // always runs.
    const auto click = [this](QAbstractButton* button, void (TFrmSubdist2Input::*handler)(), bool waits) {
        connect(button, &QAbstractButton::clicked, this, Guarded(this, [this, handler, waits](bool) {
                    if (waits && ToolBarBlocked())
                        return;
                    (this->*handler)();
                }));
    };
    click(ui->btnInsert, &TFrmSubdist2Input::btnInsertClick, true);
    click(ui->btnDelete, &TFrmSubdist2Input::btnDeleteClick, true);
    click(ui->btnSaveBill, &TFrmSubdist2Input::btnSaveBillClick, true);
    click(ui->btnYy, &TFrmSubdist2Input::btnYyClick, true);
    click(ui->btnddd, &TFrmSubdist2Input::btndddClick, true);
    click(ui->btnbzq, &TFrmSubdist2Input::btnbzqClick, true);
    click(ui->btnCj, &TFrmSubdist2Input::btnCjClick, false);
    click(ui->btnhand, &TFrmSubdist2Input::btnhandClick, false);
    click(ui->btnExit, &TFrmSubdist2Input::btnExitClick, false);
    click(ui->Cbpack, &TFrmSubdist2Input::CbpackClick, false);

    // Only the first change after ChangedColumn is reset to -1 is recorded; see
    // sgdInputCellsChanged.
    ui->sgdInput->OnCellsChanged = [this](TAdvColumnGrid*, int, int) { sgdInputCellsChanged(); };
    // Lets eventFilter see the main panel's resizes and lay the form out again.
    PanelMain()->installEventFilter(this);

    // Every key of the form passes HeadKeyDown first: the grid asks through its key preview, the
    // other controls through this form's event filter.
    SetKeyPreview(
        this,
        {[this](QWidget*, int& key, Qt::KeyboardModifiers shift) { HeadKeyDown(this, key, shift); }, {}});
    // The grid and its children are skipped because their keys already arrive through the key
    // preview; filtering them too would run HeadKeyDown twice for one key.
    for (QWidget* w : PanelMain()->findChildren<QWidget*>()) {
        if (w == ui->sgdInput || ui->sgdInput->isAncestorOf(w))
            continue;
        w->installEventFilter(this);
    }
}

// The nine header boxes; focus entering or leaving any of them refreshes the header.
bool TFrmSubdist2Input::IsHeaderBox(const QObject* o) const {
    return o == ui->edtbmbm || o == ui->edtbmmc || o == ui->edtdjh || o == ui->edtYhdh || o == ui->edtGysbm ||
           o == ui->edtGyszjf || o == ui->meoGysmc || o == ui->edtnbgysbm || o == ui->edtnbgysmc;
}

bool TFrmSubdist2Input::eventFilter(QObject* watched, QEvent* e) {
    // A resize of the main panel lays the form out again.
    if (watched == PanelMain() && e->type() == QEvent::Resize)
        GuardEvent(this, [this] { PanelMainResize(); });
    else if (IsHeaderBox(watched) && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        GuardEvent(this, [this] { HeadRefresh(); });
    else if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Header boxes get their own handling as well; any other widget passes nullptr, so only
        // the form-level HeadKeyDown runs for it.
        if (HeaderKeyEvent(IsHeaderBox(watched) ? widget : nullptr, static_cast<QKeyEvent*>(e)))
            return true;
    }
    // Events not swallowed above fall through to the base form's filter.
    return TFrmBase::eventFilter(watched, e);
}

// The form's key handler, then the box's, then the box's character filter; true swallows the key.
bool TFrmSubdist2Input::HeaderKeyEvent(QWidget* box, QKeyEvent* e) {
    // A copy the handlers may set to 0; 0 means the key is swallowed.
    int key = e->key();
    bool swallow = false;
    GuardEvent(this, [&] {
        try {
            HeadKeyDown(this, key, e->modifiers());
            // When the form-level handler has started closing the form (Esc clicks Exit), the box
            // handler is skipped and the key is swallowed.
            if (Closing())
                key = 0;
            if (key != 0 && box)
                HeadKeyDown(box, key, e->modifiers());
        } catch (const EAbort&) {
            key = 0;
        }
        swallow = key == 0;
    });
    // Keys without text (arrows, function keys) and keys on widgets other than header boxes go no
    // further.
    if (swallow || !box || e->text().isEmpty())
        return swallow;
    QChar ch = e->text().at(0);
    GuardEvent(this, [&] { HeadKeyPress(box, ch); });
    // HeadKeyPress nulls a rejected character, for example a letter typed into a digit-only box,
    // and a null character is swallowed.
    return ch.isNull();
}

void TFrmSubdist2Input::showEvent(QShowEvent* e) {
    TFrmBase::showEvent(e);
    // showEvent comes on every show; FShown lets FormShow run only on the first.
    if (!FShown) {
        FShown = true;
        GuardEvent(this, [this] { FormShow(); });
    }
}

bool TFrmSubdist2Input::ToolBarBlocked() const {
    // The pick list counts as open only while its view exists and is visible.
    const bool listOpen = FVeyra && FVeyra->ListView() && FVeyra->ListView()->isVisible();
    return listOpen || ui->pnlBzqInput->isVisible();
}

void TFrmSubdist2Input::btnYyClick() {
    ChooseColumns(ui->sgdInput);
}

QString TFrmSubdist2Input::TitleText() const {
    return ui->lblTitle->text();
}

// ---- grid and line panel --------------------------------------------------------------------------

void TFrmSubdist2Input::SetRowColour(int row, TColor colour) {
    for (int c = 0; c < ui->sgdInput->ColCount(); ++c)
        ui->sgdInput->SetCellColor(c, row, colour);
}

// A supplier price of 0 or below counts as none: with price 0 and def 2.6 the result is 2.6.
double TFrmSubdist2Input::GetLastPurchasePriceOr(const QString& goods, const QString& supplier, double def) {
    const double price = FVeyra->GetSupplierPurchasePrice(goods, supplier, 0);
    return price > 0 ? price : def;
}

void TFrmSubdist2Input::SetFooterSums() {
    TAdvColumnGrid* grid = ui->sgdInput;
    // Columns at or past the grid's column count are skipped.
    for (int col : {ColWholeQty, ColLooseQty, ColAmount, ColTaxAmount, ColInputTax})
        if (col < grid->ColCount())
            grid->FloatingFooter().SetColumnCalc(col, acSum);
}

void TFrmSubdist2Input::sgdInputCellsChanged() {
    // -1 means no column recorded yet; the first change stores the current column and later
    // changes leave it as it is.
    if (LineState.ChangedColumn == -1)
        LineState.ChangedColumn = ui->sgdInput->Col();
}

bool TFrmSubdist2Input::IsStorePricedGoods(const QString& goodsCode) const {
    return ::IsStorePricedGoods(FSysInfo, FStorePricedGoods.get(), goodsCode);
}

void TFrmSubdist2Input::ShowLineDetails(int row) {
    const QList<TFlatEdit*> boxes = {
        ui->edtshow1_, ui->edtshow2_, ui->edtspcd_, ui->edtggxh_,   ui->edtsl_,    ui->edtwszhjj_,
        ui->edtlsj_,   ui->edtdqrq_,  ui->edtyy_,   ui->edtzjbzl_,  ui->edthjsl_,  ui->edthszhjj_,
        ui->edtbz_,    ui->edtscrq_,  ui->edtspph_, ui->Edtspcmbm_, ui->Edtspcmmc_};
    // Row 0 is the fixed row, rows past the last line have no line, and a pending insert has none
    // yet; in each case every box is cleared.
    if (row < 1 || FLines.Count() < row || LineState.InsertPending) {
        for (TFlatEdit* box : boxes)
            box->clear();
        return;
    }
    const TInCounterRecord& line = *FLines.Items(row - 1);
    TAdvColumnGrid* grid = ui->sgdInput;
    grid->SetCells(0, row, line.FSpbm);
    grid->SetCells(1, row, line.FSphh);
    grid->SetCells(2, row, line.FSptm);
    grid->SetCells(3, row, line.FSpmc);
    ui->edtshow1_->setText(line.FSphh);
    ui->edtshow2_->setText(line.FSptm);
    ui->edtwszhjj_->setText(FormatFloat(PriceFormat, line.FZhjj));
    // FSl is a fraction: a net price of 2.6 at 0.13 gives 2.6 × 1.13 = 2.938 with tax.
    ui->edthszhjj_->setText(FormatFloat(PriceFormat, line.FZhjj * (1 + line.FSl)));
    ui->edtlsj_->setText(FormatFloat(AmountFormat, line.FLsdj));
    ui->edtdqrq_->setText(line.FDqrq);
    ui->edtscrq_->setText(line.FScrq);
    ui->edtspcd_->setText(line.FSpcd);
    ui->edtggxh_->setText(line.FGgxh);
    // The rate is shown as a percentage: 0.13 becomes "13%".
    ui->edtsl_->setText(FormatFloat(QStringLiteral("0.##"), line.FSl * 100) + QLatin1Char('%'));
    ui->edtyy_->setText(line.FYynl);
    ui->edtbz_->setText(line.FYsbz);
    ui->edtspph_->setText(line.FSpph);
    ui->Edtspcmbm_->setText(line.FZmbm);
    ui->Edtspcmmc_->setText(line.FZmmc);
    ui->edtzjbzl_->setText(FormatFloat(QStringLiteral("0.##"), line.FDwbl));
    ui->edthjsl_->setText(FormatFloat(FSysInfo.FSljd, line.FGjsl));
    // Without cost visibility both purchase prices are masked, except for store-priced goods.
    if (!CostVisible && !IsStorePricedGoods(line.FSpbm)) {
        ui->edtwszhjj_->setText(MaskedPrice);
        ui->edthszhjj_->setText(MaskedPrice);
    }
}

bool TFrmSubdist2Input::ShowShelfLifePanel(int row) {
    // Null for the fixed row or for a row past the last line; the switch below never opens the
    // panel then.
    const TInCounterRecord* line = row >= 1 && row <= FLines.Count() ? FLines.Items(row - 1) : nullptr;
    bool applies = false;
    // Mode 1 opens the panel only when the line has no expiry date and a shelf life above 0 days;
    // mode 2 whenever the expiry date is empty; any other index never opens it.
    switch (ui->FCzbqkz->currentIndex()) {
    case 1:
        applies = line && line->FDqrq.isEmpty() && line->FBzq > 0;
        break;
    case 2:
        applies = line && line->FDqrq.isEmpty();
        break;
    default:
        break;
    }
    if (!applies)
        return true;
    TAdvColumnGrid* grid = ui->sgdInput;
    QWidget* panel = ui->pnlBzqInput;
    // Placed against the right side and the bottom of the grid.
    panel->move(grid->width() - panel->width(), grid->y() + grid->height() - panel->height());
    ui->LblBzq->setText(QString::number(line->FBzq) + QStringLiteral("天"));
    // Read as yyyyMMdd digits: "20240315" sets 2024, 3 and 15.
    const QString today = FSysInfo.FDqrq;
    ui->SpeYear->setValue(today.mid(0, 4).toInt());
    ui->SpeMonth->setValue(today.mid(4, 2).toInt());
    ui->SpeDay->setValue(today.mid(6, 2).toInt());
    panel->show();
    panel->raise();
    LineState.ProbingCells = true;
    const bool lastColumn = IsLastEditableCol(grid);
    LineState.ProbingCells = false;
    ui->SpeYear->setFocus();
    // False ends the calling cell selection: on the last editable column, or on a row past the
    // lines.
    return !lastColumn && grid->Row() <= FLines.Count();
}
