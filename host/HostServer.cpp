#include "HostServer.h"

#include "HostMessages.h"
#include "HostPackets.h"
#include "HostSchema.h"
#include "HostServerImpl.h"

namespace {

// How many arguments an operation takes; -1 for a dispatch number the server does not know.
int argumentCount(DISPID id) {
    switch (id) {
    case CoorDisp::GetDatabaseType:
        return 0;
    case CoorDisp::GetCurrentPeriod:
    case CoorDisp::GetCurrentDate:
    case CoorDisp::GetCurrentDateTime:
    case CoorDisp::GetSystemParams:
        return 1;
    case CoorDisp::RunQuery:
    case CoorDisp::OpenRecordset:
    case CoorDisp::CheckUserRight:
    case CoorDisp::GetOperator:
    case CoorDisp::GetReportTemplates:
    case CoorDisp::GetDepartmentRecord:
        return 2;
    case CoorDisp::QueryGoodsHistory:
    case CoorDisp::QueryOrders:
    case CoorDisp::QueryBill:
    case CoorDisp::SaveBill:
        return 3;
    default:
        return -1;
    }
}

// The most months whose tables are kept ready, from the start-of-use month on.
constexpr int MaxMonthsFromStart = 240;

} // namespace

QStringList CommandFields(const QString& command) {
    return command.split(CommandFieldSeparator);
}

QString Field(const QStringList& fields, int index) {
    return fields.value(index);
}

QString BillNumberText(qint64 number) {
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

QString BillNumberText(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n >= 0 && t.size() <= 10 ? BillNumberText(n) : t;
}

// ---- THostServer::Impl --------------------------------------------------------------------------

THostServer::Impl::Impl(const QString& path, const QString& kind)
    : Db(path, false), Kind(kind), Dialect(DialectOfKind(kind)) {
    QStringList missing;
    try {
        for (const char* table : {"tbSysMsg", "tbHostParam", "tbDjxh", "tbbmda", "tbspda"})
            if (!Db.TableExists(QLatin1String(table)))
                missing << QLatin1String(table);
    } catch (const EHostError& e) {
        throw EHostError(HostMsg::NotAHostDatabase.arg(path, e.Message()));
    }
    if (!missing.isEmpty())
        throw EHostError(HostMsg::NotAHostDatabase.arg(
            path, HostMsg::MissingTables.arg(missing.join(QStringLiteral(", ")))));
    SyncPeriod();
}

QString THostServer::Impl::HostParam(const QString& key) {
    return Db.Query(QStringLiteral("select f_csz from tbHostParam where f_csmc=?"), {key})
        .Value(0, QStringLiteral("f_csz"))
        .toString()
        .trimmed();
}

QString THostServer::Impl::SysParam(const QString& key) {
    return Db.Query(QStringLiteral("select f_csz from tbSysMsg where f_csmc=?"), {key})
        .Value(0, QStringLiteral("f_csz"))
        .toString();
}

QDateTime THostServer::Impl::Now() {
    if (FixedNow.isValid())
        return FixedNow;
    const QDateTime now = QDateTime::currentDateTime();
    const QString fixed = HostParam(QStringLiteral("gdrq"));
    if (IsDateText(fixed))
        return QDateTime(QDate::fromString(fixed, QStringLiteral("yyyyMMdd")), now.time());
    return now;
}

QString THostServer::Impl::Period() {
    const QString fixed = HostParam(QStringLiteral("gdny"));
    return IsPeriod(fixed) ? fixed : PeriodOf(Now().date());
}

void THostServer::Impl::SyncPeriod() {
    const QString period = Period();
    Db.Exec(QStringLiteral("insert or replace into tbSysMsg (f_csmc, f_csz) values ('dqny', ?)"), {period});
    QString month = SysParam(QStringLiteral("qyny"));
    if (!IsPeriod(month) || month > period)
        month = period;
    for (int i = 0; i <= MaxMonthsFromStart && month <= period; ++i, month = NextPeriod(month))
        CreateMonthTables(Db, month);
    CreateMonthTables(Db, period);
    SyncedPeriod = period;
}

void THostServer::Impl::SyncPeriodIfMoved() {
    if (Period() != SyncedPeriod)
        SyncPeriod();
}

QString THostServer::Impl::ValidPeriod(const QString& text) {
    const QString p = text.trimmed();
    if (!IsPeriod(p))
        throw EHostError(HostMsg::BadPeriod.arg(text));
    return p;
}

QString THostServer::Impl::CurrentPeriodOnly(const QString& text) {
    const QString p = ValidPeriod(text);
    if (p != Period())
        throw EHostError(HostMsg::NotCurrentPeriod.arg(p, Period()));
    return p;
}

QList<QVariantMap> THostServer::Impl::PacketRecords(const QByteArray& packet,
                                                    const QStringList& requiredFields) {
    TClientDataSet cds;
    try {
        cds.SetData(packet);
    } catch (const Exception& e) {
        throw EHostError(HostMsg::PacketUnreadable.arg(e.Message()));
    }
    QStringList missing;
    for (const QString& f : requiredFields)
        if (!cds.FindField(f))
            missing << f;
    if (!missing.isEmpty())
        throw EHostError(HostMsg::PacketFieldMissing.arg(missing.join(QStringLiteral("、"))));
    QList<QVariantMap> records;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        QVariantMap rec;
        for (int i = 0; i < cds.FieldCount(); ++i) {
            const TField* f = cds.Fields(i);
            const QString name = f->FieldName().toLower();
            if (!rec.contains(name))
                rec.insert(name, f->Value());
        }
        records << rec;
    }
    return records;
}

// ---- THostServer ----------------------------------------------------------------------------------

THostServer::THostServer(const QString& databasePath, const QString& databaseKind)
    : d(std::make_unique<Impl>(databasePath, databaseKind)) {}

THostServer::~THostServer() = default;

TComPtr<THostServer> THostServer::Open(const QString& databasePath, const QString& databaseKind) {
    return TComPtr<THostServer>(new THostServer(databasePath, databaseKind));
}

quint32 THostServer::AddRef() {
    return ++FRefs;
}

quint32 THostServer::Release() {
    const quint32 left = --FRefs;
    if (left == 0)
        delete this;
    return left;
}

void THostServer::SetOperator(const QString& code) {
    d->Operator = code;
}

void THostServer::SetClock(const QDateTime& now) {
    d->FixedNow = now;
    d->SyncPeriod();
}

QDateTime THostServer::Now() const {
    return d->Now();
}

QString THostServer::CurrentPeriod() const {
    return d->Period();
}

QString THostServer::DatabaseKind() const {
    return d->Kind;
}

HRESULT THostServer::Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) {
    Q_UNUSED(excepInfo);
    const int count = argumentCount(dispId);
    if (count < 0)
        return DISP_E_MEMBERNOTFOUND;
    if (args.size() != count)
        return DISP_E_BADPARAMCOUNT;
    if (dispId == CoorDisp::GetDatabaseType) {
        if (result)
            *result = d->Kind;
        return S_OK;
    }

    const int slot = ResultArgument(dispId);
    const auto kindOf = [&] { return args[0].Value.toInt(); };
    const auto text = [&](int i) { return args[i].Value.toString(); };
    bool ok = true;
    QString error;
    try {
        Impl& h = *d;
        h.SyncPeriodIfMoved();
        switch (dispId) {
        case CoorDisp::RunQuery:
            args[1].Value = PacketFromResult(RunModuleQuery(h.Db, text(0), h.Dialect));
            break;
        case CoorDisp::OpenRecordset:
            args[1].Value =
                QVariant::fromValue(RecordsetFromResult(RunModuleQuery(h.Db, text(0), h.Dialect)));
            break;
        case CoorDisp::GetCurrentPeriod:
            args[0].Value = h.Period();
            break;
        case CoorDisp::GetCurrentDate:
            args[0].Value = h.Today();
            break;
        case CoorDisp::GetCurrentDateTime:
            args[0].Value = h.Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        case CoorDisp::CheckUserRight:
            ok = !h.Db.Query(QStringLiteral("select 1 from tbzyqx where f_zybm=? and f_qxbm=?"),
                             {text(0), text(1)})
                      .Rows.isEmpty();
            break;
        case CoorDisp::GetOperator: {
            if (kindOf() != opkByCode)
                throw EHostError(HostMsg::UnknownKind.arg(kindOf()));
            const TSqlResult r =
                h.Db.Query(QStringLiteral("select f_zybm, f_zymc from tbzyda where f_zybm=?"), {text(1)});
            if (r.Rows.isEmpty())
                throw EHostError(HostMsg::OperatorUnknown.arg(text(1)));
            args[1].Value = PacketFromResult(r);
            break;
        }
        case CoorDisp::GetReportTemplates:
            args[1].Value = PacketFromResult(h.Db.Query(
                QStringLiteral(
                    "select f_reportname, f_reportinfo from tbReportTemplate where f_bbbt=? order by f_xh"),
                {text(0)}));
            break;
        case CoorDisp::GetSystemParams:
            args[0].Value = PacketFromResult(
                h.Db.Query(QStringLiteral("select f_csmc as f_Csmc, f_csz from tbSysMsg order by f_csmc")));
            break;
        case CoorDisp::GetDepartmentRecord: {
            if (kindOf() != drkByCode)
                throw EHostError(HostMsg::UnknownKind.arg(kindOf()));
            const TSqlResult r = h.Db.Query(QStringLiteral("select * from tbbmda where f_bmbm=?"), {text(1)});
            if (r.Rows.isEmpty())
                throw EHostError(HostMsg::DepartmentUnknown.arg(text(1)));
            args[1].Value = PacketFromResult(r);
            break;
        }
        case CoorDisp::QueryGoodsHistory:
            if (kindOf() != ghkPurchasePrices)
                throw EHostError(HostMsg::UnknownKind.arg(kindOf()));
            args[1].Value = h.GoodsHistory(CommandFields(text(2)));
            break;
        case CoorDisp::QueryOrders:
            switch (kindOf()) {
            case oqkOrderList:
                args[1].Value = h.OrderList(CommandFields(text(2)));
                break;
            case oqkOrderLines:
                args[1].Value = h.OrderLines(CommandFields(text(2)));
                break;
            case oqkWeightAllocation:
                h.WeightAllocation(args[1].Value.toByteArray(), CommandFields(text(2)));
                break;
            default:
                throw EHostError(HostMsg::UnknownKind.arg(kindOf()));
            }
            break;
        case CoorDisp::QueryBill: {
            const QStringList command = CommandFields(text(2));
            switch (kindOf()) {
            case bqkNewBillNo:
                args[1].Value = h.NewBillNumber(h.ValidPeriod(Field(command, 0)));
                break;
            case bqkFirstBill:
            case bqkPriorBill:
            case bqkNextBill:
            case bqkLastBill:
            case bqkFirstBillOfDate:
            case bqkLastBillOfMonth:
                args[1].Value = h.NavigateBill(kindOf(), command);
                break;
            case bqkBillLines:
                args[1].Value = h.BillLines(command, args[1].Value.toByteArray());
                break;
            case bqkUserDepartments:
                args[1].Value = h.UserDepartments();
                break;
            case bqkInternalSupplier:
                args[1].Value = h.InternalSupplier(command);
                break;
            default:
                throw EHostError(HostMsg::UnknownKind.arg(kindOf()));
            }
            break;
        }
        case CoorDisp::SaveBill: {
            const QStringList command = CommandFields(text(2));
            switch (kindOf()) {
            case bskSaveNew:
                args[1].Value = h.SaveNewBill(args[1].Value.toByteArray(), command);
                break;
            case bskDelete:
                h.DeleteBill(command);
                break;
            case bskSaveModified:
                h.SaveModifiedBill(args[1].Value.toByteArray(), command);
                break;
            default:
                throw EHostError(HostMsg::UnknownKind.arg(kindOf()));
            }
            break;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    } catch (const Exception& e) {
        ok = false;
        error = e.Message();
    } catch (const std::exception& e) {
        ok = false;
        error = HostMsg::Internal.arg(QString::fromUtf8(e.what()));
    }
    if (!ok && slot >= 0)
        args[slot].Value = QStringList{error};
    if (result)
        *result = ok;
    return S_OK;
}
