#pragma once

// The main of a benchmark that draws views: the offscreen platform unless another is asked for,
// an application object, then the caller's set-up and the benchmarks.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace tarnwick::bench {

inline int runOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {})
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tarnwick::bench
