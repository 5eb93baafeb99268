/*
 * Wraps late-bound calls to the server object. Each named method hands its arguments as a
 * QVariantList to call, which builds the dispatch arguments with MakeDispArgs and runs invoke. It
 * then reads the return value as a success flag and copies by-reference arguments back into the
 * caller's variants. invoke turns a missing server or a failed HRESULT into an EOleException, so
 * callers get either a flag or an exception. Two free helpers join command fields with a separator
 * and test bill numbers.
 */
#include "QuorinMIS_TLB.h"

#include "SysUtils.h"

namespace {

bool flag(const QVariant& v) {
    // Any non-zero WordBool counts as success.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toLongLong() != 0;
}

} // namespace

QVariant ICoorDisp::invoke(DISPID id, TDispArgs& args) const {
    if (!FServer)
        throw EOleException(QStringLiteral("服务器对象不存在"), E_FAIL);
    QVariant result;
    TExcepInfo excep;
    const HRESULT hr = FServer->Invoke(id, args, &result, &excep);
    // Without a description from the server, the message carries the HRESULT as eight hex digits;
    // E_FAIL, for example, appears as 80004005.
    if (!Succeeded(hr)) {
        const QString text =
            excep.Description.isEmpty()
                ? QStringLiteral("调用服务器失败 (0x%1)").arg(quint32(hr), 8, 16, QLatin1Char('0'))
                : excep.Description;
        throw EOleException(text, hr);
    }
    return result;
}

bool ICoorDisp::call(DISPID id, const QVariantList& values, QVariant* out, QVariant* out2) const {
    TDispArgs args = MakeDispArgs(id, values);
    const bool ok = flag(invoke(id, args));
    // the by-reference arguments come back in order
    QVariant* outs[] = {out, out2};
    int next = 0;
    // The first by-reference argument goes to out and the second to out2; a null out stops the
    // copying, so CheckUserRight, which passes none, gets only the flag.
    for (int i = 0; i < args.size() && next < 2; ++i)
        if (args[i].ByRef && outs[next])
            *outs[next++] = args[i].Value;
    return ok;
}

bool ICoorDisp::RunQuery(const QString& sql, QVariant& data) const {
    // data is both sent and received, so its prior content reaches the server.
    return call(CoorDisp::RunQuery, {sql, data}, &data);
}

bool ICoorDisp::OpenRecordset(const QString& sql, QVariant& recordset) const {
    return call(CoorDisp::OpenRecordset, {sql, recordset}, &recordset);
}

bool ICoorDisp::GetCurrentPeriod(QVariant& value) const {
    return call(CoorDisp::GetCurrentPeriod, {value}, &value);
}

bool ICoorDisp::GetCurrentDate(QVariant& value) const {
    return call(CoorDisp::GetCurrentDate, {value}, &value);
}

bool ICoorDisp::GetCurrentDateTime(QVariant& value) const {
    return call(CoorDisp::GetCurrentDateTime, {value}, &value);
}

bool ICoorDisp::CheckUserRight(const QString& userCode, const QString& rightCode) const {
    return call(CoorDisp::CheckUserRight, {userCode, rightCode});
}

bool ICoorDisp::GetOperator(int kind, QVariant& data) const {
    return call(CoorDisp::GetOperator, {kind, data}, &data);
}

bool ICoorDisp::GetReportTemplates(const QString& title, QVariant& data) const {
    return call(CoorDisp::GetReportTemplates, {title, data}, &data);
}

QVariant ICoorDisp::GetDatabaseType() const {
    TDispArgs args;
    // Unlike the other wrappers, this one takes no arguments and returns the raw result without a
    // flag conversion.
    return invoke(CoorDisp::GetDatabaseType, args);
}

bool ICoorDisp::GetSystemParams(QVariant& data) const {
    return call(CoorDisp::GetSystemParams, {data}, &data);
}

bool ICoorDisp::GetDepartmentRecord(int kind, QVariant& data) const {
    return call(CoorDisp::GetDepartmentRecord, {kind, data}, &data);
}

bool ICoorDisp::QueryGoodsHistory(int kind, QVariant& result, const QString& command) const {
    return call(CoorDisp::QueryGoodsHistory, {kind, result, command}, &result);
}

bool ICoorDisp::QueryOrders(int kind, QVariant& data, QVariant& param) const {
    return call(CoorDisp::QueryOrders, {kind, data, param}, &data, &param);
}

bool ICoorDisp::QueryBill(int kind, QVariant& result, const QString& command) const {
    return call(CoorDisp::QueryBill, {kind, result, command}, &result);
}

bool ICoorDisp::SaveBill(int kind, QVariant& data, const QString& command) const {
    return call(CoorDisp::SaveBill, {kind, data, command}, &data);
}

QString MakeCommand(const QStringList& fields) {
    // Once the fields are joined, a field holding the separator could not be told apart from two
    // fields, so the whole command is refused with an Exception.
    for (const QString& f : fields)
        if (f.contains(QChar(CommandFieldSeparator)))
            throw Exception(QStringLiteral("输入内容不能包含制表符!"));
    return fields.join(QChar(CommandFieldSeparator));
}

bool IsNoBill(const QString& billNo) {
    qint64 v = 0;
    // Text that does not parse as a 64-bit integer after trimming, or that parses to zero, counts
    // as no bill: " 0012 " is a bill, while "A01" and "000" are not.
    return !TryStrToInt64(Trim(billNo), v) || v == 0;
}
