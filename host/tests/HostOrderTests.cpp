// The order operations on the sample orders: the open order of supplier 103 and the weighted
// allocation of the two distribution orders.
#include "ClientDataSet.h"
#include "HostFixture.h"

namespace {

// Each test gets a fresh fixture, and with it a server opened on the sample database at SampleDay.
class HostOrders : public HostFixture {
protected:
    void SetUp() override {
        // The base set-up runs before OpenServer, which writes the fixed day through Db() and
        // opens the server on Path.
        HostFixture::SetUp();
        Server = OpenServer();
    }
    // The chosen orders as the picker hands them over.
    static QByteArray Chosen(const QStringList& numbers) {
        // Three string fields of widths 2, 15 and 10; each chosen number becomes one row with
        // order kind "2", an empty f_dhbm and the number in f_djh.
        TClientDataSet cds;
        cds.FieldDefs.Add(QStringLiteral("f_ddlx"), ftString, 2);
        cds.FieldDefs.Add(QStringLiteral("f_dhbm"), ftString, 15);
        cds.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
        cds.CreateDataSet();
        for (const QString& n : numbers)
            cds.AppendRecord({QStringLiteral("2"), QString(), n});
        // Folds the appended rows into the data before the packet is taken.
        cds.MergeChangeLog();
        return cds.Data();
    }
    TCall Allocate(const QStringList& numbers, const QString& mode, const QString& scope) {
        // Slot 1 is the chosen-orders packet, so a refusal's messages come back through that
        // argument in Out.
        return Call(Server.get(), CoorDisp::QueryOrders,
                    {oqkWeightAllocation, Chosen(numbers), Tabs({SamplePeriod, mode, scope})}, 1);
    }
    // Order 4's f_pbsl comes first and order 5's second because of the order by; a null means
    // nothing was allocated to that order.
    QVariantList Allocated() {
        QVariantList out;
        for (const QVariantList& row :
             Db().Query(
                     QStringLiteral("select f_pbsl from tbddcb where f_djh in ('0000000004', '0000000005') "
                                    "order by f_djh"))
                 .Rows)
            out << row.value(0);
        return out;
    }
    TComPtr<THostServer> Server;
};

TEST_F(HostOrders, OpenOrderOfSupplier103ListsItsLines) {
    // Slot 1 returns the list packet; the third argument is period, supplier and "8" joined by
    // tabs.
    TCall c = Call(Server.get(), CoorDisp::QueryOrders,
                   {oqkOrderList, QVariant(), Tabs({SamplePeriod, "103", "8"})}, 1);
    ASSERT_TRUE(c.Ok) << c.Errors().join(' ').toStdString();
    TClientDataSet list;
    list.SetData(c.Out.toByteArray());
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.FieldByName("f_djh")->AsString(), "0000000003");
    EXPECT_EQ(list.FieldByName("f_chbmmc")->AsString(), "新鲜农产品合作社");

    c = Call(Server.get(), CoorDisp::QueryOrders,
             {oqkOrderLines, QVariant(), Tabs({SamplePeriod, "0101", "8", "0000000003"})}, 1);
    ASSERT_TRUE(c.Ok);
    TClientDataSet lines;
    lines.SetData(c.Out.toByteArray());
    QStringList seen;
    // Each line becomes code/price/price/batch; a line without a batch ends in "/". Repeated lines
    // stay repeated, so the count of lines is checked too.
    for (lines.First(); !lines.Eof(); lines.Next())
        seen << lines.FieldByName("f_spbm")->AsString() + '/' + lines.FieldByName("f_dhdj")->AsString() +
                    '/' + lines.FieldByName("f_zghdjj")->AsString() + '/' +
                    lines.FieldByName("f_spph")->AsString();
    EXPECT_EQ(seen, QStringList({"010001/2.6/2.8/", "010002/2/2.2/B001", "010002/2.3/2.2/B002",
                                 "020003/20/22/", "020001/11/12/", "020001/11/12/", "020001/11/12/"}));
}

TEST_F(HostOrders, WeightedAllocationSharesTheStockByWhatEachOrderWaitsFor) {
    const struct {
        QStringList Orders;
        QString Mode, Scope;
        QVariantList Expected;
    } cases[] = {
        // 10 in stock for 8 + 12 waiting
        {{"0000000004", "0000000005"}, "0", "1", {4.0, 6.0}},
        {{"0000000004", "0000000005"}, "3", "1", {4.0, 6.0}},
        {{"0000000004", "0000000005"}, "1", "1", {8.0, 12.0}}, // only an excess is shared
        {{}, "0", "0", {4.0, 6.0}},                            // all open distribution orders
        {{"0000000005"}, "0", "2", {QVariant(), 10.0}},        // one order alone takes the whole stock
    };
    for (const auto& c : cases) {
        // Clears every allocation so that one case's values cannot pass for the next case's
        // result.
        Db().Exec(QStringLiteral("update tbddcb set f_pbsl=null"));
        const TCall call = Allocate(c.Orders, c.Mode, c.Scope);
        ASSERT_TRUE(call.Ok) << call.Errors().join(' ').toStdString();
        QVariantList got = Allocated();
        // Turns each non-null value into a double, so its type matches the expected list.
        for (QVariant& v : got)
            if (!v.isNull())
                v = v.toDouble();
        EXPECT_EQ(got, c.Expected) << c.Orders.join(',').toStdString() << " " << c.Mode.toStdString();
    }

    // Both orders are cleared again, so the last check shows that neither refusal wrote to order
    // 4.
    Db().Exec(QStringLiteral("update tbddcb set f_pbsl=null"));
    EXPECT_EQ(Allocate({"0000000004", "0000000009"}, "0", "1").Errors(),
              QStringList{QStringLiteral("订单0000000009不存在！")});
    EXPECT_EQ(Allocate({"0000000004"}, "2", "1").Errors(), QStringList{QStringLiteral("配比方式2不合法！")});
    EXPECT_EQ(Allocated(), QVariantList({QVariant(), QVariant()})) << "a refused allocation changes nothing";
}

} // namespace
