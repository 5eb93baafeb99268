#pragma once
// The bill editing form. One unit in several source files: UnitSubdistModify.cpp (construction,
// start-up, settings, closing, header keys), UnitSubdistModifyLoad.cpp (browsing and loading a bill),
// UnitSubdistModifyLines.cpp (line editing), UnitSubdistModifySave.cpp (saving, deleting, printing).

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
class TFrmSubdist2Modify;
}
class TBillLineEntry;
class TBillLinePanels;
class TBillLinePolicy;
class TBillNavigator;
class IBillBrowseForm;
class TFZHSClass;
class TRMDBDataSet;
class TRMReport;
class TRopWin;
class TVeyraClass;

class TFrmSubdist2Modify : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSubdist2Modify(QWidget* owner);
    ~TFrmSubdist2Modify() override;

    // ---- start-up, settings, closing and header (UnitSubdistModify.cpp) ------------------------------
    // Its own start-up; the base form's creation handler does not run.
    void FormCreate() override;
    void FormShow();
    void FormClose(TCloseAction& action) override;
    bool CloseQuery() override;
    void PanelMainResize();
    void btnExitClick();
    void btnYyClick();
    void CbpackClick() {}
    // Sender is the form (every key passes here first) or a header box.
    void HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void HeadKeyPress(QWidget* Sender, QChar& Key);
    void HeadRefresh();
    void ShowLineDetails(int row);
    void SetRowColour(int row, TColor colour);
    void SetFooterSums();
    bool IsStorePricedGoods(const QString& goodsCode) const;

    // ---- browsing and loading (UnitSubdistModifyLoad.cpp) --------------------------------------------
    void btnFirstClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastClick();
    void btnBillNoClick();
    void btnDateClick();
    void btndepClick();
    bool LoadBill(const QString& billNo, const QString& department);
    void ClearBill();
    void ShowHeader(const TInCounterRecord& first, const QString& billNo);
    void SetBillLocked(bool locked);
    // The bill on screen, ten digits; empty when none.
    QString BillNo() const;
    void SetBrowsePeriod(const QString& period);
    QString BrowsePeriod() const;
    void ForgetBillNo();

    // ---- line editing (UnitSubdistModifyLines.cpp) ---------------------------------------------------
    void btnInsertClick();
    void btnDeleteClick();
    void btnCjClick();
    void btnbzqClick();
    void btnOkClick();
    void OpenBatchEntry(); // F5
    // The shelf-life prompt of the cell selection: false when the selection is to end quietly.
    bool ShowShelfLifePanel(int row);
    void sgdInputEnter();
    void sgdInputCellsChanged();

    // ---- saving, deleting and printing (UnitSubdistModifySave.cpp) ----------------------------------
    void btnSaveBillClick();
    void btnDeleteBillClick();
    bool FillPrintData();
    void PrintBill(bool direct);
    void btnhandClick();
    void sgdInputGetAlignment(int ARow, int ACol, Qt::Alignment& Alignment) const;

    // True while a pick list or the shelf-life panel is open: keys and tool-bar commands then wait, as
    // in the entry form.
    bool ToolBarBlocked() const;

    // ---- state ---------------------------------------------------------------------------------------
    std::unique_ptr<TVeyraClass> Service;
    std::unique_ptr<TFZHSClass> FAux;
    TInCounterRecords BillLines;
    TLineEntryState LineState;
    bool CreateFailed = false;
    bool CostVisible = false;
    // Grid columns hidden because the operator may not see costs: their stored layout stays.
    QList<int> RightHiddenColumns;
    bool BillLocked = false;
    TColor RowColour = 14614267;
    TColor GiftRowColour = 8241578;
    QString InternalSupplierCode;
    QString InternalSupplierName;
    QString AccountSetMark;
    TsysmsgInfo FSysInfo;
    TDepartmentInfo FDepartment;
    TManufacturerInfo FSupplier;
    std::unique_ptr<TClientDataSet> FStorePricedGoods;
    std::unique_ptr<TBillLinePanels> FPanels;
    QString FCommand;
    TRopWin* RopHelp = nullptr;

    TClientDataSet cdsPass;
    TClientDataSet cdsPrint;
    TClientDataSet CdsMain;
    TClientDataSet CdsTemplate;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ConnectHandlers();
    void SetUpLineEntry();
    void SetUpBrowsing();
    bool Start();
    QString TitleText() const;

    Ui::TFrmSubdist2Modify* ui;
    std::unique_ptr<TBillLinePolicy> FLinePolicy;
    std::unique_ptr<TBillLineEntry> FLineEntry;
    std::shared_ptr<IBillBrowseForm> FBrowseForm;
    std::shared_ptr<TBillNavigator> FNav;
    std::unique_ptr<TRMReport> Rrt;
    std::unique_ptr<TRMDBDataSet> RrtDataSet;
    bool FShown = false;

    friend class TModifyBrowseForm;
};

extern QPointer<TFrmSubdist2Modify> FrmSubdist2Modify;
