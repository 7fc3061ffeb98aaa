// Cost of one sine: the program's correctly rounded sine against the C
// library's sin, per call, on the abscissae of the million-point run (x in
// [0, 1] by 1e-6, in order, as the table is filled), on arguments a larger
// interval reaches (up to 1e6, which the fast path reduces), and on
// doubles spread over every binade. The figure to read is ns per sine
// (the "per_sine" counter); run the same on the emulated build
// (build-emulated/bench/sine_bench), whose sine is the same double code.
#include "arith/sine.h"
#include "compat/std_compat.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The abscissae of begin 0, end 1, step 1e-6: i * 1e-6 at extended
// precision, rounded to double, which (long double on x86) is the grid's.
const std::vector<double> &grid() {
    static const std::vector<double> x = [] {
        std::vector<double> v(1000001);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<double>(static_cast<long double>(i) * 1e-6L);
        return v;
    }();
    return x;
}

const std::vector<double> &large() {
    static const std::vector<double> x = [] {
        std::vector<double> v(1 << 16);
        std::mt19937_64 gen(1);
        for (double &a : v)
            a = static_cast<double>(gen() >> 11) * 0x1p-53 * 1e6;
        return v;
    }();
    return x;
}

const std::vector<double> &binades() {
    static const std::vector<double> x = [] {
        std::vector<double> v(1 << 16);
        std::mt19937_64 gen(2);
        for (double &a : v)
            a = tabfunc::bit_cast<double>((gen() & 0x800FFFFFFFFFFFFF) | (gen() % 2047) << 52);
        return v;
    }();
    return x;
}

template <double (*Sine)(double)> void run(benchmark::State &state, const std::vector<double> &xs) {
    std::vector<double> y(xs.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < xs.size(); ++i)
            y[i] = Sine(xs[i]);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sine"] =
        benchmark::Counter(static_cast<double>(xs.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double library_sin(double x) {
    return std::sin(x);
}

void Program_Grid(benchmark::State &s) {
    run<tabfunc::sine>(s, grid());
}
void Library_Grid(benchmark::State &s) {
    run<library_sin>(s, grid());
}
void Program_UpToAMillion(benchmark::State &s) {
    run<tabfunc::sine>(s, large());
}
void Library_UpToAMillion(benchmark::State &s) {
    run<library_sin>(s, large());
}
void Program_EveryBinade(benchmark::State &s) {
    run<tabfunc::sine>(s, binades());
}
void Library_EveryBinade(benchmark::State &s) {
    run<library_sin>(s, binades());
}

} // namespace

BENCHMARK(Program_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(Library_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(Program_UpToAMillion)->Unit(benchmark::kMicrosecond);
BENCHMARK(Library_UpToAMillion)->Unit(benchmark::kMicrosecond);
BENCHMARK(Program_EveryBinade)->Unit(benchmark::kMicrosecond);
BENCHMARK(Library_EveryBinade)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
