#pragma once
// Typed calls on the host's server object (dispinterface ICoorDisp), one per operation, made
// late-bound by dispatch number. Every call but GetDatabaseType returns the host's success flag;
// on failure the by-reference argument holds the error list. A server that raises instead of
// answering raises EOleException here.

#include "HostAbi.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class ICoorDisp {
public:
    ICoorDisp() = default;
    explicit ICoorDisp(IDispatch* server) : FServer(server) {}
    IDispatch* Server() const { return FServer.get(); }
    explicit operator bool() const { return bool(FServer); }

    bool RunQuery(const QString& sql, QVariant& data) const;
    bool OpenRecordset(const QString& sql, QVariant& recordset) const;
    bool GetCurrentPeriod(QVariant& value) const;
    bool GetCurrentDate(QVariant& value) const;
    bool GetCurrentDateTime(QVariant& value) const;
    bool CheckUserRight(const QString& userCode, const QString& rightCode) const;
    bool GetOperator(int kind, QVariant& data) const;
    bool GetReportTemplates(const QString& title, QVariant& data) const;
    QVariant GetDatabaseType() const;
    bool GetSystemParams(QVariant& data) const;
    bool GetDepartmentRecord(int kind, QVariant& data) const;
    bool QueryGoodsHistory(int kind, QVariant& result, const QString& command) const;
    bool QueryOrders(int kind, QVariant& data, QVariant& param) const;
    bool QueryBill(int kind, QVariant& result, const QString& command) const;
    bool SaveBill(int kind, QVariant& data, const QString& command) const;

private:
    QVariant invoke(DISPID id, TDispArgs& args) const;
    // Invokes with the arguments in the operation's layout and copies its by-reference arguments back,
    // in order, into out and out2.
    bool call(DISPID id, const QVariantList& values, QVariant* out = nullptr, QVariant* out2 = nullptr) const;
    TComPtr<IDispatch> FServer;
};

// The command string of a multi-kind operation: the fields joined by TAB, empty fields kept.
// A field that holds a TAB would shift the fields after it, so it is refused.
QString MakeCommand(const QStringList& fields);

// A bill number answer of the host: true when it names no bill ("0", "0000000000", "").
bool IsNoBill(const QString& billNo);
