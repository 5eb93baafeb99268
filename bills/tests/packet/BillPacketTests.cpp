/*
 * Checks the bill-packet functions with no host behind them. CompleteBillLines fills and clears
 * line fields from a header, DefineBillPacketFields and BuildBillPacket turn the lines into the
 * packet, and SendBill and DeleteBill send to a fake server whose log keeps each call's kind,
 * command and packet. In every packet test CompleteBillLines runs before BuildBillPacket, since
 * the packet is built from the completed lines. Other tests cover CheckBillHeader's order of
 * checks, how ApplySavedBillNumbers spreads the host's answer over the lines, and that a stored
 * bill read with ReadBillLine and built again reproduces its stored values.
 */
#include "UnitBillPacket.h"

#include "BillTestData.h"

#include "ClientDataSet.h"
#include "FakeServer.h"
#include "SysUtils.h"
#include "UnitFzhsClass.h"

#include <gtest/gtest.h>

namespace {

// The bill number and waybill carry spaces that the packet drops: " 123 " goes out as 0000000123
// and " YH01 " as YH01.
TBillHeader sampleHeader() {
    TBillHeader h = SampleBillHeader(QStringLiteral(" 123 "), QStringLiteral("20261212"));
    h.Waybill = QStringLiteral(" YH01 ");
    return h;
}

// Three lines: 1.5 x 3 at 17 %, a gift line, and a line on a special price with an order link.
void fillThreeLines(TInCounterRecords& lines) {
    TInCounterRecord* a = lines.Add();
    a->FSpbm = QStringLiteral("010001");
    a->FSpfl = QStringLiteral("0");
    a->FSl = 0.17;
    a->FGjdj = 1.5;
    a->FGjsl = 3;
    // 1.5 × 3 = 4.5.
    a->FGjje = 4.5;
    a->FLsdj = 2;
    a->FDwbl = 1;
    a->FZrrbm = QStringLiteral("X"); // a new bill clears it
    TInCounterRecord* gift = lines.Add();
    gift->FSpbm = QStringLiteral("010002");
    gift->FSpfl = QStringLiteral("1");
    // A gift line goes out with its price, amount, tax and special price all set to zero.
    gift->FZpbz = true;
    gift->FSl = 0.13;
    gift->FGjdj = 2;
    gift->FSpecialPrice = 1.9;
    gift->FGjsl = 6;
    gift->FGjje = 12;
    gift->FGjsj = 1.56;
    gift->FLsdj = 3.5;
    TInCounterRecord* c = lines.Add();
    c->FSpbm = QStringLiteral("010003");
    c->FSpfl = QStringLiteral("1");
    c->FSl = 0.13;
    c->FGjdj = 2.5;
    c->FSpecialPrice = 2.5;
    c->FSpecialPriceOn = true;
    c->FGjsl = 10;
    c->FGjje = 25;
    c->FLsdj = 4;
    c->FHth = QStringLiteral("0000000031");
    c->FHtdnxh = 2;
}

struct SentPacket {
    TClientDataSet Ds;
    explicit SentPacket(const QByteArray& packet) { Ds.SetData(packet); }
    // Reads one value by record index and field name through RecordValue.
    QVariant At(int record, const char* field) {
        return Ds.RecordValue(record, Ds.FieldByName(QLatin1String(field))->Index());
    }
};

} // namespace

TEST(BillPacket, NewBillGoesToTheHostFieldByField) {
    TInCounterRecords lines;
    fillThreeLines(lines);
    CompleteBillLines(lines, sampleHeader(), TBillLayout::NewBill);
    // Batch values set after completion still reach the packet through aux.
    lines.Items(2)->FPhhs = 1;
    lines.Items(2)->FSpph = QStringLiteral("B001");
    TFZHSClass aux(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), &lines, nullptr);
    TClientDataSet cdsPass;
    DefineBillPacketFields(cdsPass, TBillLayout::NewBill);
    aux.AddAuxFields(&cdsPass, false);
    const QByteArray packet = BuildBillPacket(cdsPass, lines, QStringLiteral("199"), &aux);

    TFakeServer fake;
    fake.On(CoorDisp::SaveBill, TFakeAnswer::Ok(QStringLiteral("0000000123")));
    QVariant answer;
    ASSERT_TRUE(SendBill(ICoorDisp(&fake), TBillLayout::NewBill, QStringLiteral("202612"), packet, answer));
    EXPECT_EQ(answer.toString(), QStringLiteral("0000000123"));
    ASSERT_EQ(fake.Calls.size(), 1);
    EXPECT_EQ(fake.Calls[0].Kind, bskSaveNew);
    // The command is the period followed by "0".
    EXPECT_EQ(fake.Calls[0].Command, QStringLiteral("202612\t0"));

    SentPacket sent(fake.Calls[0].Packet);
    ASSERT_EQ(sent.Ds.RecordCount(), 3);
    // The NewBill layout plus the auxiliary fields gives 59 columns. f_phhs is checked without
    // regard to case, while f_Dnxh must keep its capital D.
    ASSERT_EQ(sent.Ds.FieldCount(), 59);
    EXPECT_EQ(sent.Ds.Fields(54)->FieldName().toLower(), QStringLiteral("f_phhs"));
    EXPECT_EQ(sent.Ds.Fields(11)->FieldName(), QStringLiteral("f_Dnxh"));
    EXPECT_EQ(sent.Ds.Fields(50)->FieldName(), QStringLiteral("f_gjdj"));
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sent.At(r, "f_djh").toString(), QStringLiteral("0000000123"));
        EXPECT_EQ(sent.At(r, "f_gjlx").toString(), QStringLiteral("5"));
        // Lines are numbered from 0.
        EXPECT_EQ(sent.At(r, "f_dnxh").toInt(), r);
        EXPECT_EQ(sent.At(r, "f_zdrq").toString(), QStringLiteral("20261212"));
        EXPECT_EQ(sent.At(r, "f_rzrq").toString(), QStringLiteral("20261212"));
        EXPECT_EQ(sent.At(r, "f_zdrbm").toString(), QStringLiteral("0001"));
        EXPECT_EQ(sent.At(r, "f_zdrmc").toString(), QStringLiteral("张三"));
        EXPECT_EQ(sent.At(r, "f_bmbm").toString(), QStringLiteral("0101"));
        EXPECT_EQ(sent.At(r, "f_gysmc").toString(), QStringLiteral("华联食品有限公司"));
        EXPECT_EQ(sent.At(r, "f_yhdh").toString(), QStringLiteral("YH01"));
        // The value set on the first line is cleared for a new bill.
        EXPECT_EQ(sent.At(r, "f_zrrbm").toString(), QString());
        // The internal supplier 199 goes out in f_dpgysbm.
        EXPECT_EQ(sent.At(r, "f_dpgysbm").toString(), QStringLiteral("199"));
        for (const char* unset : {"f_ydjrq", "f_ydjh", "f_zzfs", "f_ddlx"})
            EXPECT_TRUE(sent.At(r, unset).isNull()) << unset;
    }
    // 1.5 x 3 at 17 %: 5.265 rounds to 5.27, less the amount
    EXPECT_EQ(sent.At(0, "f_gjje").toDouble(), 4.5);
    // 4.5 × 1.17 = 5.265, which rounds to 5.27; less 4.5 that gives 0.77.
    EXPECT_EQ(sent.At(0, "f_gjsj").toDouble(), 0.77);
    // The rate 0.17 goes out as the percentage 17.
    EXPECT_EQ(sent.At(0, "f_sl").toDouble(), 17);
    // Retail amount is 2 × 3 = 6, and f_jxcj is retail less cost: 6 − 4.5 = 1.5.
    EXPECT_EQ(sent.At(0, "f_lsje").toDouble(), 6);
    EXPECT_EQ(sent.At(0, "f_jxcj").toDouble(), 1.5);
    EXPECT_EQ(sent.At(0, "f_zpbz").toString(), QStringLiteral("0"));
    EXPECT_EQ(sent.At(0, "f_zhjj").toDouble(), 0);
    EXPECT_TRUE(sent.At(0, "f_hth").isNull());
    EXPECT_TRUE(sent.At(0, "f_htdnxh").isNull());
    // the gift line: no price, amount, tax or special price; its retail amount still counts
    EXPECT_EQ(sent.At(1, "f_zpbz").toString(), QStringLiteral("1"));
    for (const char* zero : {"f_gjdj", "f_gjje", "f_gjsj", "f_zhjj"})
        EXPECT_EQ(sent.At(1, zero).toDouble(), 0) << zero;
    // 3.5 × 6 = 21; with the cost zeroed, the same 21 is also the margin.
    EXPECT_EQ(sent.At(1, "f_lsje").toDouble(), 21);
    EXPECT_EQ(sent.At(1, "f_jxcj").toDouble(), 21);
    EXPECT_EQ(sent.At(1, "f_gjsl").toDouble(), 6);
    // the special price travels in f_zhjj, the order link as it came
    EXPECT_EQ(sent.At(2, "f_zhjj").toDouble(), 2.5);
    EXPECT_EQ(sent.At(2, "f_hth").toString(), QStringLiteral("0000000031"));
    EXPECT_EQ(sent.At(2, "f_htdnxh").toInt(), 2);
    // 25 × 0.13 = 3.25, which needs no rounding.
    EXPECT_EQ(sent.At(2, "f_gjsj").toDouble(), 3.25);
    // the auxiliary service's values
    EXPECT_EQ(sent.At(2, "f_phhs").toInt(), 1);
    EXPECT_EQ(sent.At(2, "f_spph").toString(), QStringLiteral("B001"));
    EXPECT_EQ(sent.At(0, "f_phhs").toInt(), 0);
}

TEST(BillPacket, CompletionRefusesABillNumberThatIsNoNumber) {
    TInCounterRecords lines;
    fillThreeLines(lines);
    TBillHeader h = sampleHeader();
    h.BillNo = QStringLiteral("12a");
    // A bill number that does not convert to a number makes completion throw EConvertError.
    EXPECT_THROW(CompleteBillLines(lines, h, TBillLayout::NewBill), EConvertError);
}

// With no quantity, completion zeroes the price but keeps the amounts and the tax as they were
// given.
TEST(BillPacket, AmountsOnlyLineKeepsOnlyItsAmounts) {
    TInCounterRecords lines;
    TInCounterRecord* l = lines.Add();
    l->FGjdj = 3;
    l->FGjje = 30;
    l->FGjsj = 3.9;
    l->FLsje = 50;
    CompleteBillLines(lines, sampleHeader(), TBillLayout::NewBill);
    EXPECT_EQ(l->FGjdj, 0);
    EXPECT_EQ(l->FGjje, 30);
    EXPECT_EQ(l->FGjsj, 3.9);
    EXPECT_EQ(l->FLsje, 50);
}

TEST(BillPacket, HeaderChecksNameTheFirstMissingValue) {
    struct Case {
        QString PostingText;
        QString Dept, Supplier, BillNo;
        THeaderFault Fault;
        QString Message;
    };
    // The checks run in the order posting date, department, supplier, bill number, and the first
    // blank one is reported. In the second case all three later values are missing, yet Department
    // is the one named. A single space counts as blank.
    const Case cases[] = {
        {" ", "0101", "101", "1", THeaderFault::PostingDate, "入账日期不能为空!"},
        {"2026-12-12", " ", "", "", THeaderFault::Department, "部门编码不能为空!"},
        {"2026-12-12", "0101", "", "", THeaderFault::Supplier, "供应商编码不能为空!"},
        {"2026-12-12", "0101", "101", " ", THeaderFault::BillNo, "单据号不能为空!"},
        {"2026-12-12", "0101", "101", "1", THeaderFault::None, ""},
    };
    for (const Case& c : cases) {
        TBillHeader h;
        h.DeptCode = c.Dept;
        h.SupplierCode = c.Supplier;
        h.BillNo = c.BillNo;
        // "old" shows that the message is always overwritten, and is set to empty when nothing is
        // missing.
        QString message = QStringLiteral("old");
        EXPECT_EQ(CheckBillHeader(c.PostingText, h, message), c.Fault) << c.Message.toStdString();
        EXPECT_EQ(message, c.Message);
    }
}

TEST(BillPacket, SavedNumbersReachTheLines) {
    struct Case {
        bool Dztqy;
        QString Answer;
        QString Shown;           // what the bill-number box shows afterwards
        QStringList LineNumbers; // classes "0", "1", "1", "0"
    };
    const QString saved = QStringLiteral("0000000009");
    // Without Dztqy the answer is shown as it came, spaces included, and each line gets it
    // trimmed. With Dztqy the answer splits at the comma: class "0" lines take the first number
    // and class "1" lines the second. A single number goes to every line, an empty part leaves the
    // saved number, and the box shows the fourth argument "9".
    const Case cases[] = {
        {false, " 0000000012 ", " 0000000012 ", {"0000000012", "0000000012", "0000000012", "0000000012"}},
        {true, "0000000012,0000000013", "9", {"0000000012", "0000000013", "0000000013", "0000000012"}},
        {true, "0000000012", "9", {"0000000012", "0000000012", "0000000012", "0000000012"}},
        {true, ",0000000013", "9", {saved, "0000000013", "0000000013", saved}},
        {true, "", "9", {saved, saved, saved, saved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer.toStdString());
        TInCounterRecords lines;
        for (const char* cls : {"0", "1", "1", "0"}) {
            TInCounterRecord* l = lines.Add();
            l->FSpfl = QLatin1String(cls);
            l->FDjh = saved;
        }
        EXPECT_EQ(ApplySavedBillNumbers(lines, c.Answer, c.Dztqy, QStringLiteral("9")), c.Shown);
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Items(i)->FDjh, c.LineNumbers[i]) << i;
    }
}

TEST(BillPacket, ChangedBillAndDeleteCallsAndFailures) {
    TFakeServer fake;
    fake.On(CoorDisp::SaveBill, bskSaveModified, QString(),
            TFakeAnswer::Failed({QStringLiteral("单据已被锁定")}));
    fake.On(CoorDisp::SaveBill, bskDelete, QString(), TFakeAnswer::Ok());
    const ICoorDisp server(&fake);
    QVariant answer;
    EXPECT_FALSE(
        SendBill(server, TBillLayout::ChangedBill, QStringLiteral("202612"), QByteArray("p"), answer));
    EXPECT_EQ(answer.toStringList(), QStringList{QStringLiteral("单据已被锁定")});
    QVariant errors = QStringLiteral("stale");
    EXPECT_TRUE(DeleteBill(server, QStringLiteral("0101"), QStringLiteral("0000000003"), errors));
    ASSERT_EQ(fake.Calls.size(), 2);
    EXPECT_EQ(fake.Calls[0].Kind, bskSaveModified);
    // The changed-bill command is the period followed by three empty fields.
    EXPECT_EQ(fake.Calls[0].Command, QStringLiteral("202612\t\t\t"));
    EXPECT_EQ(fake.Calls[0].Packet, QByteArray("p"));
    EXPECT_EQ(fake.Calls[1].Kind, bskDelete);
    EXPECT_EQ(fake.Calls[1].Command, QStringLiteral("0101\t0000000003"));
    // The delete sends no input packet.
    EXPECT_FALSE(fake.Calls[1].Input.isValid() && !fake.Calls[1].Input.isNull());
    // A code that holds the tab separator is refused with Exception.
    EXPECT_THROW(DeleteBillCommand(QStringLiteral("01\t01"), QStringLiteral("1")), Exception);
}

// A changed bill read from its stored packet and saved again unchanged goes out as it came in:
// special price, tax rate in percent, margin and the empty order link included.
TEST(BillPacket, LoadedBillSavedUnchangedSendsTheSameValues) {
    TClientDataSet loaded;
    DefineBillPacketFields(loaded, TBillLayout::ChangedBill);
    loaded.CreateDataSet();
    // a stored line holds every field; the order link and the fields the save leaves unset may be null
    const QStringList mayBeNull{"f_hth",     "f_htdnxh",  "f_htbz",  "f_dhbm",
                                "f_nbgysbm", "f_nbgysmc", "f_cskzbz"};
    // Each appended row gets an empty string or 0 in every field outside mayBeNull, and the given
    // values are then set on top.
    const auto row = [&](const QVariantMap& values) {
        loaded.Append();
        for (int f = 0; f < loaded.FieldCount(); ++f)
            if (!mayBeNull.contains(loaded.Fields(f)->FieldName()))
                loaded.Fields(f)->SetValue(loaded.Fields(f)->DataType() == ftString ? QVariant(QString())
                                                                                    : QVariant(0));
        for (auto it = values.begin(); it != values.end(); ++it)
            loaded.FieldByName(it.key())->SetValue(it.value());
        loaded.Post();
    };
    const QVariantMap common{{"f_gjlx", "5"},        {"f_djh", "0000000001"}, {"f_zdrq", "20261201"},
                             {"f_rzrq", "20261201"}, {"f_zdrbm", "0001"},     {"f_zdrmc", "张三"},
                             {"f_fhrbm", ""},        {"f_fhrmc", ""},         {"f_bmbm", "0101"},
                             {"f_bmmc", "中山路店"}, {"f_yhdh", "YH01"},      {"f_gysbm", "101"},
                             {"f_gyszjf", "HLSP"},   {"f_gysmc", "华联"},     {"f_dpgysbm", "199"}};
    QVariantMap a = common;
    // 48 × 2.6 = 124.8; the tax 124.8 × 0.07 = 8.736 is stored as 8.74; retail is 48 × 3.5 = 168;
    // the margin is 168 − 124.8 = 43.2.
    a.insert({{"f_spbm", "010001"}, {"f_sptm", "6901234500028"},
              {"f_bzq", 180},       {"f_zhjj", 2.5},
              {"f_Dnxh", 0},        {"f_jldwlx", 1},
              {"f_jldw", "箱"},     {"f_dwbl", 24.0},
              {"f_gjsl", 48.0},     {"f_gjdj", 2.6},
              {"f_gjje", 124.8},    {"f_gjsj", 8.74},
              {"f_sl", 7.0},        {"f_lsdj", 3.5},
              {"f_lsje", 168.0},    {"f_jxcj", 43.2},
              {"f_zpbz", "0"},      {"f_spfl", "0"},
              {"f_xskz", 1},        {"f_zghdjj", 2.8},
              {"f_dqrq", ""},       {"f_scrq", ""},
              {"f_thyybm", ""},     {"f_ysbz", "备注"}});
    QVariantMap gift = common;
    gift.insert({{"f_spbm", "010002"},
                 {"f_bzq", 0},
                 {"f_zhjj", 0.0},
                 {"f_Dnxh", 1},
                 {"f_jldwlx", 0},
                 {"f_dwbl", 1.0},
                 {"f_gjsl", 6.0},
                 {"f_gjdj", 0.0},
                 {"f_gjje", 0.0},
                 {"f_gjsj", 0.0},
                 {"f_sl", 13.0},
                 {"f_lsdj", 3.5},
                 {"f_lsje", 21.0},
                 {"f_jxcj", 21.0},
                 {"f_zpbz", "1"},
                 {"f_hth", "0000000031"},
                 {"f_htdnxh", 4},
                 {"f_htbz", "加急"},
                 {"f_dhbm", "0101"}});
    row(a);
    row(gift);
    // Merging the change log makes the rows read as stored rather than as newly inserted.
    loaded.MergeChangeLog();

    TInCounterRecords lines;
    loaded.First();
    while (!loaded.Eof()) {
        ReadBillLine(loaded, *lines.Add());
        loaded.Next();
    }
    EXPECT_EQ(lines.Items(0)->FSpecialPrice, 2.5);
    EXPECT_TRUE(lines.Items(0)->FSpecialPriceOn);
    // Read back, the stored rate 7 becomes the fraction 0.07.
    EXPECT_DOUBLE_EQ(lines.Items(0)->FSl, 0.07);
    EXPECT_TRUE(lines.Items(1)->FZpbz);

    // The bill number "1" goes out padded as 0000000001, which matches the stored f_djh.
    TBillHeader h = SampleBillHeader(QStringLiteral("1"), QStringLiteral("20261201"));
    h.SupplierName = QStringLiteral("华联");
    CompleteBillLines(lines, h, TBillLayout::ChangedBill);
    TClientDataSet cdsPass;
    DefineBillPacketFields(cdsPass, TBillLayout::ChangedBill);
    // This packet is built with no auxiliary object and no auxiliary fields.
    SentPacket sent(BuildBillPacket(cdsPass, lines, QStringLiteral("199"), nullptr));

    ASSERT_EQ(sent.Ds.RecordCount(), 2);
    // Both datasets use the ChangedBill layout, so their fields are compared by index.
    for (int r = 0; r < 2; ++r)
        for (int f = 0; f < loaded.FieldCount(); ++f) {
            const QString name = loaded.Fields(f)->FieldName();
            if (name == QLatin1String("f_nbgysbm") || name == QLatin1String("f_nbgysmc") ||
                name == QLatin1String("f_cskzbz"))
                continue; // left unset by the save
            EXPECT_EQ(sent.Ds.RecordValue(r, f), loaded.RecordValue(r, f)) << r << " " << name.toStdString();
        }
}
