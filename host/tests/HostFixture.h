#pragma once
// A sample database made for a fixed day in a temporary folder, and calls on the server object.

#include "HostDatabase.h"
#include "HostServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The day every host test runs on: period 202403, the month before 202402.
inline const QDate SampleDay(2024, 3, 15);
inline const QString SamplePeriod = QStringLiteral("202403");

class HostFixture : public testing::Test {
protected:
    void SetUp() override;
    // The server object on the sample database, its clock fixed on SampleDay by the database.
    TComPtr<THostServer> OpenServer(const QString& kind = QStringLiteral("SQLSERVER")) {
        Db().Exec(QStringLiteral("insert or replace into tbHostParam (f_csmc, f_csz) values ('gdrq', ?)"),
                  {SampleDay.toString(QStringLiteral("yyyyMMdd"))});
        TComPtr<THostServer> server = THostServer::Open(Path, kind);
        server->SetOperator(QStringLiteral("0001"));
        return server;
    }
    // A second connection for looking at (or tampering with) the stored rows.
    TSqliteDb& Db();
    int Count(const QString& sql, const QVariantList& params = {});

    QTemporaryDir Dir;
    QString Path;

private:
    std::unique_ptr<TSqliteDb> FDb;
};

// One Invoke; the by-reference argument comes back in Out, the flag in Ok.
struct TCall {
    HRESULT Hr = S_OK;
    bool Ok = false;
    QVariant Out;
    QStringList Errors() const { return Out.toStringList(); }
};

TCall Call(IDispatch* server, DISPID id, const QVariantList& args, int byRefSlot);
TCall QueryBill(IDispatch* server, int kind, const QString& command, const QVariant& in = QVariant());
TCall SaveBill(IDispatch* server, int kind, const QString& command, const QVariant& packet = QVariant());
QString Tabs(const QStringList& fields);
