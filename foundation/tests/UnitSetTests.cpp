#include "UnitSet.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

TEST(BillLines, InsertAndDeleteKeepEachLinesIdentity) {
    TInCounterRecords lines;
    TInCounterRecord* a = lines.Add();
    a->FSpbm = QStringLiteral("A");
    TInCounterRecord* b = lines.Add();
    b->FSpbm = QStringLiteral("B");
    EXPECT_EQ(b->FGjsl, 0);
    EXPECT_FALSE(b->FZpbz);

    TInCounterRecord* first = lines.Insert(0);
    first->FDnxh = 5;
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Items(0), first);
    EXPECT_EQ(lines.Items(1), a) << "a line held by a form is still the same line";
    EXPECT_EQ(lines.Items(0)->FDnxh, 5) << "the collection does not renumber";

    lines.Delete(1);
    EXPECT_EQ(lines.Items(1), b);
    EXPECT_EQ(b->FSpbm, QStringLiteral("B"));
    EXPECT_EQ(lines.IndexOf(b), 1);
    TInCounterRecord* last = lines.Insert(2);
    EXPECT_EQ(lines.Items(2), last) << "inserting at Count appends";

    EXPECT_THROW(lines.Items(lines.Count()), EListError);
    EXPECT_THROW(lines.Items(-1), EListError);
    EXPECT_THROW(lines.Insert(lines.Count() + 1), EListError);
    EXPECT_THROW(lines.Delete(lines.Count()), EListError);
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
}
