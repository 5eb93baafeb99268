#pragma once
// The base of every form that shows a bill in the bill grid (the entry and editing forms, the
// viewer): the state each keeps of its bill and the start-up steps they take alike.

#include "ClientDataSet.h"
#include "Colors.h"
#include "SysmsgInfo.h"
#include "UnitBaseForm.h"
#include "UnitSet.h"
#include "VeyraRecords.h"

#include <QList>
#include <initializer_list>
#include <memory>

class QComboBox;
class TAdvColumnGrid;
class TFZHSClass;
class TRopWin;
class TVeyraClass;

class TBillView : public TFrmBase {
    Q_OBJECT
public:
    explicit TBillView(QWidget* owner);
    ~TBillView() override;

    // ---- the form's state as tests and the host road read it -------------------------------------
    TInCounterRecords& Lines() { return BillLines; }
    TsysmsgInfo& SysInfo() { return FSysInfo; }
    TManufacturerInfo& Supplier() { return FSupplier; }
    bool SeesCosts() const { return CostVisible; }
    bool StartFailed() const { return CreateFailed; }
    TClientDataSet& PacketData() { return cdsPass; }
    TClientDataSet& PrintData() { return cdsPrint; }
    TRopWin* HelpPopup() const { return RopHelp; }
    const QString& InternalSupplier() const { return InternalSupplierCode; }

    // The form's key handler: every key of the form passes it first.
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift) = 0;

    // The form's own master-data and auxiliary-accounting services; the line machinery, the bill loader
    // and tests reach them by these names.
    std::unique_ptr<TVeyraClass> Service;
    std::unique_ptr<TFZHSClass> FAux;

protected:
    // ---- state ---------------------------------------------------------------------------------------
    TInCounterRecords BillLines;
    bool CreateFailed = false;
    bool CostVisible = false;
    // Grid columns hidden because the operator may not see costs: their stored layout stays.
    QList<int> RightHiddenColumns;
    TColor RowColour = 14614267;
    QString InternalSupplierCode;
    QString InternalSupplierName;
    TsysmsgInfo FSysInfo;
    TManufacturerInfo FSupplier;
    TRopWin* RopHelp = nullptr;

    TClientDataSet cdsPass;
    TClientDataSet cdsPrint;
    TClientDataSet CdsMain;
    TClientDataSet CdsTemplate;

    // ---- start-up ------------------------------------------------------------------------------------
    // The row colour, the service on the host for the operator, no lines yet and the system
    // parameters `items`; false once the error is shown when the parameters cannot be read.
    bool StartService(const TSysParamItems& items);
    // False once the user is told that the period has not been carried over yet.
    bool PeriodCarriedOver();
    // Costs are visible unless price control is on and the operator lacks the right to see them.
    bool OperatorSeesCosts() const;
    // Without the right to see costs under price control, `columns` of the grid are hidden and left
    // out of the column chooser. Answers the columns hidden for the right.
    QList<int> HideCostColumns(TAdvColumnGrid* grid, std::initializer_list<int> columns) const;
    // The print templates of `title` into CdsTemplate and their names into `list`; false once the
    // host's error list is shown.
    bool ReadTemplates(const QString& title, QComboBox* list);
};
