// One user's host on a shared database file, for the tests that run several users of one machine on it:
//   host_file_user make FILE BASE_ROWS        the sample database with a table of BASE_ROWS filler rows
//   host_file_user write FILE SECONDS LINES [PAUSE_MS]
//                                             saves of a bill of LINES lines, each by a host that then ends,
//                                             the next starting PAUSE_MS later
//   host_file_user read FILE SECONDS LINES [fresh]
//                                             the detail query, again and again, by one host (by a host
//                                             started for each query with "fresh")
//   host_file_user hold FILE                  a writer's connection kept open: "ready" once it has read the
//   file;
//                                             a line on its input has it read again (building the log's index
//                                             again when it is lost), its input closed ends it
// It prints what it counted as "key=value" words, and each failure's message on a line of its own.
#include "HostDatabase.h"
#include "HostFixture.h"
#include "HostServer.h"

#include "ClientDataSet.h"
#include "HostAbi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

constexpr int BaseBill = 0;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

void make(const QString& path, int baseRows) {
    CreateSampleDatabase(path, SampleDay);
    TSqliteDb db(path, false);
    TTransaction t(db);
    db.Exec(QStringLiteral("create table tbStress (f_bill integer, f_line integer, f_text text)"));
    for (int i = 0; i < baseRows; ++i)
        db.Exec(QStringLiteral("insert into tbStress values (?, ?, hex(randomblob(60)))"), {BaseBill, i});
    t.Commit();
    db.Close();
}

// Saves as a host does that starts, saves one bill and ends: the next bill, with the oldest but the
// last twenty taken away, so that the file keeps its size while pages come and go.
int write(const QString& path, qint64 ms, int lines, int pauseMs) {
    int saved = 0, refused = 0, failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (bool first = true; clock.elapsed() < ms; first = false) {
        if (!first)
            QThread::msleep(pauseMs);
        try {
            TSqliteDb db(path, false);
            if (db.IsReadOnly()) {
                try {
                    TTransaction refusing(db);
                } catch (const EHostError& e) {
                    if (++refused == 1)
                        out() << "refusal: " << e.Message() << "\n";
                }
                db.Close();
                continue;
            }
            TTransaction t(db);
            const qint64 bill =
                db.QueryValue(QStringLiteral("select ifnull(max(f_bill), 0) + 1 from tbStress")).toLongLong();
            db.Exec(QStringLiteral("delete from tbStress where f_bill > ? and f_bill <= ?"),
                    {BaseBill, bill - 20});
            for (int i = 0; i < lines; ++i)
                db.Exec(QStringLiteral("insert into tbStress values (?, ?, hex(randomblob(60)))"), {bill, i});
            t.Commit();
            db.Close();
            ++saved;
        } catch (const Exception& e) {
            if (++failed <= 5)
                out() << "failure: " << e.Message() << "\n";
        }
    }
    out() << "saved=" << saved << " refused=" << refused << " failed=" << failed << "\n";
    return 0;
}

// The detail query of one host: every bill must come whole, the base as made.
int read(const QString& path, qint64 ms, int lines, bool fresh) {
    int queries = 0, wrong = 0, failed = 0;
    qint64 queryNs = 0;
    const auto fail = [&failed](const QString& why) {
        if (++failed <= 5)
            out() << "failure: " << why << "\n";
    };
    TComPtr<THostServer> server;
    QElapsedTimer clock;
    clock.start();
    qint64 baseRows = -1;
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(); // the host's event loop between calls
        ++queries;
        try {
            if (fresh || !server) {
                if (server)
                    server->CloseDatabase();
                server = nullptr;
                server = THostServer::Open(path, QStringLiteral("SQLSERVER"));
            }
        } catch (const Exception& e) {
            fail(e.Message());
            continue;
        }
        QElapsedTimer took;
        took.start();
        const TCall c = Call(
            server.get(), CoorDisp::RunQuery,
            {QStringLiteral("select f_bill, count(*) as n from tbStress group by f_bill"), QVariant()}, 1);
        queryNs += took.nsecsElapsed();
        if (!c.Ok) {
            fail(c.Errors().join(QLatin1Char(' ')));
            continue;
        }
        TClientDataSet rows;
        rows.SetData(c.Out.toByteArray());
        bool whole = true;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const qint64 bill = rows.FieldByName(QStringLiteral("f_bill"))->AsInteger();
            const qint64 n = rows.FieldByName(QStringLiteral("n"))->AsInteger();
            if (bill == BaseBill) {
                if (baseRows < 0)
                    baseRows = n;
                whole = whole && n == baseRows;
            } else {
                whole = whole && n == lines;
            }
        }
        if (!whole && ++wrong <= 5)
            out() << "wrong answer: " << rows.RecordCount() << " bills\n";
    }
    if (server)
        server->CloseDatabase();
    out() << "queries=" << queries << " wrong=" << wrong << " failed=" << failed
          << " ms=" << (queries ? queryNs / queries / 1000000 : 0) << "\n";
    return 0;
}

int hold(const QString& path) {
    TSqliteDb db(path, false);
    const QString count = QStringLiteral("select count(*) from sqlite_master");
    db.QueryValue(count);
    out() << "ready" << Qt::endl;
    QTextStream in(stdin);
    while (!in.readLine().isNull()) {
        QThread::msleep(300);
        db.QueryValue(count);
        out() << "read" << Qt::endl;
    }
    db.Close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString what = args.value(0), path = args.value(1);
    try {
        if (what == QLatin1String("make") && args.size() == 3) {
            make(path, args[2].toInt());
            return 0;
        }
        if (what == QLatin1String("hold") && args.size() == 2)
            return hold(path);
        if (args.size() >= 4 && (what == QLatin1String("write") || what == QLatin1String("read"))) {
            const qint64 ms = qint64(args[2].toDouble() * 1000);
            return what == QLatin1String("write")
                       ? write(path, ms, args[3].toInt(), args.value(4).toInt())
                       : read(path, ms, args[3].toInt(), args.value(4) == QLatin1String("fresh"));
        }
    } catch (const Exception& e) {
        out() << "failure: " << e.Message() << "\n";
        return 1;
    }
    std::fputs("host_file_user make FILE BASE_ROWS | write FILE SECONDS LINES [PAUSE_MS] | "
               "read FILE SECONDS LINES [fresh] | hold FILE\n",
               stderr);
    return 2;
}
