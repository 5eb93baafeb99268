#pragma once
// TVeyraClass: the master-data and parameter service. One instance per form, created on the host's
// server object; it owns one hidden list view reused by every pick list and one client data set
// reused by every query.

#include "ClientDataSet.h"
#include "HostAbi.h"
#include "QuorinMIS_TLB.h"
#include "VeyraRecords.h"
#include "SysmsgInfo.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;
class TListView;

class TVeyraClass {
public:
    // ownerHandle: the form's window; 0 stands for the application's window.
    TVeyraClass(const ICoorDisp& server, HWND ownerHandle);
    ~TVeyraClass();
    TVeyraClass(const TVeyraClass&) = delete;
    TVeyraClass& operator=(const TVeyraClass&) = delete;

    // Runs one SELECT of the service: FSQL, then FData, loaded into FDataSet. A failed call shows the
    // host's error list (when showErrors) and leaves FDataSet empty; the answer says which happened.
    bool RunServiceQuery(const QString& sql, bool showErrors = true);
    bool IsSqlServer() const { return FDatabaseKind == QLatin1String("SQLSERVER"); }
    bool IsDb2() const { return FDatabaseKind == QLatin1String("DB2"); }

    // ---- state of the service ----------------------------------------------------------------------
    HWND FOwnerHandle = 0;
    QString FListKind;
    int FDrillLevel = 0;
    QString FCurrentPeriod;
    bool FClosePending = false;
    QPointer<QWidget> FTargetEdit;
    QPointer<QWidget> FTargetGrid;
    std::unique_ptr<TClientDataSet> FDataSet;
    QString FFilter;
    QString FSearchText;
    QVariant FSQL;
    QVariant FData;
    ICoorDisp FServer;
    bool FSpaceAccepts = false;
    QString FDatabaseKind;
    QString FUnitType;
    int FLevel1CodeLen = 0;

    // ---- per-list state: out-records (owned by the forms), modes and kept arguments ------------------
    TManufacturerInfo* FSupplierOut = nullptr;
    quint8 FSupplierMode = 0;
    TDepartmentInfo* FDepartmentOut = nullptr;
    quint8 FDepartmentMode = 0;
    QString FUnitFilter;
    TGoodsInfo* FGoodsOut = nullptr;
    quint8 FGoodsMode = 0;
    bool FGoodsOption = false;
    QString FGoodsDepartment;
    QString FShowStock;
    TMorePackInfo* FMorePackOut = nullptr;
    QString FContextCode;
    TReasonInfo* FReasonOut = nullptr;
    quint8 FReasonMode = 0;
    TSpphInfo* FBatchOut = nullptr;
    quint8 FBatchMode = 0;
    TZmInfo* FSubCodeOut = nullptr;
    quint8 FSubCodeMode = 0;

    // The one list view of every pick list; created hidden, parented by the first list that opens.
    std::unique_ptr<TListView> FListView;

    // ---- system parameters (UnitVeyraClassParams.cpp) ----------------------------------------------
    // Fills what items asks for from the host and the parameter table. The first failure ends the load:
    // false, with its message in errorText for the caller to show (nothing is shown here).
    bool LoadSystemParams(TsysmsgInfo& info, const TSysParamItems& items, QString& errorText);
    // Sets the module-wide SQL dialect words for a database kind; any other text changes nothing.
    static void SetDialectFromKind(const QString& kind);

    // ---- pick lists (UnitVeyraClassLists.cpp) ------------------------------------------------------

    // ---- goods and supplier checks, price, packaging and waybill queries (UnitVeyraClassChecks.cpp) --
};
