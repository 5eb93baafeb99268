#pragma once
// The host's SQLite connection: statements with bound values, result sets, transactions, and the
// functions that the dialect adapter renames SQL Server and DB2 functions to.

#include "HostFile.h"
#include "PodVector.h"
#include "SysUtils.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failure of the host's database; the message is fit for an error list. Code is SQLite's extended
// result code when SQLite failed, else 0.
class EHostError : public Exception {
public:
    explicit EHostError(QString message, int code = 0) : Exception(std::move(message)), FCode(code) {}
    int Code() const { return FCode; }

private:
    int FCode;
};

// Another connection kept the file locked for longer than a statement waits for it.
class EHostBusy : public EHostError {
    using EHostError::EHostError;
};

// A failure of the file itself (full, unreadable, not writable); the message names the file.
class EHostFileError : public EHostError {
    using EHostError::EHostError;
};

// A log file beside the file that does not belong to it: the message says which, whose, and what to do.
class EHostLogRefused : public EHostFileError {
    using EHostFileError::EHostFileError;
};

struct TSqlColumn {
    QString Name;
    QString DeclType; // the declared type of a plain column reference, else empty
};

// Values are qint64, double, QString, QByteArray or a null QVariant.
struct TSqlResult {
    QList<TSqlColumn> Columns;
    QList<QVariantList> Rows;
    int ColumnIndex(const QString& name) const; // without regard to case; -1 when missing
    QVariant Value(int row, const QString& column) const;
};

// A result read column by column, for results handed on whole. Each column's cells are kept as the
// recordset gives them (see IRecordset::TColumn): integers, the bits of doubles, or texts (blobs read
// as UTF-8 text) as spans of Chars, with a null flag per cell.
struct TSqlColumnCells {
    enum TCellKind : quint8 { ckNull, ckInteger, ckFloat, ckText };
    TPodVector<qint64> Cells;
    TPodVector<quint8> Nulls; // 1 for SQL NULL
    TPodVector<char16_t> Chars;
    // The kind of every cell (whatever it says of a null one), kept only once the column holds values
    // of two kinds: until then Kind, the kind of all its values, says it.
    std::vector<quint8> Kinds;
    TCellKind Kind = ckNull;
    // What the column holds, noted while it is read.
    bool HasInteger = false, HasLargeInteger = false, HasFloat = false, HasText = false;

    TCellKind KindAt(size_t row) const {
        return Nulls[row] ? ckNull : Kinds.empty() ? Kind : TCellKind(Kinds[row]);
    }
    // Notes the kind of the value of the row just added (not null).
    void NoteKind(TCellKind kind, size_t row) {
        if (Kinds.empty() && kind == Kind)
            return;
        NoteOtherKind(kind, row);
    }
    void NoteOtherKind(TCellKind kind, size_t row);
};
struct TSqlColumns {
    QList<TSqlColumn> Columns;
    std::vector<TSqlColumnCells> Cells; // one per column
    qsizetype Rows = 0;
};

class TSqliteDb {
public:
    // Opens an existing file, or creates it when create is set; raises EHostError. A file the host
    // writes is kept in SQLite's write-ahead-log mode, so that readers and a writer work side by side.
    // A file the host cannot save into (the file, or the log's files beside it, not writable by this
    // user) is opened for reading, making nothing beside it: every change is then refused, saying why
    // (see THostFile).
    TSqliteDb(const QString& path, bool create);
    // Closes without a word; Close tells what went wrong.
    ~TSqliteDb();
    // Closes the connection, folding into the file what of the log no other host still reads, without
    // waiting for anyone: the rest stays in the log, which a later end folds in. Raises EHostFileError
    // when the fold fails: the file is then whole only with its log, and the next host reads both.
    void Close();

    // How long a statement waits for another connection's lock.
    static constexpr int BusyTimeoutMs = 5000;
    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    // Runs a script of several statements without results.
    void ExecScript(const QString& sql);
    // The schema, in memory, of the empty tables that stand in for tables a file opened for reading
    // lacks; searched after the file's own, whose table of the same name comes first.
    static constexpr const char* StandInSchema = "standin";
    // Runs a script that makes tables in that schema, on a file opened for reading.
    void ExecStandInScript(const QString& sql);
    // Runs one statement of the host's own with values bound to its "?" in order; raises EHostError.
    // The statement is kept prepared for the next call with the same text.
    TSqlResult Query(const QString& sql, const QVariantList& params = {});
    void Exec(const QString& sql, const QVariantList& params = {}) { Query(sql, params); }
    // The first value of the first row of such a statement, a null variant when there is no row.
    QVariant QueryValue(const QString& sql, const QVariantList& params = {});
    // Runs one statement that must not change the database (a SELECT); raises EHostError. Kept
    // prepared too: a bill's checks send the same texts line after line.
    TSqlResult ReadOnlyQuery(const QString& sql);
    // The same, read column by column.
    TSqlColumns ReadOnlyColumns(const QString& sql);
    bool TableExists(const QString& name);
    bool IsReadOnly() const { return FReadOnly; }
    const QString& Path() const { return FPath; }
    // Whether the call that has just read this file (and failed with `failure`, an SQLite result code, or
    // 0) runs again: read without the writers' locks while the file or its log files changed, or failed
    // at another host's open or end (see THostFile). The read is ended, and the next opens the file anew.
    TReadRuns::TAfter ReadAgain(TReadRuns& runs, int failure);

    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Changes whenever the stored data may have changed: another connection's commit (SQLite's data
    // version) or a row this connection changed. Within a transaction, as of its snapshot.
    std::pair<qint64, qint64> ChangeStamp();

    // How many times a statement has been parsed on the connection, SQLite's own parsing again of a
    // kept statement included.
    qint64 PrepareCount() const;

    // Ends the read transactions that calls of this thread left open for the next (see
    // TReadTransaction::Linger).
    static void EndLingeringReads();

private:
    friend class TReadTransaction;
    void Open(bool create);
    void OpenOnce(bool create);
    void FollowTheFile();
    void EnsureOpen();
    void Reopen();
    void TurnToWriteAheadLog();
    void EndLingeringRead();
    struct TStatement;
    TStatement Prepare(const QString& sql, bool readOnly);
    using TKept = std::unordered_map<QString, sqlite3_stmt*, TTextHash>;
    sqlite3_stmt* KeptStatement(const QString& sql, bool readOnly);
    template <class F> auto WithKept(const QString& sql, const QVariantList& params, bool readOnly, F read);
    void FinalizeKept(TKept& kept);
    TSqlResult ReadResult(sqlite3_stmt* st);
    TSqlColumns ReadColumns(sqlite3_stmt* st);
    static int Authorize(void* db, int action, const char*, const char*, const char*, const char*);
    void RefuseWrite() const; // raises EHostError when the file is read-only
    sqlite3* FDb = nullptr;
    QString FPath;
    bool FReadOnly = false;
    bool FStandIn = false; // the stand-in schema is attached
    QStringList FStandInScripts;
    THostFile FFile;      // how the file is opened for this user
    bool FReopen = false; // a call is read again on the file opened anew
    qint64 FOpens = 0;
    // The authorizer stays installed: installing one discards the plans of every prepared statement.
    bool FReadingOnly = false; // while a statement that may only read is prepared
    bool FRefused = false;
    // The host's own texts run again and again (a parameter on every call, a bill's lines), and so do
    // a module's queries; each is reset after use, so none holds a transaction open between calls.
    // The two are kept apart: the module's are prepared under the read-only rule.
    TKept FKept;
    TKept FKeptReading;
    qint64 FPrepareCount = 0; // kept statements' own count once they are finalized
    // A read transaction left open by TReadTransaction::Linger, and since when it is open.
    bool FLingering = false;
    QElapsedTimer FReadingSince;
    // Which read transaction TReadTransaction began is open (0: none), and the data version read in
    // it: within one, no other connection's commit shows, so the version is read once.
    qint64 FReadSerial = 0, FReadSerials = 0;
    qint64 FVersion = 0, FVersionSerial = 0;
};

// A read transaction: the statements inside see one state of the file, as it stood at the first of
// them. Another connection commits beside it; that shows from the next transaction on. Ends on
// destruction, or earlier by End.
//
// With Linger the transaction stays open for the next one on the connection, so that the calls of
// one burst (a bill's line checks) read one state and begin reading once: it ends when the thread's
// event loop next runs, before any write of a connection of this thread, or at the next transaction
// once it has been open for LingerLimitMs, which bounds how old a state it reads.
class TReadTransaction {
public:
    enum TEnd { Commit, Linger };
    static constexpr qint64 LingerLimitMs = 100;
    explicit TReadTransaction(TSqliteDb& db, TEnd end = Commit);
    ~TReadTransaction() { End(); }
    TReadTransaction(const TReadTransaction&) = delete;
    TReadTransaction& operator=(const TReadTransaction&) = delete;
    void End();

private:
    TSqliteDb& FDb;
    TEnd FEnd;
    bool FOpen = false;
};

// Rolls back unless committed.
class TTransaction {
public:
    explicit TTransaction(TSqliteDb& db) : FDb(db) { FDb.Begin(); }
    ~TTransaction();
    void Commit();

private:
    TSqliteDb& FDb;
    bool FDone = false;
};
