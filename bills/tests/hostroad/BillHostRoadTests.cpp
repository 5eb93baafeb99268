/*
 * Round trips a stock-in bill of kind 5 through a host fixture and checks that the stored rows
 * survive an unchanged save. A test sends a bill, or picks the sample bill, and reads its rows
 * back from the header and line tables. It then loads the bill into a client dataset and line
 * records with LoadBill and sends it back with SaveBack as a changed bill. Finally it compares
 * every stored column of the rows taken before and after. LoadBill must run before SaveBack,
 * because SaveBack rebuilds the header from the first loaded line and reads the internal supplier
 * from the dataset that LoadBill filled.
 */
#include "UnitBillPacket.h"

#include "BillTestData.h"

#include "ClientDataSet.h"
#include "HostFixture.h"
#include "SysUtils.h"
#include "UnitBillpub.h"

namespace {

class BillHostRoad : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        FServer = OpenServer();
        // FServer owns the server for the fixture's lifetime, and Server is the dispatch wrapper
        // through which every query and save goes.
        Server = ICoorDisp(FServer.get());
    }

    // Every stored column of the bill's header and line rows, line by line.
    QList<QVariantList> StoredRows(const QString& number) {
        QList<QVariantList> rows;
        // The header row is read first, so index 0 is always the header and the following indexes
        // are the lines in f_dnxh order, which makes the comparison positional.
        rows += Db().Query(QStringLiteral("select * from tb%1_spgjzb where f_gjlx='5' and f_djh=?")
                               .arg(SamplePeriod),
                           {number})
                    .Rows;
        rows += Db().Query(QStringLiteral(
                               "select * from tb%1_spgjcb where f_gjlx='5' and f_djh=? order by f_dnxh")
                               .arg(SamplePeriod),
                           {number})
                    .Rows;
        return rows;
    }

    // Loads the bill in the editing form's layout, as kind 5 answers it.
    void LoadBill(const QString& number, TClientDataSet& cdsPass, TInCounterRecords& lines) {
        DefineBillPacketFields(cdsPass, TBillLayout::ChangedBill);
        // The empty dataset in the changed-bill layout supplies the request packet. QueryBill
        // replaces it with the answer, or with error lines, which are printed when the query
        // fails.
        cdsPass.CreateDataSet();
        QVariant packet = cdsPass.Data();
        ASSERT_TRUE(
            Server.QueryBill(bqkBillLines, packet, MakeCommand({SamplePeriod, QString(), number, QString()})))
            << packet.toStringList().join(QLatin1Char('\n')).toStdString();
        cdsPass.SetData(packet.toByteArray());
        // The list is cleared so that a repeated load does not append to earlier lines.
        lines.Clear();
        for (cdsPass.First(); !cdsPass.Eof(); cdsPass.Next())
            ReadBillLine(cdsPass, *lines.Add());
    }

    // Saves the loaded lines back unchanged, with the header they were loaded with.
    void SaveBack(TClientDataSet& cdsPass, TInCounterRecords& lines) {
        // At least one line must have been loaded, because the header fields are taken from the
        // first line's copy of them.
        const TInCounterRecord& first = *lines.Items(0);
        TBillHeader h;
        h.BillNo = first.FDjh;
        h.BillDate = first.FZdrq;
        h.PostingDate = first.FRzrq;
        h.MakerCode = first.FZdrbm;
        h.MakerName = first.FZdrmc;
        h.DeptCode = first.FBmbm;
        h.DeptName = first.FBmmc;
        h.SupplierCode = first.FGysbm;
        h.SupplierMnemonic = first.FGyszjf;
        h.SupplierName = first.FGysmc;
        h.Waybill = first.FYhdh;
        const QString internalSupplier = cdsPass.FieldByName(QStringLiteral("f_nbgysbm"))->AsString();
        // The lines are completed under the changed-bill layout before the packet is built, the
        // same layout the dataset was defined with.
        CompleteBillLines(lines, h, TBillLayout::ChangedBill);
        QVariant answer;
        ASSERT_TRUE(SendBill(Server, TBillLayout::ChangedBill, SamplePeriod,
                             BuildBillPacket(cdsPass, lines, internalSupplier, nullptr), answer))
            << answer.toStringList().join(QLatin1Char('\n')).toStdString();
    }

    TComPtr<THostServer> FServer;
    ICoorDisp Server;
};

} // namespace

TEST_F(BillHostRoad, NewBillIsStoredAndSavedBackUnchangedKeepsEveryStoredValue) {
    TInCounterRecords lines;
    const auto add = [&](const char* goods, double qty, double price, double retail, double special,
                         bool gift) {
        TInCounterRecord* l = lines.Add();
        l->FSpbm = QLatin1String(goods);
        l->FSpmc = QStringLiteral("商品");
        l->FSpfl = QStringLiteral("0");
        l->FJldw = QStringLiteral("袋");
        l->FDwbl = 1;
        l->FSl = 0.13;
        l->FBzq = 180;
        l->FGjsl = qty;
        l->FGjdj = price;
        // The amount is rounded half up to cents, for example 3 × 2.15 = 6.45 and 2 × 2.6 = 5.2.
        l->FGjje = RoundHalfUp(2, qty * price);
        l->FLsdj = retail;
        l->FSpecialPrice = special;
        l->FZpbz = gift;
    };
    add("010001", 7, 2.5, 3.5, 2.5, false);
    add("010002", 3, 2.15, 2.8, 0, false);
    // The third line repeats the first goods as a gift, so the same goods appears twice on one
    // bill.
    add("010001", 2, 2.6, 3.5, 0, true);
    TBillHeader h = SampleBillHeader(QStringLiteral("4"), QStringLiteral("20240315"));
    CompleteBillLines(lines, h, TBillLayout::NewBill);
    TClientDataSet cdsNew;
    DefineBillPacketFields(cdsNew, TBillLayout::NewBill);
    QVariant answer;
    ASSERT_TRUE(SendBill(Server, TBillLayout::NewBill, SamplePeriod,
                         BuildBillPacket(cdsNew, lines, QStringLiteral("199"), nullptr), answer))
        << answer.toStringList().join(QLatin1Char('\n')).toStdString();
    const QString number = answer.toString();
    EXPECT_EQ(number, QStringLiteral("0000000004"));
    // Writes the saved bill number into the lines.
    ApplySavedBillNumbers(lines, number, false, h.BillNo);

    const QList<QVariantList> stored = StoredRows(number);
    // Four rows are expected: one header row and three line rows.
    ASSERT_EQ(stored.size(), 4);
    // Checks that the values derived for the first line were stored on exactly one line row.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from tb202403_spgjcb where f_djh=? and f_zhjj=2.5 and "
                                   "f_gjsj=2.28 and f_xskz=0 and f_zghdjj=2.8 and f_bzq=180"),
                    {number}),
              1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from tb202403_spgjzb where f_djh=? and f_nbgysbm='199'"),
                    {number}),
              1);

    TClientDataSet cdsPass;
    TInCounterRecords loaded;
    LoadBill(number, cdsPass, loaded);
    // Line order follows f_dnxh, so the special price is expected on the first loaded line and the
    // gift flag on the third.
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Items(0)->FSpecialPrice, 2.5);
    EXPECT_TRUE(loaded.Items(2)->FZpbz);
    SaveBack(cdsPass, loaded);
    // Every stored column, header and lines alike, must be equal after the unchanged save.
    EXPECT_EQ(StoredRows(number), stored);
}

TEST_F(BillHostRoad, SampleBillSavedBackUnchangedKeepsItsLineValues) {
    const QList<QVariantList> stored = StoredRows(QStringLiteral("0000000001"));
    ASSERT_EQ(stored.size(), 4);
    TClientDataSet cdsPass;
    TInCounterRecords lines;
    LoadBill(QStringLiteral("0000000001"), cdsPass, lines);
    SaveBack(cdsPass, lines);
    const QList<QVariantList> after = StoredRows(QStringLiteral("0000000001"));
    ASSERT_EQ(after.size(), stored.size());
    // With limit 0 the query returns only column metadata, whose indexes match the columns of the
    // select * rows.
    const TSqlResult columns = Db().Query(QStringLiteral("select * from tb202403_spgjcb limit 0"));
    const QStringList aux{"f_phhs", "f_zmqy", "f_spph", "f_zmbm", "f_zmmc"};
    EXPECT_EQ(after[0], stored[0]);
    // The loop starts at 1 because the header row was already compared whole.
    for (int r = 1; r < stored.size(); ++r)
        for (int c = 0; c < columns.Columns.size(); ++c)
            if (!aux.contains(columns.Columns[c].Name)) { // the auxiliary service's to carry
                EXPECT_EQ(after[r].value(c), stored[r].value(c))
                    << r << " " << columns.Columns[c].Name.toStdString();
            }
}
