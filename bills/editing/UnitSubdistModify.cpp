// The editing form's construction, start-up, settings, closing and header keys.
#include "UnitSubdistModify.h"

#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "ColumnLayout.h"
#include "Dialogs.h"
#include "FormClicks.h"
#include "Forms.h"
#include "RMReport.h"
#include "StorePricedGoods.h"
#include "Troppop.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitChooseFields.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistModify.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShowEvent>

// A QPointer becomes null once the form is destroyed, so callers can test it before use.
QPointer<TFrmSubdist2Modify> FrmSubdist2Modify;

namespace {

const QString SettingsSection = QStringLiteral("Subdist2Modify");
// The date-control mode is read and written under this other section, not the form's own.
const QString InputSection = QStringLiteral("Subdist2Input");
const QString FormCaption = QStringLiteral("代配单修改");
const QStringList SizeHelpLines = {
    QStringLiteral("    尺码启用:[Cdsprint.\"f_cmhs\"]      颜色编码:[Cdsprint.\"f_Ysbm\"]"),
    QStringLiteral("    颜色名称:[Cdsprint.\"f_Ysmc\"]      尺码编码:[Cdsprint.\"f_cmbm\"]"),
    QStringLiteral("    尺码名称:[Cdsprint.\"f_cmmc\"]      颜色组编码:[Cdsprint.\"f_Yszbm\"]"),
};
// These help lines must match the keys HeadKeyDown maps.
const QStringList HelpKeys = {
    QStringLiteral("快捷键："),           QStringLiteral("    插  行: Ctrl+I"),
    QStringLiteral("    删  行: Ctrl+D"), QStringLiteral("    保  存: Ctrl+S"),
    QStringLiteral("    删  除: Ctrl+X"), QStringLiteral("    选  项: F3"),
    QStringLiteral("    首  张: F9"),     QStringLiteral("    前一张: F10"),
    QStringLiteral("    下一张: F11"),    QStringLiteral("    末  张: F12"),
    QStringLiteral("    退  出: ESC"),
};

// Each widget follows the one before it in the tab order.
void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
    // A single widget sets no order; each pair after it links the previous widget to the next.
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace

TFrmSubdist2Modify::TFrmSubdist2Modify(QWidget* owner)
    : TBillForm(owner, QStringLiteral("修改")), ui(new Ui::TFrmSubdist2Modify) {
    ui->setupUi(PanelMain());
    BindControls({ui->Toolbar,     ui->lblTitle,    ui->PnlInput, ui->pnlHeader, ui->sgdInput,  ui->PanelB,
                  ui->pnlBzqInput, ui->SpeYear,     ui->SpeMonth, ui->SpeDay,    ui->LblBzq,    ui->FCzbqkz,
                  ui->cmbRqkz,     ui->ChkTemplate, ui->Panel5,   ui->Label45,   ui->Cbpack,    ui->btnCj,
                  ui->btnpresent,  ui->pnlInfo,     ui->btnOk,    ui->listInfo,  ui->Pbarrecord});
    // Unlike the entry form, the supplier boxes come before the bill number.
    const TBillHeaderPanel* h = ui->pnlHeader;
    ChainTabOrder({h->edtRzrq(), h->edtbmbm(), h->edtbmmc(), h->edtGysbm(), h->edtGyszjf(), h->edtMonth(),
                   h->edtdjh(), h->edtnbgysbm(), h->edtnbgysmc(), h->edtYhdh(), h->meoGysmc(), ui->sgdInput});
    setWindowTitle(FormCaption);
    SetUpBillGrid(ui->sgdInput);
    SetUpLineEntry();
    SetUpBrowsing();
    // The report only points at RrtDataSet; the form keeps ownership, so that data set must live
    // as long as the report may use it.
    Rrt = std::make_unique<TRMReport>();
    // Templates name the print data "Cdsprint".
    RrtDataSet = std::make_unique<TRMDBDataSet>(&cdsPrint, QStringLiteral("Cdsprint"));
    Rrt->DataSet = RrtDataSet.get();
    Rrt->PreviewOwner = this;
    RopHelp = new TRopWin(this);
    // The print-template field help comes first and the key help after it.
    RopHelp->Lines = PrintHelpLines(SizeHelpLines) + HelpKeys;
    ConnectHandlers();
}

TFrmSubdist2Modify::~TFrmSubdist2Modify() {
    delete ui;
}

void TFrmSubdist2Modify::ConnectHandlers() {
    // Every button is bound with the same ToolBarBlocked test.
    ConnectClicks<TFrmSubdist2Modify>(this,
                                      {{ui->btnFirst, &TFrmSubdist2Modify::btnFirstClick, true},
                                       {ui->btnPrev, &TFrmSubdist2Modify::btnPrevClick, true},
                                       {ui->btnNext, &TFrmSubdist2Modify::btnNextClick, true},
                                       {ui->btnLast, &TFrmSubdist2Modify::btnLastClick, true},
                                       {ui->btnBillNo, &TFrmSubdist2Modify::btnBillNoClick, true},
                                       {ui->btnDate, &TFrmSubdist2Modify::btnDateClick, true},
                                       {ui->btndep, &TFrmSubdist2Modify::btndepClick, true},
                                       {ui->btnInsert, &TFrmSubdist2Modify::btnInsertClick, true},
                                       {ui->btnDelete, &TFrmSubdist2Modify::btnDeleteClick, true},
                                       {ui->btnDeleteBill, &TFrmSubdist2Modify::btnDeleteBillClick, true},
                                       {ui->btnSaveBill, &TFrmSubdist2Modify::btnSaveBillClick, true},
                                       {ui->btnYy, &TFrmSubdist2Modify::btnYyClick, true},
                                       {ui->btnCj, &TFrmSubdist2Modify::btnCjClick, false},
                                       {ui->btnbzq, &TFrmSubdist2Modify::btnbzqClick, true},
                                       {ui->btnhand, &TFrmSubdist2Modify::btnhandClick, false},
                                       {ui->btnExit, &TFrmSubdist2Modify::btnExitClick, false},
                                       {ui->Cbpack, &TFrmSubdist2Modify::CbpackClick, false},
                                       {ui->btnOk, &TFrmSubdist2Modify::btnOkClick, false}},
                                      [this] { return ToolBarBlocked(); });

    // The grid's callbacks are routed to form methods; the cells-changed handler ignores the grid
    // and coordinates it is given.
    ui->sgdInput->OnCellsChanged = [this](TAdvColumnGrid*, int, int) { sgdInputCellsChanged(); };
    ui->sgdInput->OnGetAlignment = [this](TAdvColumnGrid*, int row, int col, Qt::Alignment& alignment) {
        sgdInputGetAlignment(row, col, alignment);
    };
    InstallFormKeys();
}

// ---- start-up ---------------------------------------------------------------------------------------

TBillStartUp TFrmSubdist2Modify::StartUpSwitches() {
    // The editing form loads its parameters with SysParamsModifyForm and a changed-bill layout.
    // Store-priced goods are fetched first, and a failure there or in the templates refuses
    // start-up with the failure text.
    return {.Params = SysParamsModifyForm,
            .Layout = TBillLayout::ChangedBill,
            .SettingsSection = SettingsSection,
            .StorePricedGoodsFirst = true,
            .StorePricedGoodsRefuse = true,
            .TemplatesRefuse = true,
            .FailureText = QStringLiteral("代配单修改初始化失败！")};
}

void TFrmSubdist2Modify::ApplyOwnSwitches() {
    // The input tax gives the cost away as well: hidden with the cost columns, footer and all.
    RightHiddenColumns << HideCostColumns(ui->sgdInput, {BillCol::InputTax});
    SetBrowsePeriod(FSysInfo.FDqny);
}

bool TFrmSubdist2Modify::StartBill() {
    // The multi-pack box starts checked when the key is missing.
    ui->Cbpack->setChecked(IniReadString(IniFileName, SettingsSection, QStringLiteral("MorePack"),
                                         QStringLiteral("1")) == QLatin1String("1"));
    // The last bill of the browse period is loaded; with none, BillNo stays empty and start-up is
    // refused.
    btnLastClick();
    return !BillNo().isEmpty();
}

void TFrmSubdist2Modify::FormShow() {
    ui->sgdInput->setFocus();
    // -1 leaves no column marked as changed before editing begins.
    LineState.ChangedColumn = -1;
    ui->sgdInput->GotoEditableCol(0);
    // Row 1 is the first bill line, below the title row.
    ui->sgdInput->SetRow(1);
    const auto read = [](const QString& section, const QString& key, const QString& def) {
        return IniReadString(IniFileName, section, key, def);
    };
    QString print = read(SettingsSection, QStringLiteral("PrintTemplate"), QStringLiteral("0"));
    ui->cmbRqkz->setCurrentIndex(
        StrToIntDef(read(InputSection, QStringLiteral("rqkzfs"), QStringLiteral("1")), 1));
    ui->FCzbqkz->setCurrentIndex(
        StrToIntDef(read(SettingsSection, QStringLiteral("BzqMode"), QStringLiteral("1")), 1));
    // A value that is not an integer or is negative falls back to 0. An index past the last
    // template selects nothing: "7" with three templates gives -1.
    if (!IsIntegerStr(print) || print.toInt() < 0)
        print = QStringLiteral("0");
    ui->ChkTemplate->setCurrentIndex(print.toInt() < ui->ChkTemplate->count() ? print.toInt() : -1);
}

void TFrmSubdist2Modify::WriteSettings() {
    const auto write = [](const QString& section, const QString& key, const QString& value) {
        IniWriteString(IniFileName, section, key, value);
    };
    // Hidden columns are handed over with the layout so the save can account for them.
    SaveColumnLayout(*ui->sgdInput, IniFileName, SettingsSection, QString(), RightHiddenColumns);
    write(SettingsSection, QStringLiteral("MorePack"),
          ui->Cbpack->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    write(SettingsSection, QStringLiteral("BzqMode"), QString::number(ui->FCzbqkz->currentIndex()));
    write(InputSection, QStringLiteral("rqkzfs"), QString::number(ui->cmbRqkz->currentIndex()));
    // Indexes are written as numbers, so no selection is saved as "-1"; FormShow reads that back
    // as 0.
    write(SettingsSection, QStringLiteral("PrintTemplate"), QString::number(ui->ChkTemplate->currentIndex()));
}

// ---- grid and line panel ----------------------------------------------------------------------------

void TFrmSubdist2Modify::ShowLineDetails(int row) {
    // Grid row r shows line r-1. Rows past the last line, or any row while an insert is pending,
    // show no line.
    const TInCounterRecord* line =
        row >= 1 && row <= BillLines.Count() && !LineState.InsertPending ? BillLines.Items(row - 1) : nullptr;
    // Unlike the entry form, store-priced goods are masked too.
    ShowBillLineCells(ui->sgdInput, row, line);
    // Cost figures in the panel are masked unless the operator may see cost prices.
    ui->PanelB->ShowLine(line, FSysInfo.FSljd, !CostVisible);
}

// ---- header -----------------------------------------------------------------------------------------

void TFrmSubdist2Modify::HeadRefresh() {
    // The bill number is not padded here: it is read-only and always a loaded bill's.
    ui->pnlHeader->ShowParties(FSysInfo.FDwlx, FDepartment, FSupplier);
}

void TFrmSubdist2Modify::HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    // Until the service exists, keys do nothing here.
    if (!Service)
        return;
    if (Sender == this) {
        // While the toolbar is blocked, form keys are ignored rather than queued.
        if (ToolBarBlocked())
            return;
        // The editing commands refuse a locked bill themselves, whichever way they are reached.
        void (TFrmSubdist2Modify::*command)() = nullptr;
        if (Shift & Qt::ControlModifier) {
            command = Key == Qt::Key_D   ? &TFrmSubdist2Modify::btnDeleteClick
                      : Key == Qt::Key_I ? &TFrmSubdist2Modify::btnInsertClick
                      : Key == Qt::Key_S ? &TFrmSubdist2Modify::btnSaveBillClick
                      : Key == Qt::Key_X ? &TFrmSubdist2Modify::btnDeleteBillClick
                                         : nullptr;
        } else {
            command = Key == Qt::Key_Escape ? &TFrmSubdist2Modify::btnExitClick
                      : Key == Qt::Key_F3   ? &TFrmSubdist2Modify::btnYyClick
                      : Key == Qt::Key_F5   ? &TFrmSubdist2Modify::OpenBatchEntry
                      : Key == Qt::Key_F9   ? &TFrmSubdist2Modify::btnFirstClick
                      : Key == Qt::Key_F10  ? &TFrmSubdist2Modify::btnPrevClick
                      : Key == Qt::Key_F11  ? &TFrmSubdist2Modify::btnNextClick
                      : Key == Qt::Key_F12  ? &TFrmSubdist2Modify::btnLastClick
                                            : nullptr;
        }
        if (command) {
            // The key is cleared before the command runs, so nothing after this handler acts on it
            // again.
            Key = 0;
            (this->*command)();
        } else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ui->pnlInfo->isVisible() &&
                   ui->btnOk->isEnabled()) {
            ui->btnOk->click();
        }
        return;
    }
    // Names are compared in lower case, so "edtDjh" and "edtdjh" match alike.
    const QString box = Sender->objectName().toLower();
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) {
        ui->pnlHeader->MoveFocus(box, Key, ui->sgdInput);
        return;
    }
    // A loaded bill always has lines: the pick lists and the waybill check act once every line has
    // been deleted. The bill number is read-only.
    if (!ui->pnlHeader->Enter(HeaderParties(), Sender) && box == QLatin1String("edtdjh"))
        FocusBox(ui->pnlHeader->edtYhdh());
}
