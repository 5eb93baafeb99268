#pragma once
// Pieces of the two bill-grid forms (entry and editing) that work on components both form resources
// name alike: the grid as designed, the bottom line panel, the shelf-life panel, the layout on resize
// and the arrow keys of the header. Templates over the generated form class, so each form passes its
// own.

#include "AdvColumnGrid.h"
#include "AnsiLengthValidator.h"
#include "BillHeaderPanel.h"
#include "BillLineDetails.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "BillLineState.h"
#include "ClientDataSet.h"
#include "Colors.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StorePricedGoods.h"
#include "SysUtils.h"
#include "UnitBaseForm.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitBillpub.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitSet.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <functional>

// Each widget follows the one before it in the tab order.
void ChainTabOrder(std::initializer_list<QWidget*> widgets);
// Sets the 19 design columns, 32 rows with one fixed row and the footer.
void SetUpBillGrid(TAdvColumnGrid* grid);
// The 19 design columns of a bill grid: text left-aligned, numbers right-aligned.
void AlignBillGridColumns(TAdvColumnGrid* grid);
// The footer of the quantity, amount, tax-amount and input-tax columns shows their sums (masked
// without cost visibility).
void SetBillFooterSums(TAdvColumnGrid* grid, bool costVisible);
// The goods cells of a grid row show the line's codes and name; nothing without a line.
void ShowBillLineCells(TAdvColumnGrid* grid, int row, const TInCounterRecord* line);
void SetGridRowColour(TAdvColumnGrid* grid, int row, TColor colour);
// Gives a tool-bar part of a fixed place the width 0, and moves what stands right of it in its row
// left by its width and gap, so that the bar closes up.
void CloseUpToolbarGap(QWidget* part);
// The header's digit-only boxes take digits and backspace; Enter is never text.
void FilterHeaderChar(bool digitsOnly, QChar& key);
// The most bytes the field of a bill packet stores; 0 when it has no size (or no such field).
int BillFieldSize(const TClientDataSet& packet, const QString& field);
// Each grid column whose text the bill packet stores takes at most the bytes of its field.
void LimitBillGridTexts(TAdvColumnGrid* grid, const TClientDataSet& packet);
// The exit question of a bill form ("你确认要退出" + what + "吗？"); true when the user answers Yes.
// While the bill has lines No is the default, so Esc followed by Enter keeps the bill.
bool ConfirmBillFormExit(QWidget* form, const QString& what, bool hasLines);

// The bill grid's header row is centred; other rows keep their column's alignment.
inline void BillGridAlignment(int row, Qt::Alignment& alignment) {
    if (row == 0)
        alignment = Qt::AlignCenter;
}

// ---- start-up steps both bill forms take, each in its own order and with its own refusals ----------

// The grid's row colour from the colour options, when the scheme is on.
inline void ReadBillRowColour(TColor& rowColour) {
    TColourOptions colours{};
    ReadColourOptions(colours, 4);
    if (colours[0] != 0)
        rowColour = colours[1];
}

// The goods whose purchase price the stores set themselves; False when the host refused the query.
inline bool LoadStorePricedGoods(const ICoorDisp& server, std::unique_ptr<TClientDataSet>& goods) {
    goods = std::make_unique<TClientDataSet>();
    QVariant rows;
    if (!server.RunQuery(StorePricedGoodsSql, rows))
        return false;
    goods->SetData(rows.toByteArray());
    return true;
}

// Costs are visible unless price control is on and the operator lacks the right to see them.
inline bool OperatorSeesCosts(const TModuleContext& context, const TsysmsgInfo& info) {
    return info.FJjkz ? context.Server.CheckUserRight(context.OperatorCode, QStringLiteral("9001")) : true;
}

// A key pressed in a bill form outside its grid: the form's key handler first (the form as sender),
// then the header box's, then the box's character filter. True swallows the key.
struct TBillFormKeys {
    std::function<void(QWidget* sender, int& key, Qt::KeyboardModifiers shift)> KeyDown;
    std::function<void(QWidget* box, QChar& key)> KeyPress;
};
bool RouteBillFormKey(TFrmBase* form, QWidget* box, QKeyEvent* e, const TBillFormKeys& keys);

// A bill form's event filter on its controls: the main panel's resize, a header box's focus change,
// and keys (RouteBillFormKey). True swallows the event.
struct TBillFormEvents {
    QWidget* MainPanel = nullptr;
    std::function<bool(const QObject*)> IsHeaderBox;
    std::function<void()> Resize;
    std::function<void()> HeadRefresh;
    TBillFormKeys Keys;
};
bool FilterBillFormEvent(TFrmBase* form, QObject* watched, QEvent* e, const TBillFormEvents& events);

// Every key of a bill form passes its form key handler first: the grid asks through its key preview,
// the other controls through the form's event filter (`filter`), which also sees the main panel.
void InstallBillFormKeys(TFrmBase* form, QObject* filter, TAdvColumnGrid* grid,
                         std::function<void(int& key, Qt::KeyboardModifiers shift)> formKeyDown);

// Hands the bill grid's events to the line machinery; keys only once the form has its service.
// rowSelected runs when the cursor has moved to another row.
void WireBillGrid(QWidget* form, TAdvColumnGrid* grid, TBillLineEntry& entry, std::function<bool()> ready,
                  std::function<void()> onEnter, std::function<void(int row)> rowSelected = {});

// F5: the batch entry of the current line (UnitFzhsBatchEntry.cpp); storePriced is the form's
// exception to the cost masking of the lines it makes.
void OpenBillBatchEntry(TFZHSClass* aux, std::function<bool(const QString& goods)> storePriced,
                        const TDepartmentInfo& department, const TManufacturerInfo& supplier);
// The OK of the batch entry's progress panel: the form takes input again.
void CloseProgressPanel(QWidget* mainPanel, QWidget* infoPanel);
