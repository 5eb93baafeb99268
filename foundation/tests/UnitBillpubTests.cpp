/*
 * Checks the bill-line arithmetic and grid helpers: decimal rounding, tax-inclusive prices,
 * splitting a quantity into whole packages, recomputing a line from whichever figure changed,
 * splitting a code-and-name text, and moving the edit cursor of a bill grid. The arithmetic cases
 * are value tables, each traced through one call. The grid cases build a shown TAdvColumnGrid with
 * a floating footer and watch where the cursor and the OnSelectCell events go.
 */
#include "UnitBillpub.h"

#include "AdvColumnGrid.h"
#include "SysUtils.h"

#include <cmath>
#include <gtest/gtest.h>

// Half rounds away from zero by the decimal digits as written: 2.345 and 1.005 are stored a little
// below their half, yet round up to 2.35 and 1.01, while 2.344999 goes down. A negative value that
// rounds to zero comes back as +0, not -0.
TEST(UnitBillpub, RoundHalfUpRoundsAsTheNumberReads) {
    const struct {
        quint16 decimals;
        double x, expected;
    } cases[] = {{2, 2.345, 2.35},    {2, -2.345, -2.35}, {2, 1.005, 1.01}, {0, 2.5, 3},
                 {2, 2.344999, 2.34}, {4, 0, 0},          {2, 0.125, 0.13}, {3, 10.0005, 10.001}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfUp(c.decimals, c.x), c.expected) << c.decimals << " " << c.x;
    EXPECT_FALSE(std::signbit(RoundHalfUp(2, -0.001)));
}

TEST(UnitBillpub, TaxPricesPackagesAndQuantities) {
    // Without the flag the price gains the tax (10 × 1.17 = 11.7); with it the tax is taken out
    // (11.7 / 1.17 = 10). A rate of -1 makes that divisor zero, which throws EZeroDivide.
    EXPECT_DOUBLE_EQ(ConvertTaxPrice(false, 10, 0.17), 11.7);
    EXPECT_DOUBLE_EQ(ConvertTaxPrice(true, 11.7, 0.17), 10);
    EXPECT_DOUBLE_EQ(ConvertTaxPrice(false, 10, 0), 10);
    EXPECT_THROW(ConvertTaxPrice(true, 10, -1), EZeroDivide);

    const struct {
        double qty, ratio, wholeAfter, qtyAfter;
    } splits[] = {{25, 12, 2, 1}, {-25, 12, -2, -1}, {24, 12, 2, 0}, {25, 1, 7, 25}, {25, 0, 7, 25}};
    for (const auto& s : splits) {
        double whole = 7; // a ratio of 1 or less leaves it alone
        double qty = s.qty;
        EXPECT_TRUE(SplitPackages(whole, qty, s.ratio));
        EXPECT_EQ(whole, s.wholeAfter) << s.qty << " by " << s.ratio;
        EXPECT_EQ(qty, s.qtyAfter) << s.qty << " by " << s.ratio;
    }
    double whole = 7;
    double qty = NAN;
    // A NaN quantity is refused and leaves the whole count untouched.
    EXPECT_FALSE(SplitPackages(whole, qty, 12));
    EXPECT_EQ(whole, 7);

    // The inverse of the split, ratio × whole + rest: 12 × 2 + 1 = 25.
    EXPECT_EQ(TotalQuantity(12, 2, 1), 25);
    EXPECT_EQ(TotalQuantity(12, 0, 0), 0);
    EXPECT_EQ(TotalQuantity(12, -2, -1), -25);
}

TEST(UnitBillpub, CalcLineAmountsDerivesFromTheChangedFigure) {
    // After the five figures come the tax rate, an amounts-only flag and the code of the changed
    // figure: 0 quantity, 1 price, 2 amount, 3 tax price, 4 tax amount, as the case names show.
    struct Case {
        const char* what;
        TLineAmountRec in;
        TLineAmountRec out; // Qty, Price, Amount, TaxPrice, TaxAmount
    };
    // Amounts round to two places and prices stay unrounded: 4 × 2.345 gives 9.38, but the tax
    // price stays 2.74365. The tax amount follows quantity × tax price, so 3 × 2.74365 = 8.23095
    // gives 8.23, where 7.04 × 1.17 would give 8.24. Amounts-only zeroes quantity and prices and
    // keeps or derives only the amounts, as 117 / 1.17 = 100. A negative amount on a positive
    // quantity turns the quantity negative and keeps the price positive. A code outside 1 to 4,
    // here -2, acts like a quantity change.
    const Case cases[] = {
        {"price from amount", {3, 0, 10, 0, 0, 0.17, false, 1}, {3, 10.0 / 3, 10, 3.9, 11.7}},
        {"price typed", {4, 2.345, 0, 0, 0, 0.17, false, 1}, {4, 2.345, 9.38, 2.74365, 10.97}},
        {"price, amounts only", {3, 5, 10, 6, 11, 0.17, true, 1}, {0, 0, 10, 0, 11}},
        {"negative amount makes a return line",
         {5, 0, -50, 0, 0, 0.13, false, 2},
         {-5, 10, -50, 11.3, -56.5}},
        {"amount from price", {2, 1.5, 0, 0, 0, 0.1, false, 2}, {2, 1.5, 3, 1.65, 3.3}},
        {"amount, amounts only", {3, 5, 100, 6, 0, 0.13, true, 2}, {0, 0, 100, 0, 113}},
        {"tax price", {4, 0, 0, 11.7, 0, 0.17, false, 3}, {4, 10, 40, 11.7, 46.8}},
        {"tax price from tax amount", {2, 0, 0, 0, 23.4, 0.17, false, 3}, {2, 10, 20, 11.7, 23.4}},
        {"tax price, amounts only", {3, 5, 10, 6, 11, 0.17, true, 3}, {0, 0, 10, 0, 11}},
        {"tax amount", {2, 0, 0, 0, 23.4, 0.17, false, 4}, {2, 10, 20, 11.7, 23.4}},
        {"tax amount, amounts only", {3, 5, 0, 6, 117, 0.17, true, 4}, {0, 0, 100, 0, 117}},
        {"quantity", {3, 2.345, 1, 2.74365, 1, 0.17, false, 0}, {3, 2.345, 7.04, 2.74365, 8.23}},
        {"quantity without prices", {3, 0, 1, 0, 1, 0.17, false, -2}, {3, 0, 0, 0, 0}},
        {"quantity, amounts only", {3, 5, 10, 6, 11, 0.17, true, 0}, {0, 0, 10, 0, 11}},
    };
    for (const Case& c : cases) {
        TLineAmountRec rec = c.in;
        EXPECT_TRUE(CalcLineAmounts(rec)) << c.what;
        EXPECT_DOUBLE_EQ(rec.Qty, c.out.Qty) << c.what;
        EXPECT_DOUBLE_EQ(rec.Price, c.out.Price) << c.what;
        EXPECT_DOUBLE_EQ(rec.Amount, c.out.Amount) << c.what;
        EXPECT_NEAR(rec.TaxPrice, c.out.TaxPrice, 1e-12) << c.what;
        EXPECT_DOUBLE_EQ(rec.TaxAmount, c.out.TaxAmount) << c.what;
    }
}

// With quantity 3 and the needed figures all zero, each changed figure is refused and the line is
// left as it was.
TEST(UnitBillpub, CalcLineAmountsRefusesMissingFiguresAndZeroQuantities) {
    for (int field : {1, 2, 3, 4}) {
        TLineAmountRec rec{3, 0, 0, 0, 0, 0.17, false, field};
        EXPECT_FALSE(CalcLineAmounts(rec)) << field;
        EXPECT_EQ(rec.Qty, 3) << field;
    }
    const TLineAmountRec zeroQty[] = {{0, 0, 10, 0, 0, 0.17, false, 1},
                                      {0, 2, 10, 0, 0, 0.17, false, 2},
                                      {0, 0, 0, 0, 11.7, 0.17, false, 3},
                                      {0, 0, 0, 1.17, 11.7, 0.17, false, 4}};
    // Each of these must divide an amount or tax amount by a zero quantity, which throws before
    // either amount is written.
    for (TLineAmountRec rec : zeroQty) {
        const TLineAmountRec before = rec;
        EXPECT_THROW(CalcLineAmounts(rec), EZeroDivide) << rec.ChangedField;
        EXPECT_EQ(rec.Amount, before.Amount);
        EXPECT_EQ(rec.TaxAmount, before.TaxAmount);
    }
    // a price is not divided, so a zero quantity just gives zero amounts
    TLineAmountRec rec{0, 2, 5, 0, 0, 0.17, false, 1};
    EXPECT_TRUE(CalcLineAmounts(rec));
    EXPECT_EQ(rec.Amount, 0);
}

// Part 0 is the code and part 1 the name. The expectations show surrounding blanks still giving
// the name, and a text with only a leading blank giving an empty code. Any part past 1, or an
// empty text, gives an empty result.
TEST(UnitBillpub, PartOfCodeName) {
    const QString supplier = QStringLiteral("A01 南方供应商");
    EXPECT_EQ(PartOfCodeName(supplier, 0), QStringLiteral("A01"));
    EXPECT_EQ(PartOfCodeName(supplier, 1), QStringLiteral("南方供应商"));
    EXPECT_EQ(PartOfCodeName(QStringLiteral(" A01 南方供应商 "), 1), QStringLiteral("南方供应商"));
    EXPECT_EQ(PartOfCodeName(QStringLiteral(" A01"), 0), QString());
    EXPECT_EQ(PartOfCodeName(QStringLiteral(" A01"), 1), QStringLiteral("A01"));
    EXPECT_EQ(PartOfCodeName(supplier, 2), QString());
    EXPECT_EQ(PartOfCodeName(QString(), 1), QString());
}

namespace {

// A shown bill grid of 5 columns and 2 input rows above the footer; column 0 read-only, column 3 hidden.
struct BillGrid {
    QWidget form;
    // Parented to form, so it goes with the fixture.
    TAdvColumnGrid* grid = new TAdvColumnGrid(&form);
    // Each OnSelectCell call adds 'col,row', so a test can see every cell the cursor passed
    // through.
    QStringList selected;

    BillGrid() {
        grid->SetColCount(5);
        grid->FloatingFooter().SetVisible(true);
        // Four rows with the footer showing: the expectations treat row 3 as the footer and rows 1
        // and 2 as input rows.
        grid->SetRowCount(4);
        grid->SetEditing(true);
        grid->SetAlwaysShowEditor(true);
        grid->Columns()[0]->SetReadOnly(true);
        grid->Columns()[3]->SetVisible(false);
        grid->resize(400, 200);
        // Shown, since IsLastEditableCol answers false once the form is hidden.
        form.show();
        grid->OnSelectCell = [this](TAdvColumnGrid*, int c, int r, bool&) {
            selected << QStringLiteral("%1,%2").arg(c).arg(r);
        };
    }
};

} // namespace

// The second argument to FocusNextEditableCell is the column the search starts from in the current
// row; hidden and read-only columns, and cells refused by OnCanEditCell, are passed over.
TEST(UnitBillpub, FocusNextEditableCellWalksToTheNextEditableCell) {
    BillGrid b;
    TAdvColumnGrid* g = b.grid;
    g->Columns()[4]->SetReadOnly(true); // editable: columns 1 and 2
    ASSERT_TRUE(g->MoveTo(1, 1));
    EXPECT_FALSE(IsLastEditableCol(g));
    EXPECT_EQ(g->Col(), 1);
    FocusNextEditableCell(g, 2);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_TRUE(IsLastEditableCol(g));
    EXPECT_FALSE(b.selected.contains(QStringLiteral("3,1"))); // never into the hidden column

    // every cell refused: the cursor stays put
    g->OnCanEditCell = [](TAdvColumnGrid*, int, int, bool& can) { can = false; };
    FocusNextEditableCell(g, 1);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 1);
    g->OnCanEditCell = nullptr;

    // past the last editable cell of the row above the footer: a new row, on its first editable column
    ASSERT_TRUE(g->MoveTo(2, 2));
    g->SetCells(2, 3, QStringLiteral("99")); // the footer
    FocusNextEditableCell(g, 5);             // beyond the last column: nothing
    EXPECT_EQ(g->Row(), 2);
    FocusNextEditableCell(g, 3);
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->Cells(2, 4), QStringLiteral("99"));
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(b.selected.last(), QStringLiteral("1,3"));

    b.form.hide();
    EXPECT_FALSE(IsLastEditableCol(g));
}

// Moves right from a read-only column to the first writable one, and stays put when already there.
TEST(UnitBillpub, SkipReadOnlyColsStopsAtTheFirstWritableColumn) {
    BillGrid b;
    TAdvColumnGrid* g = b.grid;
    g->Columns()[1]->SetReadOnly(true);
    ASSERT_TRUE(g->MoveTo(0, 1));
    SkipReadOnlyCols(g);
    EXPECT_EQ(g->Col(), 2);
    SkipReadOnlyCols(g);
    EXPECT_EQ(g->Col(), 2);
}
