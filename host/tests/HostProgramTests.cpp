// The program subdist-host as a user starts it: each form embedded and rendered without a display,
// and clear refusals of bad options and databases.
#include "TestArtifacts.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int Exit = -1;
    QString Out;
};

TRun runHost(const QStringList& args,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SUBDIST_HOST_EXE), args);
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
