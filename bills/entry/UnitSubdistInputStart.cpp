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

#include <QTimer>

namespace {

const QString SettingsSection = QStringLiteral("Subdist2Input");
const QString TitleOfBill = QStringLiteral("代配单");

} // namespace

void TFrmSubdist2Input::FormCreate() {
    TFrmBase::FormCreate();
    LineState.Reset();
    CreateFailed = false;
    const auto refuse = [this](const QString& text, const QString& caption, UINT icon) {
        MessageBoxA(WindowHandle(this), text, caption, icon);
        CreateFailed = true;
    };
    try {
        QString error;
        if (!StartService(SysParamsInputForm, error))
            return refuse(error, QStringLiteral("错误"), MB_ICONERROR);
        if (FSysInfo.FDqrq.left(6) != FSysInfo.FDqny)
            return refuse(QStringLiteral("系统尚未结转,请进行结转处理"), QStringLiteral("提示"),
                          MB_ICONINFORMATION);

        // A store-priced list that cannot be read only costs the exemption from masking.
        if (FSysInfo.FMdzdyjj && !LoadStorePricedGoods(Context().Server, FStorePricedGoods))
            MessageBoxA(WindowHandle(this), StorePricedGoodsFailedText, QStringLiteral("提示"),
                        MB_ICONINFORMATION);

        CostVisible = OperatorSeesCosts(Context(), FSysInfo);
        const bool fixedDepartment = FSysInfo.FDwlx == QLatin1String("02");
        ui->PanelB->edtzdr()->setText(FSysInfo.FZymc);
        if (!ui->pnlHeader->ShowStart(FSysInfo, FDepartment))
            return refuse(QStringLiteral("该单位类型时不可能做代配！"), QStringLiteral("错误"), MB_ICONERROR);
        ui->lblTitle->setText(TitleOfBill);
        setWindowTitle(TitleOfBill + QStringLiteral("录入"));
        if (fixedDepartment) {
            QVariant department = FSysInfo.FDybm;
            ui->pnlHeader->edtbmmc()->clear();
            if (Context().Server.GetDepartmentRecord(drkByCode, department)) {
                CdsMain.SetData(department.toByteArray());
                if (const TField* name = CdsMain.FindField(QStringLiteral("f_bmmc"));
                    name && !CdsMain.IsEmpty())
                    ui->pnlHeader->edtbmmc()->setText(name->AsString());
            }
            FDepartment.FBmbm = ui->pnlHeader->edtbmbm()->text();
            FDepartment.FBmmc = ui->pnlHeader->edtbmmc()->text();
        }

        DefineBillPacketFields(cdsPass, TBillLayout::NewBill);
        DefinePrintFields(cdsPrint, true);
        TFzhsFormBinding binding = FormBinding();
        binding.PlainDataSets = {&cdsindent, &cdsPass};
        binding.PrintDataSets = {&cdsPrint};
        binding.LayoutSection = SettingsSection;
        FAux = SetUpFzhs(FSysInfo, &BillLines, ui->sgdInput, binding);
        // Empty rows look as the rows that a reset or a load paints: the inserted columns too.
        ui->sgdInput->setColumnsColor(RowColour);
        FLineEntry->Fzhs = FAux.get();

        RightHiddenColumns = ApplySwitches();
        LimitTexts();

        QVariant templates;
        if (Context().Server.GetReportTemplates(TitleOfBill, templates)) {
            CdsTemplate.SetData(templates.toByteArray());
            ui->ChkTemplate->clear();
            for (CdsTemplate.First(); !CdsTemplate.Eof(); CdsTemplate.Next())
                ui->ChkTemplate->addItem(CdsTemplate.FieldByName(QStringLiteral("f_reportname"))->AsString());
        } else {
            ShowErrorList(WindowHandle(this), templates);
        }

        ui->pnlHeader->edtdjh()->setReadOnly(true);
        QVariant supplier;
        FCommand = MakeCommand({FSysInfo.FDqny, FSysInfo.FDybm});
        if (!Context().Server.QueryBill(bqkInternalSupplier, supplier, FCommand)) {
            // A bill without its internal supplier cannot be saved right: refuse the start.
            ShowErrorList(WindowHandle(this), supplier);
            CreateFailed = true;
            return;
        }
        InternalSupplierCode = PartOfCodeName(supplier.toString(), 0);
        InternalSupplierName = PartOfCodeName(supplier.toString(), 1);
        ui->pnlHeader->edtnbgysbm()->setText(InternalSupplierCode);
        ui->pnlHeader->edtnbgysmc()->setText(InternalSupplierName);

        if (!TakeNewBillNo())
            return;
        SetFooterSums();
    } catch (const EAbort&) {
        CreateFailed = true;
    } catch (const std::exception& e) {
        ShowException(this, e);
        CreateFailed = true;
    }
}

bool TFrmSubdist2Input::TakeNewBillNo() {
    QVariant billNo;
    FCommand = FSysInfo.FDqny;
    if (!Context().Server.QueryBill(bqkNewBillNo, billNo, FCommand)) {
        // the form cannot go on without a number: it closes when it is shown again
        ShowErrorList(WindowHandle(this), billNo);
        CreateFailed = true;
        return false;
    }
    ui->pnlHeader->edtdjh()->setText(billNo.toString());
    return true;
}

void TFrmSubdist2Input::FormShow() {
    if (CreateFailed) {
        // Closed once the show has completed, so the host sees a form that opened and closed.
        QTimer::singleShot(0, this, [this] { GuardEvent(this, [this] { Close(); }); });
        return;
    }
    FocusBox(ui->pnlHeader->edtYhdh());
    LineState.ChangedColumn = -1;
    ReadSettings();
}

void TFrmSubdist2Input::ReadSettings() {
    const auto read = [](const QString& key, const QString& def) {
        return IniReadString(IniFileName, SettingsSection, key, def);
    };
    ui->Cbpack->setChecked(read(QStringLiteral("MorePack"), QStringLiteral("1")) == QLatin1String("1"));
    ui->FCzbqkz->setCurrentIndex(StrToIntDef(read(QStringLiteral("BzqMode"), QStringLiteral("1")), 1));
    ui->cmbRqkz->setCurrentIndex(StrToIntDef(read(QStringLiteral("rqkzfs"), QStringLiteral("1")), 1));
    int print = StrToIntDef(read(QStringLiteral("PrintTemplate"), QStringLiteral("0")), 0);
    if (print < 0)
        print = 0;
    ui->ChkTemplate->setCurrentIndex(print < ui->ChkTemplate->count() ? print : -1);
}

void TFrmSubdist2Input::WriteSettings() {
    const auto write = [](const QString& key, const QString& value) {
        IniWriteString(IniFileName, SettingsSection, key, value);
    };
    SaveColumnLayout(*ui->sgdInput, IniFileName, SettingsSection, QString(), RightHiddenColumns);
    write(QStringLiteral("MorePack"), ui->Cbpack->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    write(QStringLiteral("BzqMode"), QString::number(ui->FCzbqkz->currentIndex()));
    write(QStringLiteral("rqkzfs"), QString::number(ui->cmbRqkz->currentIndex()));
    write(QStringLiteral("PrintTemplate"), QString::number(ui->ChkTemplate->currentIndex()));
}
