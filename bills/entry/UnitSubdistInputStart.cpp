// The entry form's start-up, settings, closing and layout.
#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "ColumnLayout.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StorePricedGoods.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitBillpub.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitSubdistInput.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistInput.h"

namespace {

// This ini section holds this form's settings and, through SaveColumnLayout, its grid column
// layout; StartUpSwitches passes it to the shared start-up too.
const QString SettingsSection = QStringLiteral("Subdist2Input");

} // namespace

TBillStartUp TFrmSubdist2Input::StartUpSwitches() {
    // RunsBaseCreate makes FormCreate run the base form's create first, and cdsindent joins the
    // data sets bound to the auxiliary columns.
    return {.Params = SysParamsInputForm,
            .Layout = TBillLayout::NewBill,
            .PrintsGoodsClass = true,
            .MoreDataSets = {&cdsindent},
            .SettingsSection = SettingsSection,
            .RunsBaseCreate = true};
}

void TFrmSubdist2Input::ShowFixedDepartment() {
    // Only unit type "02" has a fixed department, looked up by FSysInfo.FDybm.
    if (FSysInfo.FDwlx != QLatin1String("02"))
        return;
    QVariant department = FSysInfo.FDybm;
    ui->pnlHeader->edtbmmc()->clear();
    // On a refused lookup, or a record without f_bmmc, the name box stays empty and FDepartment
    // takes the empty name.
    if (Context().Server.GetDepartmentRecord(drkByCode, department)) {
        CdsMain.SetData(department.toByteArray());
        if (const TField* name = CdsMain.FindField(QStringLiteral("f_bmmc")); name && !CdsMain.IsEmpty())
            ui->pnlHeader->edtbmmc()->setText(name->AsString());
    }
    FDepartment.FBmbm = ui->pnlHeader->edtbmbm()->text();
    FDepartment.FBmmc = ui->pnlHeader->edtbmmc()->text();
}

bool TFrmSubdist2Input::StartBill() {
    ui->pnlHeader->edtdjh()->setReadOnly(true);
    return TakeNewBillNo();
}

bool TFrmSubdist2Input::TakeNewBillNo() {
    QVariant billNo;
    // The host gives the number for the current month FDqny; FCommand keeps what was sent.
    FCommand = FSysInfo.FDqny;
    if (!Context().Server.QueryBill(bqkNewBillNo, billNo, FCommand)) {
        // the form cannot go on without a number: it closes when it is shown again
        ShowErrorList(WindowHandle(this), billNo);
        // showEvent sees CreateFailed and closes the form once it has shown; FormClose then skips
        // writing the settings.
        CreateFailed = true;
        return false;
    }
    ui->pnlHeader->edtdjh()->setText(billNo.toString());
    return true;
}

void TFrmSubdist2Input::FormShow() {
    FocusBox(ui->pnlHeader->edtYhdh());
    // -1 means no grid column has changed yet.
    LineState.ChangedColumn = -1;
    ReadSettings();
}

void TFrmSubdist2Input::ReadSettings() {
    const auto read = [](const QString& key, const QString& def) {
        return IniReadString(IniFileName, SettingsSection, key, def);
    };
    ui->Cbpack->setChecked(read(QStringLiteral("MorePack"), QStringLiteral("1")) == QLatin1String("1"));
    // StrToIntDef falls back to 1 when the stored text is no number.
    ui->FCzbqkz->setCurrentIndex(StrToIntDef(read(QStringLiteral("BzqMode"), QStringLiteral("1")), 1));
    ui->cmbRqkz->setCurrentIndex(StrToIntDef(read(QStringLiteral("rqkzfs"), QStringLiteral("1")), 1));
    int print = StrToIntDef(read(QStringLiteral("PrintTemplate"), QStringLiteral("0")), 0);
    // Clamping makes a stored -1 (no template, written by WriteSettings) come back as the first
    // template.
    if (print < 0)
        print = 0;
    // An index beyond the list means no template: with 3 templates, a stored 5 gives -1.
    ui->ChkTemplate->setCurrentIndex(print < ui->ChkTemplate->count() ? print : -1);
}

void TFrmSubdist2Input::WriteSettings() {
    const auto write = [](const QString& key, const QString& value) {
        IniWriteString(IniFileName, SettingsSection, key, value);
    };
    // The columns hidden for cost at start-up are passed along, so the saved layout accounts for
    // them.
    SaveColumnLayout(*ui->sgdInput, IniFileName, SettingsSection, QString(), RightHiddenColumns);
    write(QStringLiteral("MorePack"), ui->Cbpack->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    write(QStringLiteral("BzqMode"), QString::number(ui->FCzbqkz->currentIndex()));
    write(QStringLiteral("rqkzfs"), QString::number(ui->cmbRqkz->currentIndex()));
    write(QStringLiteral("PrintTemplate"), QString::number(ui->ChkTemplate->currentIndex()));
}
