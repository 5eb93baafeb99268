#pragma once
// Routines every bill form shares: moving the cursor of a bill grid to the next cell the user may edit,
// and the money arithmetic of one bill line.

#include <QString>

class TAdvColumnGrid;

// The money figures of one bill line, completed in place by CalcLineAmounts.
struct TLineAmountRec {
    double Qty = 0;           // quantity in base units; negative on a return line
    double Price = 0;         // unit price without tax
    double Amount = 0;        // amount without tax
    double TaxPrice = 0;      // unit price with tax
    double TaxAmount = 0;     // amount with tax
    double TaxRate = 0;       // as a fraction (0.17 for 17 %)
    bool AmountsOnly = false; // only Amount and TaxAmount are related; Qty and the prices are cleared
    qint32 ChangedField =
        0; // the figure the user changed: 1 Price, 2 Amount, 3 TaxPrice, 4 TaxAmount, else Qty
};

// Off: a derived unit price is multiplied by the quantity unrounded; the saves read it for the input tax.
constexpr bool RoundPriceFirst = false;

// One part of a text made of a code, a blank and a name: Which 0 the code, 1 the name.
QString PartOfCodeName(const QString& s, int which);

// True when no column right of the current one can be edited; False on a grid that is not showing.
// Like the two routines below it tests a column by putting the cursor on it and opening the editor.
bool IsLastEditableCol(TAdvColumnGrid* grid);
// Moves the cursor right, from the current column on, to the first column that is not read-only.
void SkipReadOnlyCols(TAdvColumnGrid* grid);
// Moves the cursor to the next cell of the current row that can be edited, from startCol on; past the
// last one to the first editable column of the next row, appending an input row above the footer first
// when the current row is the last one. A row where no cell can be edited keeps the cursor.
void FocusNextEditableCell(TAdvColumnGrid* grid, int startCol);

// x rounded to `decimals` places, a half away from zero as the number reads in decimal (2.345 gives 2.35).
double RoundHalfUp(quint16 decimals, double x);
// An amount as it is shown and stored: formatted with "0.00" and read back.
double Round2(double v);
// The price without tax (removeTax) or with tax; raises EZeroDivide for a tax rate of -1.
double ConvertTaxPrice(bool removeTax, double price, double taxRate);
// Splits a quantity in base units into whole packages and loose units when ratio > 1; False when the
// figures are not finite numbers, with both left as they were.
bool SplitPackages(double& whole, double& qty, double ratio);
// The quantity in base units of whole packages and loose units.
double TotalQuantity(double ratio, double whole, double loose);
// Derives the other figures of a line from the one the user changed. False, with nothing changed,
// when that figure and the one it would come from are both 0; EZeroDivide when a price would be
// divided by a zero quantity.
bool CalcLineAmounts(TLineAmountRec& rec);
