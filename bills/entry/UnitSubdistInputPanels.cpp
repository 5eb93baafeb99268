// The entry form's tools around line entry: the shelf-life and history panels, sampling, the order
// call-up and the batch entry with its progress panel.
#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "Dialogs.h"
#include "Forms.h"
#include "HostAbi.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitHint.h"
#include "UnitOrderImport.h"
#include "UnitSelectJobBill.h"
#include "UnitSubdistInput.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistInput.h"

#include <optional>

// The shared panel controls gain the return price history's panel, month box and list.
void TFrmSubdist2Input::SetUpPanels() {
    TBillPanelControls c = PanelControls();
    c.HistoryPanel = ui->Pnlthlsjj;
    c.Months = ui->edtjjmon;
    c.HistoryList = ui->Lvlsjj;
    FPanels = std::make_unique<TBillLinePanels>(*FLineEntry, c);
    // The history panel reads its rows from CdsMain.
    FPanels->HistoryRows = &CdsMain;
    // The info panel's OK is connected here rather than in the click table.
    connect(ui->btnOk, &QAbstractButton::clicked, this, Guarded(this, [this](bool) { btnOkClick(); }));
}

void TFrmSubdist2Input::btnbzqClick() {
    FPanels->btnbzqClick();
}

void TFrmSubdist2Input::btnCjClick() {
    FPanels->btnCjClick();
}

void TFrmSubdist2Input::btnOkClick() {
    CloseProgressPanel(PanelMain(), ui->pnlInfo);
}

void TFrmSubdist2Input::OpenBatchEntry() {
    // The store-priced test handed on is the form's own, where the editing form's always says no.
    OpenBillBatchEntry(
        FAux.get(), [this](const QString& goods) { return IsStorePricedGoods(goods); }, FDepartment,
        FSupplier);
}

// ---- order call-up --------------------------------------------------------------------------------------

void TFrmSubdist2Input::btndddClick() {
    // An order is called up only into a bill that has no lines yet.
    if (!Service || BillLines.Count() > 0)
        return;
    QString dept, number;
    // A cancelled pick or an empty number imports nothing.
    if (PickSupplierOrder(this, Context().Server, FSysInfo.FDqny, FSupplier.FCsbm, dept, number) &&
        !number.isEmpty())
        ImportOrderLines(dept, number);
}

void TFrmSubdist2Input::ImportOrderLines(const QString& OrderDept, const QString& OrderNo) {
    // The previous order's rows are closed before the query.
    cdsindent.Close();
    QStringList skipped;
    try {
        std::optional<TPleaseWait> wait(std::in_place, this);
        QVariant data;
        // The parameter joins the current month, the order department, a fixed 8 and the order
        // number, separated by tabs.
        QVariant param = FSysInfo.FDqny + QLatin1Char('\t') + OrderDept + QStringLiteral("\t8\t") + OrderNo;
        if (!Context().Server.QueryOrders(oqkOrderLines, data, param)) {
            wait.reset(); // the errors are read without the wait form over them
            ShowErrorList(WindowHandle(this), data);
            return;
        }
        cdsindent.SetData(data.toByteArray());
        // The bill is reset only once the order data has arrived; false keeps the supplier and the
        // department in the header.
        ResetBill(false);

        TOrderImportEnv env;
        env.Service = Service.get();
        env.FAux = FAux.get();
        env.SysInfo = FSysInfo;
        env.LastPurchasePriceOr = [this](const QString& goods, const QString& supplier, double def) {
            return GetLastPurchasePriceOr(goods, supplier, def);
        };
        // Lines that cannot be taken are collected as text in skipped and do not stop the import.
        FillLinesFromOrder(cdsindent, OrderDept, env, BillLines, skipped);
        PaintImportedLines(OrderNo);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        MessageBoxA(WindowHandle(this), e.Message(), QStringLiteral("错误"), MB_ICONERROR);
        return;
    } catch (const std::exception& e) {
        MessageBoxA(WindowHandle(this), QString::fromUtf8(e.what()), QStringLiteral("错误"), MB_ICONERROR);
        return;
    }
    // The skipped list is shown centred over the main panel: a main panel 800 wide and an info
    // panel 400 wide give x 200.
    if (!skipped.isEmpty()) {
        ui->listInfo->clear();
        for (const QString& text : skipped)
            ui->listInfo->appendPlainText(text);
        QWidget* panel = ui->pnlInfo;
        panel->move((PanelMain()->width() - panel->width()) / 2,
                    (PanelMain()->height() - panel->height()) / 2);
        ui->btnOk->setEnabled(true);
        panel->show();
        panel->raise();
    }
    // Focus goes to the grid when lines came in, otherwise to the supplier box.
    if (BillLines.Count() > 0)
        ui->sgdInput->setFocus();
    else
        FocusBox(ui->pnlHeader->edtGysbm());
}

void TFrmSubdist2Input::PaintImportedLines(const QString& OrderNo) {
    TAdvColumnGrid* grid = ui->sgdInput;
    if (FAux)
        FAux->FStorePriced = [this](const QString& goods) { return IsStorePricedGoods(goods); };
    for (int i = 0; i < BillLines.Count(); ++i) {
        const TInCounterRecord& line = *BillLines.Items(i);
        // The first line fills the header: the order number becomes the waybill, the supplier
        // comes from it, and for unit types 10 and 11 the department too.
        if (i == 0) {
            ui->pnlHeader->edtYhdh()->setText(OrderNo);
            if (FSysInfo.FDwlx == QLatin1String("10") || FSysInfo.FDwlx == QLatin1String("11")) {
                ui->pnlHeader->edtbmbm()->setText(line.FBmbm);
                ui->pnlHeader->edtbmmc()->setText(line.FBmmc);
                FDepartment.FBmbm = line.FBmbm;
                FDepartment.FBmmc = line.FBmmc;
            }
            ui->pnlHeader->edtGysbm()->setText(line.FGysbm);
            ui->pnlHeader->edtGyszjf()->setText(line.FGyszjf);
            ui->pnlHeader->meoGysmc()->setPlainText(line.FGysmc);
            FSupplier.FCsbm = line.FGysbm;
            FSupplier.FZjf = line.FGyszjf;
            FSupplier.FCsmc = line.FGysmc;
        }
        FAux->PaintLine(i, &BillLines);
        // Non-gift rows get the normal row colour; gift rows keep PaintLine's colouring and have
        // their price and amount columns masked when cost is hidden and the goods are not
        // store-priced.
        if (!line.FZpbz)
            SetRowColour(i + 1, RowColour);
        else if (!CostVisible && !IsStorePricedGoods(line.FSpbm)) {
            // a gift's zeros are cost figures too: masked like the rest
            for (int col : {BillCol::Price, BillCol::TaxPrice})
                grid->SetCells(col, i + 1, MaskedPrice);
            for (int col : {BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax, BillCol::Margin})
                grid->SetCells(col, i + 1, MaskedAmount);
        }
        // The gift button is left showing the last line's flag.
        ui->btnpresent->setChecked(line.FZpbz);
    }
    // The footer sums are set once after all rows are painted.
    SetFooterSums();
    grid->CalcAllFooters();
}
