// Saving a bill of 500 lines (BENCH_SAVE_LINES): the bare work (completing the lines, encoding the bill
// packet, and the reference host's insert transaction, each alone and together), and the entry form's whole
// save road from Ctrl+S to the reset form painted, beside that bare work and the same paint.
#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "HostDatabase.h"
#include "HostServer.h"
#include "Subdist2Exports.h"
#include "UnitBillPacket.h"
#include "UnitFzhsClass.h"
#include "UnitSubdistInput.h"
#include "global.h"

#include "BenchMain.h"

#include "../bills/tests/BillTestData.h"
#include "ClientDataSet.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const int Lines = BenchSize("BENCH_SAVE_LINES", 500);
const QDate Day(2024, 3, 15);
const QString Period = QStringLiteral("202403");

// The goods of line i: a bill of distinct goods, as a real one is, so that nothing the host keeps
// for a repeated text helps more than it would there.
QString goodsOf(int i) {
    return QStringLiteral("01%1").arg(1000 + i);
}

void fillLines(TInCounterRecords& lines) {
    for (int i = 0; i < Lines; ++i) {
        TInCounterRecord* l = lines.Add();
        l->FSpbm = goodsOf(i);
        l->FSpmc = QStringLiteral("红烧牛肉面");
        l->FSptm = QStringLiteral("6901234500028");
        l->FJldw = QStringLiteral("袋");
        l->FBzjldw = QStringLiteral("袋");
        l->FSpfl = QStringLiteral("0");
        l->FDwbl = 1;
        l->FSl = 0.13;
        l->FGjsl = 1 + i % 7;
        l->FGjdj = 2.6;
        l->FGjje = l->FGjsl * 2.6;
        l->FLsdj = 3.5;
        l->FYsbz = QStringLiteral("验收备注");
        l->FZpbz = i % 50 == 49;
    }
}

// The entry form's transfer data set with the auxiliary fields, bound to the lines.
struct TPacketSet {
    TInCounterRecords Lines;
    TFZHSClass Aux{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), &Lines, nullptr};
    TClientDataSet Pass;
    TPacketSet() {
        fillLines(Lines);
        DefineBillPacketFields(Pass, TBillLayout::NewBill);
        Aux.AddAuxFields(&Pass, false);
    }
    QByteArray Encode() {
        CompleteBillLines(Lines, SampleBillHeader(QStringLiteral("4"), QStringLiteral("20240315")),
                          TBillLayout::NewBill);
        return BuildBillPacket(Pass, Lines, QStringLiteral("199"), &Aux);
    }
};

struct THost {
    QTemporaryDir Dir;
    TComPtr<THostServer> Server;
    THost() {
        const QString path = Dir.filePath(QStringLiteral("bench.db"));
        CreateSampleDatabase(path, Day);
        {
            // The bill's goods: copies of a sample goods, with its supplier terms.
            TSqliteDb db(path, false);
            db.ExecScript(
                QStringLiteral("create temp table g as select * from tbspda where f_spbm='010001';"
                               "create temp table s as select * from tbgysdz where f_spbm='010001';"));
            for (int i = 0; i < Lines; ++i) {
                db.Exec(QStringLiteral("update g set f_spbm=?"), {goodsOf(i)});
                db.Exec(QStringLiteral("update s set f_spbm=?"), {goodsOf(i)});
                db.Exec(QStringLiteral("insert into tbspda select * from g"));
                db.Exec(QStringLiteral("insert into tbgysdz select * from s"));
            }
        }
        Server = THostServer::Open(path, QStringLiteral("SQLSERVER"));
        Server->SetClock(QDateTime(Day, QTime(10, 0)));
        Server->SetOperator(QStringLiteral("0001"));
    }
    void Save(const QByteArray& packet) {
        QVariant answer;
        if (!SendBill(ICoorDisp(Server.get()), TBillLayout::NewBill, Period, packet, answer))
            throw std::runtime_error(answer.toStringList().join(QLatin1Char('\n')).toStdString());
    }
};

void BM_EncodePacket(benchmark::State& state) {
    TPacketSet set;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.Encode());
}
BENCHMARK(BM_EncodePacket)->Unit(benchmark::kMillisecond);

void BM_HostInsert(benchmark::State& state) {
    THost host;
    TPacketSet set;
    const QByteArray packet = set.Encode();
    for (auto _ : state)
        host.Save(packet);
}
BENCHMARK(BM_HostInsert)->Unit(benchmark::kMillisecond);

void BM_EncodeAndInsert(benchmark::State& state) {
    THost host;
    TPacketSet set;
    for (auto _ : state)
        host.Save(set.Encode());
}
BENCHMARK(BM_EncodeAndInsert)->Unit(benchmark::kMillisecond);

// The entry form on the host with a 500-line bill on screen, saved with Ctrl+S. No print template is
// chosen, so the save goes straight on to the reset.
struct TFormSave {
    THost Host;
    QWidget Container;
    QWidget Notify;
    QPointer<TFrmSubdist2Input> Form;

    TFormSave() {
        Container.resize(1280, 760);
        Container.show();
        QFile::remove(IniFilePath(IniFileName, QString()));
        const unsigned char user[] = {4, '0', '0', '0', '1'};
        GetVeyraFormInput(HWND(1), WindowHandle(&Notify), user, WindowHandle(&Container), Host.Server.get());
        QCoreApplication::processEvents();
        Form = FrmSubdist2Input;
        if (Form)
            Form->findChild<QComboBox*>(QStringLiteral("ChkTemplate"))->setCurrentIndex(-1);
    }
    ~TFormSave() {
        if (Form)
            Form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(IniFilePath(IniFileName, QString()));
        FinalizeBaseFormUnit();
    }
    TAdvColumnGrid* Grid() const { return Form->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput")); }
    // The bill as the user leaves it: header, lines, the cursor on the empty row below them.
    void PutBill() {
        Form->Department().FBmbm = QStringLiteral("0101");
        Form->Department().FBmmc = QStringLiteral("中山路店");
        Form->Supplier().FCsbm = QStringLiteral("101");
        Form->Supplier().FZjf = QStringLiteral("HLSP");
        Form->Supplier().FCsmc = QStringLiteral("华联食品有限公司");
        Form->findChild<QLineEdit*>(QStringLiteral("edtYhdh"))->setText(QStringLiteral("YH01"));
        fillLines(Form->Lines());
        TAdvColumnGrid* grid = Grid();
        grid->SetRowCount(Lines + 3); // the lines, an empty row, the footer
        for (int i = 0; i < Lines; ++i)
            grid->SetCells(BillCol::Goods, i + 1, Form->Lines().Items(i)->FSpbm);
        Form->EntryState().ProbingCells = true;
        grid->MoveTo(BillCol::Goods, Lines + 1);
        Form->EntryState().ProbingCells = false;
    }
    void CtrlS() {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        QApplication::sendEvent(Grid(), &key);
    }
};

// The save the user waits for, from Ctrl+S to the reset form painted, beside its bare in the same loop:
// completing and encoding the lines, the host's insert, and one paint of the same screen.
void BM_FormSaveCtrlSToReset(benchmark::State& state) {
    TFormSave f;
    if (!f.Form || f.Form->StartFailed()) {
        state.SkipWithError("the form did not start");
        return;
    }
    THost bareHost;
    TPacketSet set;
    // The step's screen is painted by the updates it left, once; the bare paints what those updates
    // cover, the emptied grid, once.
    TSampleTimes stepTimes, bareTimes;
    QElapsedTimer clock;
    TPaintedPixels painted(f.Form);
    double stepMpx = 0, bareMpx = 0;
    for (auto _ : state) {
        f.PutBill();
        QCoreApplication::processEvents();
        painted.TakeMpx();
        clock.start();
        f.CtrlS();
        QCoreApplication::processEvents();
        stepTimes.Add(clock.nsecsElapsed());
        stepMpx += painted.TakeMpx();
        if (f.Form->Lines().Count() != 0) {
            state.SkipWithError("the bill was not saved");
            break;
        }

        clock.start();
        bareHost.Save(set.Encode());
        f.Grid()->repaint();
        bareTimes.Add(clock.nsecsElapsed());
        bareMpx += painted.TakeMpx();
    }
    state.counters["step_mpx"] = stepMpx / double(state.iterations());
    state.counters["bare_mpx"] = bareMpx / double(state.iterations());
    state.counters["step_ms"] = stepTimes.MedianMs();
    state.counters["bare_ms"] = bareTimes.MedianMs();
    state.counters["ratio"] = stepTimes.MedianMs() / bareTimes.MedianMs();
}
BENCHMARK(BM_FormSaveCtrlSToReset)->Unit(benchmark::kMillisecond)->MinTime(2)->Apply(Repeated);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
