// The editing form's browsing and loading: the viewer's navigator and loader with the editing form's
// period, date limits, bill lock, special price, gift flag, sampling state and account set.
#include "AdvColumnGrid.h"
#include "BillBrowse.h"
#include "BillFormLoad.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "UnitBillPacket.h"
#include "UnitBillpub.h"
#include "UnitHint.h"
#include "UnitSelectBm.h"
#include "UnitSubdistModify.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistModify.h"

namespace {

constexpr int GridRows = 32;
// Columns a locked bill keeps read-only; an unlocked one leaves them to the cell rules.
constexpr int LockColumns[] = {0, 1, 2, 3, 11, 13, 14, 15, 16, 17, 19, 20, 22, 23, 24};
const QString Sampling = QStringLiteral("抽检");
const QString LeaveChangedBillText = QStringLiteral("该单据的修改尚未保存，你确认要继续吗？");

} // namespace

class TModifyBrowseForm : public IBillBrowseForm {
public:
    explicit TModifyBrowseForm(TFrmSubdist2Modify* form) : F(form) {}
    bool LoadBill(const QString& billNo, const QString& department) override {
        return F->LoadBill(billNo, department);
    }
    void ClearBill() override { F->ClearBill(); }
    void ShowBrowsePeriod(const QString&) override {}
    void ShowDepartmentCode(const QString& code) override { F->ui->pnlHeader->edtbmbm()->setText(code); }
    QString DepartmentBoxText() const override { return F->ui->pnlHeader->edtbmbm()->text(); }
    QString PostingDateText() const override { return F->ui->pnlHeader->edtRzrq()->text(); }
    bool PickDepartment(QString& department, const QString& period) override {
        return ::PickDepartment(F, F->FNav->FServerRef, F->CdsMain, department, period, F->FNav->FCommand);
    }
    QWidget* BrowseWindow() override { return F; }

private:
    TFrmSubdist2Modify* F;
};

void TFrmSubdist2Modify::SetUpBrowsing() {
    FBrowseForm = std::make_shared<TModifyBrowseForm>(this);
    FNav = std::make_shared<TBillNavigator>(*FBrowseForm);
    // By posting date a chain store edits only today's bills, a store only this month's.
    FNav->Policy.DateRefusal = [this](const QString& date) {
        const QString unitType = FSysInfo.FDwlx;
        if ((unitType == QLatin1String("02") || unitType == QLatin1String("11")) && date != FSysInfo.FDqrq)
            return QStringLiteral("连锁店或连锁商场只能修改当天单据！");
        if (unitType == QLatin1String("10") && date.left(6) != FSysInfo.FDqny)
            return QStringLiteral("商场只能修改本月单据！");
        return QString();
    };
}

QString TFrmSubdist2Modify::BillNo() const {
    return FNav->FBillNo;
}

QString TFrmSubdist2Modify::BrowsePeriod() const {
    return FNav->BrowsePeriod;
}

void TFrmSubdist2Modify::ForgetBillNo() {
    FNav->FBillNo.clear();
}

void TFrmSubdist2Modify::SetBrowsePeriod(const QString& period) {
    FNav->FServerRef = Context().Server;
    FNav->BrowsePeriod = period;
    FNav->FDepartment = FDepartment;
}

TFrmSubdist2Modify::TShownBill TFrmSubdist2Modify::ShownBill() const {
    TShownBill shown;
    for (int i = 0; i < BillLines.Count(); ++i) {
        const TInCounterRecord* line = BillLines.Items(i);
        shown.Dates << line->FScrq << line->FDqrq;
    }
    const TAdvColumnGrid* g = ui->sgdInput;
    for (int row = 0; row < g->RowCount(); ++row)
        for (int col = 0; col < g->ColCount(); ++col)
            shown.Cells << g->Cells(col, row);
    shown.Waybill = ui->pnlHeader->edtYhdh()->text();
    return shown;
}

bool TFrmSubdist2Modify::BillChanged() const {
    return FLoadedBill && *FLoadedBill != ShownBill();
}

bool TFrmSubdist2Modify::LeaveBill() {
    // As the exit question: No by default, so a stray Enter keeps the changes.
    return !BillChanged() || MessageBoxA(WindowHandle(this), LeaveChangedBillText, BillText::CaptionQuestion,
                                         MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void TFrmSubdist2Modify::btnFirstClick() {
    if (LeaveBill())
        FNav->First();
}

void TFrmSubdist2Modify::btnPrevClick() {
    if (LeaveBill())
        FNav->Prior();
}

void TFrmSubdist2Modify::btnNextClick() {
    if (LeaveBill())
        FNav->Next();
}

void TFrmSubdist2Modify::btnLastClick() {
    if (LeaveBill())
        FNav->Last();
}

void TFrmSubdist2Modify::btnBillNoClick() {
    if (LeaveBill())
        FNav->ByNumber();
}

void TFrmSubdist2Modify::btnDateClick() {
    if (LeaveBill())
        FNav->ByDate();
}

void TFrmSubdist2Modify::btndepClick() {
    // Hidden: no unit type that starts the form shows it. Unlike the viewer's department command it
    // keeps FDepartment, goes on with an empty code and names its own failure.
    const QString period = FNav->BrowsePeriod;
    QString department = ui->pnlHeader->edtbmbm()->text();
    if (!::PickDepartment(this, FNav->FServerRef, CdsMain, department, period, FNav->FCommand))
        return;
    ui->pnlHeader->edtbmbm()->setText(department);
    FNav->FCommand = MakeCommand({period, department, QString(), QString()});
    QVariant answer;
    if (!FNav->FServerRef.QueryBill(bqkLastBillOfMonth, answer, FNav->FCommand)) {
        MessageBoxA(WindowHandle(this), QStringLiteral("取得末张的单据号时出错！"), QStringLiteral("错误"),
                    MB_ICONERROR);
        return;
    }
    const QString billNo = ZeroPad(10, true, answer.toString().trimmed().toLongLong());
    if (IsNoBill(billNo)) {
        MessageBoxA(WindowHandle(this), BrowseText::NoBillOfMonth, QStringLiteral("提示"),
                    MB_ICONINFORMATION);
        return;
    }
    if (LoadBill(billNo, department))
        FNav->FBillNo = billNo;
}

bool TFrmSubdist2Modify::LoadBill(const QString& billNo, const QString& department) {
    TBillLoadPolicy policy;
    policy.SpareRows = 3;
    policy.GiftFromPrices = true;
    policy.MaskAmounts = !CostVisible;
    policy.SubCodeBarcode = false;
    // The supplier's stop flag as the host answers it with the lines; every line repeats it.
    int supplierStop = 0;
    // The packet's reader has read every stored field of the line, which travels back to the save as
    // loaded (f_zhjj as the special price, shown in the line panel as the viewer shows it).
    policy.OnLineRead = [this, &supplierStop](TInCounterRecord&) {
        supplierStop = cdsPass.FieldByName(QStringLiteral("f_cskzbz"))->AsInteger();
    };
    bool locked = false;
    policy.OnRowShown = [this, &locked](const TInCounterRecord& line) {
        locked = locked || Service->IsSaleBasedGoods(line.FSpbm, QString(), true, 1);
    };
    TBillRowStyle style;
    style.QtyFormat = FSysInfo.FSljd;
    style.RowColour = RowColour;
    style.GiftRowColour = GiftRowColour;
    style.CostVisible = CostVisible;
    const bool loaded = LoadBillOntoForm(
        this, ui->sgdInput, Context().Server, FNav->BrowsePeriod, FCommand, billNo, department, policy, style,
        [this, &supplierStop](TLoadedBill& bill) {
            LineState.Reset();
            BillLines = std::move(bill.Lines);
            FSupplier.FKzbz = supplierStop;
            // The bill's own internal supplier, none included, travels back with the save.
            InternalSupplierCode = bill.InternalSupplierCode;
            InternalSupplierName = bill.InternalSupplierName;
        },
        [this, &locked] { SetBillLocked(locked); });
    if (loaded)
        FLoadedBill = ShownBill();
    return loaded;
}

void TFrmSubdist2Modify::ShowHeader(const TInCounterRecord& first, const QString& billNo) {
    ui->pnlHeader->ShowLoaded(first, billNo, InternalSupplierCode, InternalSupplierName, ui->PanelB->edtzdr(),
                              FSupplier);
    // The account set is judged on the padded number, whatever the host answered.
    const QString padded = ZeroPad(10, true, StrToInt64Def(billNo, 0));
    AccountSetMark =
        FSysInfo.FDztqy && !padded.startsWith(QLatin1Char('0')) ? QStringLiteral("1") : QStringLiteral("0");
    const bool sampling = first.FYhdh == Sampling;
    ui->pnlHeader->edtYhdh()->setReadOnly(sampling);
    ui->btnCj->setChecked(sampling);
    FDepartment.FBmbm = first.FBmbm;
    FDepartment.FBmmc = first.FBmmc;
    FNav->FDepartment = FDepartment;
}

void TFrmSubdist2Modify::ClearBill() {
    BillLines.Clear();
    ui->pnlHeader->edtdjh()->clear();
    ui->pnlHeader->edtYhdh()->clear();
    TAdvColumnGrid* g = ui->sgdInput;
    ClearBillRows(g, GridRows, RowColour);
    g->SetRow(1);
    g->GotoEditableCol(0);
    ui->pnlHeader->edtdjh()->setReadOnly(true);
    LineState.InsertPending = false;
    ShowLineDetails(0);
    if (FSysInfo.FDwlx != QLatin1String("02")) {
        ui->pnlHeader->edtbmbm()->clear();
        ui->pnlHeader->edtbmmc()->clear();
        FDepartment = TDepartmentInfo();
        ui->pnlHeader->edtnbgysbm()->clear();
        ui->pnlHeader->edtnbgysmc()->clear();
    }
    ui->pnlHeader->edtGysbm()->clear();
    ui->pnlHeader->edtGyszjf()->clear();
    ui->pnlHeader->meoGysmc()->clear();
    FSupplier.FCsbm.clear();
    FSupplier.FCsmc.clear();
    FSupplier.FZjf.clear();
}

void TFrmSubdist2Modify::SetBillLocked(bool locked) {
    for (QWidget* button : {static_cast<QWidget*>(ui->btnInsert), static_cast<QWidget*>(ui->btnDelete),
                            static_cast<QWidget*>(ui->btnDeleteBill), static_cast<QWidget*>(ui->btnSaveBill)})
        button->setEnabled(!locked);
    TAdvColumnGrid* g = ui->sgdInput;
    for (int col : LockColumns)
        if (col < g->ColCount())
            g->Columns()[col]->SetReadOnly(locked);
    if (!locked)
        for (int col = 0; col < g->ColCount(); ++col)
            if (!g->Columns()[col]->Visible())
                g->Columns()[col]->SetReadOnly(true);
    BillLocked = locked;
}
