#pragma once
// The reference host for tests: a sample database made for a fixed day in a temporary folder, the
// server object on it, and calls on the server object.

#include "HostDatabase.h"
#include "HostServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The day every host test runs on: period 202403, the month before 202402.
inline const QDate SampleDay(2024, 3, 15);
inline const QString SamplePeriod = QStringLiteral("202403");

// A sample database made for `day` in a temporary folder of its own, and server objects on it.
class TSampleHost {
public:
    explicit TSampleHost(const QDate& day = SampleDay);
    const QString& Path() const { return FPath; }
    // Another file in the sample's folder.
    QString FilePath(const QString& name) const { return FDir.filePath(name); }
    // The server object answering as `kind` ("SQLSERVER" or "DB2").
    TComPtr<THostServer> Open(const QString& kind) const { return THostServer::Open(FPath, kind); }

private:
    QTemporaryDir FDir;
    QString FPath;
};

// Runs a change of the file at `path` on a connection of another thread, which waits up to `busyMs`
// for the file's lock as another process would; whether it went through.
bool WriteFromAnotherThread(const QString& path, const QString& sql, int busyMs);

class HostFixture : public testing::Test {
protected:
    void SetUp() override;
    // The server object on the sample database, its clock fixed on SampleDay by the database.
    TComPtr<THostServer> OpenServer(const QString& kind = QStringLiteral("SQLSERVER")) {
        Db().Exec(QStringLiteral("insert or replace into tbHostParam (f_csmc, f_csz) values ('gdrq', ?)"),
                  {SampleDay.toString(QStringLiteral("yyyyMMdd"))});
        TComPtr<THostServer> server = Sample.Open(kind);
        server->SetOperator(QStringLiteral("0001"));
        return server;
    }
    // A second connection for looking at (or tampering with) the stored rows.
    TSqliteDb& Db();
    // Closes that connection, so that the server objects' own are the only ones on the file.
    void CloseDb() { FDb.reset(); }
    int Count(const QString& sql, const QVariantList& params = {});

    TSampleHost Sample;
    const QString& Path = Sample.Path();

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
