// The packet of a query result: field types and widths from the declared types and the values.
#include "HeapInUse.h"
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
    EXPECT_EQ(PacketFromResult(result), expected.Data()) << "again, with the types read before";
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

namespace {

// What a record must answer, read field by field the slow way: each lower-case name once, with the
// value of its first field (data sets) or last column (results).
using TSlowRecord = QMap<QString, QVariant>;

void ExpectRecordsAre(const THostRecords& records, const QList<TSlowRecord>& slow) {
    ASSERT_EQ(records.size(), slow.size());
    for (qsizetype r = 0; r < slow.size(); ++r) {
        SCOPED_TRACE(r);
        QStringList keys = records[r].keys();
        keys.sort();
        EXPECT_EQ(keys, slow[r].keys());
        for (auto it = slow[r].cbegin(); it != slow[r].cend(); ++it) {
            const QVariant& v = records[r].value(it.key());
            EXPECT_EQ(v.typeId(), it->typeId()) << it.key().toStdString();
            EXPECT_EQ(v, *it) << it.key().toStdString();
        }
        EXPECT_FALSE(records[r].value(QStringLiteral("f_none")).isValid());
    }
}

} // namespace

// A packet's and a result's records answer each name as reading their fields one by one does, of
// names that differ only in case the data set's first field and the result's last column.
TEST(HostPacket, RecordsGiveTheValuesThatReadingFieldByFieldGives) {
    const QVariant null;
    for (const int rows : {0, 1, 3}) {
        SCOPED_TRACE(rows);
        TClientDataSet cds;
        cds.FieldDefs.Add("f_Spbm", ftString, 20);
        cds.FieldDefs.Add("F_GJSL", ftFloat);
        cds.FieldDefs.Add("f_spbm", ftString, 20);
        cds.FieldDefs.Add("f_dnxh", ftInteger);
        cds.FieldDefs.Add("f_big", ftLargeint);
        cds.CreateDataSet();
        for (int i = 0; i < rows; ++i)
            cds.AppendRecord({QStringLiteral("0100%1").arg(i), i == 1 ? null : QVariant(2.5 * i), "second", i,
                              i == 2 ? null : QVariant(qlonglong(5000000000) + i)});
        cds.MergeChangeLog();
        TClientDataSet read;
        read.SetData(cds.Data());
        QList<TSlowRecord> slow;
        for (read.First(); !read.Eof(); read.Next()) {
            TSlowRecord& rec = slow.emplace_back();
            for (int f = 0; f < read.FieldCount(); ++f)
                if (!rec.contains(read.Fields(f)->FieldName().toLower()))
                    rec.insert(read.Fields(f)->FieldName().toLower(), read.Fields(f)->Value());
        }
        ExpectRecordsAre(RecordsOfDataSet(read), slow);
        if (rows) {
            EXPECT_EQ(slow[0].value("f_spbm"), QStringLiteral("01000"));
        }

        TSqlResult result;
        result.Columns = {{"f_djh", ""}, {"F_BMBM", ""}, {"f_xskz", ""}, {"f_bmbm", ""}, {"F_XSKZ", ""}};
        for (int i = 0; i < rows; ++i)
            result.Rows << QVariantList{QStringLiteral("000000000%1").arg(i), "0101", null, "0102",
                                        i == 1 ? null : QVariant(qint64(i))};
        slow.clear();
        for (const QVariantList& row : result.Rows) {
            TSlowRecord& rec = slow.emplace_back();
            for (qsizetype c = 0; c < result.Columns.size(); ++c)
                rec.insert(result.Columns[c].Name.toLower(), row[c]);
        }
        ExpectRecordsAre(RecordsOfResult(result), slow);
        if (rows) {
            EXPECT_EQ(slow[0].value("f_bmbm"), QStringLiteral("0102"));
        }
    }
}

// The records of a large packet hold their values in one block, without an allocation per value:
// little more memory than the values themselves.
TEST(HostPacket, ManyRecordsTakeLittleMoreMemoryThanTheirValues) {
    TClientDataSet cds;
    const int fields = 16, rows = 4000;
    for (int f = 0; f < fields; ++f)
        cds.FieldDefs.Add(QStringLiteral("f_%1").arg(f), f % 2 ? ftFloat : ftInteger);
    cds.CreateDataSet();
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        for (int f = 0; f < fields; ++f)
            values << (f % 2 ? QVariant(r + 0.5) : QVariant(r));
        cds.AppendRecord(values);
    }
    cds.MergeChangeLog();
    const size_t before = HeapInUse();
    const THostRecords records = RecordsOfDataSet(cds);
    const size_t taken = HeapInUse() - before;
    const size_t values = size_t(fields) * rows * sizeof(QVariant);
    EXPECT_LT(taken, values * 5 / 4) << taken << " bytes against " << values << " bytes of values";
    ASSERT_EQ(records.size(), rows);
    EXPECT_EQ(records[rows - 1].value(QStringLiteral("f_15")).toDouble(), rows - 0.5);
}
