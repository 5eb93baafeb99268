// Line entry of the entry form: the grid's events handed to the shared line machinery, and what the
// form lends it.
#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "Dialogs.h"
#include "Forms.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitSubdistInput.h"
#include "ui_UnitSubdistInput.h"

namespace {

// Differs from the base policy in two answers: store-priced goods are those the form reports, and
// the return price history is shown through the form's panels.
class TInputLinePolicy : public TBillFormLinePolicy {
public:
    using TBillFormLinePolicy::TBillFormLinePolicy;
    bool StorePriced(const QString& goodsCode) const override { return F->IsStorePricedGoods(goodsCode); }
    // Panels() is read when asked, after the constructor has built the panels.
    bool ShowReturnPriceHistory(int row) override { return F->Panels()->ShowReturnPriceHistory(row); }
};

} // namespace

void TFrmSubdist2Input::SetUpLineEntry() {
    FLinePolicy = std::make_unique<TInputLinePolicy>(this);
    FLineEntry =
        std::make_unique<TBillLineEntry>(*FLinePolicy, ui->sgdInput, BillLines, LineState, FSysInfo, this);
    FLineEntry->Department = &FDepartment;
    FLineEntry->Supplier = &FSupplier;
    FLineEntry->ListParent = ui->PnlInput;

    // The row-selected lambda reads FPanels when called; FPanels is null until SetUpPanels runs
    // later in the constructor.
    WireBillGrid(
        this, ui->sgdInput, *FLineEntry, [this] { return Service != nullptr; }, [this] { sgdInputEnter(); },
        [this](int row) { FPanels->RowSelected(row); });
}

void TFrmSubdist2Input::sgdInputEnter() {
    if (!Service)
        return;
    HeadRefresh();
    // The grid is entered only with both a department and a supplier; the first missing one is
    // named and its box gets focus, the department before the supplier.
    if (Trim(FDepartment.FBmbm).isEmpty()) {
        MessageBoxA(WindowHandle(this), QStringLiteral("部门编码不能为空!"), QStringLiteral("警告"),
                    MB_ICONWARNING);
        FocusBox(ui->pnlHeader->edtbmbm());
    } else if (Trim(FSupplier.FCsbm).isEmpty()) {
        MessageBoxA(WindowHandle(this), QStringLiteral("供应商编码不能为空!"), QStringLiteral("警告"),
                    MB_ICONWARNING);
        FocusBox(ui->pnlHeader->edtGysbm());
    } else {
        SkipReadOnlyCols(ui->sgdInput);
    }
}

// Unlike the editing form, no lock check: a new bill has none.
void TFrmSubdist2Input::btnInsertClick() {
    FLineEntry->InsertLine();
}

void TFrmSubdist2Input::btnDeleteClick() {
    FLineEntry->DeleteLine();
}
