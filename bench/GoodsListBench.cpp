// A goods search by name on a database of 200,000 goods: from Enter in the box to the painted list
// (through the reference host's server object), against the same SQL run bare on SQLite.
#include "UnitVeyraClass.h"

#include "HostServer.h"
#include "LargeGoodsDatabase.h"
#include "ListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString Text = QStringLiteral("牛奶");

struct Fixture {
    QTemporaryDir Dir;
    QString Path = MakeDatabase(Dir);
    TComPtr<THostServer> Server = THostServer::Open(Path, QStringLiteral("SQLSERVER"));
    QWidget Window;
    QWidget* Panel = new QWidget(&Window);
    QLineEdit* Edit = new QLineEdit(Panel);
    QLineEdit* Next = new QLineEdit(Panel);
    std::unique_ptr<TVeyraClass> Service;
    TGoodsInfo Out;

    Fixture() {
        Server->SetClock(QDateTime(Day, QTime(10, 0)));
        Window.resize(1200, 700);
        Panel->setGeometry(0, 0, 1200, 700);
        Window.show();
        // shown on screen, so that a repaint paints
        QApplication::processEvents();
        Service =
            std::make_unique<TVeyraClass>(TModuleContext(ICoorDisp(Server.get())), WindowHandle(&Window));
    }
};

// Made on first use, freed before the application object.
std::unique_ptr<Fixture> TheFixture;
Fixture& Shared() {
    if (!TheFixture)
        TheFixture = std::make_unique<Fixture>();
    return *TheFixture;
}

// Enter in the goods name box opens the list, as the bill grid does.
class EnterOpensList : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Return)
            return false;
        Fixture& f = Shared();
        f.Service->ShowGoodsList({.Mode = 1,
                                  .Parent = f.Panel,
                                  .Top = 30,
                                  .SearchText = f.Edit->text(),
                                  .EditCtrl = f.Edit,
                                  .FocusCtrl = f.Next},
                                 f.Out);
        return true;
    }
};

// The list's SQL as SQLite runs it, every column of every row read; the number of rows.
int RunBare(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// Each iteration opens the list once and runs the bare query once, so that both see the same load;
// the counters give the median of each and their ratio.
void BM_GoodsListByName(benchmark::State& state) {
    Fixture& f = Shared();
    EnterOpensList filter;
    f.Edit->installEventFilter(&filter);
    f.Edit->setText(Text);
    TListView* list = f.Service->ListView();
    sqlite3* db = nullptr;
    // opened as the host opens its connection
    sqlite3_open_v2(f.Path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray sql =
        ("Select distinct f_spbm,f_spmc,ifnull(cs.f_csmc,'') "
         "f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,"
         "' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' f_sptm  from tbspda da left join tbcsda cs on "
         "da.f_sccsbm=cs.f_csbm where f_spmc Like '%" +
         Text + "%' order by f_spmc limit 1000")
            .toUtf8();
    const auto runList = [&f, list] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(f.Edit, &enter);
        list->repaint(); // the filled list on screen
        return list->isVisible() && list->ItemCount() == 1000;
    };
    // One round untimed, so that first-time costs stay out of the figures.
    runList();
    list->hide();
    RunBare(db, sql);
    TSampleTimes listTimes;
    TSampleTimes bareTimes;
    QElapsedTimer clock;
    for (auto _ : state)
        TakeTurns(
            state,
            [&] {
                clock.start();
                const bool filled = runList();
                listTimes.Add(clock.nsecsElapsed());
                if (!filled)
                    state.SkipWithError("the list did not fill");
                list->hide();
            },
            [&] {
                // the list the step filled, shown again untimed, so that the bare paints it as the step does
                list->show();
                QApplication::processEvents();
                clock.start();
                const int rows = RunBare(db, sql);
                list->repaint();
                bareTimes.Add(clock.nsecsElapsed());
                list->hide();
                if (rows != 1000)
                    state.SkipWithError("the bare query did not find 1000 rows");
            });
    sqlite3_close(db);
    f.Edit->removeEventFilter(&filter);
    state.counters["list_ms"] = listTimes.MedianMs();
    state.counters["bare_ms"] = bareTimes.MedianMs();
    state.counters["ratio"] = listTimes.MedianMs() / bareTimes.MedianMs();
}

} // namespace

BENCHMARK(BM_GoodsListByName)->Unit(benchmark::kMillisecond)->MinTime(3)->Apply(Repeated);

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] { TheFixture.reset(); });
}
