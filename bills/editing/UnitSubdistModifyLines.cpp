// Line editing of the editing form: the grid's events handed to the shared line machinery, with the
// editing form's policy (bill lock, price control, masking, whole-quantity tolerance).
#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "Dialogs.h"
#include "Forms.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitSubdistModify.h"
#include "ui_UnitSubdistModify.h"

namespace {

const QString AccountSetGoodsText = QStringLiteral("多账套启用时，只能录入相同分类的商品");

class TModifyLinePolicy : public TBillFormLinePolicy {
public:
    explicit TModifyLinePolicy(TFrmSubdist2Modify* form) : TBillFormLinePolicy(form), M(form) {}
    // Store-priced goods get no exception in the editing form.
    bool StorePriced(const QString&) const override { return false; }
    bool StorePricedReturn(const QString& goodsCode) const override {
        return F->IsStorePricedGoods(goodsCode);
    }
    bool LinesLocked() const override { return M->Locked(); }
    double WholeQtyTolerance() const override { return 0.005; }
    bool PromptShelfLifeOnLeave() const override { return false; }
    // The panel writes dates into the line, which a locked bill refuses.
    bool PromptShelfLife(int row) override {
        return M->Locked() || TBillFormLinePolicy::PromptShelfLife(row);
    }
    // With several account sets a bill takes only goods of its own set's class.
    QString RefuseGoodsClass(const QString& goodsClass) const override {
        return M->SysInfo().FDztqy && goodsClass != M->AccountSet() ? AccountSetGoodsText : QString();
    }
    bool KeepsLineClass() const override { return true; }
    bool TakesQuantityOnEnter() const override { return false; }
    bool PricesAlikeWhateverRight() const override { return true; }
    bool BatchCursorOnFirstEmpty() const override { return true; }

private:
    TFrmSubdist2Modify* M;
};

} // namespace

void TFrmSubdist2Modify::SetUpLineEntry() {
    FLinePolicy = std::make_unique<TModifyLinePolicy>(this);
    FLineEntry =
        std::make_unique<TBillLineEntry>(*FLinePolicy, ui->sgdInput, BillLines, LineState, FSysInfo, this);
    FLineEntry->Department = &FDepartment;
    FLineEntry->Supplier = &FSupplier;
    FLineEntry->ListParent = ui->PnlInput;
    FPanels = std::make_unique<TBillLinePanels>(*FLineEntry, PanelControls());

    WireBillGrid(
        this, ui->sgdInput, *FLineEntry, [this] { return Service != nullptr; }, [this] { sgdInputEnter(); });
}

void TFrmSubdist2Modify::sgdInputEnter() {
    if (!Service || CreateFailed)
        return;
    HeadRefresh();
    SkipReadOnlyCols(ui->sgdInput);
}

void TFrmSubdist2Modify::sgdInputCellsChanged() {
    if (LineState.ChangedColumn == -1)
        LineState.ChangedColumn = ui->sgdInput->Col();
}

void TFrmSubdist2Modify::btnInsertClick() {
    if (BillLocked)
        return;
    FLineEntry->InsertLine();
}

void TFrmSubdist2Modify::btnDeleteClick() {
    if (BillLocked)
        return;
    FLineEntry->DeleteLine();
}

void TFrmSubdist2Modify::OpenBatchEntry() {
    // Batch entry fills the current line and adds lines, which a locked bill refuses.
    if (BillLocked)
        return;
    OpenBillBatchEntry(
        FAux.get(), [](const QString&) { return false; }, FDepartment, FSupplier);
}

void TFrmSubdist2Modify::btnOkClick() {
    CloseProgressPanel(PanelMain(), ui->pnlInfo);
}

void TFrmSubdist2Modify::btnCjClick() {
    // The click has already turned the button; turning it back keeps the sampling state the loaded
    // bill set.
    ui->btnCj->setChecked(!ui->btnCj->isChecked());
}

void TFrmSubdist2Modify::btnbzqClick() {
    if (BillLocked)
        return;
    FPanels->btnbzqClick();
}
