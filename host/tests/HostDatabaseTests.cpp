// The host's connection: its own statements and the module's kept prepared between calls, apart.
#include "HostDatabase.h"
#include "HostFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class HostDatabase : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Db.ExecScript(QStringLiteral("create table t (k integer primary key, v text);"
                                     "insert into t values (1, 'a'), (2, 'b');"));
    }
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("t.db"));
    TSqliteDb Db{Path, true};
};

} // namespace

TEST_F(HostDatabase, KeepsItsOwnAndTheModulesStatementsPreparedApart) {
    const QString byKey = QStringLiteral("select v from t where k=?");
    const qint64 before = Db.PrepareCount();
    EXPECT_EQ(Db.Query(byKey, {1}).Value(0, QStringLiteral("v")).toString(), QStringLiteral("a"));
    EXPECT_EQ(Db.Query(byKey, {2}).Value(0, QStringLiteral("v")).toString(), QStringLiteral("b"));
    EXPECT_EQ(Db.PrepareCount(), before + 1);

    // a module's text is kept too, beside the host's own
    const QString moduleText = QStringLiteral("select count(*) from t");
    EXPECT_EQ(Db.ReadOnlyQuery(moduleText).Rows.value(0).value(0).toInt(), 2);
    EXPECT_EQ(Db.ReadOnlyQuery(moduleText).Rows.value(0).value(0).toInt(), 2);
    EXPECT_EQ(Db.Query(byKey, {1}).Rows.size(), 1);
    EXPECT_EQ(Db.PrepareCount(), before + 2);
    // and read column by column it is the same statement
    EXPECT_EQ(Db.ReadOnlyColumns(moduleText).Cells.at(0).Cells.at(0), 2);
    EXPECT_EQ(Db.PrepareCount(), before + 2);

    // the values of one call are gone by the next
    const QString unbound = QStringLiteral("select ? is null");
    EXPECT_EQ(Db.Query(unbound, {5}).Rows.value(0).value(0).toInt(), 0);
    EXPECT_EQ(Db.Query(unbound).Rows.value(0).value(0).toInt(), 1);

    // a text the host keeps for writing is still refused to a module, every time
    const QString write = QStringLiteral("update t set v='z' where k=2");
    Db.Exec(write);
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(Db.ReadOnlyQuery(write), EHostError);
        EXPECT_THROW(Db.ReadOnlyColumns(write), EHostError);
    }
    EXPECT_EQ(Db.ReadOnlyQuery(QStringLiteral("select v from t where k=2")).Rows.value(0).value(0),
              QVariant(QStringLiteral("z")));
}

TEST_F(HostDatabase, AKeptStatementFollowsSchemaChanges) {
    const QString all = QStringLiteral("select * from t order by k");
    EXPECT_EQ(Db.Query(all).Columns.size(), 2);
    EXPECT_EQ(Db.ReadOnlyColumns(all).Columns.size(), 2);

    Db.ExecScript(QStringLiteral("alter table t add column w integer default 7"));
    TSqlResult r = Db.Query(all);
    ASSERT_EQ(r.Columns.size(), 3);
    EXPECT_EQ(r.Columns[2].Name, QStringLiteral("w"));
    EXPECT_EQ(r.Columns[2].DeclType.toLower(), QStringLiteral("integer"));
    EXPECT_EQ(r.Value(1, QStringLiteral("w")).toInt(), 7);

    TSqliteDb(Path, false).ExecScript(QStringLiteral("alter table t add column x text default 'y'"));
    r = Db.Query(all);
    ASSERT_EQ(r.Columns.size(), 4);
    EXPECT_EQ(r.Value(0, QStringLiteral("x")).toString(), QStringLiteral("y"));
    const TSqlColumns columns = Db.ReadOnlyColumns(all);
    ASSERT_EQ(columns.Columns.size(), 4);
    ASSERT_EQ(columns.Cells.size(), 4u);
    EXPECT_EQ(columns.Cells[3].Cells.size(), size_t(columns.Rows));

    Db.ExecScript(QStringLiteral("drop table t"));
    try {
        Db.Query(all);
        ADD_FAILURE() << "ran on a dropped table";
    } catch (const EHostError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("no such table: t"))) << e.Message().toStdString();
    }
}

// No kept statement holds a lock once its call is over, whether it succeeded or failed: another
// connection writes at once.
TEST_F(HostDatabase, AKeptStatementHoldsNoTransactionOpen) {
    const QString insert = QStringLiteral("insert into t (k, v) values (?, ?)");
    Db.Query(QStringLiteral("select * from t"));
    Db.Exec(insert, {3, QStringLiteral("c")});
    EXPECT_THROW(Db.Exec(insert, {3, QStringLiteral("again")}), EHostError);

    TSqliteDb other(Path, false);
    other.ExecScript(QStringLiteral("pragma busy_timeout = 0"));
    EXPECT_NO_THROW(other.Exec(QStringLiteral("insert into t (k, v) values (4, 'd')")));
    EXPECT_EQ(Db.Query(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt(), 4);
}

// One value read through a kept statement: the first column of the first row, null without a row,
// and the statement free again for the next call and for writes.
TEST_F(HostDatabase, QueryValueGivesTheFirstValueOrNull) {
    const QString byKey = QStringLiteral("select v, k from t where k=?");
    EXPECT_EQ(Db.QueryValue(byKey, {2}), QVariant(QStringLiteral("b")));
    EXPECT_FALSE(Db.QueryValue(byKey, {9}).isValid());
    Db.Exec(QStringLiteral("update t set v=null where k=1"));
    EXPECT_TRUE(Db.QueryValue(byKey, {1}).isNull());
    EXPECT_EQ(Db.QueryValue(QStringLiteral("select v from t order by k desc")),
              QVariant(QStringLiteral("b")));
    TSqliteDb(Path, false).Exec(QStringLiteral("insert into t values (3, 'c')"));
    EXPECT_EQ(Db.QueryValue(byKey, {3}), QVariant(QStringLiteral("c")));
    EXPECT_THROW(Db.QueryValue(QStringLiteral("select nothing from t")), EHostError);
}

// The change stamp moves with another connection's commit and with a row this one changes, and
// with nothing else; a read transaction sees one snapshot, beside which another connection commits.
TEST_F(HostDatabase, ChangeStampAndReadTransactionSeeOtherConnectionsCommits) {
    TSqliteDb other(Path, false);
    other.ExecScript(QStringLiteral("pragma busy_timeout = 0"));
    const QString count = QStringLiteral("select count(*) from t");
    const auto stamp = Db.ChangeStamp();
    Db.Query(count);
    EXPECT_EQ(Db.ChangeStamp(), stamp) << "a read changes nothing";
    other.Exec(QStringLiteral("insert into t (k, v) values (3, 'c')"));
    const auto afterOther = Db.ChangeStamp();
    EXPECT_NE(afterOther, stamp) << "another connection's commit";
    Db.Exec(QStringLiteral("update t set v='z' where k=1"));
    EXPECT_NE(Db.ChangeStamp(), afterOther) << "a row of this connection";

    std::pair<qint64, qint64> inside;
    {
        TReadTransaction reading(Db);
        EXPECT_TRUE(Db.InTransaction());
        inside = Db.ChangeStamp();
        EXPECT_EQ(Db.Query(count).Rows.value(0).value(0).toInt(), 3);
        EXPECT_NO_THROW(other.Exec(QStringLiteral("insert into t (k, v) values (4, 'd')")));
        EXPECT_EQ(Db.ChangeStamp(), inside);
        EXPECT_EQ(Db.Query(count).Rows.value(0).value(0).toInt(), 3);
        {
            TReadTransaction nested(Db); // joins the open one and leaves it open
            EXPECT_EQ(Db.Query(count).Rows.value(0).value(0).toInt(), 3);
        }
        EXPECT_TRUE(Db.InTransaction());
    }
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Db.Query(count).Rows.value(0).value(0).toInt(), 4);
    TReadTransaction next(Db);
    EXPECT_NE(Db.ChangeStamp(), inside) << "the next transaction sees what was committed meanwhile";
}

// A read that lingers keeps its transaction from one call to the next, so that a burst of calls reads
// one state of the file. A writer elsewhere never waits on it; what it commits shows once this thread's
// event loop runs or the read has lingered for its limit; a write on this thread, its own connection's
// too, ends it first.
TEST_F(HostDatabase, ALingeringReadKeepsItsStateUntilTheEventLoopAWriteOrItsLimit) {
    const auto lingeringCount = [this] {
        TReadTransaction reading(Db, TReadTransaction::Linger);
        return Db.Query(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt();
    };
    const auto insert = [](int k) { return QStringLiteral("insert into t (k, v) values (%1, 'x')").arg(k); };

    QElapsedTimer lingering;
    lingering.start();
    EXPECT_EQ(lingeringCount(), 2);
    EXPECT_TRUE(Db.InTransaction());
    EXPECT_TRUE(WriteFromAnotherThread(Path, insert(3), 0)) << "the writer did not wait on the read";
    const int seen = lingeringCount();
    if (lingering.elapsed() < TReadTransaction::LingerLimitMs) {
        EXPECT_EQ(seen, 2) << "the burst reads one state";
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(lingeringCount(), 3);

    TSqliteDb(Path, false).Exec(insert(4));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(lingeringCount(), 4);
    Db.Exec(insert(5));
    EXPECT_FALSE(Db.InTransaction()) << "the write is committed, not left inside the read";
    EXPECT_TRUE(WriteFromAnotherThread(Path, insert(6), 0));
    EXPECT_EQ(lingeringCount(), 6);
    {
        TTransaction writing(Db);
        Db.Exec(insert(7));
        writing.Commit();
    }
    EXPECT_EQ(lingeringCount(), 7);

    EXPECT_TRUE(WriteFromAnotherThread(Path, insert(8), 0));
    QElapsedTimer clock;
    clock.start();
    int now = 7;
    while (now == 7 && clock.elapsed() < 3000) {
        QThread::msleep(5);
        now = lingeringCount();
    }
    EXPECT_EQ(now, 8) << "no event loop ran, yet the commit shows";
    QCoreApplication::processEvents();
}

// A failure of the file itself names the file: a host whose file may not grow (as on a full disk) cannot
// save, and cannot fold its log into the file as it ends; the fold may have written part of the file
// before it failed. The message says so: the file is whole only with its log, both are kept, and the
// next host that has the space folds the log in, after which the file alone holds every save.
TEST_F(HostDatabase, AFileThatCannotGrowIsNamedAndItsLogKept) {
    Db.ExecScript(QStringLiteral("create table big (v text)"));
    Db.Close();
    const qint64 size = QFileInfo(Path).size();
    TSqliteDb db(Path, false);
    const QString row = QStringLiteral("insert into big values (hex(randomblob(2000)))");
    for (int i = 0; i < 200; ++i)
        db.Exec(row);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto limit = [](rlim_t bytes, rlim_t max) {
        const rlimit to{bytes, max};
        return setrlimit(RLIMIT_FSIZE, &to) == 0;
    };
    ASSERT_TRUE(limit(rlim_t(size), was.rlim_max));
    auto restore = qScopeGuard([&] { limit(was.rlim_cur, was.rlim_max); });
    const auto failure = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const EHostFileError& e) {
            return e.Message();
        }
        return QString();
    };
    const QString named = QStringLiteral("数据库文件%1").arg(Path);
    const QString saved = failure([&] {
        TTransaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.Exec(row);
        t.Commit();
    });
    EXPECT_TRUE(saved.startsWith(named + QStringLiteral("无法读写："))) << saved.toStdString();
    const QString ended = failure([&] { db.Close(); });
    const QString kept =
        QStringLiteral("。文件现在只有连同日志%1-wal才完整，请将两者一并保留，不要单独复制或保留文件；"
                       "下一个在有空间时打开它的宿主程序会把日志并入文件。")
            .arg(Path);
    EXPECT_TRUE(ended.startsWith(named + QStringLiteral("的日志未能并入文件：")) && ended.endsWith(kept))
        << ended.toStdString();
    restore.dismiss();
    limit(was.rlim_cur, was.rlim_max);
    EXPECT_GT(QFileInfo(Path + QStringLiteral("-wal")).size(), 0);
    {
        TSqliteDb next(Path, false);
        EXPECT_EQ(next.QueryValue(QStringLiteral("select count(*) from big")).toInt(), 200);
        next.Close();
    }
    // the file alone, as a clerk copies it after a normal end
    const QString alone = Dir.filePath(QStringLiteral("alone.db"));
    ASSERT_TRUE(QFile::copy(Path, alone));
    TSqliteDb copy(alone, false);
    EXPECT_EQ(copy.QueryValue(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(copy.QueryValue(QStringLiteral("select count(*) from big")).toInt(), 200);
}

// A host that may not write its file makes nothing beside it, whatever happens to it between calls, and
// goes on after a call that could not read it: the log files a writer left vanish before the reader's
// first read (as when that writer ended as the reader opened); the file is away for a moment (a clerk
// puts a backup in its place); its log that still holds saves cannot be copied for reading (the
// temporary folder full), which the message says.
TEST_F(HostDatabase, AReaderMakesNothingBesideTheFileAndGoesOnAfterAFailedCall) {
    Db.Close(); // the writer's log files stay beside the file, emptied
    EXPECT_TRUE(QFile::exists(Path + QStringLiteral("-wal")) && QFile::exists(Path + QStringLiteral("-shm")));
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther)); // chmod a-w: root too reads it only
    const auto restore = qScopeGuard(
        [this] { QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    const QString wal = Path + QStringLiteral("-wal"), shm = Path + QStringLiteral("-shm");
    const auto beside = [this] { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    const auto count = [](TSqliteDb& db) {
        TReadTransaction reading(db);
        return db.ReadOnlyQuery(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt();
    };
    {
        TSqliteDb reader(Path, false);
        ASSERT_TRUE(reader.IsReadOnly());
        QFile::remove(wal);
        QFile::remove(shm);
        EXPECT_EQ(count(reader), 2);
        EXPECT_EQ(beside(), QStringList{"t.db"});

        const QString away = Dir.filePath(QStringLiteral("away.db"));
        ASSERT_TRUE(QFile::rename(Path, away));
        try {
            count(reader);
            ADD_FAILURE() << "read a file that is away";
        } catch (const EHostError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("无法打开数据库%1：").arg(Path)))
                << e.Message().toStdString();
        }
        ASSERT_TRUE(QFile::rename(away, Path));
        EXPECT_EQ(count(reader), 2);
        EXPECT_EQ(beside(), QStringList{"t.db"});
    }

    // a log that holds saves without its index is read from a copy, which a full folder refuses
    {
        ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        TSqliteDb writer(Path, false);
        writer.Exec(QStringLiteral("insert into t values (3, 'c')"));
        ASSERT_TRUE(QFile::copy(wal, wal + QStringLiteral(".kept")));
    }
    ASSERT_TRUE(QFile::remove(wal) && QFile::remove(shm) &&
                QFile::rename(wal + QStringLiteral(".kept"), wal));
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const rlimit small{4096, was.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString refused;
    try {
        TSqliteDb reader(Path, false);
    } catch (const EHostError& e) {
        refused = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("数据库文件%1无法复制到临时文件夹：").arg(Path)) &&
                refused.endsWith(QStringLiteral("File too large")))
        << refused.toStdString();
    TSqliteDb reader(Path, false);
    EXPECT_EQ(count(reader), 3);
    EXPECT_EQ(beside(), (QStringList{"t.db", "t.db-wal"}));
}

namespace {

struct TFileState {
    bool Exists = false;
    uint Mode = 0, Owner = 0, Group = 0;
    QByteArray Contents;
    bool operator==(const TFileState&) const = default;
};

TFileState fileState(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return {true, uint(st.st_mode & 07777), uint(st.st_uid), uint(st.st_gid), f.readAll()};
}

void makeFile(const QString& path, const QByteArray& contents, mode_t mode, uid_t owner = 0,
              gid_t group = 0) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contents);
    f.close();
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chown(name.constData(), owner, group), 0);
    ASSERT_EQ(::chmod(name.constData(), mode), 0);
}

} // namespace

// Whatever lies at <file>-wal or <file>-shm that is not the file's own log file (a link to a private file,
// another user's file, a log file readable by more users than the file) is neither opened nor changed, by a
// writer (root's host here) or by a reader; both say which file it is, whose, and what to do.
TEST_F(HostDatabase, ALogFileThatIsNotTheFilesIsNeitherUsedNorChanged) {
    if (geteuid() != 0)
        GTEST_SKIP() << "files of other users need root";
    Db.Close();
    const QString secret = Dir.filePath(QStringLiteral("secret"));
    const struct {
        const char* Name;
        const char* Log;
        std::function<void(const QString&)> Plant;
        QString Why;
    } cases[] = {
        {"a link", "-wal", [&](const QString& log) { QFile::link(secret, log); },
         QStringLiteral("它是一个链接")},
        {"a link", "-shm", [&](const QString& log) { QFile::link(secret, log); },
         QStringLiteral("它是一个链接")},
        {"another user's", "-wal", [](const QString& log) { makeFile(log, {}, 0666, 65534, 65534); },
         QStringLiteral("它属于用户nobody（组nogroup，权限0666），数据库文件属于用户root（组root，权限")},
        {"another user's", "-shm",
         [](const QString& log) { makeFile(log, QByteArray(32768, 'x'), 0666, 65534, 65534); },
         QStringLiteral("它属于用户nobody（组nogroup，权限0666），数据库文件属于用户root（组root，权限")},
        {"too open", "-wal", [](const QString& log) { makeFile(log, {}, 0666); },
         QStringLiteral("它的权限0666比数据库文件的权限")},
    };
    const auto restore = qScopeGuard([this] { ::chmod(QFile::encodeName(Path).constData(), 0644); });
    for (const auto& c : cases) {
        for (const mode_t mode : {0644, 0444}) {
            SCOPED_TRACE(std::string(c.Name) + c.Log + (mode == 0644 ? " writer" : " reader"));
            for (const char* suffix : {"-wal", "-shm"})
                QFile::remove(Path + QLatin1String(suffix));
            makeFile(secret, "root's own", 0600);
            const QString log = Path + QLatin1String(c.Log);
            c.Plant(log);
            ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), mode), 0);
            const TFileState secretWas = fileState(secret), logWas = fileState(log), dbWas = fileState(Path);
            QString refused;
            try {
                TSqliteDb db(Path, false);
                db.Exec(QStringLiteral("insert into t values (9, 'z')"));
                ADD_FAILURE() << "saved through " << log.toStdString();
            } catch (const EHostLogRefused& e) {
                refused = e.Message();
            } catch (const EHostError& e) {
                ADD_FAILURE() << e.Message().toStdString();
            }
            EXPECT_TRUE(
                refused.startsWith(QStringLiteral("数据库文件%1旁的%2不是它的日志文件：").arg(Path, log)) &&
                refused.contains(c.Why))
                << refused.toStdString();
            EXPECT_EQ(fileState(secret), secretWas);
            EXPECT_EQ(fileState(log), logWas);
            EXPECT_EQ(fileState(Path), dbWas);
            EXPECT_FALSE(
                QFileInfo::exists(Path + QLatin1String(c.Log == std::string("-wal") ? "-shm" : "-wal")));
        }
    }
}

namespace {

// Removes the files named in Files while the next connection opens: after the host looked at them, before
// its first read.
struct TRemoveAsItOpens {
    static inline QStringList Files;
    static int Register(sqlite3*, char**, const sqlite3_api_routines*) {
        for (const QString& file : std::exchange(Files, {}))
            QFile::remove(file);
        return SQLITE_OK;
    }
};

} // namespace

// A host that may only read the file opens it through the writers' log files when they lie beside it. When
// they go between its look and its first read (a writer's end, a tool that removes them), it makes none of
// them again, in a folder where it could, and reads the file as it now is.
TEST_F(HostDatabase, AReaderWhoseLogFilesGoAsItOpensMakesNoneAndReads) {
    Db.Exec(QStringLiteral("insert into t values (3, 'c')"));
    Db.Close();
    const auto restore = qScopeGuard([this] {
        ::chmod(QFile::encodeName(Path).constData(), 0644);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(TRemoveAsItOpens::Register));
    });
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(TRemoveAsItOpens::Register)), SQLITE_OK);
    const QString wal = Path + QStringLiteral("-wal"), shm = Path + QStringLiteral("-shm");
    const auto beside = [this] { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    for (const QStringList& gone : {QStringList{wal, shm}, QStringList{shm}}) {
        SCOPED_TRACE(gone.join(' ').toStdString());
        ::chmod(QFile::encodeName(Path).constData(), 0644);
        TSqliteDb(Path, false).Close(); // the writer's log files, emptied
        ASSERT_EQ(beside(), (QStringList{"t.db", "t.db-shm", "t.db-wal"}));
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0444), 0);
        TRemoveAsItOpens::Files = gone;
        TSqliteDb reader(Path, false);
        ASSERT_TRUE(reader.IsReadOnly());
        TReadTransaction reading(reader);
        EXPECT_EQ(
            reader.ReadOnlyQuery(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt(), 3);
        QStringList left{"t.db", "t.db-shm", "t.db-wal"};
        for (const QString& file : gone)
            left.removeOne(QFileInfo(file).fileName());
        EXPECT_EQ(beside(), left);
    }
}

// A host's end waits for no reader: what another host still reads stays in the log, and no save is lost;
// the end after that read folds it in, and the file copied alone then holds it.
TEST_F(HostDatabase, AnEndWaitsForNoReader) {
    TSqliteDb reader(Path, false);
    std::optional<TReadTransaction> reading(std::in_place, reader);
    EXPECT_EQ(reader.Query(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt(), 2);
    {
        TSqliteDb writer(Path, false);
        writer.Exec(QStringLiteral("insert into t values (3, 'c')"));
        QElapsedTimer ending;
        ending.start();
        writer.Close();
        EXPECT_LT(ending.elapsed(), 1000);
    }
    EXPECT_EQ(reader.Query(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt(), 2);
    reading.reset();
    reader.Close();
    Db.Close();
    EXPECT_EQ(QFileInfo(Path + QStringLiteral("-wal")).size(), 0);
    const QString alone = Dir.filePath(QStringLiteral("alone.db"));
    ASSERT_TRUE(QFile::copy(Path, alone));
    EXPECT_EQ(TSqliteDb(alone, false).QueryValue(QStringLiteral("select count(*) from t")).toInt(), 3);
}

// A reader that comes while another host builds the log's index again (as a host that opens the file first
// does) waits for it, as it waits for a lock, instead of failing "attempt to write a readonly database".
TEST_F(HostDatabase, AReaderWaitsWhileAnotherHostBuildsTheLogIndex) {
    Db.Close();
    QProcess holder;
    holder.start(QStringLiteral(HOST_FILE_USER_EXE), {QStringLiteral("hold"), Path});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "ready");
    const auto restore = qScopeGuard([&] {
        ::chmod(QFile::encodeName(Path).constData(), 0644);
        holder.closeWriteChannel();
        holder.waitForFinished(10000);
    });
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0444), 0);
    {
        // the index lost: its header zeroed
        QFile index(Path + QStringLiteral("-shm"));
        ASSERT_TRUE(index.open(QIODevice::ReadWrite));
        ASSERT_EQ(index.write(QByteArray(136, '\0')), 136);
    }
    holder.write("read\n");
    ASSERT_TRUE(holder.waitForBytesWritten(10000));
    QElapsedTimer clock;
    clock.start();
    TSqliteDb reader(Path, false);
    ASSERT_TRUE(reader.IsReadOnly());
    TReadTransaction reading(reader);
    EXPECT_EQ(reader.ReadOnlyQuery(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt(),
              2);
    EXPECT_LT(clock.elapsed(), TSqliteDb::BusyTimeoutMs);
}

// Nothing a killed host left stays for good: a log file a writer was making under a temporary name (where the
// file system has no unnamed files) is removed by the next writer once it is old, and the copy a reader was
// reading from by the next copy; a copy into a temporary folder that does not exist says so.
TEST_F(HostDatabase, WhatAKilledHostLeftIsRemovedByTheNext) {
    Db.Exec(QStringLiteral("insert into t values (3, 'c')"));
    const QString stale = Path + QStringLiteral("-wal.Ab12Cd"), fresh = Path + QStringLiteral("-shm.Xy34Zw");
    makeFile(stale, {}, 0644, geteuid(), getegid());
    makeFile(fresh, {}, 0644, geteuid(), getegid());
    const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(), old, 0), 0);
    TSqliteDb(Path, false).Close();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));

    // a log that holds saves without its index, read from a copy
    const QString wal = Path + QStringLiteral("-wal");
    Db.Exec(QStringLiteral("insert into t values (4, 'd')"));
    ASSERT_TRUE(QFile::copy(wal, wal + QStringLiteral(".kept")));
    Db.Close();
    ASSERT_TRUE(QFile::remove(wal) && QFile::remove(Path + QStringLiteral("-shm")) &&
                QFile::rename(wal + QStringLiteral(".kept"), wal));
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0444), 0);
    const QByteArray tmpWas = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        ::chmod(QFile::encodeName(Path).constData(), 0644);
        qputenv("TMPDIR", tmpWas);
    });
    const QString temp = Dir.filePath(QStringLiteral("temp"));
    qputenv("TMPDIR", QFile::encodeName(temp));
    QString refused;
    try {
        TSqliteDb reader(Path, false);
    } catch (const EHostFileError& e) {
        refused = e.Message();
    }
    EXPECT_TRUE(refused.startsWith(QStringLiteral("数据库文件%1无法复制到临时文件夹：%2/").arg(Path, temp)) &&
                refused.endsWith(QStringLiteral("No such file or directory")))
        << refused.toStdString();

    ASSERT_TRUE(QDir().mkpath(temp));
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const QString left = temp + QStringLiteral("/subdist-host-copy-%1-Ab12Cd").arg(dead);
    const QString running = temp + QStringLiteral("/subdist-host-copy-1-Xy34Zw");
    for (const QString& folder : {left, running}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        makeFile(folder + QStringLiteral("/copy.db"), "a copy", 0600, geteuid(), getegid());
    }
    TSqliteDb reader(Path, false);
    TReadTransaction reading(reader);
    EXPECT_EQ(reader.ReadOnlyQuery(QStringLiteral("select count(*) from t")).Rows.value(0).value(0).toInt(),
              4);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(running));
}

// A reader's call runs again while the file changes under a read without locks, or after a failure that
// passes once the file is opened anew (another host builds the log's index, the log files were removed), for
// as long as a save waits; a file still changing then refuses the answer, a failure stands. A writer's
// failures never pass, nor one of a file that is away.
TEST_F(HostDatabase, AReadersCallRunsAgainOnlyWhileTheFileChangesOrAFailurePasses) {
    const struct {
        int Ms;
        bool Changed, Passing;
        TReadRuns::TAfter After;
    } runs[] = {
        {1000, false, false, TReadRuns::arDone}, {1000, true, false, TReadRuns::arAgain},
        {1000, false, true, TReadRuns::arAgain}, {0, true, false, TReadRuns::arGiveUp},
        {0, false, true, TReadRuns::arDone},     {0, true, true, TReadRuns::arDone},
    };
    for (const auto& r : runs) {
        TReadRuns run(r.Ms);
        EXPECT_EQ(run.After(r.Changed, r.Passing), r.After) << r.Ms << r.Changed << r.Passing;
    }

    Db.Close();
    THostFile writer(Path), reader(Path);
    writer.Look(false);
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0444), 0);
    const auto restore = qScopeGuard([this] { ::chmod(QFile::encodeName(Path).constData(), 0644); });
    reader.Look(false);
    ASSERT_EQ(reader.Access(), THostFile::faReadLocked);
    for (const int code : {SQLITE_READONLY_RECOVERY, SQLITE_READONLY_CANTINIT, SQLITE_BUSY_RECOVERY,
                           SQLITE_PROTOCOL, SQLITE_CANTOPEN}) {
        EXPECT_TRUE(reader.Passing(code)) << code;
        EXPECT_FALSE(writer.Passing(code)) << code;
    }
    for (const int code : {SQLITE_BUSY, SQLITE_CONSTRAINT, SQLITE_ERROR, SQLITE_FULL})
        EXPECT_FALSE(reader.Passing(code)) << code;
    ASSERT_TRUE(QFile::rename(Path, Dir.filePath(QStringLiteral("away.db"))));
    EXPECT_FALSE(reader.Passing(SQLITE_CANTOPEN)) << "the file itself is away";
}

// A log grown past its limit while readers always read from it could never be emptied, since an end waits for
// nobody: a reader through the log holds its next read back until the next end has emptied it (for a moment
// at most), so that the log does not grow without bound.
TEST_F(HostDatabase, AReaderLetsALogGrownPastItsLimitBeEmptied) {
    const QString wal = Path + QStringLiteral("-wal");
    // as where readers were present at every save: nothing folded in meanwhile
    Db.ExecScript(QStringLiteral("create table big (v blob); PRAGMA wal_autocheckpoint = 0"));
    {
        TTransaction t(Db);
        for (qint64 grown = 0; grown <= THostFile::LogLimit; grown += 1 << 20)
            Db.Exec(QStringLiteral("insert into big values (zeroblob(1048576))"));
        t.Commit();
    }
    ASSERT_GT(QFileInfo(wal).size(), THostFile::LogLimit);
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0444), 0);
    const auto restore = qScopeGuard([this] { ::chmod(QFile::encodeName(Path).constData(), 0644); });
    TSqliteDb reader(Path, false);
    ASSERT_TRUE(reader.IsReadOnly());

    // the writer's host ends a moment later, while the reader reads again and again
    std::thread ending([this] {
        QThread::msleep(150);
        Db.Close();
    });
    QElapsedTimer clock;
    clock.start();
    qint64 firstRead = -1;
    while (clock.elapsed() < 400) {
        TReadTransaction reading(reader);
        if (firstRead < 0)
            firstRead = clock.elapsed();
        // a read of every page of the log
        EXPECT_EQ(reader.ReadOnlyQuery(QStringLiteral("select sum(instr(v, x'01')) from big"))
                      .Rows.value(0)
                      .value(0),
                  QVariant(qint64(0)));
    }
    ending.join();
    EXPECT_GE(firstRead, 100);
    EXPECT_LE(firstRead, THostFile::LogHoldBackMs + 200);
    EXPECT_EQ(QFileInfo(wal).size(), 0);
}
