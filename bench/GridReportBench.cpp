// The grid report over a query result of 10,000 rows and 8 columns: laying out the pages, writing
// CSV and writing text, beside the bare work of reading every cell text (and joining it into CSV,
// or padding it into columns of text, written to the file as the exports write theirs).
#include "BenchMain.h"
#include "ClientDataSet.h"
#include "RMExport.h"
#include "RMGridReport.h"

#include <QSaveFile>
#include <QTemporaryDir>

namespace {

const int Rows = BenchSize("BENCH_REPORT_ROWS", 10000);

struct TResult {
    TClientDataSet Data;
    TRMDataSetGridSource Source{&Data};
    TResult() {
        for (const char* name : {"f_djh", "f_spbm", "f_spmc", "f_zdrq"})
            Data.FieldDefs.Add(QLatin1String(name), ftString, 60);
        for (const char* name : {"f_gjsl", "f_gjdj", "f_gjje", "f_lsje"})
            Data.FieldDefs.Add(QLatin1String(name), ftFloat);
        Data.CreateDataSet();
        for (int i = 0; i < Rows; ++i)
            Data.AppendRecord({QStringLiteral("%1").arg(i / 5 + 1, 10, 10, QLatin1Char('0')),
                               QStringLiteral("%1").arg(100000 + i % 700),
                               QStringLiteral("商品名称%1").arg(i % 700), QStringLiteral("20261201"),
                               i % 17 + 1.0, 1.2345, (i % 17 + 1) * 1.2345, i * 0.5});
        Data.MergeChangeLog();
        for (const char* name : {"f_gjdj"})
            Data.FieldByName(QLatin1String(name))->DisplayFormat = QStringLiteral("0.0000");
        for (const char* name : {"f_gjje", "f_lsje"})
            Data.FieldByName(QLatin1String(name))->DisplayFormat = QStringLiteral("0.00");
    }
};

TResult& Result() {
    static TResult result;
    return result;
}

QList<QStringList> BareCells() {
    const TRMDataSetGridSource& s = Result().Source;
    const int columns = int(s.Columns().size());
    QList<QStringList> rows;
    for (int r = 0; r < s.RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << s.CellText(r, c);
        rows << row;
    }
    return rows;
}

// As the exports write a file: whole or not at all, on the disk when done.
void WriteSafely(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.commit();
}

void BM_BareCellTexts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BareCells());
}
BENCHMARK(BM_BareCellTexts)->Unit(benchmark::kMillisecond)->Apply(Repeated);

void BM_GridReportPrepare(benchmark::State& state) {
    TRMGridReport report;
    report.Grid = &Result().Source;
    for (auto _ : state) {
        report.PrepareReport();
        benchmark::DoNotOptimize(report.PreparedReport().Pages.size());
    }
}
BENCHMARK(BM_GridReportPrepare)->Unit(benchmark::kMillisecond)->Apply(Repeated);

void BM_BareCsv(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        QString out;
        for (const QStringList& row : BareCells())
            out += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        WriteSafely(dir.filePath(QStringLiteral("bare.csv")), out.toUtf8());
    }
}
BENCHMARK(BM_BareCsv)->Unit(benchmark::kMillisecond)->Apply(Repeated);

// The grid report exported to a file of that name, pages laid out first as the user's export does.
void ExportReport(benchmark::State& state, const QString& name) {
    QTemporaryDir dir;
    TRMGridReport report;
    report.Grid = &Result().Source;
    for (auto _ : state)
        report.ExportTo(dir.filePath(name));
}

void BM_GridReportCsv(benchmark::State& state) {
    ExportReport(state, QStringLiteral("grid.csv"));
}
BENCHMARK(BM_GridReportCsv)->Unit(benchmark::kMillisecond)->Apply(Repeated);

// Text: every column padded to its widest text (a wide character counts two).
void BM_BareText(benchmark::State& state) {
    QTemporaryDir dir;
    const auto width = [](const QString& s) {
        int w = 0;
        for (const QChar c : s)
            w += c.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    for (auto _ : state) {
        const QList<QStringList> rows = BareCells();
        QList<int> widths(rows.isEmpty() ? 0 : rows.first().size());
        for (const QStringList& row : rows)
            for (int c = 0; c < row.size(); ++c)
                widths[c] = std::max(widths[c], width(row[c]));
        QString out;
        for (const QStringList& row : rows) {
            for (int c = 0; c < row.size(); ++c) {
                out += row[c];
                if (c + 1 < row.size())
                    out += QString(widths[c] - width(row[c]) + 2, QLatin1Char(' '));
            }
            out += QLatin1Char('\n');
        }
        WriteSafely(dir.filePath(QStringLiteral("bare.txt")), out.toUtf8());
    }
}
BENCHMARK(BM_BareText)->Unit(benchmark::kMillisecond)->Apply(Repeated);

void BM_GridReportText(benchmark::State& state) {
    ExportReport(state, QStringLiteral("grid.txt"));
}
BENCHMARK(BM_GridReportText)->Unit(benchmark::kMillisecond)->Apply(Repeated);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
