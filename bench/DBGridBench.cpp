// A query result of 400,000 rows of 20 fields in the data-aware grid: opening the recordset into the
// data set with the grid showing it, sorting by a title marker, and filtering by a two-term condition,
// each beside the bare operation on the same rows (the filter's in the same run, with the repaint).
#include "ADODataSet.h"
#include "AdvDBEh.h"
#include "HostAbi.h"

#include "BenchMain.h"
#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>

namespace {

const int Rows = BenchSize("BENCH_GRID_ROWS", 400000);
constexpr int TextFields = 8;
constexpr int NumberFields = 12;

// The rows, column by column: text fields f_s0.., number fields f_n0...
struct TTable {
    std::vector<std::vector<QString>> Text;
    std::vector<std::vector<double>> Numbers;

    TTable() {
        std::mt19937 random(20240101);
        Text.resize(TextFields);
        for (int c = 0; c < TextFields; ++c) {
            Text[size_t(c)].reserve(Rows);
            for (int r = 0; r < Rows; ++r)
                Text[size_t(c)].push_back(QStringLiteral("商品%1-%2").arg(random() % 100000).arg(c));
        }
        Numbers.resize(NumberFields);
        for (int c = 0; c < NumberFields; ++c) {
            Numbers[size_t(c)].reserve(Rows);
            for (int r = 0; r < Rows; ++r)
                Numbers[size_t(c)].push_back(double(random() % 100000) / 100.0);
        }
    }
};

const TTable& table() {
    static const TTable t;
    return t;
}

// The host's recordset over the table: one variant per value read, as the host hands them out.
class TTableRecordset : public IRecordset {
public:
    quint32 AddRef() override { return ++FRefs; }
    quint32 Release() override { return --FRefs; }
    int FieldCount() override { return TextFields + NumberFields; }
    QString FieldName(int i) override {
        return i < TextFields ? QStringLiteral("f_s%1").arg(i) : QStringLiteral("f_n%1").arg(i - TextFields);
    }
    TFieldKind FieldKind(int i) override { return i < TextFields ? fkString : fkFloat; }
    int FieldSize(int i) override { return i < TextFields ? 20 : 0; }
    int RecordCount() override { return Rows; }
    bool Eof() override { return FRow >= Rows; }
    void MoveFirst() override { FRow = 0; }
    void MoveNext() override { ++FRow; }
    QVariant Value(int i) override {
        const TTable& t = table();
        return i < TextFields ? QVariant(t.Text[size_t(i)][size_t(FRow)])
                              : QVariant(t.Numbers[size_t(i - TextFields)][size_t(FRow)]);
    }

private:
    int FRow = 0;
    std::atomic<quint32> FRefs{1};
};

struct TShownGrid {
    TADODataSet DataSet;
    TAdvDBGridEh Grid;
    TTableRecordset Recordset;

    TShownGrid() {
        for (int i = 0; i < TextFields + NumberFields; ++i) {
            TColumnEh* column = Grid.Columns().AddField(Recordset.FieldName(i), Recordset.FieldName(i), 70);
            column->Title.TitleButton = true;
        }
        Grid.Columns()[TextFields]->Footer.ValueType = fvtSum;
        Grid.SetFooterRowCount(1);
        Grid.ShowSumCount = true;
        Grid.AutoSorted = true;
        Grid.SetDataSet(&DataSet);
        Grid.resize(1200, 700);
        Grid.show();
        QApplication::processEvents();
    }
    void Open() {
        DataSet.SetRecordset(&Recordset);
        QApplication::processEvents(); // the first screen paints
    }
};

void BM_OpenAndShow(benchmark::State& state) {
    table();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TShownGrid>();
        state.ResumeTiming();
        grid->Open();
        benchmark::DoNotOptimize(grid->Grid.CellText(0, 0));
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndShow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bare: every value read from the recordset into columns of plain vectors.
void BM_OpenBare(benchmark::State& state) {
    table();
    TTableRecordset rs;
    for (auto _ : state) {
        std::vector<std::vector<QString>> text(TextFields);
        std::vector<std::vector<double>> numbers(NumberFields);
        for (auto& c : text)
            c.reserve(Rows);
        for (auto& c : numbers)
            c.reserve(Rows);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < TextFields; ++i)
                text[size_t(i)].push_back(rs.Value(i).toString());
            for (int i = 0; i < NumberFields; ++i)
                numbers[size_t(i)].push_back(rs.Value(TextFields + i).toDouble());
        }
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BM_OpenBare)->Unit(benchmark::kMillisecond)->Iterations(3);

std::unique_ptr<TShownGrid> openGrid() {
    auto grid = std::make_unique<TShownGrid>();
    grid->Open();
    return grid;
}

// Sorting by a number column's marker, and by a text column's marker.
void BM_SortByMarker(benchmark::State& state) {
    auto grid = openGrid();
    const int col = int(state.range(0));
    bool up = true;
    for (auto _ : state) {
        grid->Grid.Columns()[col]->Title.SetSortMarker(up ? smUpEh : smDownEh);
        grid->Grid.SortByMarkers();
        QApplication::processEvents();
        up = !up;
    }
}
BENCHMARK(BM_SortByMarker)->Arg(TextFields)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// The data set alone, without a grid: its share of the sort.
void BM_SortDataSetAlone(benchmark::State& state) {
    TTableRecordset rs;
    TADODataSet ds;
    ds.SetRecordset(&rs);
    const QString field = rs.FieldName(int(state.range(0)));
    bool up = true;
    for (auto _ : state) {
        ds.SetSort(field + (up ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        up = !up;
    }
}
BENCHMARK(BM_SortDataSetAlone)->Arg(TextFields)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// Bare: std::stable_sort of the column's values.
void BM_SortBare(benchmark::State& state) {
    const int col = int(state.range(0));
    bool up = true;
    for (auto _ : state) {
        if (col >= TextFields) {
            std::vector<double> v = table().Numbers[size_t(col - TextFields)];
            if (up)
                std::stable_sort(v.begin(), v.end());
            else
                std::stable_sort(v.begin(), v.end(), std::greater<double>());
            benchmark::DoNotOptimize(v.data());
        } else {
            std::vector<QString> v = table().Text[size_t(col)];
            if (up)
                std::stable_sort(v.begin(), v.end());
            else
                std::stable_sort(v.begin(), v.end(), std::greater<QString>());
            benchmark::DoNotOptimize(v.data());
        }
        up = !up;
    }
}
BENCHMARK(BM_SortBare)->Arg(TextFields)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

const QString FilterText = QStringLiteral("f_n0 > 500 and f_s1 LIKE '%7%'");

// The filter loop written plainly over the columns: the rows kept.
int FilterLoop(std::vector<int>& rows) {
    const auto& n0 = table().Numbers[0];
    const auto& s1 = table().Text[1];
    rows.clear();
    for (int r = 0; r < Rows; ++r)
        if (n0[size_t(r)] > 500 && s1[size_t(r)].contains(QLatin1Char('7')))
            rows.push_back(r);
    return int(rows.size());
}

// In each iteration, side by side: the grid's filter command up to the repainted screen, against the
// plain loop and one repaint of the same screen; and the data set's filter alone against the loop.
void BM_FilterTwoTerms(benchmark::State& state) {
    auto grid = openGrid();
    TTableRecordset rs;
    TADODataSet alone;
    alone.SetRecordset(&rs);
    std::vector<int> rows;
    TSampleTimes stepTimes, bareTimes, dataSetTimes, loopTimes;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        {
            // as the grid's filter command sets it: the grid hears of it once
            const TControlsDisabled quiet(&grid->DataSet);
            grid->DataSet.SetFiltered(false);
            grid->DataSet.SetFilterText(FilterText);
            grid->DataSet.SetFiltered(true);
        }
        QApplication::processEvents();
        stepTimes.Add(clock.nsecsElapsed());

        clock.start();
        const int kept = FilterLoop(rows);
        grid->Grid.viewport()->update();
        QApplication::processEvents();
        bareTimes.Add(clock.nsecsElapsed());
        if (kept != grid->DataSet.RecordCount())
            state.SkipWithError("the grid kept other rows than the loop");

        clock.start();
        alone.SetFiltered(false);
        alone.SetFilterText(FilterText);
        alone.SetFiltered(true);
        dataSetTimes.Add(clock.nsecsElapsed());
        clock.start();
        benchmark::DoNotOptimize(FilterLoop(rows));
        loopTimes.Add(clock.nsecsElapsed());
        if (alone.RecordCount() != kept)
            state.SkipWithError("the data set kept other rows than the loop");
    }
    state.counters["step_ms"] = stepTimes.MedianMs();
    state.counters["bare_ms"] = bareTimes.MedianMs();
    state.counters["ratio"] = stepTimes.MedianMs() / bareTimes.MedianMs();
    state.counters["dataset_ms"] = dataSetTimes.MedianMs();
    state.counters["loop_ms"] = loopTimes.MedianMs();
    state.counters["dataset_ratio"] = dataSetTimes.MedianMs() / loopTimes.MedianMs();
    state.counters["rows"] = grid->DataSet.RecordCount();
}
BENCHMARK(BM_FilterTwoTerms)->Unit(benchmark::kMillisecond)->Iterations(50)->Apply(Repeated);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
