#include "ADODataSet.h"
#include "HostFixture.h"

// The recordset of the host's OpenRecordset read into the module's recordset data set, as the detail
// query reads its result.
TEST_F(HostFixture, OpenRecordsetFillsTheRecordsetDataSet) {
    TComPtr<THostServer> server = OpenServer();
    const TCall c =
        Call(server.get(), CoorDisp::OpenRecordset,
             {"select f_xsdj, f_spmc, f_spbm from tbspda where f_mj=1 order by f_spbm", QVariant()}, 1);
    ASSERT_TRUE(c.Ok);
    TRecordsetRef rs = c.Out.value<TRecordsetRef>();
    ASSERT_TRUE(rs);

    TADODataSet ds;
    ds.AddField(QStringLiteral("f_spbm"), ftString, 20)->DisplayLabel = QStringLiteral("商品编码");
    ds.AddField(QStringLiteral("f_xsdj"), ftFloat)->DisplayFormat = QStringLiteral("0.00");
    ds.SetRecordset(rs.get());
    ASSERT_EQ(ds.RecordCount(), 9);
    ASSERT_EQ(ds.FieldCount(), 2);
    ds.First();
    EXPECT_EQ(DisplayText(*ds.Fields(1), ds.Fields(1)->Value()), QStringLiteral("3.50"));

    ds.SetSort(QStringLiteral("f_xsdj DESC,f_spbm ASC"));
    double last = 1e18;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        EXPECT_LE(ds.FieldByName(QStringLiteral("f_xsdj"))->AsFloat(), last);
        last = ds.FieldByName(QStringLiteral("f_xsdj"))->AsFloat();
    }
    ds.SetFilterText(QStringLiteral("f_xsdj > 3.5"));
    ds.SetFiltered(true);
    for (ds.First(); !ds.Eof(); ds.Next())
        EXPECT_GT(ds.FieldByName(QStringLiteral("f_xsdj"))->AsFloat(), 3.5);
    EXPECT_LT(ds.RecordCount(), 8);
}
