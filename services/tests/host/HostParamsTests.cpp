/*
 * Loads the system parameters for each of four form element sets from the SQL Server sample with
 * the host clock fixed, and checks the period, the date and three fields that must come back
 * non-empty.
 */
#include "UnitVeyraClass.h"

#include "HostFixture.h"

#include <gtest/gtest.h>

TEST(HostSystemParams, EachFormsElementSetLoadsFromTheSampleDatabase) {
    const TSampleHost sample;
    TComPtr<THostServer> server = sample.Open(QStringLiteral("SQLSERVER"));
    // The clock is fixed on the sample day, so FDqrq must read 20240315.
    server->SetClock(QDateTime(SampleDay, QTime(10, 30)));

    const struct {
        const char* form;
        TSysParamItems items;
    } forms[] = {
        {"input", SysParamsInputForm},
        {"search", SysParamsSearchForm},
        {"bill search", SysParamsBillSearchForm},
        {"modify", SysParamsModifyForm},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        // A fresh service per element set keeps one load from leaving state for the next.
        TVeyraClass service(TModuleContext(ICoorDisp(server.get())), 0);
        TsysmsgInfo info;
        info.FZybm = QStringLiteral("0001");
        QString error;
        EXPECT_TRUE(service.LoadSystemParams(info, f.items, error)) << error.toStdString();
        EXPECT_EQ(error, QString());
        EXPECT_EQ(info.FDqny, server->CurrentPeriod());
        EXPECT_EQ(info.FDqrq, QStringLiteral("20240315"));
        EXPECT_FALSE(info.FZymc.isEmpty());
        EXPECT_FALSE(info.FDwlx.isEmpty());
        EXPECT_FALSE(info.FSljd.isEmpty());
    }
}
