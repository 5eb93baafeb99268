// The control-flag checks of the auxiliary accounting on the reference host's sample database, in both
// dialects.

#include "HostFixture.h"
#include "ModalDriver.h"
#include "UnitFzhsClass.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parameterised by a dialect name; the instantiation below runs every test of the suite once for
// SQLSERVER and once for DB2.
class FzhsOnHost : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The sample host opens the server of the dialect under test; the service reaches it only
        // through FServer, set two lines down.
        server = sample.Open(QString::fromLatin1(GetParam()));
        // The service is built after the fixture's lines list and memo because it takes the list's
        // address here and the memo's below.
        svc = std::make_unique<TFZHSClass>("1", "1", "0", &lines, nullptr);
        svc->FServer = ICoorDisp(server.get());
        svc->FCurrentDate = QStringLiteral("20240315");
        svc->FSysInfo.FJhxzsl = 100000;
        // CheckLoadedLine writes its refusal text into this memo, which the second test reads
        // back.
        svc->FInfoMemo = &memo;
    }
    // Any box recorded by the modal driver fails the test, so a refused check must report only
    // through its return value, its reason string or the memo.
    void TearDown() override { EXPECT_EQ(boxes.Count(), 0) << "the checks show no box"; }

    TSampleHost sample;
    TModalDriver boxes;
    TComPtr<THostServer> server;
    TInCounterRecords lines;
    QPlainTextEdit memo;
    // Declared last, so it is destroyed first, before the lines list and the memo it points to.
    std::unique_ptr<TFZHSClass> svc;
};

INSTANTIATE_TEST_SUITE_P(Dialects, FzhsOnHost, testing::Values("SQLSERVER", "DB2"));

// Each row of the table runs twice, at +5 and at -5 units. As the rows' flag notes show, flags 3
// and 4 refuse only the positive quantity, flags 1, 2 and 6 refuse both, and flags 0 and 5, a
// missing row and a quoted code pass.
TEST_P(FzhsOnHost, ControlFlagsOfTheSampleBatchesAndSubCodes) {
    const QString controlled = QStringLiteral("进货控制或者下架，不能进行代配！");
    const QString notSubdist = QStringLiteral("控制不为代配，不允许录入!");
    const struct {
        QString goods;
        int phhs, zmqy;
        QString code;               // batch number or sub-code
        QString positive, negative; // refusal for 5 and for -5 units; empty: passes
    } cases[] = {
        {"010002", 1, 0, "B001", "", ""},                 // flag 0
        {"010002", 1, 0, "B003", controlled, ""},         // 3
        {"010002", 1, 0, "B004", controlled, ""},         // 4
        {"010002", 1, 0, "B005", "", ""},                 // 5
        {"010002", 1, 0, "B006", notSubdist, notSubdist}, // 1
        {"010002", 1, 0, "B007", notSubdist, notSubdist}, // 6
        {"010002", 1, 0, "B999", "", ""},                 // no row
        {"020002", 0, 1, "01", "", ""},                   // 0
        {"020002", 0, 1, "03", controlled, ""},           // 3
        {"020004", 0, 1, "11", "", ""},                   // 5
        {"020004", 0, 1, "12", notSubdist, notSubdist},   // 2
        {"020004", 0, 1, "13", controlled, ""},           // 4
        {"020004", 1, 1, "T02", controlled, ""},          // tracked both ways: the batch decides
        {"020004", 1, 1, "T01", "", ""},
        {"020004", 0, 1, "x'1", "", ""}, // quoted, no row
    };
    for (const auto& c : cases) {
        for (double qty : {5.0, -5.0}) {
            TInCounterRecord line;
            line.FSpbm = c.goods;
            line.FPhhs = c.phhs;
            line.FZmqy = c.zmqy;
            (c.phhs == 1 ? line.FSpph : line.FZmbm) = c.code;
            // A batch-tracked line also gets sub-code 12, the one case 020004/12 refuses; T01
            // still passing shows that the batch alone decides.
            if (c.phhs == 1)
                line.FZmbm = QStringLiteral("12"); // a refused sub-code, which a batch line never asks for
            line.FGjsl = qty;
            // Preset to "-1" so that a passing check can be seen to leave the reason untouched.
            QString reason = QStringLiteral("-1");
            const QString& expected = qty > 0 ? c.positive : c.negative;
            // The check returns true exactly when the row expects no refusal for this sign.
            EXPECT_EQ(svc->CheckControlFlag(&line, reason), expected.isEmpty())
                << c.goods.toStdString() << " " << c.code.toStdString() << " " << qty;
            EXPECT_EQ(reason, expected.isEmpty() ? QStringLiteral("-1") : expected)
                << c.goods.toStdString() << " " << c.code.toStdString() << " " << qty;
        }
    }
}

// A loaded line is checked without a reason argument: the refusal text of batch B006 (flag 1)
// lands in the memo and the call returns false.
TEST_P(FzhsOnHost, LoadedLineOfAControlledBatchIsRefusedWithTheHostsFlag) {
    TInCounterRecord line;
    line.FSpbm = QStringLiteral("010002");
    line.FPhhs = 1;
    line.FSpph = QStringLiteral("B006");
    line.FScrq = QStringLiteral("20240214");
    line.FGjsl = 12;
    line.FGjdj = 2;
    line.FLsdj = 2.8;
    line.FGjje = 24;
    EXPECT_FALSE(svc->CheckLoadedLine(&line));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("控制不为代配，不允许录入!"));

    // Cleared so that the empty memo after the B005 check shows the passing line wrote nothing.
    memo.clear();
    line.FSpph = QStringLiteral("B005");
    EXPECT_TRUE(svc->CheckLoadedLine(&line));
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

} // namespace
