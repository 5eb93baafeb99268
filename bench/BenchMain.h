#pragma once
// The benchmarks' start: a widget application on the offscreen platform (unless one is named), then
// the benchmarks the command line selects.

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A benchmark's size: the environment variable `name` when it holds a positive whole number, else
// `fallback` (e.g. BENCH_SAVE_LINES=5000 build-rel/bench/BillSaveBench).
inline int BenchSize(const char* name, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// The pixels painted in a widget and the widgets inside it, so that a step and its bare can be seen
// to paint the same screen (the counters `step_mpx` and `bare_mpx`).
class TPaintedPixels : public QObject {
public:
    explicit TPaintedPixels(QWidget* root) : FRoot(root) { qApp->installEventFilter(this); }
    ~TPaintedPixels() override { qApp->removeEventFilter(this); }
    // The megapixels painted since the last call.
    double TakeMpx() { return double(std::exchange(FPixels, 0)) / 1e6; }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            QWidget* w = static_cast<QWidget*>(o);
            if (w == FRoot || FRoot->isAncestorOf(w))
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    FPixels += qint64(r.width()) * r.height();
        }
        return false;
    }

private:
    QWidget* FRoot;
    qint64 FPixels = 0;
};

// The times of one figure's iterations; their median keeps a rare stall of the shared machine (a
// preemption in one iteration) out of the figure.
class TSampleTimes {
public:
    void Add(qint64 ns) { FNs.push_back(ns); }
    double MedianMs() const {
        if (FNs.empty())
            return 0;
        std::vector<qint64> sorted = FNs;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return (n % 2 ? double(sorted[n / 2]) : (double(sorted[n / 2 - 1]) + double(sorted[n / 2])) / 2) /
               1e6;
    }

private:
    std::vector<qint64> FNs;
};

// Runs a step and its bare once each, the two taking turns going first from one iteration to the
// next, so that neither always finds what the other left warm.
template <class TStep, class TBare> void TakeTurns(const benchmark::State& state, TStep step, TBare bare) {
    if (state.iterations() % 2 == 0) {
        step();
        bare();
    } else {
        bare();
        step();
    }
}

// Repeats a benchmark and reports the min and max of every figure beside its mean and median.
inline void Repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

inline int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& afterwards = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterwards)
        afterwards();
    return 0;
}
