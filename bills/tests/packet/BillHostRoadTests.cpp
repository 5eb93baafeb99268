/*
 * Drives bills through a real host server opened by HostFixture. A bill is sent and stored, read
 * back in the editing form's layout, and saved again unchanged, and every stored header and line
 * column must then match what was there before. The fixture keeps one server, the line list and
 * the auxiliary-field object that LoadBill fills and SendBack sends, so a bill must be loaded
 * before it is saved back. One test prints a loaded bill through the host's template into a
 * recording backend. Another opens a second server on the same database and checks that an editor
 * whose loaded copy is older than the stored bill is refused.
 */
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"

#include "BillTestData.h"

#include "ClientDataSet.h"
#include "HostFixture.h"
#include "RMBackend.h"
#include "RMReport.h"
#include "SysUtils.h"
#include "TestArtifacts.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"

namespace {

class BillHostRoad : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Server wraps the raw pointer while FServer owns the object; FServer is declared first,
        // so it outlives Server.
        FServer = OpenServer();
        Server = ICoorDisp(FServer.get());
    }

    // Every stored column of the bill's header and line rows, line by line.
    QList<QVariantList> StoredRows(const QString& number) {
        QList<QVariantList> rows;
        // select * makes every stored column part of the comparison. Header rows come first, then
        // line rows ordered by f_dnxh, so two reads list them in the same order.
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

    // Loads the bill in the editing form's layout, as kind 5 answers it (through another server
    // object when one is given).
    void LoadBill(const QString& number, TClientDataSet& cdsPass, TInCounterRecords& lines,
                  const ICoorDisp* through = nullptr) {
        // An empty dataset in the ChangedBill layout, with the auxiliary fields added, goes to the
        // host, which answers in that layout; on failure the packet holds the host's messages, and
        // these are printed with the failure.
        DefineBillPacketFields(cdsPass, TBillLayout::ChangedBill);
        Aux.AddAuxFields(&cdsPass, false);
        cdsPass.CreateDataSet();
        QVariant packet = cdsPass.Data();
        // An ASSERT in a helper returns only from the helper, so callers that depend on the lines
        // check the count themselves.
        ASSERT_TRUE(
            (through ? *through : Server)
                .QueryBill(bqkBillLines, packet, MakeCommand({SamplePeriod, QString(), number, QString()})))
            << packet.toStringList().join(QLatin1Char('\n')).toStdString();
        cdsPass.SetData(packet.toByteArray());
        // The list is cleared so that loading again into the same list replaces the lines instead
        // of adding to them.
        lines.Clear();
        for (cdsPass.First(); !cdsPass.Eof(); cdsPass.Next()) {
            TInCounterRecord* line = lines.Add();
            ReadBillLine(cdsPass, *line);
            // Aux fills each line's auxiliary values from the current packet row.
            Aux.CopyFromPacket(line, &cdsPass);
        }
    }

    // Saves the loaded lines back unchanged, with the header they were loaded with.
    void SaveBack(TClientDataSet& cdsPass, TInCounterRecords& lines) {
        const QStringList errors = SendBack(cdsPass, lines, Server);
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    // The same through `server`; the host's error list, empty when the bill was stored.
    QStringList SendBack(TClientDataSet& cdsPass, TInCounterRecords& lines, const ICoorDisp& server) {
        // The header is rebuilt from the first line, so lines must hold at least one line.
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
        // The internal supplier is read from cdsPass's current record and passed on to
        // BuildBillPacket.
        const QString internalSupplier = cdsPass.FieldByName(QStringLiteral("f_nbgysbm"))->AsString();
        CompleteBillLines(lines, h, TBillLayout::ChangedBill);
        QVariant answer;
        // A true result means the bill was stored and gives an empty list; otherwise the answer
        // holds the host's messages.
        if (SendBill(server, TBillLayout::ChangedBill, SamplePeriod,
                     BuildBillPacket(cdsPass, lines, internalSupplier, &Aux), answer))
            return {};
        return answer.toStringList();
    }

    TComPtr<THostServer> FServer;
    ICoorDisp Server;
    TInCounterRecords Lines; // the lines of the bill loaded
    // Aux is built over Lines, the fixture's own line list.
    TFZHSClass Aux{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), &Lines, nullptr};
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
        // The amount is qty × price rounded half up to two places: 7 × 2.5 = 17.5, 3 × 2.15 = 6.45
        // and 2 × 2.6 = 5.2.
        l->FGjje = RoundHalfUp(2, qty * price);
        l->FLsdj = retail;
        l->FSpecialPrice = special;
        l->FZpbz = gift;
    };
    add("010001", 7, 2.5, 3.5, 2.5, false);
    add("010002", 3, 2.15, 2.8, 0, false);
    add("010001", 2, 2.6, 3.5, 0, true);
    lines.Items(1)->FPhhs = 1; // a batch line
    lines.Items(1)->FSpph = QStringLiteral("B001");
    lines.Items(1)->FScrq = QStringLiteral("20240301");
    TBillHeader h = SampleBillHeader(QStringLiteral("4"), QStringLiteral("20240315"));
    CompleteBillLines(lines, h, TBillLayout::NewBill);
    // This auxiliary object is separate from the fixture's and works over this test's own lines.
    TFZHSClass entryAux(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), &lines, nullptr);
    TClientDataSet cdsNew;
    DefineBillPacketFields(cdsNew, TBillLayout::NewBill);
    entryAux.AddAuxFields(&cdsNew, false);
    QVariant answer;
    ASSERT_TRUE(SendBill(Server, TBillLayout::NewBill, SamplePeriod,
                         BuildBillPacket(cdsNew, lines, QStringLiteral("199"), &entryAux), answer))
        << answer.toStringList().join(QLatin1Char('\n')).toStdString();
    const QString number = answer.toString();
    // The host assigns the number, which follows on from the bills already in the sample database.
    EXPECT_EQ(number, QStringLiteral("0000000004"));
    // Writes the host's number into every line.
    ApplySavedBillNumbers(lines, number, false, h.BillNo);

    const QList<QVariantList> stored = StoredRows(number);
    // One header row and three line rows.
    ASSERT_EQ(stored.size(), 4);
    // Only the first line has special price 2.5. Its tax, 17.5 × 0.13 = 2.275, is stored rounded
    // to 2.28.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from tb202403_spgjcb where f_djh=? and f_zhjj=2.5 and "
                                   "f_gjsj=2.28 and f_xskz=0 and f_zghdjj=2.8 and f_bzq=180"),
                    {number}),
              1);
    // The internal supplier 199 passed to BuildBillPacket is stored on the header row in
    // f_nbgysbm.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from tb202403_spgjzb where f_djh=? and f_nbgysbm='199'"),
                    {number}),
              1);

    TClientDataSet cdsPass;
    LoadBill(number, cdsPass, Lines);
    ASSERT_EQ(Lines.Count(), 3);
    EXPECT_EQ(Lines.Items(0)->FSpecialPrice, 2.5);
    EXPECT_TRUE(Lines.Items(2)->FZpbz);
    SaveBack(cdsPass, Lines);
    // Row for row and column for column, the saved-back bill must equal the first stored copy.
    EXPECT_EQ(StoredRows(number), stored);
}

// The sample bills hold a batch line, a sub-coded line, a gift line and a return line.
TEST_F(BillHostRoad, SampleBillsSavedBackUnchangedKeepEveryStoredValue) {
    for (const QString& number : {QStringLiteral("0000000001"), QStringLiteral("0000000002")}) {
        SCOPED_TRACE(number.toStdString());
        const QList<QVariantList> stored = StoredRows(number);
        // Each sample bill has one header row and three line rows.
        ASSERT_EQ(stored.size(), 4);
        TClientDataSet cdsPass;
        LoadBill(number, cdsPass, Lines);
        SaveBack(cdsPass, Lines);
        EXPECT_EQ(StoredRows(number), stored);
    }
}

// The sample bill printed through the host's own template, as the editing form prints it: one pass,
// the page rendered for a person to look at.
TEST_F(BillHostRoad, SampleBillPrintsThroughTheHostTemplate) {
    TClientDataSet cdsPass;
    LoadBill(QStringLiteral("0000000002"), cdsPass, Lines);
    QVariant templates;
    // The templates are fetched from the host by name.
    ASSERT_TRUE(Server.GetReportTemplates(QStringLiteral("代配单"), templates));
    TClientDataSet cdsTemplate;
    cdsTemplate.SetData(templates.toByteArray());
    TClientDataSet cdsPrint;
    DefinePrintFields(cdsPrint, false);
    Aux.AddAuxFields(&cdsPrint, true);
    TRMReport rrt;
    TRMDBDataSet rrtDataSet(&cdsPrint, QStringLiteral("Cdsprint"));
    rrt.DataSet = &rrtDataSet;
    TBillPrintJob job;
    job.Report = &rrt;
    job.PrintData = &cdsPrint;
    job.Lines = &Lines;
    job.Aux = &Aux;
    job.Templates = &cdsTemplate;
    job.TemplateName = QStringLiteral("代配单");
    job.Settings.QtyFormat = QStringLiteral("0.00");
    job.Settings.LineCount = 8;
    job.Settings.InternalSupplierCode = cdsPass.FieldByName(QStringLiteral("f_nbgysbm"))->AsString();
    job.Settings.InternalSupplierName = cdsPass.FieldByName(QStringLiteral("f_nbgysmc"))->AsString();

    TRMRecordingBackend recorder;
    // The recorder collects what PrintBill produces; exactly one job is expected, which is the
    // single pass.
    ASSERT_TRUE(PrintBill(job, true));
    ASSERT_EQ(recorder.Jobs.size(), 1);
    const QStringList texts = recorder.PageTexts(0, 0);
    // Each expected text may be a whole text item on the first page of the job or only part of
    // one.
    for (const char* expected : {"单据号：0000000002", "洗衣粉", "纯棉运动袜", "-2.00", "11.0000", "--"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected)) ||
                    texts.filter(QString::fromUtf8(expected)).size() > 0)
            << expected;
    RMPainter::RenderPage(recorder.Jobs[0].Report.Pages.first(), 100)
        .save(TestArtifactPath(QStringLiteral("bill-print-sample.png")));
}

TEST_F(BillHostRoad, OfTwoEditorsOfOneBillTheOneWhoseBillChangedMeanwhileIsRefused) {
    // A second host process on the same database file.
    const TComPtr<THostServer> otherServer = OpenServer();
    // A second server object on the same database.
    const ICoorDisp other(otherServer.get());
    const QString number = QStringLiteral("0000000001");
    const QStringList refusal = {QStringLiteral("代配单0000000001已被其他用户修改，请重新调出!")};
    // Gives the stored f_gjsl of line `line`, read through Count.
    const auto stored = [&](int line) {
        return Count(
            QStringLiteral("select f_gjsl from tb%1_spgjcb where f_gjlx='5' and f_djh=? and f_dnxh=?")
                .arg(SamplePeriod),
            {number, line});
    };
    TClientDataSet passA, passB;
    TInCounterRecords linesA, linesB;
    LoadBill(number, passA, linesA);
    LoadBill(number, passB, linesB, &other);
    linesA.Items(0)->FGjsl = 55;
    // Editor A stores 55 as the first line's quantity.
    EXPECT_EQ(SendBack(passA, linesA, Server), QStringList());
    // What an editor saved is what it holds: it may save again.
    EXPECT_EQ(SendBack(passA, linesA, Server), QStringList());
    linesB.Items(1)->FGjsl = 35;
    // B loaded the bill before A's save, so its save is refused with the host's message, and the
    // stored quantities stay 55 and 24.
    EXPECT_EQ(SendBack(passB, linesB, other), refusal);
    EXPECT_EQ(stored(0), 55);
    EXPECT_EQ(stored(1), 24);

    // The second process's viewer reads the changed bill; its editor still holds the old one.
    TClientDataSet viewed;
    DefineBillPacketFields(viewed, TBillLayout::Viewer);
    viewed.CreateDataSet();
    QVariant packet = viewed.Data();
    ASSERT_TRUE(
        other.QueryBill(bqkBillLines, packet, MakeCommand({SamplePeriod, QString(), number, QString()})));
    // Reading the bill through the viewer does not count as B loading it again, so B is still
    // refused.
    EXPECT_EQ(SendBack(passB, linesB, other), refusal);

    // Loaded again, the second editor's change goes on top of the first.
    LoadBill(number, passB, linesB, &other);
    linesB.Items(1)->FGjsl = 35;
    // After B loads again, its 35 is stored on top of A's 55.
    EXPECT_EQ(SendBack(passB, linesB, other), QStringList());
    EXPECT_EQ(stored(0), 55);
    EXPECT_EQ(stored(1), 35);

    // The first process last handed the bill out before that change: its delete is refused too.
    QVariant errors;
    EXPECT_FALSE(DeleteBill(Server, QStringLiteral("0101"), number, errors));
    // The delete is refused with the same message and the bill is left as it was.
    EXPECT_EQ(errors.toStringList(), refusal);
    EXPECT_EQ(stored(1), 35);
    LoadBill(number, passA, linesA);
    // Once Server has loaded the bill again, its delete goes through and no header row is left.
    EXPECT_TRUE(DeleteBill(Server, QStringLiteral("0101"), number, errors));
    EXPECT_EQ(
        Count(
            QStringLiteral("select count(*) from tb%1_spgjzb where f_gjlx='5' and f_djh=?").arg(SamplePeriod),
            {number}),
        0);
}
