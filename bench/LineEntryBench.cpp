// One bill line on the sample database enlarged to 200,000 goods: from the Enter that ends a goods
// code in the entry form's grid to the filled, recomputed and repainted line, against the host calls
// that line makes, replayed bare on the same server object.
#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "HostServer.h"
#include "LargeGoodsDatabase.h"
#include "RecordingServer.h"
#include "Subdist2Exports.h"
#include "UnitSubdistInput.h"
#include "global.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

const QString GoodsCode = QStringLiteral("010001");

struct Fixture {
    QTemporaryDir Dir;
    QString Path = MakeDatabase(Dir);
    TComPtr<THostServer> Server = THostServer::Open(Path, QStringLiteral("SQLSERVER"));
    TRecordingServer Recorder{Server.get()};
    QWidget Container;
    QWidget Notify;
    TFrmSubdist2Input* Form = nullptr;

    Fixture() {
        Server->SetClock(QDateTime(Day, QTime(10, 0)));
        Server->SetOperator(QStringLiteral("0001"));
        Recorder.Recording = false;
        Container.resize(1280, 760);
        Container.show();
        QFile::remove(IniFilePath(IniFileName, QString()));
        const unsigned char user[] = {4, '0', '0', '0', '1'};
        GetVeyraFormInput(HWND(1), WindowHandle(&Notify), user, WindowHandle(&Container), &Recorder);
        QCoreApplication::processEvents();
        Form = FrmSubdist2Input;
        // The header as the user leaves it before the first line.
        Form->Department().FBmbm = QStringLiteral("0101");
        Form->Department().FBmmc = QStringLiteral("中山路店");
        Form->Supplier().FCsbm = QStringLiteral("101");
    }
    ~Fixture() {
        if (Form)
            Form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(IniFilePath(IniFileName, QString()));
        FinalizeBaseFormUnit();
    }
    TAdvColumnGrid* Grid() const { return Form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput")); }
    // An empty first row with the goods code typed into it and the cursor on it.
    void TypeCode() {
        Form->Lines().Clear();
        for (int c = 0; c < Grid()->ColCount(); ++c)
            Grid()->SetCells(c, 1, QString());
        Form->EntryState().ProbingCells = true;
        Grid()->MoveTo(BillCol::Goods, 1);
        Form->EntryState().ProbingCells = false;
        Grid()->SetCells(BillCol::Goods, 1, GoodsCode);
    }
    void PressEnter() {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(Grid(), &enter);
        Grid()->repaint();
    }
};

void BM_GoodsCodeToFilledLine(benchmark::State& state) {
    Fixture f;
    if (!f.Form || f.Form->StartFailed()) {
        state.SkipWithError("the form did not start");
        return;
    }
    // One line to record the host calls it makes.
    f.TypeCode();
    f.Recorder.Recording = true;
    f.PressEnter();
    f.Recorder.Recording = false;
    if (f.Form->Lines().Count() != 1) {
        state.SkipWithError("the line was not filled");
        return;
    }
    TSampleTimes lineTimes, hostTimes;
    QElapsedTimer clock;
    for (auto _ : state) {
        f.TypeCode();
        clock.start();
        f.PressEnter();
        lineTimes.Add(clock.nsecsElapsed());
        if (f.Form->Lines().Count() != 1 || f.Grid()->Col() != BillCol::LooseQty)
            state.SkipWithError("the line was not filled");

        clock.start();
        ReplayCalls(f.Server.get(), f.Recorder.Calls);
        hostTimes.Add(clock.nsecsElapsed());
        QCoreApplication::processEvents();
    }
    state.counters["line_ms"] = lineTimes.MedianMs();
    state.counters["host_ms"] = hostTimes.MedianMs();
    state.counters["host_calls"] = double(f.Recorder.Calls.size());
    state.counters["ratio"] = lineTimes.MedianMs() / hostTimes.MedianMs();
}

} // namespace

BENCHMARK(BM_GoodsCodeToFilledLine)->Unit(benchmark::kMillisecond)->MinTime(2)->Apply(Repeated);

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
