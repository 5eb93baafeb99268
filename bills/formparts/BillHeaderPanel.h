#pragma once
// The bill header of the entry and editing forms and the viewer: department, supplier, waybill and
// internal supplier, with the bill number, period, posting date and maker. Its boxes keep the object
// names of the forms' design; the routines on them are alike in every form.

#include "HostAbi.h"
#include "SysmsgInfo.h"
#include "UnitBillPacket.h"
#include "VeyraRecords.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class TClientDataSet;
class TVeyraClass;

// What Enter in a header box works on: the pick lists and the waybill check act only while the bill
// has no lines.
struct TBillHeaderParties {
    TVeyraClass* Service = nullptr;
    HWND Owner = 0;
    const TsysmsgInfo* Info = nullptr;
    TDepartmentInfo* Department = nullptr;
    TManufacturerInfo* Supplier = nullptr;
    int LineCount = 0;
    std::function<void()> Refresh; // the form's HeadRefresh
    QWidget* ListParent = nullptr; // the input panel the pick lists open on
    QWidget* Grid = nullptr;       // where the focus goes after a supplier is taken
};

QString HeaderBoxText(const QWidget* box);

class TBillHeaderPanel : public QWidget {
    Q_OBJECT
    // The viewer lays the same boxes out in a design of its own, every box read-only.
    Q_PROPERTY(TDesign Design READ Design WRITE setDesign)
public:
    enum TDesign { BillFormDesign, ViewerDesign };
    Q_ENUM(TDesign)

    explicit TBillHeaderPanel(QWidget* parent = nullptr);
    ~TBillHeaderPanel() override;

    QLineEdit* edtRzrq() const;
    QLineEdit* edtMonth() const;
    QLineEdit* edtdjh() const;
    QLineEdit* edtbmbm() const;
    QLineEdit* edtbmmc() const;
    QLineEdit* edtGysbm() const;
    QLineEdit* edtGyszjf() const;
    QLineEdit* edtnbgysbm() const;
    QLineEdit* edtnbgysmc() const;
    QLineEdit* edtYhdh() const;
    QPlainTextEdit* meoGysmc() const;
    QWidget* pnlLeft() const;
    QWidget* pnlRight() const;

    TDesign Design() const { return FDesign; }
    // Set once, before the form is shown; the boxes of the design set before go.
    void setDesign(TDesign design);

    // Left part at the top left, right part at the right edge of `width`; the header as high as its
    // left part.
    void Place(int width);
    // Nothing typed is longer than what the save stores.
    void LimitTexts(const TClientDataSet& packet);
    // The boxes whose focus changes refresh the header and whose keys the header handles.
    bool IsHeaderBox(const QObject* o) const;
    // The bill loaded onto the form (viewer or editing form), from its first line: the header boxes,
    // the maker in `maker` and the supplier record; the form sets its department record itself.
    void ShowLoaded(const TInCounterRecord& first, const QString& billNo, const QString& internalCode,
                    const QString& internalName, QLineEdit* maker, TManufacturerInfo& supplier) const;
    // Period, posting date and maker; unit type "02" fixes the department. False when the unit type
    // does no substitute distribution.
    bool ShowStart(const TsysmsgInfo& info, TDepartmentInfo& department);
    // The department (chain units, whose department is not fixed) and supplier as held in the records.
    void ShowParties(const QString& unitType, const TDepartmentInfo& department,
                     const TManufacturerInfo& supplier);
    // The header a save writes into every line: the maker is the operator who saves, on the system
    // date; the posting date is the caller's.
    TBillHeader Read(const TsysmsgInfo& info, const QString& makerCode, const QString& postingDate,
                     const TDepartmentInfo& department, const TManufacturerInfo& supplier) const;
    // Refuses a header that lacks a value: the warning, then the focus in its box. True when refused.
    bool Refuse(HWND owner, const TBillHeader& header) const;
    // Up and down in the boxes (box: the sender's object name in lower case); Esc goes to the grid.
    void MoveFocus(const QString& box, int key, QWidget* grid) const;
    // Enter in the department, supplier or waybill boxes; false for any other box.
    bool Enter(const TBillHeaderParties& p, QWidget* sender);

private:
    void CheckSupplierCleared(const TBillHeaderParties& p);
    void OpenSupplierList(const TBillHeaderParties& p, QWidget* box, quint8 mode, QWidget* panel);
    void OpenDepartmentList(const TBillHeaderParties& p, QWidget* box, quint8 mode);

    // The boxes of the design in use; the labels are the design's alone.
    struct TBoxes {
        QLineEdit *edtRzrq, *edtMonth, *edtdjh, *edtbmbm, *edtbmmc, *edtGysbm, *edtGyszjf, *edtnbgysbm,
            *edtnbgysmc, *edtYhdh;
        QPlainTextEdit* meoGysmc;
        QWidget *pnlLeft, *pnlRight;
    };
    template <class Design> void SetUp();

    TBoxes ui{};
    TDesign FDesign = BillFormDesign;
};
