// Opening the entry form on the reference host's sample database: from the export call to the first
// painted frame, against its honest bare: the host calls the start-up makes (replayed on the same
// server object) plus the form's own widget tree, built from its .ui and shown to its first frame.
// Also the close: its time and how many times it rewrites the ini file.
#include "HostServer.h"
#include "IniFiles.h"
#include "RecordingServer.h"
#include "Subdist2Exports.h"
#include "UnitBaseForm.h"
#include "UnitSubdistInput.h"
#include "global.h"
#include "ui_UnitSubdistInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

const QDate Day(2024, 3, 15);

struct Fixture {
    QTemporaryDir Dir;
    TComPtr<THostServer> Server;
    std::unique_ptr<TRecordingServer> Recorder;
    QWidget Container;
    QWidget Notify;

    Fixture() {
        const QString path = Dir.filePath(QStringLiteral("sample.db"));
        CreateSampleDatabase(path, Day);
        Server = THostServer::Open(path, QStringLiteral("SQLSERVER"));
        Server->SetClock(QDateTime(Day, QTime(10, 0)));
        Server->SetOperator(QStringLiteral("0001"));
        Recorder = std::make_unique<TRecordingServer>(Server.get());
        Container.resize(1280, 760);
        Container.show();
    }
};

void Export(Fixture& f, IDispatch* server) {
    const unsigned char user[] = {4, '0', '0', '0', '1'};
    GetVeyraFormInput(HWND(1), WindowHandle(&f.Notify), user, WindowHandle(&f.Container), server);
}

// Closes the form and lets the application settle, as the host's event loop would between opens.
void CloseForm(QWidget* form) {
    if (auto* base = qobject_cast<TFrmBase*>(form))
        base->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The first frame: the posted layout, polish and paint events of the shown form handled.
void FirstFrame(QWidget& container) {
    QCoreApplication::processEvents();
    container.repaint();
}

void BM_OpenEntryForm(benchmark::State& state) {
    Fixture f;
    QFile::remove(IniFilePath(IniFileName, QString()));
    // One open to record the host calls of a start-up.
    Export(f, f.Recorder.get());
    if (!FrmSubdist2Input || FrmSubdist2Input->StartFailed()) {
        state.SkipWithError("the form did not start");
        return;
    }
    CloseForm(FrmSubdist2Input);
    f.Recorder->Recording = false;

    TSampleTimes openTimes, frameTimes, closeTimes, hostTimes, treeTimes, treeFrameTimes, bareTimes;
    int iniWrites = 0;
    QElapsedTimer clock;
    TPaintedPixels painted(&f.Container);
    double openMpx = 0, treeMpx = 0;
    for (auto _ : state) {
        painted.TakeMpx();
        clock.start();
        Export(f, f.Server.get());
        const qint64 made = clock.nsecsElapsed();
        FirstFrame(f.Container);
        openTimes.Add(clock.nsecsElapsed());
        openMpx += painted.TakeMpx();
        frameTimes.Add(clock.nsecsElapsed() - made);
        // A setting changed, so that the close has something to store.
        if (auto* pack = FrmSubdist2Input->findChild<QAbstractButton*>(QStringLiteral("Cbpack")))
            pack->toggle();
        const int rewrites = IniFileRewrites();
        clock.start();
        CloseForm(FrmSubdist2Input);
        closeTimes.Add(clock.nsecsElapsed());
        iniWrites += IniFileRewrites() - rewrites;

        clock.start();
        ReplayCalls(f.Server.get(), f.Recorder->Calls);
        const qint64 hostNs = clock.nsecsElapsed();
        hostTimes.Add(hostNs);

        clock.start();
        auto* bare = TFrmBase::Create<TFrmBase>(TModuleContext(), &f.Container);
        Ui::TFrmSubdist2Input tree;
        tree.setupUi(bare->PanelMain());
        bare->show();
        const qint64 built = clock.nsecsElapsed();
        FirstFrame(f.Container);
        treeTimes.Add(clock.nsecsElapsed());
        treeMpx += painted.TakeMpx();
        treeFrameTimes.Add(clock.nsecsElapsed() - built);
        bareTimes.Add(hostNs + clock.nsecsElapsed());
        NotifyHostOnClose = false;
        CloseForm(bare);
        NotifyHostOnClose = true;
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = openTimes.MedianMs();
    state.counters["bare_ms"] = bareTimes.MedianMs();
    state.counters["host_ms"] = hostTimes.MedianMs();
    state.counters["tree_ms"] = treeTimes.MedianMs();
    state.counters["open_frame_ms"] = frameTimes.MedianMs();
    state.counters["tree_frame_ms"] = treeFrameTimes.MedianMs();
    state.counters["ratio"] = openTimes.MedianMs() / bareTimes.MedianMs();
    state.counters["open_mpx"] = openMpx / n;
    state.counters["tree_mpx"] = treeMpx / n;
    state.counters["close_ms"] = closeTimes.MedianMs();
    state.counters["close_ini_writes"] = iniWrites / n;
    state.counters["host_calls"] = double(f.Recorder->Calls.size());
    QFile::remove(IniFilePath(IniFileName, QString()));
    FinalizeBaseFormUnit();
}

} // namespace

BENCHMARK(BM_OpenEntryForm)->Unit(benchmark::kMillisecond)->MinTime(2)->Apply(Repeated);

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
