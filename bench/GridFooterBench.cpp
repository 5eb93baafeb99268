// Footer sums of a bill grid of 1,000 lines: six summed columns, as the bill forms set them.
#include "AdvColumnGrid.h"
#include "SysUtils.h"

#include "BenchMain.h"
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

TAdvColumnGrid* billGrid(int lines) {
    auto* grid = new TAdvColumnGrid;
    grid->SetColCount(25);
    grid->FloatingFooter().SetVisible(true);
    // Row 0 sits above the 1,000 lines and one more row sits below them; the loop reads column 15
    // of that last row.
    grid->SetRowCount(lines + 2);
    for (int row = 1; row <= lines; ++row)
        for (int col : {11, 13, 15, 17, 19, 20})
            grid->SetCells(col, row, FormatFloat(QStringLiteral("0.00"), row * 1.25 + col));
    for (int col : {11, 13, 15, 17, 19, 20})
        grid->FloatingFooter().SetColumnCalc(col, acSum);
    grid->resize(1000, 600);
    // The grid is shown so that processEvents has a footer to repaint.
    grid->show();
    return grid;
}

void BM_FooterSums1000Lines(benchmark::State& state) {
    // unique_ptr frees the grid when the benchmark returns.
    std::unique_ptr<TAdvColumnGrid> grid(billGrid(1000));
    for (auto _ : state) {
        grid->CalcAllFooters();
        QApplication::processEvents(); // the footer repaints
        benchmark::DoNotOptimize(grid->Cells(15, grid->RowCount() - 1));
    }
}
BENCHMARK(BM_FooterSums1000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
