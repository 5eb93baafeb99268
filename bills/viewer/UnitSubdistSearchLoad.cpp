// The viewer's loading, clearing and line details.
#include "AdvColumnGrid.h"
#include "BillFormLoad.h"
#include "BillFormParts.h"
#include "BillHeaderPanel.h"
#include "BillLineDetails.h"
#include "Dialogs.h"
#include "FlatControls.h"
#include "SysUtils.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitBillpub.h"
#include "UnitHint.h"
#include "UnitSubdistSearch.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistSearch.h"

namespace {
// Must equal GridRows in UnitSubdistSearch.cpp: ClearBill brings the grid back to the row count
// the constructor set.
constexpr int GridRows = 32;
} // namespace

// Collects what LoadBillOntoForm needs to paint lines: the quantity format, the normal and gift
// colours, and whether costs show.
TBillRowStyle TFrmSubdist2Search::RowStyle() const {
    TBillRowStyle style;
    style.QtyFormat = FSysInfo.FSljd;
    style.RowColour = RowColour;
    style.GiftRowColour = GiftRowColour;
    style.CostVisible = CostVisible;
    return style;
}

// The callback moves the loaded lines into BillLines and keeps the internal supplier, which
// ShowHeader and PrintBill read later. A false result makes CreateModal fail.
bool TFrmSubdist2Search::LoadBill(const QString& billNo, const QString& department) {
    return LoadBillOntoForm(this, ui->sgdInput, FNav.FServerRef, FNav.BrowsePeriod, FNav.FCommand, billNo,
                            department, TBillLoadPolicy(), RowStyle(),
                            [this](TLoadedBill& bill) {
                                BillLines = std::move(bill.Lines);
                                InternalSupplierCode = bill.InternalSupplierCode;
                                InternalSupplierName = bill.InternalSupplierName;
                            },
                            {});
}

void TFrmSubdist2Search::ShowHeader(const TInCounterRecord& first, const QString& billNo) {
    ui->pnlHeader->ShowLoaded(first, billNo, InternalSupplierCode, InternalSupplierName, ui->PanelB->edtzdr(),
                              FSupplier);
    // The navigator's department follows the department of the bill just loaded.
    FNav.FDepartment.FBmbm = first.FBmbm;
    FNav.FDepartment.FBmmc = first.FBmmc;
}

void TFrmSubdist2Search::ClearBill() {
    BillLines.Clear();
    TBillHeaderPanel* h = ui->pnlHeader;
    h->edtdjh()->clear();
    h->edtYhdh()->clear();
    TAdvColumnGrid* g = ui->sgdInput;
    // A gift colour must not outlive its line.
    ClearBillRows(g, GridRows, clNone);
    g->SetRowCount(GridRows);
    SetFooterSums();
    g->SetRow(1);
    g->GotoEditableCol(0);
    // Passing nullptr empties the detail panel.
    ui->PanelB->ShowLine(nullptr, FSysInfo.FSljd, !CostVisible);
    // When FDwlx is "02" the department was fixed at start-up, so it survives clearing. For any
    // other value it is cleared together with the internal supplier.
    if (FSysInfo.FDwlx != QLatin1String("02")) {
        h->edtbmbm()->clear();
        h->edtbmmc()->clear();
        FNav.FDepartment.FBmbm.clear();
        FNav.FDepartment.FBmmc.clear();
        h->edtnbgysbm()->clear();
        h->edtnbgysmc()->clear();
    }
    h->edtGysbm()->clear();
    h->edtGyszjf()->clear();
    h->meoGysmc()->clear();
    FSupplier.FCsbm.clear();
    FSupplier.FCsmc.clear();
    FSupplier.FZjf.clear();
}

// The cost columns are hidden rather than their sums masked.
void TFrmSubdist2Search::SetFooterSums() {
    SetBillFooterSums(ui->sgdInput, true);
}

void TFrmSubdist2Search::ShowLineDetails(int row) {
    // Grid rows count from 1 (row 0 is the header) and BillLines from 0, so row 3 shows item 2.
    // Empty rows past the last line get nullptr, which clears the details.
    const TInCounterRecord* line = row >= 1 && row <= BillLines.Count() ? BillLines.Items(row - 1) : nullptr;
    ShowBillLineCells(ui->sgdInput, row, line);
    ui->PanelB->ShowLine(line, FSysInfo.FSljd, !CostVisible);
}

// One pass with every line, whatever dztqy says; the margin is not rounded.
bool TFrmSubdist2Search::FillPrintData() {
    return ::FillPrintData(cdsPrint, BillLines, -1, FSysInfo.FSljd, FAux.get(), true, CostVisible);
}

void TFrmSubdist2Search::PrintBill(bool direct) {
    // Gathers everything the shared printer needs. The template is found by the text of the list's
    // current entry; direct is true for printing and false for preview.
    TBillPrintJob job;
    job.Report = &Rrt;
    job.PrintData = &cdsPrint;
    job.Lines = &BillLines;
    job.Aux = FAux.get();
    job.Templates = &CdsTemplate;
    job.TemplateName = ui->ChkTemplate->currentText();
    job.Settings.QtyFormat = FSysInfo.FSljd;
    job.Settings.LineCount = FSysInfo.FSgddyhs;
    job.Settings.InternalSupplierCode = InternalSupplierCode;
    job.Settings.InternalSupplierName = InternalSupplierName;
    job.Settings.ExactMargin = true;
    job.Settings.CostVisible = CostVisible;
    job.Owner = WindowHandle(this);
    ::PrintBill(job, direct);
}

void TFrmSubdist2Search::btnPreviewClick() {
    PrintBill(false);
}

void TFrmSubdist2Search::btnPrintClick() {
    PrintBill(true);
}
