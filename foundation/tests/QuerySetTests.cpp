/*
 * Checks how condition rows from the query dialog become SQL where-text and data-set filter text,
 * and how rows are described back as readable text. Each row names a field by its label, a word
 * from ConditionWords and a value, and a logic row between two conditions carries And or OR.
 * BuildConditionText looks the label up in a field list, picks a table alias from the prefix list
 * by the field's tag, applies the field map, and quotes or checks the value by the field's type.
 * It returns the text plus any exclusions that filter mode leaves for later. Field lists come
 * either from the fixed Fields below or from a data set through ConditionFieldsOf.
 */
#include "UnitQuerySet.h"

#include "ClientDataSet.h"
#include "DBGridEh.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

// The fields of the detail query that the cases use.
const QList<TConditionField> Fields = {
    {"f_djh", QStringLiteral("单据号"), 1, true},
    {"f_spmc", QStringLiteral("商品名称"), 3, true},
    {"f_gjsl", QStringLiteral("购进数量"), 2, false},
    {"f_gysmc", QStringLiteral("供应商名称"), 5, true},
    {"f_nbgysmc", QStringLiteral("内部供应商名称"), 6, true},
    {"f_yymc", QStringLiteral("原因内容"), 0, true},
};
// Aliases in tag order: the expected texts show tag 1 taking zb, 2 cb, 3 spda, 5 csda and 6 nbgys,
// while tag 0 gets no alias.
const QString Prefixes = QStringLiteral("zb,cb,spda,bmda,csda,nbgys,ysda,cmda,yszda,cmzda");
// Renames both supplier fields to the column f_csmc; the alias still comes from each field's own
// tag, so the two land on different tables.
const QStringList FieldMap = {QStringLiteral("f_gysmc:=f_csmc"), QStringLiteral("f_nbgysmc:=f_csmc")};

// Builds a condition row; word indexes ConditionWords, and the expected texts below show 0 to 8 as
// =, >, >=, <, <=, <>, LIKE '%v%', NOT LIKE '%v%' and LIKE 'v%'.
TConditionRow cond(const char* field, int word, const QString& value) {
    return {QString::fromUtf8(field), ConditionWords[word], value, QString()};
}
// A row with only its fourth member set joins the conditions on either side of it.
TConditionRow logic(const QString& word) {
    return {QString(), QString(), QString(), word};
}

// Query mode (last argument false), so each column gets an alias and nothing is deferred to
// Excludes.
QString query(const TConditionRows& rows, const QString& prefixes = Prefixes) {
    return BuildConditionText(rows, Fields, prefixes, FieldMap, false).Text;
}

} // namespace

// Numeric fields (fourth Fields member false) take the value bare, so ' 1.5' loses its blank;
// every other field is quoted. A value holding a comma, a '|' or a ';' switches to the multi-value
// shape, where '1=1 And' leads a bracket of OR-ed entries and 'a|b' becomes a Between range, so
// 'a''b;c' lands in that shape with a single entry.
TEST(BuildConditionText, QueryTermsOfEveryWordAndField) {
    const struct {
        TConditionRows rows;
        const char* text;
    } cases[] = {
        {{cond("商品名称", 0, QStringLiteral("苹果"))}, "( spda.f_spmc = '苹果' )"},
        {{cond("购进数量", 0, "12")}, "( cb.f_gjsl = 12 )"},
        {{cond("购进数量", 1, " 1.5")}, "( cb.f_gjsl > 1.5 )"},
        {{cond("购进数量", 2, "-3")}, "( cb.f_gjsl >= -3 )"},
        {{cond("购进数量", 3, "4")}, "( cb.f_gjsl < 4 )"},
        {{cond("购进数量", 4, "5")}, "( cb.f_gjsl <= 5 )"},
        {{cond("单据号", 5, "B01")}, "( zb.f_djh <> 'B01' )"},
        {{cond("商品名称", 6, "AB")}, "( spda.f_spmc LIKE '%AB%' )"},
        {{cond("商品名称", 7, "AB")}, "( spda.f_spmc NOT LIKE '%AB%' )"},
        {{cond("商品名称", 8, "AB")}, "( spda.f_spmc LIKE 'AB%' )"},
        {{cond("购进数量", 5, "0")}, "( cb.f_gjsl <> 0 )"},
        {{cond("购进数量", 6, "12")}, "( cb.f_gjsl LIKE '%12%' )"},
        {{cond("购进数量", 7, "12")}, "( cb.f_gjsl NOT LIKE '%12%' )"},
        {{cond("购进数量", 8, "1.5")}, "( cb.f_gjsl LIKE '1.5%' )"},
        // Apostrophes are doubled, in values and in patterns; typed SQL stays a value.
        {{cond("商品名称", 0, "O'Neil")}, "( spda.f_spmc = 'O''Neil' )"},
        {{cond("商品名称", 6, "O'N")}, "( spda.f_spmc LIKE '%O''N%' )"},
        {{cond("商品名称", 0, "0 ) or ( 1=1")}, "( spda.f_spmc = '0 ) or ( 1=1' )"},
        // The field map renames the column; the Tag picks the alias.
        {{cond("供应商名称", 0, "X")}, "( csda.f_csmc = 'X' )"},
        {{cond("内部供应商名称", 0, "Y")}, "( nbgys.f_csmc = 'Y' )"},
        // A label that names no field falls back to the first field.
        {{cond("不存在", 0, "Z")}, "( zb.f_djh = 'Z' )"},
        // And / OR.
        {{cond("单据号", 0, "1"), logic(LogicOrWord), cond("购进数量", 1, "2")},
         "( zb.f_djh = '1' ) OR ( cb.f_gjsl > 2 )"},
        {{cond("单据号", 0, "1"), logic(LogicAndWord), cond("购进数量", 1, "2")},
         "( zb.f_djh = '1' ) And ( cb.f_gjsl > 2 )"},
        // Multi-value words: equalities and ranges are alternatives inside the seed term.
        // Entries are split at commas only: a ";" stays in its entry.
        {{cond("商品名称", 0, "A,B;")}, "( 1=1 And (spda.f_spmc = 'A' OR spda.f_spmc = 'B;') )"},
        {{cond("购进数量", 0, "1|5,9")}, "( 1=1 And (cb.f_gjsl Between 1 And 5 OR cb.f_gjsl = 9) )"},
        {{cond("单据号", 0, "A|C")}, "( 1=1 And (zb.f_djh Between 'A' And 'C') )"},
        {{cond("商品名称", 0, "a'b;c")}, "( 1=1 And (spda.f_spmc = 'a''b;c') )"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(query(c.rows), QString::fromUtf8(c.text)) << c.text;
}

// The prefix list decides aliases: with only zb, even the tag-3 field takes zb; with zb,cb,spda it
// takes spda; an empty list drops aliases, and tag 0 never gets one.
TEST(BuildConditionText, PrefixesAndFilterMode) {
    const TConditionRows rows = {cond("商品名称", 0, "A"), logic(LogicAndWord), cond("单据号", 0, "B")};
    EXPECT_EQ(query(rows, QStringLiteral("zb")),
              QStringLiteral("( zb.f_spmc = 'A' ) And ( zb.f_djh = 'B' )"));
    EXPECT_EQ(query(rows, QStringLiteral("zb,cb,spda")),
              QStringLiteral("( spda.f_spmc = 'A' ) And ( zb.f_djh = 'B' )"));
    EXPECT_EQ(query(rows, QString()), QStringLiteral("( f_spmc = 'A' ) And ( f_djh = 'B' )"));
    EXPECT_EQ(query({cond("原因内容", 0, "C")}, QStringLiteral("zb,cb")), QStringLiteral("( f_yymc = 'C' )"));

    // Filter mode: "部分不等于" leaves a placeholder that its exclusion list replaces later.
    const TConditionText built =
        BuildConditionText({cond("商品名称", 7, "果"), logic(LogicOrWord), cond("购进数量", 7, "5")}, Fields,
                           QString(), {}, true);
    // Filter mode writes no alias and no blanks around <>, and word 7 gives a placeholder
    // comparison instead of NOT LIKE; each Excludes entry keeps the field, the LIKE filter for the
    // rows to remove, and the exact placeholder text to swap out, in row order.
    EXPECT_EQ(built.Text, QStringLiteral("( f_spmc<>'temp@temp@temp' ) OR ( f_gjsl<>'temp@temp@temp' )"));
    ASSERT_EQ(built.Excludes.size(), 2);
    EXPECT_EQ(built.Excludes[0].Field, QStringLiteral("f_spmc"));
    EXPECT_EQ(built.Excludes[0].Filter, QStringLiteral("f_spmc LIKE '%果%'"));
    EXPECT_EQ(built.Excludes[0].Placeholder, QStringLiteral("f_spmc<>'temp@temp@temp'"));
    EXPECT_EQ(built.Excludes[1].Filter, QStringLiteral("f_gjsl LIKE '%5%'"));
}

// Both routes refuse a bad number: BuildConditionText throws an Exception whose message starts
// with the field's label and a must-be-a-number text, and CheckConditionValue throws for the
// single field too. A ';' breaks a number even where the same list without it passes: '1|5,9;'
// fails while '1|5,9' is taken.
TEST(BuildConditionText, ANumericFieldRefusesWhatIsNoNumber) {
    for (const char* value : {"0 ) or ( 1=1", "12a", "1|x;", "1,2x;", "x|5;", "1|5,9;"}) {
        try {
            query({cond("购进数量", 0, QString::fromUtf8(value))});
            ADD_FAILURE() << value << " was taken";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("购进数量必须是数字: "))) << value;
        }
        EXPECT_THROW(CheckConditionValue(Fields[2], QString::fromUtf8(value)), Exception) << value;
    }
    EXPECT_THROW(query({cond("购进数量", 6, "1%")}), Exception) << "the text of a pattern too";
    // Ranges and lists of numbers, and a leading plus sign, count as numbers.
    EXPECT_NO_THROW(CheckConditionValue(Fields[2], QStringLiteral("1|5,9")));
    EXPECT_NO_THROW(CheckConditionValue(Fields[2], QStringLiteral("+5")));
    // A text field takes any value, since it is quoted rather than checked.
    EXPECT_NO_THROW(CheckConditionValue(Fields[1], QStringLiteral("0 ) or ( 1=1")));
}

// Runs filter-mode text on a real data set, so the expectations rest on how the data set reads the
// filter. The four records are A 1, B 7, C 9 and D 3.
TEST(BuildConditionText, MultiValueFilterSelectsOnlyTheListedRows) {
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
    ds.CreateDataSet();
    for (const auto& [name, qty] :
         std::initializer_list<std::pair<const char*, double>>{{"A", 1}, {"B", 7}, {"C", 9}, {"D", 3}})
        ds.AppendRecord({QLatin1String(name), qty});
    // The rows below give the field name as the label and still find their column, since no
    // display label is set on these fields.
    const QList<TConditionField> fields = ConditionFieldsOf(ds);
    const auto rowsOf = [&](const TConditionRows& rows) {
        ds.SetFilterText(BuildConditionText(rows, fields, QString(), {}, true).Text);
        ds.SetFiltered(true);
        QString s;
        for (ds.First(); !ds.Eof(); ds.Next())
            s += ds.FieldByName(QStringLiteral("f_spmc"))->AsString();
        return s;
    };
    // ';,A,C' splits into ';', 'A' and 'C', and only A and C match; '2|8' is the range 2 to 8,
    // taking B (7) and D (3).
    EXPECT_EQ(rowsOf({{"f_spmc", ConditionWords[0], ";,A,C", {}}}), QStringLiteral("AC"));
    EXPECT_EQ(rowsOf({{"f_gjsl", ConditionWords[0], "2|8", {}}}), QStringLiteral("BD"));
    // a number the dialog takes is one the filter reads
    EXPECT_EQ(rowsOf({{"f_gjsl", ConditionWords[0], "+7", {}}}), QStringLiteral("B"));
    EXPECT_EQ(rowsOf({{"f_gjsl", ConditionWords[0], "+2|+8", {}}}), QStringLiteral("BD"));
    // A (quantity 1) passes the first condition but fails 'greater than 5', and B fails the first,
    // so And leaves nothing.
    EXPECT_EQ(rowsOf({{"f_spmc", ConditionWords[0], "A;", {}},
                      logic(LogicAndWord),
                      {"f_gjsl", ConditionWords[1], "5", {}}}),
              QString());
}

// Dates and flags are no numbers: their values go into quoted literals, which the data set and the
// host read as dates.
TEST(BuildConditionText, ADateFieldTakesItsValueQuoted) {
    // Word 2 is >=; the date stays a quoted text in both modes, and the filter keeps the records
    // on or after the second day, B and C.
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_rq"), ftDate);
    ds.CreateDataSet();
    ds.AppendRecord({"A", QDate(2024, 1, 1)});
    ds.AppendRecord({"B", QDate(2024, 1, 2)});
    ds.AppendRecord({"C", QDate(2024, 1, 3)});
    const QList<TConditionField> fields = ConditionFieldsOf(ds);
    EXPECT_NO_THROW(CheckConditionValue(fields[1], QStringLiteral("2024-01-02")));
    const TConditionRows rows = {{"f_rq", ConditionWords[2], "2024-01-02", {}}};
    EXPECT_EQ(BuildConditionText(rows, fields, QStringLiteral("zb"), {}, false).Text,
              QStringLiteral("( zb.f_rq >= '2024-01-02' )"));
    ds.SetFilterText(BuildConditionText(rows, fields, QString(), {}, true).Text);
    ds.SetFiltered(true);
    QString s;
    for (ds.First(); !ds.Eof(); ds.Next())
        s += ds.FieldByName(QStringLiteral("f_spmc"))->AsString();
    EXPECT_EQ(s, QStringLiteral("BC"));
}

// Query rows go under one heading and filter rows under another, each line indented four blanks
// and ended with CRLF except the last filter line. The range line comes first, and every query
// line but the last ends in the And word; with no rows the range stands alone, and with nothing at
// all the result is empty.
TEST(ConditionRowsText, DescribesQueryAndFilterRows) {
    const TConditionRows query = {cond("商品名称", 0, QStringLiteral("苹果")), logic(LogicAndWord),
                                  cond("购进数量", 1, "5")};
    const TConditionRows filter = {cond("单据号", 6, "B")};
    const QString range = QStringLiteral("入账日期:2024-01-01至2024-01-31");
    EXPECT_EQ(
        ConditionRowsText(range, query, filter),
        QStringLiteral("查询条件:\r\n    入账日期:2024-01-01至2024-01-31并且\r\n    商品名称:等于苹果并且\r\n"
                       "    购进数量:大于5\r\n过滤条件:\r\n    单据号:部分等于B"));
    EXPECT_EQ(ConditionRowsText(range, {}, {}),
              QStringLiteral("查询条件:\r\n    入账日期:2024-01-01至2024-01-31\r\n"));
    EXPECT_EQ(ConditionRowsText(QString(), query, {}),
              QStringLiteral("查询条件:\r\n    商品名称:等于苹果并且\r\n    购进数量:大于5\r\n"));
    EXPECT_EQ(ConditionRowsText(QString(), {}, {}), QString());
}

// A two-level grid title reads as one line in the dialog's field list, and conditions on it still
// find their column.
TEST(ConditionFields, TwoLevelTitlesReadAsOneLine) {
    // TitleCaption turns the '|' between the two title lines into a blank; a one-line title comes
    // back unchanged.
    EXPECT_EQ(TitleCaption(QStringLiteral("购进数量|合计")), QStringLiteral("购进数量 合计"));
    EXPECT_EQ(TitleCaption(QStringLiteral("单据号")), QStringLiteral("单据号"));
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
    ds.CreateDataSet();
    ds.FieldByName(QStringLiteral("f_djh"))->DisplayLabel = QStringLiteral("单据号");
    ds.FieldByName(QStringLiteral("f_gjsl"))->DisplayLabel = QStringLiteral("购进数量|合计");
    const QList<TConditionField> fields = ConditionFieldsOf(ds);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].Label, QStringLiteral("单据号"));
    EXPECT_EQ(fields[1].Label, QStringLiteral("购进数量 合计"));
    // The row uses the one-line caption, and the built text still names f_gjsl without quotes, as
    // a float field is numeric.
    const TConditionRows rows = {
        {QStringLiteral("购进数量 合计"), ConditionWords[1], QStringLiteral("5"), {}}};
    EXPECT_EQ(BuildConditionText(rows, fields, QString(), {}, false).Text, QStringLiteral("( f_gjsl > 5 )"));
}
