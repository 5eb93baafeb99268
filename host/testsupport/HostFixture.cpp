/*
 * Builds a sample database for one day in a temporary folder of its own and gives host tests
 * helpers on it: a second connection opened on first use, a one-value count query, a write made
 * from another thread, and wrappers around IDispatch::Invoke. Call packs the arguments into
 * dispatch arguments, marks one slot as by reference, and after Invoke reads that slot back as the
 * call's output.
 */
#include "HostFixture.h"

#include "SysUtils.h"

#include <thread>

TSampleHost::TSampleHost(const QDate& day) {
    // FDir is a member and so is made before this body runs; when it could not make its folder,
    // the constructor throws before any path is built on it.
    if (!FDir.isValid())
        throw Exception(QStringLiteral("no temporary folder for the sample database"));
    FPath = FDir.filePath(QStringLiteral("sample.db"));
    CreateSampleDatabase(FPath, day);
}

bool WriteFromAnotherThread(const QString& path, const QString& sql, int busyMs) {
    bool written = false;
    // The lambda captures `written` by reference, and join() ends the thread before the flag is
    // read, so the flag holds the thread's outcome. A busy_timeout of busyMs makes that connection
    // wait that long for the file's lock, and an EHostError from the change leaves the flag false.
    std::thread([&] {
        TSqliteDb other(path, false);
        other.ExecScript(QStringLiteral("pragma busy_timeout = %1").arg(busyMs));
        try {
            other.Exec(sql);
            written = true;
        } catch (const EHostError&) {
        }
    }).join();
    return written;
}

void HostFixture::SetUp() {}

TSqliteDb& HostFixture::Db() {
    // Opened on first use; after CloseDb() resets it, the next call opens a fresh connection.
    if (!FDb)
        FDb = std::make_unique<TSqliteDb>(Path, false);
    return *FDb;
}

int HostFixture::Count(const QString& sql, const QVariantList& params) {
    // The first column of the first row of the result, read as an int.
    return Db().Query(sql, params).Rows.value(0).value(0).toInt();
}

TCall Call(IDispatch* server, DISPID id, const QVariantList& args, int byRefSlot) {
    TDispArgs dispArgs;
    for (int i = 0; i < args.size(); ++i)
        dispArgs << TDispArg{args[i], i == byRefSlot};
    TCall call;
    QVariant result;
    TExcepInfo info;
    // Out comes from dispArgs as it stands after Invoke, so the server's change to the
    // by-reference argument is what the caller sees; with byRefSlot -1 the Invoke result is used
    // instead.
    call.Hr = server->Invoke(id, dispArgs, &result, &info);
    call.Ok = result.toBool();
    if (byRefSlot >= 0 && byRefSlot < dispArgs.size())
        call.Out = dispArgs[byRefSlot].Value;
    else
        call.Out = result;
    return call;
}

TCall QueryBill(IDispatch* server, int kind, const QString& command, const QVariant& in) {
    // The arguments go as {kind, in, command} with slot 1 by reference, so Out holds `in` as the
    // server left it.
    return Call(server, CoorDisp::QueryBill, {kind, in, command}, 1);
}

TCall SaveBill(IDispatch* server, int kind, const QString& command, const QVariant& packet) {
    return Call(server, CoorDisp::SaveBill, {kind, packet, command}, 1);
}

QString Tabs(const QStringList& fields) {
    // For example {"a", "b"} gives "a", then CommandFieldSeparator, then "b".
    return fields.join(QChar(CommandFieldSeparator));
}
