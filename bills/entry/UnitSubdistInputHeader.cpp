// Header entry of the entry form (department, waybill, supplier) and the form's shortcuts.
#include "BillFormParts.h"
#include "Dialogs.h"
#include "Forms.h"
#include "ListView.h"
#include "UnitSubdistInput.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistInput.h"

#include <QPlainTextEdit>

namespace {

// A disabled command stays silent, so a shortcut never does what the button itself would refuse.
void ClickIfEnabled(QAbstractButton* button) {
    if (button->isEnabled())
        button->click();
}

} // namespace

void TFrmSubdist2Input::HeadRefresh() {
    // A typed bill number is padded to ten places; text that is not a number reads as 0.
    if (!Trim(ui->pnlHeader->edtdjh()->text()).isEmpty())
        ui->pnlHeader->edtdjh()->setText(
            ZeroPad(10, true, StrToInt64Def(Trim(ui->pnlHeader->edtdjh()->text()), 0)));
    ui->pnlHeader->ShowParties(FSysInfo.FDwlx, FDepartment, FSupplier);
}

void TFrmSubdist2Input::HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    if (!Service)
        return;
    // Keys the form sees first: tool bar shortcuts and function keys, all ignored while the tool
    // bar is blocked.
    if (Sender == this) {
        if (ToolBarBlocked())
            return;
        if (Shift & Qt::ControlModifier) {
            QAbstractButton* command = Key == Qt::Key_D   ? ui->btnDelete
                                       : Key == Qt::Key_I ? ui->btnInsert
                                       : Key == Qt::Key_S ? static_cast<QAbstractButton*>(ui->btnSaveBill)
                                                          : nullptr;
            if (command) {
                // The command's letter is no text for the cell or box.
                Key = 0;
                ClickIfEnabled(command);
                return;
            }
        }
        if (Key == Qt::Key_Escape)
            ClickIfEnabled(ui->btnExit);
        else if (Key == Qt::Key_F3)
            ClickIfEnabled(ui->btnYy);
        else if (Key == Qt::Key_F5)
            OpenBatchEntry();
        else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ui->pnlInfo->isVisible() &&
                 ui->btnOk->isEnabled())
            ui->btnOk->click();
        // Form-level keys stop here; the box-level handling below is for header boxes only.
        return;
    }

    // Keys other than Enter move focus between header boxes or into the grid.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) {
        ui->pnlHeader->MoveFocus(Sender->objectName().toLower(), Key, ui->sgdInput);
        return;
    }
    // If the panel's Enter returns true nothing more happens; otherwise only Enter in the
    // bill-number box of a bill with no lines goes on to pad the number and move to the waybill.
    if (ui->pnlHeader->Enter(HeaderParties(), Sender) || Sender != ui->pnlHeader->edtdjh() ||
        BillLines.Count() > 0)
        return;
    if (!Trim(ui->pnlHeader->edtdjh()->text()).isEmpty())
        ui->pnlHeader->edtdjh()->setText(
            ZeroPad(10, true, StrToInt64Def(Trim(ui->pnlHeader->edtdjh()->text()), 0)));
    FocusBox(ui->pnlHeader->edtYhdh());
}

bool TFrmSubdist2Input::CheckLineMappings() {
    // Department mapping is checked only for unit types 10 and 11; supplier mapping is checked for
    // every unit type but refuses only when FCskz is set.
    const bool chain = FSysInfo.FDwlx == QLatin1String("10") || FSysInfo.FDwlx == QLatin1String("11");
    for (int i = 0; i < BillLines.Count(); ++i) {
        const QString goods = BillLines.Items(i)->FSpbm;
        if (chain) {
            const quint8 mapped = Service->CheckDeptGoods(goods, FDepartment.FBmbm, QString());
            // 255: the check could not be made and the service has said why.
            if (mapped == TVeyraClass::CheckFailed)
                return false;
            // 0 means no mapping; the first unmapped goods stops the check with a warning naming
            // it.
            if (mapped == 0) {
                MessageBoxA(WindowHandle(this),
                            QStringLiteral("商品 ") + goods + QStringLiteral(" 没有部门对照，不允许代配!"),
                            QStringLiteral("警告"), MB_ICONWARNING);
                return false;
            }
        }
        QString mode;
        const quint8 supplied = Service->GetSupplierGoodsMode(goods, FSupplier.FCsbm, mode);
        if (supplied == TVeyraClass::CheckFailed)
            return false;
        if (supplied == 0 && FSysInfo.FCskz) {
            MessageBoxA(WindowHandle(this),
                        QStringLiteral("商品 ") + goods +
                            QStringLiteral(" 没有供应商对照且是厂商控制，不允许代配!"),
                        QStringLiteral("警告"), MB_ICONWARNING);
            return false;
        }
    }
    // True only when every line passed; an empty bill passes.
    return true;
}
