// The program subdist-host as a user starts it: each form embedded and rendered without a display,
// and clear refusals of bad options and databases.
#include "TestArtifacts.h"

#include "HostDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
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

// A program run by another user of the machine, by user and group id.
TRun runAs(int id, const QString& program, const QStringList& args) {
    const QString as = QString::number(id);
    return runProgram(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=") + as, QStringLiteral("--regid=") + as,
                                  QStringLiteral("--clear-groups"), program} +
                          args);
}

TRun runHostAs(int id, const QStringList& args) {
    return runAs(id, QStringLiteral(SUBDIST_HOST_EXE), args);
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
    ASSERT_TRUE(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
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
// read it leaves nothing beside it, so the owner's host opens and writes it as before. A file in a folder
// its user may not write opens too.
TEST(HostProgram, AnotherUsersHostLeavesNothingThatKeepsTheOwnerOut) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    constexpr int Owner = 1, Reader = 65534; // daemon, nobody
    QTemporaryDir shared, shots, locked;
    const auto open = QFileDevice::Permissions(0x7777);
    ASSERT_TRUE(QFile::setPermissions(shared.path(), open));
    ASSERT_TRUE(QFile::setPermissions(shots.path(), open));
    for (int user : {Owner, Reader})
        if (runAs(user, QStringLiteral("sh"),
                  {"-c", "test -x \"$0\" && test -w \"$1\"", SUBDIST_HOST_EXE, shared.path()})
                .Exit != 0)
            GTEST_SKIP() << "another user cannot reach the built program or the temporary folder";
    const QString db = shared.filePath(QStringLiteral("host.db"));
    const auto shot = [&shots](const char* name) { return shots.filePath(QLatin1String(name)); };

    TRun run = runHostAs(Owner, {"--db", db, "--open", "input", "--screenshot", shot("owner.png")});
    ASSERT_EQ(run.Exit, 0) << run.Out.toStdString();
    ASSERT_EQ(filesIn(shared.path()), QStringList{"host.db"});
    for (const char* form : {"search", "billsearch"}) {
        run = runHostAs(Reader, {"--db", db, "--open", form, "--screenshot", shot("reader.png")});
        EXPECT_EQ(run.Exit, 0) << form << run.Out.toStdString();
        EXPECT_EQ(filesIn(shared.path()), QStringList{"host.db"}) << form;
    }
    run = runHostAs(Owner, {"--db", db, "--open", "input", "--screenshot", shot("owner.png")});
    EXPECT_EQ(run.Exit, 0) << run.Out.toStdString();

    // the owner's file in a folder only root may write
    const QString kept = locked.filePath(QStringLiteral("host.db"));
    ASSERT_TRUE(QFile::copy(db, kept));
    ASSERT_EQ(::chown(kept.toLocal8Bit().constData(), Owner, Owner), 0);
    ASSERT_TRUE(QFile::setPermissions(locked.path(), QFileDevice::Permissions(0x7755)));
    run = runHostAs(Owner, {"--db", kept, "--open", "search", "--screenshot", shot("locked.png")});
    EXPECT_EQ(run.Exit, 0) << run.Out.toStdString();
    EXPECT_EQ(filesIn(locked.path()), QStringList{"host.db"});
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
