// The detail and summary query's SQL: every mode in both dialects, the goods summary's batch and sub-code
// switches, the user's condition, and the month copies of the range.
#include "BillSearchSqlCases.h"

#include <gtest/gtest.h>

namespace {

using namespace BillSearchCases;

// Checks the SQL of the detail and summary query by comparing, for each case, what built returns
// with what expected returns for the same mode, dialect flag, date range, switches and condition.
// It then looks into the text itself for the month copies of the tables. Each TRange holds a start
// date, an end date and the months it covers, and the number of months sets how many table copies
// the query joins.
const TRange OneMonth{"20240301", "20240315", {"202403"}};
// Three months that run from 2023 into 2024, so the tests can check month order across the year
// end.
const TRange OverYearEnd{"20231120", "20240105", {"202311", "202312", "202401"}};

} // namespace

TEST(BillSearchSql, EveryModeInBothDialectsOverOneMonthAndOverAYearEnd) {
    for (const TRange& r : {OneMonth, OverYearEnd})
        for (bool db2 : {false, true})
            for (int mode = 0; mode < BillSearchModeCount; ++mode)
                EXPECT_EQ(built(mode, db2, r), expected(mode, db2, r))
                    << "mode " << mode << (db2 ? " DB2 " : " SQL Server ") << r.Months.size() << " months";
}

TEST(BillSearchSql, GoodsSummarySwitchesAndTheUserCondition) {
    const QString cond = QStringLiteral("( spda.f_spmc LIKE '%奶%' )");
    for (bool db2 : {false, true}) {
        for (bool batch : {false, true})
            for (bool sub : {false, true})
                EXPECT_EQ(built(1, db2, OverYearEnd, batch, sub), expected(1, db2, OverYearEnd, batch, sub))
                    << batch << sub;
        for (int mode = 0; mode < BillSearchModeCount; ++mode)
            EXPECT_EQ(built(mode, db2, OneMonth, true, true, cond),
                      expected(mode, db2, OneMonth, true, true, cond))
                << "mode " << mode;
    }
}

// One month gives a single table copy with no Union. Three months give two " Union All " joins,
// one between each pair of copies, in ascending month order.
TEST(BillSearchSql, OneMonthIsOneCopyAndMonthsAscendAcrossTheYear) {
    const QString one = built(0, false, OneMonth);
    EXPECT_FALSE(one.contains(QStringLiteral("Union")));
    EXPECT_EQ(one.count(QStringLiteral("tb202403_spgjcb")), 1);
    const QString three = built(3, true, OverYearEnd);
    EXPECT_EQ(three.count(QStringLiteral(" Union All ")), 2);
    const qsizetype a = three.indexOf(QStringLiteral("tb202311_spgjzb"));
    const qsizetype b = three.indexOf(QStringLiteral("tb202312_spgjzb"));
    const qsizetype c = three.indexOf(QStringLiteral("tb202401_spgjzb"));
    EXPECT_TRUE(a >= 0 && a < b && b < c);
    EXPECT_FALSE(three.contains(QStringLiteral("tb000000")));
}
