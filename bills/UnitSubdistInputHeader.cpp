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

// Text of a one-line or plain-text box; any other widget gives an empty string.
QString BoxText(const QWidget* box) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(box))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(box))
        return memo->toPlainText();
    return QString();
}

// A disabled command is not run from its shortcut.
void ClickIfEnabled(QAbstractButton* button) {
    if (button->isEnabled())
        button->click();
}

const QColor ListColour(Qt::white);

} // namespace

// A non-empty bill number goes through ZeroPad to 10 characters; text that is no number counts as
// 0.
void TFrmSubdist2Input::HeadRefresh() {
    if (!Trim(ui->edtdjh->text()).isEmpty())
        ui->edtdjh->setText(ZeroPad(10, true, StrToInt64Def(Trim(ui->edtdjh->text()), 0)));
    ShowHeaderParties(ui, FSysInfo.FDwlx, FDepartment, FSupplier);
}

void TFrmSubdist2Input::OpenSupplierList(QWidget* box, quint8 mode, QWidget* panel) {
    // The supplier can't change once the bill has lines.
    if (FLines.Count() > 0)
        return;
    // The list opens at the box's bottom-right corner, placed by adding the box's offset to its
    // panel's offset.
    FVeyra->ShowSupplierList(mode, ui->PnlInput, panel->x() + box->x() + box->width(),
                             panel->y() + box->y() + box->height(), 0, 0, ListColour, FSupplier,
                             Trim(BoxText(box)), box, ui->sgdInput);
    // Leaving the list without a pick aborts the key that opened it.
    if (!TVeyraClass::WaitForPickList(FVeyra.get()))
        Abort();
    // A supplier marked as cleared is emptied and the key aborted there as well.
    CheckSupplierCleared();
    if (!FSupplier.FCsbm.isEmpty()) {
        HeadRefresh();
        ui->sgdInput->setFocus();
    }
}

void TFrmSubdist2Input::OpenDepartmentList(QWidget* box, quint8 mode) {
    // A chain store's department is fixed: a pick would change the saved department behind the box.
    if (FLines.Count() > 0 || FSysInfo.FDwlx == QLatin1String("02"))
        return;
    FVeyra->ShowDepartmentList(mode, ui->PnlInput, ui->pnlLeft->x() + box->x() + box->width(),
                               ui->pnlLeft->y() + box->y() + box->height(), 0, 0, ListColour, FDepartment,
                               Trim(BoxText(box)), box, ui->edtGysbm, QString(), QString(),
                               QStringLiteral("0"), QString());
    if (!TVeyraClass::WaitForPickList(FVeyra.get()))
        Abort();
    if (!FDepartment.FBmbm.isEmpty()) {
        HeadRefresh();
        ui->edtGysbm->setFocus();
    }
}

// Runs twice for one key: first with the form as Sender for the shortcuts, then with the header
// box; setting Key to 0 swallows the key.
void TFrmSubdist2Input::HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    // Before the service object exists no key is handled.
    if (!FVeyra)
        return;
    if (Sender == this) {
        // While a pick list or the shelf-life panel is open, the form's shortcuts are off.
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
        // Esc clicks Exit, F3 chooses columns, F5 opens batch entry, and Enter confirms the info
        // panel when it is showing and OK is enabled.
        if (Key == Qt::Key_Escape)
            ClickIfEnabled(ui->btnExit);
        else if (Key == Qt::Key_F3)
            ClickIfEnabled(ui->btnYy);
        else if (Key == Qt::Key_F5)
            OpenBatchEntry();
        else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ui->pnlInfo->isVisible() &&
                 ui->btnOk->isEnabled())
            ui->btnOk->click();
        return;
    }

    // Names are compared in lower case, so the box edtGysbm matches "edtgysbm".
    const QString box = Sender->objectName().toLower();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (box == QLatin1String("edtgysbm"))
            OpenSupplierList(Sender, TVeyraClass::smSupplierByCode, ui->pnlLeft);
        else if (box == QLatin1String("edtgyszjf"))
            OpenSupplierList(Sender, TVeyraClass::smSupplierByMnemonic, ui->pnlLeft);
        else if (box == QLatin1String("meogysmc"))
            OpenSupplierList(Sender, TVeyraClass::smSupplierByName, ui->pnlRight);
        else if (box == QLatin1String("edtbmbm"))
            OpenDepartmentList(Sender, TVeyraClass::dmAllByCode);
        else if (box == QLatin1String("edtbmmc"))
            OpenDepartmentList(Sender, TVeyraClass::dmAllByName);
        else if (box == QLatin1String("edtdjh")) {
            // The bill number is fixed once lines exist, so Enter does nothing here then.
            if (FLines.Count() > 0)
                return;
            if (!Trim(ui->edtdjh->text()).isEmpty())
                ui->edtdjh->setText(ZeroPad(10, true, StrToInt64Def(Trim(ui->edtdjh->text()), 0)));
            ui->edtYhdh->setFocus();
        } else if (box == QLatin1String("edtyhdh")) {
            if (FLines.Count() > 0)
                return;
            QString found;
            // A waybill number found in the current month is only reported, and entry goes on.
            FVeyra->FindWaybillNo(FSysInfo.FDqny, Trim(ui->edtYhdh->text()), 3, found);
            if (!found.isEmpty())
                MessageBoxA(WindowHandle(this), ui->edtYhdh->text() + QStringLiteral("运货单号已经存在!"),
                            QStringLiteral("提示"), MB_ICONINFORMATION);
            // Unit types "10" and "11" go on to the department first; the others go straight to
            // the supplier.
            const bool chain = FSysInfo.FDwlx == QLatin1String("10") || FSysInfo.FDwlx == QLatin1String("11");
            (chain ? static_cast<QWidget*>(ui->edtbmbm) : ui->edtGysbm)->setFocus();
        }
        break;
    default:
        // Every other key is passed to MoveInHeader, which handles the arrows and Esc.
        MoveInHeader(ui, box, Key);
        break;
    }
}

void TFrmSubdist2Input::HeadKeyPress(QWidget* Sender, QChar& Key) {
    // Only the department code, bill number and supplier code boxes are digit-only.
    FilterHeaderChar(Sender == ui->edtbmbm || Sender == ui->edtdjh || Sender == ui->edtGysbm, Key);
}

void TFrmSubdist2Input::CheckSupplierCleared() {
    // Only a supplier with FKzbz equal to 1 is treated as cleared.
    if (FSupplier.FKzbz != 1)
        return;
    FSupplier.FCsbm.clear();
    FSupplier.FZjf.clear();
    FSupplier.FCsmc.clear();
    ui->edtGysbm->clear();
    ui->edtGyszjf->clear();
    ui->meoGysmc->clear();
    MessageBoxA(WindowHandle(this), QStringLiteral("该供应商已经清场!"), QStringLiteral("警告"),
                MB_ICONWARNING);
    ui->edtGysbm->setFocus();
    // After the warning, Abort ends the key or pick that got here.
    Abort();
}

// Checks every line in order and returns false at the first one that fails, after the service or a
// message has said why.
bool TFrmSubdist2Input::CheckLineMappings() {
    const bool chain = FSysInfo.FDwlx == QLatin1String("10") || FSysInfo.FDwlx == QLatin1String("11");
    for (int i = 0; i < FLines.Count(); ++i) {
        const QString goods = FLines.Items(i)->FSpbm;
        if (chain) {
            // For unit types "10" and "11", each goods code must be mapped to the bill's
            // department.
            const quint8 mapped = FVeyra->CheckDeptGoods(goods, FDepartment.FBmbm, QString());
            // 255: the check could not be made and the service has said why.
            if (mapped == TVeyraClass::CheckFailed)
                return false;
            if (mapped == 0) {
                MessageBoxA(WindowHandle(this),
                            QStringLiteral("商品 ") + goods + QStringLiteral(" 没有部门对照，不允许代配!"),
                            QStringLiteral("警告"), MB_ICONWARNING);
                return false;
            }
        }
        QString mode;
        const quint8 supplied = FVeyra->GetSupplierGoodsMode(goods, FSupplier.FCsbm, mode);
        if (supplied == TVeyraClass::CheckFailed)
            return false;
        // A goods code without a supplier mapping fails only when FCskz is set.
        if (supplied == 0 && FSysInfo.FCskz) {
            MessageBoxA(WindowHandle(this),
                        QStringLiteral("商品 ") + goods +
                            QStringLiteral(" 没有供应商对照且是厂商控制，不允许代配!"),
                        QStringLiteral("警告"), MB_ICONWARNING);
            return false;
        }
    }
    return true;
}
