// Saving a changed bill back to the host (kind 2), deleting a bill (kind 1) and printing it.
#include "AdvColumnGrid.h"
#include "Dialogs.h"
#include "RMReport.h"
#include "Troppop.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitHint.h"
#include "UnitSubdistModify.h"
#include "global.h"
#include "ui_UnitSubdistModify.h"

#include "BillFormParts.h"
#include "BillLineEntry.h"

// Saving first validates the current line and refuses a waybill that carries the sampling marker
// while the sampling button is off. It then reads the header with the saving operator as maker,
// sends every line as a changed bill and, once the bill is stored, drops the navigator's bill
// number, offers a print when a template is chosen and closes the form. Deleting checks the bill's
// month against the browse period, asks with No as the default and closes once the host accepts.
// Neither does anything on a locked bill.
void TFrmSubdist2Modify::btnSaveBillClick() {
    if (BillLines.Count() == 0 || BillLocked)
        return;
    const int row = ui->sgdInput->Row();
    // Only a grid row that maps to a line is validated (row n holds line n-1); a spare row below
    // the lines is skipped.
    if (row >= 1 && row <= BillLines.Count() && !FLineEntry->ValidateLine(row))
        return;
    const HWND owner = WindowHandle(this);
    // A sampling bill loaded with the button on passes; the marker typed by hand while the button
    // is off is refused.
    if (ui->pnlHeader->edtYhdh()->text() == QStringLiteral("抽检") && !ui->btnCj->isChecked()) {
        MessageBoxA(owner, QStringLiteral("抽检不能在修改中进行!"), BillText::CaptionWarning, MB_ICONWARNING);
        FocusBox(ui->pnlHeader->edtYhdh());
        return;
    }
    // The maker becomes the operator who saves the change, on the day of the save; the posting date
    // stays the one shown.
    TBillHeader header;
    // The posting date box shows dashes, which are stripped so the header takes the digits alone.
    if (!ReadHeader(FSysInfo.FZybm, ui->pnlHeader->edtRzrq()->text().remove(QLatin1Char('-')), header))
        return;
    QVariant answer;
    if (!SendBillLines(TBillLayout::ChangedBill, header, answer)) {
        ShowErrorList(owner, answer);
        return;
    }
    // The stored bill's number is dropped from the navigator before any print and the close.
    ForgetBillNo();
    if (!ui->ChkTemplate->currentText().isEmpty() &&
        MessageBoxA(owner, BillText::AskPrint, BillText::CaptionQuestion, MB_YESNO | MB_ICONQUESTION) ==
            IDYES)
        PrintBill(true);
    // The bill is stored: the form closes whatever the print did.
    Close();
}

void TFrmSubdist2Modify::btnDeleteBillClick() {
    const QString billNo = BillNo();
    if (billNo.isEmpty() || BillLocked)
        return;
    const HWND owner = WindowHandle(this);
    // The month box's first six characters must equal the browse period, the year-month the
    // navigator browses in.
    if (ui->pnlHeader->edtMonth()->text().left(6) != BrowsePeriod()) {
        MessageBoxA(owner, QStringLiteral("不能删除非本月做的单据!"), BillText::CaptionWarning,
                    MB_ICONWARNING);
        return;
    }
    if (MessageBoxA(owner, QStringLiteral("确认要删除 ") + billNo + QStringLiteral("代配单吗?"),
                    QStringLiteral("询问"), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    QVariant errors;
    // FCommand is set before the call and stays set even when the delete fails.
    FCommand = DeleteBillCommand(FDepartment.FBmbm, billNo);
    if (!DeleteBill(Context().Server, FDepartment.FBmbm, billNo, errors)) {
        ShowErrorList(owner, errors);
        return;
    }
    Close();
}

bool TFrmSubdist2Modify::FillPrintData() {
    return ::FillPrintData(cdsPrint, BillLines, -1, FSysInfo.FSljd, FAux.get(), false, CostVisible);
}

void TFrmSubdist2Modify::PrintBill(bool direct) {
    const TBillPrintJob job = PrintJob();
    if (direct)
        PrintBillAfterSave(job);
    else
        ::PrintBill(job, false);
}
