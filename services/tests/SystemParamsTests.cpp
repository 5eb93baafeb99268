/*
 * Drives LoadSystemParams of TVeyraClass against a TFakeServer that answers each host operation.
 * The tests check what lands in a TsysmsgInfo, which operations are called, and the error text.
 * Fixture scripts the answers and presets some info fields to old and the error to untouched, so
 * unwritten values stay visible; it also clears the call log right before each load. FullParams is
 * a complete parameter table, and ParamsWith derives variants by removing or replacing keys. The
 * cases cover each form's element set, every element at once, the first missing required key, keys
 * with their own defaults and conditions, host failures, and the dialect each service keeps.
 */
#include "UnitVeyraClass.h"

#include "ClientDataSet.h"
#include "FakeServer.h"
#include "PacketBuilder.h"
#include "SysUtils.h"
#include "global.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using TParamList = QList<QPair<QString, QString>>;

// Every key of the parameter table with a usable value, for a chain store (unit type "02").
const TParamList FullParams = {{"dwlx", "02"},
                               {"qyny", "202301"},
                               {"rqssj", "06:00"},
                               {"dybm", "0101"},
                               {"dwmc", "测试商贸"},
                               {"ysjscdjdbm", "YSJSCDJDBM"},
                               {"sjkbbh", "SJKBBH"},
                               {"hykls", "HYKLS"},
                               {"djfgfs", "DJFGFS"},
                               {"ysqr", "1"},
                               {"ypthphkz", "1"},
                               {"sh", "SH"},
                               {"dz", "DZ"},
                               {"fgckjb", "11"},
                               {"sphsfs", "2"},
                               {"jsxtfs", "12"},
                               {"pslssj", "PSLSSJ"},
                               {"jjcbhsff", "13"},
                               {"sjcbhsff", "14"},
                               {"psxzsl", "15"},
                               {"xsxzsl", "16"},
                               {"jhxzsl", "5000"},
                               {"cbjzfs", "17"},
                               {"lxdh", "LXDH"},
                               {"khh", "KHH"},
                               {"zh", "ZH"},
                               {"sljd", "3"},
                               {"jjkz", "1"},
                               {"lskz", "1"},
                               {"kpyxcfsp", "0"},
                               {"cpzkspyzbkz", "CPZKSPYZBKZ"},
                               {"jzscltjbc", "JZSCLTJBC"},
                               {"jzsclyxjjsxzpzdp", "JZSCLYXJJSXZPZDP"},
                               {"psysjscdjd", "1"},
                               {"cskz", "1"},
                               {"zrrkz", "1"},
                               {"dddyhs", "18"},
                               {"spfzflx", "19"},
                               {"brddyhs", "20"},
                               {"brdhscfs", "BRDHSCFS"},
                               {"dddysjj", "1"},
                               {"psdahsfg", "PSDAHSFG"},
                               {"ysdahsfg", "YSDAHSFG"},
                               {"xsdahsfg", "XSDAHSFG"},
                               {"bcddyhs", "21"},
                               {"tjddyhs", "22"},
                               {"bcdhscfs", "BCDHSCFS"},
                               {"sgddyhs", "23"},
                               {"sgdhscfs", "SGDHSCFS"},
                               {"ykddyhs", "24"},
                               {"ykdhscfs", "YKDHSCFS"},
                               {"dbddyhs", "25"},
                               {"dbdhscfs", "DBDHSCFS"},
                               {"jgddyhs", "26"},
                               {"jgdhscfs", "JGDHSCFS"},
                               {"tbddyhs", "27"},
                               {"tbdhscfs", "TBDHSCFS"},
                               {"syddyhs", "28"},
                               {"sydhscfs", "SYDHSCFS"},
                               {"ysddyhs", "29"},
                               {"ysdhscfs", "YSDHSCFS"},
                               {"pdbdyhs", "30"},
                               {"pdbhscfs", "PDBHSCFS"},
                               {"thddyhs", "31"},
                               {"ptfpdyhs", "32"},
                               {"thcpbxxdythqd", "THCPBXXDYTHQD"},
                               {"zjdyfs", "ZJDYFS"},
                               {"ddysfs", "DDYSFS"},
                               {"hsdwh", "HSDWH"},
                               {"dpckbm", "DPCKBM"},
                               {"dpjfs", "DPJFS"},
                               {"thjjclfs", "1"},
                               {"ddyszzfs", "33"},
                               {"ddyxrqqy", "34"},
                               {"ysfs", "35"},
                               {"khzqqy", "KHZQQY"},
                               {"zkhwlqy", "ZKHWLQY"},
                               {"hykxc", "36"},
                               {"xsfkz", "37"},
                               {"kckz", "KCKZ"},
                               {"hyklwms", "HYKLWMS"},
                               {"yckqzj", "YCKQZJ"},
                               {"mdzdysj", "1"},
                               {"dchy", "1"},
                               {"xstbqyrq", "XSTBQYRQ"},
                               {"ddbrkz", "1"},
                               {"ypphqy", "1"},
                               {"zmqy", "1"},
                               {"djphmrz", "DJPHMRZ"},
                               {"ypphchsclfs", "1"},
                               {"sxcycbft", "SXCYCBFT"},
                               {"sxqmpkc", "SXQMPKC"},
                               {"xpdjmrsl", "2.5"},
                               {"zbbm", "ZBBM"},
                               {"dztqy", "1"},
                               {"ddzxqy", "1"},
                               {"psfpbdyhs", "38"},
                               {"jjbkzzxzbjj", "1"},
                               {"fmlspyjzdsy", "1"},
                               {"sxpdsyflfs", "39"},
                               {"sxpdsyfzfl", "40"},
                               {"ddzxyslxsl", "DDZXYSLXSL"},
                               {"ddsczb", "1"},
                               {"pdyxcfsp", "0"},
                               {"ysxzpssp", "1"},
                               {"jekzsptj", "1"},
                               {"mdqyrjxstb", "1"},
                               {"jzsjzdtj", "1"},
                               {"tyspddcsf", "TYSPDDCSF"},
                               {"jhddyhs", "41"},
                               {"ycspl", "YCSPL"},
                               {"hykcszt", "HYKCSZT"},
                               {"ddzxsqdtqhb", "DDZXSQDTQHB"},
                               {"typdrfbmjz", "TYPDRFBMJZ"},
                               {"hykkhxe", "42"},
                               {"dcjdbzrck", "DCJDBZRCK"},
                               {"Psdjzycts", "43"},
                               {"bbcszbsz", "1"},
                               {"djbzkz", "DJBZKZ"},
                               {"zysqzlyx", "0"},
                               {"cgthsqsh", "1"},
                               {"jzspzbz", "1"},
                               {"dddxsj", "DDDXSJ"},
                               {"tmzbmcqz", "3"},
                               {"BalanceWorkFlow", "44"},
                               {"SpecialAuditCyc", "45"},
                               {"mdzdyjj", "1"}};

// With an empty field name this builds the two-column key/value packet of the parameter table
// (f_Csmc, f_csz). With a field name it builds a one-column packet of the values alone, ignoring
// the keys; the operator name uses this form.
QByteArray Packet(const QString& field, const TParamList& rows) {
    QList<QVariantList> values;
    for (const auto& [key, value] : rows)
        values << (field.isEmpty() ? QVariantList{key, value} : QVariantList{value});
    return MakePacket(field.isEmpty() ? QStringList{QStringLiteral("f_Csmc"), QStringLiteral("f_csz")}
                                      : QStringList{field},
                      values);
}

// The full table with some keys changed (a value) or taken out (no value).
TParamList ParamsWith(const QList<QPair<QString, std::optional<QString>>>& edits) {
    // Each edit removes every row with exactly that key, compared case-sensitively, then appends
    // the new value if one is given. A changed key therefore moves to the end of the table, and a
    // key spelled in other case is added as a separate row.
    TParamList rows = FullParams;
    for (const auto& [key, value] : edits) {
        rows.removeIf([&k = key](const auto& row) { return row.first == k; });
        if (value)
            rows.append({key, *value});
    }
    return rows;
}

// Includes every index from 0 up to SysParamItemCount - 1, so a load with this set asks for every
// element.
TSysParamItems AllItems() {
    TSysParamItems all;
    for (int i = 0; i < SysParamItemCount; ++i)
        all.Include(TSysParamItem(i));
    return all;
}

// A service on a fake server that answers every host operation of a load.
struct Fixture {
    // Registers an answer for every host operation a load may call. The date answer carries time
    // digits after the eight date digits, and the tests expect only the first eight in FDqrq.
    explicit Fixture(const TParamList& params = FullParams) {
        fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(QStringLiteral("SQLSERVER")));
        fake.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202412")));
        fake.On(CoorDisp::GetCurrentDateTime, TFakeAnswer::Ok(QStringLiteral("2024-12-15 10:30:00")));
        fake.On(CoorDisp::GetCurrentDate, TFakeAnswer::Ok(QStringLiteral("20241215103000")));
        fake.On(CoorDisp::GetOperator,
                TFakeAnswer::Ok(Packet(QStringLiteral("f_zymc"), {{QString(), QStringLiteral("张三")}})));
        fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(Packet(QString(), params)));
        service = std::make_unique<TVeyraClass>(TModuleContext(ICoorDisp(&fake)), 0);
        // Operator code 001 is what GetOperator is expected to receive. The old values and the -1
        // reveal which fields a load leaves unwritten.
        info.FZybm = QStringLiteral("001");
        info.FQyny = info.FDybm = info.FZymc = QStringLiteral("old");
        info.FBalanceWorkFlow = -1;
    }
    bool Load(const TSysParamItems& items) {
        // Clearing the log first limits CalledIds to the calls of this load, excluding those made
        // during construction or an earlier load.
        fake.Calls.clear();
        return service->LoadSystemParams(info, items, error);
    }
    QList<DISPID> CalledIds() const {
        QList<DISPID> ids;
        for (const TFakeCall& c : fake.Calls)
            ids << c.DispId;
        return ids;
    }
    TFakeServer fake;
    std::unique_ptr<TVeyraClass> service;
    TsysmsgInfo info;
    // A successful load leaves this text as it is, so tests compare against it to prove no error
    // was written.
    QString error = QStringLiteral("untouched");
};

} // namespace

// Each form's element set must load without error from the full table. The cases differ in the
// host calls made (only bill search asks for date and time) and in which of qyny, dqsj, thjjclfs
// and dddysjj get written.
TEST(SystemParams, EachFormsElementSetAgainstAFullTable) {
    using namespace CoorDisp;
    struct Case {
        const char* form;
        TSysParamItems items;
        QList<DISPID> calls;
        QString qyny, dqsj, thjjclfs, dddysjj;
    } cases[] = {
        {"input",
         SysParamsInputForm,
         {GetCurrentPeriod, GetCurrentDate, GetOperator, GetSystemParams},
         "old",
         "",
         "1",
         "1"},
        {"search",
         SysParamsSearchForm,
         {GetCurrentPeriod, GetCurrentDate, GetOperator, GetSystemParams},
         "202301",
         "",
         "",
         ""},
        {"bill search",
         SysParamsBillSearchForm,
         {GetCurrentPeriod, GetCurrentDateTime, GetCurrentDate, GetOperator, GetSystemParams},
         "202301",
         "2024-12-15 10:30:00",
         "",
         ""},
        {"modify",
         SysParamsModifyForm,
         {GetCurrentPeriod, GetCurrentDate, GetOperator, GetSystemParams},
         "202301",
         "",
         "1",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Fixture f;
        ASSERT_TRUE(f.Load(c.items)) << f.error.toStdString();
        EXPECT_EQ(f.error, QStringLiteral("untouched"));
        EXPECT_EQ(f.CalledIds(), c.calls);
        // The operator name is fetched with kind 1 and with info's operator code as input.
        const TFakeCall op = f.fake.CallsTo(GetOperator).first();
        EXPECT_EQ(op.Kind, 1);
        EXPECT_EQ(op.Input.toString(), QStringLiteral("001"));

        const TsysmsgInfo& i = f.info;
        EXPECT_EQ(i.FDbType, QStringLiteral("SQLSERVER"));
        EXPECT_EQ(i.FDqny, QStringLiteral("202412"));
        // FDqrq keeps only the first eight characters of the date answer 20241215103000.
        EXPECT_EQ(i.FDqrq, QStringLiteral("20241215"));
        EXPECT_EQ(i.FZymc, QStringLiteral("张三"));
        EXPECT_EQ(i.FDwlx, QStringLiteral("02"));
        // The unit type read from the table is also stored on the service itself.
        EXPECT_EQ(f.service->UnitType(), QStringLiteral("02"));
        EXPECT_EQ(i.FDybm, QStringLiteral("0101"));
        // A quantity precision of 3 becomes the format text 0.000, that is "0." followed by three
        // zeros.
        EXPECT_EQ(i.FSljd, QStringLiteral("0.000"));
        EXPECT_TRUE(i.FJjkz);
        EXPECT_EQ(i.FYpphqy, QStringLiteral("1"));
        EXPECT_EQ(i.FZmqy, QStringLiteral("1"));
        // The input form leaves FQyny at its preset old; the other forms write 202301 from the
        // table.
        EXPECT_EQ(i.FQyny, c.qyny);
        EXPECT_EQ(i.FDqsj, c.dqsj);
        EXPECT_EQ(i.FThjjclfs, c.thjjclfs);
        EXPECT_EQ(i.FDddysjj, c.dddysjj);
        // FMdzdysj is set only for the input form, although the table holds 1 in every case.
        EXPECT_EQ(i.FMdzdysj, c.items == SysParamsInputForm);
        EXPECT_EQ(i.FDwmc, QString()) << "element 5 is asked by no form";
    }
}

// Loading every element from the full table copies text fields verbatim and converts numeric ones
// to int or double. A "0" in the table switches off flags whose default is on.
TEST(SystemParams, EveryElementAgainstAFullTable) {
    Fixture f;
    ASSERT_TRUE(f.Load(AllItems())) << f.error.toStdString();
    const TsysmsgInfo& i = f.info;
    EXPECT_EQ(i.FDwmc, QStringLiteral("测试商贸"));
    EXPECT_EQ(i.FRqssj, QStringLiteral("06:00"));
    EXPECT_EQ(i.FHsdwh, QStringLiteral("HSDWH"));
    EXPECT_EQ(i.FSgdhscfs, QStringLiteral("SGDHSCFS"));
    EXPECT_EQ(i.FDcjdbzrck, QStringLiteral("DCJDBZRCK"));
    EXPECT_EQ(i.FSphsfs, 2);
    EXPECT_EQ(i.FJhxzsl, 5000);
    EXPECT_EQ(i.FFgckjb, 11);
    EXPECT_DOUBLE_EQ(i.FXpdjmrsl, 2.5);
    EXPECT_EQ(i.FTmzbmcqz, QStringLiteral("3"));
    EXPECT_TRUE(i.FMdzdysj && i.FMdzdyjj);
    EXPECT_FALSE(i.FKpyxcfsp || i.FPdyxcfsp || i.FZysqzlyx) << "defaults that are true give way to \"0\"";
    EXPECT_TRUE(i.FLskz && i.FCskz && i.FPsysjscdjd && i.FJzspzbz);
    // FExtraText1 has no key in the table and stays empty.
    EXPECT_EQ(i.FExtraText1, QString());
}

// Required keys are read in a fixed order, and a load reports only the first missing one, whatever
// order the element set lists them in. The last case shows that a key the requested elements do
// not need may be missing without failing the load.
TEST(SystemParams, TheFirstMissingRequiredKeyInReadingOrderIsReported) {
    struct Case {
        QStringList missing;
        TSysParamItems items;
        QString error;
    } cases[] = {
        // sjkbbh is read before sh, whatever their elements.
        {{"sh", "sjkbbh"}, AllItems(), QStringLiteral("没有可利用的数据库版本号！")},
        {{"rqssj", "qyny"}, AllItems(), QStringLiteral("没有可利用的启用年月！")},
        {{"jhddyhs"}, AllItems(), QStringLiteral("没有可利用的拣货单打印行数！")},
        {{"dwlx"}, {2}, QStringLiteral("没有可利用的单位类型！")},
        {{"sh"}, AllItems() - TSysParamItems{6}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing.join(',').toStdString());
        QList<QPair<QString, std::optional<QString>>> edits;
        for (const QString& key : c.missing)
            edits.append({key, std::nullopt});
        Fixture f(ParamsWith(edits));
        // An empty expected error means success with error left untouched. Otherwise the load
        // fails and error holds exactly that message.
        EXPECT_EQ(f.Load(c.items), c.error.isEmpty());
        EXPECT_EQ(f.error, c.error.isEmpty() ? QStringLiteral("untouched") : c.error);
    }

    // The load stops at the failing key but keeps what it already wrote. dwmc, read earlier, is
    // set, while dz, read later, stays empty.
    Fixture f(ParamsWith({{"sh", std::nullopt}}));
    EXPECT_FALSE(f.Load(AllItems()));
    EXPECT_EQ(f.info.FDwmc, QStringLiteral("测试商贸")) << "read before the failure";
    EXPECT_EQ(f.info.FDz, QString()) << "not read after it";
}

// Each case loads a single element from a table edited by ParamsWith and reads one field through
// its lambda. This tests a key's default, its dependence on the unit type, or its parse error in
// isolation.
TEST(SystemParams, KeysWithRulesOfTheirOwn) {
    using Edits = QList<QPair<QString, std::optional<QString>>>;
    using Field = std::function<QVariant(const TsysmsgInfo&)>;
    // The text is "0." plus as many zeros as sljd says, so 2 gives 0.00, while 0 and -2 both give
    // just "0.". A missing sljd fails the load.
    const Field sljd = [](const TsysmsgInfo& i) { return i.FSljd; };
    // A ysqr of Y is stored as 0; a missing ysqr fails the load.
    const Field ysqr = [](const TsysmsgInfo& i) { return i.FYsqr; };
    // A missing ypthphkz defaults to 1 and a value of 2 is stored as 0. An upper-case YPTHPHKZ row
    // is not read in its place.
    const Field ypthphkz = [](const TsysmsgInfo& i) { return i.FYpthphkz; };
    // With dwlx removed, an upper-case DWLX row of 10 is still read as the unit type, and the load
    // succeeds.
    const Field dwlx = [](const TsysmsgInfo& i) { return i.FDwlx; };
    // A missing dybm is accepted as empty only for unit types 00 and 10; for 01, 02 and 11 it
    // fails with noDybm.
    const Field dybm = [](const TsysmsgInfo& i) { return i.FDybm; };
    // A missing sphsfs defaults to 1 for unit type 00 but fails with noSphsfs for 01.
    const Field sphsfs = [](const TsysmsgInfo& i) { return i.FSphsfs; };
    // Packs both flags into two digits. mdzdyjj ends up true only when both keys are 1, and a
    // missing mdzdysj counts as 0.
    const Field mdzd = [](const TsysmsgInfo& i) {
        return QStringLiteral("%1%2").arg(int(i.FMdzdysj)).arg(int(i.FMdzdyjj));
    };
    // A blank or missing jhxzsl gives 100000. A non-number fails the load with the
    // integer-conversion message that quotes the value.
    const Field jhxzsl = [](const TsysmsgInfo& i) { return i.FJhxzsl; };
    // An empty spfzflx reads as 0.
    const Field spfzflx = [](const TsysmsgInfo& i) { return i.FSpfzflx; };
    // A missing xpdjmrsl defaults to 17.0.
    const Field xpdjmrsl = [](const TsysmsgInfo& i) { return i.FXpdjmrsl; };
    // A missing psfpbdyhs defaults to 25.
    const Field psfpbdyhs = [](const TsysmsgInfo& i) { return i.FPsfpbdyhs; };
    // A tmzbmcqz of one space reads as 2.
    const Field tmzbmcqz = [](const TsysmsgInfo& i) { return i.FTmzbmcqz; };
    // A non-numeric BalanceWorkFlow fails the load, yet by then the field has already changed from
    // the preset -1 to 0.
    const Field balanceWorkFlow = [](const TsysmsgInfo& i) { return i.FBalanceWorkFlow; };
    const std::nullopt_t gone = std::nullopt;
    const QString noDybm = QStringLiteral("没有可利用的连锁编码及前台销售柜组编码！");
    const QString noSphsfs = QStringLiteral("没有可利用的商品核算方式！");
    struct Case {
        Edits edits;
        TSysParamItem item;
        Field field;
        QVariant value; // after a failed load only compared when given
        QString error;
    } cases[] = {
        {{{"sljd", "2"}}, 14, sljd, "0.00", {}},
        {{{"sljd", "0"}}, 14, sljd, "0.", {}},
        {{{"sljd", "-2"}}, 14, sljd, "0.", {}},
        {{{"sljd", gone}}, 14, sljd, {}, QStringLiteral("没有可利用的数量精度！")},
        {{{"ysqr", "Y"}}, 11, ysqr, "0", {}},
        {{{"ysqr", gone}}, 11, ysqr, {}, QStringLiteral("没有可利用的验收确认！")},
        {{{"ypthphkz", gone}}, 22, ypthphkz, "1", {}},
        {{{"ypthphkz", "2"}}, 22, ypthphkz, "0", {}},
        {{{"ypthphkz", gone}, {"YPTHPHKZ", "2"}}, 22, ypthphkz, "1", {}},
        {{{"dwlx", gone}, {"DWLX", "10"}}, 22, dwlx, "10", {}},
        {{{"dwlx", "00"}, {"dybm", gone}}, 13, dybm, "", {}},
        {{{"dwlx", "10"}, {"dybm", gone}}, 13, dybm, "", {}},
        {{{"dwlx", "01"}, {"dybm", gone}}, 13, dybm, {}, noDybm},
        {{{"dwlx", "02"}, {"dybm", gone}}, 13, dybm, {}, noDybm},
        {{{"dwlx", "11"}, {"dybm", gone}}, 13, dybm, {}, noDybm},
        {{{"dwlx", "00"}, {"sphsfs", gone}}, 19, sphsfs, 1, {}},
        {{{"dwlx", "01"}, {"sphsfs", gone}}, 19, sphsfs, {}, noSphsfs},
        {{{"mdzdysj", "1"}, {"mdzdyjj", "1"}}, 89, mdzd, "11", {}},
        {{{"mdzdysj", "1"}, {"mdzdyjj", gone}}, 89, mdzd, "10", {}},
        {{{"mdzdysj", "0"}, {"mdzdyjj", "1"}}, 89, mdzd, "00", {}},
        {{{"mdzdysj", gone}, {"mdzdyjj", "1"}}, 89, mdzd, "00", {}},
        {{{"jhxzsl", "  "}}, 79, jhxzsl, 100000, {}},
        {{{"jhxzsl", gone}}, 79, jhxzsl, 100000, {}},
        {{{"jhxzsl", "abc"}}, 79, jhxzsl, {}, QStringLiteral("'abc' is not a valid integer value")},
        {{{"spfzflx", ""}}, 75, spfzflx, 0, {}},
        {{{"xpdjmrsl", gone}}, 99, xpdjmrsl, 17.0, {}},
        {{{"psfpbdyhs", gone}}, 103, psfpbdyhs, 25, {}},
        {{{"tmzbmcqz", " "}}, 128, tmzbmcqz, "2", {}},
        {{{"BalanceWorkFlow", "abc"}},
         131,
         balanceWorkFlow,
         0,
         QStringLiteral("'abc' is not a valid integer value")},
    };
    for (const Case& c : cases) {
        QStringList trace;
        for (const auto& [key, value] : c.edits)
            trace << key + '=' + value.value_or("(missing)");
        SCOPED_TRACE(trace.join(' ').toStdString());
        Fixture f(ParamsWith(c.edits));
        const bool ok = f.Load({c.item});
        EXPECT_EQ(ok, c.error.isEmpty()) << f.error.toStdString();
        if (ok || c.value.isValid()) {
            EXPECT_EQ(c.field(f.info), c.value);
        }
        if (!ok) {
            EXPECT_EQ(f.error, c.error);
        }
    }
}

// Each failing host operation yields its own fixed message in place of the host's text. Each
// operation is paired with an element that triggers it.
TEST(SystemParams, HostOperations) {
    using namespace CoorDisp;
    struct Case {
        DISPID id;
        TSysParamItem item;
        QString error;
    } failures[] = {
        {GetCurrentPeriod, 1, QStringLiteral("取得当前年月时出错！")},
        {GetCurrentDateTime, 2, QStringLiteral("取得当前日期时间时出错！")},
        {GetCurrentDate, 3, QStringLiteral("取得当前日期时出错！")},
        {GetOperator, 4, QStringLiteral("取得制单人名称时出错！！")},
        {GetSystemParams, 0, QStringLiteral("取得系统参数时出错！")},
    };
    for (const Case& c : failures) {
        Fixture f;
        f.fake.On(c.id, TFakeAnswer::Failed({QStringLiteral("host")}));
        EXPECT_FALSE(f.Load({c.item}));
        EXPECT_EQ(f.error, c.error);
    }
    {
        // A host exception, unlike a failed answer, passes its own message through as the error.
        Fixture f;
        f.fake.On(GetSystemParams, TFakeAnswer::Throws(QStringLiteral("连接已断开")));
        EXPECT_FALSE(f.Load({0}));
        EXPECT_EQ(f.error, QStringLiteral("连接已断开"));
    }
    {
        // Period, date and operator alone need no parameter table; the unit type stays as it was.
        Fixture f;
        // Unit type 11 differs from the table's 02, so an unchanged value proves the table was not
        // applied.
        f.service->SetUnitType(QStringLiteral("11"));
        f.info.FZybm.clear();
        EXPECT_TRUE(f.Load({1, 3, 4}));
        EXPECT_EQ(f.CalledIds(), QList<DISPID>({GetCurrentPeriod, GetCurrentDate}))
            << "an empty operator code asks for no name";
        // With no name requested, FZymc keeps its preset old.
        EXPECT_EQ(f.info.FZymc, QStringLiteral("old"));
        EXPECT_EQ(f.service->UnitType(), QStringLiteral("11"));
    }
}

// Two services run on separate fake servers. Loading the DB2 one gives it a BeginAtomic of " BEGIN
// ATOMIC ", while the SQL Server one, created after it, keeps an empty BeginAtomic.
TEST(SystemParams, LoadingSetsTheDialectOfItsOwnService) {
    TFakeServer db2;
    db2.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(QStringLiteral("DB2")));
    TVeyraClass first(TModuleContext(ICoorDisp(&db2)), 0);
    Fixture second; // a SQL Server service created later
    EXPECT_EQ(second.service->Dialect().BeginAtomic, QString());

    TsysmsgInfo info;
    QString error;
    // An empty element set still succeeds and still fills FDbType.
    EXPECT_TRUE(first.LoadSystemParams(info, {}, error));
    EXPECT_EQ(info.FDbType, QStringLiteral("DB2"));
    EXPECT_EQ(first.Dialect().BeginAtomic, QStringLiteral(" BEGIN ATOMIC "));
    EXPECT_EQ(second.service->Dialect().BeginAtomic, QString()) << "the other service keeps its own";
}
