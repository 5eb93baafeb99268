// The viewer's loading, clearing and line details.
#include "AdvColumnGrid.h"
#include "BillFormLoad.h"
#include "Dialogs.h"
#include "FlatControls.h"
#include "SysUtils.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitBillpub.h"
#include "UnitHint.h"
#include "UnitSubdistSearch.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistSearch.h"

namespace {
constexpr int GridRows = 32;
} // namespace

TBillRowStyle TFrmSubdist2Search::RowStyle() const {
    TBillRowStyle style;
    style.QtyFormat = FSysInfo.FSljd;
    style.RowColour = RowColour;
    style.GiftRowColour = GiftRowColour;
    style.CostVisible = CostVisible;
    return style;
}

bool TFrmSubdist2Search::LoadBill(const QString& billNo, const QString& department) {
    return LoadBillOntoForm(this, ui->sgdInput, FNav.FServerRef, FNav.BrowsePeriod, FNav.FCommand, billNo,
                            department, TBillLoadPolicy(), RowStyle(),
                            [this](TLoadedBill& bill) {
                                BillLines = std::move(bill.Lines);
                                InternalSupplierCode = bill.InternalSupplierCode;
                                InternalSupplierName = bill.InternalSupplierName;
                            },
                            {});
}

void TFrmSubdist2Search::ShowHeader(const TInCounterRecord& first, const QString& billNo) {
    ShowLoadedHeader({ui->edtRzrq, ui->edtMonth, ui->edtdjh, ui->edtYhdh, ui->edtzdr, ui->edtnbgysbm,
                      ui->edtnbgysmc, ui->edtbmbm, ui->edtbmmc, ui->edtGysbm, ui->edtGyszjf, ui->meoGysmc},
                     first, billNo, InternalSupplierCode, InternalSupplierName, FSupplier);
    FNav.FDepartment.FBmbm = first.FBmbm;
    FNav.FDepartment.FBmmc = first.FBmmc;
}

void TFrmSubdist2Search::ClearBill() {
    BillLines.Clear();
    ui->edtdjh->clear();
    ui->edtYhdh->clear();
    TAdvColumnGrid* g = ui->sgdInput;
    // A gift colour must not outlive its line.
    ClearBillRows(g, GridRows, clNone);
    g->SetRowCount(GridRows);
    SetFooterSums();
    g->SetRow(1);
    g->GotoEditableCol(0);
    for (QLineEdit* box :
         {ui->edtshow1_, ui->edtshow2_, ui->edtspcd_, ui->edtggxh_, ui->edtsl_, ui->edtwszhjj_, ui->edtlsj_,
          ui->edtdqrq_, ui->edtyy_, ui->edtzjbzl_, ui->edthjsl_, ui->edthszhjj_, ui->edtbz_, ui->edtscrq_,
          ui->edtspph_, ui->Edtspcmbm_, ui->Edtspcmmc_})
        box->clear();
    if (FSysInfo.FDwlx != QLatin1String("02")) {
        ui->edtbmbm->clear();
        ui->edtbmmc->clear();
        FNav.FDepartment.FBmbm.clear();
        FNav.FDepartment.FBmmc.clear();
        ui->edtnbgysbm->clear();
        ui->edtnbgysmc->clear();
    }
    ui->edtGysbm->clear();
    ui->edtGyszjf->clear();
    ui->meoGysmc->clear();
    FSupplier.FCsbm.clear();
    FSupplier.FCsmc.clear();
    FSupplier.FZjf.clear();
}

void TFrmSubdist2Search::SetFooterSums() {
    for (int c :
         {BillCol::WholeQty, BillCol::LooseQty, BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax})
        if (c < ui->sgdInput->ColCount())
            ui->sgdInput->FloatingFooter().SetColumnCalc(c, acSum);
}

void TFrmSubdist2Search::ShowLineDetails(int row) {
    QLineEdit* boxes[] = {ui->edtshow1_,  ui->edtshow2_,  ui->edtspcd_, ui->edtggxh_, ui->edtsl_,
                          ui->edtwszhjj_, ui->edtlsj_,    ui->edtdqrq_, ui->edtyy_,   ui->edtzjbzl_,
                          ui->edthjsl_,   ui->edthszhjj_, ui->edtbz_,   ui->edtscrq_, ui->edtspph_,
                          ui->Edtspcmbm_, ui->Edtspcmmc_};
    if (row < 1 || row > BillLines.Count()) {
        for (QLineEdit* box : boxes)
            box->clear();
        return;
    }
    const TInCounterRecord& line = *BillLines.Items(row - 1);
    TAdvColumnGrid* g = ui->sgdInput;
    g->SetCells(BillCol::Goods, row, line.FSpbm);
    g->SetCells(BillCol::ArticleNo, row, line.FSphh);
    g->SetCells(BillCol::Barcode, row, line.FSptm);
    g->SetCells(BillCol::Name, row, line.FSpmc);
    ui->edtshow1_->setText(line.FSphh);
    ui->edtshow2_->setText(line.FSptm);
    if (CostVisible) {
        ui->edtwszhjj_->setText(FormatFloat(PriceFormat, line.FZhjj));
        ui->edthszhjj_->setText(FormatFloat(PriceFormat, ConvertTaxPrice(false, line.FZhjj, line.FSl)));
    } else {
        ui->edtwszhjj_->setText(MaskedPrice);
        ui->edthszhjj_->setText(MaskedPrice);
    }
    ui->edtlsj_->setText(FormatFloat(AmountFormat, line.FLsdj));
    ui->edtdqrq_->setText(line.FDqrq);
    ui->edtscrq_->setText(line.FScrq);
    ui->edtspcd_->setText(line.FSpcd);
    ui->edtggxh_->setText(line.FGgxh);
    ui->edtspph_->setText(line.FSpph);
    ui->Edtspcmbm_->setText(line.FZmbm);
    ui->Edtspcmmc_->setText(line.FZmmc);
    ui->edtsl_->setText(FormatFloat(QStringLiteral("0.##"), line.FSl * 100) + QLatin1Char('%'));
    ui->edtyy_->setText(line.FYynl);
    ui->edtbz_->setText(line.FYsbz);
    ui->edtzjbzl_->setText(FormatFloat(QStringLiteral("0.##"), line.FDwbl));
    ui->edthjsl_->setText(FormatFloat(FSysInfo.FSljd, line.FGjsl));
}

// One pass with every line, whatever dztqy says; the margin is not rounded.
bool TFrmSubdist2Search::FillPrintData() {
    return ::FillPrintData(cdsPrint, BillLines, -1, FSysInfo.FSljd, FAux.get(), true, CostVisible);
}

void TFrmSubdist2Search::PrintBill(bool direct) {
    TBillPrintJob job;
    job.Report = &Rrt;
    job.PrintData = &cdsPrint;
    job.Lines = &BillLines;
    job.Aux = FAux.get();
    job.Templates = &CdsTemplate;
    job.TemplateName = ui->ChkTemplate->currentText();
    job.Settings.QtyFormat = FSysInfo.FSljd;
    job.Settings.LineCount = FSysInfo.FSgddyhs;
    job.Settings.InternalSupplierCode = InternalSupplierCode;
    job.Settings.InternalSupplierName = InternalSupplierName;
    job.Settings.ExactMargin = true;
    job.Settings.CostVisible = CostVisible;
    job.Owner = WindowHandle(this);
    ::PrintBill(job, direct);
}

void TFrmSubdist2Search::btnPreviewClick() {
    PrintBill(false);
}

void TFrmSubdist2Search::btnPrintClick() {
    PrintBill(true);
}
