// The order import and the price history on the reference host's sample database, in both dialects.

#include "HostServer.h"
#include "ModalDriver.h"
#include "TestArtifacts.h"
#include "UnitFzhsClass.h"
#include "UnitOrderImport.h"
#include "UnitSelectJobBill.h"
#include "UnitVeyraClass.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OrderImportOnHost : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString path = dir.filePath(QStringLiteral("sample.db"));
        // The fixed date and clock make the period 202403 and the dates on the imported lines the
        // same on every run.
        CreateSampleDatabase(path, QDate(2024, 3, 15));
        server = THostServer::Open(path, QString::fromLatin1(GetParam()));
        server->SetClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        veyra = std::make_unique<TVeyraClass>(TModuleContext(ICoorDisp(server.get())), 0);
        // The operator code must be set before the system parameters are loaded for the input
        // form.
        env.SysInfo.FZybm = QStringLiteral("0001");
        QString error;
        ASSERT_TRUE(veyra->LoadSystemParams(env.SysInfo, SysParamsInputForm, error)) << error.toStdString();
        // The auxiliary class is built from the parameters loaded just above, so it must come
        // after them; it works on the same lines list the import fills.
        fzhs =
            std::make_unique<TFZHSClass>(env.SysInfo.FYpphqy, env.SysInfo.FZmqy, QString(), &lines, nullptr);
        env.Service = veyra.get();
        env.FAux = fzhs.get();
        // Falls back to the given default unless the service reports a positive price; for example
        // a service price of 0 with a default of 2.6 yields 2.6.
        env.LastPurchasePriceOr = [this](const QString& goods, const QString& supplier, double def) {
            const double p = veyra->GetSupplierPurchasePrice(goods, supplier, 0);
            return p > 0 ? p : def;
        };
    }
    // No test may leave a recorded box, so tests that show dialogs clear the records themselves.
    void TearDown() override { EXPECT_EQ(boxes.Count(), 0); }

    int Import(const QString& dept, const QString& number) {
        QVariant data;
        // The command is tab separated: the period, the department, 8 and the order number.
        QVariant param = QStringLiteral("202403\t%1\t8\t%2").arg(dept, number);
        // EXPECT rather than ASSERT because the method returns an int; a failed query leaves data
        // empty for the import.
        EXPECT_TRUE(ICoorDisp(server.get()).QueryOrders(oqkOrderLines, data, param));
        TClientDataSet orderLines;
        orderLines.SetData(data.toByteArray());
        // Returns the number of lines filled; the reasons for left-out order lines go to skipped.
        return FillLinesFromOrder(orderLines, dept, env, lines, skipped);
    }

    QTemporaryDir dir;
    TModalDriver boxes;
    TComPtr<THostServer> server;
    std::unique_ptr<TVeyraClass> veyra;
    std::unique_ptr<TFZHSClass> fzhs;
    TOrderImportEnv env;
    TInCounterRecords lines;
    QStringList skipped;
};

INSTANTIATE_TEST_SUITE_P(Dialects, OrderImportOnHost, testing::Values("SQLSERVER", "DB2"));

TEST_P(OrderImportOnHost, OpenOrderOfSupplier103LeavesOutTheLinesThatFailTheirChecks) {
    // Four lines are imported; the table below checks the first three, and the fourth is checked
    // on its own.
    ASSERT_EQ(Import("0101", "0000000003"), 4);
    ASSERT_EQ(lines.Count(), 4);
    const struct {
        QString goods, batch, production, expiry;
        double qty, price, amount, taxAmount;
        int orderLine;
    } expected[] = {
        {"010001", "", "", "", 48, 2.6, 124.8, 141.02, 0},
        {"010002", "B001", "20240205", "20240306", 24, 2, 48, 54.24, 1},
        {"020001", "", "", "", 30, 11, 330, 372.9, 4},
    };
    for (int i = 0; i < 3; ++i) {
        const TInCounterRecord* l = lines.Items(i);
        SCOPED_TRACE(l->FSpbm.toStdString());
        EXPECT_EQ(l->FSpbm, expected[i].goods);
        EXPECT_EQ(l->FSpph, expected[i].batch);
        EXPECT_EQ(l->FScrq, expected[i].production);
        EXPECT_EQ(l->FDqrq, expected[i].expiry);
        EXPECT_DOUBLE_EQ(l->FGjsl, expected[i].qty);
        EXPECT_DOUBLE_EQ(l->FGjdj, expected[i].price);
        EXPECT_DOUBLE_EQ(l->FGjje, expected[i].amount);
        EXPECT_DOUBLE_EQ(l->FHsje, expected[i].taxAmount);
        EXPECT_EQ(l->FHth, "0000000003");
        EXPECT_EQ(l->FHtdnxh, expected[i].orderLine);
        EXPECT_EQ(l->FDhbm, "0101");
        EXPECT_EQ(l->FGysbm, "103");
        EXPECT_EQ(l->FGysmc, "新鲜农产品合作社");
        EXPECT_FALSE(l->FSpecialPriceOn);
    }
    EXPECT_EQ(lines.Items(1)->FYsbz, "冷藏");
    EXPECT_DOUBLE_EQ(lines.Items(1)->FZghdjj, 2.2);
    const TInCounterRecord* byAmount = lines.Items(3);
    // The fourth line is kept by amounts alone: its quantity is 0, its amount 66, its tax amount
    // 66 × 1.13 = 74.58, and FGjsj is their difference, 8.58.
    EXPECT_DOUBLE_EQ(byAmount->FGjsl, 0) << "kept by amounts";
    EXPECT_DOUBLE_EQ(byAmount->FGjje, 66) << "6 of the 10 ordered are still to come";
    EXPECT_DOUBLE_EQ(byAmount->FHsje, 74.58);
    EXPECT_NEAR(byAmount->FGjsj, 8.58, 1e-9);
    // The reasons are checked by index, in the order shown.
    ASSERT_EQ(skipped.size(), 3);
    EXPECT_EQ(skipped[2], "订单第6行 020001 洗衣粉：入库数量已超过订货数量");
    EXPECT_EQ(skipped[0], "订单第3行 010002 纯牛奶：进价不能大于供应商的最高核定进价");
    EXPECT_TRUE(skipped[1].startsWith("订单第4行 020003 去屑洗发水：")) << skipped[1].toStdString();
    // Only the prefix is fixed; the rest comes from the business check and must not be empty.
    EXPECT_GT(skipped[1].size(), QString("订单第4行 020003 去屑洗发水：").size())
        << "the business check's reason";
}

TEST_P(OrderImportOnHost, SpecialPriceAppliesAndAGiftCostsNothing) {
    ASSERT_EQ(Import("0101", "0000000001"), 3);
    const TInCounterRecord* boxed = lines.Items(0);
    EXPECT_TRUE(boxed->FSpecialPriceOn);
    EXPECT_DOUBLE_EQ(boxed->FSpecialPrice, 2.5) << "supplier 101's special price of the noodles";
    // The special price replaces the purchase price, so the amount is figured at 2.5.
    EXPECT_DOUBLE_EQ(boxed->FGjdj, 2.5);
    EXPECT_DOUBLE_EQ(boxed->FGjje, 120);
    EXPECT_DOUBLE_EQ(lines.Items(1)->FGjsl, 24) << "36 ordered, 12 received";
    const TInCounterRecord* gift = lines.Items(2);
    EXPECT_TRUE(gift->FZpbz);
    EXPECT_DOUBLE_EQ(gift->FGjsl, 6);
    EXPECT_DOUBLE_EQ(gift->FGjdj, 0);
    EXPECT_DOUBLE_EQ(gift->FGjje, 0);
    // A gift costs nothing but keeps its retail amount, for example 6 × 3.5 = 21.
    EXPECT_DOUBLE_EQ(gift->FLsje, 21);
    EXPECT_TRUE(skipped.isEmpty()) << skipped.join('/').toStdString();
}

TEST_P(OrderImportOnHost, SupplierOrderIsPickedAndImported) {
    ICoorDisp hostServer(server.get());
    boxes.Then([](QWidget* dialog) {
        // The picker is saved as a test artifact before OK accepts its current choice.
        dialog->grab().save(TestArtifactPath(QStringLiteral("order-picker.png")));
        dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    QString dept, number;
    ASSERT_TRUE(PickSupplierOrder(nullptr, hostServer, "202403", "103", dept, number));
    EXPECT_EQ(dept, "0101");
    EXPECT_EQ(number, "0000000003");
    EXPECT_EQ(Import(dept, number), 4);
    // Clears the picker's record, which the no-box check in TearDown would otherwise count.
    boxes.ClearRecords();

    // supplier 102's only order has come in full: nothing to pick
    boxes.Then([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); });
    // PickSupplierOrder returns false when the supplier has no order left to pick.
    EXPECT_FALSE(PickSupplierOrder(nullptr, hostServer, "202403", "102", dept, number));
    boxes.ClearRecords();
}

TEST_P(OrderImportOnHost, PriceHistoryListsEachPriceOnce) {
    TInCounterRecord line;
    line.FSpbm = QStringLiteral("010001");
    line.FSl = 0.13;
    TReturnPriceHistory history;
    history.OpenFor(&line);
    QVariant errors;
    // The query covers three months of supplier 101's history for the goods of the line it was
    // opened for.
    ASSERT_TRUE(history.Query(ICoorDisp(server.get()), "202403", "101", 3, errors));
    ASSERT_EQ(history.Items().size(), 1) << "three bills over two months, all at 2.6";
    EXPECT_EQ(history.Items()[0].Date, "2024-03-03");
    EXPECT_EQ(history.Items()[0].Price, "2.6");
    EXPECT_EQ(history.Items()[0].TaxPrice, "2.94");
    // A month count of 0 is rejected with an error message, and the items from the earlier query
    // stay.
    EXPECT_FALSE(history.Query(ICoorDisp(server.get()), "202403", "101", 0, errors));
    EXPECT_EQ(errors.toStringList(), QStringList{"查询月数0不合法！"});
    EXPECT_EQ(history.Items().size(), 1) << "a failed query changes nothing";
}

} // namespace
