/*
 * Serves the host's dispatch calls: Invoke maps a DISPID to its layout and an Impl member
 * operation, runs it and reports success as a bool, writing any failure message into the layout's
 * result argument. Reading calls run inside a lingering read transaction and are repeated as
 * Db.ReadAgain decides; writing calls run once. Impl's constructor checks the file for the host's
 * tables, adds lookup indexes when writable and syncs the period. Today and the period come from
 * SetClock's time, else the gdrq and gdny host parameters cached by change stamp, else the system
 * clock.
 */
#include "HostServer.h"

#include "HostMessages.h"
#include "HostPackets.h"
#include "HostSchema.h"
#include "HostServerImpl.h"

#include <algorithm>
#include <optional>

namespace {

// The most months whose tables are kept ready, from the start-of-use month on.
constexpr int MaxMonthsFromStart = 240;

} // namespace

// Splits on CommandFieldSeparator keeping empty parts, so an empty command yields one empty field.
QStringList CommandFields(const QString& command) {
    return command.split(CommandFieldSeparator);
}

// An index past the end gives an empty string instead of failing.
QString Field(const QStringList& fields, int index) {
    return fields.value(index);
}

// Pads to at least ten digits: 42 gives "0000000042"; longer numbers are not cut.
QString BillNumberText(qint64 number) {
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

// Normalizes typed numbers: " 42 " gives "0000000042", while text that is not a non-negative
// integer, or is over ten characters, comes back trimmed but otherwise unchanged, e.g. "-5".
QString BillNumberText(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n >= 0 && t.size() <= 10 ? BillNumberText(n) : t;
}

// ---- THostServer::Impl --------------------------------------------------------------------------

THostServer::Impl::Impl(const QString& path, const QString& kind)
    : Db(path, false), Kind(kind), Dialect(DialectOfKind(kind)) {
    // A host that reads the file meets another host's open or end here as in a call: it starts again.
    TReadRuns runs;
    // Only an EHostError is weighed for another attempt, with one TReadRuns kept across tries;
    // other exceptions, and any ReadAgain answer but arAgain, leave the constructor.
    for (;;) {
        try {
            StartUp();
            return;
        } catch (const EHostError& e) {
            if (Db.ReadAgain(runs, e.Code()) != TReadRuns::arAgain)
                throw;
        }
    }
}

void THostServer::Impl::StartUp() {
    QStringList missing;
    try {
        // On a read-only file the table checks share one read transaction, which ends when the try
        // block closes.
        std::optional<TReadTransaction> reading;
        if (Db.IsReadOnly())
            reading.emplace(Db);
        for (const char* table : {"tbSysMsg", "tbHostParam", "tbDjxh", "tbbmda", "tbspda"})
            if (!Db.TableExists(QLatin1String(table)))
                missing << QLatin1String(table);
    } catch (const EHostBusy&) {
        // Busy and file errors are rethrown as they are, keeping their type and code for
        // ReadAgain; being caught first, they escape the rewording below if they are kinds of
        // EHostError.
        throw;
    } catch (const EHostFileError&) {
        throw;
    } catch (const EHostError& e) {
        throw EHostError(HostMsg::NotAHostDatabase.arg(Db.Path(), e.Message()));
    }
    // Every missing table is named at once, e.g. "tbDjxh, tbspda".
    if (!missing.isEmpty())
        throw EHostError(HostMsg::NotAHostDatabase.arg(
            Db.Path(), HostMsg::MissingTables.arg(missing.join(QStringLiteral(", ")))));
    // A read-only file is read as it is: its indexes, period and month tables as they were stored.
    if (!Db.IsReadOnly())
        CreateLookupIndexes(Db);
    // Runs last, once tbSysMsg, which it reads and writes, is known to exist.
    SyncPeriod();
}

// Trimmed, so padding around a stored value does not defeat IsPeriod or IsDateText; SysParam below
// does not trim.
QString THostServer::Impl::HostParam(const QString& key) {
    return Db.QueryValue(QStringLiteral("select f_csz from tbHostParam where f_csmc=?"), {key})
        .toString()
        .trimmed();
}

QString THostServer::Impl::SysParam(const QString& key) {
    return Db.QueryValue(QStringLiteral("select f_csz from tbSysMsg where f_csmc=?"), {key}).toString();
}

// The returned reference lives in ClockParams and is refreshed only when the database change stamp
// differs from the cached one, so repeated calls cost one stamp check.
const THostServer::Impl::TClockParams& THostServer::Impl::FixedClock() {
    const std::pair<qint64, qint64> stamp = Db.ChangeStamp();
    if (stamp != ClockParams.Stamp) {
        ClockParams.Period = HostParam(QStringLiteral("gdny"));
        ClockParams.Date = HostParam(QStringLiteral("gdrq"));
        ClockParams.Stamp = stamp; // taken before the reads: a change between them is read next time
    }
    return ClockParams;
}

// FixedNow from SetClock wins; else a valid gdrq date keeps the real time of day, e.g. gdrq
// 20240115 at 14:03 gives 2024-01-15 14:03; else the system clock.
QDateTime THostServer::Impl::Now() {
    if (FixedNow.isValid())
        return FixedNow;
    const QDateTime now = QDateTime::currentDateTime();
    const QString& fixed = FixedClock().Date;
    if (IsDateText(fixed))
        return QDateTime(QDate::fromString(fixed, QStringLiteral("yyyyMMdd")), now.time());
    return now;
}

// A valid gdny wins; otherwise the month of Now(), which may itself be fixed, cached per day: a
// Now() of 2024-03-05 gives "202403".
QString THostServer::Impl::Period() {
    const QString& fixed = FixedClock().Period;
    if (IsPeriod(fixed))
        return fixed;
    const QDate today = Now().date();
    if (today != TodaysPeriod.first) // asked on every call
        TodaysPeriod = {today, PeriodOf(today)};
    return TodaysPeriod.second;
}

// Records the period under dqny on a writable file, then makes sure month tables exist from the
// qyny month through the period.
void THostServer::Impl::SyncPeriod() {
    const QString period = Period();
    // A read-only file keeps the period it was stored with; its missing month tables stand in empty.
    if (!Db.IsReadOnly())
        Db.Exec(QStringLiteral("insert or replace into tbSysMsg (f_csmc, f_csz) values ('dqny', ?)"),
                {period});
    QString month = SysParam(QStringLiteral("qyny"));
    // An unreadable or future qyny starts the loop at the period itself; comparing as strings
    // works because both are six digits.
    if (!IsPeriod(month) || month > period)
        month = period;
    // Runs at most MaxMonthsFromStart + 1 months, e.g. qyny 202401 with period 202403 visits
    // 202401, 202402, 202403; NextPeriod carries 202412 into 202501.
    for (int i = 0; i <= MaxMonthsFromStart && month <= period; ++i, month = NextPeriod(month))
        CreateMonthTables(Db, month);
    // Covers the period itself when the loop stopped early because qyny lies more than 240 months
    // back.
    CreateMonthTables(Db, period);
    SyncedPeriod = period;
}

// Trims before checking, but the error shows the text as given.
QString THostServer::Impl::ValidPeriod(const QString& text) {
    const QString p = text.trimmed();
    if (!IsPeriod(p))
        throw EHostError(HostMsg::BadPeriod.arg(text));
    return p;
}

// Accepts only the current period, after the same checks as ValidPeriod.
QString THostServer::Impl::CurrentPeriodOnly(const QString& text) {
    const QString p = ValidPeriod(text);
    if (p != Period())
        throw EHostError(HostMsg::NotCurrentPeriod.arg(p, Period()));
    return p;
}

// Unreadable packets and missing required fields both become EHostError; all missing names are
// listed together, joined by "、".
THostRecords THostServer::Impl::PacketRecords(const QByteArray& packet, const QStringList& requiredFields) {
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
    return RecordsOfDataSet(cds);
}

// ---- THostServer ----------------------------------------------------------------------------------

THostServer::THostServer(const QString& databasePath, const QString& databaseKind)
    : d(std::make_unique<Impl>(databasePath, databaseKind)) {}

THostServer::~THostServer() = default;

TComPtr<THostServer> THostServer::Open(const QString& databasePath, const QString& databaseKind) {
    return TComPtr<THostServer>(new THostServer(databasePath, databaseKind));
}

void THostServer::CloseDatabase() {
    d->Db.Close();
}

void THostServer::SetOperator(const QString& code) {
    d->Operator = code;
}

// Resyncs at once so dqny and the month tables follow the new clock; an invalid QDateTime hands
// Now back to the stored or system clock.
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

// HRESULT errors cover only unknown members and wrong argument counts; operation failures still
// return S_OK with *result false.
HRESULT THostServer::Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) {
    Q_UNUSED(excepInfo);
    const TDispLayout* layout = DispLayout(dispId);
    const Impl::TOperation operation = Impl::OperationOf(dispId);
    // GetDatabaseType has no Impl operation and is answered here without touching the database.
    if (!layout || (!operation && dispId != CoorDisp::GetDatabaseType))
        return DISP_E_MEMBERNOTFOUND;
    if (args.size() != layout->ArgCount)
        return DISP_E_BADPARAMCOUNT;
    if (dispId == CoorDisp::GetDatabaseType) {
        if (result)
            *result = d->Kind;
        return S_OK;
    }

    bool ok = true;
    QString error;
    // Decided before running, from the DISPID and, for QueryOrders, the kind in args[0].
    const bool writes = Impl::Writes(dispId, args);
    // A call that read a file as it lay while a writer changed it, or that failed at another host's open or
    // end, is run again on the file as it is.
    TReadRuns runs;
    for (bool again = true; again;) {
        // Each attempt starts with no message and failure code 0, so an exception other than
        // EHostError reports code 0 to ReadAgain.
        error.clear();
        int failure = 0;
        try {
            // One read transaction for the whole call, kept for the calls that follow before the event
            // loop runs again (a bill's line checks); the month tables made outside it, since a read
            // transaction cannot start writing once another writer has committed since it began.
            std::optional<TReadTransaction> reading;
            if (!writes)
                reading.emplace(d->Db, TReadTransaction::Linger);
            // When the period moved, the read transaction is dropped before SyncPeriod may write
            // month tables, then taken again.
            if (d->PeriodMoved()) {
                reading.reset();
                d->SyncPeriod();
                if (!writes)
                    reading.emplace(d->Db, TReadTransaction::Linger);
            }
            ok = (d.get()->*operation)(args);
        } catch (const EHostError& e) {
            ok = false;
            error = e.Message();
            failure = e.Code();
        } catch (const Exception& e) {
            ok = false;
            error = e.Message();
        } catch (const std::exception& e) {
            ok = false;
            error = HostMsg::Internal.arg(QString::fromUtf8(e.what()));
        }
        again = false;
        // Writes run exactly once: continue leaves the loop because again is false.
        if (writes)
            continue;
        switch (d->Db.ReadAgain(runs, failure)) {
        case TReadRuns::arAgain:
            again = true;
            break;
        // Gives up after repeated changes, replacing any earlier message with
        // DatabaseKeptChanging.
        case TReadRuns::arGiveUp:
            ok = false;
            error = HostMsg::DatabaseKeptChanging.arg(d->Db.Path());
            break;
        case TReadRuns::arDone:
            break;
        }
    }
    // The message goes back as a one-element string list in the argument the layout names; layouts
    // without one get only the false result.
    if (!ok && layout->ResultArg >= 0)
        args[layout->ResultArg].Value = QStringList{error};
    if (result)
        *result = ok;
    return S_OK;
}

// ---- the operations -----------------------------------------------------------------------------

namespace {

// Operations that take a kind read it from the first argument.
int kindOf(const TDispArgs& args) {
    return args[0].Value.toInt();
}

QString text(const TDispArgs& args, int i) {
    return args[i].Value.toString();
}

} // namespace

// Linear search over a fixed table; unknown ids yield nullptr, which Invoke turns into
// DISP_E_MEMBERNOTFOUND.
THostServer::Impl::TOperation THostServer::Impl::OperationOf(DISPID dispId) {
    static const QList<QPair<DISPID, TOperation>> operations = {
        {CoorDisp::RunQuery, &Impl::RunQuery},
        {CoorDisp::OpenRecordset, &Impl::OpenRecordset},
        {CoorDisp::GetCurrentPeriod, &Impl::GetCurrentPeriod},
        {CoorDisp::GetCurrentDate, &Impl::GetCurrentDate},
        {CoorDisp::GetCurrentDateTime, &Impl::GetCurrentDateTime},
        {CoorDisp::CheckUserRight, &Impl::CheckUserRight},
        {CoorDisp::GetOperator, &Impl::GetOperator},
        {CoorDisp::GetReportTemplates, &Impl::GetReportTemplates},
        {CoorDisp::GetSystemParams, &Impl::GetSystemParams},
        {CoorDisp::GetDepartmentRecord, &Impl::GetDepartmentRecord},
        {CoorDisp::QueryGoodsHistory, &Impl::QueryGoodsHistory},
        {CoorDisp::QueryOrders, &Impl::QueryOrders},
        {CoorDisp::QueryBill, &Impl::QueryBill},
        {CoorDisp::SaveBill, &Impl::SaveBill},
    };
    for (const auto& [id, operation] : operations)
        if (id == dispId)
            return operation;
    return nullptr;
}

// Only saving bills and the weight allocation kind of QueryOrders write; every other operation
// runs under a read transaction.
bool THostServer::Impl::Writes(DISPID dispId, const TDispArgs& args) {
    return dispId == CoorDisp::SaveBill ||
           (dispId == CoorDisp::QueryOrders && kindOf(args) == oqkWeightAllocation);
}

// args[0] carries module SQL run with the database kind's dialect; the packet replaces args[1].
bool THostServer::Impl::RunQuery(TDispArgs& args) {
    args[1].Value = PacketFromColumns(RunModuleColumns(Db, text(args, 0), Dialect));
    return true;
}

bool THostServer::Impl::OpenRecordset(TDispArgs& args) {
    // The recordset is handed out in a QVariant, with the caller's TRecordsetRef holding its one
    // reference.
    args[1].Value = QVariant::fromValue(RecordsetFromColumns(RunModuleColumns(Db, text(args, 0), Dialect)));
    return true;
}

bool THostServer::Impl::GetCurrentPeriod(TDispArgs& args) {
    args[0].Value = Period();
    return true;
}

bool THostServer::Impl::GetCurrentDate(TDispArgs& args) {
    args[0].Value = Today();
    return true;
}

bool THostServer::Impl::GetCurrentDateTime(TDispArgs& args) {
    // Gives e.g. "2024-03-05 14:03:09", taken from Now so a fixed clock applies.
    args[0].Value = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

bool THostServer::Impl::CheckUserRight(TDispArgs& args) {
    // True when any tbzyqx row pairs the operator and right codes; no row gives false without
    // raising.
    return !Db.Query(QStringLiteral("select 1 from tbzyqx where f_zybm=? and f_qxbm=?"),
                     {text(args, 0), text(args, 1)})
                .Rows.isEmpty();
}

bool THostServer::Impl::GetOperator(TDispArgs& args) {
    if (kindOf(args) != opkByCode)
        throw EHostError(HostMsg::UnknownKind.arg(kindOf(args)));
    // args[1] carries the operator code in and receives the packet out; an unknown code raises
    // OperatorUnknown.
    const TSqlResult r =
        Db.Query(QStringLiteral("select f_zybm, f_zymc from tbzyda where f_zybm=?"), {text(args, 1)});
    if (r.Rows.isEmpty())
        throw EHostError(HostMsg::OperatorUnknown.arg(text(args, 1)));
    args[1].Value = PacketFromResult(r);
    return true;
}

// No template rows is not an error: an empty packet comes back, ordered by f_xh.
bool THostServer::Impl::GetReportTemplates(TDispArgs& args) {
    args[1].Value = PacketFromResult(
        Db.Query(QStringLiteral(
                     "select f_reportname, f_reportinfo from tbReportTemplate where f_bbbt=? order by f_xh"),
                 {text(args, 0)}));
    return true;
}

bool THostServer::Impl::GetSystemParams(TDispArgs& args) {
    // The name column comes back as f_Csmc.
    args[0].Value = PacketFromResult(
        Db.Query(QStringLiteral("select f_csmc as f_Csmc, f_csz from tbSysMsg order by f_csmc")));
    return true;
}

bool THostServer::Impl::GetDepartmentRecord(TDispArgs& args) {
    if (kindOf(args) != drkByCode)
        throw EHostError(HostMsg::UnknownKind.arg(kindOf(args)));
    // Returns every column of the tbbmda rows matching the code in args[1].
    const TSqlResult r = Db.Query(QStringLiteral("select * from tbbmda where f_bmbm=?"), {text(args, 1)});
    if (r.Rows.isEmpty())
        throw EHostError(HostMsg::DepartmentUnknown.arg(text(args, 1)));
    args[1].Value = PacketFromResult(r);
    return true;
}

bool THostServer::Impl::QueryGoodsHistory(TDispArgs& args) {
    if (kindOf(args) != ghkPurchasePrices)
        throw EHostError(HostMsg::UnknownKind.arg(kindOf(args)));
    args[1].Value = GoodsHistory(CommandFields(text(args, 2)));
    return true;
}

bool THostServer::Impl::QueryOrders(TDispArgs& args) {
    const QStringList param = CommandFields(text(args, 2));
    switch (kindOf(args)) {
    case oqkOrderList:
        args[1].Value = OrderList(param);
        return true;
    case oqkOrderLines:
        args[1].Value = OrderLines(param);
        return true;
    // The packet comes in args[1] and nothing is written back; this is the kind Writes treats as
    // writing.
    case oqkWeightAllocation:
        WeightAllocation(args[1].Value.toByteArray(), param);
        return true;
    default:
        throw EHostError(HostMsg::UnknownKind.arg(kindOf(args)));
    }
}

bool THostServer::Impl::QueryBill(TDispArgs& args) {
    const QStringList command = CommandFields(text(args, 2));
    switch (kindOf(args)) {
    case bqkNewBillNo:
        // The first command field must be a valid period after trimming, else BadPeriod is raised.
        args[1].Value = NewBillNumber(ValidPeriod(Field(command, 0)));
        return true;
    case bqkFirstBill:
    case bqkPriorBill:
    case bqkNextBill:
    case bqkLastBill:
    case bqkFirstBillOfDate:
    case bqkLastBillOfMonth:
        // All navigation kinds share NavigateBill, which receives the kind itself.
        args[1].Value = NavigateBill(kindOf(args), command);
        return true;
    case bqkBillLines:
        // args[1] carries a packet in and receives the lines out.
        args[1].Value = BillLines(command, args[1].Value.toByteArray());
        return true;
    case bqkUserDepartments:
        args[1].Value = UserDepartments();
        return true;
    case bqkInternalSupplier:
        args[1].Value = InternalSupplier(command);
        return true;
    default:
        throw EHostError(HostMsg::UnknownKind.arg(kindOf(args)));
    }
}

bool THostServer::Impl::SaveBill(TDispArgs& args) {
    const QStringList command = CommandFields(text(args, 2));
    switch (kindOf(args)) {
    case bskSaveNew:
        // Only saving a new bill returns a value; delete and modify leave args[1] as passed.
        args[1].Value = SaveNewBill(args[1].Value.toByteArray(), command);
        return true;
    case bskDelete:
        DeleteBill(command);
        return true;
    case bskSaveModified:
        SaveModifiedBill(args[1].Value.toByteArray(), command);
        return true;
    default:
        throw EHostError(HostMsg::UnknownKind.arg(kindOf(args)));
    }
}
