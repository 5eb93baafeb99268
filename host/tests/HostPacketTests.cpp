// The packet of a query result: field types and widths from the declared types and the values.
#include "HostPackets.h"

#include <gtest/gtest.h>

#include <functional>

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

namespace {

QByteArray packetOf(const QList<std::pair<QString, TFieldType>>& fields, const QList<int>& widths,
                    const QList<QVariantList>& rows) {
    TClientDataSet cds;
    for (qsizetype i = 0; i < fields.size(); ++i)
        cds.FieldDefs.Add(fields[i].first, fields[i].second, widths[i]);
    cds.CreateDataSet();
    for (const QVariantList& row : rows)
        cds.AppendRecord(row);
    cds.MergeChangeLog();
    return cds.Data();
}

QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

// Values of mixed kinds settle in their column's type as a data set given them settles them.
TEST(HostPacket, ValuesOfAResultInTheirColumnsTypes) {
    TSqlResult result;
    result.Columns = {{"a", "INTEGER"}, {"A", "TEXT"}, {"t", "VARCHAR(4)"}, {"d", ""},
                      {"x", ""},        {"big", ""},   {"bl", ""}};
    const QVariant null;
    result.Rows = {
        {qint64(1), "dropped", "ab", qint64(3), 1.0 / 3, qint64(5000000000), QByteArray("\xE4\xB8\xAD")},
        {null, null, QStringLiteral("中文"), qint64(4000000000), "z", qint64(1), null},
        {qint64(2), "x", null, 1.0 / 3, qint64(7), qint64(1), null},
    };
    EXPECT_EQ(PacketFromResult(result),
              packetOf({{"a", ftInteger},
                        {"t", ftString},
                        {"d", ftFloat},
                        {"x", ftString},
                        {"big", ftLargeint},
                        {"bl", ftString}},
                       {0, 4, 0, 18, 0, 2},
                       {{1, "ab", 3.0, "0.333333333333333", qlonglong(5000000000), QStringLiteral("中")},
                        {null, QStringLiteral("中文"), 4000000000.0, "z", qlonglong(1), null},
                        {2, null, 1.0 / 3, "7", qlonglong(1), null}}));

    // without columns: one field and no rows
    TSqlResult none;
    none.Rows = {{}, {}};
    EXPECT_EQ(PacketFromResult(none), packetOf({{"f_none", ftString}}, {1}, {}));

    // a column without a name is refused as the data set refuses it
    TSqlResult unnamed;
    unnamed.Columns = {{"a", "INTEGER"}, {" ", "INTEGER"}};
    unnamed.Rows = {{qint64(1), qint64(2)}};
    const QString refused = messageOf([&] { PacketFromResult(unnamed); });
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(refused, messageOf([] { packetOf({{"a", ftInteger}, {" ", ftInteger}}, {0, 0}, {}); }));
}
