#pragma once
// The widget-free part of the order call-up and of the return-price history that the entry and
// editing forms share: which order lines become bill lines and with what figures, and which purchase
// prices the history lists and what taking one does to a line.

#include "ClientDataSet.h"
#include "QuorinMIS_TLB.h"
#include "SysmsgInfo.h"
#include "UnitSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TFZHSClass;
class TVeyraClass;

// What the import needs of the form.
struct TOrderImportEnv {
    TVeyraClass* Service = nullptr;
    TFZHSClass* FAux = nullptr; // batch switch and the auxiliary values of a line
    TsysmsgInfo SysInfo;
    // The supplier's last purchase price of the goods when above 0, else the default.
    std::function<double(const QString& goods, const QString& supplier, double defaultPrice)>
        LastPurchasePriceOr;
};

// Appends a bill line for every order line of `orderLines` (the order's lines as the host returns
// them, loaded) that passes the checks, filled as line entry fills a line; every order line left out
// adds "订单第n行 goods name：reason" to `skipped`. Answers the number of lines appended.
int FillLinesFromOrder(TClientDataSet& orderLines, const QString& orderDept, const TOrderImportEnv& env,
                       TInCounterRecords& lines, QStringList& skipped);

// ---- return-price history ------------------------------------------------------------------------

struct TPriceHistoryItem {
    QString Date;     // YYYY-MM-DD
    QString Price;    // the price without tax, as its shortest decimal text
    QString TaxPrice; // with tax, "0.00"
};

// The history panel's state for the one line it was opened for.
class TReturnPriceHistory {
public:
    void OpenFor(TInCounterRecord* line) {
        FLine = line;
        FItems.clear();
        FMaxPrice = 0;
    }
    void Close() { FLine = nullptr; }
    TInCounterRecord* Line() const { return FLine; }
    // A row change closes the panel unless the new row shows the line it was opened for.
    bool StaysOpenFor(const TInCounterRecord* line) const { return FLine && FLine == line; }

    // The command of the history query for the line's goods.
    QString Command(const QString& period, const QString& supplier, int months) const;
    // Asks the host; false with the error list in `errors` when the call fails. A history without rows
    // keeps the items listed before. The packet is loaded into `rows` when given.
    bool Query(const ICoorDisp& server, const QString& period, const QString& supplier, int months,
               QVariant& errors, TClientDataSet* rows = nullptr);
    // Each distinct price once, with the date of its first row, in the order of the rows.
    void TakeRows(TClientDataSet& rows);
    const QList<TPriceHistoryItem>& Items() const { return FItems; }
    double MaxPrice() const { return FMaxPrice; }
    // The line takes the price: FGjdj, and FHsdj with its tax rate (unrounded).
    void TakePrice(double price);

private:
    TInCounterRecord* FLine = nullptr;
    QList<TPriceHistoryItem> FItems;
    double FMaxPrice = 0;
};
