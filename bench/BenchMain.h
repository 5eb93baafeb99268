#pragma once
// The benchmarks' start: a widget application on the offscreen platform (unless one is named), then
// the benchmarks the command line selects.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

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
