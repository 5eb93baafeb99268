#pragma once
// The tools of a bill form that work on the current line beside line entry: the shelf-life panel
// opened by hand, the production-date check of the grid, sampling mode and the return-price history
// panel. The entry and editing forms both drive them; each hands over its own controls.

#include "UnitOrderImport.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;
class TBillLineEntry;
class TListView;

struct TBillPanelControls {
    QWidget* ShelfLifePanel = nullptr; // pnlBzqInput
    QSpinBox* Year = nullptr;
    QSpinBox* Month = nullptr;
    QSpinBox* Day = nullptr;
    QLabel* ShelfLife = nullptr;         // LblBzq
    QLineEdit* ExpiryEdit = nullptr;     // edtdqrq_
    QComboBox* DateMode = nullptr;       // cmbRqkz: 0 a typed date is the production date, 1 the expiry date
    QAbstractButton* Sampling = nullptr; // btnCj
    QLineEdit* Waybill = nullptr;        // edtYhdh
    QWidget* HistoryPanel = nullptr;     // Pnlthlsjj; absent where a form has no history
    QSpinBox* Months = nullptr;          // edtjjmon
    TListView* HistoryList = nullptr;    // Lvlsjj
};

class TBillLinePanels : public QObject {
public:
    TBillLinePanels(TBillLineEntry& entry, const TBillPanelControls& controls);

    // ---- shelf life --------------------------------------------------------------------------------
    void btnbzqClick();
    void pnlBzqInputExit();
    // Enter in the day box.
    void TakeShelfLifeDate();
    // Enter in the production-date column: true lets the cursor move on.
    bool ApplyProductionDate(const QString& text, int row);

    // ---- sampling ----------------------------------------------------------------------------------
    void btnCjClick();

    // ---- return-price history ----------------------------------------------------------------------
    // Opens the panel for the line of `row`, its month box focused.
    bool ShowReturnPriceHistory(int row);
    // The cursor is about to enter `row`: the panel closes unless the row shows its line.
    void RowSelected(int row);
    void HideHistory();
    void edtjjmonKeyDown(int key);
    void TakeListedPrice();
    const TReturnPriceHistory& History() const { return FHistory; }
    // Receives the history packet.
    TClientDataSet* HistoryRows = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void HideShelfLifePanel();
    // The history's line when it is still the current row's line; else the panel closes.
    TInCounterRecord* HistoryLine();
    void TakePrice(double price, bool rounded);

    TBillLineEntry& Entry;
    TBillPanelControls C;
    TReturnPriceHistory FHistory;
    bool FHiding = false; // the panel is hidden in code: its focus loss is no exit
};
