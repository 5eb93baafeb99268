#include "QuorinMIS_TLB.h"

#include "SysUtils.h"

namespace {

TDispArg byVal(const QVariant& v) {
    return TDispArg{v, false};
}
TDispArg byRef(const QVariant& v) {
    return TDispArg{v, true};
}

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
    if (!Succeeded(hr)) {
        const QString text =
            excep.Description.isEmpty()
                ? QStringLiteral("调用服务器失败 (0x%1)").arg(quint32(hr), 8, 16, QLatin1Char('0'))
                : excep.Description;
        throw EOleException(text, hr);
    }
    return result;
}

bool ICoorDisp::call(DISPID id, TDispArgs args, int slot, QVariant& out) const {
    const bool ok = flag(invoke(id, args));
    out = args[slot].Value;
    return ok;
}

bool ICoorDisp::RunQuery(const QString& sql, QVariant& data) const {
    return call(CoorDisp::RunQuery, {byVal(sql), byRef(data)}, 1, data);
}

bool ICoorDisp::OpenRecordset(const QString& sql, QVariant& recordset) const {
    return call(CoorDisp::OpenRecordset, {byVal(sql), byRef(recordset)}, 1, recordset);
}

bool ICoorDisp::GetCurrentPeriod(QVariant& value) const {
    return call(CoorDisp::GetCurrentPeriod, {byRef(value)}, 0, value);
}

bool ICoorDisp::GetCurrentDate(QVariant& value) const {
    return call(CoorDisp::GetCurrentDate, {byRef(value)}, 0, value);
}

bool ICoorDisp::GetCurrentDateTime(QVariant& value) const {
    return call(CoorDisp::GetCurrentDateTime, {byRef(value)}, 0, value);
}

bool ICoorDisp::CheckUserRight(const QString& userCode, const QString& rightCode) const {
    TDispArgs args{byVal(userCode), byVal(rightCode)};
    return flag(invoke(CoorDisp::CheckUserRight, args));
}

bool ICoorDisp::GetOperator(int kind, QVariant& data) const {
    return call(CoorDisp::GetOperator, {byVal(kind), byRef(data)}, 1, data);
}

bool ICoorDisp::GetReportTemplates(const QString& title, QVariant& data) const {
    return call(CoorDisp::GetReportTemplates, {byVal(title), byRef(data)}, 1, data);
}

QVariant ICoorDisp::GetDatabaseType() const {
    TDispArgs args;
    return invoke(CoorDisp::GetDatabaseType, args);
}

bool ICoorDisp::GetSystemParams(QVariant& data) const {
    return call(CoorDisp::GetSystemParams, {byRef(data)}, 0, data);
}

bool ICoorDisp::GetDepartmentRecord(int kind, QVariant& data) const {
    return call(CoorDisp::GetDepartmentRecord, {byVal(kind), byRef(data)}, 1, data);
}

bool ICoorDisp::QueryGoodsHistory(int kind, QVariant& result, const QString& command) const {
    return call(CoorDisp::QueryGoodsHistory, {byVal(kind), byRef(result), byVal(command)}, 1, result);
}

bool ICoorDisp::QueryOrders(int kind, QVariant& data, QVariant& param) const {
    TDispArgs args{byVal(kind), byRef(data), byRef(param)};
    const bool ok = flag(invoke(CoorDisp::QueryOrders, args));
    data = args[1].Value;
    param = args[2].Value;
    return ok;
}

bool ICoorDisp::QueryBill(int kind, QVariant& result, const QString& command) const {
    return call(CoorDisp::QueryBill, {byVal(kind), byRef(result), byVal(command)}, 1, result);
}

bool ICoorDisp::SaveBill(int kind, QVariant& data, const QString& command) const {
    return call(CoorDisp::SaveBill, {byVal(kind), byRef(data), byVal(command)}, 1, data);
}

QString MakeCommand(const QStringList& fields) {
    for (const QString& f : fields)
        if (f.contains(QChar(CommandFieldSeparator)))
            throw Exception(QStringLiteral("输入内容不能包含制表符!"));
    return fields.join(QChar(CommandFieldSeparator));
}

bool IsNoBill(const QString& billNo) {
    qint64 v = 0;
    return !TryStrToInt64(Trim(billNo), v) || v == 0;
}
