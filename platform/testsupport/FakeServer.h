#pragma once
// A scripted stand-in for the host's server object. It records every call and answers from rules:
// the last rule added that matches the dispatch number, the kind (when given) and the command
// (when given) decides. Without a rule a call succeeds with an empty value.

#include "HostAbi.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <functional>

struct TFakeCall {
    DISPID DispId = 0;
    int Kind = -1;     // the Integer kind of multi-kind operations, else -1
    QString Command;   // the SQL of RunQuery/OpenRecordset, the command string, or the Param of QueryOrders
    QByteArray Packet; // a packet handed in by reference (SaveBill, QueryOrders 66, QueryBill 5)
    QVariant Input;    // the by-reference value as it came in
    TDispArgs Args;    // every argument as it came in
};

struct TFakeAnswer {
    enum Mode { Succeed, Fail, Raise };
    Mode How = Succeed;
    QVariant Value;     // written into the by-reference result (or returned by GetDatabaseType)
    QVariant ErrorList; // written into the by-reference result on Fail
    QString RaiseText;  // the server's exception text on Raise

    static TFakeAnswer Ok(const QVariant& value = QVariant());
    static TFakeAnswer Failed(const QStringList& errors);
    static TFakeAnswer FailedWith(const QVariant& errorList); // any variant, e.g. a plain string
    static TFakeAnswer Throws(const QString& text);
};

class TFakeServer : public IDispatch {
public:
    TFakeServer();
    ~TFakeServer() override;

    using Matcher = std::function<bool(const TFakeCall&)>;
    using Responder = std::function<TFakeAnswer(const TFakeCall&)>;

    // Rules; kind -1 matches any kind. An empty command matches any command.
    void On(DISPID dispId, int kind, const QString& command, const TFakeAnswer& answer);
    void On(DISPID dispId, const TFakeAnswer& answer) { On(dispId, -1, QString(), answer); }
    // RunQuery whose SQL contains the fragment.
    void OnSql(const QString& fragment, const TFakeAnswer& answer);
    void OnCall(Matcher matcher, Responder responder);
    void ClearRules();

    QList<TFakeCall> Calls;
    QList<TFakeCall> CallsTo(DISPID dispId) const;
    int RefCount() const { return FRefCount; }

    quint32 AddRef() override { return quint32(++FRefCount); }
    quint32 Release() override { return quint32(--FRefCount); } // owned by the test, never deleted here
    HRESULT Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) override;

private:
    struct Rule {
        Matcher Match;
        Responder Respond;
    };
    QList<Rule> FRules;
    int FRefCount = 0;
};
