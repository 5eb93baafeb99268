// Saving a new bill from the entry form, printing it, and the help popup of what templates can print.
#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "Dialogs.h"
#include "Forms.h"
#include "RMReport.h"
#include "Troppop.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitHint.h"
#include "UnitSubdistInput.h"
#include "global.h"
#include "ui_UnitSubdistInput.h"

namespace {

const QStringList HelpKeys = {QStringLiteral("快捷键："),           QStringLiteral("    插  行: Ctrl+I"),
                              QStringLiteral("    删  行: Ctrl+D"), QStringLiteral("    保  存: Ctrl+S"),
                              QStringLiteral("    选  项: F3"),     QStringLiteral("    退  出: ESC")};

constexpr int GridRows = 32;

} // namespace

void TFrmSubdist2Input::SetUpPrinting() {
    Rrt = std::make_unique<TRMReport>();
    RrtDataSet = std::make_unique<TRMDBDataSet>(&cdsPrint, QStringLiteral("Cdsprint"));
    Rrt->DataSet = RrtDataSet.get();
    Rrt->PreviewOwner = this;
    RopHelp = new TRopWin(this);
    RopHelp->Lines = PrintHelpLines() + HelpKeys;
    ui->sgdInput->OnGetAlignment = [this](TAdvColumnGrid*, int row, int col, Qt::Alignment& alignment) {
        sgdInputGetAlignment(row, col, alignment);
    };
}

void TFrmSubdist2Input::btnSaveBillClick() {
    if (FLines.Count() == 0)
        return;
    TAdvColumnGrid* grid = ui->sgdInput;
    if (FLineEntry->HasLine(grid->Row()) && !FLineEntry->ValidateLine(grid->Row()))
        return;

    const TBillHeader header =
        BillFormHeader(ui, FSysInfo, Context().OperatorCode, FSysInfo.FDqrq, FDepartment, FSupplier);
    if (RefuseBillHeader(ui, WindowHandle(this), header))
        return;
    if (!CheckLineMappings())
        return;

    QVariant answer;
    bool saved = false;
    {
        TPleaseWait wait(this, BillText::Saving);
        CompleteBillLines(FLines, header, TBillLayout::NewBill);
        const QByteArray packet = BuildBillPacket(cdsPass, FLines, InternalSupplierCode, FFzhs.get());
        FCommand = NewBillCommand(FSysInfo.FDqny);
        saved = SendBill(Context().Server, TBillLayout::NewBill, FSysInfo.FDqny, packet, answer);
        if (saved)
            ui->edtdjh->setText(
                ApplySavedBillNumbers(FLines, answer.toString(), FSysInfo.FDztqy, ui->edtdjh->text()));
    }
    if (!saved) {
        // The bill stays on screen as it was, to be saved again.
        ShowErrorList(WindowHandle(this), answer);
        return;
    }

    // The bill is stored: whatever the print does, the form goes on to the next bill.
    const auto next = [this] {
        ResetBill(true);
        ui->btnCj->setChecked(false);
    };
    try {
        if (ui->ChkTemplate->currentIndex() >= 0 &&
            MessageBoxA(WindowHandle(this), BillText::AskPrint, BillText::CaptionQuestion,
                        MB_ICONQUESTION | MB_YESNO) == IDYES)
            PrintBillAfterSave(PrintJob());
    } catch (...) {
        next();
        throw;
    }
    next();
}

void TFrmSubdist2Input::ResetBill(bool ClearHeader) {
    FLines.Clear();
    FLineEntry->ResetForNewBill();
    ui->edtdjh->clear();
    ui->edtYhdh->clear();
    ui->edtYhdh->setReadOnly(false); // a sampling bill locks it

    TAdvColumnGrid* grid = ui->sgdInput;
    grid->SetRowCount(GridRows);
    for (int row = 1; row < GridRows; ++row) {
        if (row < GridRows - 1)
            SetRowColour(row, RowColour);
        for (int col = 0; col < grid->ColCount(); ++col)
            grid->SetCells(col, row, QString());
    }
    grid->SetRowCount(GridRows);
    SetFooterSums();
    grid->SetRow(1);
    grid->GotoEditableCol(0);

    ui->edtdjh->setReadOnly(true);
    if (!TakeNewBillNo())
        return;
    ui->edtYhdh->setFocus();
    ShowLineDetails(0);
    if (ClearHeader) {
        if (FSysInfo.FDwlx != QLatin1String("02")) {
            ui->edtbmbm->clear();
            ui->edtbmmc->clear();
            FDepartment.FBmbm.clear();
            FDepartment.FBmmc.clear();
        }
        // The next bill carries the unit's internal supplier as well.
        ui->edtnbgysbm->setText(InternalSupplierCode);
        ui->edtnbgysmc->setText(InternalSupplierName);
        ui->edtGysbm->clear();
        ui->edtGyszjf->clear();
        ui->meoGysmc->clear();
        FSupplier = TManufacturerInfo{};
    }
}

TBillPrintJob TFrmSubdist2Input::PrintJob() {
    TBillPrintJob job =
        BillFormPrintJob(ui, WindowHandle(this), Rrt.get(), &cdsPrint, &FLines, FFzhs.get(), &CdsTemplate,
                         FSysInfo, InternalSupplierCode, InternalSupplierName, CostVisible);
    job.Settings.SplitByClass = FSysInfo.FDztqy;
    return job;
}

void TFrmSubdist2Input::PrintBill(bool Direct) {
    ::PrintBill(PrintJob(), Direct);
}

void TFrmSubdist2Input::btnhandClick() {
    RopHelp->Execute();
}

void TFrmSubdist2Input::sgdInputGetAlignment(int ARow, int, Qt::Alignment& Alignment) const {
    BillGridAlignment(ARow, Alignment);
}
