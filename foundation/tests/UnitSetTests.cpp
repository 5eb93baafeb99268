/*
 * Checks the bill-line collection. Lines are held by pointer, so a pointer stays tied to its line
 * across inserts and deletes. IndexOf answers from a kept index that must agree with the positions
 * after any mix of changes.
 */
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

    // Insert takes 0 to Count, while Items and Delete take 0 to Count - 1; anything else throws
    // EListError.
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

// The kept index answers as a search through the lines does, whatever mix of appends, inserts and
// deletes came before; a line not in the collection is not found.
TEST(BillLines, IndexOfAnswersAsASearchAfterAnyChanges) {
    TInCounterRecords lines;
    // A line never added, so IndexOf must answer -1 for it.
    const TInCounterRecord outside;
    const auto expectIndexes = [&](int step) {
        for (int i = 0; i < lines.Count(); ++i)
            ASSERT_EQ(lines.IndexOf(lines.Items(i)), i) << "step " << step;
        ASSERT_EQ(lines.IndexOf(&outside), -1) << "step " << step;
        ASSERT_EQ(lines.IndexOf(nullptr), -1) << "step " << step;
    };
    // A fixed linear congruential sequence, so every run makes the same 400 steps; the shift drops
    // the low bits, which repeat in short cycles.
    unsigned seed = 7;
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(bound));
    };
    for (int step = 0; step < 400; ++step) {
        // Of six choices, two append, one inserts at any position up to Count, one deletes
        // anywhere, and one deletes the last line. The sixth clears, but only on steps divisible
        // by 97.
        switch (next(6)) {
        case 0:
        case 1:
            lines.Add();
            break;
        case 2:
            lines.Insert(next(lines.Count() + 1));
            break;
        case 3:
            if (lines.Count() > 0)
                lines.Delete(next(lines.Count()));
            break;
        case 4:
            if (lines.Count() > 0)
                lines.Delete(lines.Count() - 1);
            break;
        default:
            if (step % 97 == 0)
                lines.Clear();
            break;
        }
        // asked for now and then, so that changes also pile up between two questions
        if (next(3) == 0)
            expectIndexes(step);
    }
    expectIndexes(-1);
}
