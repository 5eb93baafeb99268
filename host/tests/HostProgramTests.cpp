// The program subdist-host as a user starts it: each form embedded and rendered without a display,
// and clear refusals of bad options and databases.
#include "TestArtifacts.h"

#include "HostDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct TRun {
    int Exit = -1;
    QString Out;
};

TRun runProgram(const QString& program, const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    TRun run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return run;
}

TRun runHost(const QStringList& args,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    return runProgram(QStringLiteral(SUBDIST_HOST_EXE), args, env);
}

// How a program is run as another user of the machine: user and group id, supplementary groups
// and umask.
struct TUser {
    int Id;
    QList<int> Groups = {};
    QString Umask = QStringLiteral("022");
};

QStringList asUser(const TUser& user, const QString& program, const QStringList& args) {
    const QString id = QString::number(user.Id);
    QStringList groups;
    for (int g : user.Groups)
        groups << QString::number(g);
    return QStringList{QStringLiteral("--reuid=") + id,
                       QStringLiteral("--regid=") + id,
                       groups.isEmpty() ? QStringLiteral("--clear-groups")
                                        : QStringLiteral("--groups=") + groups.join(QLatin1Char(',')),
                       QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("umask %1; exec \"$0\" \"$@\"").arg(user.Umask),
                       program} +
           args;
}

TRun runAs(const TUser& user, const QString& program, const QStringList& args) {
    return runProgram(QStringLiteral("setpriv"), asUser(user, program, args));
}

// The programs that other users run, copied where every user of the machine may reach them: the
// checkout may lie in a folder that only its owner may enter.
class TSharedPrograms {
public:
    TSharedPrograms() {
        QFile::setPermissions(FDir.path(), QFileDevice::Permissions(0x7755));
        for (const auto& [from, to] :
             {std::pair{SUBDIST_HOST_EXE, "subdist-host"}, std::pair{SUBDIST2_MODULE, "libsubdist2.so"},
              std::pair{HOST_FILE_USER_EXE, "host_file_user"}})
            if (!QFile::copy(QLatin1String(from), FDir.filePath(QLatin1String(to))))
                FFailed << QLatin1String(from);
    }
    // Empty when every user may run them, else what stops them.
    QString Unreachable(const QList<TUser>& users) const {
        if (!FFailed.isEmpty())
            return QStringLiteral("not copied: ") + FFailed.join(QLatin1Char(' '));
        for (const TUser& user : users)
            if (runAs(user, QStringLiteral("test"), {"-x", Host()}).Exit != 0)
                return QStringLiteral("user %1 cannot run %2").arg(user.Id).arg(Host());
        return QString();
    }
    QString Host() const { return FDir.filePath(QStringLiteral("subdist-host")); }
    QString FileUser() const { return FDir.filePath(QStringLiteral("host_file_user")); }

private:
    QTemporaryDir FDir;
    QStringList FFailed;
};

// What host_file_user counted, by name.
int counted(const QString& out, const char* name) {
    const QRegularExpression word(QStringLiteral("\\b%1=(\\d+)").arg(QLatin1String(name)));
    const QRegularExpressionMatch m = word.match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The files in a folder with their owners and modes: "name uid:gid mode".
QStringList ownedFilesIn(const QString& folder) {
    QStringList files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << QStringLiteral("%1 %2:%3 %4")
                     .arg(f.fileName())
                     .arg(f.ownerId())
                     .arg(f.groupId())
                     .arg(QString::number(int(f.permissions()) & 0x777, 16));
    return files;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(HostProgram, RendersEachFormEmbeddedWithoutADisplay) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("host.db")); // made with the sample data by the first run
    for (const char* form : {"input", "modify", "search", "billsearch"}) {
        SCOPED_TRACE(form);
        const QString png = TestArtifactPath(QStringLiteral("host-%1.png").arg(QLatin1String(form)));
        QFile::remove(png);
        const TRun run = runHost({"--db", db, "--open", QLatin1String(form), "--screenshot", png});
        EXPECT_EQ(run.Exit, 0) << run.Out.toStdString();
        const QImage shot(png);
        EXPECT_EQ(shot.size(), QSize(1280, 800));
    }
}

// A database file nobody may write opens and shows the query forms; the file is left as it was.
TEST(HostProgram, OpensAReadOnlyDatabaseForReading) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("host.db"));
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_EQ(runHost({"--db", db, "--open", "search", "--screenshot", png}).Exit, 0);
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(
        QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    for (const char* form : {"search", "billsearch"}) {
        const TRun run = runHost({"--db", db, "--open", QLatin1String(form), "--screenshot", png});
        EXPECT_EQ(run.Exit, 0) << form << run.Out.toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(HostProgram, RefusesBadOptionsAndDatabases) {
    QTemporaryDir dir;
    const QString notADb = dir.filePath(QStringLiteral("notes.db"));
    QFile f(notADb);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are notes, not a database\n");
    f.close();
    const QString db = dir.filePath(QStringLiteral("host.db"));

    const struct {
        QStringList Args;
        const char* Message;
    } cases[] = {
        {{"--dialect", "ORACLE"}, "--dialect must be SQLSERVER or DB2, not ORACLE"},
        {{"--open", "report"}, "--open must be input, modify, search or billsearch, not report"},
        {{"--screenshot", "x.png"}, "--screenshot needs --open"},
        {{"--frobnicate"}, "frobnicate"},
        {{"--db", notADb}, "不是代配单宿主数据库"},
        {{"--db", db, "--module", dir.filePath("missing.so")}, "无法加载模块"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TRun run = runHost(c.Args);
        EXPECT_GT(run.Exit, 0);
        EXPECT_TRUE(run.Out.contains(QString::fromUtf8(c.Message))) << run.Out.toStdString();
    }

    const TRun help = runHost({"--help"});
    EXPECT_EQ(help.Exit, 0);
    EXPECT_TRUE(help.Out.contains(QStringLiteral("--screenshot")));
}

// Without a display the program says how to run it instead of letting Qt abort; what needs no
// display (help, option mistakes) still works.
TEST(HostProgram, WithoutADisplaySaysHowToRunOffscreen) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QTemporaryDir dir;
    const TRun run = runHost({"--db", dir.filePath(QStringLiteral("host.db"))}, env);
    EXPECT_EQ(run.Exit, 2);
    const QString out = run.Out.trimmed();
    EXPECT_FALSE(out.contains(QLatin1Char('\n'))) << out.toStdString();
    for (const char* part :
         {"DISPLAY", "offscreen",
          "QT_QPA_PLATFORM=offscreen build/host/subdist-host --open input --screenshot input.png"})
        EXPECT_TRUE(out.contains(QLatin1String(part))) << out.toStdString();

    const TRun help = runHost({"--help"}, env);
    EXPECT_EQ(help.Exit, 0) << help.Out.toStdString();
    EXPECT_TRUE(help.Out.contains(QStringLiteral("--screenshot")));
    const TRun bad = runHost({"--dialect", "ORACLE"}, env);
    EXPECT_EQ(bad.Exit, 2);
    EXPECT_TRUE(bad.Out.contains(QStringLiteral("--dialect must be SQLSERVER or DB2")))
        << bad.Out.toStdString();
}

// Two users of one machine on one file in a folder both may write: the host of the user who may only
// read it leaves nothing beside it, so the owner's host opens and writes it as before. The owner's
// host keeps its log files beside the file, emptied. A file in a folder its user may not write opens too.
TEST(HostProgram, AnotherUsersHostLeavesNothingThatKeepsTheOwnerOut) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    const TUser owner{1}, reader{65534}; // daemon, nobody
    const TSharedPrograms programs;
    ASSERT_EQ(programs.Unreachable({owner, reader}), QString());
    QTemporaryDir shared, shots, locked;
    const auto open = QFileDevice::Permissions(0x7777);
    ASSERT_TRUE(QFile::setPermissions(shared.path(), open));
    ASSERT_TRUE(QFile::setPermissions(shots.path(), open));
    const QString db = shared.filePath(QStringLiteral("host.db"));
    const auto shot = [&shots](const char* name) { return shots.filePath(QLatin1String(name)); };
    const auto runHostAs = [&programs](const TUser& user, const QStringList& args) {
        return runAs(user, programs.Host(), args);
    };

    TRun run = runHostAs(owner, {"--db", db, "--open", "input", "--screenshot", shot("owner.png")});
    ASSERT_EQ(run.Exit, 0) << run.Out.toStdString();
    const QStringList owners{"host.db 1:1 644", "host.db-shm 1:1 644", "host.db-wal 1:1 644"};
    ASSERT_EQ(ownedFilesIn(shared.path()), owners);
    EXPECT_EQ(QFileInfo(db + QStringLiteral("-wal")).size(), 0);
    for (const char* form : {"search", "billsearch"}) {
        run = runHostAs(reader, {"--db", db, "--open", form, "--screenshot", shot("reader.png")});
        EXPECT_EQ(run.Exit, 0) << form << run.Out.toStdString();
        EXPECT_EQ(ownedFilesIn(shared.path()), owners) << form;
    }
    run = runHostAs(owner, {"--db", db, "--open", "input", "--screenshot", shot("owner.png")});
    EXPECT_EQ(run.Exit, 0) << run.Out.toStdString();

    // the owner's file, copied alone, in a folder only root may write
    const QString kept = locked.filePath(QStringLiteral("host.db"));
    ASSERT_TRUE(QFile::copy(db, kept));
    ASSERT_EQ(::chown(kept.toLocal8Bit().constData(), 1, 1), 0);
    ASSERT_TRUE(QFile::setPermissions(locked.path(), QFileDevice::Permissions(0x7755)));
    run = runHostAs(owner, {"--db", kept, "--open", "search", "--screenshot", shot("locked.png")});
    EXPECT_EQ(run.Exit, 0) << run.Out.toStdString();
    EXPECT_EQ(filesIn(locked.path()), QStringList{"host.db"});
}

// Another user's host reads a file while the owner's hosts save and end again and again, folding the
// log into the file each time: whether it started before or after them, in a folder the owner writes
// or one everybody writes (with the sticky bit), it never answers from a half-folded file, never fails,
// and leaves nothing beside the file, so that no save of the owner is refused.
TEST(HostProgram, AnotherUsersHostNeverReadsAHalfSaveNorKeepsTheOwnerOut) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    const TUser owner{1}, reader{65534};
    const TSharedPrograms programs;
    ASSERT_EQ(programs.Unreachable({owner, reader}), QString());
    for (const int folderMode : {0755, 01777}) {
        SCOPED_TRACE(QString::number(folderMode, 8).toStdString());
        QTemporaryDir folder;
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), mode_t(folderMode)), 0);
        if (folderMode == 0755) {
            ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), 1, 1), 0);
        }
        const QString db = folder.filePath(QStringLiteral("host.db"));
        ASSERT_EQ(runAs(owner, programs.FileUser(), {"make", db, "20000"}).Exit, 0);
        // the file alone, as copied: the first reader reads it as it lies
        QFile::remove(db + QStringLiteral("-wal"));
        QFile::remove(db + QStringLiteral("-shm"));

        QProcess writer, steady;
        writer.start(QStringLiteral("setpriv"),
                     asUser(owner, programs.FileUser(), {"write", db, "6", "500", "30"}));
        steady.start(QStringLiteral("setpriv"),
                     asUser(reader, programs.FileUser(), {"read", db, "6", "500"}));
        const TRun fresh = runAs(reader, programs.FileUser(), {"read", db, "6", "500", "fresh"});
        ASSERT_TRUE(writer.waitForFinished(60000) && steady.waitForFinished(60000));
        const QString wrote = QString::fromUtf8(writer.readAll());
        const QString read = QString::fromUtf8(steady.readAll());
        EXPECT_GT(counted(wrote, "saved"), 0) << wrote.toStdString();
        EXPECT_EQ(counted(wrote, "refused"), 0) << wrote.toStdString();
        EXPECT_EQ(counted(wrote, "failed"), 0) << wrote.toStdString();
        for (const QString& out : {fresh.Out, read}) {
            EXPECT_GT(counted(out, "queries"), 0) << out.toStdString();
            EXPECT_EQ(counted(out, "wrong"), 0) << out.toStdString();
            EXPECT_EQ(counted(out, "failed"), 0) << out.toStdString();
        }
        EXPECT_EQ(ownedFilesIn(folder.path()),
                  (QStringList{"host.db 1:1 644", "host.db-shm 1:1 644", "host.db-wal 1:1 644"}));
    }
}

// Two users of the file's group save into it at once, in a folder of that group without the
// set-group-id bit, whatever their umask: the log files take the file's group and mode, whoever made
// them, so that neither host is shut out.
TEST(HostProgram, UsersOfTheFilesGroupSaveSideBySide) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    constexpr int Group = 4242;
    const TUser first{1, {Group}, QStringLiteral("022")}, second{65534, {Group}, QStringLiteral("002")};
    const TSharedPrograms programs;
    ASSERT_EQ(programs.Unreachable({first, second}), QString());
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path());
    ASSERT_EQ(::chown(path.constData(), 0, Group), 0);
    ASSERT_EQ(::chmod(path.constData(), 0775), 0);
    const QString db = folder.filePath(QStringLiteral("host.db"));
    ASSERT_EQ(runAs(first, programs.FileUser(), {"make", db, "2000"}).Exit, 0);
    QFile::remove(db + QStringLiteral("-wal"));
    QFile::remove(db + QStringLiteral("-shm"));
    ASSERT_EQ(::chown(QFile::encodeName(db).constData(), 1, Group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0664), 0);

    for (const auto& [made, other] : {std::pair{first, second}, std::pair{second, first}}) {
        SCOPED_TRACE(made.Id);
        QProcess beside;
        beside.start(QStringLiteral("setpriv"), asUser(other, programs.FileUser(), {"write", db, "4", "50"}));
        const TRun saved = runAs(made, programs.FileUser(), {"write", db, "4", "50"});
        ASSERT_TRUE(beside.waitForFinished(60000));
        for (const QString& out : {saved.Out, QString::fromUtf8(beside.readAll())}) {
            EXPECT_GT(counted(out, "saved"), 0) << out.toStdString();
            EXPECT_EQ(counted(out, "refused"), 0) << out.toStdString();
            EXPECT_EQ(counted(out, "failed"), 0) << out.toStdString();
        }
        const QStringList files = ownedFilesIn(folder.path());
        ASSERT_EQ(files.size(), 3) << files.join(' ').toStdString();
        EXPECT_TRUE(files[0] == "host.db 1:4242 664") << files[0].toStdString();
        for (const QString& log : files.mid(1))
            EXPECT_TRUE(log.endsWith(QStringLiteral(":4242 664"))) << log.toStdString();
        // the next round starts with the file alone again, the other user first
        QFile::remove(db + QStringLiteral("-wal"));
        QFile::remove(db + QStringLiteral("-shm"));
    }
}

// A host ended by the system (logout, shutdown), Ctrl+C or a closed terminal ends as its own exit does,
// a form open and nobody to answer: the file is closed, so that the file alone, copied as a backup is,
// holds what the host wrote (here the month its start turned).
TEST(HostProgram, AHostEndedByASignalLeavesEverythingInTheFile) {
    const struct {
        int Signal;
        const char* Form;
    } cases[] = {{SIGTERM, "input"}, {SIGINT, "modify"}, {SIGHUP, "billsearch"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Form);
        QTemporaryDir dir, backup;
        const QString db = dir.filePath(QStringLiteral("host.db"));
        ASSERT_EQ(runHost({"--db", db, "--open", "search", "--screenshot", dir.filePath("made.png")}).Exit,
                  0);
        {
            TSqliteDb file(db, false);
            file.Exec(QStringLiteral("insert or replace into tbHostParam (f_csmc, f_csz) values ('gdrq', ?)"),
                      {QDate::currentDate().addMonths(2).toString(QStringLiteral("yyyyMMdd"))});
        }
        const QString month = QDate::currentDate().addMonths(2).toString(QStringLiteral("yyyyMM"));
        QProcess host;
        host.start(QStringLiteral(SUBDIST_HOST_EXE), {"--db", db, "--open", QLatin1String(c.Form)});
        ASSERT_TRUE(host.waitForStarted());
        // the month turned at start is in the log; the form opens after it
        for (int i = 0; i < 200 && !QFile::exists(db + QStringLiteral("-wal")); ++i)
            QThread::msleep(50);
        QThread::msleep(1500);
        ::kill(pid_t(host.processId()), c.Signal);
        ASSERT_TRUE(host.waitForFinished(10000)) << "the host asked a question nobody answers";
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

        const QString copy = backup.filePath(QStringLiteral("host.db"));
        ASSERT_TRUE(QFile::copy(db, copy));
        TSqliteDb alone(copy, false);
        EXPECT_TRUE(alone.TableExists(QStringLiteral("tb%1_spgjzb").arg(month)));
        EXPECT_EQ(
            alone.QueryValue(QStringLiteral("select f_csz from tbSysMsg where f_csmc='dqny'")).toString(),
            month);
    }
}

namespace {

// Notes each log file beside a file as it appears in the folder, with its group and mode, as another host
// would find it at that moment.
class TLogWatcher {
public:
    explicit TLogWatcher(const QString& folder) {
        FFd = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(FFd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
        FThread = std::thread([this, folder] {
            alignas(inotify_event) char buffer[4096];
            for (;;) {
                const ssize_t got = ::read(FFd, buffer, sizeof buffer);
                if (got <= 0)
                    return;
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    at += ssize_t(sizeof(inotify_event) + event->len);
                    const QByteArray name(event->len ? event->name : "");
                    if (name.isEmpty())
                        continue;
                    if (name == "stop")
                        return;
                    struct stat st {};
                    if (::lstat((QFile::encodeName(folder + QLatin1Char('/')) + name).constData(), &st) == 0)
                        FSeen << QStringLiteral("%1 :%2 %3")
                                     .arg(QString::fromUtf8(name))
                                     .arg(st.st_gid)
                                     .arg(QString::number(st.st_mode & 0777, 8));
                }
            }
        });
        FFolder = folder;
    }
    // What it saw, once it has stopped.
    QStringList Stop() {
        QFile(FFolder + QStringLiteral("/stop")).open(QIODevice::WriteOnly);
        FThread.join();
        ::close(FFd);
        QFile::remove(FFolder + QStringLiteral("/stop"));
        return FSeen;
    }

private:
    int FFd = -1;
    QString FFolder;
    QStringList FSeen;
    std::thread FThread;
};

} // namespace

// A writer of the file's group, whose own group is another, turns a file in rollback-journal mode over to
// write-ahead logging: its log files never stand beside the file in its own group, not even for a moment,
// so that the other writers of the group are never shut out (had it been killed then, for good).
TEST(HostProgram, TheLogFilesAppearWithTheFilesGroupAndMode) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    constexpr int Group = 4242;
    const TUser member{65534, {Group}, QStringLiteral("022")};
    const TSharedPrograms programs;
    ASSERT_EQ(programs.Unreachable({member}), QString());
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path());
    ASSERT_EQ(::chown(path.constData(), 0, Group), 0);
    ASSERT_EQ(::chmod(path.constData(), 0775), 0);
    const QString db = folder.filePath(QStringLiteral("host.db"));
    ASSERT_EQ(runAs(TUser{1, {Group}}, programs.FileUser(), {"make", db, "10"}).Exit, 0);
    {
        TSqliteDb file(db, false);
        file.ExecScript(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    QFile::remove(db + QStringLiteral("-wal"));
    QFile::remove(db + QStringLiteral("-shm"));
    ASSERT_EQ(::chown(QFile::encodeName(db).constData(), 1, Group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0664), 0);

    TLogWatcher watcher(folder.path());
    const TRun saved = runAs(member, programs.FileUser(), {"write", db, "0.5", "10"});
    const QStringList seen = watcher.Stop();
    EXPECT_GT(counted(saved.Out, "saved"), 0) << saved.Out.toStdString();
    QStringList logs;
    for (const QString& file : seen)
        if (file.startsWith(QStringLiteral("host.db-wal ")) ||
            file.startsWith(QStringLiteral("host.db-shm ")))
            logs << file;
    EXPECT_EQ(logs, (QStringList{"host.db-wal :4242 664", "host.db-shm :4242 664"}));
}

// A user who may write the file but not a log file beside it is told which file stops the save and whose it
// is: root's log files beside a file root gave to a user; a writer's own log files in his own group, which
// the next host of his puts right, so that the others of the file's group save again.
TEST(HostProgram, AUserWhoMayWriteTheFileButNotItsLogIsToldWhoseItIs) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    constexpr int Group = 4242;
    const TUser owner{1, {Group}}, member{65534, {Group}, QStringLiteral("002")};
    const TSharedPrograms programs;
    ASSERT_EQ(programs.Unreachable({owner, member}), QString());
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path());
    ASSERT_EQ(::chown(path.constData(), 0, Group), 0);
    ASSERT_EQ(::chmod(path.constData(), 0775), 0);
    const QString db = folder.filePath(QStringLiteral("host.db"));
    const QByteArray dbName = QFile::encodeName(db);
    ASSERT_EQ(runProgram(programs.FileUser(), {"make", db, "10"}).Exit, 0); // root's, with root's log files
    ASSERT_EQ(::chown(dbName.constData(), 1, 0), 0);                        // the file alone given

    TRun run = runAs(owner, programs.FileUser(), {"write", db, "0.3", "10"});
    EXPECT_EQ(counted(run.Out, "saved"), 0) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(
        QStringLiteral(
            "refusal: 数据库文件%1旁的日志文件%1-wal属于用户root，本用户不能写入它，所以不能保存！")
            .arg(db)))
        << run.Out.toStdString();

    // the owner's log files in his own group, as an older host left them
    for (const char* suffix : {"-wal", "-shm"})
        ASSERT_EQ(::chown(QByteArray(dbName + suffix).constData(), 1, 1), 0);
    ASSERT_EQ(::chown(dbName.constData(), 1, Group), 0);
    ASSERT_EQ(::chmod(dbName.constData(), 0664), 0);
    run = runAs(member, programs.FileUser(), {"write", db, "0.3", "10"});
    EXPECT_TRUE(run.Out.contains(
        QStringLiteral("refusal: 数据库文件%1旁的日志文件%1-wal属于用户daemon，本用户不能写入它").arg(db)))
        << run.Out.toStdString();
    run = runAs(owner, programs.FileUser(), {"write", db, "0.3", "10"});
    EXPECT_GT(counted(run.Out, "saved"), 0) << run.Out.toStdString();
    run = runAs(member, programs.FileUser(), {"write", db, "0.3", "10"});
    EXPECT_GT(counted(run.Out, "saved"), 0) << run.Out.toStdString();
    EXPECT_EQ(counted(run.Out, "refused"), 0) << run.Out.toStdString();
}

// What another user puts where the log files would be is neither used nor changed: a member of the file's
// group puts a link to a private file of the owner's there; in a folder everybody writes, a stranger makes
// log files of his own, open to all, before the owner's host first writes the file. The owner's host saves
// nothing through them and another user's host reads nothing through them; both say whose file it is.
TEST(HostProgram, WhatAnotherUserPutsAtTheLogFilesIsNeitherUsedNorChanged) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    constexpr int Group = 4242;
    const TUser owner{1, {Group}}, member{65534, {Group}}, reader{2};
    const TSharedPrograms programs;
    ASSERT_EQ(programs.Unreachable({owner, member, reader}), QString());
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a stranger's files");
        QTemporaryDir folder;
        const QByteArray path = QFile::encodeName(folder.path());
        ASSERT_EQ(::chown(path.constData(), 0, Group), 0);
        ASSERT_EQ(::chmod(path.constData(), link ? 0775 : 01777), 0);
        const QString db = folder.filePath(QStringLiteral("host.db"));
        ASSERT_EQ(runAs(owner, programs.FileUser(), {"make", db, "10"}).Exit, 0);
        QFile::remove(db + QStringLiteral("-wal"));
        QFile::remove(db + QStringLiteral("-shm"));
        ASSERT_EQ(::chown(QFile::encodeName(db).constData(), 1, Group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), link ? 0664 : 0644), 0);
        QTemporaryDir home;
        ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), 1, 1), 0);
        const QString secret = home.filePath(QStringLiteral("secret"));
        ASSERT_EQ(runAs(owner, QStringLiteral("sh"), {"-c", "umask 077; echo private > \"$0\"", secret}).Exit,
                  0);
        const QString script = link ? QStringLiteral("ln -s \"$1\" \"$0-wal\"; ln -s \"$1\" \"$0-shm\"")
                                    : QStringLiteral("umask 0; : > \"$0-wal\"; : > \"$0-shm\"");
        ASSERT_EQ(runAs(member, QStringLiteral("sh"), {"-c", script, db, secret}).Exit, 0);
        const QStringList planted = ownedFilesIn(folder.path());

        TRun run = runAs(owner, programs.FileUser(), {"write", db, "0.3", "10"});
        EXPECT_EQ(counted(run.Out, "saved"), 0) << run.Out.toStdString();
        const QString refused = QStringLiteral("数据库文件%1旁的%1-wal不是它的日志文件：").arg(db);
        EXPECT_TRUE(run.Out.contains(refused)) << run.Out.toStdString();
        EXPECT_TRUE(
            run.Out.contains(link ? QStringLiteral("它是一个链接") : QStringLiteral("它属于用户nobody")))
            << run.Out.toStdString();
        run = runAs(reader, programs.FileUser(), {"read", db, "0.3", "10"});
        EXPECT_EQ(counted(run.Out, "queries"), counted(run.Out, "failed")) << run.Out.toStdString();
        EXPECT_TRUE(run.Out.contains(refused)) << run.Out.toStdString();

        EXPECT_EQ(ownedFilesIn(folder.path()), planted);
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "private\n");
        EXPECT_EQ(QFileInfo(secret).ownerId(), 1u);
        EXPECT_EQ(QFileInfo(secret).groupId(), 1u);
        EXPECT_EQ(int(QFileInfo(secret).permissions()) & 0x777, 0x600);
    }
}
