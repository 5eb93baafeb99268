#pragma once
// The bill editing form. One unit in several source files: UnitSubdistModify.cpp (construction,
// start-up, settings, closing, header keys), UnitSubdistModifyLoad.cpp (browsing and loading a bill),
// UnitSubdistModifyLines.cpp (line editing), UnitSubdistModifySave.cpp (saving, deleting, printing).

#include "BillForm.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class TFrmSubdist2Modify;
}
class TBillNavigator;
class IBillBrowseForm;

class TFrmSubdist2Modify : public TBillForm {
    Q_OBJECT
public:
    explicit TFrmSubdist2Modify(QWidget* owner);
    ~TFrmSubdist2Modify() override;

    // ---- start-up, settings, closing and header (UnitSubdistModify.cpp) ------------------------------
    void FormShow() override;
    // Sender is the form (every key passes here first) or a header box.
    void HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void HeadRefresh() override;
    void ShowLineDetails(int row) override;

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
    void sgdInputEnter();
    void sgdInputCellsChanged();

    // ---- saving, deleting and printing (UnitSubdistModifySave.cpp) ----------------------------------
    void btnSaveBillClick();
    void btnDeleteBillClick();
    bool FillPrintData();
    void PrintBill(bool direct);

    // ---- what tests read of the state the editing form adds --------------------------------------------
    bool Locked() const { return BillLocked; }
    const QString& AccountSet() const { return AccountSetMark; }

protected:
    TBillStartUp StartUpSwitches() override;
    // The input tax is hidden with the cost columns; the browsing starts in the current period.
    void ApplyOwnSwitches() override;
    // The last bill of the period, as the clerk left the multi-pack box; refused without one. A chain
    // store edits its own department's bills: the name comes with the first bill loaded.
    bool StartBill() override;
    void WriteSettings() override;

private:
    bool BillLocked = false;
    TColor GiftRowColour = 8241578;
    QString AccountSetMark;
    void ConnectHandlers();
    void SetUpLineEntry();
    void SetUpBrowsing();
    // Browsing away from a changed bill asks first; false keeps the bill and its changes.
    bool LeaveBill();
    // The grid, the lines' dates or the waybill differ from the bill as it was loaded.
    bool BillChanged() const;

    // What browsing away would lose: every cell as shown (a typed figure reaches its line only when the
    // row is left, and leaving a row recomputes figures to the same text), the production and expiry
    // dates the shelf-life panel gives a line that no cell shows, and the waybill.
    struct TShownBill {
        QStringList Cells;
        QStringList Dates;
        QString Waybill;
        bool operator==(const TShownBill&) const = default;
    };
    TShownBill ShownBill() const;
    std::optional<TShownBill> FLoadedBill;

    Ui::TFrmSubdist2Modify* ui;
    std::shared_ptr<IBillBrowseForm> FBrowseForm;
    std::shared_ptr<TBillNavigator> FNav;

    friend class TModifyBrowseForm;
};

extern QPointer<TFrmSubdist2Modify> FrmSubdist2Modify;
