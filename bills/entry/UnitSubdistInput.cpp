#include "UnitSubdistInput.h"

#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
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

TFrmSubdist2Input::TFrmSubdist2Input(QWidget* owner) : TFrmBase(owner), ui(new Ui::TFrmSubdist2Input) {
    ui->setupUi(PanelMain());
    setWindowTitle(QStringLiteral("代配单录入"));
    SetUpGrid();
    SetUpLineEntry();
    SetUpPrinting();
    ConnectHandlers();
    // after the form's key filter, so that the panels see their keys first
    SetUpPanels();
}

TFrmSubdist2Input::~TFrmSubdist2Input() {
    // Children that outlive the form's own members (the service's list view) still pass through the
    // event filter while they go; it must not reach the freed widget table.
    delete ui;
    ui = nullptr;
}

void TFrmSubdist2Input::SetUpGrid() {
    SetUpBillGrid(ui->sgdInput);
}

void TFrmSubdist2Input::ConnectHandlers() {
    const auto click = [this](QAbstractButton* button, void (TFrmSubdist2Input::*handler)(), bool waits) {
        ConnectBillToolButton(this, button, handler, waits);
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

    ui->sgdInput->OnCellsChanged = [this](TAdvColumnGrid*, int, int) { sgdInputCellsChanged(); };
    InstallBillFormKeys(this, this, ui->sgdInput,
                        [this](int& key, Qt::KeyboardModifiers shift) { HeadKeyDown(this, key, shift); });
}

bool TFrmSubdist2Input::eventFilter(QObject* watched, QEvent* e) {
    if (!ui)
        return TFrmBase::eventFilter(watched, e);
    return FilterBillFormEvent(this, ui, watched, e) || TFrmBase::eventFilter(watched, e);
}

// The form's key handler, then the box's, then the box's character filter; true swallows the key.
void TFrmSubdist2Input::showEvent(QShowEvent* e) {
    TFrmBase::showEvent(e);
    if (!FShown) {
        FShown = true;
        GuardEvent(this, [this] { FormShow(); });
    }
}

bool TFrmSubdist2Input::ToolBarBlocked() const {
    return BillToolBarBlocked(Service.get(), ui);
}

void TFrmSubdist2Input::btnYyClick() {
    ChooseColumns(ui->sgdInput);
}

QString TFrmSubdist2Input::TitleText() const {
    return ui->lblTitle->text();
}

// ---- grid and line panel --------------------------------------------------------------------------

void TFrmSubdist2Input::SetRowColour(int row, TColor colour) {
    SetGridRowColour(ui->sgdInput, row, colour);
}

double TFrmSubdist2Input::GetLastPurchasePriceOr(const QString& goods, const QString& supplier, double def) {
    const double price = Service->GetSupplierPurchasePrice(goods, supplier, 0);
    return price > 0 ? price : def;
}

void TFrmSubdist2Input::SetFooterSums() {
    SetBillFooterSums(ui->sgdInput, CostVisible);
}

void TFrmSubdist2Input::sgdInputCellsChanged() {
    if (LineState.ChangedColumn == -1)
        LineState.ChangedColumn = ui->sgdInput->Col();
}

bool TFrmSubdist2Input::IsStorePricedGoods(const QString& goodsCode) const {
    return ::IsStorePricedGoods(FSysInfo, FStorePricedGoods.get(), goodsCode);
}

void TFrmSubdist2Input::ShowLineDetails(int row) {
    const TInCounterRecord* line =
        row >= 1 && row <= BillLines.Count() && !LineState.InsertPending ? BillLines.Items(row - 1) : nullptr;
    ShowBillLineCells(ui->sgdInput, row, line);
    ui->PanelB->ShowLine(line, FSysInfo.FSljd, line && !CostVisible && !IsStorePricedGoods(line->FSpbm));
}

bool TFrmSubdist2Input::ShowShelfLifePanel(int row) {
    const TInCounterRecord* line = row >= 1 && row <= BillLines.Count() ? BillLines.Items(row - 1) : nullptr;
    return ShowBillShelfLifePanel(ui, line, FSysInfo.FDqrq, BillLines.Count(), LineState);
}
