#pragma once
// Line entry in a bill grid, shared by the entry and editing forms: the arithmetic and validation of a
// line, the cell rules, the grid keys with the goods, unit, batch, sub-code and reason lookups, and
// inserting and deleting lines. The form lends its switches and panels through TBillLinePolicy; what
// the editing form does differently (bill lock, price control, masking, whole-quantity tolerance,
// history panel) are the policy's hooks.

#include "BillColumns.h"
#include "BillLineState.h"
#include "SysmsgInfo.h"
#include "UnitSet.h"
#include "VeyraRecords.h"

#include <QString>
#include <cmath>
#include <initializer_list>

class QWidget;
class TAdvColumnGrid;
class TFZHSClass;
class TVeyraClass;
struct TPickListRequest;

// Goods that no bill line takes: line entry refuses them, the order import leaves them out.
inline const QString SaleBasedGoodsText = QStringLiteral("该商品为以销计进或生鲜商品，不允许代配!");
inline const QString BundledGoodsText = QStringLiteral("该商品为捆绑商品，不允许操作!");
// The sale-based check shows nothing when its query fails; the bundle check has shown its own box.
inline const QString SaleBasedCheckFailedText = QStringLiteral("取以销计进商品时出错！");
inline const QString BundledCheckFailedText = QStringLiteral("取商品捆绑表时出错！");

// A quantity is whole when cutting its fraction off moves it by no more than the tolerance, so with
// 0.005 the figure 2.004 passes and 1.996 does not.
inline bool IsWholeQuantity(double qty, double tolerance) {
    return std::abs(std::trunc(qty) - qty) <= tolerance;
}

class TBillLinePolicy {
public:
    virtual ~TBillLinePolicy() = default;
    virtual bool CostVisible() const = 0;
    virtual bool StorePriced(const QString& goodsCode) const = 0;
    virtual bool MultiPack() const = 0; // 启用多包装
    virtual bool Sampling() const = 0;  // 抽检 is down
    virtual bool GiftDown() const = 0;  // 赠品 is down
    virtual void SetGiftDown(bool down) = 0;
    virtual int ShelfLifeMode() const = 0;
    virtual bool Showing() const = 0;
    virtual void HideShelfLifePanel() = 0;
    virtual void ShowLineDetails(int row) = 0;
    virtual void ShowTotalQuantity(const QString& text) = 0;
    virtual void SetFooterSums() = 0;
    virtual void MarkLineColour(int row, bool gift) = 0;
    // The shelf-life prompt for a row: false when the cell selection is to end quietly.
    virtual bool PromptShelfLife(int row) = 0;
    // The return-price history of a line that turned negative: true when it opened.
    virtual bool ShowReturnPriceHistory(int row) = 0;
    // Enter in the production-date column: true lets the cursor move on.
    virtual bool ApplyProductionDate(const QString& text, int row) {
        (void)text;
        (void)row;
        return true;
    }

    // Where the editing form differs.
    virtual bool LinesLocked() const { return false; }
    // The refusal of a chosen goods by its class; empty accepts it.
    virtual QString RefuseGoodsClass(const QString& goodsClass) const {
        (void)goodsClass;
        return {};
    }
    // Whether a line that gets another goods keeps its class instead of the goods' class.
    virtual bool KeepsLineClass() const { return false; }
    // Whether the cell selection prompts for the shelf life of the row being left as well.
    virtual bool PromptShelfLifeOnLeave() const { return true; }
    // Whether purchase-price control (the system parameter jjkz) rules the prices of the lines.
    virtual bool PriceControl(bool jjkz) const { return jjkz; }
    // A whole-quantity goods accepts a total this close to a whole number.
    virtual double WholeQtyTolerance() const { return 0; }
    // Whether Enter in the loose-quantity column takes the quantity over; else it only moves on.
    virtual bool TakesQuantityOnEnter() const { return true; }
    // Whether a line is priced alike whatever the cost right: without it only the amount cells are
    // masked, and the hidden price cells keep their values.
    virtual bool PricesAlikeWhateverRight() const { return false; }
    // Whether a chosen batch goods sends the cursor to the first empty of the batch and production-date
    // cells, else to the sub-code; otherwise to the batch cell.
    virtual bool BatchCursorOnFirstEmpty() const { return false; }
    // Whether the goods is store-priced for the return override of the cell rules, which asks the list
    // in both forms, also where StorePriced grants no exception.
    virtual bool StorePricedReturn(const QString& goodsCode) const { return StorePriced(goodsCode); }
};

class TBillLineEntry {
public:
    TBillLineEntry(TBillLinePolicy& policy, TAdvColumnGrid* grid, TInCounterRecords& lines,
                   TLineEntryState& state, const TsysmsgInfo& info, QWidget* owner);

    // Set by the form once it has them.
    TVeyraClass* Service = nullptr;
    TFZHSClass* FAux = nullptr;
    const TDepartmentInfo* Department = nullptr;
    const TManufacturerInfo* Supplier = nullptr;
    QWidget* ListParent = nullptr; // where the pick lists open

    // The records the pick lists fill.
    TGoodsInfo Goods;
    TMorePackInfo Pack;
    TReasonInfo Reason;
    TZmInfo SubCode;
    TSpphInfo Batch;

    // ---- arithmetic and validation -----------------------------------------------------------------
    // Brings the figures of the grid's current row into agreement; a cell that is no number ends the
    // calling event after "录入的数据有误!".
    void RecomputeLine();
    bool ValidateLine(int row);
    bool TakeLineQuantity(int row, bool& turnedNegative, bool checkWhole);

    // ---- cell rules --------------------------------------------------------------------------------
    void CanEditCell(int row, int col, bool& canEdit);
    // False when the character may not be typed into the column.
    bool AcceptsChar(int col, QChar ch) const;
    void SelectCell(int col, int row, bool& canSelect);

    // ---- keys and lookups --------------------------------------------------------------------------
    void KeyDown(int& key, Qt::KeyboardModifiers shift);
    void GoodsLookup(int col);
    void RestoreGoodsCells(int startCol);
    bool TakeSubCodeBarcode(int index);
    // The goods just taken on `row` becomes a gift: no purchase price or amount.
    void MarkGift(int row);

    // ---- lines -------------------------------------------------------------------------------------
    void InsertLine();
    void DeleteLine();
    // A new or loaded bill starts line entry afresh.
    void ResetForNewBill() { State.Reset(); }

    bool HasLine(int row) const { return row >= 1 && row <= Lines.Count(); }
    TInCounterRecord* LineOf(int row) const { return Lines.Items(row - 1); }
    int QtyDecimals() const;
    bool PriceControl() const;
    // The quantity the row's whole and loose cells give with the ratio; raises on a cell that is no
    // number.
    double CellsQuantity(int row, double ratio) const;

    TBillLinePolicy& Policy;
    TAdvColumnGrid* Grid;
    TInCounterRecords& Lines;
    TLineEntryState& State;
    const TsysmsgInfo& Info;
    QWidget* Owner;

private:
    bool TryReadNumber(int col, int row, double& value) const;
    double ReadNumber(int col, int row) const;
    // A cell that is no number: one message, the cursor on the cell with its text selected, and the
    // calling event ends.
    [[noreturn]] void RefuseBadNumber(int col, int row);
    void RefuseBadNumbers(int row, std::initializer_list<int> cols);
    void WriteQuantityCells(int row, const TInCounterRecord& line, double qty);
    bool RefuseLine(const QString& text, int col);
    int QtyColumn(const TInCounterRecord& line) const;
    void SetUnitByPackRule(TInCounterRecord& line, int row, bool viaPackageBarcode,
                           const TMorePackInfo* largest, const TMorePackInfo* base);
    int ListTop() const;
    int ColumnsLeft(int lastCol) const;
    // A pick list under the current row from `left`, the grid keeping the focus.
    TPickListRequest ListRequest(quint8 mode, int left, const QString& searchText) const;
    bool WaitForList();
    void BatchLookup();
    void SubCodeLookup(int col);
    void PackLookup();
    void ReasonLookup(int col);
    bool CheckBusiness(TInCounterRecord& line, double direction);
    bool IsChainUnitType() const;
    int LastVisibleCol() const;
    void AdvancePastLastLine(int row);
};
