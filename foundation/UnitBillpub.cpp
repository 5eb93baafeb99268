/*
 * Routines shared by bill forms, in two groups. The grid-cursor routines test a column by moving
 * the cursor onto it and opening the editor (probeEditable), so testing changes the grid's current
 * column and editor state; IsLastEditableCol and a row with no editable cell put the column back
 * afterwards. The line-amount routines derive a bill line's figures: CalcLineAmounts picks a path
 * by the figure that changed, converts between prices with and without tax through
 * ConvertTaxPrice, and rounds amounts to two places with RoundHalfUp.
 */
#include "UnitBillpub.h"

#include "AdvColumnGrid.h"
#include "SysUtils.h"
#include "global.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// The split is at the first blank, so the name may itself hold blanks. Example: "  01 Green tea "
// gives "01" for 0 and "Green tea" for 1. A text with no blank gives an empty code and the whole
// text as the name.
QString PartOfCodeName(const QString& s, int which) {
    const QString text = Trim(s);
    const int blank = int(text.indexOf(QLatin1Char(' ')));
    switch (which) {
    case 0:
        return blank < 0 ? QString() : text.left(blank);
    case 1:
        return blank < 0 ? text : text.mid(blank + 1);
    default:
        return QString();
    }
}

// ---- Grid cursor ------------------------------------------------------------------------------------

namespace {

// A hidden column is never editable, so the cursor never lands in a hidden cell.
bool isCandidate(TAdvColumnGrid* grid, int col) {
    const TGridColumnItem* item = grid->Columns()[col];
    return !item->Fixed() && item->Visible();
}

// Puts the cursor on the column and opens the editor; true when the cell can be edited.
bool probeEditable(TAdvColumnGrid* grid, int col) {
    if (!isCandidate(grid, col) || !grid->SetCol(col))
        return false;
    // The editor is opened before the read-only test, so a column that answers false can still be
    // left as the current column.
    grid->SetEditorMode(true);
    return !grid->Columns()[col]->ReadOnly() && grid->EditorOpen();
}

} // namespace

bool IsLastEditableCol(TAdvColumnGrid* grid) {
    if (!grid->isVisible())
        return false;
    const int start = grid->Col();
    bool last = true;
    for (int col = start + 1; col < grid->ColCount(); ++col) {
        if (!isCandidate(grid, col))
            continue;
        if (probeEditable(grid, col)) {
            last = false;
            break;
        }
    }
    // Probing moved the cursor, so it is put back on the column it started from.
    grid->SetCol(start);
    return last;
}

void SkipReadOnlyCols(TAdvColumnGrid* grid) {
    // The lower limit of 0 keeps a current column of -1 from indexing the columns. The cursor
    // moves only; no editor is opened.
    for (int col = std::max(grid->Col(), 0); col < grid->ColCount(); ++col) {
        if (isCandidate(grid, col) && !grid->Columns()[col]->ReadOnly()) {
            grid->SetCol(col);
            return;
        }
    }
}

void FocusNextEditableCell(TAdvColumnGrid* grid, int startCol) {
    if (!grid->isVisible() || startCol >= grid->ColCount())
        return;
    const int start = grid->Col();
    bool any = false;
    // The first pass checks the whole row for any editable cell. When it finds one, the cursor is
    // left on that cell until the second pass moves it.
    for (int col = 0; col < grid->ColCount() && !any; ++col)
        any = probeEditable(grid, col);
    if (!any) {
        grid->SetCol(start);
        return;
    }
    for (int col = std::max(startCol, 0); col < grid->ColCount(); ++col)
        if (probeEditable(grid, col))
            return;
    // past the end of the row
    if (grid->Row() == grid->RowCount() - 2)
        grid->AppendInputRow();
    // The cursor goes to the first visible, non-fixed column and then right, past read-only
    // columns, before moving down one row.
    for (int col = 0; col < grid->ColCount(); ++col) {
        if (isCandidate(grid, col)) {
            grid->SetCol(col);
            break;
        }
    }
    SkipReadOnlyCols(grid);
    grid->SetRow(grid->Row() + 1);
}

// ---- Line amounts -----------------------------------------------------------------------------------

double Round2(double v) {
    // The result depends on how FormatFloat rounds, not on RoundHalfUp.
    return StrToFloat(FormatFloat(QStringLiteral("0.00"), v));
}

// Trace for 2.345 with 2 decimals: the text is "2.345", the dot is at 1 and d = 3. Since d > 2 and
// the text ends in 5, the value is nudged up before to_chars formats it to two places. The sign is
// taken off first and put back afterwards, so -2.345 rounds as 2.345 and then becomes negative,
// and a result of 0 stays 0.
double RoundHalfUp(quint16 decimals, double x) {
    const bool negative = x < 0;
    double value = std::fabs(x);
    // a value whose decimal text ends in 5 beyond the places kept is nudged up, so that 2.345 (stored
    // as 2.34499999...) rounds as it reads
    const QString text = FloatToStr(value);
    const int dot = int(text.indexOf(QLatin1Char('.')));
    // d counts the digits after the dot. A text with no dot counts all its digits, so a whole
    // number ending in 5 is nudged too, by too little to change its rounding.
    const int d = dot < 0 ? int(text.size()) : int(text.size()) - 1 - dot;
    if (text.endsWith(QLatin1Char('5')) && d > decimals)
        value += StrToFloat(QStringLiteral("0.") + ZeroPad(d + 2, false, 1));
    char buf[400];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, int(decimals));
    // If formatting fails, the value is returned unrounded (nudge included).
    double result = ec == std::errc() ? StrToFloat(QString::fromLatin1(buf, int(end - buf))) : value;
    if (negative && result != 0)
        result = -result;
    return result;
}

namespace {

[[noreturn]] void divisionByZero() {
    throw EZeroDivide(QStringLiteral("Floating point division by zero"));
}

double divide(double a, double b) {
    // A zero divisor raises EZeroDivide instead of yielding an infinity or NaN that would spread
    // into the line's figures.
    if (b == 0)
        divisionByZero();
    return a / b;
}

double r2(double v) {
    return RoundHalfUp(2, v);
}

} // namespace

double ConvertTaxPrice(bool removeTax, double price, double taxRate) {
    // Example: at a rate of 0.17, a price of 117 with tax gives 100 without, and 100 without tax
    // gives 117 with.
    return removeTax ? divide(price, 1 + taxRate) : price * (1 + taxRate);
}

bool SplitPackages(double& whole, double& qty, double ratio) {
    if (ratio <= 1)
        return true;
    // trunc rounds toward zero, so both parts keep the quantity's sign. Example: qty 25 at ratio
    // 12 gives whole 2 and loose 1, and -25 gives -2 and -1. A ratio of 1 or less leaves both
    // untouched and returns true.
    const double w = std::trunc(qty / ratio);
    const double loose = qty - w * ratio;
    if (!std::isfinite(w) || !std::isfinite(loose))
        return false;
    whole = w;
    qty = loose;
    return true;
}

double TotalQuantity(double ratio, double whole, double loose) {
    if (whole == 0 && loose == 0)
        return 0;
    return whole * ratio + loose;
}

bool CalcLineAmounts(TLineAmountRec& rec) {
    if (rec.AmountsOnly) {
        rec.Qty = 0;
        rec.Price = 0;
        rec.TaxPrice = 0;
    }
    // a unit price was typed (or comes from its amount): the other price follows by the tax rate and
    // both amounts from the quantity
    const auto fromUnitPrice = [&](double& price, double amount, double& otherPrice, bool removeTax) {
        if (price == 0) {
            if (amount == 0)
                return false;
            price = divide(amount, rec.Qty);
        }
        otherPrice = ConvertTaxPrice(removeTax, price, rec.TaxRate);
        rec.Amount = r2(rec.Price * rec.Qty);
        rec.TaxAmount = r2(rec.TaxPrice * rec.Qty);
        return true;
    };
    // an amount was typed (or comes from its price) and stays as typed; a negative amount turns into a
    // positive price and a negative quantity
    const auto fromAmount = [&](double& amount, double& price, double& otherPrice, double& otherAmount,
                                bool removeTax) {
        // A zero quantity raises even when an amount was typed. Example: Amount -30 with Qty 3
        // gives Price 10 and Qty -3, then TaxPrice 11.7 and TaxAmount -35.1; the amount stays -30.
        if (amount == 0 && price == 0)
            return false;
        if (rec.Qty == 0)
            divisionByZero();
        if (amount == 0)
            amount = r2(price * rec.Qty);
        price = amount / rec.Qty;
        if (price < 0) {
            price = -price;
            rec.Qty = -rec.Qty;
        }
        otherPrice = ConvertTaxPrice(removeTax, price, rec.TaxRate);
        otherAmount = r2(otherPrice * rec.Qty);
        return true;
    };
    switch (rec.ChangedField) {
    case 1:
        // With AmountsOnly the prices were cleared, so a changed price derives nothing and returns
        // true.
        return rec.AmountsOnly || fromUnitPrice(rec.Price, rec.Amount, rec.TaxPrice, false);
    case 2:
        if (!rec.AmountsOnly)
            return fromAmount(rec.Amount, rec.Price, rec.TaxPrice, rec.TaxAmount, false);
        // Example: an amount of 100 at a rate of 0.17 gives a tax amount of 117.
        rec.TaxAmount = r2(ConvertTaxPrice(false, rec.Amount, rec.TaxRate));
        return true;
    case 3:
        return rec.AmountsOnly || fromUnitPrice(rec.TaxPrice, rec.TaxAmount, rec.Price, true);
    case 4:
        if (!rec.AmountsOnly)
            return fromAmount(rec.TaxAmount, rec.TaxPrice, rec.Price, rec.Amount, true);
        rec.Amount = r2(ConvertTaxPrice(true, rec.TaxAmount, rec.TaxRate));
        return true;
    default:
        // A changed quantity recomputes both amounts from the prices, and a zero price gives a
        // zero amount.
        if (!rec.AmountsOnly) {
            rec.Amount = rec.Price != 0 ? r2(rec.Price * rec.Qty) : 0;
            rec.TaxAmount = rec.TaxPrice != 0 ? r2(rec.TaxPrice * rec.Qty) : 0;
        }
        return true;
    }
}
