/*
 * Exercises TClientDataSet as a cursor over records built from FieldDefs: moving, editing through
 * TField objects in the browse, edit and insert states, the change log that CancelUpdates rolls
 * back and MergeChangeLog folds in, Locate, index and filter views, nulls and type conversions,
 * and field lookup without regard to case. Most tests start from fillGoods, whose merged four
 * records are the base that CancelUpdates returns to. Values are read through FieldByName at the
 * current record or through RecordValue by position. The helper column walks the whole view, so it
 * leaves the cursor on the last record with Eof set, and the steps after it start from there.
 */
#include "ClientDataSet.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

// code, name, qty, price: four goods.
void fillGoods(TClientDataSet& ds) {
    // Clearing first lets this run on a fresh data set; the widths 10 and 8 bound the two string
    // fields, and NullsAndConversions relies on the 8 to cut a long name.
    ds.FieldDefs.Clear();
    ds.FieldDefs.Add(QStringLiteral("f_spbm"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 8);
    ds.FieldDefs.Add(QStringLiteral("f_sl"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("f_dj"), ftFloat);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("001"), QStringLiteral("张三"), 5, 1.5});
    // The null quantity here and the null price in the next record are what the null tests, the
    // nulls-first index order and the Locate of QVariant() find.
    ds.AppendRecord({QStringLiteral("002"), QStringLiteral("Apple"), QVariant(), 2.25});
    ds.AppendRecord({QStringLiteral("003"), QStringLiteral("李四"), 5, QVariant()});
    ds.AppendRecord({QStringLiteral("004"), QStringLiteral("apple"), 1, 0.1});
    // Merging makes the four appends the base, so ChangeCount starts at 0 and CancelUpdates
    // returns to exactly these records.
    ds.MergeChangeLog();
    ds.First();
}

// Stops at Eof, which keeps the last record current (see CursorMoves), so each call moves the
// cursor for the steps after it.
QStringList column(TClientDataSet& ds, const char* field) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(QLatin1String(field))->AsString();
    return out;
}

} // namespace

TEST(ClientDataSet, CursorMoves) {
    TClientDataSet ds;
    // A data set whose structure was never created is closed, so even First raises.
    EXPECT_THROW(ds.First(), EDatabaseError);
    fillGoods(ds);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    // Prior on the first record stays put rather than raising.
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 1);
    // MoveBy returns how many records it actually crossed: from record 1 forward by 2 lands on 3.
    EXPECT_EQ(ds.MoveBy(2), 2);
    EXPECT_FALSE(ds.Bof());
    // From record 3 only one record lies ahead, so 10 is cut to 1; Eof is set while record 4 stays
    // current, as the read with an upper-case field name shows.
    EXPECT_EQ(ds.MoveBy(10), 1);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("F_SPBM"))->AsString(), QStringLiteral("004"));
    // At Eof no further move is made, so the result is 0; back by 10 from record 4 crosses only 3
    // and sets Bof.
    EXPECT_EQ(ds.MoveBy(1), 0);
    EXPECT_EQ(ds.MoveBy(-10), -3);
    EXPECT_TRUE(ds.Bof());
    ds.SetRecNo(3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_spbm"))->AsString(), QStringLiteral("003"));
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"001", "002", "003", "004"}));

    // Emptying keeps the fields but drops every record: Bof and Eof hold together, RecNo is 0,
    // fields read null and Delete has no record to remove.
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.Bof() && ds.Eof() && ds.IsEmpty());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("f_sl"))->IsNull());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    // FieldByName raises for an unknown name, where FindField answers nullptr.
    EXPECT_THROW(ds.FieldByName(QStringLiteral("nothing")), EDatabaseError);
    EXPECT_EQ(ds.FindField(QStringLiteral("nothing")), nullptr);
}

TEST(ClientDataSet, EditingFollowsTheStateRules) {
    TClientDataSet ds;
    fillGoods(ds);
    TField* qty = ds.FieldByName(QStringLiteral("f_sl"));
    // In browse state a field cannot be written, while Post there does nothing.
    EXPECT_THROW(qty->SetAsInteger(9), EDatabaseError);
    ds.Post(); // browse: nothing happens
    EXPECT_EQ(ds.State(), dsBrowse);

    ds.Edit();
    qty->SetAsInteger(9);
    EXPECT_EQ(qty->AsInteger(), 9);
    // Cancel throws the edit buffer away, so the stored 5 reads again.
    ds.Cancel();
    EXPECT_EQ(qty->AsInteger(), 5);

    // After the move record 1 keeps 7, and the cursor is on record 2 in browse state again.
    ds.Edit();
    qty->SetAsInteger(7);
    ds.Next(); // posts the change first
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecNo(), 2);
    ds.First();
    EXPECT_EQ(qty->AsInteger(), 7);

    ds.Append();
    EXPECT_TRUE(qty->IsNull());
    ds.Next(); // nothing entered: the empty record is dropped
    EXPECT_EQ(ds.RecordCount(), 4);

    ds.SetRecNo(2);
    // Insert places the new record before the current one, record 2, and after Post it stays
    // current at that position.
    ds.Insert();
    ds.FieldByName(QStringLiteral("f_spbm"))->SetAsString(QStringLiteral("new"));
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"001", "new", "002", "003", "004"}));

    ds.SetRecNo(2);
    // Deleting makes the following record current: 002, which has moved up to position 2.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_spbm"))->AsString(), QStringLiteral("002"));
    ds.Last();
    // With four records left, deleting the last makes the new last current, at position 3.
    ds.Delete();
    EXPECT_EQ(ds.RecNo(), 3);

    // Marking the code Required and recreating gives an empty data set; posting a record with no
    // code then raises and leaves the state dsInsert.
    ds.FieldDefs[0].Required = true;
    ds.CreateDataSet();
    ds.Append();
    EXPECT_THROW(ds.Post(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsInsert);
    // The quantity text cannot convert, so AppendRecord raises EConvertError; afterwards the state
    // is browse and no record is left, neither this one nor the pending append that failed to
    // post.
    EXPECT_THROW(ds.AppendRecord({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("many")}),
                 EConvertError);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_TRUE(ds.IsEmpty());
}

TEST(ClientDataSet, ChangeLogCancelsAndMerges) {
    TClientDataSet ds;
    fillGoods(ds);
    // A snapshot of the merged packet, for comparison after CancelUpdates.
    const QByteArray loaded = ds.Data();
    EXPECT_EQ(ds.ChangeCount(), 0);

    ds.Edit();
    ds.FieldByName(QStringLiteral("f_spmc"))->SetAsString(QStringLiteral("changed"));
    ds.Post();
    ds.AppendRecord({QStringLiteral("005")});
    ds.SetRecNo(2);
    ds.Delete();
    // One edit, one append and one delete count as three changes; deleting record 2 removes 002
    // from the view.
    EXPECT_EQ(ds.ChangeCount(), 3);
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"001", "003", "004", "005"}));

    // CancelUpdates undoes all three, giving a packet equal byte for byte to the snapshot.
    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.Data(), loaded);

    ds.Edit();
    ds.FieldByName(QStringLiteral("f_spmc"))->SetAsString(QStringLiteral("kept"));
    ds.MergeChangeLog(); // posts the pending edit, then merges
    EXPECT_EQ(ds.ChangeCount(), 0);
    // The merged edit is now base data, so cancelling this delete brings the record back still
    // named kept.
    ds.Delete();
    ds.CancelUpdates();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_spmc"))->AsString(), QStringLiteral("kept"));
    EXPECT_EQ(ds.RecordCount(), 4);

    // Changes made while logging is off stay after a cancel.
    ds.AppendRecord({QStringLiteral("logged")});
    // With logging off, this append and the delete of record 1 are not counted, so ChangeCount
    // holds only the logged append; CancelUpdates removes just that record, leaving 001 deleted
    // and unlogged in place.
    ds.LogChanges = false;
    ds.AppendRecord({QStringLiteral("unlogged")});
    ds.First();
    ds.Delete();
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.CancelUpdates();
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"002", "003", "004", "unlogged"}));

    // Many edits between merges leave the packet as it should be.
    for (int i = 0; i < 3000; ++i) {
        ds.First();
        ds.Edit();
        ds.FieldByName(QStringLiteral("f_sl"))->SetAsInteger(i);
        ds.Post();
    }
    // Merging after 3000 logged edits of one record keeps the last value, 2999, and leaves the
    // other records as they were; the record appended with only a code reads its null name as the
    // empty text.
    ds.MergeChangeLog();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_sl"))->AsInteger(), 2999);
    EXPECT_EQ(column(ds, "f_spmc"), QStringList({"Apple", "李四", "apple", ""}));
}

TEST(ClientDataSet, NullsAndConversions) {
    TClientDataSet ds;
    fillGoods(ds);
    // Record 2 holds the null quantity.
    ds.SetRecNo(2);
    TField* qty = ds.FieldByName(QStringLiteral("f_sl"));
    TField* name = ds.FieldByName(QStringLiteral("f_spmc"));
    TField* price = ds.FieldByName(QStringLiteral("f_dj"));
    EXPECT_TRUE(qty->IsNull());
    // A null reads as an invalid QVariant, as the empty text and as zero.
    EXPECT_FALSE(qty->Value().isValid());
    EXPECT_EQ(qty->AsString(), QString());
    EXPECT_EQ(qty->AsInteger(), 0);

    ds.Edit();
    name->SetAsString(QString());
    EXPECT_FALSE(name->IsNull()); // an empty text is a value
    qty->SetAsString(QString());
    EXPECT_TRUE(qty->IsNull()); // a number field has no empty text
    // Text converting to an integer may carry a leading space.
    qty->SetAsString(QStringLiteral(" 12"));
    EXPECT_EQ(qty->Value(), QVariant(12));
    // AsString shows the sum as 0.3 while the stored double keeps every digit, as the packet check
    // at the end shows.
    price->SetAsFloat(0.1 + 0.2);
    EXPECT_EQ(price->AsString(), QStringLiteral("0.3"));
    // A fractional text raises EConvertError, but a value past the integer field's range raises
    // EDatabaseError instead.
    EXPECT_THROW(qty->SetAsString(QStringLiteral("1.5")), EConvertError);
    EXPECT_THROW(qty->SetValue(qlonglong(3000000000)), EDatabaseError);
    name->SetAsString(QStringLiteral("可口可乐饮料")); // 12 bytes into 8
    // The cut keeps whole characters: four of the six remain.
    EXPECT_EQ(name->AsString(), QStringLiteral("可口可乐"));
    // A string field converts its text on demand: 12 reads as an integer, 2.5 as a float but not
    // as an integer, abc as neither.
    name->SetAsString(QStringLiteral("12"));
    EXPECT_EQ(name->AsInteger(), 12);
    name->SetAsString(QStringLiteral("2.5"));
    EXPECT_EQ(name->AsFloat(), 2.5);
    EXPECT_THROW(name->AsInteger(), EConvertError);
    name->SetAsString(QStringLiteral("abc"));
    EXPECT_THROW(name->AsFloat(), EConvertError);
    // Clear makes the name null, so the posted row leaves f_spmc out of its ROW element, while the
    // price is written with the full digits of 0.1 + 0.2.
    name->Clear();
    ds.Post();
    EXPECT_TRUE(name->IsNull());
    EXPECT_TRUE(ds.Data().contains(R"(<ROW f_spbm="002" f_sl="12" f_dj="0.30000000000000004"/>)"));
}

TEST(ClientDataSet, LocateFindsByKeys) {
    TClientDataSet ds;
    fillGoods(ds);
    // Each case gives field names joined by ';', their values in the same order, the two options
    // and the expected position.
    struct Case {
        const char* fields;
        QVariantList values;
        bool caseInsensitive, partial;
        int recNo; // 0: not found
    } cases[] = {
        {"f_spmc", {QStringLiteral("apple")}, false, false, 4},
        {"f_spmc", {QStringLiteral("APPLE")}, true, false, 2},
        {"f_spmc", {QStringLiteral("app")}, false, true, 4},
        {"f_spmc", {QStringLiteral("APP")}, true, true, 2},
        {"f_spmc", {QStringLiteral("app")}, false, false, 0},
        {"f_sl;f_spmc", {5, QStringLiteral("李四")}, false, false, 3},
        {"F_SL", {QStringLiteral("1")}, false, false, 4},
        {"f_sl", {QVariant()}, false, false, 2},
        {"f_dj", {QStringLiteral("abc")}, false, false, 0},
    };
    // Each search starts at record 1, so a miss is shown to leave the cursor there. A
    // case-sensitive apple finds only record 4, while case-insensitive or partial searches stop at
    // the first match, record 2; a text value matches an integer field, QVariant() finds the null
    // quantity, and text a float field cannot hold counts as not found.
    for (const Case& c : cases) {
        ds.SetRecNo(1);
        EXPECT_EQ(ds.Locate(QLatin1String(c.fields), c.values, c.caseInsensitive, c.partial), c.recNo != 0)
            << c.fields;
        EXPECT_EQ(ds.RecNo(), c.recNo ? c.recNo : 1) << c.fields;
    }
    // Two field names with only one value raise EDatabaseError.
    EXPECT_THROW(ds.Locate(QStringLiteral("f_sl;f_dj"), {1}), EDatabaseError);
}

TEST(ClientDataSet, FilterAndIndexShapeTheView) {
    TClientDataSet ds;
    fillGoods(ds);
    const QByteArray packet = ds.Data();
    // Sorting by quantity puts the null (002) first, then 1 (004), then the two 5s in stored
    // order, 001 before 003.
    ds.SetIndexFieldNames(QStringLiteral("f_sl"));
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"002", "004", "001", "003"})); // nulls first, stable
    // The second list names the descending fields; with both descending the 5s come first, 003
    // before 001, and the null goes last.
    ds.SetIndexFieldNames(QStringLiteral("f_sl;f_spbm"), QStringLiteral("f_sl;f_spbm"));
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"003", "001", "004", "002"}));
    // Names compare with case here, so Apple sorts before apple.
    ds.SetIndexFieldNames(QStringLiteral("f_spmc"));
    EXPECT_EQ(column(ds, "f_spmc"), QStringList({"Apple", "apple", "李四", "张三"}));
    // With the third argument true, names compare without case, so Apple and apple tie and the
    // descending code puts 004 before 002.
    ds.SetIndexFieldNames(QStringLiteral("f_spmc;f_spbm"), QStringLiteral("f_spbm"), true);
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"004", "002", "003", "001"}));
    EXPECT_THROW(ds.SetIndexFieldNames(QStringLiteral("nothing")), EDatabaseError);

    // An edited record moves to its place and stays current.
    ds.SetIndexFieldNames(QStringLiteral("f_spbm"));
    ds.First();
    ds.Edit();
    // Under the code index, 001 becomes 009 and moves to the end at RecNo 4; the appended 000 then
    // goes to the front and is current.
    ds.FieldByName(QStringLiteral("f_spbm"))->SetAsString(QStringLiteral("009"));
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 4);
    ds.AppendRecord({QStringLiteral("000")});
    EXPECT_EQ(ds.RecNo(), 1);

    // The filter reads the record under test through FieldByName; with Filtered on, only the two
    // records with quantity 5 remain.
    ds.SetFilter(
        [](const TClientDataSet& d) { return d.FieldByName(QStringLiteral("f_sl"))->AsInteger() == 5; });
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"003", "009"}));
    // RecordValue counts visible records from 0 in index order, so row 1 is 009.
    EXPECT_EQ(ds.RecordValue(1, 0), QVariant(QStringLiteral("009")));
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("f_sl"))->SetAsInteger(6); // no longer passes
    // Posting a record that fails the filter drops it from the view, leaving one record.
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    // With neither filter nor index, records show in stored order: the edited 009 where 001 was
    // and the appended 000 last.
    ds.SetFiltered(false);
    ds.SetIndexFieldNames(QString());
    EXPECT_EQ(column(ds, "f_spbm"), QStringList({"009", "002", "003", "004", "000"}));
    // CancelUpdates reverts the code edit, the quantity edit and the append made since fillGoods
    // merged.
    ds.CancelUpdates();
    EXPECT_EQ(ds.Data(), packet); // the packet ignores filter and index
}

TEST(ClientDataSet, FieldObjectsOutliveReloading) {
    TClientDataSet ds;
    fillGoods(ds);
    TField* name = ds.FieldByName(QStringLiteral("f_spmc"));
    // DisplayLabel belongs to the field object and survives closing.
    name->DisplayLabel = QStringLiteral("名称");
    const QByteArray packet = ds.Data();
    // Closing removes the fields from the data set, but the held pointer stays usable; reading a
    // value through it raises.
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_THROW(name->AsString(), EDatabaseError);
    // Reloading hands back the same TField for the same name, found without regard to case, with
    // its label kept and bound to the new data.
    ds.SetData(packet);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("F_SPMC")), name);
    EXPECT_EQ(name->DisplayLabel, QStringLiteral("名称"));
    EXPECT_EQ(name->AsString(), QStringLiteral("张三"));
    // An empty packet closes the data set rather than raising.
    ds.SetData(QByteArray());
    EXPECT_FALSE(ds.Active());
}

// Field names are found without regard to case, by the same folding for ASCII and other names, in the
// definitions and the open data set alike.
TEST(ClientDataSet, FieldNamesMatchWithoutRegardToCase) {
    TClientDataSet ds;
    // The names mix ASCII, a non-ASCII word holding a sharp s, and brackets.
    for (const QString& name : {QStringLiteral("f_Phhs"), QStringLiteral("f_zmqy"), QStringLiteral("Größe"),
                                QStringLiteral("kelvin"), QStringLiteral("f_[1]")})
        ds.FieldDefs.Add(name, ftString, 10);
    // Matching takes the whole name: a prefix or a trailing space finds nothing. Ö folds to ö but
    // ß is not expanded to SS, the Kelvin sign folds to k, and '{' and '@' are not taken as other
    // cases of '[' and 'p'.
    const struct {
        QString Asked;
        int Found; // index, -1 for none
    } cases[] = {
        {QStringLiteral("f_phhs"), 0},   {QStringLiteral("F_PHHS"), 0}, {QStringLiteral("f_phh"), -1},
        {QStringLiteral("f_phhs "), -1}, {QStringLiteral("F_ZMQY"), 1}, {QStringLiteral("GRÖSSE"), -1},
        {QStringLiteral("gröSSe"), -1},  {QStringLiteral("GRÖßE"), 2},  {QStringLiteral("\u212Aelvin"), 3},
        {QStringLiteral("f_[1]"), 4},    {QStringLiteral("F_{1]"), -1}, {QStringLiteral("f_@hhs"), -1},
    };
    // IndexOf answers from the definitions alone, before the data set exists.
    for (const auto& c : cases)
        EXPECT_EQ(ds.FieldDefs.IndexOf(c.Asked), c.Found) << qPrintable(c.Asked);
    ds.CreateDataSet();
    // The open data set gives the same answers, and FieldName keeps the defined spelling.
    for (const auto& c : cases) {
        TField* f = ds.FindField(c.Asked);
        EXPECT_EQ(f ? f->FieldName() : QString(), c.Found >= 0 ? ds.FieldDefs[c.Found].Name : QString())
            << qPrintable(c.Asked);
    }
    // Reopened with another structure, the same questions get the new answers.
    ds.Close();
    ds.FieldDefs.Clear();
    ds.FieldDefs.Add(QStringLiteral("f_new"), ftString, 4);
    ds.FieldDefs.Add(QStringLiteral("F_PHHS"), ftInteger);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FindField(QStringLiteral("f_zmqy")), nullptr);
    ASSERT_NE(ds.FindField(QStringLiteral("f_phhs")), nullptr);
    EXPECT_EQ(ds.FindField(QStringLiteral("f_phhs"))->DataType(), ftInteger);
    EXPECT_NE(ds.FindField(QStringLiteral("F_New")), nullptr);
}

// Texts and numbers read straight from the stored record give what the record's values give, nulls
// included, and the edit buffer still wins while a record is edited.
TEST(ClientDataSet, StoredTextsAndNumbersReadAsTheirValues) {
    TClientDataSet ds;
    fillGoods(ds);
    // The appended record has a null code and an empty, non-null name; record 3 already holds a
    // null price, which reads as 0.
    ds.AppendRecord({QVariant(), QString(), 2, 3.75});
    ds.MergeChangeLog();
    TField* code = ds.FieldByName(QStringLiteral("f_spbm"));
    TField* name = ds.FieldByName(QStringLiteral("f_spmc"));
    TField* price = ds.FieldByName(QStringLiteral("f_dj"));
    QStringList codes, names;
    QList<double> prices;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        codes << code->AsString();
        names << name->AsString();
        prices << price->AsFloat();
        // Each read must agree with converting Value(), nulls included.
        EXPECT_EQ(code->AsString(), code->Value().toString());
        EXPECT_EQ(price->AsFloat(), price->Value().toDouble());
    }
    EXPECT_EQ(codes, (QStringList{"001", "002", "003", "004", QString()}));
    EXPECT_EQ(names, (QStringList{"张三", "Apple", "李四", "apple", ""}));
    EXPECT_EQ(prices, (QList<double>{1.5, 2.25, 0, 0.1, 3.75}));
    // While a record is edited, reads come from the edit buffer; after Cancel they come from the
    // stored record again.
    ds.First();
    ds.Edit();
    name->SetAsString(QStringLiteral("王五"));
    price->SetAsFloat(9.5);
    EXPECT_EQ(name->AsString(), QStringLiteral("王五"));
    EXPECT_EQ(price->AsFloat(), 9.5);
    ds.Cancel();
    EXPECT_EQ(name->AsString(), QStringLiteral("张三"));
    EXPECT_EQ(price->AsFloat(), 1.5);
}
