#pragma once
// The bill entry form. One unit in several source files: UnitSubdistInput.cpp (construction, the
// grid and line panel routines), UnitSubdistInputStart.cpp (start-up, settings, closing, layout),
// UnitSubdistInputHeader.cpp (header entry and the form's shortcuts), UnitSubdistInputLines.cpp (line
// entry), UnitSubdistInputSave.cpp (saving, printing and the help popup).

#include "BillForm.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TFrmSubdist2Input;
}

class TFrmSubdist2Input : public TBillForm {
    Q_OBJECT
public:
    explicit TFrmSubdist2Input(QWidget* owner);
    ~TFrmSubdist2Input() override;

    // ---- start-up, settings and closing (UnitSubdistInputStart.cpp) ---------------------------------
    void FormShow() override;

    // ---- grid and line panel (UnitSubdistInput.cpp) --------------------------------------------------
    double GetLastPurchasePriceOr(const QString& goods, const QString& supplier, double def);
    void ShowLineDetails(int row) override;
    void sgdInputCellsChanged();

    // ---- header entry (UnitSubdistInputHeader.cpp) ---------------------------------------------------
    // Sender is the form (every key passes here first) or a header box.
    void HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void HeadRefresh() override;
    bool CheckLineMappings();

    // ---- tool bar ------------------------------------------------------------------------------------
    void btnInsertClick();
    void btnDeleteClick();
    void sgdInputEnter();
    void btnCjClick();
    void btndddClick();
    void btnbzqClick();

    // ---- saving and printing (UnitSubdistInputSave.cpp) ---------------------------------------------
    void btnSaveBillClick();
    // Clears the bill for the next one and fetches its number; ClearHeader also empties the supplier
    // and, unless the department is fixed, the department.
    void ResetBill(bool ClearHeader);
    void PrintBill(bool Direct);

    // ---- panels, order call-up and batch entry (UnitSubdistInputPanels.cpp) --------------------------
    void ImportOrderLines(const QString& OrderDept, const QString& OrderNo);
    void btnOkClick();
    void OpenBatchEntry(); // F5

    // ---- state the entry form adds ------------------------------------------------------------------
    TClientDataSet cdsindent;

protected:
    TBillStartUp StartUpSwitches() override;
    // A chain store's department is fixed: its name is looked up.
    void ShowFixedDepartment() override;
    // A new bill, its number the host's.
    bool StartBill() override;
    void WriteSettings() override;
    // Passes by goods class with several account sets.
    TBillPrintJob PrintJob() override;

private:
    void SetUpGrid();
    void SetUpLineEntry();
    void SetUpPanels();
    void PaintImportedLines(const QString& OrderNo);
    void SetUpPrinting();
    // The host's next bill number into the bill-number box; false (and CreateFailed) on refusal.
    bool TakeNewBillNo();
    void ConnectHandlers();
    void ReadSettings();

    Ui::TFrmSubdist2Input* ui;
};

extern QPointer<TFrmSubdist2Input> FrmSubdist2Input;
