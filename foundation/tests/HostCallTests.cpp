/*
 * Tests for ICoorDisp, the typed wrapper over a dispatch server, run against TFakeServer. The fake
 * returns canned answers per dispatch number and records every call, including its arguments and
 * by-reference flags. The wrapper holds one reference on the server while it lives. A failed
 * answer leaves an error list in the result, and a thrown answer surfaces as EOleException.
 * MakeCommand joins fields with tabs, and IsNoBill recognises empty bill numbers.
 */
#include "QuorinMIS_TLB.h"

#include "FakeServer.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

TEST(HostCalls, EachOperationByDispatchNumberWithItsArguments) {
    TFakeServer fake;
    // Answers are keyed by dispatch number. QueryBill is also keyed by its kind and command, and
    // CheckUserRight is set to fail.
    fake.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202412")));
    fake.On(CoorDisp::QueryBill, bqkNewBillNo, QStringLiteral("202412"),
            TFakeAnswer::Ok(QStringLiteral("0000000007")));
    fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(QStringLiteral("DB2")));
    fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Failed({}));
    {
        // The wrapper takes one reference while it lives and releases it at the closing brace.
        ICoorDisp server(&fake);
        EXPECT_EQ(fake.RefCount(), 1);

        QVariant v;
        EXPECT_TRUE(server.GetCurrentPeriod(v));
        EXPECT_EQ(v.toString(), QStringLiteral("202412"));

        QVariant bill;
        EXPECT_TRUE(server.QueryBill(bqkNewBillNo, bill, MakeCommand({QStringLiteral("202412")})));
        EXPECT_EQ(bill.toString(), QStringLiteral("0000000007"));

        EXPECT_EQ(server.GetDatabaseType().toString(), QStringLiteral("DB2"));
        EXPECT_FALSE(server.CheckUserRight(QStringLiteral("001"), QStringLiteral("9001")));

        QVariant packet = QByteArray("<DATAPACKET/>");
        EXPECT_TRUE(server.SaveBill(bskSaveNew, packet,
                                    MakeCommand({QStringLiteral("202412"), QStringLiteral("0")})));
        QVariant data, param = QStringLiteral("p");
        EXPECT_TRUE(server.QueryOrders(oqkOrderLines, data, param));
        QVariant rows;
        EXPECT_TRUE(server.RunQuery(QStringLiteral("select 1"), rows));
    }
    EXPECT_EQ(fake.RefCount(), 0) << "the typed wrapper releases its reference";

    // Calls are recorded in order, so index 3 is CheckUserRight, 4 is SaveBill, 5 is QueryOrders
    // and 6 is RunQuery.
    ASSERT_EQ(fake.Calls.size(), 7);
    // SaveBill passes three arguments: the kind by value as an Int, and the packet by reference.
    const TFakeCall& save = fake.Calls[4];
    EXPECT_EQ(save.DispId, CoorDisp::SaveBill);
    EXPECT_EQ(save.Kind, int(bskSaveNew));
    EXPECT_EQ(save.Command, QStringLiteral("202412\t0"));
    EXPECT_EQ(save.Packet, QByteArray("<DATAPACKET/>"));
    ASSERT_EQ(save.Args.size(), 3);
    EXPECT_FALSE(save.Args[0].ByRef);
    EXPECT_TRUE(save.Args[1].ByRef);
    EXPECT_EQ(save.Args[0].Value.typeId(), QMetaType::Int);
    EXPECT_EQ(fake.Calls[0].DispId, CoorDisp::GetCurrentPeriod);
    // Two command fields arrive joined by a tab.
    EXPECT_EQ(fake.Calls[3].Command, QStringLiteral("001\t9001"));
    EXPECT_EQ(fake.Calls[5].Command, QStringLiteral("p"));
    EXPECT_TRUE(fake.Calls[5].Args[2].ByRef) << "the order parameter travels by reference";
    EXPECT_EQ(fake.Calls[6].DispId, CoorDisp::RunQuery);
    EXPECT_EQ(fake.Calls[6].Command, QStringLiteral("select 1"));
}

TEST(HostCalls, FailureLeavesTheErrorListAndARaiseBecomesAnException) {
    TFakeServer fake;
    fake.On(CoorDisp::QueryBill, TFakeAnswer::Failed({QStringLiteral("单据不存在")}));
    fake.On(CoorDisp::RunQuery, TFakeAnswer::Throws(QStringLiteral("连接已断开")));
    ICoorDisp server(&fake);
    QVariant result;
    // On failure the call returns false and the result holds the error list.
    EXPECT_FALSE(server.QueryBill(bqkFirstBill, result, QString()));
    EXPECT_EQ(result.toStringList(), QStringList({QStringLiteral("单据不存在")}));
    try {
        server.RunQuery(QStringLiteral("select 1"), result);
        FAIL() << "no exception";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("连接已断开"));
    }
    // A wrapper built without a server throws EOleException when called.
    EXPECT_THROW(ICoorDisp().GetDatabaseType(), EOleException);
}

TEST(HostCalls, CommandStrings) {
    const QString period = QStringLiteral("202412");
    // Empty fields keep their separators, so four fields always give three tabs. A single field
    // comes back unchanged.
    EXPECT_EQ(MakeCommand({period, QStringLiteral("01"), QString(), QString()}),
              QStringLiteral("202412\t01\t\t"));
    EXPECT_EQ(MakeCommand({period}), period);
    EXPECT_EQ(MakeCommand({QString(), QString()}), QStringLiteral("\t"));
    // A field that itself contains a tab would shift the later fields, so MakeCommand throws.
    EXPECT_THROW(MakeCommand({period, QStringLiteral("a\tb")}), Exception);
}

TEST(HostCalls, NoBillAnswers) {
    // "0", all zeros, an empty string and " 0" all mean no bill, while a number with a nonzero
    // digit is a real bill.
    for (const char* none : {"0", "0000000000", "", " 0"})
        EXPECT_TRUE(IsNoBill(QString::fromLatin1(none))) << none;
    EXPECT_FALSE(IsNoBill(QStringLiteral("0000000012")));
}
