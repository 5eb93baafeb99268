// The bill operations of the server object: numbers, saving, deleting, navigation, loading.
#include "HostMessages.h"
#include "HostPackets.h"
#include "HostSchema.h"
#include "HostServerImpl.h"

#include <QCryptographicHash>

#include <algorithm>
#include <optional>

namespace {

// Stored as f_gjlx in every header and line row this code writes, and bound as a filter in every
// query here, so rows of other types in the same month tables are never numbered, read, stamped or
// removed by these operations.
const QString BillType = QStringLiteral("5");
// Passed to MonthTable with a period to name that period's header table; each period keeps its
// bills in its own pair of tables.
const QString HeaderSuffix = QStringLiteral("_spgjzb");
// The suffix of the period's line table, which holds one row per bill line keyed by f_gjlx, f_djh
// and f_dnxh.
const QString LineSuffix = QStringLiteral("_spgjcb");
// Upper bound on the months GoodsHistory walks back; each month adds one union part and three
// bound parameters to its query.
constexpr int MaxHistoryMonths = 120;

// The fields a bill packet must carry; a changed bill also its number.
const QStringList NewBillFields = {
    QStringLiteral("f_spbm"), QStringLiteral("f_bmbm"),  QStringLiteral("f_gysbm"), QStringLiteral("f_rzrq"),
    QStringLiteral("f_zdrq"), QStringLiteral("f_zdrbm"), QStringLiteral("f_gjsl"),  QStringLiteral("f_gjdj"),
    QStringLiteral("f_gjje"), QStringLiteral("f_gjsj"),  QStringLiteral("f_sl"),    QStringLiteral("f_lsdj"),
    QStringLiteral("f_lsje")};
// A changed bill is found by the number on its first line, so the packet must carry f_djh as well.
const QStringList ChangedBillFields = NewBillFields + QStringList{QStringLiteral("f_djh")};
// The lines' order link: a layout that carries it is an editing form's, which gives the bill back
// with it; a viewer shows a bill without it.
const QStringList EditingLayoutFields = {QStringLiteral("f_hth"), QStringLiteral("f_htdnxh")};
// Header values every line of a bill repeats.
const QStringList SharedHeaderFields = {QStringLiteral("f_bmbm"), QStringLiteral("f_gysbm"),
                                        QStringLiteral("f_rzrq")};

// Every equality and emptiness check of packet values goes through this, so surrounding blanks
// never make two lines differ or let a blank value count as given.
QString text(const THostRecord& rec, const QString& field) {
    return rec.value(field).toString().trimmed();
}

// Names keeps each column as the table reports it, and LowerNames the same names lower-cased at
// the same index, so a lookup by lower-case name maps back to the real column.
struct TTableColumns {
    QString Table;
    QStringList Names;
    QStringList LowerNames;
};

// The table name is bound as a parameter, so a table that does not exist yields no rows and an
// empty column list.
TTableColumns tableColumns(TSqliteDb& db, const QString& table) {
    TTableColumns out{table, {}, {}};
    for (const QVariantList& row :
         db.Query(QStringLiteral("select name from pragma_table_info(?)"), {table}).Rows) {
        out.Names << row.value(0).toString();
        out.LowerNames << out.Names.last().toLower();
    }
    return out;
}

// Inserts a row of the values `valueOf` gives for the table's columns by lower-case name; a column
// whose value is null or invalid keeps its default.
template <class ValueOf> void insertRow(TSqliteDb& db, const TTableColumns& table, const ValueOf& valueOf) {
    QStringList columns;
    QVariantList params;
    columns.reserve(table.Names.size());
    params.reserve(table.Names.size());
    // valueOf is asked with the lower-case name, so its comparisons must be lower-case; for a
    // column "F_Djh" it gets "f_djh" while the insert names "F_Djh".
    for (qsizetype i = 0; i < table.Names.size(); ++i) {
        QVariant v = valueOf(table.LowerNames[i]);
        if (v.isValid() && !v.isNull()) {
            columns << table.Names[i];
            params << std::move(v);
        }
    }
    // Column names come from the table itself and the table name from MonthTable; every value is
    // bound, so no packet text enters the SQL text.
    db.Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table.Table, columns.join(QLatin1Char(',')),
                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            params);
}

} // namespace

// ---- numbers ------------------------------------------------------------------------------------

// The next number of the period: after the last one given and after every stored bill, so that a
// number is never given twice; a number is used up only by a bill that is stored.
QString THostServer::Impl::NewBillNumber(const QString& period) {
    // Starts from the counter tbDjxh keeps for this period and bill type.
    qint64 last =
        Db.Query(QStringLiteral("select f_xh from tbDjxh where f_ny=? and f_gjlx=?"), {period, BillType})
            .Value(0, QStringLiteral("f_xh"))
            .toLongLong();
    // Stored bills count too: a counter at 12 with a stored bill 15 gives the number after 15, not
    // after 12.
    const QString headers = MonthTable(period, HeaderSuffix);
    // Without the month's header table there are no stored numbers to respect. The cast makes the
    // maximum numeric, and on no rows Rows.value(0) is an empty row whose value reads as 0.
    if (Db.TableExists(headers))
        last = qMax(
            last,
            Db.Query(QStringLiteral("select max(cast(f_djh as integer)) from %1 where f_gjlx=?").arg(headers),
                     {BillType})
                .Rows.value(0)
                .value(0)
                .toLongLong());
    // The next free number after both sources, formatted as bills store it.
    return BillNumberText(last + 1);
}

// ---- saving -------------------------------------------------------------------------------------

namespace {

// Validates a packet's lines against a period and the master data; throws EHostError at the first
// failure, before anything is written.
struct TBillCheck {
    TSqliteDb& Db;
    QString Period;

    void Lines(const THostRecords& lines, bool numbered) {
        // Refused first, because every check below reads lines[0].
        if (lines.isEmpty())
            throw EHostError(HostMsg::PacketEmpty);
        // Each shared field must equal the first line's on every line; with numbered, f_djh too,
        // so a changed bill cannot carry two numbers.
        QStringList shared = SharedHeaderFields;
        if (numbered)
            shared << QStringLiteral("f_djh");
        for (const QString& f : shared)
            for (const THostRecord& line : lines)
                if (text(line, f) != text(lines[0], f))
                    throw EHostError(HostMsg::PacketHeaderDiffers.arg(f));
        for (int i = 0; i < lines.size(); ++i)
            for (const QString& f : shared + QStringList{QStringLiteral("f_spbm")})
                if (text(lines[i], f).isEmpty())
                    throw EHostError(HostMsg::PacketValueMissing.arg(i + 1).arg(f));
        // The posting date must be a date text whose first six characters equal the period; with a
        // period of 202405, a date of 20240617 is refused.
        const QString posted = text(lines[0], QStringLiteral("f_rzrq"));
        if (!IsDateText(posted) || posted.left(6) != Period)
            throw EHostError(HostMsg::PostingDateOutside.arg(posted, Period));
        // Department and supplier are checked on the first line only, since the loop above has
        // made them equal on all lines; goods differ per line and are checked one by one.
        Known(QStringLiteral("select 1 from tbbmda where f_bmbm=?"), text(lines[0], QStringLiteral("f_bmbm")),
              HostMsg::DepartmentUnknown);
        Known(QStringLiteral("select 1 from tbcsda where f_csbm=?"),
              text(lines[0], QStringLiteral("f_gysbm")), HostMsg::SupplierUnknown);
        for (const THostRecord& line : lines)
            Known(QStringLiteral("select 1 from tbspda where f_spbm=?"), text(line, QStringLiteral("f_spbm")),
                  HostMsg::GoodsUnknown);
    }

    // Any row at all counts as known; the missing code is put into the message.
    void Known(const QString& sql, const QString& code, const QString& message) {
        if (Db.Query(sql, {code}).Rows.isEmpty())
            throw EHostError(message.arg(code));
    }
};

// Moves the received quantities of the order lines that the bill lines came from.
void applyOrderReceipts(TSqliteDb& db, const THostRecords& lines, double sign) {
    // A sign of 1 adds a bill's quantities to its order lines and -1 takes them back, so removing
    // a bill and storing it again first undoes, then redoes its receipts.
    for (const THostRecord& line : lines) {
        const QString order = text(line, QStringLiteral("f_hth"));
        const QVariant& orderLine = line.value(QStringLiteral("f_htdnxh"));
        // A line with no order number or no order line number came from no order and moves
        // nothing.
        if (order.isEmpty() || orderLine.isNull() || !orderLine.isValid())
            continue;
        // The order number is formatted as bill numbers are stored; a quantity f_gjsl of 10 with
        // sign -1 adds -10 to f_lxsl.
        db.Exec(QStringLiteral("update tbddcb set f_lxsl = f_lxsl + ? where f_djh=? and f_dnxh=?"),
                {sign * line.value(QStringLiteral("f_gjsl")).toDouble(), BillNumberText(order),
                 orderLine.toInt()});
    }
}

// A new bill's packet lacks the goods' whole-quantity control and the supplier's highest approved
// price; the line stores them as the master data holds them now, so that loading the bill and saving
// it back unchanged keeps the stored row. Looked up once per goods of the bill.
struct TMasterValues {
    // Supplier is the bill's f_gysbm, one for all lines, so each goods needs one lookup per bill.
    TSqliteDb& Db;
    QString Supplier;
    // Filled on first need for each goods; later lines of the same goods reuse the pair without
    // querying.
    QHash<QString, std::pair<QVariant, QVariant>> Known; // goods: f_xskz, f_zghdjj

    // The line's f_xskz and f_zghdjj as stored: its own, or the master data's where it has none.
    std::pair<QVariant, QVariant> Of(const THostRecord& line) {
        const QVariant& control = line.value(QStringLiteral("f_xskz"));
        const QVariant& ceiling = line.value(QStringLiteral("f_zghdjj"));
        // A line that carries both values, as a loaded and resaved bill does, needs no lookup.
        if (!control.isNull() && !ceiling.isNull())
            return {control, ceiling};
        const QString goods = text(line, QStringLiteral("f_spbm"));
        auto it = Known.find(goods);
        // Where the master data has no row, Rows.value(0).value(0) is an invalid QVariant, and
        // insertRow then leaves the column to its default.
        if (it == Known.end())
            it = Known.insert(
                goods, {Db.Query(QStringLiteral("select f_xskz from tbspda where f_spbm=?"), {goods})
                            .Rows.value(0)
                            .value(0),
                        Db.Query(QStringLiteral("select f_zghdjj from tbgysdz where f_gysbm=? and f_spbm=?"),
                                 {Supplier, goods})
                            .Rows.value(0)
                            .value(0)});
        // Each value is filled on its own: a line with its own f_xskz but no f_zghdjj keeps that
        // f_xskz and takes only f_zghdjj from the master data.
        return {control.isNull() ? it->first : control, ceiling.isNull() ? it->second : ceiling};
    }
};

// The columns of the period's bill tables, read once for a save of one or two bills.
struct TBillTables {
    // Read once per save and shared by every bill of that save.
    TTableColumns Header, Lines;
};

// On a period without tables both column lists come back empty.
TBillTables billTables(TSqliteDb& db, const QString& period) {
    return {tableColumns(db, MonthTable(period, HeaderSuffix)),
            tableColumns(db, MonthTable(period, LineSuffix))};
}

// The bill's number and type, which its header and each of its lines store.
std::optional<QVariant> billKey(const QString& column, const QString& number) {
    // Overrides whatever the packet holds in these columns, so the stored key is the number given
    // and BillType; insertRow passes lower-case names, which these comparisons expect.
    if (column == QLatin1String("f_djh"))
        return number;
    if (column == QLatin1String("f_gjlx"))
        return BillType;
    return std::nullopt;
}

// Stores one bill under its number: the header from its first line, the lines numbered from 0.
void storeBill(TSqliteDb& db, const TBillTables& tables, const QString& number, const THostRecords& lines,
               const QString& internalSupplier) {
    // The header takes every value from the first line, since TBillCheck has made the shared
    // fields equal on all lines.
    const THostRecord& first = lines.first();
    // f_dpgysbm first, because BillLines gives the stored f_nbgysbm back under that name; then the
    // packet's own f_nbgysbm, then the caller's fallback.
    QString supplier = text(first, QStringLiteral("f_dpgysbm"));
    if (supplier.isEmpty())
        supplier = text(first, QStringLiteral("f_nbgysbm"));
    if (supplier.isEmpty())
        supplier = internalSupplier;
    // Columns the packet lacks read as null from first.value and keep their defaults.
    insertRow(db, tables.Header, [&](const QString& column) -> QVariant {
        if (const auto key = billKey(column, number))
            return *key;
        if (column == QLatin1String("f_nbgysbm"))
            return supplier;
        return first.value(column);
    });
    // One cache per stored bill, for the bill's supplier.
    TMasterValues master{db, text(first, QStringLiteral("f_gysbm")), {}};
    // Every line stores the header's department, whatever the line carries.
    const QVariant& department = first.value(QStringLiteral("f_bmbm"));
    for (int i = 0; i < lines.size(); ++i) {
        const THostRecord& line = lines[i];
        const std::pair<QVariant, QVariant> stored = master.Of(line);
        insertRow(db, tables.Lines, [&](const QString& column) -> QVariant {
            if (const auto key = billKey(column, number))
                return *key;
            // Lines are renumbered from 0 in packet order; findBill, billStamp and BillLines read
            // them back in that order.
            if (column == QLatin1String("f_dnxh"))
                return i;
            if (column == QLatin1String("f_bmbm"))
                return department;
            if (column == QLatin1String("f_xskz"))
                return stored.first;
            if (column == QLatin1String("f_zghdjj"))
                return stored.second;
            return line.value(column);
        });
    }
}

// Sets the period's counter to the number just stored; NewBillNumber gives one above the counter
// and the stored bills, so it only grows here.
void useNumber(TSqliteDb& db, const QString& period, const QString& number) {
    db.Exec(QStringLiteral("insert or replace into tbDjxh (f_ny, f_gjlx, f_xh) values (?, ?, ?)"),
            {period, BillType, number.toLongLong()});
}

} // namespace

// The period is the command's first field; PacketRecords is given the fields a new bill must
// carry.
QString THostServer::Impl::SaveNewBill(const QByteArray& packet, const QStringList& command) {
    const QString period = CurrentPeriodOnly(Field(command, 0));
    const THostRecords lines = PacketRecords(packet, NewBillFields);
    // the checks too under the save's lock, taken once
    TTransaction transaction(Db);
    // Checks run inside the transaction, so the master data they see is the data the save writes
    // against.
    TBillCheck{Db, period}.Lines(lines, false);

    // With split bills on, the lines of goods class "0" and the others become two bills.
    QList<THostRecords> bills{lines};
    // With dztqy "1", lines of class "0" and the rest go to two bills; if either group is empty,
    // the packet stays one bill.
    if (SysParam(QStringLiteral("dztqy")) == QLatin1String("1")) {
        THostRecords first, second;
        for (const THostRecord& line : lines)
            (text(line, QStringLiteral("f_spfl")) == QLatin1String("0") ? first : second) << line;
        if (!first.isEmpty() && !second.isEmpty())
            bills = {first, second};
    }

    QStringList numbers;
    const TBillTables tables = billTables(Db, period);
    // Each bill's number is used before the next is asked for, so a split save of 3 and 2 lines
    // stores two consecutive numbers and returns them joined with a comma.
    for (const THostRecords& bill : bills) {
        const QString number = NewBillNumber(period);
        storeBill(Db, tables, number, bill, QString());
        useNumber(Db, period, number);
        numbers << number;
    }
    // Receipts are applied once over all lines, whichever bill each line went to.
    applyOrderReceipts(Db, lines, 1);
    transaction.Commit();
    return numbers.join(QLatin1Char(','));
}

namespace {

// A bill as stored: its header row and its lines in f_dnxh order.
struct TStoredBill {
    THostRecord Header;
    THostRecords Lines;
};

// An empty department matches any through the ?='' test; otherwise the header must belong to that
// department.
TStoredBill findBill(TSqliteDb& db, const QString& period, const QString& number, const QString& department) {
    TStoredBill bill;
    // A period without its header table reports the bill as not found rather than failing in SQL.
    const QString headers = MonthTable(period, HeaderSuffix);
    if (!db.TableExists(headers))
        throw EHostError(HostMsg::BillNotFound.arg(number));
    const TSqlResult h = db.Query(
        QStringLiteral("select * from %1 where f_gjlx=? and f_djh=? and (?='' or f_bmbm=?)").arg(headers),
        {BillType, number, department, department});
    if (h.Rows.isEmpty())
        throw EHostError(HostMsg::BillNotFound.arg(number));
    bill.Header = RecordsOfResult(h).first();
    const TSqlResult l =
        db.Query(QStringLiteral("select * from %1 where f_gjlx=? and f_djh=? order by f_dnxh")
                     .arg(MonthTable(period, LineSuffix)),
                 {BillType, number});
    bill.Lines = RecordsOfResult(l);
    return bill;
}

// Lines first, then the header, both selected by type and number.
void removeBill(TSqliteDb& db, const QString& period, const QString& number) {
    for (const QString& suffix : {LineSuffix, HeaderSuffix})
        db.Exec(QStringLiteral("delete from %1 where f_gjlx=? and f_djh=?").arg(MonthTable(period, suffix)),
                {BillType, number});
}

// Every stored value of the bill's header and lines, in a digest: equal exactly when the rows are.
QByteArray billStamp(TSqliteDb& db, const QString& period, const QString& number) {
    // Each cell is written with a type letter and a length prefix: integer 1 becomes "2:I1" and
    // text "1" becomes "2:S1", so values of other types or split otherwise never hash alike.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const TSqlResult& r) {
        for (const QVariantList& row : r.Rows) {
            // Marks each row start, so the same cells spread over rows in another way do not hash
            // alike.
            hash.addData(QByteArrayView("R"));
            for (const QVariant& v : row) {
                QByteArray cell;
                switch (v.typeId()) {
                case QMetaType::LongLong:
                    cell = 'I' + QByteArray::number(v.toLongLong());
                    break;
                case QMetaType::Double:
                    cell = 'F' + QByteArray::number(v.toDouble(), 'g', 17);
                    break;
                case QMetaType::QByteArray:
                    cell = 'B' + v.toByteArray().toHex();
                    break;
                default:
                    cell = v.isNull() ? QByteArray("N") : 'S' + v.toString().toUtf8();
                    break;
                }
                hash.addData(QByteArray::number(cell.size()) + ':' + cell);
            }
        }
    };
    // Header rows, then lines in f_dnxh order, so the same rows always hash in the same order.
    add(db.Query(
        QStringLiteral("select * from %1 where f_gjlx=? and f_djh=?").arg(MonthTable(period, HeaderSuffix)),
        {BillType, number}));
    add(db.Query(QStringLiteral("select * from %1 where f_gjlx=? and f_djh=? order by f_dnxh")
                     .arg(MonthTable(period, LineSuffix)),
                 {BillType, number}));
    return hash.result();
}

// One handed-out stamp per period, number and layout; the tab keeps the parts apart.
QString handedOutKey(const QString& period, const QString& number, const QString& layout) {
    return period + QLatin1Char('\t') + number + QLatin1Char('\t') + layout;
}

// The field names of a layout in one text, whatever their case and order.
QString layoutKey(QStringList fields) {
    // Lower-cased, deduplicated and sorted: "F_DJH, f_spbm, f_djh" becomes "f_djh,f_spbm".
    for (QString& f : fields)
        f = f.toLower();
    fields.removeDuplicates();
    fields.sort();
    return fields.join(QLatin1Char(','));
}

// Both order link fields must appear, in any case; one alone does not make an editing layout.
bool isEditingLayout(const QStringList& fields) {
    return std::all_of(EditingLayoutFields.begin(), EditingLayoutFields.end(),
                       [&](const QString& f) { return fields.contains(f, Qt::CaseInsensitive); });
}

} // namespace

// Refuses only where this period, number and layout have a recorded stamp that no longer matches
// the stored rows; with no record for them it passes.
void THostServer::Impl::RefuseChangedBill(const QString& period, const QString& number,
                                          const QString& layout) {
    const auto it = HandedOut.constFind(handedOutKey(period, number, layout));
    if (it != HandedOut.constEnd() && *it != billStamp(Db, period, number))
        throw EHostError(HostMsg::BillChangedSinceLoaded.arg(number));
}

// HandedOut keeps a stamp per layout; EditedBills is keyed by number alone, so the latest editing
// load of a number replaces an earlier one.
void THostServer::Impl::RememberHandedOut(const QString& period, const QString& number, const QString& layout,
                                          const QByteArray& stamp, bool forEditing) {
    HandedOut.insert(handedOutKey(period, number, layout), stamp);
    if (forEditing)
        EditedBills.insert(number, {period, stamp});
}

// Called up before the month turned, a bill is not the one this period keeps under its number.
THostServer::Impl::TEditedBill THostServer::Impl::CalledUpBill(const QString& period, const QString& number,
                                                               const QString& refusal) {
    // A bill never loaded in an editing layout is refused with the caller's message.
    const auto edited = EditedBills.constFind(number);
    if (edited == EditedBills.constEnd())
        throw EHostError(refusal.arg(number));
    // A bill loaded for editing in another period is refused with both periods named.
    if (edited->Period != period)
        throw EHostError(HostMsg::NotCurrentPeriod.arg(edited->Period, period));
    return *edited;
}

// The command's first field is the department and its second the bill number.
void THostServer::Impl::DeleteBill(const QStringList& command) {
    const QString period = Period();
    const QString number = BillNumberText(Field(command, 1));
    // What is checked is what is deleted: no other process writes in between.
    TTransaction transaction(Db);
    // Refused unless loaded for editing, still stored for this department, and stored exactly as
    // it was at that load.
    const TEditedBill edited = CalledUpBill(period, number, HostMsg::BillNotCalledUp);
    const TStoredBill bill = findBill(Db, period, number, Field(command, 0).trimmed());
    if (edited.Stamp != billStamp(Db, period, number))
        throw EHostError(HostMsg::BillChangedSinceLoaded.arg(number));
    // Receipts are taken back before the rows go, since they are read from the stored lines.
    applyOrderReceipts(Db, bill.Lines, -1);
    removeBill(Db, period, number);
    transaction.Commit();
}

// The lines are checked before the transaction; only the finding and replacing run under its lock.
void THostServer::Impl::SaveModifiedBill(const QByteArray& packet, const QStringList& command) {
    const QString period = CurrentPeriodOnly(Field(command, 0));
    const THostRecords lines = PacketRecords(packet, ChangedBillFields);
    TBillCheck{Db, period}.Lines(lines, true);
    // The number is read from the first line, which the check has made equal on every line.
    const QString number = BillNumberText(text(lines[0], QStringLiteral("f_djh")));

    // What is checked is what is replaced: no other process writes in between.
    TTransaction transaction(Db);
    CalledUpBill(period, number, HostMsg::BillNotCalledUpToSave);
    // Any department, so a bill whose department was changed in the packet is still found; a bill
    // no longer stored is refused here.
    const TStoredBill old = findBill(Db, period, number, QString());
    // The layout is the packet's own field set, so it is compared with the stamp given out for
    // that same layout.
    RefuseChangedBill(period, number, layoutKey(lines[0].keys()));
    // Old receipts are undone and old rows removed before the new ones are stored and applied.
    applyOrderReceipts(Db, old.Lines, -1);
    removeBill(Db, period, number);
    // The old header's f_nbgysbm is the fallback when the packet carries no internal supplier.
    storeBill(Db, billTables(Db, period), number, lines, text(old.Header, QStringLiteral("f_nbgysbm")));
    applyOrderReceipts(Db, lines, 1);
    // Stamped inside the transaction, so it matches exactly the rows committed.
    const QByteArray stamp = billStamp(Db, period, number);
    transaction.Commit();
    // The saver holds what was stored, so its next save or delete is not a stale one.
    RememberHandedOut(period, number, layoutKey(lines[0].keys()), stamp, true);
}

// ---- reading ------------------------------------------------------------------------------------

QString THostServer::Impl::NavigateBill(int kind, const QStringList& command) {
    // Command fields: period, department, current number, date.
    const QString period = ValidPeriod(Field(command, 0));
    const QString department = Field(command, 1).trimmed();
    const QString current = BillNumberText(Field(command, 2));
    const QString date = Field(command, 3).trimmed();
    const QString headers = MonthTable(period, HeaderSuffix);

    // An empty department matches all departments.
    QString where = QStringLiteral("f_gjlx=? and (?='' or f_bmbm=?)");
    QVariantList params{BillType, department, department};
    bool ascending = true;
    // First, last and last-of-month take the extreme number; prior and next with no current number
    // do the same.
    switch (kind) {
    case bqkFirstBill:
        break;
    case bqkLastBill:
    case bqkLastBillOfMonth:
        ascending = false;
        break;
    case bqkPriorBill:
        ascending = false;
        if (!current.isEmpty()) {
            where += QStringLiteral(" and f_djh<?");
            params << current;
        }
        break;
    case bqkNextBill:
        if (!current.isEmpty()) {
            where += QStringLiteral(" and f_djh>?");
            params << current;
        }
        break;
    case bqkFirstBillOfDate:
        if (!IsDateText(date))
            throw EHostError(HostMsg::BadDate.arg(date));
        where += QStringLiteral(" and f_rzrq=?");
        params << date;
        break;
    }
    // Checked after the switch, so a bad date is refused even where the month has no bills.
    if (!Db.TableExists(headers))
        return QStringLiteral("0");
    const TSqlResult r =
        Db.Query(QStringLiteral("select f_djh from %1 where %2 order by f_djh %3 limit 1")
                     .arg(headers, where, ascending ? QStringLiteral("asc") : QStringLiteral("desc")),
                 params);
    // "0" stands for no bill found.
    return r.Rows.isEmpty() ? QStringLiteral("0") : r.Rows[0].value(0).toString();
}

// The layout packet is used only for its field names, types and sizes; the answer is built with
// those fields.
QByteArray THostServer::Impl::BillLines(const QStringList& command, const QByteArray& layout) {
    const QString period = ValidPeriod(Field(command, 0));
    const QString department = Field(command, 1).trimmed();
    const QString number = BillNumberText(Field(command, 2));

    TClientDataSet answer;
    {
        TClientDataSet in;
        try {
            in.SetData(layout);
        } catch (const Exception& e) {
            throw EHostError(HostMsg::PacketUnreadable.arg(e.Message()));
        }
        // A layout with no fields is refused.
        if (in.FieldCount() == 0)
            throw EHostError(HostMsg::PacketUnreadable.arg(HostMsg::PacketNoFields));
        for (int i = 0; i < in.FieldCount(); ++i)
            answer.FieldDefs.Add(in.Fields(i)->FieldName(), in.Fields(i)->DataType(), in.Fields(i)->Size());
    }
    QStringList fields;
    for (int i = 0; i < answer.FieldDefs.Count(); ++i)
        fields << answer.FieldDefs[i].Name;

    const QString headers = MonthTable(period, HeaderSuffix);
    if (!Db.TableExists(headers))
        throw EHostError(HostMsg::BillNotFound.arg(number));
    // The lines and their stamp are of one state of the bill.
    TReadTransaction reading(Db);
    // Values the lines do not keep come from the master data.
    const TSqlResult r = Db.Query(
        QStringLiteral(
            "select zb.*, cb.*, zb.f_nbgysbm as f_dpgysbm, nb.f_csmc as f_nbgysmc,"
            " coalesce(cb.f_xskz, sp.f_xskz) as f_xskz, coalesce(cb.f_zghdjj, gd.f_zghdjj) as f_zghdjj,"
            " coalesce(cb.f_cskzbz, cs.f_kzbz) as f_cskzbz"
            " from %1 zb join %2 cb on cb.f_gjlx=zb.f_gjlx and cb.f_djh=zb.f_djh"
            " left join tbcsda nb on nb.f_csbm=zb.f_nbgysbm"
            " left join tbcsda cs on cs.f_csbm=zb.f_gysbm"
            " left join tbspda sp on sp.f_spbm=cb.f_spbm"
            " left join tbgysdz gd on gd.f_gysbm=zb.f_gysbm and gd.f_spbm=cb.f_spbm"
            " where zb.f_gjlx=? and zb.f_djh=? and (?='' or zb.f_bmbm=?) order by cb.f_dnxh")
            .arg(headers, MonthTable(period, LineSuffix)),
        {BillType, number, department, department});
    // No rows means no such bill for that department, or a header with no lines.
    if (r.Rows.isEmpty())
        throw EHostError(HostMsg::BillNotFound.arg(number));
    const QByteArray stamp = billStamp(Db, period, number);
    reading.End();
    // Remembered for editing only if the layout carries both order link fields.
    RememberHandedOut(period, number, layoutKey(fields), stamp, isEditingLayout(fields));

    answer.CreateDataSet();
    QStringList lowerFields;
    for (const QString& f : fields)
        lowerFields << f.toLower();
    for (const THostRecord& row : RecordsOfResult(r)) { // a later column of the same name wins
        QVariantList record;
        record.reserve(lowerFields.size());
        for (int i = 0; i < answer.FieldDefs.Count(); ++i)
            record << ValueForField(row.value(lowerFields[i]), answer.FieldDefs[i].DataType);
        answer.AppendRecord(record);
    }
    answer.MergeChangeLog();
    return answer.Data();
}

// Only the departments tbzybm links to the current Operator, ordered by code.
QByteArray THostServer::Impl::UserDepartments() {
    return PacketFromResult(Db.Query(QStringLiteral("select bm.f_bmbm, bm.f_bmmc from tbzybm zy"
                                                    " join tbbmda bm on bm.f_bmbm=zy.f_bmbm"
                                                    " where zy.f_zybm=? order by bm.f_bmbm"),
                                     {Operator}));
}

// An empty department gives an empty text; an unknown one throws; a department with no internal
// supplier code gives an empty text.
QString THostServer::Impl::InternalSupplier(const QStringList& command) {
    const QString department = Field(command, 1).trimmed();
    if (department.isEmpty())
        return QString();
    const TSqlResult r =
        Db.Query(QStringLiteral("select bm.f_nbgysbm, cs.f_csmc from tbbmda bm"
                                " left join tbcsda cs on cs.f_csbm=bm.f_nbgysbm where bm.f_bmbm=?"),
                 {department});
    if (r.Rows.isEmpty())
        throw EHostError(HostMsg::DepartmentUnknown.arg(department));
    const QString code = r.Rows[0].value(0).toString().trimmed();
    // The code and the supplier's name after a blank: code "A1" with name "X" gives "A1 X".
    return code.isEmpty() ? QString() : code + QLatin1Char(' ') + r.Rows[0].value(1).toString();
}

// Command fields: period, supplier, goods, month count, bill type.
QByteArray THostServer::Impl::GoodsHistory(const QStringList& command) {
    const QString period = ValidPeriod(Field(command, 0));
    bool ok = false;
    const int months = Field(command, 3).trimmed().toInt(&ok);
    // Anything not a whole number from 1 to MaxHistoryMonths is refused.
    if (!ok || months < 1 || months > MaxHistoryMonths)
        throw EHostError(HostMsg::BadMonths.arg(Field(command, 3)));
    QString type = Field(command, 4).trimmed();
    if (type.isEmpty())
        type = BillType;

    QStringList parts;
    QVariantList params;
    QString month = period;
    // Walks back from the period; a month without tables is skipped yet counts toward the months
    // asked.
    for (int i = 0; i < months; ++i, month = PreviousPeriod(month)) {
        if (!Db.TableExists(MonthTable(month, HeaderSuffix)))
            continue;
        // Priced, received lines only; the tax-inclusive price rounds f_gjdj*(1+f_sl/100) to 4
        // places, so 10 at 13 gives 11.3.
        parts
            << QStringLiteral(
                   "select zb.f_zdrq, zb.f_djh, cb.f_gjdj, round(cb.f_gjdj*(1+cb.f_sl/100.0), 4) as f_hsgjdj"
                   " from %1 zb join %2 cb on cb.f_gjlx=zb.f_gjlx and cb.f_djh=zb.f_djh"
                   " where zb.f_gjlx=? and zb.f_gysbm=? and cb.f_spbm=? and cb.f_gjsl>0 and cb.f_gjdj>0"
                   " and cb.f_zpbz<>'1'")
                   .arg(MonthTable(month, HeaderSuffix), MonthTable(month, LineSuffix));
        // Three parameters per part, in the order of that part's placeholders.
        params << type << Field(command, 1).trimmed() << Field(command, 2).trimmed();
    }
    // Where no month has tables, a query of the same columns and no rows keeps the answer's
    // fields.
    if (parts.isEmpty())
        parts << QStringLiteral("select '' as f_zdrq, '' as f_djh, 0.0 as f_gjdj, 0.0 as f_hsgjdj where 0");
    // All months in one result, newest f_zdrq first, then highest number.
    return PacketFromResult(Db.Query(QStringLiteral("select * from (%1) order by f_zdrq desc, f_djh desc")
                                         .arg(parts.join(QStringLiteral(" union all "))),
                                     params));
}
