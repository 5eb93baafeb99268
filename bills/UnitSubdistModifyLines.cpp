// Line editing of the editing form: the grid's events handed to the shared line machinery, with the
// editing form's policy (bill lock, price control, masking, whole-quantity tolerance).
#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "Dialogs.h"
#include "Forms.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitSubdistModify.h"
#include "ui_UnitSubdistModify.h"

namespace {

class TModifyLinePolicy : public TBillLinePolicy {
public:
    TModifyLinePolicy(TFrmSubdist2Modify* form, Ui::TFrmSubdist2Modify* ui) : F(form), U(ui) {}
    bool CostVisible() const override { return F->CostVisible; }
    // Store-priced goods get no exception in the editing form.
    bool StorePriced(const QString&) const override { return false; }
    bool MultiPack() const override { return U->Cbpack->isChecked(); }
    bool Sampling() const override { return U->btnCj->isChecked(); }
    bool GiftDown() const override { return U->btnpresent->isChecked(); }
    void SetGiftDown(bool down) override { U->btnpresent->setChecked(down); }
    int ShelfLifeMode() const override { return U->FCzbqkz->currentIndex(); }
    bool Showing() const override { return F->isVisible(); }
    void HideShelfLifePanel() override { U->pnlBzqInput->hide(); }
    void ShowLineDetails(int row) override { F->ShowLineDetails(row); }
    void ShowTotalQuantity(const QString& text) override { U->edthjsl_->setText(text); }
    void SetFooterSums() override { F->SetFooterSums(); }
    void MarkLineColour(int row, bool gift) override {
        F->SetRowColour(row, gift ? F->GiftRowColour : F->RowColour);
    }
    // The shelf-life panel and the return-price history are the shelf-life feature's; inert here.
    bool PromptShelfLife(int) override { return true; }
    bool ShowReturnPriceHistory(int) override { return false; }
    bool LinesLocked() const override { return F->BillLocked; }
    double WholeQtyTolerance() const override { return 0.005; }

private:
    TFrmSubdist2Modify* F;
    Ui::TFrmSubdist2Modify* U;
};

} // namespace

void TFrmSubdist2Modify::SetUpLineEntry() {
    FLinePolicy = std::make_unique<TModifyLinePolicy>(this, ui);
    FLineEntry =
        std::make_unique<TBillLineEntry>(*FLinePolicy, ui->sgdInput, BillLines, LineState, FSysInfo, this);
    FLineEntry->Department = &FDepartment;
    FLineEntry->Supplier = &FSupplier;
    FLineEntry->ListParent = ui->PnlInput;

    TAdvColumnGrid* grid = ui->sgdInput;
    grid->Navigation.AdvanceOnEnter = true;
    grid->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers shift) {
        if (Service)
            FLineEntry->KeyDown(key, shift);
    };
    grid->OnKeyPress = [this](QWidget*, QChar& key) {
        if (!FLineEntry->AcceptsChar(ui->sgdInput->Col(), key))
            key = QChar();
    };
    grid->OnCanEditCell = [this](TAdvColumnGrid*, int row, int col, bool& canEdit) {
        FLineEntry->CanEditCell(row, col, canEdit);
    };
    grid->OnSelectCell = [this](TAdvColumnGrid*, int col, int row, bool& canSelect) {
        FLineEntry->SelectCell(col, row, canSelect);
    };
    grid->OnEnter = [this](QWidget*) { GuardEvent(this, [this] { sgdInputEnter(); }); };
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
    FLineEntry->InsertLine();
}

void TFrmSubdist2Modify::btnDeleteClick() {
    FLineEntry->DeleteLine();
}

void TFrmSubdist2Modify::btnCjClick() {
    // The click has already turned the button; turning it back keeps the sampling state the loaded
    // bill set.
    ui->btnCj->setChecked(!ui->btnCj->isChecked());
}
