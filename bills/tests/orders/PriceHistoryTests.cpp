// The return-price history: what it lists and what taking a price does to its line.

#include "UnitOrderImport.h"

#include "PacketBuilder.h"

#include <gtest/gtest.h>

namespace {

// The history rows of the host's answer, in its order.
void Take(TReturnPriceHistory& h, const QList<QVariantList>& rows) {
    TClientDataSet ds;
    // Builds a packet with the four history columns, in the order the rows give their values.
    ds.SetData(MakePacket({"f_zdrq", "f_djh", "f_gjdj", "f_hsgjdj"}, rows));
    h.TakeRows(ds);
}

TEST(PriceHistory, ListsEachPriceOnceWithTheDateOfItsFirstRow) {
    TInCounterRecord line;
    line.FSl = 0.13;
    TReturnPriceHistory h;
    h.OpenFor(&line);
    // The rows are newest first. The price 5 appears twice and is listed once, with the date of
    // its first row, 20240310, shown as 2024-03-10.
    Take(h, {{"20240310", "3", 5.0, 5.65}, {"20240302", "2", 5.0, 5.65}, {"20240201", "9", 6.0, 6.78}});
    ASSERT_EQ(h.Items().size(), 2);
    EXPECT_EQ(h.Items()[0].Date, "2024-03-10");
    // Prices are shown without trailing zeros, so 5.0 is listed as 5.
    EXPECT_EQ(h.Items()[0].Price, "5");
    EXPECT_EQ(h.Items()[0].TaxPrice, "5.65");
    EXPECT_EQ(h.Items()[1].Price, "6");
    EXPECT_DOUBLE_EQ(h.MaxPrice(), 6);

    h.TakePrice(h.MaxPrice());
    EXPECT_DOUBLE_EQ(line.FGjdj, 6);
    // Taking a price sets both the line's price and its tax-inclusive price, which uses the line's
    // FSl: 6 × (1 + 0.13).
    EXPECT_DOUBLE_EQ(line.FHsdj, 6 * 1.13);

    Take(h, {});
    EXPECT_EQ(h.Items().size(), 2) << "a history without rows keeps the list";

    Take(h, {{"20240310", "3", 0.0, 0.0}, {"20240302", "2", -1.0, -1.13}});
    // Prices of 0 or below never raise the maximum above 0.
    EXPECT_DOUBLE_EQ(h.MaxPrice(), 0) << "no price above 0: the highest taken is 0";
}

TEST(PriceHistory, ActsOnlyOnTheLineItWasOpenedFor) {
    TInCounterRecord a, b;
    TReturnPriceHistory h;
    EXPECT_FALSE(h.StaysOpenFor(&a));
    h.OpenFor(&a);
    EXPECT_TRUE(h.StaysOpenFor(&a));
    EXPECT_FALSE(h.StaysOpenFor(&b));
    // The command is the period, the supplier, the line's goods code, the months and 5. It is
    // built from the line at call time, so it changes once the goods code is set.
    EXPECT_EQ(h.Command("202403", "101", 3), "202403\t101\t\t3\t5");
    a.FSpbm = "010001";
    EXPECT_EQ(h.Command("202403", "101", 3), "202403\t101\t010001\t3\t5");
    h.Close();
    // TakePrice after Close leaves the line unchanged.
    h.TakePrice(9);
    EXPECT_DOUBLE_EQ(a.FGjdj, 0) << "a closed history changes no line";
}

} // namespace
