#include "SqlDialect.h"

#include <gtest/gtest.h>

TEST(SqlDialect, Placeholder) {
    EXPECT_EQ(AdaptSql(QStringLiteral("select 1"), TSqlDialect::SqlServer).Sql, QStringLiteral("select 1"));
}
