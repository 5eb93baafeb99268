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
    // An empty bill has nothing to save, so the button does nothing.
    if (BillLines.Count() == 0)
        return;
    TAdvColumnGrid* grid = ui->sgdInput;
    // The line under the cursor must pass validation before saving, but only when that row holds a
    // line.
    if (FLineEntry->HasLine(grid->Row()) && !FLineEntry->ValidateLine(grid->Row()))
        return;

    TBillHeader header;
    // ReadHeader shows its own refusal, so a false return leaves the form exactly as it was.
    if (!ReadHeader(Context().OperatorCode, FSysInfo.FDqrq, header))
        return;
    if (!CheckLineMappings())
        return;

    QVariant answer;
    // SendBillLines calls this only when the host has taken the packet; it writes the bill number
    // derived from the host's answer back into the number box.
    const bool saved = SendBillLines(TBillLayout::NewBill, header, answer, [&] {
        ui->pnlHeader->edtdjh()->setText(ApplySavedBillNumbers(BillLines, answer.toString(), FSysInfo.FDztqy,
                                                               ui->pnlHeader->edtdjh()->text()));
    });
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
    // When the print throws, the catch still moves the form on to the next bill and then rethrows,
    // so a stored bill never stays on screen to be saved twice.
    try {
        // Printing is offered only when a template is chosen; index -1, which ReadSettings gives
        // for a stored index past the list, skips the question.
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
    BillLines.Clear();
    FLineEntry->ResetForNewBill();
    ui->pnlHeader->edtdjh()->clear();
    ui->pnlHeader->edtYhdh()->clear();
    ui->pnlHeader->edtYhdh()->setReadOnly(false); // a sampling bill locks it

    TAdvColumnGrid* grid = ui->sgdInput;
    // Setting the row count first gives every row the loop clears.
    grid->SetRowCount(GridRows);
    // Rows 1 to GridRows - 2 get the row colour; the last row is only cleared.
    for (int row = 1; row < GridRows; ++row) {
        if (row < GridRows - 1)
            SetRowColour(row, RowColour);
        for (int col = 0; col < grid->ColCount(); ++col)
            grid->SetCells(col, row, QString());
    }
    // The count is set again after clearing, so the grid ends with exactly GridRows rows.
    grid->SetRowCount(GridRows);
    SetFooterSums();
    grid->SetRow(1);
    grid->GotoEditableCol(0);

    // The bill number comes only from the host, so its box is locked again for the new bill.
    ui->pnlHeader->edtdjh()->setReadOnly(true);
    // Without a new number, CreateFailed is set and the header and focus are left as they are.
    if (!TakeNewBillNo())
        return;
    FocusBox(ui->pnlHeader->edtYhdh());
    ShowLineDetails(0);
    if (ClearHeader) {
        // Unit type "02" keeps its fixed department, which ShowFixedDepartment filled at start-up.
        if (FSysInfo.FDwlx != QLatin1String("02")) {
            ui->pnlHeader->edtbmbm()->clear();
            ui->pnlHeader->edtbmmc()->clear();
            FDepartment.FBmbm.clear();
            FDepartment.FBmmc.clear();
        }
        // The next bill carries the unit's internal supplier as well.
        ui->pnlHeader->edtnbgysbm()->setText(InternalSupplierCode);
        ui->pnlHeader->edtnbgysmc()->setText(InternalSupplierName);
        ui->pnlHeader->edtGysbm()->clear();
        ui->pnlHeader->edtGyszjf()->clear();
        ui->pnlHeader->meoGysmc()->clear();
        FSupplier = TManufacturerInfo{};
    }
}

TBillPrintJob TFrmSubdist2Input::PrintJob() {
    TBillPrintJob job = TBillForm::PrintJob();
    // Only this form's job splits the print by class, following the FDztqy switch.
    job.Settings.SplitByClass = FSysInfo.FDztqy;
    return job;
}

void TFrmSubdist2Input::PrintBill(bool Direct) {
    ::PrintBill(PrintJob(), Direct);
}
