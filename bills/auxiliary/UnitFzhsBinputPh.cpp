/*
 * Batch-number dialog: the constructor builds six columns, of which only the package and
 * loose-unit quantities are editable, and wires the shared batch-entry buttons. On show it
 * restores the saved column layout, queries the distinct batches and production dates of the goods
 * in the period table, and fills one row per batch, leaving blank the row of any batch whose
 * control flag refuses it. Any close goes through done, which saves the layout and reports only OK
 * or cancel. After ShowModal the caller reads quantities from sgdInput and the row count from
 * FRowCount.
 */
#include "UnitFzhsBinputPh.h"

#include "ui_UnitFzhsBinputPh.h"

#include "AdvColumnGrid.h"
#include "BatchEntryDialogKit.h"
#include "ColumnLayout.h"
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "Troppop.h"
#include "UnitBillpub.h"
#include "global.h"

#include <QTimer>

namespace {

// Column indices follow the header order below: batch 0, date 1, package unit 2, packages 3, loose
// unit 4, loose units 5.
constexpr int ColWholeUnit = 2;
constexpr int ColWhole = 3;
constexpr int ColBaseUnit = 4;
constexpr int ColLoose = 5;

const QString BatchFlagSql = QStringLiteral(" Select f_kzbz f_kzbz from tbSpph  Where f_spbm=");

} // namespace

TFrmFzhsBInputPh::TFrmFzhsBInputPh(QWidget* owner)
    : QDialog(owner), RopHelp(new TRopWin(this)), ui(new Ui::TFrmFzhsBInputPh) {
    ui->setupUi(this);
    CentreOnScreen(this);
    RopHelp->Lines = BatchEntryHelpLines;

    TAdvColumnGrid* g = ui->sgdInput;
    const QString headers[6] = {QStringLiteral("商品批号"), QStringLiteral("生产日期"),
                                QStringLiteral("整件单位"), QStringLiteral("整件数量"),
                                QStringLiteral("零头单位"), QStringLiteral("零头数量")};
    g->Columns().Clear();
    for (int c = 0; c < 6; ++c) {
        TGridColumnItem* column = g->Columns().Add();
        column->SetHeader(headers[c]);
        column->SetColor(BatchEntryCellColour);
        // Every column except packages and loose units is read-only; the units, batch and date are
        // filled by the dialog.
        column->SetReadOnly(c != ColWhole && c != ColLoose);
        if (c == ColWhole || c == ColLoose)
            column->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    SetUpBatchEntryGrid(g);
    g->OnGetAlignment = [](TAdvColumnGrid*, int row, int, Qt::Alignment& alignment) {
        if (row == 0)
            alignment = Qt::AlignCenter;
    };
    // Only the package and loose-unit columns are passed as the entry columns, and the row count
    // is read from FRowCount each time it is needed.
    WireBatchEntryDialog({this, g, ui->btnSaveBill, ui->btnYy, ui->btnhandle, ui->btnExit, RopHelp,
                          [this] { btnSaveBillClick(); }, [this] { btnExitClick(); }},
                         {ColWhole, ColLoose}, [this] { return FRowCount; });
}

TFrmFzhsBInputPh::~TFrmFzhsBInputPh() {
    delete ui;
}

TAdvColumnGrid* TFrmFzhsBInputPh::sgdInput() const {
    return ui->sgdInput;
}

int TFrmFzhsBInputPh::ShowModal() {
    return exec();
}

void TFrmFzhsBInputPh::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    GuardEvent(this, [this] { FormShow(); });
}

void TFrmFzhsBInputPh::done(int result) {
    SaveColumnLayout(*ui->sgdInput, IniFileName, FIniSection);
    // Any result other than OK, including a window close, reaches the caller as cancel.
    QDialog::done(result == BatchEntryOk ? BatchEntryOk : BatchEntryCancel);
}

void TFrmFzhsBInputPh::FormShow() {
    setWindowTitle(BatchEntryCaption(FGoodsName, FGoodsCode, FArticleNo, FBarcode));
    TAdvColumnGrid* g = ui->sgdInput;
    // Packages can be typed only when a package holds more than one base unit; with a ratio of 1
    // every quantity goes in loose units.
    g->Columns()[ColWhole]->SetReadOnly(!(FRatio > 1));
    LoadColumnLayout(*g, IniFileName, FIniSection);
    if (!LoadBatches()) {
        // The close is posted through a zero timer because the dialog is still inside its show
        // event here.
        QTimer::singleShot(0, this, [this] { done(BatchEntryCancel); });
        return;
    }
    g->FloatingFooter().SetColumnCalc(ColLoose, acSum);
    g->FloatingFooter().SetColumnCalc(ColWhole, acSum);
    FillRows();
    g->setFocus();
    g->MoveTo(0, 1);
    SkipReadOnlyCols(g);
}

bool TFrmFzhsBInputPh::LoadBatches() {
    CdsPh.Close();
    // Only a batch flag of exactly 1 runs the query; any other flag leaves CdsPh closed, so the
    // dialog shows no rows.
    if (FBatchFlag == 1) {
        QString sql = QStringLiteral("Select distinct f_spph,f_scrq from tb") + FPeriod +
                      QStringLiteral("_Fzyhj ") + QStringLiteral("where f_spph<>'' ");
        if (!FDeptCode.isEmpty())
            sql += QStringLiteral(" and f_bmbm=") + QuotedStr(FDeptCode);
        if (!FGoodsCode.isEmpty())
            sql += QStringLiteral(" and f_spbm=") + QuotedStr(FGoodsCode);
        bool ok = false;
        try {
            QVariant data;
            ok = FServer.RunQuery(sql, data);
            if (ok)
                CdsPh.SetData(data.toByteArray());
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            MessageBoxA(WindowHandle(this), QStringLiteral("读取商品批号信息时出错！"),
                        QStringLiteral("提示"), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    // FRowCount counts every batch returned, refused ones included, so it matches the row numbers
    // FillRows uses.
    FRowCount = CdsPh.Active() ? CdsPh.RecordCount() : 0;
    return true;
}

void TFrmFzhsBInputPh::FillRows() {
    TAdvColumnGrid* g = ui->sgdInput;
    // One header row, one row per batch and one footer row, so FRowCount + 2 rows.
    if (g->RowCount() < FRowCount + 2)
        g->SetRowCount(FRowCount + 2);
    if (!CdsPh.Active())
        return;
    // n advances for refused batches too, so record k stays on row k and a refused batch leaves
    // its row blank.
    int n = 1;
    for (CdsPh.First(); !CdsPh.Eof(); CdsPh.Next(), ++n) {
        const QString batch = CdsPh.FieldByName(QStringLiteral("f_spph"))->AsString();
        if (!IsBatchOffered(batch))
            continue;
        g->SetCells(ColWholeUnit, n, FWholeUnit);
        g->SetCells(ColBaseUnit, n, FBaseUnit);
        g->SetCells(0, n, batch);
        g->SetCells(1, n, CdsPh.FieldByName(QStringLiteral("f_scrq"))->AsString());
    }
}

bool TFrmFzhsBInputPh::IsBatchOffered(const QString& batch) {
    try {
        QVariant data;
        // A failed query or an exception refuses the batch, while a batch with no control-flag
        // record is offered.
        if (!FServer.RunQuery(BatchFlagSql + QuotedStr(FGoodsCode) + QStringLiteral(" and f_spph=") +
                                  QuotedStr(batch),
                              data))
            return false;
        FCds.SetData(data.toByteArray());
        if (!FCds.Active() || FCds.RecordCount() == 0)
            return true;
        FCds.First();
        const TField* flag = FCds.FieldByName(QStringLiteral("f_Kzbz"));
        if (flag->IsNull())
            return false;
        const int value = flag->AsInteger();
        // A null flag refuses the batch, as do the values 3 and 4; any other value offers it.
        return value != 3 && value != 4;
    } catch (const std::exception&) {
        return false;
    }
}

void TFrmFzhsBInputPh::btnSaveBillClick() {
    done(BatchEntryOk);
}

void TFrmFzhsBInputPh::btnExitClick() {
    done(BatchEntryCancel);
}
