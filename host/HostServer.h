#pragma once
// The reference host's server object on a SQLite database: every operation the module calls,
// by dispatch number. A failed operation answers False with an error list of Chinese messages.

#include "HostAbi.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

class THostServer : public TRefCounted<IDispatch> {
public:
    // Opens a host database; databaseKind is what GetDatabaseType answers ("SQLSERVER" or "DB2")
    // and selects the SQL dialect. Raises Exception with a clear message when the file cannot be
    // opened, is not a host database or stays busy for as long as a save waits.
    static TComPtr<THostServer> Open(const QString& databasePath, const QString& databaseKind);

    // Closes the database at the host's end, its log folded into the file; no call may follow. Raises
    // Exception naming the file when the log cannot be folded in (file and log are left whole).
    void CloseDatabase();

    HRESULT Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) override;

    // The operator signed in to the host (the departments of QueryBill kind 8).
    void SetOperator(const QString& code);
    // Fixes the host's clock; an invalid value returns to the system clock. The period follows
    // the date unless the database fixes one.
    void SetClock(const QDateTime& now);
    QDateTime Now() const;
    QString CurrentPeriod() const;
    QString DatabaseKind() const;

private:
    THostServer(const QString& databasePath, const QString& databaseKind);
    ~THostServer() override;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Creates the sample database at path (which must not exist) with its dates around the day given;
// the same day gives the same data. Raises Exception on failure.
void CreateSampleDatabase(const QString& path, const QDate& today);
