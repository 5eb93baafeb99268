// The packet of a query result: field types and widths from the declared types and the values.
#include "HostPackets.h"

#include <gtest/gtest.h>

// A text column's width is the first "(digits)" of its declared type, or what its values need when
// they are wider; the packet is the one a data set with those fields writes.
TEST(HostPacket, DeclaredWidthsAndTypesOfAResult) {
    const struct {
        QString Decl;
        QVariant Value;
        TFieldType Type;
        int Width;
    } columns[] = {
        {"VARCHAR(20)", "ab", ftString, 20},
        {"varchar (12)", "x", ftString, 12},
        {"nchar((8))", "x", ftString, 8},
        {"char(x)(7)", "x", ftString, 7},
        {"CHAR(4)(9)", "abcdef", ftString, 6},
        {"char(007)", "x", ftString, 7},
        {"TEXT(99999999999)", "abc", ftString, 3},
        {QStringLiteral("CHAR(٣)"), "ab", ftString, 2},
        {QStringLiteral("CHAR(０)"), "ab", ftString, 2},
        {"CHAR(5", "ab", ftString, 2},
        {"char()", "", ftString, 1},
        {"CHAR(+5)", "ab", ftString, 2},
        {"char(3)", QStringLiteral("中文"), ftString, 4},
        {"numeric(12,2)", 1.5, ftFloat, 0},
        {QStringLiteral("ıNT"), qint64(5), ftInteger, 0},
        {"", qint64(5000000000), ftLargeint, 0},
    };
    TSqlResult result;
    TClientDataSet expected;
    QVariantList row, values;
    int i = 0;
    for (const auto& c : columns) {
        const QString name = QStringLiteral("f%1").arg(i++);
        result.Columns << TSqlColumn{name, c.Decl};
        row << c.Value;
        expected.FieldDefs.Add(name, c.Type, c.Width);
        values << c.Value;
    }
    result.Rows << row;
    expected.CreateDataSet();
    expected.AppendRecord(values);
    expected.MergeChangeLog();
    EXPECT_EQ(PacketFromResult(result), expected.Data());
}
