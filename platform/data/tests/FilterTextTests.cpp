/*
 * Tests filter texts, named indexes and data-link notices on TClientDataSet, and how TADODataSet
 * binds fields, sorts and filters a recordset. fillGoods opens the same five goods for most tests.
 * codes walks the visible records and turns them into a string of code digits, so each expected
 * value, such as "134", lists the surviving goods in visiting order. FilterCases drives two tests:
 * one filters a data set by its text, the other binds each text to a row store and compares
 * single-row and block evaluation against the same table.
 */
#include "ADODataSet.h"
#include "ClientDataSet.h"
#include "DataPacket.h"
#include "FakeRecordset.h"
#include "FilterExpression.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// code, name, qty, price, date: five goods; the name of 005 and the price of 003 are null.
void fillGoods(TClientDataSet& ds) {
    ds.FieldDefs.Clear();
    ds.FieldDefs.Add(QStringLiteral("f_spbm"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 20);
    ds.FieldDefs.Add(QStringLiteral("f_sl"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("f_dj"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_rq"), ftDate);
    ds.CreateDataSet();
    ds.AppendRecord({"001", QStringLiteral("苹果"), 5, 1.5, QDate(2024, 1, 5)});
    ds.AppendRecord({"002", "Apple's", 12, 2.25, QDate(2024, 2, 1)});
    ds.AppendRecord({"003", QStringLiteral("青苹果"), 5, QVariant(), QDate(2024, 3, 9)});
    ds.AppendRecord({"004", "pear", 1, 0.1, QVariant()});
    ds.AppendRecord({"005", QVariant(), 30, 12, QDate(2024, 1, 31)});
    ds.MergeChangeLog();
}

// Takes the last character of each f_spbm, so 001..005 read as 1..5. Because it moves the cursor
// from First to Eof, callers lose their current record.
QString codes(TClientDataSet& ds) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(QStringLiteral("f_spbm"))->AsString().right(1);
    return out.join(QString());
}

// Counts each kind of data-link notice, so tests can check how many times the data set reported
// opening or closing, a change or a scroll. Assigning a fresh TCounter resets the counts without
// removing the link.
struct TCounter : TDataLink {
    int Active = 0, Changed = 0, Scrolled = 0;
    void ActiveChanged() override { ++Active; }
    void DataSetChanged() override { ++Changed; }
    void DataSetScrolled() override { ++Scrolled; }
};

// Filter texts and the goods of fillGoods they keep.
const struct {
    const char* filter;
    const char* rows;
} FilterCases[] = {
    {"f_sl = 5", "13"},
    {"f_sl <> 5", "245"},
    {"f_sl > 5", "25"},
    {"f_sl >= 12", "25"},
    {"f_sl < 5", "4"},
    {"f_sl <= '5'", "134"},
    {"f_dj > 1.5", "25"},
    {"f_dj <> 0.1", "125"}, // a null price meets no comparison
    {"f_spbm = '002'", "2"},
    {"f_spbm > '003'", "45"},
    {"f_spmc = 'Apple''s'", "2"},
    {"f_spmc LIKE '%苹果%'", "13"},
    {"f_spmc like '苹%'", "1"},
    {"f_spmc LIKE '%果'", "13"},
    {"f_spmc LIKE 'p_ar'", "4"},
    {"f_spmc LIKE 'A%s'", "2"},
    {"f_spmc NOT LIKE '%苹果%'", "245"}, // a null name reads as empty text
    {"f_spmc = ''", "5"},
    {"f_spmc IS NULL", "5"},
    {"f_dj IS NOT NULL", "1245"},
    {"f_sl LIKE '%2%'", "2"},
    {"f_sl = 5 and f_dj > 1", "1"},
    {"f_sl = 5 OR f_sl = 1 AND f_dj > 1", "13"}, // AND binds closer than OR
    {"(f_sl = 5 OR f_sl = 1) AND f_dj > 1", "1"},
    {"NOT (f_sl = 5)", "245"},
    {"f_sl BETWEEN 5 AND 12", "123"},
    {"f_spbm not between '002' and '004'", "15"},
    {"f_rq >= '2024-01-31' AND f_rq < '2024-03-01'", "25"},
    {"( 1=1 And ( f_spbm = '001' OR f_spbm = '004' ) )", "14"},
    {"( 1=1 )", "12345"},
    {"1 = 2 OR [f_spbm] = '003'", "3"},
    {"F_SL = 30", "5"},
    {"f_sl = -1 or f_dj = 12", "5"},
    {"   ", "12345"},
};

} // namespace

// One data set is refiltered for every case, so each text must replace the one before it rather
// than combine with it.
TEST(FilterText, SelectsTheRecordsOfEachKindOfCondition) {
    TClientDataSet ds;
    fillGoods(ds);
    ds.SetFiltered(true);
    for (const auto& c : FilterCases) {
        ds.SetFilterText(QString::fromUtf8(c.filter));
        EXPECT_EQ(codes(ds), QLatin1String(c.rows)) << c.filter;
        // RecordCount has to match the number of codes, so it counts only the records the filter
        // keeps, not the five stored ones.
        EXPECT_EQ(ds.RecordCount(), int(qstrlen(c.rows))) << c.filter;
    }
    ds.SetFiltered(false);
    // Turning Filtered off brings all five back while the last filter text is still set.
    EXPECT_EQ(codes(ds), QStringLiteral("12345"));
}

// Evaluated over blocks of rows in any order, a filter keeps the rows it keeps one by one; a data set
// of many records, filtered block by block, keeps each copy of the goods the table names.
TEST(FilterText, BlocksOfRowsPassAsSingleRowsDo) {
    TClientDataSet goods;
    fillGoods(goods);
    // The five goods are read back as a packet, giving both the field definitions and a row store
    // to copy from.
    const TDataPacket five = ReadDataPacket(goods.Data());
    constexpr int Copies = 700;
    TRowStore store;
    store.Reset(int(five.Defs.size()));
    for (int k = 0; k < Copies; ++k)
        for (int r = 0; r < 5; ++r)
            store.CopyRow(five.Store, r, five.Defs);
    // Row 5k+r of the store is a copy of good r, so any row's good is its index mod 5.
    std::vector<int> rows(size_t(store.RowCount()));
    for (int i = 0; i < store.RowCount(); ++i)
        rows[size_t(i)] = (i * 7) % store.RowCount(); // every row once, out of order
    TClientDataSet many;
    std::vector<int> order(size_t(store.RowCount()));
    std::iota(order.begin(), order.end(), 0);
    // The order is the identity, so many holds the 700 copies in store order and codes should read
    // the case's digits repeated 700 times.
    many.SetData(WriteDataPacket(five.Defs, store, order));
    many.SetFiltered(true);
    for (const auto& c : FilterCases) {
        SCOPED_TRACE(c.filter);
        // Binds the parsed text to the definitions and store; bound(row) tests one stored row and
        // Select tests a block of them.
        const TBoundFilter bound = TFilterExpression(QString::fromUtf8(c.filter)).Bind(five.Defs, store);
        std::vector<int> single, blocks;
        for (int i = 0; i < int(rows.size()); ++i)
            if (bound(rows[size_t(i)]))
                single.push_back(i);
        // With 3500 rows, blocks of 999 mean four Select calls, the last covering 503 rows. That
        // checks that a short final block is handled.
        constexpr int Block = 999;
        std::vector<int> passed(Block);
        for (int start = 0; start < int(rows.size()); start += Block) {
            const int n =
                bound.Select(rows.data() + start, std::min(Block, int(rows.size()) - start), passed.data());
            for (int i = 0; i < n; ++i)
                blocks.push_back(start + passed[size_t(i)]);
        }
        // Blocks must keep the same positions in the same order as the single-row loop.
        EXPECT_EQ(blocks, single);
        // The indexes in rows, taken mod 5, cover each good equally often, so each good kept in
        // the table adds Copies hits.
        EXPECT_EQ(int(single.size()), Copies * int(qstrlen(c.rows)));

        many.SetFilterText(QString::fromUtf8(c.filter));
        EXPECT_EQ(codes(many), QString::fromLatin1(c.rows).repeated(Copies));
    }
}

// Each bad text must throw, and the earlier filter text, its result and the data set's state must
// be left as they were.
TEST(FilterText, ATextThatDoesNotParseIsRefusedAndTheFilterStays) {
    TClientDataSet ds;
    fillGoods(ds);
    ds.SetFilterText(QStringLiteral("f_sl = 5"));
    ds.SetFiltered(true);
    // Moves off the first record, so the checks also run with the cursor inside the filtered set.
    ds.SetRecNo(2);
    for (const char* bad :
         {"f_sl =", "(f_sl = 5", "f_spmc = 'abc", "f_sl = 5)", "f_xx = 1", "f_sl = 'five'", "f_sl 5",
          "f_sl = 5 and", "f_spmc LIKE f_spbm", "f_rq = 'not a date'", "f_sl ! 5"}) {
        try {
            ds.SetFilterText(QLatin1String(bad));
            ADD_FAILURE() << bad << " was taken";
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << bad;
        }
        // FilterText still returns the last accepted text after a refused one.
        EXPECT_EQ(ds.FilterText(), QStringLiteral("f_sl = 5")) << bad;
        EXPECT_EQ(codes(ds), QStringLiteral("13")) << bad;
    }
    // Checks the full message of a parse error, including the expected token and its position.
    try {
        ds.SetFilterText(QStringLiteral("f_sl = 5 and (f_dj > 1"));
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Invalid filter \"f_sl = 5 and (f_dj > 1\": \")\" missing at position 23"));
    }
}

// The filter has to be reapplied after records are opened, edited or appended.
TEST(FilterText, FollowsTheDataSetThroughReopeningAndEditing) {
    TClientDataSet ds;
    // Parsing waits until there are field definitions to check the names against.
    ds.SetFilterText(QStringLiteral("f_sl > 4")); // closed: checked when the data set opens
    ds.SetFiltered(true);
    fillGoods(ds);
    EXPECT_EQ(codes(ds), QStringLiteral("1235"));
    // Record 1 of the filtered view is 001. Setting its f_sl to 2 fails f_sl > 4, so 001 leaves
    // the view after Post.
    ds.SetRecNo(1);
    ds.Edit();
    ds.FieldByName(QStringLiteral("f_sl"))->SetAsInteger(2);
    ds.Post();
    EXPECT_EQ(codes(ds), QStringLiteral("235"));
    ds.Append();
    ds.FieldByName(QStringLiteral("f_spbm"))->SetAsString(QStringLiteral("006"));
    ds.FieldByName(QStringLiteral("f_sl"))->SetAsInteger(9);
    // The new 006, with f_sl 9, passes the text and shows up at the end.
    ds.Post();
    EXPECT_EQ(codes(ds), QStringLiteral("2356"));
    // A filter function applies beside the text.
    ds.SetFilter(
        [](const TClientDataSet& d) { return d.FieldByName(QStringLiteral("f_dj"))->AsFloat() < 5; });
    // Only records that pass both the text and the function are kept. 005, priced 12, drops out,
    // while 003 and 006, which have no price, stay, so a null read by AsFloat counts as below 5.
    EXPECT_EQ(codes(ds), QStringLiteral("236"));
}

TEST(ClientDataSetIndexes, NamedIndexesSortAndGo) {
    TClientDataSet ds;
    fillGoods(ds);
    // The expected order shows f_sl falling (30, 12, 5, 5, 1) with f_spbm ascending to break the
    // tie at 5, giving 5 2 1 3 4.
    ds.AddIndex(QStringLiteral("customindex"), QStringLiteral("f_sl;f_spbm"), QStringLiteral("f_sl"), true);
    // Index names are compared without regard to case, so a second name that differs only in case
    // is a duplicate.
    EXPECT_THROW(ds.AddIndex(QStringLiteral("CUSTOMINDEX"), QStringLiteral("f_sl")), EDatabaseError);
    EXPECT_THROW(ds.AddIndex(QStringLiteral("other"), QStringLiteral("f_nope")), EDatabaseError);
    ds.SetIndexName(QStringLiteral("customindex"));
    EXPECT_EQ(ds.IndexName(), QStringLiteral("customindex"));
    EXPECT_EQ(codes(ds), QStringLiteral("52134"));
    ds.DeleteIndex(QStringLiteral("customindex"));
    EXPECT_TRUE(ds.IndexDefs().isEmpty());
    // Deleting the index that is in use clears IndexName and returns the records to the order they
    // were stored in.
    EXPECT_EQ(ds.IndexName(), QString());
    EXPECT_EQ(codes(ds), QStringLiteral("12345"));
    EXPECT_THROW(ds.SetIndexName(QStringLiteral("customindex")), EDatabaseError);
    EXPECT_THROW(ds.DeleteIndex(QStringLiteral("customindex")), EDatabaseError);
}

// Notices are counted through the whole life of the data set: opening, scrolling, changes to the
// filter or index, holding notices while controls are disabled, and closing.
TEST(ClientDataSetLinks, TellEveryChangeAndHoldThemWhileDisabled) {
    TClientDataSet ds;
    TCounter link;
    ds.AddDataLink(&link);
    fillGoods(ds);
    EXPECT_EQ(link.Active, 1);
    ds.First();
    link = TCounter();
    ds.Next();
    EXPECT_EQ(link.Scrolled, 1);
    ds.SetFilterText(QStringLiteral("f_sl = 5"));
    // Setting a filter text while Filtered is off changes nothing on view, so no notice is sent.
    EXPECT_EQ(link.Changed, 0) << "not filtered yet";
    ds.SetFiltered(true);
    EXPECT_EQ(link.Changed, 1);
    ds.SetIndexFieldNames(QStringLiteral("f_spbm"), QStringLiteral("f_spbm"));
    EXPECT_EQ(link.Changed, 2);
    link = TCounter();
    // DisableControls nests: each call needs its own EnableControls before notices start again.
    ds.DisableControls();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        ;
    ds.SetFiltered(false);
    ds.EnableControls();
    // After one EnableControls the second disable is still in force, so the loop and the
    // unfiltering have sent nothing yet.
    EXPECT_EQ(link.Changed + link.Scrolled, 0);
    ds.EnableControls();
    // The last EnableControls sends one change notice in place of everything held back, and no
    // scroll notices.
    EXPECT_EQ(link.Changed, 1);
    EXPECT_EQ(link.Scrolled, 0);
    ds.Close();
    EXPECT_EQ(link.Active, 1);
    ds.RemoveDataLink(&link);
    // A link that has been removed hears nothing more, so reopening leaves Active at the 1 that
    // Close set.
    fillGoods(ds);
    EXPECT_EQ(link.Active, 1);
}

namespace {

// Builds four rows whose column order and case differ from the fields the tests declare (F_SPMC,
// f_gjsl first). That way binding has to go by name without regard to case. f_zsl mixes int,
// qlonglong, null and 1.6 values.
TRecordsetRef goodsRecordset() {
    using C = TFakeRecordset::TColumn;
    return TFakeRecordset::Make({C{"F_SPMC", IRecordset::fkString, 20}, C{"f_gjsl", IRecordset::fkFloat},
                                 C{"f_spbm", IRecordset::fkString, 10}, C{"f_extra", IRecordset::fkInteger},
                                 C{"f_zsl", IRecordset::fkInteger}},
                                {{QStringLiteral("苹果"), 2.5, "001", 1, 3},
                                 {QStringLiteral("梨子和它的一个很长的名字"), 10.0, "002", 2, qlonglong(4)},
                                 {QVariant(), 2.5, "003", 3, QVariant()},
                                 {"Apple", -1.0, "004", 4, 1.6}});
}

} // namespace

TEST(ADODataSet, PersistentFieldsTakeTheRecordsetByName) {
    TADODataSet ds;
    TField* code = ds.AddField(QStringLiteral("f_spbm"), ftString, 10);
    code->DisplayLabel = QStringLiteral("商品编码");
    code->Tag = 2;
    // Declared with size 4, yet the test on record 2 expects the recordset's longer name to come
    // back whole.
    ds.AddField(QStringLiteral("f_spmc"), ftString, 4);
    ds.AddField(QStringLiteral("f_gjsl"), ftFloat)->DisplayFormat = QStringLiteral("0.00");
    ds.AddField(QStringLiteral("f_zsl"), ftInteger);
    EXPECT_THROW(ds.AddField(QStringLiteral("F_SPBM"), ftString), EDatabaseError);
    // A definition added to FieldDefs afterwards (as run-time columns are added) belongs to them.
    ds.FieldDefs.Add(QStringLiteral("f_extra"), ftLargeint);
    ds.FieldDefs[4].DisplayLabel = QStringLiteral("附加");
    // Closed, the declared fields are listed but hold nothing.
    ASSERT_EQ(ds.FieldCount(), 5);
    EXPECT_EQ(ds.Fields(4)->DisplayLabel, QStringLiteral("附加"));
    EXPECT_EQ(ds.Fields(1)->FieldName(), QStringLiteral("f_spmc"));
    EXPECT_EQ(ds.FindField(QStringLiteral("F_GJSL"))->DisplayFormat, QStringLiteral("0.00"));
    // Reading a value from a field of a closed data set throws.
    EXPECT_THROW(ds.Fields(0)->AsString(), EDatabaseError);

    TRecordsetRef rs = goodsRecordset();
    // Setting a recordset opens the data set; the four declared fields plus f_extra are matched to
    // columns by name.
    ds.SetRecordset(rs.get());
    ASSERT_TRUE(ds.Active());
    ASSERT_EQ(ds.FieldCount(), 5);
    EXPECT_EQ(ds.Fields(0), code) << "the same field object, bound";
    EXPECT_EQ(ds.Fields(0)->DisplayLabel, QStringLiteral("商品编码"));
    EXPECT_EQ(ds.Fields(0)->Tag, 2);
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_spmc"))->AsString(),
              QStringLiteral("梨子和它的一个很长的名字"))
        << "the host's text is kept whole";
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_zsl"))->AsInteger(), 4);
    ds.SetRecNo(3);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("f_spmc"))->IsNull());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_extra"))->AsInteger(), 3);
    ds.Close();
    ds.FieldDefs.Delete(4);
    EXPECT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.FindField(QStringLiteral("f_extra")), nullptr);

    // A field the recordset lacks refuses the recordset; the data set stays as it was.
    TADODataSet other;
    other.AddField(QStringLiteral("f_spbm"), ftString);
    other.AddField(QStringLiteral("f_missing"), ftString);
    // SetRecordset checks every declared field before opening, so a missing column throws and
    // other stays closed.
    EXPECT_THROW(other.SetRecordset(rs.get()), EDatabaseError);
    EXPECT_FALSE(other.Active());

    // Without persistent fields every column is taken.
    TADODataSet plain;
    plain.SetRecordset(rs.get());
    ASSERT_EQ(plain.FieldCount(), 5);
    // Without declared fields, field types come from the columns: the integer f_extra becomes
    // ftLargeint and f_gjsl becomes ftFloat.
    EXPECT_EQ(plain.Fields(3)->DataType(), ftLargeint);
    EXPECT_EQ(plain.Fields(1)->DataType(), ftFloat);
    plain.SetRecordset(nullptr);
    EXPECT_FALSE(plain.Active());
}

TEST(ADODataSet, SortTextOrdersTheRecordsAndABadOneIsRefused) {
    TADODataSet ds;
    TRecordsetRef rs = goodsRecordset();
    ds.SetRecordset(rs.get());
    const auto order = [&] {
        QString s;
        for (ds.First(); !ds.Eof(); ds.Next())
            s += ds.FieldByName(QStringLiteral("f_spbm"))->AsString().right(1);
        return s;
    };
    // With f_gjsl at -1 (004), 2.5 (003, 001) and 10 (002), ascending order with f_spbm descending
    // within a tie gives 4 3 1 2.
    ds.SetSort(QStringLiteral("f_gjsl ASC,f_spbm DESC"));
    EXPECT_EQ(order(), QStringLiteral("4312"));
    ds.SetSort(QStringLiteral("f_gjsl DESC , f_spbm"));
    EXPECT_EQ(order(), QStringLiteral("2134"));
    // A bad direction word or an unknown field throws, and the sort set before stays in force.
    EXPECT_THROW(ds.SetSort(QStringLiteral("f_gjsl UP")), EDatabaseError);
    EXPECT_THROW(ds.SetSort(QStringLiteral("f_none ASC")), EDatabaseError);
    EXPECT_EQ(ds.Sort(), QStringLiteral("f_gjsl DESC , f_spbm"));
    EXPECT_EQ(order(), QStringLiteral("2134"));
    // Filter and locate work on the sorted records.
    ds.SetFilterText(QStringLiteral("f_gjsl = 2.5"));
    ds.SetFiltered(true);
    EXPECT_EQ(order(), QStringLiteral("13"));
    // Locate searches the sorted, filtered records, so 003 is the second record, not the third as
    // in stored order.
    EXPECT_TRUE(ds.Locate(QStringLiteral("f_spbm"), {"003"}));
    EXPECT_EQ(ds.RecNo(), 2);
    ds.SetSort(QString());
    // Clearing the sort returns to stored order, which happens to match the sorted order for these
    // two records.
    EXPECT_EQ(order(), QStringLiteral("13"));
}
