#pragma once
// What the bill forms share that more than their base (BillForm) uses: the grid as designed, the grid's
// wiring to line entry and the batch entry with its progress panel (the entry and editing forms), the
// column alignment, the footer sums and the goods cells (the viewer too), the field sizes of the bill
// packet (the base and the header panel) and the switch of the header and line-detail panels' design.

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

// Sets the 19 design columns, 32 rows with one fixed row and the footer.
void SetUpBillGrid(TAdvColumnGrid* grid);
// The 19 design columns of a bill grid: text left-aligned, numbers right-aligned.
void AlignBillGridColumns(TAdvColumnGrid* grid);
// The footer of the quantity, amount, tax-amount and input-tax columns shows their sums (masked
// without cost visibility).
void SetBillFooterSums(TAdvColumnGrid* grid, bool costVisible);
// The goods cells of a grid row show the line's codes and name; nothing without a line.
void ShowBillLineCells(TAdvColumnGrid* grid, int row, const TInCounterRecord* line);
// A panel's children give way to those `setUp` makes from another design; the panel keeps the place
// the form's design gave it.
void ReplaceDesign(QWidget* panel, const std::function<void()>& setUp);
// The most bytes the field of a bill packet stores; 0 when it has no size (or no such field).
int BillFieldSize(const TClientDataSet& packet, const QString& field);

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
