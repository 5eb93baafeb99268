#pragma once
// The bill entry form. One unit in several source files: UnitSubdistInput.cpp (construction, the
// grid and line panel routines), UnitSubdistInputStart.cpp (start-up, settings, closing, layout),
// UnitSubdistInputHeader.cpp (header entry and the form's shortcuts), UnitSubdistInputLines.cpp (line
// entry), UnitSubdistInputSave.cpp (saving, printing and the help popup).

#include "BillLineState.h"
#include "ClientDataSet.h"
#include "Colors.h"
#include "SysmsgInfo.h"
#include "UnitBaseForm.h"
#include "UnitSet.h"
#include "VeyraRecords.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TFrmSubdist2Input;
}
class TBillLineEntry;
class TBillLinePanels;
struct TBillHeaderParties;
class TBillLinePolicy;
class TFZHSClass;
struct TBillPrintJob;
class TRMDBDataSet;
class TRMReport;
class TRopWin;
class TVeyraClass;

class TFrmSubdist2Input : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSubdist2Input(QWidget* owner);
    ~TFrmSubdist2Input() override;

    // ---- start-up, settings and closing (UnitSubdistInputStart.cpp) ---------------------------------
    void FormCreate() override;
    void FormShow();
    void FormClose(TCloseAction& action) override;
    bool CloseQuery() override;
    void PanelMainResize();
    void btnExitClick();

    // ---- grid and line panel (UnitSubdistInput.cpp) --------------------------------------------------
    void SetRowColour(int row, TColor colour);
    double GetLastPurchasePriceOr(const QString& goods, const QString& supplier, double def);
    void SetFooterSums();
    void ShowLineDetails(int row);
    // False when the calling cell selection is to end quietly (the panel took the last editable
    // column, or the row has no line).
    bool ShowShelfLifePanel(int row);
    void sgdInputCellsChanged();
    void CbpackClick() {}
    bool IsStorePricedGoods(const QString& goodsCode) const;

    // ---- header entry (UnitSubdistInputHeader.cpp) ---------------------------------------------------
    // Sender is the form (every key passes here first) or a header box.
    void HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void HeadKeyPress(QWidget* Sender, QChar& Key);
    void HeadRefresh();
    bool CheckLineMappings();

    // ---- tool bar ------------------------------------------------------------------------------------
    void btnYyClick();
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
    void btnhandClick();
    void sgdInputGetAlignment(int ARow, int ACol, Qt::Alignment& Alignment) const;

    // ---- panels, order call-up and batch entry (UnitSubdistInputPanels.cpp) --------------------------
    void ImportOrderLines(const QString& OrderDept, const QString& OrderNo);
    void btnOkClick();
    void OpenBatchEntry(); // F5
    std::unique_ptr<TBillLinePanels> FPanels;

    // True while a pick list or the shelf-life panel is open: the tool-bar commands then wait, so
    // that nothing moves the line the list or panel is about to write into.
    bool ToolBarBlocked() const;

    // ---- state ---------------------------------------------------------------------------------------
    std::unique_ptr<TVeyraClass> Service;
    std::unique_ptr<TFZHSClass> FAux;
    TInCounterRecords BillLines;
    bool CreateFailed = false;
    bool CostVisible = false;
    // Grid columns hidden because the operator may not see costs: their stored layout stays.
    QList<int> RightHiddenColumns;
    TColor RowColour = 14614267;
    QString InternalSupplierCode;
    QString InternalSupplierName;
    TLineEntryState LineState;
    // The line machinery the editing form shares (BillLineEntry.h); this form lends it its switches.
    std::unique_ptr<TBillLinePolicy> FLinePolicy;
    std::unique_ptr<TBillLineEntry> FLineEntry;

    TsysmsgInfo FSysInfo;
    TDepartmentInfo FDepartment;
    TManufacturerInfo FSupplier;
    std::unique_ptr<TClientDataSet> FStorePricedGoods;
    QString FCommand; // the command string last sent to the host

    TClientDataSet cdsPass;
    TClientDataSet cdsPrint;
    TClientDataSet cdsindent;
    TClientDataSet CdsMain;
    TClientDataSet CdsTemplate;
    std::unique_ptr<TRMReport> Rrt;
    std::unique_ptr<TRMDBDataSet> RrtDataSet;
    TRopWin* RopHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SetUpGrid();
    void SetUpLineEntry();
    void SetUpPanels();
    void PaintImportedLines(const QString& OrderNo);
    void SetUpPrinting();
    // The host's next bill number into the bill-number box; false (and CreateFailed) on refusal.
    bool TakeNewBillNo();
    TBillPrintJob PrintJob();
    void ConnectHandlers();
    void ReadSettings();
    void WriteSettings();
    TBillHeaderParties HeaderParties();
    // The title text ("代配单") of the captions, messages and print templates.
    QString TitleText() const;

    Ui::TFrmSubdist2Input* ui;
    bool FShown = false;
};

extern QPointer<TFrmSubdist2Input> FrmSubdist2Input;
