// The detail query over 12 month tables of 100,000 bill lines each (one bill in ten a
// substitute-distribution bill, so 120,000 lines answer; BENCH_QUERY_ROWS sets the lines that answer): from
// F2 in the query form to the painted grid through the reference host's server object, against the same SQL
// run bare on SQLite (numbers read as numbers); the counters give both, their ratio, and the peak memory of
// the process up to the grid.
#include "AdvDBEh.h"
#include "HostSchema.h"
#include "HostServer.h"
#include "SqlDialect.h"
#include "Subdist2Exports.h"
#include "UnitBaseForm.h"
#include "UnitSubdistBillSearch.h"
#include "global.h"
#include "ui_UnitSubdistBillSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

// A component of the form by its object name, typed as the form's design declares it.
#define PART(form, name) (form)->findChild<decltype(Ui::TFrmSubdist2BillSearch::name)>(QStringLiteral(#name))

namespace {

constexpr int Months = 12;
constexpr int LinesPerBill = 10;
// The rows the query answers (BENCH_QUERY_ROWS, 120,000 by default): one bill in ten is a
// substitute-distribution bill, so the month tables hold ten times as many lines.
const int AnsweredRows =
    BenchSize("BENCH_QUERY_ROWS", 120000) / (Months * LinesPerBill) * (Months * LinesPerBill);
const int LinesPerMonth = AnsweredRows * 10 / Months;
const QDate Day(2024, 3, 31);
const QDate FirstDay(2023, 4, 1);

void Exec(sqlite3* db, const QByteArray& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), error);
}

QString MakeDatabase(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("months.db"));
    CreateSampleDatabase(path, Day);
    {
        TSqliteDb db(path, false);
        for (QDate m = FirstDay; m <= Day; m = m.addMonths(1))
            CreateMonthTables(db, PeriodOf(m));
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "begin");
    Exec(db, "update tbSysMsg set f_csz='202304' where f_csmc='qyny'");
    const char* goods[] = {"010001", "010002", "010003", "020001", "020002"};
    for (int m = 0; m < Months; ++m) {
        const QDate month = FirstDay.addMonths(m);
        const QByteArray period = PeriodOf(month).toLatin1();
        Exec(db, "delete from tb" + period + "_spgjzb");
        Exec(db, "delete from tb" + period + "_spgjcb");
        sqlite3_stmt* head = nullptr;
        sqlite3_prepare_v2(
            db,
            QByteArray("insert into tb" + period +
                       "_spgjzb (f_djh, f_bmbm, f_gjlx, f_bmmc, f_zdrq, f_rzrq, f_zdrbm, f_zdrmc, f_yhdh, "
                       "f_gysbm, f_gysmc, f_nbgysbm) values (?, '0101', ?, '中山路店', ?, ?, '0001', '张三', "
                       "'YH01', '101', '华联食品有限公司', '199')")
                .constData(),
            -1, &head, nullptr);
        sqlite3_stmt* line = nullptr;
        sqlite3_prepare_v2(
            db,
            QByteArray(
                "insert into tb" + period +
                "_spgjcb (f_djh, f_bmbm, f_gjlx, f_dnxh, f_spbm, f_gjsl, f_gjdj, f_gjje, f_gjsj, f_sl, "
                "f_lsdj, f_lsje, f_zpbz, f_ysbz) values (?, '0101', ?, ?, ?, ?, 2.5, ?, ?, 13, 3.5, ?, "
                "'0', '')")
                .constData(),
            -1, &line, nullptr);
        for (int b = 0; b < LinesPerMonth / LinesPerBill; ++b) {
            const QByteArray billNo = QByteArray::number(b + 1).rightJustified(10, '0');
            const char* kind = b % 10 == 0 ? "5" : "1";
            const QByteArray day = month.addDays(b % month.daysInMonth()).toString("yyyyMMdd").toLatin1();
            sqlite3_bind_text(head, 1, billNo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(head, 2, kind, -1, SQLITE_STATIC);
            sqlite3_bind_text(head, 3, day.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(head, 4, day.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(head) != SQLITE_DONE)
                qFatal("head: %s", sqlite3_errmsg(db));
            sqlite3_reset(head);
            for (int l = 0; l < LinesPerBill; ++l) {
                const double qty = 1 + (b + l) % 40;
                sqlite3_bind_text(line, 1, billNo.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 2, kind, -1, SQLITE_STATIC);
                sqlite3_bind_int(line, 3, l + 1);
                sqlite3_bind_text(line, 4, goods[l % 5], -1, SQLITE_STATIC);
                sqlite3_bind_double(line, 5, qty);
                sqlite3_bind_double(line, 6, qty * 2.5);
                sqlite3_bind_double(line, 7, qty * 2.5 * 0.13);
                sqlite3_bind_double(line, 8, qty * 3.5);
                if (sqlite3_step(line) != SQLITE_DONE)
                    qFatal("line: %s", sqlite3_errmsg(db));
                sqlite3_reset(line);
            }
        }
        sqlite3_finalize(head);
        sqlite3_finalize(line);
    }
    Exec(db, "commit");
    sqlite3_close(db);
    return path;
}

struct Fixture {
    QTemporaryDir Dir;
    QString Path = MakeDatabase(Dir);
    TComPtr<THostServer> Server = THostServer::Open(Path, QStringLiteral("SQLSERVER"));
    QWidget Window;
    TFrmSubdist2BillSearch* Form = nullptr;
    bool WarmedUp = false;
    bool SharesTaken = false;
    double PeakMb = 0; // up to the filled grid, before the shares hold a second result

    Fixture() {
        Server->SetClock(QDateTime(Day, QTime(10, 0)));
        Server->SetOperator(QStringLiteral("0001"));
        Window.resize(1200, 700);
        Window.show();
        const QByteArray user = QByteArray(1, char(4)) + "0001";
        GetVeyraFormBillSearch(WindowHandle(&Window), WindowHandle(&Window),
                               reinterpret_cast<const unsigned char*>(user.constData()),
                               WindowHandle(&Window), Server.get());
        QCoreApplication::processEvents();
        Form = FrmSubdist2BillSearch.data();
        if (!Form)
            qFatal("the query form did not open");
        PART(Form, edtrzrq_b)->setDate(FirstDay);
        PART(Form, edtrzrq_e)->setDate(Day);
    }
    ~Fixture() {
        delete FrmSubdist2BillSearch.data();
        FinalizeBaseFormUnit();
    }
};

std::unique_ptr<Fixture> TheFixture;
Fixture& Shared() {
    if (!TheFixture)
        TheFixture = std::make_unique<Fixture>();
    return *TheFixture;
}

// The query run bare: every cell read as what it is, numbers as numbers.
int RunBare(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("bare: %s", sqlite3_errmsg(db));
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The most memory the process has held, in MB.
double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_DetailQueryOverTwelveMonths(benchmark::State& state) {
    Fixture& f = Shared();
    const int Expected = AnsweredRows;
    TBillSearchRequest request;
    request.DbType = QStringLiteral("SQLSERVER");
    request.StartDate = FirstDay.toString(QStringLiteral("yyyyMMdd"));
    request.EndDate = Day.toString(QStringLiteral("yyyyMMdd"));
    const QByteArray sql = AdaptSql(BuildBillSearchSql(request), TSqlDialect::SqlServer).Sql.toUtf8();
    sqlite3* db = nullptr;
    // opened as the host opens its connection
    sqlite3_open_v2(f.Path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The condition dialog is confirmed as it stands as soon as it shows.
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->objectName() == QLatin1String("btnOK"))
                    b->click();
    });
    confirm.start(1);
    TSampleTimes formTimes;
    TSampleTimes bareTimes;
    TSampleTimes hostTimes;
    TSampleTimes fillTimes;
    const QByteArray fullSql = BuildBillSearchSql(request).toUtf8();
    const auto runForm = [&f] {
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(PART(f.Form, dgdView), &f2);
        PART(f.Form, dgdView)->repaint(); // the filled grid on screen
        return f.Form->QueryData().RecordCount();
    };
    // One round untimed: the process's heap grows to hold a result once, outside the figures.
    if (!f.WarmedUp) {
        runForm();
        RunBare(db, sql);
        f.WarmedUp = true;
    }
    QElapsedTimer clock;
    for (auto _ : state) {
        TakeTurns(
            state,
            [&] {
                f.Form->QueryData().Close();
                clock.start();
                const int count = runForm();
                formTimes.Add(clock.nsecsElapsed());
                if (count != Expected)
                    state.SkipWithError("the grid did not fill");
            },
            [&] {
                clock.start();
                const int rows = RunBare(db, sql);
                bareTimes.Add(clock.nsecsElapsed());
                if (rows != Expected)
                    state.SkipWithError("the bare query found another number of rows");
            });
        // The process's peak is kept for good: read before the shares below first hold a second
        // result beside the form's.
        if (!f.SharesTaken)
            f.PeakMb = std::max(f.PeakMb, PeakRssMb());
        f.SharesTaken = true;
        // The shares of the form's time: the host's answer, and the data set reading it.
        f.Form->QueryData().Close();
        clock.start();
        QVariant result;
        ICoorDisp(f.Server.get()).OpenRecordset(QString::fromUtf8(fullSql), result);
        hostTimes.Add(clock.nsecsElapsed());
        clock.start();
        TADODataSet copy;
        TRecordsetRef answer = VarToRecordset(result); // handed over as the form hands it
        result.clear();
        copy.SetRecordset(std::move(answer));
        fillTimes.Add(clock.nsecsElapsed());
    }
    sqlite3_close(db);
    state.counters["form_ms"] = formTimes.MedianMs();
    state.counters["bare_ms"] = bareTimes.MedianMs();
    state.counters["ratio"] = formTimes.MedianMs() / bareTimes.MedianMs();
    state.counters["host_ms"] = hostTimes.MedianMs();
    state.counters["fill_ms"] = fillTimes.MedianMs();
    state.counters["peak_rss_mb"] = f.PeakMb;
}

} // namespace

BENCHMARK(BM_DetailQueryOverTwelveMonths)->Unit(benchmark::kMillisecond)->Iterations(4)->Apply(Repeated);

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] { TheFixture.reset(); });
}
