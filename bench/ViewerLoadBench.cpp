// Loading a bill of 500 lines (BENCH_VIEWER_LINES) into the viewer from the reference host up to the painted
// screen, beside the bare work under it in the same loop: the host's answer to the same query, decoding its
// packet, and one paint of the same screen.
#include "ClientDataSet.h"
#include "HostDatabase.h"
#include "HostServer.h"
#include "IniFiles.h"
#include "Subdist2Exports.h"
#include "UnitSubdistSearch.h"

#include "BenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const int Lines = BenchSize("BENCH_VIEWER_LINES", 500);
const QString BillNo = QStringLiteral("0000000004");

struct TBench {
    QTemporaryDir Dir;
    TComPtr<THostServer> Server;
    QWidget Container;
    TFrmSubdist2Search* Viewer = nullptr;

    TBench() {
        SetHostProgramFolderOverride(Dir.path());
        const QString path = Dir.filePath(QStringLiteral("bench.db"));
        CreateSampleDatabase(path, QDate(2024, 3, 15));
        TSqliteDb(path, false)
            .Exec(QStringLiteral(
                "insert or replace into tbHostParam (f_csmc, f_csz) values ('gdrq', '20240315')"));
        Server = THostServer::Open(path, QStringLiteral("SQLSERVER"));
        Server->SetOperator(QStringLiteral("0001"));

        TClientDataSet bill;
        for (const char* f : {"f_spbm", "f_sphh", "f_spmc", "f_bmbm", "f_gysbm", "f_rzrq", "f_zdrq",
                              "f_zdrbm", "f_jldw", "f_bzjldw"})
            bill.FieldDefs.Add(QLatin1String(f), ftString, 20);
        for (const char* f : {"f_dwbl", "f_gjsl", "f_gjdj", "f_gjje", "f_gjsj", "f_sl", "f_lsdj", "f_lsje"})
            bill.FieldDefs.Add(QLatin1String(f), ftFloat);
        bill.CreateDataSet();
        for (int i = 0; i < Lines; ++i) {
            const double qty = 1 + i % 40;
            bill.AppendRecord({i % 2 ? "010002" : "010001", "HH", "商品", "0101", "101", "20240315",
                               "20240315", "0001", "箱", "袋", 12.0, qty, 2.6, qty * 2.6, qty * 0.338, 13.0,
                               3.5, qty * 3.5});
        }
        bill.MergeChangeLog();
        QVariant data = bill.Data();
        if (!ICoorDisp(Server.get()).SaveBill(0, data, QStringLiteral("202403\t0")))
            qFatal("the bill was not saved");

        Container.resize(1000, 700);
        Container.show();
        const QByteArray user = QByteArray(1, 4) + "0001";
        GetVeyraFormSearch(HWND(1), 0, reinterpret_cast<const unsigned char*>(user.constData()),
                           WindowHandle(&Container), Server.get());
        QApplication::processEvents();
        Viewer = FrmSubdist2Search.data();
        if (!Viewer || Viewer->Lines().Count() != Lines)
            qFatal("the viewer did not open on the bill");
    }
};

// Made on first use, freed before the application goes.
TBench* TheBench = nullptr;

TBench& Bench() {
    if (!TheBench)
        TheBench = new TBench;
    return *TheBench;
}

// The step's screen is painted by the updates it left, once; the bare paints what those updates
// cover, the bill's grid with its footer, once.
void paintUpdates() {
    QApplication::processEvents();
}

void paintWhole(TBench& b) {
    b.Viewer->findChild<QWidget*>(QStringLiteral("sgdInput"))->repaint();
}

void BM_ViewerLoadBill500(benchmark::State& state) {
    TBench& b = Bench();
    TFrmSubdist2Search* v = b.Viewer;
    const ICoorDisp server(b.Server.get());
    TClientDataSet answer;
    // The empty packet with the viewer's layout that the query is sent with.
    const QVariant empty = [&] {
        TClientDataSet layout;
        layout.FieldDefs = v->PacketData().FieldDefs;
        layout.CreateDataSet();
        return layout.Data();
    }();
    TSampleTimes stepTimes, bareTimes;
    QElapsedTimer clock;
    TPaintedPixels painted(v);
    double stepMpx = 0, bareMpx = 0;
    for (auto _ : state) {
        painted.TakeMpx();
        clock.start();
        if (!v->LoadBill(BillNo, QStringLiteral("0101")))
            state.SkipWithError("not loaded");
        paintUpdates();
        stepTimes.Add(clock.nsecsElapsed());
        stepMpx += painted.TakeMpx();

        clock.start();
        QVariant data = empty;
        if (!server.QueryBill(bqkBillLines, data,
                              QStringLiteral("202403\t0101\t") + BillNo + QLatin1Char('\t')))
            state.SkipWithError("refused");
        answer.SetData(data.toByteArray());
        benchmark::DoNotOptimize(answer.RecordCount());
        paintWhole(b);
        bareTimes.Add(clock.nsecsElapsed());
        bareMpx += painted.TakeMpx();
    }
    state.counters["step_mpx"] = stepMpx / double(state.iterations());
    state.counters["bare_mpx"] = bareMpx / double(state.iterations());
    state.counters["step_ms"] = stepTimes.MedianMs();
    state.counters["bare_ms"] = bareTimes.MedianMs();
    state.counters["ratio"] = stepTimes.MedianMs() / bareTimes.MedianMs();
}
BENCHMARK(BM_ViewerLoadBill500)->Unit(benchmark::kMillisecond)->MinTime(2)->Apply(Repeated);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] { delete TheBench; });
}
