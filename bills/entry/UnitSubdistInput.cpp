/*
 * Builds the entry form: the designed controls are laid into the main panel and bound to the
 * shared bill form, then the grid, line entry, printing, handlers and panels are set up in that
 * order. Clicks go through a table together with a ToolBarBlocked test. The grid routines fetch a
 * supplier price with a fallback, keep the first changed column of an edit, and show a row's line
 * in the grid and the bottom panel.
 */
#include "UnitSubdistInput.h"

#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "FormClicks.h"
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

// QPointer reads null once the form it points to is destroyed.
QPointer<TFrmSubdist2Input> FrmSubdist2Input;

TFrmSubdist2Input::TFrmSubdist2Input(QWidget* owner)
    : TBillForm(owner, QStringLiteral("录入")), ui(new Ui::TFrmSubdist2Input) {
    ui->setupUi(PanelMain());
    BindControls({ui->Toolbar,     ui->lblTitle,    ui->PnlInput, ui->pnlHeader, ui->sgdInput,  ui->PanelB,
                  ui->pnlBzqInput, ui->SpeYear,     ui->SpeMonth, ui->SpeDay,    ui->LblBzq,    ui->FCzbqkz,
                  ui->cmbRqkz,     ui->ChkTemplate, ui->Panel5,   ui->Label45,   ui->Cbpack,    ui->btnCj,
                  ui->btnpresent,  ui->pnlInfo,     ui->btnOk,    ui->listInfo,  ui->Pbarrecord});
    setWindowTitle(QStringLiteral("代配单录入"));
    SetUpGrid();
    // SetUpPanels builds on FLineEntry, so line entry must exist before it.
    SetUpLineEntry();
    SetUpPrinting();
    ConnectHandlers();
    // after the form's key filter, so that the panels see their keys first
    SetUpPanels();
}

TFrmSubdist2Input::~TFrmSubdist2Input() {
    // ui is owned by the form, made with new in the constructor.
    delete ui;
}

void TFrmSubdist2Input::SetUpGrid() {
    SetUpBillGrid(ui->sgdInput);
}

void TFrmSubdist2Input::ConnectHandlers() {
    ConnectClicks<TFrmSubdist2Input>(this,
                                     {{ui->btnInsert, &TFrmSubdist2Input::btnInsertClick, true},
                                      {ui->btnDelete, &TFrmSubdist2Input::btnDeleteClick, true},
                                      {ui->btnSaveBill, &TFrmSubdist2Input::btnSaveBillClick, true},
                                      {ui->btnYy, &TFrmSubdist2Input::btnYyClick, true},
                                      {ui->btnddd, &TFrmSubdist2Input::btndddClick, true},
                                      {ui->btnbzq, &TFrmSubdist2Input::btnbzqClick, true},
                                      {ui->btnCj, &TFrmSubdist2Input::btnCjClick, false},
                                      {ui->btnhand, &TFrmSubdist2Input::btnhandClick, false},
                                      {ui->btnExit, &TFrmSubdist2Input::btnExitClick, false},
                                      {ui->Cbpack, &TFrmSubdist2Input::CbpackClick, false}},
                                     [this] { return ToolBarBlocked(); });

    // Every cell change goes to sgdInputCellsChanged, which only records the column.
    ui->sgdInput->OnCellsChanged = [this](TAdvColumnGrid*, int, int) { sgdInputCellsChanged(); };
    InstallFormKeys();
}

// ---- grid and line panel --------------------------------------------------------------------------

double TFrmSubdist2Input::GetLastPurchasePriceOr(const QString& goods, const QString& supplier, double def) {
    // A price of zero or below counts as none: with 0 from the service and def 3.5 the result is
    // 3.5.
    const double price = Service->GetSupplierPurchasePrice(goods, supplier, 0);
    return price > 0 ? price : def;
}

void TFrmSubdist2Input::sgdInputCellsChanged() {
    // -1 means no column recorded yet, so only the first changed column is kept until LineState is
    // reset.
    if (LineState.ChangedColumn == -1)
        LineState.ChangedColumn = ui->sgdInput->Col();
}

void TFrmSubdist2Input::ShowLineDetails(int row) {
    // Grid row n shows line n-1; rows below 1, rows past the last line and a row being inserted
    // show no line and pass null.
    const TInCounterRecord* line =
        row >= 1 && row <= BillLines.Count() && !LineState.InsertPending ? BillLines.Items(row - 1) : nullptr;
    ShowBillLineCells(ui->sgdInput, row, line);
    // Costs are masked only for a real line, with cost hidden and goods that are not store-priced.
    ui->PanelB->ShowLine(line, FSysInfo.FSljd, line && !CostVisible && !IsStorePricedGoods(line->FSpbm));
}
