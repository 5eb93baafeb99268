// The goods checks and the price, packaging and waybill queries on the reference host's sample
// database, in both dialects.

#include "HostFixture.h"
#include "ModalDriver.h"
#include "UnitVeyraClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test runs once per dialect name on its own sample host, with a service whose unit type
// starts as "02".
class ChecksOnHost : public testing::TestWithParam<const char*> {
protected:
    // The default sample day is 2024-03-15; a test that needs another day calls Open again.
    void SetUp() override { Open(QDate(2024, 3, 15)); }
    // A service on a sample database made for `day` (its period is that month).
    void Open(const QDate& day) {
        // The service goes before the server it holds a reference to, and both are gone before the
        // sample is replaced.
        svc.reset();
        server.reset();
        sample = std::make_unique<TSampleHost>(day);
        server = sample->Open(QString::fromLatin1(GetParam()));
        svc = std::make_unique<TVeyraClass>(TModuleContext(ICoorDisp(server.get())), 0);
        svc->SetUnitType(QStringLiteral("02"));
    }
    // Nothing is ever queued on boxes, so a count above 0 means some check showed an unexpected
    // box.
    void TearDown() override { EXPECT_EQ(boxes.Count(), 0) << "no check shows a box on the sample data"; }

    // Members are destroyed in reverse order of declaration, so svc goes first, then server, and
    // sample last.
    std::unique_ptr<TSampleHost> sample;
    TModalDriver boxes;
    TComPtr<THostServer> server;
    std::unique_ptr<TVeyraClass> svc;
};

INSTANTIATE_TEST_SUITE_P(Dialects, ChecksOnHost, testing::Values("SQLSERVER", "DB2"));

TEST_P(ChecksOnHost, MappingsBundlesAndBarcodes) {
    // CheckDeptGoods gives 1 when the department carries the goods and 0 when it does not. With a
    // third argument of "12", the same goods and counter that gave 0 give 1.
    EXPECT_EQ(svc->CheckDeptGoods("010001", "0101", ""), 1);
    EXPECT_EQ(svc->CheckDeptGoods("020001", "010301", ""), 0) << "the food counter sells no household goods";
    EXPECT_EQ(svc->CheckDeptGoods("020001", "010302", "12"), 1);

    QString mode;
    // Returns 1 and sets mode when the supplier has the goods. Otherwise it returns 0 and still
    // overwrites mode with a fixed text rather than leaving it unchanged.
    EXPECT_EQ(svc->GetSupplierGoodsMode("010003", "101", mode), 1);
    EXPECT_EQ(mode, "代销");
    EXPECT_EQ(svc->GetSupplierGoodsMode("020002", "102", mode), 1);
    EXPECT_EQ(mode, "联销");
    EXPECT_EQ(svc->GetSupplierGoodsMode("010001", "102", mode), 0);
    EXPECT_EQ(mode, "末定");

    EXPECT_EQ(svc->IsBundledGoods("010004"), 1);
    EXPECT_EQ(svc->IsBundledGoods("010001"), 0);
    // Only the last argument differs: 1 gives true, 3 gives false for the same goods.
    EXPECT_TRUE(svc->IsSaleBasedGoods("010003", "", true, 1));
    EXPECT_FALSE(svc->IsSaleBasedGoods("010003", "", true, 3));
    EXPECT_FALSE(svc->IsSaleBasedGoods("010001", "", false, 1));

    QString barcode;
    // The sub-code's own barcode is used when it has one; otherwise the base unit's barcode is
    // returned.
    svc->GetSubCodeBarcode("020002", "02", barcode);
    EXPECT_EQ(barcode, "6901234500103");
    svc->GetSubCodeBarcode("010001", "01", barcode);
    EXPECT_EQ(barcode, "6901234500011") << "no barcode of the sub-code: the base unit's";
}

TEST_P(ChecksOnHost, BusinessStatusOfGoodsBatchesAndVariants) {
    constexpr auto Allowed = TBusinessAnswer::Allowed, Refused = TBusinessAnswer::Refused;
    struct Case {
        QString unitType, goods, department;
        TBusinessKinds kinds;
        quint8 mode;
        QString first, second;
        TBusinessAnswer answer;
        QString error;
    } cases[] = {
        {"02", "010001", "0101", {bkSubdistAccept}, 0, "", "", Allowed, ""},
        {"02", "020003", "0102", {bkSubdistAccept}, 0, "", "", Refused, "该商品不能代配验收！"},
        {"02", "099999", "0101", {bkSubdistAccept}, 0, "", "", Refused, "该商品不在目录！"},
        {"00", "010001", "0101", {bkSubdistAccept}, 0, "", "", Allowed, ""},
        {"10", "010001", "0103", {bkSubdistAccept}, 0, "", "", Allowed, ""},
        {"10", "020003", "0103", {bkSubdistReturnAccept}, 0, "", "", Refused, "该商品不能代配退货验收！"},
        // a batch or a variant with a status of its own that forbids purchase
        {"02", "010002", "0101", {bkSubdistAccept}, 1, "B001", "", Allowed, ""},
        {"02", "010002", "0101", {bkSubdistAccept}, 1, "B003", "", Refused, "该商品不能代配验收！"},
        {"00", "010002", "0101", {bkSubdistAccept}, 1, "B003", "", Refused, "该商品不能代配验收！"},
        {"02", "010002", "0101", {bkSubdistReturnAccept}, 1, "B003", "", Allowed, ""},
        {"10", "020002", "0102", {bkSubdistAccept}, 2, "W", "F", Allowed, ""},
        {"00", "020002", "0102", {bkSubdistAccept}, 2, "G", "F", Refused, "该商品不能代配验收！"},
    };
    // The service is shared across cases, so the unit type is set anew each time. error starts
    // empty per case, so an allowed answer must leave it empty.
    for (const Case& c : cases) {
        svc->SetUnitType(c.unitType);
        QString error;
        EXPECT_EQ(svc->CheckGoodsBusiness(c.goods, c.department, c.kinds, c.mode, c.first, c.second, error),
                  c.answer)
            << qPrintable(c.unitType + " " + c.goods + " " + c.first + " " + error);
        EXPECT_EQ(error, c.error) << qPrintable(c.unitType + " " + c.goods + " " + c.first);
    }
    EXPECT_EQ(svc->Level1CodeLen(), 2);
}

TEST_P(ChecksOnHost, PricesAndPackages) {
    // The third argument picks a different price (0 gives 2.6, 9 gives 2.8). A supplier without a
    // price gives 0.
    EXPECT_EQ(svc->GetSupplierPurchasePrice("010001", "101", 0), 2.6);
    EXPECT_EQ(svc->GetSupplierPurchasePrice("010001", "101", 9), 2.8);
    EXPECT_EQ(svc->GetSupplierPurchasePrice("010001", "102", 0), 0.0);

    // Valid from the first of the month before to a year after the sample day, both ends included.
    EXPECT_EQ(svc->GetSpecialPurchasePrice("20250315", "010001", "", "101", 9.9), 2.5);
    // With the sample day 2024-03-15, the window runs from 20240201 to 20250315. One day past
    // either end returns the fallback 9.9 that was passed in.
    EXPECT_EQ(svc->GetSpecialPurchasePrice("20250316", "010001", "", "101", 9.9), 9.9);
    // With department 0102 the price is 2.45, not the store-wide 2.5.
    EXPECT_EQ(svc->GetSpecialPurchasePrice("20240201", "010001", "0102", "101", 9.9), 2.45);
    EXPECT_EQ(svc->GetSpecialPurchasePrice("20240131", "010001", "0102", "101", 9.9), 9.9);
    EXPECT_EQ(svc->GetSpecialPurchasePrice("20240315", "010002", "", "101", 9.9), 9.9) << "no special price";

    TMorePackInfo info;
    info.FSpbm = "010001";
    // The goods code comes in through FSpbm; the base unit's barcode, shelf life and pack text are
    // written back into the same struct.
    EXPECT_TRUE(svc->GetBaseUnitInfo("202403", info));
    EXPECT_EQ(info.FSptm, "6901234500011");
    EXPECT_EQ(info.FBzq, 180);
    EXPECT_EQ(info.FSpbz, "整箱24袋");
    // Overwrites the base unit's fields with those of the largest pack: sequence 1, ratio 24.
    EXPECT_TRUE(svc->GetLargestPack("202403", info));
    EXPECT_EQ(info.FSptm, "6901234500028") << "the case of 24 over the pack of 6";
    EXPECT_EQ(info.FXh, 1);
    EXPECT_EQ(info.FJldw, "箱");
    EXPECT_EQ(info.FDwbl, 24.0);

    TMorePackInfo loose;
    loose.FSpbm = "010003";
    EXPECT_TRUE(svc->GetBaseUnitInfo("202403", loose));
    EXPECT_EQ(loose.FSptm, "");
    EXPECT_EQ(loose.FBzq, 15);
    // With no pack at all, the call returns false and sets FXh to -1.
    EXPECT_FALSE(svc->GetLargestPack("202403", loose));
    EXPECT_EQ(loose.FXh, -1);

    TMorePackInfo unknown;
    unknown.FSpbm = "099999";
    unknown.FBzq = 5;
    // An unknown code still returns true but resets FBzq from 5 to 0, so the return value does not
    // tell an unknown code apart.
    EXPECT_TRUE(svc->GetBaseUnitInfo("202403", unknown));
    EXPECT_EQ(unknown.FBzq, 0);
}

TEST_P(ChecksOnHost, WaybillNumbersOfThisAndTheMonthBeforeAcrossTheYearEnd) {
    // Reopened on 2025-01-15 so the current period is 202501 and the month before lies in the
    // previous year.
    Open(QDate(2025, 1, 15));
    // found starts as "none" and every case expects something else, so FindWaybillNo must write
    // its output even when nothing is found.
    const auto find = [&](const QString& period, const QString& waybill, int type) {
        QString found = "none";
        svc->FindWaybillNo(period, waybill, type, found);
        return found;
    };
    EXPECT_EQ(find("202501", "YH20250101", 5), "YH20250101");
    EXPECT_EQ(find("202501", "YH20241201", 5), "YH20241201") << "December of the year before";
    EXPECT_EQ(find("202501", "YH20241201", 6), "") << "another purchase type";
    // A number containing a quote finds nothing and still clears the output.
    EXPECT_EQ(find("202501", "YH2024'01", 5), "");
    // The first month of use: no table of the month before.
    EXPECT_EQ(find("202412", "YH20241202", 5), "YH20241202");
}

} // namespace
