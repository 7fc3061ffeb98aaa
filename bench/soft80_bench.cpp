// Time per operation of soft80 next to the x87 unit's long double (where
// long double is that format) and Boost's 64-bit binary float, each
// expression written as the program writes it: doubles in, one extended
// operation or a whole line, a double stored.
//
// op: a + b, a - b, a * b, a / b over independent elements, with random
// signs, so that sums and differences come in no order (the worst case for
// soft80's branch between the two); op_same_sign: positive operands, as in
// the program's tables. interpolation: the resampling line on a smooth
// table; sum_chain: a least-squares sum, each step waiting for the last.
#include "arith/soft80.h"

#include <benchmark/benchmark.h>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

using tabfunc::soft80;
using Boost80 = boost::multiprecision::cpp_bin_float_double_extended;

constexpr bool have_x87 = std::numeric_limits<long double>::digits == 64;
constexpr std::size_t count = 4096;

template <class T> double to_double(const T &x) {
    if constexpr (std::is_same_v<T, Boost80>)
        return x.template convert_to<double>();
    else
        return static_cast<double>(x);
}

struct Data {
    std::vector<double> a, b, positive_b;
    // A table of x^3 + sin x on a grid of step h from 0, and new points
    // between its points: each with the grid point below it.
    std::vector<double> x, xk, xk1, v0, v1;
    Data() {
        std::uint64_t state = 42;
        auto unit = [&] {
            std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
        };
        const double h = 1e-3;
        auto f = [](double t) { return t * t * t + std::sin(t); };
        for (std::size_t i = 0; i < count; ++i) {
            a.push_back(unit() + 1);
            b.push_back(unit() * 3 - 1.5);
            positive_b.push_back(unit() * 1.5);
            const double k = static_cast<double>(i);
            xk.push_back(k * h);
            xk1.push_back((k + 1) * h);
            x.push_back((k + unit()) * h);
            v0.push_back(f(xk.back()));
            v1.push_back(f(xk1.back()));
        }
    }
};
const Data &data() {
    static const Data d;
    return d;
}

template <class T> bool skipped(benchmark::State &state) {
    if (std::is_same_v<T, long double> && !have_x87) {
        state.SkipWithError("long double is not the x87 format here");
        return true;
    }
    return false;
}

template <class T, char Op> void run_op(benchmark::State &state, const std::vector<double> &b) {
    if (skipped<T>(state))
        return;
    const std::vector<double> &a = data().a;
    std::vector<double> out(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            const T x = static_cast<T>(a[i]);
            if constexpr (Op == '+')
                out[i] = to_double(T(x + b[i]));
            else if constexpr (Op == '-')
                out[i] = to_double(T(x - b[i]));
            else if constexpr (Op == '*')
                out[i] = to_double(T(x * b[i]));
            else
                out[i] = to_double(T(x / b[i]));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

template <class T, char Op> void op(benchmark::State &state) {
    run_op<T, Op>(state, data().b);
}
template <class T, char Op> void op_same_sign(benchmark::State &state) {
    run_op<T, Op>(state, data().positive_b);
}

// Four operations, three conversions in, one out.
template <class T> void interpolation(benchmark::State &state) {
    if (skipped<T>(state))
        return;
    const Data &s = data();
    std::vector<double> out(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = to_double(
                T((static_cast<T>(s.x[i]) - s.xk[i]) * (static_cast<T>(s.v1[i]) - s.v0[i]) /
                      (static_cast<T>(s.xk1[i]) - s.xk[i]) +
                  s.v0[i]));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// One product and one sum a step, each step waiting for the last: the
// latency rather than the throughput.
template <class T> void sum_chain(benchmark::State &state) {
    if (skipped<T>(state))
        return;
    const Data &s = data();
    for (auto _ : state) {
        double sxy = 0;
        for (std::size_t i = 0; i < count; ++i)
            sxy = to_double(T(sxy + static_cast<T>(s.v0[i]) * s.x[i]));
        benchmark::DoNotOptimize(sxy);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

#define TABFUNC_SOFT80_BENCH(T)                                                                    \
    BENCHMARK_TEMPLATE(op, T, '+');                                                                \
    BENCHMARK_TEMPLATE(op, T, '-');                                                                \
    BENCHMARK_TEMPLATE(op, T, '*');                                                                \
    BENCHMARK_TEMPLATE(op, T, '/');                                                                \
    BENCHMARK_TEMPLATE(op_same_sign, T, '+');                                                      \
    BENCHMARK_TEMPLATE(op_same_sign, T, '-');                                                      \
    BENCHMARK_TEMPLATE(interpolation, T);                                                          \
    BENCHMARK_TEMPLATE(sum_chain, T)

TABFUNC_SOFT80_BENCH(long double);
TABFUNC_SOFT80_BENCH(soft80);
TABFUNC_SOFT80_BENCH(Boost80);

} // namespace

BENCHMARK_MAIN();
