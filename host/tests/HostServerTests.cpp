// The server object through its dispatch interface, on the sample database of 2024-03-15.
#include "ClientDataSet.h"
#include "HostFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <sqlite3.h>

#include <functional>
#include <thread>

namespace {

// The layout of a new bill as the entry form sends it: name, type letter (s string, i integer,
// f float) and string width.
const char* const NewBillLayout =
    "f_spbm:s20,f_sphh:s20,f_spmc:s60,f_sptm:s20,f_spcd:s12,f_ggxh:s20,f_bzjldw:s20,f_bzq:i,f_zhjj:f,f_gjlx:"
    "s1,"
    "f_djh:s10,f_Dnxh:i,f_zdrq:s8,f_rzrq:s8,f_zdrbm:s8,f_zdrmc:s8,f_fhrbm:s8,f_fhrmc:s8,f_bmbm:s20,f_bmmc:"
    "s20,"
    "f_yhdh:s12,f_gysbm:s12,f_gyszjf:s20,f_gysmc:s60,f_zrrbm:s8,f_zrrmc:s8,f_jldwlx:i,f_jldw:s20,f_dwbl:f,f_"
    "gjsl:f,"
    "f_gjje:f,f_gjsj:f,f_sl:f,f_lsdj:f,f_lsje:f,f_dqrq:s8,f_hth:s12,f_htdnxh:i,f_htbz:s60,f_thyybm:s4,f_"
    "yyzjf:s20,"
    "f_yynl:s30,f_ydjrq:s8,f_ydjh:s10,f_ysbz:s60,f_scrq:s10,f_jxcj:f,f_zzfs:i,f_dhbm:s15,f_ddlx:s2,f_gjdj:f,"
    "f_zpbz:s1,f_dpgysbm:s30,f_spfl:s1,f_phhs:i,f_zmqy:i,f_spph:s30,f_zmbm:s4,f_zmmc:s30";

// The layout in which the viewer reads a bill back (a part of it, with a field the host lacks).
const char* const ViewerLayout = "f_spbm:s20,f_Dnxh:i,f_gjsl:f,f_sl:f,f_zpbz:s1,f_bmmc:s20,f_nbgysbm:s50,"
                                 "f_nbgysmc:s50,f_xskz:i,f_zghdjj:f,f_spph:s30,f_gjdj:f,f_extra:s10";

// Parses a layout of comma-separated "name:type" entries into field definitions. A type starting
// with 's' makes a string field whose width is the digits after the 's'. Exactly "i" makes an
// integer, and every other type, "f" included, makes a float. So "f_spbm:s20" gives a string 20
// wide and "f_bzq:i" an integer of size 0. An entry without a colon has an empty type section and
// so becomes a float. Names keep their case, so "f_Dnxh" stays as written.
void defineFields(TClientDataSet& cds, const char* layout) {
    for (const QString& f : QString::fromLatin1(layout).split(QLatin1Char(','))) {
        const QString name = f.section(QLatin1Char(':'), 0, 0);
        // section with only a start index runs from the second section to the end, so the whole
        // text after the first colon is taken, e.g. "s20".
        const QString type = f.section(QLatin1Char(':'), 1);
        // The string test comes first and uses startsWith because string types carry a width after
        // the letter; the integer test needs the exact text "i".
        const TFieldType t = type.startsWith(QLatin1Char('s')) ? ftString
                             : type == QLatin1String("i")      ? ftInteger
                                                               : ftFloat;
        // Only string fields get a size; a bare "s" gives toInt of an empty string, which is 0.
        cds.FieldDefs.Add(name, t, t == ftString ? type.mid(1).toInt() : 0);
    }
}

// Builds a packet with the layout's fields and one record per map, in the order given. With no
// records it is an empty packet that still carries the layout, which is how the tests hand a
// caller's layout to bill queries.
QByteArray packet(const char* layout, const QList<QVariantMap>& records) {
    TClientDataSet cds;
    defineFields(cds, layout);
    // The data set is created from the definitions before any record is appended, so each
    // AppendRecord below fills exactly these fields.
    cds.CreateDataSet();
    for (const QVariantMap& r : records) {
        QVariantList values;
        // Values are gathered in field-definition order and looked up by the lowercased field
        // name, so maps must use lowercase keys: f_Dnxh is read from "f_dnxh". A field the map
        // lacks gets a default-constructed QVariant, which is how line() leaves most of the layout
        // empty.
        for (int i = 0; i < cds.FieldDefs.Count(); ++i)
            values << r.value(cds.FieldDefs[i].Name.toLower());
        cds.AppendRecord(values);
    }
    cds.MergeChangeLog();
    return cds.Data();
}

// One line of a bill of department 0101 from supplier 101, posted on the sample day.
QVariantMap line(const QString& goods, const QString& goodsClass, double qty, double price) {
    // Every key is lowercase so that packet() finds it. f_gjje is qty × price and f_lsje is qty ×
    // 3.5, both computed in double. For qty 24 at 2.6 that gives 62.400000000000006 and 84, the
    // values the saved-bill test finds stored. f_dnxh is not set, and the stored rows show the
    // host numbering the lines itself from 0.
    return {{"f_spbm", goods},
            {"f_spmc", goods},
            {"f_gjlx", "5"},
            {"f_djh", "0000000004"},
            {"f_zdrq", "20240315"},
            {"f_rzrq", "20240315"},
            {"f_zdrbm", "0001"},
            {"f_zdrmc", "张三"},
            {"f_bmbm", "0101"},
            {"f_bmmc", "中山路店"},
            {"f_gysbm", "101"},
            {"f_gyszjf", "HLSP"},
            {"f_gysmc", "华联食品有限公司"},
            {"f_yhdh", "YH1"},
            {"f_jldwlx", 0},
            {"f_dwbl", 1.0},
            {"f_gjsl", qty},
            {"f_gjdj", price},
            {"f_gjje", qty * price},
            {"f_gjsj", 0.0},
            {"f_sl", 13.0},
            {"f_lsdj", 3.5},
            {"f_lsje", qty * 3.5},
            {"f_zpbz", "0"},
            {"f_dpgysbm", "199"},
            {"f_spfl", goodsClass},
            {"f_phhs", 0},
            {"f_zmqy", 0}};
}

// Wraps a packet returned in a call's Out so that a test can count its records and read one field
// of one record as text.
struct TRows {
    TClientDataSet Cds;
    // Out arrives as a QVariant; packets come back in it as byte arrays.
    explicit TRows(const QVariant& packet) { Cds.SetData(packet.toByteArray()); }
    int Count() { return Cds.RecordCount(); }
    QString At(int record, const char* field) {
        // At takes a 0-based record while SetRecNo is 1-based, hence the +1. It moves the data
        // set's current record, so a Locate or FieldByName on Cds afterwards starts from wherever
        // the last At left it.
        Cds.SetRecNo(record + 1);
        // Values are compared as the text AsString gives, such as "48" for a float quantity and
        // "2.8" for a price.
        return Cds.FieldByName(QLatin1String(field))->AsString();
    }
};

// Each test gets its own server object. Several tests replace Server with a fresh one, or set it
// to nullptr to drop it before the database file is reopened.
class HostServerTest : public HostFixture {
protected:
    void SetUp() override {
        // The base setup runs first because OpenServer belongs to the base fixture and works on
        // the database it provides.
        HostFixture::SetUp();
        Server = OpenServer();
    }
    // Gives the next new bill number of the sample period. Asking does not use the number up: two
    // calls with no save between them give the same number, and the busy-save test sees it move on
    // only after another host saves.
    QString Next() { return QueryBill(Server.get(), bqkNewBillNo, SamplePeriod).Out.toString(); }
    // Bills counts header rows and Lines counts line rows in the sample month's tables. Tests
    // compare both before and after refused or failed saves.
    int Bills() { return Count(QStringLiteral("select count(*) from tb202403_spgjzb")); }
    int Lines() { return Count(QStringLiteral("select count(*) from tb202403_spgjcb")); }
    // Reads a bill's lines in the viewer layout; the empty packet carries only the field list for
    // the host to fill. A failed call fails the test with the host's messages, but Out is still
    // returned.
    QByteArray BillLines(const QString& dept, const QString& number) {
        const TCall c = QueryBill(Server.get(), bqkBillLines, Tabs({SamplePeriod, dept, number, ""}),
                                  packet(ViewerLayout, {}));
        EXPECT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
        return c.Out.toByteArray();
    }
    // Loads the bill as the editing form does, in a layout that carries the lines' order link.
    void CallUp(const QString& number, const QString& period = SamplePeriod, IDispatch* server = nullptr) {
        // The department is always "0101" and the layout is NewBillLayout. The save and delete
        // tests below require a load in this layout before a changed bill is saved or a bill is
        // deleted. Passing another server loads the bill through that object instead.
        const TCall c = QueryBill(server ? server : Server.get(), bqkBillLines,
                                  Tabs({period, "0101", number, ""}), packet(NewBillLayout, {}));
        EXPECT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
    }
    TComPtr<THostServer> Server;
};

} // namespace

TEST_F(HostServerTest, AnswersTheSimpleOperations) {
    IDispatch* s = Server.get();
    // Without an argument, OpenServer gives a server that reports "SQLSERVER". The next line shows
    // that a type passed in is what comes back.
    EXPECT_EQ(Call(s, CoorDisp::GetDatabaseType, {}, -1).Out.toString(), QStringLiteral("SQLSERVER"));
    EXPECT_EQ(Call(OpenServer("DB2").get(), CoorDisp::GetDatabaseType, {}, -1).Out.toString(),
              QStringLiteral("DB2"));
    // Period, date and date-time all follow the fixture's clock, which stands on the sample day.
    // For the date-time, only its date part and the space after it are checked.
    EXPECT_EQ(Call(s, CoorDisp::GetCurrentPeriod, {QVariant()}, 0).Out.toString(), SamplePeriod);
    EXPECT_EQ(Call(s, CoorDisp::GetCurrentDate, {QVariant()}, 0).Out.toString(), QStringLiteral("20240315"));
    EXPECT_TRUE(
        Call(s, CoorDisp::GetCurrentDateTime, {QVariant()}, 0).Out.toString().startsWith("2024-03-15 "));
    // Rights are checked by operator code and right code. The first operator holds this right and
    // the second does not, and a right that is not held shows only as Ok being false.
    EXPECT_TRUE(Call(s, CoorDisp::CheckUserRight, {"0001", "9001"}, -1).Ok);
    EXPECT_FALSE(Call(s, CoorDisp::CheckUserRight, {"0002", "9001"}, -1).Ok);

    // Out is a packet holding the operator's record, read through TRows. An unknown code gives Ok
    // false and exactly one message, which names the code.
    TCall c = Call(s, CoorDisp::GetOperator, {opkByCode, "0001"}, 1);
    ASSERT_TRUE(c.Ok);
    EXPECT_EQ(TRows(c.Out).At(0, "f_zymc"), QStringLiteral("张三"));
    c = Call(s, CoorDisp::GetOperator, {opkByCode, "9999"}, 1);
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.Errors(), QStringList{QStringLiteral("职员9999不存在！")});

    // Templates are looked up by report name; the one found carries an info text that ends in '#'.
    c = Call(s, CoorDisp::GetReportTemplates, {"代配单", QVariant()}, 1);
    ASSERT_TRUE(c.Ok);
    TRows templates(c.Out);
    ASSERT_EQ(templates.Count(), 1);
    EXPECT_EQ(templates.At(0, "f_reportname"), QStringLiteral("代配单"));
    EXPECT_TRUE(templates.At(0, "f_reportinfo").endsWith('#'));

    c = Call(s, CoorDisp::GetSystemParams, {QVariant()}, 0);
    ASSERT_TRUE(c.Ok);
    // The parameters packet has one row per row of tbSysMsg. Locate then finds the "dqny" row,
    // whose f_csz holds the current period.
    TRows params(c.Out);
    EXPECT_EQ(params.Count(), Count("select count(*) from tbSysMsg"));
    ASSERT_TRUE(params.Cds.Locate("f_Csmc", {"dqny"}));
    EXPECT_EQ(params.Cds.FieldByName("f_csz")->AsString(), SamplePeriod);

    // drkByCode is the only kind that succeeds here. An unsupported kind number is refused with a
    // message naming it, just as an unknown code is.
    c = Call(s, CoorDisp::GetDepartmentRecord, {drkByCode, "0101"}, 1);
    ASSERT_TRUE(c.Ok);
    EXPECT_EQ(TRows(c.Out).At(0, "f_bmmc"), QStringLiteral("中山路店"));
    EXPECT_EQ(Call(s, CoorDisp::GetDepartmentRecord, {drkByCode, "9999"}, 1).Errors(),
              QStringList{QStringLiteral("部门9999不存在！")});
    EXPECT_EQ(Call(s, CoorDisp::GetDepartmentRecord, {2, "0101"}, 1).Errors(),
              QStringList{QStringLiteral("不支持的操作类型：2！")});

    // RunQuery answers with a packet. A statement SQLite cannot run gives one message: a fixed
    // prefix followed by SQLite's own error text.
    c = Call(s, CoorDisp::RunQuery, {"select f_spmc from tbspda where f_spbm='010001'", QVariant()}, 1);
    ASSERT_TRUE(c.Ok);
    EXPECT_EQ(TRows(c.Out).At(0, "f_spmc"), QStringLiteral("红烧牛肉面"));
    c = Call(s, CoorDisp::RunQuery, {"select * from nosuch", QVariant()}, 1);
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.Errors(), QStringList{QStringLiteral("SQL语句无法执行：no such table: nosuch")});

    // OpenRecordset hands back a recordset object rather than a packet, and it is already on its
    // first row. Value(1) is read without MoveFirst and gives that row's 3.5. The string column
    // reports width 20 and the price column the float kind.
    c = Call(s, CoorDisp::OpenRecordset,
             {"select f_spbm, f_xsdj from tbspda where f_mj=1 order by f_spbm", QVariant()}, 1);
    ASSERT_TRUE(c.Ok);
    TRecordsetRef rs = c.Out.value<TRecordsetRef>();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 9);
    EXPECT_EQ(rs->FieldKind(0), IRecordset::fkString);
    EXPECT_EQ(rs->FieldSize(0), 20);
    EXPECT_EQ(rs->FieldKind(1), IRecordset::fkFloat);
    EXPECT_EQ(rs->Value(1).toDouble(), 3.5);

    TDispArgs none;
    // Invoke reports errors in its return code, not by throwing. A known member called without its
    // arguments gives the standard DISP_E_BADPARAMCOUNT, and an unknown dispatch id gives
    // DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(s->Invoke(CoorDisp::QueryBill, none, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(s->Invoke(999, none, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

// Each step sends a kind and a tab-joined command of period, department, bill number and date. An
// empty department searches all departments, and an answer of "0" means no bill, given with Ok
// true. The prior step from "3" shows a short number read as its ten-digit form. A next step
// without a number gives the department's first bill.
TEST_F(HostServerTest, NavigatesOverBillsAndDepartments) {
    const struct {
        int Kind;
        QStringList Command;
        const char* Answer;
    } steps[] = {
        {bqkFirstBill, {"202403", "", "", ""}, "0000000001"},
        {bqkLastBill, {"202403", "", "", ""}, "0000000003"},
        {bqkFirstBill, {"202403", "0102", "", ""}, "0000000002"},
        {bqkPriorBill, {"202403", "0101", "0000000003", ""}, "0000000001"},
        {bqkPriorBill, {"202403", "0101", "0000000001", ""}, "0"},
        {bqkPriorBill, {"202403", "0101", "3", ""}, "0000000001"},
        {bqkNextBill, {"202403", "", "0000000001", ""}, "0000000002"},
        {bqkNextBill, {"202403", "0101", "0000000001", ""}, "0000000003"},
        {bqkNextBill, {"202403", "0101", "0000000003", ""}, "0"},
        {bqkNextBill, {"202403", "0101", "", ""}, "0000000001"},
        {bqkFirstBillOfDate, {"202403", "", "", "20240302"}, "0000000002"},
        {bqkFirstBillOfDate, {"202403", "0101", "", "20240302"}, "0"},
        {bqkLastBillOfMonth, {"202402", "", "", ""}, "0000000002"},
        {bqkLastBillOfMonth, {"202402", "0101", "", ""}, "0000000001"},
        {bqkLastBillOfMonth, {"202401", "", "", ""}, "0"},
    };
    for (const auto& step : steps) {
        // Tabs joins the four fields with tabs into the one string the host reads the command
        // from.
        const TCall c = QueryBill(Server.get(), step.Kind, Tabs(step.Command));
        EXPECT_TRUE(c.Ok) << step.Command.join(',').toStdString();
        EXPECT_EQ(c.Out.toString(), QLatin1String(step.Answer))
            << step.Kind << " " << step.Command.join(',').toStdString();
    }
    // A period of four characters and a date written with dashes are refused, each with a single
    // message that quotes the value as sent.
    EXPECT_EQ(QueryBill(Server.get(), bqkFirstBill, Tabs({"2024", "", "", ""})).Errors(),
              QStringList{QStringLiteral("会计年月2024不合法！")});
    EXPECT_EQ(QueryBill(Server.get(), bqkFirstBillOfDate, Tabs({"202403", "", "", "2024-03-02"})).Errors(),
              QStringList{QStringLiteral("日期2024-03-02不合法！")});

    // The sample period holds three stored bills, so the next number is the fourth, zero-padded to
    // ten digits.
    EXPECT_EQ(Next(), QStringLiteral("0000000004"));
    // The internal supplier comes back as its code and name joined by a space. An empty second
    // field gives an empty string rather than an error.
    EXPECT_EQ(QueryBill(Server.get(), bqkInternalSupplier, Tabs({"202403", "01"})).Out.toString(),
              QStringLiteral("199 总部内部供应商"));
    EXPECT_EQ(QueryBill(Server.get(), bqkInternalSupplier, Tabs({"202403", ""})).Out.toString(), QString());
    // The user's departments come as a packet of four rows, and the first is department 0101.
    TRows departments(QueryBill(Server.get(), bqkUserDepartments, Tabs({"202403", "", "", ""})).Out);
    ASSERT_EQ(departments.Count(), 4);
    EXPECT_EQ(departments.At(0, "f_bmbm"), QStringLiteral("0101"));
    EXPECT_EQ(departments.At(0, "f_bmmc"), QStringLiteral("中山路店"));
}

TEST_F(HostServerTest, ReadsABillInTheCallersLayout) {
    // BillLines asks in ViewerLayout, so the packet has exactly that layout's 13 fields, including
    // f_extra, which the host lacks and leaves null. The host fills f_nbgysbm, f_nbgysmc, f_zghdjj
    // and f_xskz, although NewBillLayout has none of them. Lines are numbered from 0, so the
    // second line has f_Dnxh 1.
    TRows lines(BillLines("0101", "0000000001"));
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Cds.FieldCount(), 13);
    EXPECT_EQ(lines.At(0, "f_spbm"), QStringLiteral("010001"));
    EXPECT_EQ(lines.At(0, "f_gjsl"), QStringLiteral("48"));
    EXPECT_EQ(lines.At(0, "f_bmmc"), QStringLiteral("中山路店"));
    EXPECT_EQ(lines.At(0, "f_nbgysbm"), QStringLiteral("199"));
    EXPECT_EQ(lines.At(0, "f_nbgysmc"), QStringLiteral("总部内部供应商"));
    EXPECT_EQ(lines.At(0, "f_zghdjj"), QStringLiteral("2.8"));
    EXPECT_EQ(lines.At(0, "f_xskz"), QStringLiteral("0"));
    EXPECT_TRUE(lines.Cds.FieldByName("f_extra")->IsNull());
    EXPECT_EQ(lines.At(1, "f_Dnxh"), QStringLiteral("1"));
    EXPECT_EQ(lines.At(1, "f_spph"), QStringLiteral("B001"));
    EXPECT_EQ(lines.At(2, "f_zpbz"), QStringLiteral("1"));

    // A bill number that does not exist gives one message naming it.
    EXPECT_EQ(QueryBill(Server.get(), bqkBillLines, Tabs({SamplePeriod, "0101", "0000000099", ""}),
                        packet(ViewerLayout, {}))
                  .Errors(),
              QStringList{QStringLiteral("代配单0000000099不存在！")});
    // Bytes that are not a packet are refused. Only the prefix is compared because the rest of the
    // message comes from the packet reader.
    EXPECT_TRUE(QueryBill(Server.get(), bqkBillLines, Tabs({SamplePeriod, "0101", "0000000001", ""}),
                          QByteArray("not a packet"))
                    .Errors()
                    .value(0)
                    .startsWith(QStringLiteral("数据包无法读取：")));
}

TEST_F(HostServerTest, SavesSplitsModifiesAndDeletesBills) {
    // A new bill with lines of both goods classes becomes two bills under consecutive numbers.
    QVariantMap fromOrder = line("010001", "0", 24, 2.6);
    fromOrder.insert("f_hth", "0000000001");
    fromOrder.insert("f_htdnxh", 0);
    // The packet holds goods classes "0" and "1", so the host splits it. The two class-"0" lines
    // go to the first number, in packet order, numbered 0 and 1. The class-"1" line goes to the
    // next number. Out lists both numbers joined by a comma.
    TCall c =
        SaveBill(Server.get(), bskSaveNew, Tabs({SamplePeriod, "0"}),
                 packet(NewBillLayout, {fromOrder, line("020001", "1", 10, 11), line("010002", "0", 6, 2)}));
    ASSERT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
    EXPECT_EQ(c.Out.toString(), QStringLiteral("0000000004,0000000005"));
    TRows first(BillLines("0101", "0000000004"));
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first.At(1, "f_spbm"), QStringLiteral("010002"));
    EXPECT_EQ(first.At(1, "f_Dnxh"), QStringLiteral("1"));
    EXPECT_EQ(first.At(1, "f_nbgysbm"), QStringLiteral("199"));
    TRows second(BillLines("0101", "0000000005"));
    ASSERT_EQ(second.Count(), 1);
    EXPECT_EQ(second.At(0, "f_spbm"), QStringLiteral("020001"));
    // The order line's f_lxsl now holds this bill line's quantity, 24.
    EXPECT_EQ(Count("select f_lxsl from tbddcb where f_djh='0000000001' and f_dnxh=0"), 24);
    EXPECT_EQ(QueryBill(Server.get(), bqkLastBill, Tabs({SamplePeriod, "0101", "", ""})).Out.toString(),
              QStringLiteral("0000000005"));

    // Without split bills the same lines stay one bill.
    Db().Exec("update tbSysMsg set f_csz='0' where f_csmc='dztqy'");
    c = SaveBill(Server.get(), bskSaveNew, Tabs({SamplePeriod, "0"}),
                 packet(NewBillLayout, {line("010001", "0", 1, 2.6), line("020001", "1", 1, 11)}));
    ASSERT_TRUE(c.Ok);
    EXPECT_EQ(c.Out.toString(), QStringLiteral("0000000006"));

    // A changed bill replaces the stored one; an empty internal supplier keeps the stored one.
    CallUp("0000000004");
    QVariantMap changed = line("010002", "0", 30, 2.1);
    changed.insert("f_djh", "0000000004");
    // An empty f_dpgysbm keeps the stored internal supplier: the reloaded bill still shows 199 in
    // f_nbgysbm.
    changed.insert("f_dpgysbm", "");
    // The modified save replaces every line of bill 0000000004 with this single one.
    c = SaveBill(Server.get(), bskSaveModified, Tabs({SamplePeriod, "", "", ""}),
                 packet(NewBillLayout, {changed}));
    ASSERT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
    TRows reloaded(BillLines("0101", "0000000004"));
    ASSERT_EQ(reloaded.Count(), 1);
    EXPECT_EQ(reloaded.At(0, "f_gjsl"), QStringLiteral("30"));
    EXPECT_EQ(reloaded.At(0, "f_nbgysbm"), QStringLiteral("199"));
    // The changed bill no longer holds the order-linked line, so that order line's f_lxsl goes
    // back from 24 to 0.
    EXPECT_EQ(Count("select f_lxsl from tbddcb where f_djh='0000000001' and f_dnxh=0"), 0);

    // Only a bill called up for editing is deleted (in the layout changed bills come in here): not
    // one never called up, nor one only read in a viewer's layout.
    const QStringList notCalledUp{QStringLiteral("代配单0000000006未调出，不能删除！")};
    // A delete without any load is refused. A read in the viewer layout on the next line still
    // leaves it refused. The load in NewBillLayout after that allows the delete.
    EXPECT_EQ(SaveBill(Server.get(), bskDelete, Tabs({"0101", "0000000006"})).Errors(), notCalledUp);
    BillLines("0101", "0000000006");
    EXPECT_EQ(SaveBill(Server.get(), bskDelete, Tabs({"0101", "0000000006"})).Errors(), notCalledUp);
    ASSERT_TRUE(QueryBill(Server.get(), bqkBillLines, Tabs({SamplePeriod, "0101", "0000000006", ""}),
                          packet(NewBillLayout, {}))
                    .Ok);

    // A deleted bill is gone and its number is not given again.
    ASSERT_TRUE(SaveBill(Server.get(), bskDelete, Tabs({"0101", "0000000006"})).Ok);
    // With bill 6 gone, the last bill is 5, yet the next number is 7: a deleted number is not
    // handed out again.
    EXPECT_EQ(QueryBill(Server.get(), bqkLastBill, Tabs({SamplePeriod, "", "", ""})).Out.toString(),
              QStringLiteral("0000000005"));
    EXPECT_EQ(Next(), QStringLiteral("0000000007"));
    const QStringList gone{QStringLiteral("代配单0000000006不存在！")};
    // A second delete of the same number and a modified save under it both get the same
    // does-not-exist message, although this server object had called the bill up before deleting
    // it.
    EXPECT_EQ(SaveBill(Server.get(), bskDelete, Tabs({"0101", "0000000006"})).Errors(), gone);
    changed.insert("f_djh", "0000000006");
    EXPECT_EQ(SaveBill(Server.get(), bskSaveModified, Tabs({SamplePeriod, "", "", ""}),
                       packet(NewBillLayout, {changed}))
                  .Errors(),
              gone);
}

namespace {
// The non-null cells of the stored rows of bills, as "column=type:value" in column order.
QStringList StoredRows(TSqliteDb& db, const QString& numbers) {
    // Reads the header rows and then the line rows of the given bills. numbers is pasted into the
    // SQL as an IN list, so callers pass quoted literals such as "'0000000004','0000000005'". Rows
    // are ordered by bill number, then by rowid, which is insertion order within a bill.
    QStringList out;
    for (const char* table : {"tb202403_spgjzb", "tb202403_spgjcb"}) {
        const TSqlResult r = db.Query(
            QStringLiteral("select * from %1 where f_djh in (%2) order by f_djh, rowid").arg(table, numbers));
        for (const QVariantList& row : r.Rows) {
            QStringList cells;
            // Null cells are left out, so a column nobody filled does not show, while an empty
            // string does, e.g. "f_fhrbm=QString:". Each cell is tagged with its QVariant type
            // name, so a number stored as text would not match one stored as a number.
            for (int c = 0; c < r.Columns.size(); ++c)
                if (!row[c].isNull())
                    cells << r.Columns[c].Name + QLatin1Char('=') + QLatin1String(row[c].typeName()) +
                                 QLatin1Char(':') + row[c].toString();
            out << QLatin1String(table) + QLatin1Char(' ') + cells.join(QLatin1Char(' '));
        }
    }
    return out;
}
} // namespace

// Every value a saved bill's rows hold, as the packet sent it and as the host completes it: the
// header from the first line, the lines numbered, the master data's values, the kept internal
// supplier of a changed bill.
TEST_F(HostServerTest, SavedBillsStoreEveryValueOfTheirPackets) {
    // Saves three lines, as the split test does, which become bills 0000000004 (class "0") and
    // 0000000005 (class "1"). f_ysbz is added to check that a column line() never sets is stored
    // too.
    QVariantMap fromOrder = line("010001", "0", 24, 2.6);
    fromOrder.insert("f_hth", "0000000001");
    fromOrder.insert("f_htdnxh", 0);
    fromOrder.insert("f_ysbz", QStringLiteral("验收"));
    ASSERT_TRUE(
        SaveBill(Server.get(), bskSaveNew, Tabs({SamplePeriod, "0"}),
                 packet(NewBillLayout, {fromOrder, line("020001", "1", 10, 11), line("010002", "0", 6, 2)}))
            .Ok);
    // Bill 5 is then loaded and replaced by two lines. changed has an empty f_dpgysbm, so the
    // stored internal supplier 199 stays. added carries a different f_yhdh.
    CallUp("0000000005");
    QVariantMap changed = line("010002", "0", 30, 2.1);
    changed.insert("f_djh", "0000000005");
    changed.insert("f_dpgysbm", "");
    QVariantMap added = line("020001", "1", 2, 11);
    added.insert("f_djh", "0000000005");
    // The "YH2" on the second line does not reach the header: the header takes its values from the
    // first line, which carries YH1.
    added.insert("f_yhdh", "YH2");
    ASSERT_TRUE(SaveBill(Server.get(), bskSaveModified, Tabs({SamplePeriod, "", "", ""}),
                         packet(NewBillLayout, {changed, added}))
                    .Ok);
    // There are six rows: two headers, then two lines of bill 4 and two of bill 5, each bill's
    // lines numbered from 0 in f_dnxh. f_gjje of the first line is 24 × 2.6 in double,
    // 62.400000000000006. f_zghdjj is 2.8 and 2.2 for the class-"0" goods and null, so absent, for
    // 020001. The host fills f_xskz with 0 on every line.
    const char* const expected[] = {
        "tb202403_spgjzb f_djh=QString:0000000004 f_bmbm=QString:0101 f_gjlx=QString:5 "
        "f_bmmc=QString:中山路店 f_zdrq=QString:20240315 f_rzrq=QString:20240315 f_zdrbm=QString:0001 "
        "f_zdrmc=QString:张三 f_fhrbm=QString: f_fhrmc=QString: f_yhdh=QString:YH1 "
        "f_gysbm=QString:101 f_gyszjf=QString:HLSP f_gysmc=QString:华联食品有限公司 f_zrrbm=QString: "
        "f_zrrmc=QString: f_nbgysbm=QString:199",
        "tb202403_spgjzb f_djh=QString:0000000005 f_bmbm=QString:0101 f_gjlx=QString:5 "
        "f_bmmc=QString:中山路店 f_zdrq=QString:20240315 f_rzrq=QString:20240315 f_zdrbm=QString:0001 "
        "f_zdrmc=QString:张三 f_fhrbm=QString: f_fhrmc=QString: f_yhdh=QString:YH1 "
        "f_gysbm=QString:101 f_gyszjf=QString:HLSP f_gysmc=QString:华联食品有限公司 f_zrrbm=QString: "
        "f_zrrmc=QString: f_nbgysbm=QString:199",
        "tb202403_spgjcb f_djh=QString:0000000004 f_bmbm=QString:0101 f_gjlx=QString:5 "
        "f_dnxh=qlonglong:0 f_spbm=QString:010001 f_spmc=QString:010001 f_jldwlx=qlonglong:0 "
        "f_dwbl=double:1 f_gjsl=double:24 f_gjdj=double:2.6 f_gjje=double:62.400000000000006 "
        "f_gjsj=double:0 f_sl=double:13 f_lsdj=double:3.5 f_lsje=double:84 "
        "f_hth=QString:0000000001 f_htdnxh=qlonglong:0 f_ysbz=QString:验收 f_zpbz=QString:0 "
        "f_spfl=QString:0 f_xskz=qlonglong:0 f_zghdjj=double:2.8 f_phhs=qlonglong:0 "
        "f_zmqy=qlonglong:0",
        "tb202403_spgjcb f_djh=QString:0000000004 f_bmbm=QString:0101 f_gjlx=QString:5 "
        "f_dnxh=qlonglong:1 f_spbm=QString:010002 f_spmc=QString:010002 f_jldwlx=qlonglong:0 "
        "f_dwbl=double:1 f_gjsl=double:6 f_gjdj=double:2 f_gjje=double:12 f_gjsj=double:0 "
        "f_sl=double:13 f_lsdj=double:3.5 f_lsje=double:21 f_zpbz=QString:0 f_spfl=QString:0 "
        "f_xskz=qlonglong:0 f_zghdjj=double:2.2 f_phhs=qlonglong:0 f_zmqy=qlonglong:0",
        "tb202403_spgjcb f_djh=QString:0000000005 f_bmbm=QString:0101 f_gjlx=QString:5 "
        "f_dnxh=qlonglong:0 f_spbm=QString:010002 f_spmc=QString:010002 f_jldwlx=qlonglong:0 "
        "f_dwbl=double:1 f_gjsl=double:30 f_gjdj=double:2.1 f_gjje=double:63 f_gjsj=double:0 "
        "f_sl=double:13 f_lsdj=double:3.5 f_lsje=double:105 f_zpbz=QString:0 f_spfl=QString:0 "
        "f_xskz=qlonglong:0 f_zghdjj=double:2.2 f_phhs=qlonglong:0 f_zmqy=qlonglong:0",
        "tb202403_spgjcb f_djh=QString:0000000005 f_bmbm=QString:0101 f_gjlx=QString:5 "
        "f_dnxh=qlonglong:1 f_spbm=QString:020001 f_spmc=QString:020001 f_jldwlx=qlonglong:0 "
        "f_dwbl=double:1 f_gjsl=double:2 f_gjdj=double:11 f_gjje=double:22 f_gjsj=double:0 "
        "f_sl=double:13 f_lsdj=double:3.5 f_lsje=double:7 f_zpbz=QString:0 f_spfl=QString:1 "
        "f_xskz=qlonglong:0 f_phhs=qlonglong:0 f_zmqy=qlonglong:0",
    };
    const QStringList rows = StoredRows(Db(), QStringLiteral("'0000000004','0000000005'"));
    // Sizes are compared first, so a missing or extra row shows as a count before the row-by-row
    // comparison.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(rows[qsizetype(i)], QString::fromUtf8(expected[i]));
}

// A changed bill is saved, as a bill is deleted, only when this server object handed it out for
// editing in the current period. Refused, the bill stays as stored; handed out, it is saved, saved
// again and deleted without another load.
TEST_F(HostServerTest, OnlyABillCalledUpForEditingInThisPeriodIsSavedOrDeleted) {
    const QString number = QStringLiteral("0000000001");
    // a refused save says that it is the save that is refused
    const QStringList notCalledUp[] = {{QStringLiteral("代配单0000000001未调出，不能保存！")},
                                       {QStringLiteral("代配单0000000001未调出，不能删除！")}};
    // A save or delete under a period that is no longer current gets one shared message, whether
    // it was saving or deleting.
    const QStringList otherPeriod{
        QStringLiteral("会计年月202402不是当前会计年月202403，不能保存或删除单据！")};
    // A second sample database gets its own server, with its clock set to nine on the sample day.
    // A bill called up there must not count for Server, which works on the fixture's file.
    TSampleHost otherFile;
    TComPtr<THostServer> otherServer = otherFile.Open(QStringLiteral("SQLSERVER"));
    otherServer->SetClock(QDateTime(SampleDay, QTime(9, 0)));
    const struct {
        const char* Name;
        std::function<void()> Load;
        QStringList SaveRefusal, DeleteRefusal;
    } cases[] = {
        {"never handed out", [] {}, notCalledUp[0], notCalledUp[1]},
        {"read in a viewer's layout only", [&] { BillLines("0101", number); }, notCalledUp[0],
         notCalledUp[1]},
        // the module's forms handed another server object after the editing form loaded its bill
        {"called up by a server object on another database file",
         [&] { CallUp(number, SamplePeriod, otherServer.get()); }, notCalledUp[0], notCalledUp[1]},
        {"called up before the month turned",
         [&] {
             // The clock is set minutes before the previous month ends, and the bill is loaded
             // under the previous period. The clock then passes midnight into the sample month.
             // Both save and delete are then refused because of the period, not because of the
             // call-up.
             Server->SetClock(QDateTime(QDate(2024, 2, 29), QTime(23, 50)));
             CallUp(number, QStringLiteral("202402"));
             Server->SetClock(QDateTime(QDate(2024, 3, 1), QTime(0, 5)));
         },
         otherPeriod, otherPeriod},
    };
    // The changed bill replaces bill 1 with one line. save and remove both act on Server, which
    // each case replaces.
    QVariantMap changed = line("010002", "0", 30, 2.1);
    changed.insert("f_djh", number);
    const auto save = [&] {
        return SaveBill(Server.get(), bskSaveModified, Tabs({SamplePeriod, "", "", ""}),
                        packet(NewBillLayout, {changed}));
    };
    const auto remove = [&] { return SaveBill(Server.get(), bskDelete, Tabs({"0101", number})); };
    // Taken once before any case, to check that each refused save or delete leaves bill 1 exactly
    // as stored.
    const QStringList stored = StoredRows(Db(), QStringLiteral("'0000000001'"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh server for each case, so no call-up from an earlier case carries over. The
        // month-turn case then moves this fresh server's clock.
        Server = OpenServer();
        c.Load();
        EXPECT_EQ(save().Errors(), c.SaveRefusal);
        EXPECT_EQ(remove().Errors(), c.DeleteRefusal);
        EXPECT_EQ(StoredRows(Db(), QStringLiteral("'0000000001'")), stored);
    }

    // With a fresh server and a load in this period, a save succeeds, a second save succeeds
    // without another load, and so does the delete: a save does not end the call-up.
    Server = OpenServer();
    CallUp(number);
    EXPECT_TRUE(save().Ok);
    EXPECT_TRUE(save().Ok);
    EXPECT_TRUE(remove().Ok);
}

TEST_F(HostServerTest, ASaveThatFailsHalfWayLeavesTheDatabaseUnchanged) {
    // The trigger aborts any insert of a line whose f_dnxh is 1, i.e. the second line of any bill.
    // Each save below therefore fails after its first line has been written.
    Db().ExecScript("create trigger fail_second before insert on tb202403_spgjcb when new.f_dnxh = 1 "
                    "begin select raise(abort, 'disk full'); end");
    const int bills = Bills(), lines = Lines();
    QVariantMap fromOrder = line("010001", "0", 24, 2.6);
    fromOrder.insert("f_hth", "0000000001");
    fromOrder.insert("f_htdnxh", 0);
    // A new bill of two lines whose first line is tied to an order line. The failure must undo the
    // header, the first line and the order's received quantity.
    TCall c = SaveBill(Server.get(), bskSaveNew, Tabs({SamplePeriod, "0"}),
                       packet(NewBillLayout, {fromOrder, line("010002", "0", 6, 2)}));
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.Errors(), QStringList{QStringLiteral("SQL语句无法执行：disk full")});

    CallUp("0000000001");
    QVariantMap changed = line("010002", "0", 1, 2);
    changed.insert("f_djh", "0000000001");
    QVariantMap second = changed;
    second.insert("f_spbm", "010001");
    // A modified save of bill 1 with two lines fails the same way, on its second line.
    EXPECT_EQ(SaveBill(Server.get(), bskSaveModified, Tabs({SamplePeriod, "", "", ""}),
                       packet(NewBillLayout, {changed, second}))
                  .Errors(),
              QStringList{QStringLiteral("SQL语句无法执行：disk full")});

    // Counts are unchanged and bill 1 still has its three lines. The order line's f_lxsl is still
    // 0, and the next number is still the fourth, so the failed saves used up no number.
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(Count("select count(*) from tb202403_spgjcb where f_djh='0000000001'"), 3);
    EXPECT_EQ(Count("select f_lxsl from tbddcb where f_djh='0000000001' and f_dnxh=0"), 0);
    EXPECT_EQ(Next(), QStringLiteral("0000000004"));
}

TEST_F(HostServerTest, RefusesBrokenBillPackets) {
    // A packet with only two fields; the refusal lists the required fields it lacks.
    TClientDataSet lacking;
    lacking.FieldDefs.Add("f_spbm", ftString, 20);
    lacking.FieldDefs.Add("f_bmbm", ftString, 20);
    lacking.CreateDataSet();
    lacking.AppendRecord({"010001", "0101"});
    QVariantMap otherDept = line("010002", "0", 1, 2);
    otherDept.insert("f_bmbm", "0102");
    // lastMonth's f_rzrq lies outside the sample period.
    QVariantMap lastMonth = line("010001", "0", 1, 2);
    lastMonth.insert("f_rzrq", "20240201");

    // Each case is sent as a new bill. The cases are an unreadable packet, missing fields, no
    // lines, lines of two departments, unknown goods, a posting date outside the period, and a
    // period that is not current. Only the start of each message is compared, because the first
    // case's message goes on with the packet reader's text.
    const struct {
        QByteArray Packet;
        QString Period;
        QString Error;
    } cases[] = {
        {"<DATAPACKET broken", SamplePeriod, "数据包无法读取："},
        {lacking.Data(), SamplePeriod,
         "数据包缺少字段f_gysbm、f_rzrq、f_zdrq、f_zdrbm、f_gjsl、f_gjdj、f_gjje、f_gjsj、f_sl、f_lsdj、f_"
         "lsje！"},
        {packet(NewBillLayout, {}), SamplePeriod, "单据没有明细行！"},
        {packet(NewBillLayout, {line("010001", "0", 1, 2), otherDept}), SamplePeriod,
         "单据各行的f_bmbm不一致！"},
        {packet(NewBillLayout, {line("999999", "0", 1, 2)}), SamplePeriod, "商品999999不存在！"},
        {packet(NewBillLayout, {lastMonth}), SamplePeriod, "入账日期20240201不在会计年月202403内！"},
        {packet(NewBillLayout, {line("010001", "0", 1, 2)}), "202402",
         "会计年月202402不是当前会计年月202403，不能保存或删除单据！"},
    };
    const int bills = Bills(), lines = Lines();
    for (const auto& c : cases) {
        const TCall call = SaveBill(Server.get(), bskSaveNew, Tabs({c.Period, "0"}), c.Packet);
        EXPECT_FALSE(call.Ok);
        // Each refusal carries exactly one message. After all of them, no bill or line has been
        // added.
        ASSERT_EQ(call.Errors().size(), 1);
        EXPECT_TRUE(call.Errors()[0].startsWith(c.Error)) << call.Errors()[0].toStdString();
    }
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(Lines(), lines);
}

TEST_F(HostServerTest, AnswersOrdersAndPriceHistory) {
    // The order list is asked for by period, supplier and a third field. Supplier 101 has one
    // order listed.
    TCall c = Call(Server.get(), CoorDisp::QueryOrders,
                   {oqkOrderList, QVariant(), Tabs({SamplePeriod, "101", "8"})}, 1);
    ASSERT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
    TRows orders(c.Out);
    ASSERT_EQ(orders.Count(), 1);
    EXPECT_EQ(orders.At(0, "f_djh"), QStringLiteral("0000000001"));
    EXPECT_EQ(orders.At(0, "f_ddmc"), QStringLiteral("直配订单"));
    EXPECT_EQ(orders.At(0, "f_rhbmmc"), QStringLiteral("中山路店"));
    // The order of supplier 102 has been received in full.
    EXPECT_EQ(TRows(Call(Server.get(), CoorDisp::QueryOrders,
                         {oqkOrderList, QVariant(), Tabs({SamplePeriod, "102", "8"})}, 1)
                        .Out)
                  .Count(),
              0);

    // Order lines are asked for by period, department, the same third field and order number. They
    // carry values from other records, such as f_chbmmc and f_sptm. An unknown number "9" is
    // reported in its ten-digit form.
    c = Call(Server.get(), CoorDisp::QueryOrders,
             {oqkOrderLines, QVariant(), Tabs({SamplePeriod, "0101", "8", "0000000001"})}, 1);
    ASSERT_TRUE(c.Ok);
    TRows lines(c.Out);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.At(0, "f_chbmmc"), QStringLiteral("华联食品有限公司"));
    EXPECT_EQ(lines.At(0, "f_zghdjj"), QStringLiteral("2.8"));
    EXPECT_EQ(lines.At(0, "f_sptm"), QStringLiteral("6901234500011"));
    EXPECT_EQ(lines.At(1, "f_lxsl"), QStringLiteral("12"));
    EXPECT_EQ(Call(Server.get(), CoorDisp::QueryOrders,
                   {oqkOrderLines, QVariant(), Tabs({SamplePeriod, "0101", "8", "9"})}, 1)
                  .Errors(),
              QStringList{QStringLiteral("订单0000000009不存在！")});

    // Weight allocation takes the chosen orders as a packet of f_ddlx, f_dhbm and f_djh. An empty
    // packet is accepted, while a packet naming an order that does not exist makes the call fail.
    const char* chosen = "f_ddlx:s2,f_dhbm:s15,f_djh:s10";
    EXPECT_TRUE(Call(Server.get(), CoorDisp::QueryOrders,
                     {oqkWeightAllocation,
                      packet(chosen, {{{"f_ddlx", "1"}, {"f_dhbm", "0101"}, {"f_djh", "0000000001"}}}),
                      Tabs({"", "0", "0"})},
                     1)
                    .Ok);
    EXPECT_TRUE(Call(Server.get(), CoorDisp::QueryOrders,
                     {oqkWeightAllocation, packet(chosen, {}), Tabs({"", "0", "0"})}, 1)
                    .Ok);
    EXPECT_FALSE(
        Call(Server.get(), CoorDisp::QueryOrders,
             {oqkWeightAllocation, packet(chosen, {{{"f_ddlx", "1"}, {"f_dhbm", "0101"}, {"f_djh", "7"}}}),
              Tabs({"", "0", "0"})},
             1)
            .Ok);

    // Purchase prices of one goods from supplier 101. The rows come newest first: the first row's
    // f_zdrq is later than the third's. A fourth field that is not a number is refused with a
    // message quoting it.
    c = Call(Server.get(), CoorDisp::QueryGoodsHistory,
             {ghkPurchasePrices, QVariant(), Tabs({SamplePeriod, "101", "010001", "2", "5"})}, 1);
    ASSERT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
    TRows history(c.Out);
    ASSERT_EQ(history.Count(), 3); // the gift line is no purchase price
    EXPECT_EQ(history.At(0, "f_zdrq"), QStringLiteral("20240303"));
    EXPECT_EQ(history.At(0, "f_gjdj"), QStringLiteral("2.6"));
    EXPECT_EQ(history.At(0, "f_hsgjdj"), QStringLiteral("2.938"));
    EXPECT_EQ(history.At(2, "f_zdrq"), QStringLiteral("20240210"));
    EXPECT_EQ(Call(Server.get(), CoorDisp::QueryGoodsHistory,
                   {ghkPurchasePrices, QVariant(), Tabs({SamplePeriod, "101", "010001", "x", "5"})}, 1)
                  .Errors(),
              QStringList{QStringLiteral("查询月数x不合法！")});
}

TEST_F(HostServerTest, PeriodFollowsTheClockUnlessTheDatabaseFixesIt) {
    // Moving the clock into the next month moves the period with it. The new period is written
    // back as dqny in tbSysMsg and that month's tables are created. Numbering in the new month
    // starts at 0000000001, and a save under the old period is then refused.
    Server->SetClock(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
    EXPECT_EQ(Call(Server.get(), CoorDisp::GetCurrentPeriod, {QVariant()}, 0).Out.toString(),
              QStringLiteral("202404"));
    EXPECT_EQ(Db().Query("select f_csz from tbSysMsg where f_csmc='dqny'").Rows.value(0).value(0).toString(),
              QStringLiteral("202404"));
    EXPECT_TRUE(Db().TableExists("tb202404_spgjcb"));
    EXPECT_EQ(QueryBill(Server.get(), bqkNewBillNo, "202404").Out.toString(), QStringLiteral("0000000001"));
    EXPECT_FALSE(SaveBill(Server.get(), bskSaveNew, Tabs({SamplePeriod, "0"}),
                          packet(NewBillLayout, {line("010001", "0", 1, 2)}))
                     .Ok);

    // A gdny row in tbHostParam fixes the period. The next call reports the sample period again
    // and writes it back to dqny, while the date still follows the clock.
    Db().Exec("insert into tbHostParam (f_csmc, f_csz) values ('gdny', '202403')");
    EXPECT_EQ(Call(Server.get(), CoorDisp::GetCurrentPeriod, {QVariant()}, 0).Out.toString(), SamplePeriod);
    EXPECT_EQ(Call(Server.get(), CoorDisp::GetCurrentDate, {QVariant()}, 0).Out.toString(),
              QStringLiteral("20240402"));
    EXPECT_EQ(Db().Query("select f_csz from tbSysMsg where f_csmc='dqny'").Rows.value(0).value(0).toString(),
              SamplePeriod);
}

// A database file nobody may write opens for reading however it was left: in either journal mode, with
// a writing host's log files beside it or alone, in a folder nobody may write. Bills, queries and the
// module's query texts are answered as stored; every change is refused naming the file; the file and
// its folder stay as they were.
TEST_F(HostServerTest, AReadOnlyDatabaseAnswersQueriesAndRefusesChanges) {
    // The fixture's server is dropped first, so the file's only connections are the fixture's own
    // Db() and the server opened in each case.
    Server = nullptr;
    const QString folder = QFileInfo(Path).absolutePath();
    // Lists the folder's files, hidden ones included, with their sizes. The list is compared
    // before and after each case to show that no journal, log or index file was created or grown.
    const auto files = [&folder] {
        QStringList out;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            out << f.fileName() + QLatin1Char(' ') + QString::number(f.size());
        return out;
    };
    // Returns the bytes of the database file, or an empty array if the file cannot be opened.
    const auto contents = [this] {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Turns write permission on or off for the file and its folder. The folder keeps read and
    // execute for its owner, so it can still be listed and the file opened.
    const auto writable = [&folder, this](bool on) {
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                        (on ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          (on ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
    };
    // The guard gives write permission back however the test ends, including an ASSERT that leaves
    // mid-case, so the fixture can write the file again.
    const auto restore = qScopeGuard([&writable] { writable(true); });
    enum TLeft { lRollbackJournal, lWithLogFiles, lAlone, lLogWithoutIndex };
    const struct {
        const char* Name;
        TLeft Left;
    } cases[] = {
        {"in rollback-journal mode", lRollbackJournal},
        {"with the log files of a host that writes it", lWithLogFiles},
        {"alone in write-ahead-log mode", lAlone},
        {"with a log that still holds saves, without its index", lLogWithoutIndex},
    };
    // Each case stores the next value of used as the period's last number: 11 in the first case,
    // so the reader must answer 0000000012, then 13 in the next case, and so on.
    qint64 used = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The journal mode is set through the fixture's connection while the file can still be
        // written.
        Db().ExecScript(c.Left == lRollbackJournal ? QStringLiteral("pragma journal_mode = delete")
                                                   : QStringLiteral("pragma journal_mode = wal"));
        // a number the last writer used, which the reader must see
        Db().Exec(QStringLiteral("insert or replace into tbDjxh (f_ny, f_gjlx, f_xh) values (?, '5', ?)"),
                  {SamplePeriod, ++used});
        const QString wal = Path + QStringLiteral("-wal");
        // The copies are taken while the fixture's connection is open, so the copied log still
        // holds saves not yet folded into the file. Old copies are removed first because
        // QFile::copy does not overwrite an existing file.
        if (c.Left == lLogWithoutIndex) {
            QFile::remove(Path + QStringLiteral(".kept"));
            QFile::remove(wal + QStringLiteral(".kept"));
            ASSERT_TRUE(QFile::copy(Path, Path + QStringLiteral(".kept")));
            ASSERT_TRUE(QFile::copy(wal, wal + QStringLiteral(".kept")));
        }
        // In every case but lWithLogFiles, the fixture's connection is closed and the log and
        // index files are removed. With lWithLogFiles the connection stays open, so both files
        // remain beside the database.
        if (c.Left != lWithLogFiles) {
            CloseDb();
            // the writers keep their log files: gone as an older host or a copy of the file alone left it
            QFile::remove(wal);
            QFile::remove(Path + QStringLiteral("-shm"));
        }
        // Puts back the file as it was before the close and its log with saves in it, but no index
        // file. The reader must then take the saves from a log that has no index.
        if (c.Left == lLogWithoutIndex) {
            ASSERT_TRUE(QFile::remove(Path) && QFile::rename(Path + QStringLiteral(".kept"), Path));
            ASSERT_TRUE(QFile::rename(wal + QStringLiteral(".kept"), wal));
            ASSERT_GT(QFileInfo(wal).size(), 0);
        }
        // Snapshots are taken after write permission is removed, so everything the read-only host
        // does is measured against them.
        writable(false);
        const QByteArray before = contents();
        const QStringList filesBefore = files();
        {
            // the clock fixed as OpenServer fixes it, which would be a write
            TComPtr<THostServer> server = Sample.Open(QStringLiteral("SQLSERVER"));
            server->SetOperator(QStringLiteral("0001"));
            IDispatch* s = server.get();
            // The last bill, the lines in the viewer layout and a free query are all answered from
            // the stored data.
            EXPECT_EQ(QueryBill(s, bqkLastBill, Tabs({SamplePeriod, "0101", "", ""})).Out.toString(),
                      QStringLiteral("0000000003"));
            const TCall lines = QueryBill(s, bqkBillLines, Tabs({SamplePeriod, "0101", "0000000001", ""}),
                                          packet(ViewerLayout, {}));
            ASSERT_TRUE(lines.Ok) << lines.Errors().join(' ').toStdString();
            EXPECT_GT(TRows(lines.Out).Count(), 0);
            TCall q =
                Call(s, CoorDisp::RunQuery, {"select count(*) as n from tb202403_spgjcb", QVariant()}, 1);
            ASSERT_TRUE(q.Ok) << q.Errors().join(' ').toStdString();
            EXPECT_GT(TRows(q.Out).At(0, "n").toInt(), 0);

            // A new bill and a delete are both refused, each with one message naming the file
            // path.
            const QStringList refused{QStringLiteral("数据库文件%1只读，不能保存！").arg(Path)};
            EXPECT_EQ(SaveBill(s, bskSaveNew, Tabs({SamplePeriod, "0"}),
                               packet(NewBillLayout, {line("010001", "0", 1, 2)}))
                          .Errors(),
                      refused);
            EXPECT_EQ(SaveBill(s, bskDelete, Tabs({"0101", "0000000001"})).Errors(), refused);
            // The next number is the one this case wrote plus one, padded to ten digits, e.g.
            // 0000000012 in the first case. The reader sees the last save even when it is held
            // only in the log.
            EXPECT_EQ(QueryBill(s, bqkNewBillNo, SamplePeriod).Out.toString(),
                      QStringLiteral("%1").arg(used + 1, 10, 10, QLatin1Char('0')));
        }
        // Neither the file's bytes nor the folder's listing changed. Write permission comes back
        // before the next case so that the fixture's connection can switch the journal mode.
        EXPECT_EQ(contents(), before);
        EXPECT_EQ(files(), filesBefore);
        writable(true);
    }
}

// A host that reads a file nobody wrote when it opened it sees what a host that came to write it later
// saved, while that host writes and after it has gone.
TEST_F(HostServerTest, AReaderOfAFileAsItLaySeesWhatAWriterSavedSince) {
    Server = nullptr;
    // Once the server is dropped and the connection closed, the log and index files must both
    // exist to be removed; QFile::remove returns false for a file that is not there.
    CloseDb();
    // the file alone, as copied
    ASSERT_TRUE(QFile::remove(Path + QStringLiteral("-wal")) && QFile::remove(Path + QStringLiteral("-shm")));
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    const auto restore = qScopeGuard(
        [this] { QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    // The reader opens the file while no other connection has it open.
    TComPtr<THostServer> reader = Sample.Open(QStringLiteral("SQLSERVER"));
    const auto next = [&reader] {
        QCoreApplication::processEvents(); // the read of the call before ends
        return QueryBill(reader.get(), bqkNewBillNo, SamplePeriod).Out.toString();
    };
    ASSERT_EQ(next(), QStringLiteral("0000000004"));
    // the owner's host, which may write it (root here may write any file)
    const auto save = [this](sqlite3* writer, int number) {
        // Writes straight through SQLite's C interface, not through a host, storing number as the
        // period's last bill number. The reader's next number is then number + 1.
        const QByteArray sql =
            QStringLiteral("insert or replace into tbDjxh (f_ny, f_gjlx, f_xh) values ('%1', '5', %2)")
                .arg(SamplePeriod)
                .arg(number)
                .toUtf8();
        return sqlite3_exec(writer, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    sqlite3* writer = nullptr;
    // The writer opens the file after the reader. The reader answers 41 after 40 is saved, 51
    // after 50, and still 51 once the writer has closed.
    ASSERT_EQ(sqlite3_open(Path.toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_TRUE(save(writer, 40));
    EXPECT_EQ(next(), QStringLiteral("0000000041"));
    ASSERT_TRUE(save(writer, 50));
    EXPECT_EQ(next(), QStringLiteral("0000000051"));
    sqlite3_close(writer);
    EXPECT_EQ(next(), QStringLiteral("0000000051"));
}

namespace {

// A writer that saves and folds its log into the file in the middle of a reader's query: the query
// calls fold_now(line) on each row it reads, which does it once, on the row it was armed for.
struct TFoldDuringQuery {
    // Path is the database the writer opens. ArmedLine is the f_line value that triggers the fold;
    // -1 means disarmed.
    static inline QByteArray Path;
    static inline int ArmedLine = -1;
    static void FoldNow(sqlite3_context* ctx, int, sqlite3_value** argv) {
        // Disarming comes before the write, so one arming gives one fold. A query run again after
        // the fold, or a later row with the same f_line, does not fold again.
        if (sqlite3_value_int(argv[0]) == ArmedLine) {
            ArmedLine = -1;
            sqlite3* writer = nullptr;
            sqlite3_open(Path.constData(), &writer);
            // In one transaction, bills 1 to 10 are deleted and each remaining row is copied with
            // its bill number raised by 10, so bills 11 to 30 each end with 100 lines. The
            // truncating checkpoint then folds the log into the file and empties the log.
            const int rc =
                sqlite3_exec(writer,
                             "begin; delete from tbStress where f_bill <= 10;"
                             "insert into tbStress select f_bill + 10, f_line, f_text from tbStress;"
                             "commit; pragma wal_checkpoint(truncate);",
                             nullptr, nullptr, nullptr);
            sqlite3_close(writer);
            // ADD_FAILURE is used rather than an ASSERT because this runs inside SQLite's
            // callback, which must still set a result below.
            if (rc != SQLITE_OK)
                ADD_FAILURE() << "the writer did not save";
        }
        // Always returns 0, so the query's where clause keeps every row; fold_now matters only for
        // what it does on the armed row.
        sqlite3_result_int(ctx, 0);
    }
    // Has the signature of an SQLite auto-extension entry point. It registers the one-argument
    // fold_now on each connection opened while the auto-extension is installed, the host's own
    // included.
    static int Register(sqlite3* db, char**, const sqlite3_api_routines*) {
        return sqlite3_create_function(db, "fold_now", 1, SQLITE_UTF8, nullptr, FoldNow, nullptr, nullptr);
    }
};

} // namespace

// A host that reads a file nobody wrote when it opened it reads it without the writers' locks: a call
// during which a host that came to write the file folded its log into it is run again, so that the
// answer is one the file held at one moment, never a half-folded one.
TEST_F(HostServerTest, ACallDuringWhichAWriterFoldsItsLogIsReadAgain) {
    Server = nullptr;
    // Twenty bills of 100 lines each, inserted in one transaction, each line with random hex text.
    Db().ExecScript(QStringLiteral("create table tbStress (f_bill integer, f_line integer, f_text text)"));
    {
        TTransaction t(Db());
        for (int bill = 1; bill <= 20; ++bill)
            for (int line = 0; line < 100; ++line)
                Db().Exec(QStringLiteral("insert into tbStress values (?, ?, hex(randomblob(100)))"),
                          {bill, line});
        t.Commit();
    }
    CloseDb();
    // the file alone, as copied, which nobody may write
    QFile::remove(Path + QStringLiteral("-wal"));
    QFile::remove(Path + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    // Besides restoring write permission, the guard cancels the auto-extension. Otherwise each
    // connection opened later in the process would get fold_now.
    const auto restore = qScopeGuard([this] {
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(TFoldDuringQuery::Register));
    });
    TFoldDuringQuery::Path = Path.toUtf8();
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(TFoldDuringQuery::Register)), SQLITE_OK);
    // Counts each bill's lines as "bill:count". When the call fails it returns the messages
    // instead, so a refusal shows up in the comparison.
    const auto bills = [](IDispatch* reader) {
        const TCall c = Call(reader, CoorDisp::RunQuery,
                             {"select f_bill, count(*) as n from tbStress where fold_now(f_line) = 0 "
                              "group by f_bill order by f_bill",
                              QVariant()},
                             1);
        if (!c.Ok)
            return c.Errors();
        QStringList out;
        TRows rows(c.Out);
        for (int i = 0; i < rows.Count(); ++i)
            out << rows.At(i, "f_bill") + QLatin1Char(':') + rows.At(i, "n");
        return out;
    };
    // before is bills 1 to 20 with 100 lines each. after is bills 11 to 30 with 100 lines each,
    // the state the writer leaves.
    QStringList before, after;
    for (int bill = 1; bill <= 20; ++bill)
        before << QStringLiteral("%1:100").arg(bill);
    for (int bill = 11; bill <= 30; ++bill)
        after << QStringLiteral("%1:100").arg(bill);
    // With nothing armed, a first host reads the file as stored.
    ASSERT_EQ(bills(Sample.Open(QStringLiteral("SQLSERVER")).get()), before);
    // a host that has not read the bills yet
    TComPtr<THostServer> reader = Sample.Open(QStringLiteral("SQLSERVER"));
    // Once armed, the fold happens during the reader's query. The call must answer bills 11 to 30
    // in full, never counts that mix both states.
    TFoldDuringQuery::ArmedLine = 50; // on the first bill's middle line
    EXPECT_EQ(bills(reader.get()), after);
    // The event loop ends the reader's open read; the next call still answers the folded state.
    QCoreApplication::processEvents();
    EXPECT_EQ(bills(reader.get()), after);
}

// On a database file nobody may write, a month whose tables the file never got reads as a month
// without bills: every month table of the period the clock has moved into answers no rows.
TEST_F(HostServerTest, OnAReadOnlyDatabaseAMonthWithoutTablesHasNoBills) {
    Server = nullptr;
    // gdrq is set in the following month, so the host opened below starts in that month. The
    // sample month's bill count is taken while the file can still be written.
    Db().Exec(QStringLiteral("update tbHostParam set f_csz='20240410' where f_csmc='gdrq'"));
    const QString bills = QString::number(Count(QStringLiteral("select count(*) from tb202403_spgjzb")));
    CloseDb();
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    const auto restore = qScopeGuard(
        [this] { QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    TComPtr<THostServer> server = Sample.Open(QStringLiteral("SQLSERVER"));
    IDispatch* s = server.get();
    EXPECT_EQ(Call(s, CoorDisp::GetCurrentPeriod, {QVariant()}, 0).Out.toString(), QStringLiteral("202404"));
    // Each month table of the new period is missing from the read-only file, yet each answers a
    // count of 0 instead of failing.
    for (const char* table : {"spgjzb", "spgjcb", "ckslyhj", "Fzyhj", "ckslfzyhj"}) {
        const TCall c = Call(
            s, CoorDisp::RunQuery,
            {QStringLiteral("select count(*) as n from tb202404_%1").arg(QLatin1String(table)), QVariant()},
            1);
        ASSERT_TRUE(c.Ok) << table << " " << c.Errors().join(' ').toStdString();
        EXPECT_EQ(TRows(c.Out).At(0, "n"), QStringLiteral("0")) << table;
    }
    const TCall stored =
        Call(s, CoorDisp::RunQuery, {"select count(*) as n from tb202403_spgjzb", QVariant()}, 1);
    EXPECT_EQ(TRows(stored.Out).At(0, "n"), bills) << "a month the file has reads as stored";
    // Navigating in the new period finds no bill and answers "0".
    EXPECT_EQ(QueryBill(s, bqkLastBill, Tabs({"202404", "", "", ""})).Out.toString(), QStringLiteral("0"));
}

// The clock's parameters are kept between calls, yet a change another process makes to them shows
// on the very next call, whether it reads or writes, and the month tables follow.
TEST_F(HostServerTest, TheClockFixedByAnotherProcessShowsOnTheNextCall) {
    const auto date = [this] {
        return Call(Server.get(), CoorDisp::GetCurrentDate, {QVariant()}, 0).Out.toString();
    };
    const auto period = [this] {
        return Call(Server.get(), CoorDisp::GetCurrentPeriod, {QVariant()}, 0).Out.toString();
    };
    // Two calls in a row give the stored date. The update goes through the fixture's connection,
    // not the server's, and it shows on the very next call.
    EXPECT_EQ(date(), QStringLiteral("20240315"));
    EXPECT_EQ(date(), QStringLiteral("20240315"));
    Db().Exec("update tbHostParam set f_csz='20240320' where f_csmc='gdrq'");
    EXPECT_EQ(date(), QStringLiteral("20240320"));
    // Sets a date in a later month. Next is a reading call, yet it creates that month's tables,
    // and the period then follows.
    Db().Exec("update tbHostParam set f_csz='20240502' where f_csmc='gdrq'");
    Next(); // a call that reads makes the new month's tables
    EXPECT_TRUE(Db().TableExists("tb202405_spgjcb"));
    EXPECT_EQ(period(), QStringLiteral("202405"));
    // gdny fixes the period back to the sample period. The save under it must succeed, so the
    // writing call reads the parameter afresh too.
    Db().Exec("insert into tbHostParam (f_csmc, f_csz) values ('gdny', '202403')");
    const TCall save = SaveBill(Server.get(), bskSaveNew, Tabs({SamplePeriod, "0"}),
                                packet(NewBillLayout, {line("010001", "0", 1, 2)}));
    EXPECT_TRUE(save.Ok) << "a writing call sees the period fixed back: "
                         << save.Errors().join(' ').toStdString();
}

// A host whose reading calls hold their read open until its event loop runs does not hold up another
// process's save: it goes through at once, and shows from the reader's next read on. So too on a file
// an older host left in rollback-journal mode.
TEST_F(HostServerTest, ASaveGoesOnBesideAnotherHostsOpenRead) {
    Server = nullptr;
    // The file is put in rollback-journal mode and the fixture's connection is closed, so both
    // hosts open a file left that way.
    Db().ExecScript(QStringLiteral("pragma journal_mode = delete"));
    CloseDb();
    Server = Sample.Open(QStringLiteral("SQLSERVER"));
    TComPtr<THostServer> other = Sample.Open(QStringLiteral("SQLSERVER"));
    // This call's read stays open until the event loop runs.
    ASSERT_TRUE(
        Call(Server.get(), CoorDisp::RunQuery, {"select count(*) as n from tb202403_spgjcb", QVariant()}, 1)
            .Ok);
    // Before the other host saves, Next on Server gives 0000000004.
    ASSERT_EQ(Next(), QStringLiteral("0000000004"));
    TCall saved;
    // The save runs on another thread while the main thread waits in join. Server's event loop
    // cannot run, so its read stays open throughout. The save must still finish, and it takes
    // number 0000000004.
    std::thread([&] {
        saved = SaveBill(other.get(), bskSaveNew, Tabs({SamplePeriod, "0"}),
                         packet(NewBillLayout, {line("010001", "0", 1, 2)}));
    }).join();
    EXPECT_TRUE(saved.Ok) << saved.Errors().join(' ').toStdString();
    EXPECT_EQ(saved.Out.toString(), QStringLiteral("0000000004"));
    // Running the event loop ends Server's read. Its next read shows the save, so the next number
    // is 0000000005.
    QCoreApplication::processEvents();
    EXPECT_EQ(Next(), QStringLiteral("0000000005"));
}

// A host started while another process holds the file's write lock waits for it as a save does, also on
// a file an older host left in rollback-journal mode, which it turns over once the lock is given up; when
// the lock is not given up meanwhile, it says the file is busy.
TEST_F(HostServerTest, AHostStartedOnABusyFileWaitsThenSaysItIsBusy) {
    Server = nullptr;
    // The same steps run in write-ahead-log mode and in rollback-journal mode.
    for (const char* mode : {"wal", "delete"}) {
        SCOPED_TRACE(mode);
        Db().ExecScript(QStringLiteral("pragma journal_mode = %1").arg(QLatin1String(mode)));
        CloseDb();
        // another program's connection, which leaves the journal mode as it is
        sqlite3* holder = nullptr;
        // A raw SQLite connection opens the file without changing its journal mode. begin
        // immediate then takes the write lock and keeps it.
        ASSERT_EQ(sqlite3_open(Path.toUtf8().constData(), &holder), SQLITE_OK);
        // The guard closes the holder at the end of each pass, after the release thread has been
        // joined.
        const auto close = qScopeGuard([holder] { sqlite3_close(holder); });
        ASSERT_EQ(sqlite3_exec(holder, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
        QElapsedTimer waited;
        // Open must wait about five seconds before giving up: at least 4900 ms pass before the
        // busy message, which names the file.
        waited.start();
        try {
            Sample.Open(QStringLiteral("SQLSERVER"));
            ADD_FAILURE() << "started on a busy file";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("数据库文件%1正忙，请稍后再试！").arg(Path));
        }
        EXPECT_GE(waited.elapsed(), 4900);
        // This time the lock is released after 1.5 seconds, within the wait, so Open succeeds
        // instead of throwing.
        std::thread release([holder] {
            QThread::msleep(1500);
            sqlite3_exec(holder, "commit", nullptr, nullptr, nullptr);
        });
        EXPECT_NO_THROW(Sample.Open(QStringLiteral("SQLSERVER")));
        release.join();
    }
}
