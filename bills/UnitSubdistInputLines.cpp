// Line entry of the entry form: the grid's events handed to the shared line machinery, and what the
// form lends it.
#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "Dialogs.h"
#include "Forms.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitSubdistInput.h"
#include "ui_UnitSubdistInput.h"

namespace {

// Answers the shared line entry's questions from the entry form's fields and tool-bar buttons, and
// sends its display requests back to the form or its panels. It holds plain pointers to the form
// and its ui, so it must not be used after the form is gone.
class TInputLinePolicy : public TBillLinePolicy {
public:
    TInputLinePolicy(TFrmSubdist2Input* form, Ui::TFrmSubdist2Input* ui) : F(form), U(ui) {}
    bool CostVisible() const override { return F->CostVisible; }
    // Whether goods are store-priced is decided per goods code by the form.
    bool StorePriced(const QString& goodsCode) const override { return F->IsStorePricedGoods(goodsCode); }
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
        // Gift lines take FzhsGiftRowColour; every other line takes the form's RowColour.
        F->SetRowColour(row, gift ? FzhsGiftRowColour : F->RowColour);
    }
    bool PromptShelfLife(int row) override { return F->ShowShelfLifePanel(row); }
    bool ShowReturnPriceHistory(int row) override { return F->FPanels->ShowReturnPriceHistory(row); }
    bool ApplyProductionDate(const QString& text, int row) override {
        return F->FPanels->ApplyProductionDate(text, row);
    }

private:
    TFrmSubdist2Input* F;
    Ui::TFrmSubdist2Input* U;
};

} // namespace

// The policy is created first because the line entry is built with a reference to it. The form
// keeps both objects.
void TFrmSubdist2Input::SetUpLineEntry() {
    FLinePolicy = std::make_unique<TInputLinePolicy>(this, ui);
    FLineEntry =
        std::make_unique<TBillLineEntry>(*FLinePolicy, ui->sgdInput, FLines, LineState, FSysInfo, this);
    // Department and supplier are passed by address, so the line entry reads the head's current
    // values, such as those HeadRefresh has just set, rather than a copy.
    FLineEntry->Department = &FDepartment;
    FLineEntry->Supplier = &FSupplier;
    FLineEntry->ListParent = ui->PnlInput;

    TAdvColumnGrid* grid = ui->sgdInput;
    grid->Navigation.AdvanceOnEnter = true;
    // Key-downs reach the line entry only while FVeyra is set; at other times the grid gets them
    // unchanged.
    grid->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers shift) {
        if (FVeyra)
            FLineEntry->KeyDown(key, shift);
    };
    grid->OnKeyPress = [this](QWidget*, QChar& key) {
        // A character the line entry rejects for the current column is cleared to a null QChar
        // before the grid handles it.
        if (!FLineEntry->AcceptsChar(ui->sgdInput->Col(), key))
            key = QChar();
    };
    grid->OnCanEditCell = [this](TAdvColumnGrid*, int row, int col, bool& canEdit) {
        FLineEntry->CanEditCell(row, col, canEdit);
    };
    grid->OnSelectCell = [this](TAdvColumnGrid*, int col, int row, bool& canSelect) {
        // The grid's current row is read before SelectCell, while it is still the row being left.
        // The panels hear only of an allowed move to another row: moving from row 3 to row 5
        // notifies them, and moving within row 3 does not.
        const int from = ui->sgdInput->Row();
        FLineEntry->SelectCell(col, row, canSelect);
        if (canSelect && row != from)
            FPanels->RowSelected(row);
    };
    // The entry handler runs through GuardEvent with the form.
    grid->OnEnter = [this](QWidget*) { GuardEvent(this, [this] { sgdInputEnter(); }); };
}

// On entering the grid, the head is refreshed and then the department code and the supplier code
// are checked, in that order. The first one that is empty, or only blanks after Trim, raises a
// warning and takes the focus back to its field. Only when both are filled does the cursor skip
// past read-only columns.
void TFrmSubdist2Input::sgdInputEnter() {
    if (!FVeyra)
        return;
    HeadRefresh();
    if (Trim(FDepartment.FBmbm).isEmpty()) {
        MessageBoxA(WindowHandle(this), QStringLiteral("部门编码不能为空!"), QStringLiteral("警告"),
                    MB_ICONWARNING);
        ui->edtbmbm->setFocus();
    } else if (Trim(FSupplier.FCsbm).isEmpty()) {
        MessageBoxA(WindowHandle(this), QStringLiteral("供应商编码不能为空!"), QStringLiteral("警告"),
                    MB_ICONWARNING);
        ui->edtGysbm->setFocus();
    } else {
        SkipReadOnlyCols(ui->sgdInput);
    }
}

// Insertion and deletion of lines are left wholly to the shared line entry.
void TFrmSubdist2Input::btnInsertClick() {
    FLineEntry->InsertLine();
}

void TFrmSubdist2Input::btnDeleteClick() {
    FLineEntry->DeleteLine();
}
