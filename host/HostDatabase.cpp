#include "HostDatabase.h"

#include "HostMessages.h"
#include "SqlDialect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The connections of this thread whose read transaction lingers, and whether their end waits in the
// event loop's queue.
thread_local std::vector<TSqliteDb*> lingeringReads;
thread_local bool lingeringEndQueued = false;

QString lastError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A statement's failure with SQLite's message. A failure of the file itself (busy, full, unreadable,
// not writable) names the file, so that the clerk knows which one.
[[noreturn]] void raiseFailure(const QString& path, int rc, const QString& why) {
    if (QString refused = THostFile::TakeRefusal(); !refused.isEmpty())
        throw EHostLogRefused(refused, rc);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
        throw EHostBusy(HostMsg::DatabaseBusy.arg(path), rc);
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
        throw EHostFileError(HostMsg::DatabaseFileFailed.arg(path, why), rc);
    default:
        throw EHostError(HostMsg::SqlFailed.arg(why), rc);
    }
}

[[noreturn]] void raiseFailure(const QString& path, sqlite3* db, int rc) {
    raiseFailure(path, rc, lastError(db));
}

void execScript(const QString& path, sqlite3* db, const QByteArray& sql) {
    char* err = nullptr;
    if (const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(err);
        sqlite3_free(err);
        raiseFailure(path, rc, why);
    }
}

QString argText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// len(s): characters without the trailing blanks, as SQL Server counts them.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = argText(argv[0]);
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    sqlite3_result_int64(ctx, n);
}

void fnSide(sqlite3_context* ctx, sqlite3_value** argv, bool left) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(argv[0]);
    const qint64 n = qMax<qint64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, left ? s.left(n) : s.right(n));
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    fnSide(ctx, argv, true);
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    fnSide(ctx, argv, false);
}

QVariant columnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                 sqlite3_column_bytes(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QVariant();
    }
}

void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// While a module query is prepared: reading only. Pragmas, transactions, savepoints, attaching and
// every change are refused, whatever SQLite's read-only flag says of them.
bool readingOnly(int action) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return true;
    default:
        return false;
    }
}

bool onlyBlanks(const char* tail) {
    for (; tail && *tail; ++tail)
        if (!QChar::isSpace(uchar(*tail)) && *tail != ';')
            return false;
    return true;
}

} // namespace

int TSqlResult::ColumnIndex(const QString& name) const {
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TSqlResult::Value(int row, const QString& column) const {
    const int c = ColumnIndex(column);
    return c < 0 || row < 0 || row >= Rows.size() ? QVariant() : Rows[row][c];
}

TSqliteDb::TSqliteDb(const QString& path, bool create) : FPath(path), FFile(path) {
    Open(create);
}

// A reader's open meets another host opening or ending the file now and then (the log's index being built
// again, the log files removed): it opens again, as a call is read again.
void TSqliteDb::Open(bool create) {
    TReadRuns runs;
    for (;;) {
        try {
            OpenOnce(create);
            return;
        } catch (const EHostError& e) {
            if (runs.After(false, FFile.Passing(e.Code())) != TReadRuns::arAgain)
                throw;
        }
    }
}

void TSqliteDb::OpenOnce(bool create) {
    const THostFile::TOpening opening = FFile.Look(create);
    ++FOpens;
    const int rc = sqlite3_open_v2(opening.Name.constData(), &FDb, opening.Flags, opening.Vfs);
    if (rc != SQLITE_OK) {
        const QString why = FDb ? lastError(FDb) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(FDb);
        FDb = nullptr;
        if (QString refused = THostFile::TakeRefusal(); !refused.isEmpty())
            throw EHostLogRefused(refused, rc);
        throw EHostError(HostMsg::DatabaseOpenFailed.arg(FPath, why), rc);
    }
    try {
        // A file read only is opened read only, not the connection: it makes stand-in tables in memory.
        FReadOnly = !FFile.Writes() || sqlite3_db_readonly(FDb, "main") == 1;
        // failures carry SQLite's extended codes: whether a reader's failure passes depends on them
        sqlite3_extended_result_codes(FDb, 1);
        sqlite3_busy_timeout(FDb, BusyTimeoutMs);
        struct Fn {
            const char* Name;
            int Args;
            void (*Impl)(sqlite3_context*, int, sqlite3_value**);
        };
        for (const Fn& f : {Fn{SqlFnLen, 1, fnLen}, Fn{SqlFnLeft, 2, fnLeft}, Fn{SqlFnRight, 2, fnRight}})
            sqlite3_create_function_v2(FDb, f.Name, f.Args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       f.Impl, nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(FDb, Authorize, this);
        Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // The first read, where a log file that does not belong to the file is refused, and a reader meets
        // another host's open or end; any other fault (a file that is no database) is told by the host's
        // first statement.
        const auto firstRead = [this](const char* sql) {
            try {
                execScript(FPath, FDb, sql);
            } catch (const EHostLogRefused&) {
                throw;
            } catch (const EHostError& e) {
                if (FFile.Passing(e.Code()))
                    throw;
            }
        };
        if (!FReadOnly) {
            // The log files stay beside the file when the host ends: a reader of another user always finds
            // them to read through, and a user of the file's group may write them.
            int persist = 1;
            sqlite3_file_control(FDb, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
            sqlite3_exec(FDb,
                         QByteArray("PRAGMA journal_size_limit = " + QByteArray::number(THostFile::LogLimit))
                             .constData(),
                         nullptr, nullptr, nullptr);
            TurnToWriteAheadLog();
            firstRead("PRAGMA schema_version");
            FFile.SettleLogFiles();
        } else {
            firstRead("select count(*) from sqlite_master");
        }
    } catch (...) {
        try {
            Close();
        } catch (const EHostError&) {
            // what stopped the opening is told
        }
        throw;
    }
}

// A connection that failed to open again (its file away for a moment) opens at the next call.
void TSqliteDb::EnsureOpen() {
    if (!FDb)
        Reopen();
}

void TSqliteDb::Reopen() {
    Close();
    Open(false);
    for (const QString& sql : std::exchange(FStandInScripts, {}))
        ExecStandInScript(sql);
}

// A save waits on no reader and no reader on a save. A file in rollback-journal mode is turned over
// once; a file that cannot be turned over for another reason is left as it is, and its first statement
// meets the fault.
void TSqliteDb::TurnToWriteAheadLog() {
    // Turning over takes the file's exclusive lock from the read lock the statement holds, which SQLite
    // does not wait for while another process holds the write lock; waited for here as a save waits.
    QDeadlineTimer deadline(BusyTimeoutMs);
    for (;;) {
        try {
            execScript(FPath, FDb, "PRAGMA journal_mode = WAL");
            return;
        } catch (const EHostBusy&) {
            if (deadline.hasExpired())
                throw;
            QThread::msleep(20);
        } catch (const EHostLogRefused&) {
            throw;
        } catch (const EHostError&) {
            return;
        }
    }
}

int TSqliteDb::Authorize(void* db, int action, const char*, const char*, const char*, const char*) {
    TSqliteDb* self = static_cast<TSqliteDb*>(db);
    if (!self->FReadingOnly || readingOnly(action))
        return SQLITE_OK;
    self->FRefused = true;
    return SQLITE_DENY;
}

TSqliteDb::~TSqliteDb() {
    try {
        Close();
    } catch (const EHostError&) {
        // told by whoever closes it on purpose
    }
}

void TSqliteDb::Close() {
    if (!FDb)
        return;
    // this thread's reads end first: the fold waits for every reader
    if (!FReadOnly)
        EndLingeringReads();
    EndLingeringRead();
    // a connection with statements left open would not close
    FinalizeKept(FKept);
    FinalizeKept(FKeptReading);
    // What of the log no other host still reads is folded into the file as the host ends, and the log
    // emptied when nobody reads it, without waiting for anyone: another user's long read would hold every
    // end. The rest stays in the log, a part of the file until a later end folds it in. SQLite's own fold
    // at the last close says nothing when it fails: done here, so that a failure is told.
    QString failed;
    if (!FReadOnly) {
        sqlite3_busy_timeout(FDb, 0);
        const int rc = sqlite3_wal_checkpoint_v2(FDb, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            failed = lastError(FDb);
    }
    sqlite3_close(FDb);
    FDb = nullptr;
    FStandIn = false;
    if (!failed.isEmpty())
        throw EHostFileError(HostMsg::LogNotFolded.arg(FPath, failed, FPath + QStringLiteral("-wal")));
}

void TSqliteDb::RefuseWrite() const {
    if (FReadOnly)
        throw EHostError(FFile.ReadOnlyMessage().isEmpty() ? HostMsg::DatabaseReadOnly.arg(FPath)
                                                           : FFile.ReadOnlyMessage());
}

void TSqliteDb::ExecScript(const QString& sql) {
    RefuseWrite();
    EndLingeringReads();
    EnsureOpen();
    execScript(FPath, FDb, sql.toUtf8());
}

void TSqliteDb::ExecStandInScript(const QString& sql) {
    EndLingeringReads();
    EnsureOpen();
    if (!FStandIn) {
        execScript(FPath, FDb, QByteArrayLiteral("ATTACH ':memory:' AS ") + StandInSchema);
        FStandIn = true;
    }
    execScript(FPath, FDb, sql.toUtf8());
    FStandInScripts << sql;
}

// A file read for another user's host is opened again before a read once it is not the file it was (put
// back from a backup, its log files made or removed), or, read without locks, once it or its log files have
// changed: a host that came to write it meanwhile is then read through its log files. A read through them
// lets a log grown large be emptied first.
void TSqliteDb::FollowTheFile() {
    if (InTransaction())
        return;
    if (!FDb || FReopen || (!FFile.Writes() && FFile.Moved())) {
        FReopen = false;
        Reopen();
    }
    FFile.LetTheLogEmpty();
}

TReadRuns::TAfter TSqliteDb::ReadAgain(TReadRuns& runs, int failure) {
    const bool unlocked =
        FFile.Access() == THostFile::faReadAsItLies || FFile.Access() == THostFile::faReadCopy;
    const TReadRuns::TAfter after =
        runs.After(FDb && unlocked && FFile.Moved(), failure != 0 && FFile.Passing(failure));
    if (after == TReadRuns::arAgain) {
        EndLingeringRead();
        FReopen = true;
    }
    return after;
}

struct TSqliteDb::TStatement {
    sqlite3_stmt* S = nullptr;
    explicit TStatement(sqlite3_stmt* s) : S(s) {}
    TStatement(TStatement&& other) noexcept : S(std::exchange(other.S, nullptr)) {}
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    ~TStatement() { sqlite3_finalize(S); }
};

TSqliteDb::TStatement TSqliteDb::Prepare(const QString& sql, bool readOnly) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    FReadingOnly = readOnly;
    FRefused = false;
    const int prepared = sqlite3_prepare_v2(FDb, utf8.constData(), int(utf8.size()), &st, &tail);
    ++FPrepareCount;
    FReadingOnly = false;
    TStatement guard(st);
    if (FRefused)
        throw EHostError(HostMsg::SqlNotAQuery);
    if (prepared != SQLITE_OK)
        raiseFailure(FPath, FDb, prepared);
    if (!st)
        throw EHostError(HostMsg::SqlEmpty);
    if (readOnly && (!sqlite3_stmt_readonly(st) || sqlite3_stmt_isexplain(st) || !onlyBlanks(tail)))
        throw EHostError(HostMsg::SqlNotAQuery);
    if (!sqlite3_stmt_readonly(st))
        RefuseWrite();
    return guard;
}

namespace {

// Kept texts of each kind: the host's own are a few dozen at most (month tables, the column sets of a
// bill's lines); a module's that vary line by line fill theirs, which then starts again.
constexpr qsizetype MaxKeptStatements = 64;

} // namespace

sqlite3_stmt* TSqliteDb::KeptStatement(const QString& sql, bool readOnly) {
    EnsureOpen();
    TKept& kept = readOnly ? FKeptReading : FKept;
    if (const auto found = kept.find(sql); found != kept.end())
        return found->second;
    TStatement fresh = Prepare(sql, readOnly);
    if (qsizetype(kept.size()) >= MaxKeptStatements)
        FinalizeKept(kept);
    return kept.emplace(sql, std::exchange(fresh.S, nullptr)).first->second;
}

void TSqliteDb::FinalizeKept(TKept& kept) {
    for (const auto& [text, st] : kept) {
        FPrepareCount += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        sqlite3_finalize(st);
    }
    kept.clear();
}

qint64 TSqliteDb::PrepareCount() const {
    qint64 count = FPrepareCount;
    for (const TKept* kept : {&FKept, &FKeptReading})
        for (const auto& [text, st] : *kept)
            count += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    return count;
}

// Runs `read` on the kept statement of the text with the values bound, then leaves it reset.
template <class F>
auto TSqliteDb::WithKept(const QString& sql, const QVariantList& params, bool readOnly, F read) {
    sqlite3_stmt* st = KeptStatement(sql, readOnly);
    // a lingering read of this thread would read on from before the write, and its own connection
    // cannot write from a state another connection has committed over
    if (!lingeringReads.empty() && !sqlite3_stmt_readonly(st))
        EndLingeringReads();
    const auto done = qScopeGuard([st] {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    });
    for (int i = 0; i < params.size(); ++i)
        bindValue(st, i + 1, params[i]);
    return read(st);
}

TSqlResult TSqliteDb::Query(const QString& sql, const QVariantList& params) {
    return WithKept(sql, params, false, [this](sqlite3_stmt* st) { return ReadResult(st); });
}

QVariant TSqliteDb::QueryValue(const QString& sql, const QVariantList& params) {
    return WithKept(sql, params, false, [this](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            raiseFailure(FPath, FDb, rc);
        return rc == SQLITE_ROW && sqlite3_column_count(st) > 0 ? columnValue(st, 0) : QVariant();
    });
}

TSqlResult TSqliteDb::ReadOnlyQuery(const QString& sql) {
    return WithKept(sql, {}, true, [this](sqlite3_stmt* st) { return ReadResult(st); });
}

namespace {

QList<TSqlColumn> resultColumns(sqlite3_stmt* st) {
    QList<TSqlColumn> columns;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(st, i);
        columns << TSqlColumn{QString::fromUtf8(sqlite3_column_name(st, i)),
                              decl ? QString::fromUtf8(decl) : QString()};
    }
    return columns;
}

// Steps through the statement: `begin` with its columns, then `row` on each row; raises EHostError.
template <class TBegin, class TRow>
void stepRows(const QString& path, sqlite3* db, sqlite3_stmt* st, TBegin begin, TRow row) {
    for (bool begun = false;;) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            raiseFailure(path, db, rc);
        // a kept statement is prepared again on its first step after the schema changed
        if (!begun) {
            begin(resultColumns(st));
            begun = true;
        }
        if (rc == SQLITE_DONE)
            return;
        row();
    }
}

} // namespace

TSqlResult TSqliteDb::ReadResult(sqlite3_stmt* st) {
    TSqlResult result;
    stepRows(
        FPath, FDb, st, [&result](QList<TSqlColumn> columns) { result.Columns = std::move(columns); },
        [&] {
            const int n = int(result.Columns.size());
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << columnValue(st, i);
            result.Rows << row;
        });
    return result;
}

TSqlColumns TSqliteDb::ReadOnlyColumns(const QString& sql) {
    return WithKept(sql, {}, true, [this](sqlite3_stmt* st) { return ReadColumns(st); });
}

void TSqlColumnCells::NoteOtherKind(TCellKind kind, size_t row) {
    if (Kinds.empty() && Kind == ckNull) {
        Kind = kind;
        return;
    }
    if (Kinds.empty()) // a second kind: from now on each cell's own
        Kinds.assign(row, Kind);
    Kinds.push_back(kind);
}

TSqlColumns TSqliteDb::ReadColumns(sqlite3_stmt* st) {
    TSqlColumns result;
    // Texts as QString::fromUtf8 reads them, straight into the column's characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // A text that repeats the one above it (the head of a bill on each of its lines) shares its
    // characters instead of being decoded and stored again.
    struct TLastText {
        std::string Bytes;
        qint64 Cell = -1;
    };
    std::vector<TLastText> last;
    // The row count is known only at the end. Growing each column's array as rows come copies it
    // again and again into fresh pages; instead the cells and null flags of the first rows are read
    // into blocks of a fixed size, which the heap hands out again query after query, and each column
    // is made of its blocks once, in one array of its exact size. A result larger than the blocks
    // take (joining them would hold it twice) is joined into mapped pages, which grow without a copy.
    // A column without a value keeps no cells: they are zeros that take no memory.
    constexpr qsizetype BlockRows = 8192;
    constexpr qsizetype BlockedRows = 32 * BlockRows;
    struct TBlocks {
        std::vector<TPodVector<qint64>> Cells;
        std::vector<TPodVector<quint8>> Nulls;
    };
    std::vector<TBlocks> blocks;
    const auto joinBlocks = [&](bool mapped) {
        const size_t capacity = size_t(mapped ? 2 * result.Rows : result.Rows);
        for (size_t i = 0; i < blocks.size(); ++i) {
            TBlocks& done = blocks[i];
            if (done.Cells.empty())
                continue;
            TSqlColumnCells& c = result.Cells[i];
            done.Cells.push_back(std::move(c.Cells));
            done.Nulls.push_back(std::move(c.Nulls));
            c.Cells = mapped ? TPodVector<qint64>::Mapped(capacity) : TPodVector<qint64>();
            c.Nulls = mapped ? TPodVector<quint8>::Mapped(capacity) : TPodVector<quint8>();
            if (c.Kind != TSqlColumnCells::ckNull)
                c.Cells.reserve(capacity);
            c.Nulls.reserve(capacity);
            for (size_t b = 0; b < done.Cells.size(); ++b) {
                c.Cells.append(done.Cells[b].begin(), done.Cells[b].end());
                c.Nulls.append(done.Nulls[b].begin(), done.Nulls[b].end());
                done.Cells[b] = TPodVector<qint64>();
                done.Nulls[b] = TPodVector<quint8>();
            }
            done = TBlocks();
            if (mapped) {
                TPodVector<char16_t> chars = TPodVector<char16_t>::Mapped(2 * c.Chars.size() + BlockRows);
                chars.append(c.Chars.begin(), c.Chars.end());
                c.Chars = std::move(chars);
            }
        }
#ifdef __GLIBC__
        // The heap keeps the pages of the blocks freed between blocks still held: handed back now.
        if (mapped)
            malloc_trim(0);
#endif
    };
    // The cells of a column's rows so far, all null, once its first value comes.
    const auto startCells = [&](size_t i) {
        TBlocks& done = blocks[i];
        for (size_t b = 0; b < done.Cells.size(); ++b)
            done.Cells[b].assign(done.Nulls[b].size(), 0);
        result.Cells[i].Cells.assign(result.Cells[i].Nulls.size(), 0);
    };
    int n = 0;
    const auto begin = [&](QList<TSqlColumn> columns) {
        result.Columns = std::move(columns);
        n = int(result.Columns.size());
        result.Cells.resize(size_t(n));
        last.resize(size_t(n));
        blocks.resize(size_t(n));
    };
    stepRows(FPath, FDb, st, begin, [&] {
        if (result.Rows == BlockedRows)
            joinBlocks(true);
        else if (result.Rows < BlockedRows && result.Rows % BlockRows == 0)
            for (int i = 0; i < n; ++i) {
                TSqlColumnCells& c = result.Cells[size_t(i)];
                if (result.Rows > 0) {
                    blocks[size_t(i)].Cells.push_back(std::move(c.Cells));
                    blocks[size_t(i)].Nulls.push_back(std::move(c.Nulls));
                }
                c.Cells = TPodVector<qint64>();
                c.Nulls = TPodVector<quint8>();
                // the first block grows to its size: most results are a row or a few
                if (result.Rows > 0) {
                    if (c.Kind != TSqlColumnCells::ckNull)
                        c.Cells.reserve(BlockRows);
                    c.Nulls.reserve(BlockRows);
                }
            }
        for (int i = 0; i < n; ++i) {
            TSqlColumnCells& c = result.Cells[size_t(i)];
            // the cell read through its value: the connection is used by this thread alone
            sqlite3_value* value = sqlite3_column_value(st, i);
            const int type = sqlite3_value_type(value);
            if (c.Kind == TSqlColumnCells::ckNull && type != SQLITE_NULL)
                startCells(size_t(i));
            switch (type) {
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_value_int64(value);
                c.Cells.push_back(v);
                c.Nulls.push_back(0);
                c.NoteKind(TSqlColumnCells::ckInteger, size_t(result.Rows));
                c.HasInteger = true;
                if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
                    c.HasLargeInteger = true;
                break;
            }
            case SQLITE_FLOAT:
                c.Cells.push_back(std::bit_cast<qint64>(sqlite3_value_double(value)));
                c.Nulls.push_back(0);
                c.NoteKind(TSqlColumnCells::ckFloat, size_t(result.Rows));
                c.HasFloat = true;
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const char* bytes = type == SQLITE_BLOB
                                        ? static_cast<const char*>(sqlite3_value_blob(value))
                                        : reinterpret_cast<const char*>(sqlite3_value_text(value));
                const int size = sqlite3_value_bytes(value);
                TLastText& above = last[size_t(i)];
                if (size > 0 && above.Cell >= 0 && std::string_view(bytes, size_t(size)) == above.Bytes) {
                    c.Cells.push_back(above.Cell);
                    c.Nulls.push_back(0);
                    c.NoteKind(TSqlColumnCells::ckText, size_t(result.Rows));
                    break;
                }
                const size_t offset = c.Chars.size();
                // most texts are codes and numbers: ASCII widens as it stands
                int ascii = 0;
                while (ascii < size && uchar(bytes[ascii]) < 0x80)
                    ++ascii;
                qsizetype length = size;
                if (ascii == size) {
                    c.Chars.append(bytes, bytes + size);
                } else {
                    c.Chars.resize(offset + size_t(utf8.requiredSpace(size)));
                    QChar* start = reinterpret_cast<QChar*>(c.Chars.data() + offset);
                    length = utf8.appendToBuffer(start, QByteArrayView(bytes, size)) - start;
                    c.Chars.resize(offset + size_t(length));
                }
                if (c.Chars.size() > 0xffffffffu)
                    throw EHostError(HostMsg::ResultTooLarge);
                above.Cell = qint64((quint64(length) << 32) | quint64(offset));
                above.Bytes.assign(bytes, size_t(size));
                c.Cells.push_back(above.Cell);
                c.Nulls.push_back(0);
                c.NoteKind(TSqlColumnCells::ckText, size_t(result.Rows));
                c.HasText = true;
                break;
            }
            default:
                if (c.Kind != TSqlColumnCells::ckNull)
                    c.Cells.push_back(0);
                c.Nulls.push_back(1);
                if (!c.Kinds.empty())
                    c.Kinds.push_back(TSqlColumnCells::ckNull);
                break;
            }
        }
        ++result.Rows;
    });
    joinBlocks(false);
    for (TSqlColumnCells& c : result.Cells)
        if (c.Kind == TSqlColumnCells::ckNull)
            c.Cells = result.Rows >= BlockRows ? TPodVector<qint64>::Zeros(size_t(result.Rows))
                                               : TPodVector<qint64>(size_t(result.Rows));
    return result;
}

bool TSqliteDb::TableExists(const QString& name) {
    return !Query(QStringLiteral("select 1 from sqlite_master where type='table' and name=? collate nocase"),
                  {name})
                .Rows.isEmpty();
}

void TSqliteDb::Begin() {
    RefuseWrite(); // a transaction is only begun to write
    EndLingeringReads();
    FReadSerial = 0;
    Exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void TSqliteDb::Commit() {
    FReadSerial = 0;
    Exec(QStringLiteral("COMMIT"));
}

void TSqliteDb::Rollback() {
    FReadSerial = 0;
    if (FDb && !sqlite3_get_autocommit(FDb))
        sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool TSqliteDb::InTransaction() const {
    return FDb && !sqlite3_get_autocommit(FDb);
}

std::pair<qint64, qint64> TSqliteDb::ChangeStamp() {
    if (FReadSerial == 0 || FVersionSerial != FReadSerial || !InTransaction()) {
        FVersion = QueryValue(QStringLiteral("PRAGMA data_version")).toLongLong(); // takes the snapshot
        FVersionSerial = FReadSerial;
    }
    // a connection opened again counts its versions anew
    return {FVersion + (FOpens << 32), sqlite3_total_changes64(FDb)};
}

void TSqliteDb::EndLingeringReads() {
    for (TSqliteDb* db : std::exchange(lingeringReads, {}))
        db->EndLingeringRead();
}

void TSqliteDb::EndLingeringRead() {
    if (!std::exchange(FLingering, false))
        return;
    std::erase(lingeringReads, this);
    if (!InTransaction())
        return;
    try {
        Commit();
    } catch (const EHostError&) {
        Rollback();
    }
}

TReadTransaction::TReadTransaction(TSqliteDb& db, TEnd end) : FDb(db), FEnd(end) {
    if (FDb.FLingering) {
        if (FDb.InTransaction() && FDb.FReadingSince.elapsed() < LingerLimitMs) {
            FDb.FLingering = false;
            std::erase(lingeringReads, &FDb);
            FOpen = true;
            return;
        }
        FDb.EndLingeringRead(); // the state it reads is old enough: read the file as it is now
    }
    if (!FDb.InTransaction()) {
        FDb.FollowTheFile();
        FDb.Exec(QStringLiteral("BEGIN"));
        FDb.FReadSerial = ++FDb.FReadSerials;
        FDb.FReadingSince.start();
        FOpen = true;
    }
}

void TReadTransaction::End() {
    if (!std::exchange(FOpen, false) || !FDb.InTransaction())
        return;
    // Only a thread whose event loop will run again may leave its transaction open until then.
    QCoreApplication* app = QCoreApplication::instance();
    if (FEnd == Linger && app && QThread::currentThread() == app->thread()) {
        FDb.FLingering = true;
        lingeringReads.push_back(&FDb);
        if (!std::exchange(lingeringEndQueued, true))
            QMetaObject::invokeMethod(
                app,
                [] {
                    lingeringEndQueued = false;
                    TSqliteDb::EndLingeringReads();
                },
                Qt::QueuedConnection);
        return;
    }
    try {
        FDb.Commit();
    } catch (const EHostError&) {
        FDb.Rollback();
    }
}

TTransaction::~TTransaction() {
    if (!FDone)
        FDb.Rollback();
}

void TTransaction::Commit() {
    FDb.Commit();
    FDone = true;
}
