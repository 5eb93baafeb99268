#pragma once
// TVeyraClass: the master-data and parameter service. One instance per form, created on the host's
// server object; it owns one hidden list view reused by every pick list and one client data set
// reused by every query.

#include "BusinessKinds.h"
#include "ClientDataSet.h"
#include "HostAbi.h"
#include "ModuleContext.h"
#include "SysmsgInfo.h"
#include "VeyraRecords.h"
#include "global.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <variant>

class QWidget;
class TListView;
struct TFlatList;
struct TPlainTreeList;
class QTreeWidgetItem;

// The pick lists of the service, each known to the accept routine by its word (ListKindWord). Beside
// the lists the service opens, the accept knows the kinds of lists a caller may add.
enum class TListKind {
    None,
    // the lists of the bill forms
    Manufacturer,
    Department,
    Goods,
    MorePack,
    Reason,
    Spph,
    Zm,
    // the further lists of the service
    GoodsClass,
    GoodsClassById,
    Storage,
    Exhibit,
    DeptClass,
    District,
    DjDeptClass,
    Client,
    ClientClass,
    ChannelFee,
    CheckArea,
    MultiGoods,
    // kinds no list of the service opens
    Hsda,
    Hsmxda,
    Employee,
    PdDjh,
    Km,
    Zy,
    Jsfs,
    Sfwl,
    Dyccy,
    Ypjx,
    Dycl,
    Emulant,
    Mdkh,
    Jkfs,
    Zjrzxm,
    OperationGroup,
    Diversity,
    Cwid,
    Spsx,
    Hsdwda,
    Spstorage,
    Gysdz,
    Paymode,
    ClientClassPlain,
    JobStorage,
    Payinout,
    Jsfksp,
    TDspdh,
    WhShdh,
    Tdda,
    PPda,
    Period,
    Khjyzedszkh1,
    Khjyzedszzq,
    Area,
    Flag,
    Yhdqm,
    GoodsCw,
    Cwda,
    SpGys,
    Zqfa,
};
QString ListKindWord(TListKind kind);
// The kind of a word, compared exactly (letter case included); None for a word no kind has.
TListKind ListKindOfWord(const QString& word);

// What a pick list is asked for. The first members are what the lists share: Mode (the search field and
// type, see the list modes of TVeyraClass), the place of the list view, the Color of its rows, the
// SearchText, EditCtrl (gets the focus back on Esc) and FocusCtrl (gets it once a row is taken). The
// rest belong to the lists named beside them; a list reads none of the others'. Every member has its
// initialiser, so that a caller names only what it sets.
struct TPickListRequest {
    quint8 Mode = 0;
    QWidget* Parent = nullptr;
    int Left = 0;
    int Top = 0;
    int Height = 0;
    int Width = 0;
    QColor Color = QColor(Qt::white);
    QString SearchText{};
    QWidget* EditCtrl = nullptr;
    QWidget* FocusCtrl = nullptr;
    // departments
    QString DeptType{};
    QString Unit{}; // also display items
    QString ControlFlag{};
    // goods, multi-goods
    QString StockDept{};
    bool BaseUnitOnly = false;
    bool ShowOrigin = false;
    // packagings; GoodsCode also sub-codes, batches and warehouses
    int PackagesOnly = 0;
    QString GoodsCode{};
    // batches
    QString Period{};
    QString DeptCode{};
    QString Scope{};
    QString SupplierCode{};
    QString StoreCode{};
    QString StockWarehouse{};
    QString SplitWarehouse{};
    // goods classes; Level and Prefix also department classes and districts
    qint32 ClassId = 0;
    qint32 Level = 0;
    QString Prefix{};
    // display items
    QString Channel{};
    QString BillNo{};
    QString Date{};
    QString DeptUnit{};
};

class TVeyraClass {
public:
    // context: the form's, whose server the service queries; ownerHandle: the form's window, 0 stands
    // for the application's window.
    TVeyraClass(const TModuleContext& context, HWND ownerHandle);
    ~TVeyraClass();
    TVeyraClass(const TVeyraClass&) = delete;
    TVeyraClass& operator=(const TVeyraClass&) = delete;

    // ---- system parameters (UnitVeyraClassParams.cpp) ----------------------------------------------
    // Fills what items asks for from the host and the parameter table. The first failure ends the load:
    // false, with its message in errorText for the caller to show (nothing is shown here).
    bool LoadSystemParams(TsysmsgInfo& info, const TSysParamItems& items, QString& errorText);

    // ---- pick lists ----------------------------------------------------------------------------------
    // The modes the bill forms pass. Supplier mode = 3 x party type + search field (0 code, 1 name,
    // 2 mnemonic), department mode = 2 x department type + search field (0 code, 1 name).
    enum TSupplierListMode : quint8 { smSupplierByCode = 3, smSupplierByName = 4, smSupplierByMnemonic = 5 };
    enum TDepartmentListMode : quint8 { dmAllByCode = 0, dmAllByName = 1 };
    enum TGoodsListMode : quint8 { gmByCode = 0, gmByName = 1, gmByArticleNo = 2, gmByBarcode = 3 };
    enum TReasonListMode : quint8 { rmByCode = 0, rmByMnemonic = 1 };
    enum TBatchListMode : quint8 { pmByBatchNo = 0, pmByProductionDate = 1 };
    enum TSubCodeListMode : quint8 { zmByCode = 0, zmByName = 1 };

    // Each list opens the one list view under the request's Parent at Left/Top (Height and Width 0 keep
    // the list's own size), clears the key fields of `out` and either takes a single row at once or
    // shows the rows; the row the user takes is written into `out`.
    void ShowSupplierList(const TPickListRequest& request, TManufacturerInfo& out);
    // DeptType replaces the mode's type filter; Unit restricts to an accounting unit; ControlFlag to a
    // control flag.
    void ShowDepartmentList(const TPickListRequest& request, TDepartmentInfo& out);
    // StockDept: the department prefix whose stock is shown; BaseUnitOnly: barcodes of the base unit
    // only; ShowOrigin: the origin column.
    void ShowGoodsList(const TPickListRequest& request, TGoodsInfo& out);
    // The packagings of GoodsCode; PackagesOnly 0 adds the base unit as a row of sequence 0.
    void ShowMorePackList(const TPickListRequest& request, TMorePackInfo& out);
    void ShowReasonList(const TPickListRequest& request, TReasonInfo& out);
    // The sub-codes of GoodsCode.
    void ShowSubCodeList(const TPickListRequest& request, TZmInfo& out);
    // Batches of Period, DeptCode and GoodsCode; Scope: "0" store batches, "1" supplier batches, "2"
    // every batch with its quantity, anything else every batch without quantity.
    void ShowBatchList(const TPickListRequest& request, TSpphInfo& out);

    // ---- the further lists (UnitVeyraClassFurtherLists.cpp, UnitVeyraClassGoodsList.cpp) ------------
    // Goods classes of the class table ClassId; Level -1 lists leaves of any level.
    void ShowGoodsClassList(const TPickListRequest& request, TGoodsClassInfo& out);
    // Goods classes of the class table ClassId by code; a Left or Top of 0 keeps the list's place.
    void ShowGoodsClassListById(const TPickListRequest& request, TGoodsClassInfo& out);
    // Warehouses; with a GoodsCode, its stock of the current month per warehouse.
    void ShowWarehouseList(const TPickListRequest& request, TWarehouseInfo& out);
    // Display items of the Channel with their last booked end date; BillNo is left out of the bookings,
    // Date (YYYYMMDD) tells free from booked, Unit and DeptUnit narrow the items.
    void ShowExhibitItemList(const TPickListRequest& request, TExhibitInfo& out);
    // Department classes and districts; a Level other than 0 lists that level under Prefix.
    void ShowDeptClassList(const TPickListRequest& request, TCodeNameInfo& out);
    void ShowDistrictList(const TPickListRequest& request, TCodeNameInfo& out);
    void ShowDjDeptClassList(const TPickListRequest& request, TCodeNameInfo& out);
    void ShowClientList(const TPickListRequest& request, TCodeNameInfo& out);
    void ShowClientClassList(const TPickListRequest& request, TCodeNameInfo& out);
    void ShowChannelFeeList(const TPickListRequest& request, TChannelFeeInfo& out);
    // Stock-taking areas.
    void ShowAreaList(const TPickListRequest& request, TCodeNameInfo& out);
    // The goods list with several rows taken at once, each appended to `chosen` (a goods once).
    void ShowMultiGoodsList(const TPickListRequest& request, TGoodsInfo& out, QList<TGoodsInfo>& chosen);
    // The split-warehouse level ('fgckjb') and the code length of its warehouses; false with errorText.
    bool SplitWarehouseLevel(qint32& codeLength, qint32& level, const QString& period, QString& errorText);
    // The warehouse list's switch for levels up to the split-warehouse level only; off after creation.
    void SetStorageLevelOnly(bool on) { FStorageLevelOnly = on; }
    bool StorageLevelOnly() const { return FStorageLevelOnly; }
    qint32 StorageLevel() const { return FStorageLevel; }

    // Writes the selected row into the open list's out-record, or opens the next level.
    void AcceptListRow(TListView* sender);
    // Writes the selected row as it stands, never opening the next level (Space, when switched on).
    void AcceptListRowAsIs(TListView* sender);
    // Space in a list takes its row as it stands; off after creation.
    void SetSpaceAccepts(bool on) { FSpaceAccepts = on; }
    // The list view's events.
    void OnListKeyDown(TListView* sender, int& key, Qt::KeyboardModifiers shift);
    void OnListDblClick(TListView* sender);
    void OnListExit(TListView* sender);

    // The form's wait: handles events until the service's list is hidden or the service is freed.
    // False when the service was freed meanwhile (then neither it nor its out-records may be used).
    static bool WaitForPickList(TVeyraClass* service);

    // ---- goods and supplier checks, price, packaging and waybill queries (UnitVeyraClassChecks.cpp) --
    // The byte answers: 1 yes, 0 no, 255 not answerable (an error box has been shown).
    static constexpr quint8 CheckFailed = 255;
    // Whether the goods' prefix (the prefix text's last digit as its length, else the length of a
    // level-1 goods code) is mapped to the department.
    quint8 CheckDeptGoods(const QString& goods, const QString& department, const QString& prefix);
    // Whether the supplier delivers the goods; `mode` takes the business mode's name.
    quint8 GetSupplierGoodsMode(const QString& goods, const QString& supplier, QString& mode);
    quint8 IsBundledGoods(const QString& goods);
    // Goods accounted by sales or fresh goods; byKind narrows the listing to the kind's codes.
    // A query that fails answers False; `failed`, when given, tells that case apart.
    bool IsSaleBasedGoods(const QString& goods, const QString& department, bool byKind, int kind,
                          bool* failed = nullptr);
    // Whether the goods' business status (mode 0), its batch's (mode 1: firstCode the batch) or its
    // colour and size variant's (mode 2: firstCode the colour, secondCode the size) allows every kind.
    // Refused and NotChecked set errorText. queryOnly: run the query, leave its rows, test nothing.
    TBusinessAnswer CheckGoodsBusiness(const QString& goods, const QString& department,
                                       const TBusinessKinds& kinds, quint8 mode, const QString& firstCode,
                                       const QString& secondCode, QString& errorText, bool queryOnly = false);
    void GetSubCodeBarcode(const QString& goods, const QString& subCode, QString& barcode);

    // whichPrice 0: the last purchase price, else the highest approved one. 0.0 when the mapping has
    // no single row, -1.0 after an error box.
    double GetSupplierPurchasePrice(const QString& goods, const QString& supplier, int whichPrice);
    // The special purchase price valid on `date` (YYYYMMDD), else defaultPrice.
    double GetSpecialPurchasePrice(const QString& date, const QString& goods, const QString& department,
                                   const QString& supplier, double defaultPrice);
    // Base-unit barcode, shelf life and remark of info.FSpbm; false when the lookup failed.
    bool GetBaseUnitInfo(const QString& period, TMorePackInfo& info);
    // The package of info.FSpbm with the largest ratio above 1; false (info untouched) when none.
    bool GetLargestPack(const QString& period, TMorePackInfo& info);
    // The waybill number when a purchase bill of this or the previous month holds it, else empty;
    // `found` keeps its value when the search fails.
    void FindWaybillNo(const QString& period, const QString& waybill, int purchaseType, QString& found);

    // ---- what the service shows of itself ------------------------------------------------------------
    HWND OwnerHandle() const { return FOwnerHandle; }
    // The server object the service was made on, for the forms' own queries.
    const ICoorDisp& Server() const { return FContext.Server; }
    // The context the service was made with.
    const TModuleContext& Context() const { return FContext; }
    // "SQLSERVER", "DB2" or "ORACLE" as the host reported it.
    const QString& DatabaseKind() const { return FDatabaseKind; }
    // The SQL of that kind, which every query of the service is written in.
    const TDbDialect& Dialect() const { return FDialect; }
    bool IsSqlServer() const { return FDialect.IsSqlServer(); }
    // The one list view of every pick list; nullptr once a form that went first took it with it.
    // The one list view of every pick list, made on first use; nullptr once a form took it down.
    TListView* ListView();
    bool ListOpen() const;
    TListKind ListKind() const { return FList.Kind; }
    // 0: the next list call is a fresh search; above 0: the level it lists.
    int DrillLevel() const { return FList.DrillLevel; }
    // The installation's unit type ("dwlx"), which the business-status check reads.
    const QString& UnitType() const { return FUnitType; }
    void SetUnitType(const QString& unitType) { FUnitType = unitType; }
    // The code length of the level-1 departments; 0 until the department list or the check finds it.
    int Level1CodeLen() const { return FLevel1CodeLen; }
    void SetLevel1CodeLen(int length) { FLevel1CodeLen = length; }

private:
    // The out-record of the open list; the list's kind says which one is set.
    using TListOut =
        std::variant<std::monostate, TManufacturerInfo*, TDepartmentInfo*, TGoodsInfo*, TMorePackInfo*,
                     TReasonInfo*, TSpphInfo*, TZmInfo*, TGoodsClassInfo*, TWarehouseInfo*, TExhibitInfo*,
                     TChannelFeeInfo*, TCodeNameInfo*, TListRecord*>;

    // The state of the one open list: a fresh call of a list starts it anew, a drill-down keeps it.
    struct TOpenList {
        TListKind Kind = TListKind::None;
        int DrillLevel = 0;
        bool ClosePending = false;
        QPointer<QWidget> TargetEdit; // gets the focus back on Esc
        QPointer<QWidget> TargetGrid; // gets the focus once a row is taken
        QString Filter;               // the WHERE fragment of the mode's party or department type
        QString SearchText;           // on a drill-down, the code of the chosen row
        quint8 Mode = 0;
        TListOut Out;
        // kept arguments of the list that opened
        QString UnitFilter;       // department: the accounting unit
        QString GoodsDepartment;  // goods: the department whose stock is shown
        bool GoodsOption = false; // goods: the origin column
        QString ShowStock;        // goods: the stock column's parameter, "1" shows it
        QString ContextCode;      // the goods a list is about
        qint32 ClassId = 0;       // goods classes: the class table
        qint32 ClassLevel = 0;    // goods classes: the level listed, -1 leaves
        QPointer<QWidget> Parent; // goods classes by id: the list's parent
        QStringList ExhibitArgs;  // display items: channel, excluded bill, date, unit, department unit
        QList<TGoodsInfo>* Chosen = nullptr; // multi-goods: the caller's collection
    };

    // Runs one SELECT of the service: FSQL, then FData, loaded into FDataSet. A failed call shows the
    // host's error list (when showErrors) and leaves FDataSet empty; the answer says which happened.
    bool RunServiceQuery(const QString& sql, bool showErrors = true);
    // As RunServiceQuery without showing anything; a refusal raises with the host's error text.
    void QueryOrRaise(const QString& sql);
    void ErrorBox(const QString& text) const;

    template <class T> T& Out() { return *std::get<T*>(FList.Out); }

    // Steps the lists share (UnitVeyraClassLists.cpp).
    void StartList(TListKind kind, QWidget* editCtrl, QWidget* focusCtrl, const QString& searchText,
                   quint8 mode, TListOut out);
    bool ReadCurrentPeriod();
    void PrepareListView(QWidget* parent, const QColor& color);
    void AddListColumn(const QString& caption, int widthInA);
    void SetListWidth(int widthInA);
    void PlaceListView(int left, int top, int height, int width);
    // The lowest level that a code search finds, kept as the level to list; -1 when there is none
    // (or the query failed), 0 after the message for a level of 0 or below.
    int LowestListLevel(const QString& sql);
    bool RunListQuery(const QString& sql);
    void TakeListRowAtOnce();
    void ShowListRows();
    // Runs a list's query and ends the list: no row ends it, a single row that takeSingle accepts
    // is taken at once, any other rows are listed with the texts that rowTexts gives (caption first).
    void ListQueryRows(const QString& sql, const std::function<bool(const TClientDataSet&)>& takeSingle,
                       const std::function<QStringList(const TClientDataSet&)>& rowTexts);
    void EndListWithoutChoice();
    void CloseList();
    void ShowListError(const QString& text);
    // Enter, a double click, or Space with asIs: the selected row, or back to the edit box.
    void ChooseListRow(TListView* sender, bool asIs = false);
    void DrillDown(const QString& code, int level);

    // The steps of the tree and goods lists (UnitVeyraClassTreeLists.cpp, UnitVeyraClassGoodsList.cpp)
    void AcceptSupplierRow(const QString& caption, const QString& name);
    void AcceptDepartmentRow(const QString& caption, const QString& name);
    bool OpenGoodsList(QWidget* parent, const QColor& color, const QString& stockDept, bool showOrigin,
                       bool multi = false);
    QString MultiGoodsSql();
    bool AddChosenGoods(const TClientDataSet& ds);
    bool RunGoodsQuery(bool baseUnitOnly);
    bool TakeSingleGoods(bool baseUnitOnly);
    void ListGoodsRows(bool multi);
    double GetGoodsStock(const QString& period, const QString& deptPrefix, const QString& goodsCode);
    void AcceptGoodsRow(TListView* sender, bool asIs = false);
    void AcceptMorePackRow(TListView* sender);
    // The further lists' steps.
    void ShowPlainTreeList(const TPlainTreeList& list, const TPickListRequest& request, TCodeNameInfo& out);
    void AcceptPlainTreeRow(const TPlainTreeList& list, const QString& caption, const QString& name,
                            bool asIs);
    // The accept of a plain tree list's row; false for a kind that is none.
    bool AcceptPlainTreeKind(TListKind kind, const QString& caption, const QString& name, bool asIs);
    // The drill-down of a plain tree list; false for a kind that is none.
    bool DrillPlainTreeKind(TListKind kind);
    void AcceptFurtherRow(TListView* sender, bool asIs);
    void AcceptRuleRow(TListView* sender, bool asIs);
    static void FillSupplierRow(TManufacturerInfo& m, const TClientDataSet& ds);
    // The goods row of the list's current item looked up as the goods list does; false when none.
    bool LookUpGoodsRow(QTreeWidgetItem* item, bool barcodeMode);
    void AcceptMultiGoods(TListView* sender);
    // A flat list of three texts (UnitVeyraClassFlatLists.cpp): `fields` are the out-record's, cleared
    // first and filled from a single row.
    void ShowFlatList(const TFlatList& list, const TPickListRequest& request, TListOut out,
                      const std::array<QString*, 3>& fields, const QString& sql);

    HWND FOwnerHandle = 0;
    QString FCurrentPeriod;
    std::unique_ptr<TClientDataSet> FDataSet;
    QVariant FSQL;
    QVariant FData;
    TModuleContext FContext;
    bool FSpaceAccepts = false;
    bool FStorageLevelOnly = false;
    qint32 FStorageLevel = 0;
    QString FDatabaseKind;
    // The dialect of every query the service builds: SQL Server's for "SQLSERVER", else the other one.
    TDbDialect FDialect;
    QString FUnitType;
    int FLevel1CodeLen = 0;
    TOpenList FList;
    // Created hidden, parented by the first list that opens.
    std::unique_ptr<TListView> FListView;
    bool FListViewGone = false;
};
